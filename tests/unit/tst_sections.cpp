// The section windows: layout, the entries' texts, and the family's list click, copy, clear
// and back on every window.
#include "platform/fonts.h"
#include "testutil.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;
using sections::Design;
using sections::Kind;
using sections::SectionWindow;

namespace {

const Design &designNamed(const QString &name)
{
    for (const Design *design : allSections)
        if (name == QLatin1StringView(design->name))
            return *design;
    qFatal("no window %s", qPrintable(name));
}

QWidget *outputOf(SectionWindow *w)
{
    return child(w, w->objectName() == u"Form7"_s ? "Text2" : "Text1");
}

void clickEntry(QListWidget *list, int row)
{
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

void selectByKeyboard(QListWidget *list, int row)
{
    // Focus entering the list marks row 0 current without selecting it; moving away and
    // back with End and Home selects it as a user would.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(list, Qt::Key_Down);
}

QStringList tabCycle(QWidget *window)
{
    QStringList names;
    QWidget *start = QApplication::focusWidget();
    if (!start)
        return {u"<no focus>"_s};
    names << start->objectName();
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (now == start)
            break;
        names << (now && now->window() == window ? now->objectName() : u"<elsewhere>"_s);
    }
    return names;
}

} // namespace

class SectionsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { app::setUpApplication(); }
    void init()
    {
        today = {2008, 10, 26};
        program = freshProgram([this] { return today; });
    }
    void cleanup() { program.reset(); }

    void layout_data();
    void layout();
    void controlsTakeTheirPlaces_data();
    void controlsTakeTheirPlaces();
    void entries_data();
    void entries();
    void labelsAreBeginningsOfTheirPhrases_data();
    void labelsAreBeginningsOfTheirPhrases();
    void middleDotsAreKatakana();
    void newWindowStartsEmpty_data();
    void newWindowStartsEmpty();
    void introTexts_data();
    void introTexts();
    void listSelectionFillsBoxes_data();
    void listSelectionFillsBoxes();
    void clickOnSelectedEntryRefills();
    void copyTakesTheEditedText_data();
    void copyTakesTheEditedText();
    void copyOfEmptyBox();
    void copySelectsWholeTextOrLeavesCaret_data();
    void copySelectsWholeTextOrLeavesCaret();
    void copyFromFirstGreetingsIgnoresSelection();
    void clearLeavesEmptyTextAndBoxes();
    void twoWindowsCopyInTurn();
    void introBoxIsNeverCopied();
    void enterAndSpacePressTheFocusedButton();
    void backDisposesAndShowsMain();
    void reopenedWindowIsFresh_data();
    void reopenedWindowIsFresh();
    void closeBoxDisposesWithoutMain();
    void noBoxAcceptsDrops_data() { everyWindow(); }
    void noBoxAcceptsDrops();
    void onlyFirstGreetingsDragsText();
    void boxesCopyAndCutPlainTextOnly_data();
    void boxesCopyAndCutPlainTextOnly();
    void postscriptWindowStaysButResizes();
    void dateWindow();
    void headerAndIntroColours();
    void headerTextStartsAtTheTop_data() { everyWindow(); }
    void headerTextStartsAtTheTop();
    void fontsAreJapanese_data();
    void fontsAreJapanese();
    void typedTextTakesGlyphsFromOtherFaces_data();
    void typedTextTakesGlyphsFromOtherFaces();

private:
    static void everyWindow(); // one row per section window, by its name

    // As the main window's button opens it: obtained (created hidden), then shown and active.
    SectionWindow *open(const Design &design)
    {
        SectionWindow *window = program->obtain(design);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            qWarning("window not active");
        return window;
    }

    QDate today; // what the program's clock says
    std::unique_ptr<app::Module1> program;
};

// Rows: window × the properties in which the windows differ.
void SectionsTest::layout_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("output"); // name:class
    QTest::addColumn<QString>("note");   // name:class, or empty
    QTest::addColumn<QString>("intro");  // name, or empty
    QTest::addColumn<QString>("back");
    QTest::addColumn<QStringList>("tabOrder"); // from the initial focus, as Tab moves it

    const QStringList f3{"Command1", "Command2", "Command3", "List1", "Text1", "Text2", "Text3"};
    // clang-format off
    QTest::newRow("Form3 頭語と結語") << "Form3" << "頭語と結語" << QSize(334, 309) << "頭語と結語" << 11
        << "Text1:QPlainTextEdit" << "Text2:QPlainTextEdit" << "Text3" << "Command3" << f3;
    QTest::newRow("Form1 時候") << "Form1" << "時候" << QSize(332, 275) << "時　　候" << 14
        << "Text1:QLineEdit" << "Text2:QPlainTextEdit" << "Text3" << "Command4"
        << QStringList{"List1", "Text1", "Command1", "Command2", "Text2", "Command4", "Text3"};
    QTest::newRow("Form4 初めの挨拶") << "Form4" << "初めの挨拶" << QSize(448, 187) << "初めの挨拶" << 14
        << "Text1:QPlainTextEdit" << "" << "" << "Command3"
        << QStringList{"Text1", "Command1", "Command2", "Command3", "List1"};
    QTest::newRow("Form7 起語") << "Form7" << "起語" << QSize(332, 230) << "起　　語" << 14
        << "Text2:QPlainTextEdit" << "" << "Text1" << "Command3"
        << QStringList{"Command1", "Command2", "Command3", "List1", "Text2"};
    QTest::newRow("Form6 本人の呼称") << "Form6" << "本人の呼称" << QSize(246, 193) << "本人の呼称" << 28
        << "Text1:QLineEdit" << "" << "" << "Command3"
        << QStringList{"Text1", "Command1", "Command2", "Command3", "List1"};
    QTest::newRow("Form10 締めの言葉") << "Form10" << "締めの言葉" << QSize(411, 224) << "締めの言葉" << 14
        << "Text1:QPlainTextEdit" << "" << "" << "Command3"
        << QStringList{"Text1", "List1", "Command1", "Command2", "Command3"};
    QTest::newRow("Form5 日時") << "Form5" << "日　時" << QSize(250, 167) << "日　時" << 0
        << "Text1:QLineEdit" << "" << "" << "Command3"
        << QStringList{"Text1", "Command1", "Command2", "Command3"};
    QTest::newRow("Form9 宛名") << "Form9" << "宛名" << QSize(313, 236) << "宛名（敬称）" << 12
        << "Text1:QLineEdit" << "Text2:QPlainTextEdit" << "" << "Command3"
        << QStringList{"Text1", "Command1", "Command2", "Command3", "List1", "Text2"};
    QTest::newRow("Form8 副文") << "Form8" << "副文" << QSize(344, 242) << "添え文" << 9
        << "Text1:QPlainTextEdit" << "" << "Label2" << "Command3"
        << QStringList{"Text1", "List1", "Command1", "Command2", "Command3"};
    // clang-format on
}

void SectionsTest::layout()
{
    QFETCH(QString, window);
    SectionWindow *w = program->obtain(designNamed(window));
    QVERIFY(w->isHidden()); // created hidden: the opening shows it
    QCOMPARE(w->objectName(), window);
    QFETCH(QString, caption);
    QCOMPARE(w->windowTitle(), caption);
    QFETCH(QSize, client);
    QCOMPARE(w->size(), client);
    // The window's own colour, as drawn: a corner that no control covers.
    QCOMPARE(w->grab().toImage().pixelColor(0, w->height() - 1),
             QApplication::palette().color(QPalette::Highlight));

    QFETCH(QString, header);
    QCOMPARE(child<QLabel>(w, "Label1")->text(), header);
    QVERIFY(child<QLabel>(w, "Label1")->font().bold());

    QFETCH(int, entries);
    auto *list = w->findChild<QListWidget *>(u"List1"_s);
    QCOMPARE(list ? list->count() : 0, entries);
    if (list) {
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(!list->isSortingEnabled());
        QCOMPARE(list->textElideMode(), Qt::ElideNone); // the labels as given, clipped
    }

    auto check = [w](const QString &expected) {
        const QStringList parts = expected.split(u':');
        QWidget *box = w->findChild<QWidget *>(parts[0]);
        QVERIFY2(box, qPrintable(parts[0]));
        QCOMPARE(QString::fromLatin1(box->metaObject()->className()), parts[1]);
    };
    QFETCH(QString, output);
    check(output);
    QCOMPARE(outputOf(w)->objectName(), output.section(u':', 0, 0));
    QFETCH(QString, note);
    if (!note.isEmpty())
        check(note);
    QFETCH(QString, intro);
    if (!intro.isEmpty())
        QVERIFY(w->findChild<QWidget *>(intro));
    QFETCH(QString, back);
    QCOMPARE(child<QPushButton>(w, back.toLatin1())->text(), u"戻る"_s);
    QCOMPARE(child<QPushButton>(w, "Command1")->text(), u"コピー"_s);
    QCOMPARE(child<QPushButton>(w, "Command2")->text(), u"クリア"_s);
    QVERIFY(back == u"Command4"_s ? !w->findChild<QWidget *>(u"Command3"_s) : true);

    QFETCH(QStringList, tabOrder);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(tabCycle(w), tabOrder);
}

// Positions and sizes in pixels of the twips layouts, one control per window that differs.
void SectionsTest::controlsTakeTheirPlaces_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("pixels");
    const auto row = [](const char *window, const char *control, QRect pixels) {
        QTest::addRow("%s %s", window, control)
            << QString::fromLatin1(window) << QString::fromLatin1(control) << pixels;
    };
    row("Form3", "Text3", {144, 8, 177, 65});
    row("Form3", "List1", {16, 56, 105, 139});
    row("Form1", "Text1", {152, 64, 161, 33});
    row("Form1", "Command4", {248, 224, 49, 41});
    row("Form4", "Text1", {200, 8, 233, 41});
    row("Form7", "Text2", {144, 80, 161, 65});
    row("Form6", "Command3", {192, 152, 41, 33});
    row("Form10", "Text1", {200, 16, 193, 57});
    row("Form5", "Text1", {16, 40, 177, 33});
    row("Form9", "Command3", {232, 184, 57, 41});
    row("Form8", "Label2", {160, 8, 169, 41});
}

void SectionsTest::controlsTakeTheirPlaces()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QRect, pixels);
    QCOMPARE(child(program->obtain(designNamed(window)), control.toLatin1())->geometry(), pixels);
}

// The entries where a transcription slip would hide: labels that differ from their phrases,
// leading and trailing blanks, missing or extra full stops, character forms, first and last.
void SectionsTest::entries_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("note"); // "-": not checked

    auto row = [](const char *name, const char *window, int position, const char16_t *label,
                  const char16_t *phrase, const char16_t *note = u"-") {
        QTest::newRow(name) << QString::fromLatin1(window) << position << QString::fromUtf16(label)
                            << QString::fromUtf16(phrase) << QString::fromUtf16(note);
    };
    // clang-format off
    row("Form3 first",                 "Form3", 0, u"拝啓・・・", u"拝啓・・・敬具",
        u"拝啓は「身を低めて申し上げます」という意味があり、敬具は「つつしんでそなえます」の意味。フォーマルレターの決まり文句です。");
    row("Form3 note ends in a blank",  "Form3", 6, u"拝復・・・", u"拝復・・・ご返事方々",
        u"先方からの挨拶に対して折り返しての返事をする場合に使われ、返事を待たずに再び挨拶をする時は、「再啓」を用います。 ");
    row("Form3 last, label = phrase",  "Form3", 10, u"かしこ", u"かしこ", u"主として女性が使う結語で、畏れ敬う意味があります。");
    row("Form1 first",                 "Form1", 0, u"松七日", u"新春の候、",
        u"松(注連)の内とも言います。元旦より7日までの期間を言い、この時期は「頌春の候、」(しょうしゅんのこう)という言い方も使います。");
    row("Form1 full-width month",      "Form1", 1, u"1月", u"厳寒の候、",
        u"１月＝睦月(むつき)。「酷寒の候、」、「大寒のみぎり、」(「大寒」21日頃)という言い方もします。");
    row("Form1 April",                 "Form1", 4, u"4月", u"陽春の候、",
        u"４月＝卯月(うづき)。「春暖の候、」「春もたけなわの折」という言い方もよく使います。");
    row("Form1 note ends in a blank",  "Form1", 6, u"6月", u"初夏の候、",
        u"６月＝水無月(みなづき)。「梅雨の候、」とか「向暑のみぎり、」とかもよく使います。 ");
    row("Form1 two-digit month",       "Form1", 10, u"10月", u"秋冷の候、",
        u"１０月＝神無月(かんなづき)。「錦秋の候、」とか「菊薫る候、」という言い方も使います。");
    row("Form1 last, two middle dots", "Form1", 13, u"年の暮れ", u"歳末のみぎり、",
        u"「年の瀬を迎えて心忙しい毎日ですが」とか「今年もいよいよ押詰まりましたが・・」とかもよく使います。");
    row("Form4 first",                 "Form4", 0, u"時下益々ご清祥のことと・・・", u"時下益々ご清祥のこととお慶び申し上げます。");
    row("Form4 no full stop",          "Form4", 8, u"御社益々ご隆昌の段・・・", u"御社益々御隆昌の段御喜び申し上げます");
    row("Form4 ご愛賜り",               "Form4", 9, u"毎々格別ご愛賜り・・・", u"毎々格別ご愛顧賜り誠に有難うございます。");
    row("Form4 longest",               "Form4", 10, u"会員各位におかれましては・・・", u"会員各位におかれましては益々ご壮健にお過ごしのこととお伺い申し上げます。");
    row("Form4 ご隆昌 / 御隆昌",         "Form4", 11, u"貴店益々ご隆昌の御事・・・", u"貴店益々御隆昌の御事心より御慶び申し上げます。");
    row("Form4 last, comma",           "Form4", 13, u"貴下、益々ご清栄の御事・・・", u"貴下、益々ご清栄の御事御慶び申し上げます。");
    row("Form7 first",                 "Form7", 0, u"さて", u"さて");
    row("Form7 full stop added",       "Form7", 9, u"本題です", u"本題です。");
    row("Form7 label = phrase with stop", "Form7", 8, u"さて本題です。", u"さて本題です。");
    row("Form7 last",                  "Form7", 13, u"結論から・・・", u"結論から言いますと");
    row("Form6 first",                 "Form6", 0, u"私", u"私");
    row("Form6 私儀 → 私議",            "Form6", 1, u"私儀", u"私議");
    row("Form6 親類一族 → 親類一同",     "Form6", 26, u"親類一族", u"親類一同");
    row("Form6 last",                  "Form6", 27, u"親戚一同", u"親戚一同");
    row("Form10 first, stop added",    "Form10", 0, u"右用件のみ", u"右用件のみ。");
    row("Form10 no full stop",         "Form10", 2, u"まずはご案内・・・", u"まずはご案内かたがたお知らせまで");
    row("Form10 stop added at 6",      "Form10", 6, u"右取り急ぎご連絡まで", u"右取り急ぎご連絡まで。");
    row("Form10 stop added at 9",      "Form10", 9, u"右お詫びまで", u"右お詫びまで。");
    row("Form10 とりあえず → 取りあえず", "Form10", 10, u"右とりあえずご連絡まで", u"右取りあえずご連絡まで。");
    row("Form10 label = phrase at 11", "Form10", 11, u"右とり急いでのご報告まで。", u"右とり急いでのご報告まで。");
    row("Form10 last, reworded",       "Form10", 13, u"末筆ながら皆様のご自愛を・・・", u"末筆ながらくれぐれもご自愛くださいますようお祈り申し上げます。");
    row("Form8 first",                 "Form8", 0, u"追伸", u"追伸");
    row("Form8 shorter than label",    "Form8", 1, u"追って・・・", u"追って");
    row("Form8 comma added",           "Form8", 5, u"付け加えますと", u"付け加えますと、");
    row("Form8 last",                  "Form8", 8, u"なお、申し添え・・・", u"なお、申し添えておきます。");
    // Form9: every phrase has its own run of U+3000 and U+0020 before the honorific.
    row("Form9 様: ten U+0020",         "Form9", 0, u"様", u"          様", u"一般的な敬称。封筒の表書きと同じにする。");
    row("Form9 殿",                     "Form9", 1, u"殿", u"\u3000\u3000\u3000  \u3000殿", u"自分より目下に使い、目上には使わない。役所言葉。");
    row("Form9 御中",                   "Form9", 2, u"御中", u"\u3000\u3000\u3000  \u3000御中");
    row("Form9 先生, katakana dot",     "Form9", 3, u"先生", u"\u3000\u3000\u3000  \u3000先生", u"教師・医者など。");
    row("Form9 画伯",                   "Form9", 4, u"画伯", u"\u3000\u3000\u3000  \u3000画伯");
    row("Form9 詩伯",                   "Form9", 5, u"詩伯", u"\u3000\u3000\u3000  \u3000詩伯");
    row("Form9 宗匠, note ends in blank", "Form9", 6, u"宗匠", u"\u3000\u3000\u3000  \u3000宗匠", u"俳人の敬称。 ");
    row("Form9 大人",                   "Form9", 7, u"大人", u"\u3000\u3000\u3000 \u3000 大人");
    row("Form9 貴兄",                   "Form9", 8, u"貴兄", u"\u3000\u3000\u3000 \u3000 貴兄");
    row("Form9 大兄",                   "Form9", 9, u"大兄", u"\u3000\u3000  \u3000  大兄");
    row("Form9 詞兄, note without stop", "Form9", 10, u"詞兄", u"    \u3000 \u3000詞兄", u"文友に使う敬称");
    row("Form9 各位",                   "Form9", 11, u"各位", u"\u3000\u3000\u3000 \u3000各位", u"多人数の者への敬称。");
    // clang-format on
}

void SectionsTest::entries()
{
    QFETCH(QString, window);
    QFETCH(int, position);
    SectionWindow *w = open(designNamed(window));
    auto *list = child<QListWidget>(w, "List1");
    QFETCH(QString, label);
    QCOMPARE(list->item(position)->text(), label);

    clickEntry(list, position);
    QFETCH(QString, phrase);
    QCOMPARE(textOf(outputOf(w)), phrase);
    QFETCH(QString, note);
    if (note != u"-"_s)
        QCOMPARE(textOf(child(w, "Text2")), note);
}

// Every label, less a final "・・・", begins its phrase, apart from the rows each window lists.
void SectionsTest::labelsAreBeginningsOfTheirPhrases_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QList<int>>("exceptions");
    QTest::newRow("Form3") << "Form3" << QList<int>{};
    QTest::newRow("Form1") << "Form1" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    QTest::newRow("Form4") << "Form4" << QList<int>{8, 9, 11};
    QTest::newRow("Form7") << "Form7" << QList<int>{};
    QTest::newRow("Form6") << "Form6" << QList<int>{1, 26};
    QTest::newRow("Form10") << "Form10" << QList<int>{10, 13};
    QTest::newRow("Form9") << "Form9" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    QTest::newRow("Form8") << "Form8" << QList<int>{};
}

void SectionsTest::labelsAreBeginningsOfTheirPhrases()
{
    QFETCH(QString, window);
    QFETCH(QList<int>, exceptions);
    const Design &design = designNamed(window);
    for (int p = 0; p < int(design.entries.size()); ++p) {
        QString label = design.entries[p].label.toString();
        const QString phrase = design.entries[p].phrase.toString();
        QVERIFY2(!phrase.isEmpty(), qPrintable(QString::number(p)));
        if (label.endsWith(u"・・・"_s))
            label.chop(3);
        const bool begins = phrase.startsWith(label);
        QVERIFY2(begins != exceptions.contains(p),
                 qPrintable(u"%1 position %2: %3 / %4"_s.arg(window).arg(p).arg(label, phrase)));
    }
    if (window == u"Form9"_s) // the honorific itself ends each padded phrase
        for (const auto &entry : design.entries)
            QVERIFY(entry.phrase.endsWith(entry.label));
}

void SectionsTest::middleDotsAreKatakana()
{
    // U+30FB is the mark the texts use; the look-alikes would show and paste differently.
    const QList<QChar> lookAlikes{QChar(0x00B7), QChar(0xFF65), QChar(0x2022), QChar(0x2219)};
    for (const Design *design : allSections) {
        auto check = [&](QStringView text) {
            for (QChar c : lookAlikes)
                QVERIFY2(!text.contains(c), qPrintable(text.toString()));
        };
        for (const auto &control : design->controls)
            check(control.text);
        for (const auto &entry : design->entries) {
            check(entry.label);
            check(entry.phrase);
            check(entry.note);
        }
    }
}

void SectionsTest::newWindowStartsEmpty_data()
{
    QTest::addColumn<QString>("window");
    for (const Design *design : allSections)
        if (!design->showsToday)
            QTest::newRow(design->name) << QString::fromLatin1(design->name);
}

void SectionsTest::newWindowStartsEmpty()
{
    QFETCH(QString, window);
    SectionWindow *w = open(designNamed(window));
    auto *list = child<QListWidget>(w, "List1");
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(textOf(outputOf(w)), QString());
    if (auto *note = w->findChild<QWidget *>(u"Text2"_s); note && note != outputOf(w))
        QCOMPARE(textOf(note), QString());
}

void SectionsTest::introTexts_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("Form3") << "Form3"
                           << "Text3"
                           << "前文の中で書き出しのために任\n意に用いられる単語を「頭語」\nと言い、"
                              "「頭語」に対応する任\n意の結びの言葉を「結語」と言います。\n";
    QTest::newRow("Form1") << "Form1"
                           << "Text3"
                           << "前文の語り出しに使う、四季\nそれぞれの気候のことです。\n";
    QTest::newRow("Form7") << "Form7"
                           << "Text1"
                           << "これから本題の用件に入\nることを告知させるために\n使います。\n";
    QTest::newRow("Form8") << "Form8"
                           << "Label2"
                           << "副文とも言い、本文で書き忘れた事項や本文に書くと煩雑になる事項をまと"
                              "めて書くときに使います。";
}

void SectionsTest::introTexts()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, text);
    SectionWindow *w = open(designNamed(window));
    QWidget *intro = w->findChild<QWidget *>(name);
    if (auto *label = qobject_cast<QLabel *>(intro)) {
        QCOMPARE(label->text(), text);
        QVERIFY(label->wordWrap());
        QCOMPARE(label->textInteractionFlags(), Qt::NoTextInteraction);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    } else {
        QCOMPARE(textOf(intro), text);
        auto *box = qobject_cast<QPlainTextEdit *>(intro);
        QCOMPARE(box->frameShape(), QFrame::NoFrame);
        QVERIFY(!box->isReadOnly());
        QCOMPARE(box->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
    }
}

void SectionsTest::listSelectionFillsBoxes_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("byKeyboard");
    for (const Design *design : allSections) {
        if (design->entries.empty())
            continue;
        QTest::newRow(qPrintable(u"%1 mouse"_s.arg(QLatin1StringView(design->name))))
            << QString::fromLatin1(design->name) << false;
        QTest::newRow(qPrintable(u"%1 keyboard"_s.arg(QLatin1StringView(design->name))))
            << QString::fromLatin1(design->name) << true;
    }
}

// Every entry of every window, by mouse and by keyboard, puts its own phrase (and note) in
// place of whatever the boxes held, and leaves the clipboard alone.
void SectionsTest::listSelectionFillsBoxes()
{
    QFETCH(QString, window);
    QFETCH(bool, byKeyboard);
    const Design &design = designNamed(window);
    SectionWindow *w = open(design);
    auto *list = child<QListWidget>(w, "List1");
    QWidget *note = design.entries[0].note.isEmpty() ? nullptr : child(w, "Text2");
    QApplication::clipboard()->setText(u"before"_s);
    for (int p = 0; p < list->count(); ++p) {
        if (byKeyboard)
            selectByKeyboard(list, p);
        else
            clickEntry(list, p);
        QCOMPARE(list->currentRow(), p);
        QCOMPARE(textOf(outputOf(w)), design.entries[p].phrase.toString());
        if (note)
            QCOMPARE(textOf(note), design.entries[p].note.toString());
    }
    QCOMPARE(clipboardText(), u"before"_s);
}

void SectionsTest::clickOnSelectedEntryRefills()
{
    SectionWindow *w = open(sections::form3);
    auto *list = child<QListWidget>(w, "List1");
    clickEntry(list, 6);
    auto *output = child<QPlainTextEdit>(w, "Text1");
    auto *note = child<QPlainTextEdit>(w, "Text2");
    output->setPlainText(u"書き換えた"_s);
    note->setPlainText(u"短く"_s);
    clickEntry(list, 6); // the entry that is already selected
    QCOMPARE(output->toPlainText(), u"拝復・・・ご返事方々"_s);
    QVERIFY(textOf(note).endsWith(u"を用います。 "_s));

    // Focus entering the list marks a current entry without selecting it: nothing is filled.
    SectionWindow *w1 = open(sections::form1);
    QVERIFY(child<QListWidget>(w1, "List1")->hasFocus());
    QCOMPARE(textOf(child(w1, "Text1")), QString());
}

void SectionsTest::copyTakesTheEditedText_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("copied");
    QTest::newRow("multi-line box: typed line break is LF") << "Form3"
                                                            << "拝啓\n敬具"
                                                            << "拝啓\n敬具";
    QTest::newRow("multi-line box: blanks kept") << "Form10"
                                                 << "\u3000 右 \u3000"
                                                 << "\u3000 右 \u3000";
    QTest::newRow("multi-line box: no-break space kept") << "Form8"
                                                         << "追伸\u00A0"
                                                         << "追伸\u00A0";
    QTest::newRow("single-line box") << "Form9"
                                     << "  様 "
                                     << "  様 ";
}

void SectionsTest::copyTakesTheEditedText()
{
    QFETCH(QString, window);
    QFETCH(QString, typed);
    SectionWindow *w = open(designNamed(window));
    QWidget *output = outputOf(w);
    output->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(output)) {
        line->insert(typed);
    } else {
        // Line breaks come from the Return key, as the user types them.
        const QStringList lines = typed.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(output, Qt::Key_Return);
            static_cast<QPlainTextEdit *>(output)->insertPlainText(lines[i]);
        }
    }
    MessageCloser closer;
    child<QPushButton>(w, "Command1")->click();
    QCOMPARE(closer.count, 1);
    QCOMPARE(closer.text, u"コピーしました"_s);
    QCOMPARE(closer.title, u"メッセージ"_s);
    QCOMPARE(closer.icon, QMessageBox::NoIcon);
    QCOMPARE(closer.buttons, 1);
    QCOMPARE(closer.textFormat, Qt::PlainText);
    QCOMPARE(closer.modality, Qt::ApplicationModal);
    QFETCH(QString, copied);
    QCOMPARE(clipboardText(), copied);
    QCOMPARE(QApplication::clipboard()->mimeData()->formats(), QStringList{u"text/plain"_s});
    QCOMPARE(textOf(output), copied); // copying changes no box
}

void SectionsTest::copyOfEmptyBox()
{
    SectionWindow *w = open(sections::form3);
    QApplication::clipboard()->setText(u"old"_s);
    MessageCloser closer;
    child<QPushButton>(w, "Command1")->click();
    QCOMPARE(closer.text, u"コピーしました"_s);
    QCOMPARE(clipboardText(), QString());
    QCOMPARE(selectionOf(child(w, "Text1")), qMakePair(0, 0));
}

void SectionsTest::copySelectsWholeTextOrLeavesCaret_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("selectsAll");
    for (const Design *design : allSections)
        QTest::newRow(design->name) << QString::fromLatin1(design->name) << !design->showsToday;
}

void SectionsTest::copySelectsWholeTextOrLeavesCaret()
{
    QFETCH(QString, window);
    QFETCH(bool, selectsAll);
    SectionWindow *w = open(designNamed(window));
    if (auto *list = w->findChild<QListWidget *>(u"List1"_s))
        clickEntry(list, 1);
    QWidget *focusBefore = w->focusWidget();
    auto *copy = child<QPushButton>(w, "Command1");
    MessageCloser closer;
    copy->click();
    QCOMPARE(closer.count, 1);
    const int length = int(textOf(outputOf(w)).size());
    QVERIFY(length > 0);
    QCOMPARE(selectionOf(outputOf(w)), qMakePair(0, selectsAll ? length : 0));
    QCOMPARE(w->focusWidget(), focusBefore); // copy moves no focus
}

void SectionsTest::copyFromFirstGreetingsIgnoresSelection()
{
    SectionWindow *w = open(sections::form4);
    clickEntry(child<QListWidget>(w, "List1"), 6);
    auto *output = child<QPlainTextEdit>(w, "Text1");
    QTextCursor part(output->document());
    part.setPosition(0);
    part.setPosition(2, QTextCursor::KeepAnchor);
    output->setTextCursor(part); // "御社" selected
    MessageCloser closer;
    child<QPushButton>(w, "Command1")->click();
    QCOMPARE(clipboardText(), u"御社におかれましては益々ご発展のこととご拝察申し上げます。"_s);
}

void SectionsTest::clearLeavesEmptyTextAndBoxes()
{
    SectionWindow *w = open(sections::form1);
    clickEntry(child<QListWidget>(w, "List1"), 1);
    auto *output = child<QLineEdit>(w, "Text1");
    output->setSelection(1, 2);
    QApplication::clipboard()->setText(u"old"_s);
    MessageCloser closer;
    child<QPushButton>(w, "Command2")->click();
    QCOMPARE(closer.text, u"クリップボードをクリアしました"_s);
    QCOMPARE(closer.title, u"メッセージ"_s);
    QCOMPARE(closer.icon, QMessageBox::NoIcon);
    QCOMPARE(clipboardText(), QString());
    QCOMPARE(output->text(), u"厳寒の候、"_s);
    QCOMPARE(selectionOf(output), qMakePair(1, 2));
    QVERIFY(textOf(child(w, "Text2")).startsWith(u"１月＝睦月"_s));

    child<QPushButton>(w, "Command1")->click(); // copy works again after a clear
    QCOMPARE(clipboardText(), u"厳寒の候、"_s);
    QCOMPARE(closer.count, 2);
}

void SectionsTest::twoWindowsCopyInTurn()
{
    SectionWindow *a = open(sections::form6);
    clickEntry(child<QListWidget>(a, "List1"), 0);
    SectionWindow *b = open(sections::form7);
    clickEntry(child<QListWidget>(b, "List1"), 0);
    MessageCloser closer;
    child<QPushButton>(a, "Command1")->click();
    QCOMPARE(clipboardText(), u"私"_s);
    child<QPushButton>(b, "Command1")->click();
    QCOMPARE(clipboardText(), u"さて"_s);
    child<QPushButton>(a, "Command1")->click();
    QCOMPARE(clipboardText(), u"私"_s);
}

void SectionsTest::introBoxIsNeverCopied()
{
    SectionWindow *w = open(sections::form7);
    clickEntry(child<QListWidget>(w, "List1"), 0);
    auto *intro = child<QPlainTextEdit>(w, "Text1");
    intro->appendPlainText(u"書き足し"_s);
    MessageCloser closer;
    child<QPushButton>(w, "Command1")->click();
    QCOMPARE(clipboardText(), u"さて"_s);
    QVERIFY(textOf(intro).endsWith(u"書き足し"_s)); // stays until the window goes
    QCOMPARE(selectionOf(child(w, "Text2")), qMakePair(0, 2));
}

void SectionsTest::enterAndSpacePressTheFocusedButton()
{
    SectionWindow *w = open(sections::form3);
    auto *copy = child<QPushButton>(w, "Command1");
    QVERIFY(copy->hasFocus());
    MessageCloser closer;
    QTest::keyClick(copy, Qt::Key_Return);
    QCOMPARE(closer.count, 1);
    QTest::keyClick(copy, Qt::Key_Enter);
    QCOMPARE(closer.count, 2);
    QTest::keyClick(copy, Qt::Key_Space);
    QCOMPARE(closer.count, 3);
}

void SectionsTest::backDisposesAndShowsMain()
{
    app::Form2 *main = program->bringMainWindowForward();
    SectionWindow *w = open(sections::form8);
    QPointer<SectionWindow> gone = w;
    child<QPushButton>(w, "Command3")->click();
    QVERIFY(w->isHidden());
    QVERIFY(!program->existing(sections::form8));
    QTRY_VERIFY(gone.isNull());
    QCOMPARE(program->mainWindow(), main);
    QVERIFY(main->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), main);
}

void SectionsTest::reopenedWindowIsFresh_data()
{
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("戻る") << false;
    QTest::newRow("close box") << true;
}

void SectionsTest::reopenedWindowIsFresh()
{
    QFETCH(bool, byCloseBox);
    SectionWindow *w = open(sections::form9);
    clickEntry(child<QListWidget>(w, "List1"), 3);
    child<QLineEdit>(w, "Text1")->setText(u"編集"_s);
    if (byCloseBox)
        w->close();
    else
        child<QPushButton>(w, "Command3")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    SectionWindow *again = open(sections::form9);
    QCOMPARE(textOf(child(again, "Text1")), QString());
    QCOMPARE(textOf(child(again, "Text2")), QString());
    QVERIFY(child<QListWidget>(again, "List1")->selectedItems().isEmpty());
    QCOMPARE(again->windowTitle(), u"宛名"_s);
}

void SectionsTest::closeBoxDisposesWithoutMain()
{
    SectionWindow *w = open(sections::form10);
    QPointer<SectionWindow> gone = w;
    w->close();
    QVERIFY(!program->existing(sections::form10));
    QTRY_VERIFY(gone.isNull());
    QVERIFY(!program->mainWindow()); // the main window is neither built nor shown by it
}

void SectionsTest::noBoxAcceptsDrops()
{
    QFETCH(QString, window);
    SectionWindow *w = program->obtain(designNamed(window));
    QVERIFY(!w->acceptDrops());
    for (QLineEdit *box : w->findChildren<QLineEdit *>())
        QVERIFY2(!box->acceptDrops() && !box->dragEnabled(), qPrintable(box->objectName()));
    for (QPlainTextEdit *box : w->findChildren<QPlainTextEdit *>())
        QVERIFY2(!box->acceptDrops() && !box->viewport()->acceptDrops(),
                 qPrintable(box->objectName()));
}

// A press on selected text starts a drag only in the first greetings' output box; elsewhere
// it places the caret, as in a box that drags nothing.
void SectionsTest::onlyFirstGreetingsDragsText()
{
    auto pressOnSelection = [](SectionWindow *w, const char *name) {
        auto *box = child<QPlainTextEdit>(w, name);
        box->setPlainText(u"御社におかれましては"_s);
        QTextCursor c(box->document());
        c.setPosition(0);
        c.setPosition(4, QTextCursor::KeepAnchor);
        box->setTextCursor(c);
        const QPoint inside =
            box->cursorRect(QTextCursor(box->document()->findBlockByNumber(0))).center() +
            QPoint(8, 0);
        QTest::mousePress(box->viewport(), Qt::LeftButton, {}, inside);
        const bool kept = box->textCursor().hasSelection();
        QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, inside);
        return kept;
    };
    QVERIFY(pressOnSelection(open(sections::form4), "Text1")); // may start a drag
    QVERIFY(!pressOnSelection(open(sections::form3), "Text1"));
    QVERIFY(!pressOnSelection(open(sections::form3), "Text2"));
    QVERIFY(!pressOnSelection(open(sections::form8), "Text1"));
}

void SectionsTest::boxesCopyAndCutPlainTextOnly_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    for (const Design *design : allSections)
        for (const sections::Control &control : design->controls)
            if (control.kind == Kind::Output || control.kind == Kind::Note ||
                control.kind == Kind::IntroBox)
                for (const auto &[name, key] :
                     {std::pair{"Ctrl+C", int(Qt::Key_C)}, std::pair{"Ctrl+X", int(Qt::Key_X)}})
                    QTest::newRow(qPrintable(u"%1 %2 %3"_s.arg(QLatin1StringView(design->name),
                                                               QLatin1StringView(control.name),
                                                               QLatin1StringView(name))))
                        << QString::fromLatin1(design->name) << QString::fromLatin1(control.name)
                        << key;
}

// What a box hands to the clipboard (and to a drag, from the same data) is its plain text and
// nothing else: a word processor would take the box's fonts from rich text.
void SectionsTest::boxesCopyAndCutPlainTextOnly()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(int, key);
    SectionWindow *w = open(designNamed(window));
    QWidget *editor = child(w, box.toLatin1());
    const QString text = u"御社\u00A0益々\nご発展"_s;
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(u"御社\u00A0益々"_s);
        line->selectAll();
    } else {
        auto *edit = static_cast<QPlainTextEdit *>(editor);
        edit->setPlainText(text);
        edit->selectAll();
    }
    const QString selected = textOf(editor);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key(key), Qt::ControlModifier);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data);
    QCOMPARE(data->formats(), QStringList{u"text/plain"_s});
    QCOMPARE(data->text(), selected); // the no-break space kept, lines broken by LF
}

// A move is undone; a resize is kept, also from the left or top edge, which moves the window's
// corner with it, and the next move is undone to the resized window's place.
void SectionsTest::postscriptWindowStaysButResizes()
{
    SectionWindow *w = open(sections::form8);
    w->repaint(); // the first paint fixes the place
    const QRect placed = w->geometry();
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };

    w->move(placed.topLeft() + QPoint(30, 20));
    QTRY_COMPARE(w->geometry(), placed);

    const QRect fromTopLeft = placed.adjusted(-40, -25, 0, 0);
    w->setGeometry(fromTopLeft);
    settle();
    QCOMPARE(w->geometry(), fromTopLeft);

    const QRect fromRight = fromTopLeft.adjusted(0, 0, 30, 0);
    w->setGeometry(fromRight);
    settle();
    QCOMPARE(w->geometry(), fromRight);

    w->move(fromRight.topLeft() + QPoint(-15, 40));
    QTRY_COMPARE(w->geometry(), fromRight);
}

void SectionsTest::dateWindow()
{
    SectionWindow *w = open(sections::form5);
    auto *date = child<QLineEdit>(w, "Text1");
    QCOMPARE(date->text(), u"平成20年10月26日"_s);
    QVERIFY(date->hasFocus());
    QVERIFY(!w->findChild<QListWidget *>());

    date->setText(u"平成20年10月27日"_s);
    date->setCursorPosition(5);
    MessageCloser closer;
    child<QPushButton>(w, "Command1")->click();
    QCOMPARE(clipboardText(), u"平成20年10月27日"_s);
    QCOMPARE(date->cursorPosition(), 0);
    QVERIFY(!date->hasSelectedText());

    child<QPushButton>(w, "Command2")->click();
    QCOMPARE(date->text(), u"平成20年10月27日"_s); // clear leaves the date

    // The date is read when the window is created, never again while it is open.
    today = {2019, 5, 1};
    QCOMPARE(program->obtain(sections::form5), w);
    QCOMPARE(date->text(), u"平成20年10月27日"_s);
    child<QPushButton>(w, "Command3")->click();
    SectionWindow *fresh = open(sections::form5);
    QCOMPARE(child<QLineEdit>(fresh, "Text1")->text(), u"令和1年5月1日"_s);
}

void SectionsTest::headerAndIntroColours()
{
    const QPalette app = QApplication::palette();
    for (const Design *design : allSections) {
        SectionWindow *w = program->obtain(*design);
        auto *header = child<QLabel>(w, "Label1");
        QVERIFY(!header->autoFillBackground());
        QCOMPARE(header->palette().color(QPalette::WindowText),
                 app.color(QPalette::HighlightedText));
    }
    auto *label2 = child<QLabel>(program->obtain(sections::form8), "Label2");
    QVERIFY(label2->autoFillBackground());
    QCOMPARE(label2->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xC0));
    QCOMPARE(label2->palette().color(QPalette::WindowText), app.color(QPalette::WindowText));
}

void SectionsTest::everyWindow()
{
    QTest::addColumn<QString>("window");
    for (const Design *design : allSections)
        QTest::newRow(design->name) << QString::fromLatin1(design->name);
}

// The header's first row of ink, as drawn in the window, is where the title drawn from the top
// of its label has it.
void SectionsTest::headerTextStartsAtTheTop()
{
    QFETCH(QString, window);
    SectionWindow *w = open(designNamed(window));
    auto *header = child<QLabel>(w, "Label1");
    const QColor background = QApplication::palette().color(QPalette::Highlight);
    const auto firstInkRow = [&background](const QImage &image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != background)
                    return y;
        return -1;
    };
    const QImage drawn = w->grab(header->geometry()).toImage();

    QImage expected(drawn.size(), QImage::Format_ARGB32);
    expected.setDevicePixelRatio(drawn.devicePixelRatio());
    expected.fill(background);
    QPainter painter(&expected);
    painter.setFont(header->font());
    painter.setPen(header->palette().color(QPalette::WindowText));
    painter.drawText(header->contentsRect(), Qt::AlignLeft | Qt::AlignTop, header->text());
    painter.end();

    const int row = firstInkRow(drawn);
    QVERIFY(row >= 0);
    QVERIFY2(qAbs(row - firstInkRow(expected)) <= 1,
             qPrintable(u"ink from row %1, from the top it would be %2"_s.arg(row).arg(
                 firstInkRow(expected))));
}

void SectionsTest::fontsAreJapanese_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("family"); // empty: the toolkit's default font
    QTest::addColumn<double>("points");
    const auto row = [](const char *window, const char *control, const char *family,
                        double points) {
        QTest::addRow("%s %s", window, control)
            << QString::fromLatin1(window) << QString::fromLatin1(control)
            << QString::fromLatin1(family) << points;
    };
    row("Form3", "Label1", "IPAPMincho", 15.75);
    row("Form3", "List1", "IPAPGothic", 11.25);
    row("Form1", "Text1", "IPAPMincho", 18);
    row("Form6", "Label1", "IPAPGothic", 14.25);
    row("Form3", "Command1", "IPAPGothic", 9);
    row("Form4", "Command1", "", 0);
}

void SectionsTest::fontsAreJapanese()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, family);
    QFETCH(double, points);
    const QFont font = child(program->obtain(designNamed(window)), control.toLatin1())->font();
    if (family.isEmpty()) { // a control without a font of its own
        QCOMPARE(font.family(), QApplication::font().family());
        return;
    }
    QCOMPARE(QFontInfo(font).family(), family);
    QCOMPARE(font.pointSizeF(), points);
}

void SectionsTest::typedTextTakesGlyphsFromOtherFaces_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    for (const Design *design : allSections)
        for (const sections::Control &control : design->controls)
            if (control.kind == Kind::Output || control.kind == Kind::Note ||
                control.kind == Kind::IntroBox)
                QTest::newRow(qPrintable(u"%1 %2"_s.arg(QLatin1StringView(design->name),
                                                        QLatin1StringView(control.name))))
                    << QString::fromLatin1(design->name) << QString::fromLatin1(control.name);
}

// Every box the user can type into draws a character its layout face lacks from another face,
// instead of as an empty box; the layout face still draws the rest.
void SectionsTest::typedTextTakesGlyphsFromOtherFaces()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    const QFont font = child(program->obtain(designNamed(window)), box.toLatin1())->font();
    constexpr char32_t smile = 0x1F600; // in DejaVu Sans, not in the IPA faces
    QVERIFY(QFontInfo(font).family().startsWith(u"IPAP"_s));
    QVERIFY(!QFontMetrics(platform::layoutFont(font.family(), 12)).inFontUcs4(smile));
    QVERIFY(QFontMetrics(font).inFontUcs4(smile));
}

QTEST_MAIN(SectionsTest)
#include "tst_sections.moc"
