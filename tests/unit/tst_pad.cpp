// The letter pad's window: its fields, what they show of the letter model's rules, and the
// phrases their lists offer.
#include "letter/rules.h"
#include "padtest.h"
#include "phrases/closingwords.h"
#include "phrases/greetings.h"
#include "phrases/honorifics.h"
#include "phrases/openings.h"
#include "phrases/postscripts.h"
#include "phrases/seasonal.h"
#include "phrases/seasons.h"
#include "phrases/transitions.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Each private slot is a test that Qt Test calls by name, once for each row that the matching
// _data slot supplies. The tests look fields up by object name, drive them as a writer would, and
// compare what the widget shows, what m_pad->editor().letter() holds and what preview() prints. A
// test that changes one of these without reading the others can miss a field that has come loose
// from the letter.
class PadTest : public PadFixture {
    Q_OBJECT

private slots:
    // Qt Test calls init() before each data row as well as before each plain test, and cleanup()
    // after it. So rows can't build on each other's text: whatever a test needs in the pad it must
    // put there itself.
    void init() { startPad(); }
    void cleanup() { endPad(); }

    // The left column is the widget's object name, the right one the Japanese label as UTF-16. A
    // new field needs a row here, since the test checks what is listed and does not search the
    // window for fields.
    void everyFieldIsLabelledAndNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        const QList<QPair<const char *, const char16_t *>> fields{
            {"opening", u"頭語"},
            {"season", u"時候"},
            {"greeting", u"初めの挨拶"},
            {"transition", u"起語"},
            {"body", u"本文"},
            {"closingWords", u"締めの言葉"},
            {"closing", u"結語"},
            {"date", u"日付"},
            {"sender", u"署名"},
            {"addressee", u"宛名"},
            {"honorific", u"敬称"},
            {"jointNames", u"連名"},
            {"postscript", u"副文"},
            {"addresseePostcode", u"宛先の郵便番号"},
            {"addresseeAddress", u"宛先の住所"},
            {"senderPostcode", u"差出人の郵便番号"},
            {"senderAddress", u"差出人の住所"},
            {"envelope", u"封筒の種類"}};
        // The row is named after the object name, so a failure report points straight at the
        // field.
        for (const auto &[name, label] : fields)
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf16(label);
    }
    // The label is checked twice in different forms. The accessible name must equal it exactly,
    // while the visible caption only has to start with it and an opening parenthesis, as in "本文(",
    // which leaves the mnemonic inside the parentheses free.
    void everyFieldIsLabelledAndNamed()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QWidget *widget = m_pad->findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->accessibleName(), label);
        QLabel *caption = nullptr;
        // A label's buddy is the widget that takes the focus when the label's mnemonic is pressed,
        // so finding the caption this way also shows that the mnemonic leads to the field. If
        // several labels had the same buddy, the last one found would be kept.
        for (QLabel *l : m_pad->findChildren<QLabel *>())
            if (l->buddy() == widget)
                caption = l;
        QVERIFY2(caption, "no visible label has the field as its buddy");
        QVERIFY(caption->isVisible());
        QVERIFY(caption->text().startsWith(label + u'('));
    }

    // The comparison is as strict as each list allows. Transitions, closing words and postscripts
    // must match their tables whole; 時候 and 初めの挨拶 only in their first rows, because more rows may
    // follow; 敬称 by its first entry and its size; 頭語 and 結語 by sample words that belong in one
    // list, in both or in neither.
    void phraseFieldsOfferTheWindowsEntries()
    {
        // Every phrase of the section windows' tables, and only those, in their order.
        const auto phrasesOf = [](phrases::Table table) {
            QStringList list;
            for (const phrases::Entry &entry : table)
                list << entry.phrase.toString();
            return list;
        };
        // Reads the text of the rows themselves, not the marked text that the open list may draw
        // for them.
        const auto items = [this](const char *name) {
            QStringList list;
            auto *box = field<QComboBox>(name);
            for (int i = 0; i < box->count(); ++i)
                list << box->itemText(i);
            return list;
        };
        // The greetings beyond the window's follow them.
        QCOMPARE(items("season").first(qsizetype(std::size(phrases::seasons))),
                 phrasesOf(phrases::seasons));
        QCOMPARE(items("greeting").first(qsizetype(std::size(phrases::greetings))),
                 phrasesOf(phrases::greetings));
        QCOMPARE(items("transition"), phrasesOf(phrases::transitions));
        QCOMPARE(items("closingWords"), phrasesOf(phrases::closingWords));
        QCOMPARE(items("postscript"), phrasesOf(phrases::postscripts));
        QCOMPARE(items("honorific").first(), QStringLiteral("様"));
        QCOMPARE(items("honorific").size(), qsizetype(std::size(phrases::honorifics)));
        QVERIFY(items("opening").contains(QStringLiteral("前略")));
        QVERIFY(!items("opening").contains(QStringLiteral("かしこ")));
        QVERIFY(items("closing").contains(QStringLiteral("かしこ")));
        QVERIFY(!items("closing").contains(QStringLiteral("取り急ぎ申し上げます。")));
    }

    // What a row of the open list draws: the delegate's text, which may differ from the field's.
    void everyListRowShowsItsEntry_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"opening", "season", "greeting", "transition", "closingWords",
                                 "closing", "honorific", "postscript"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // Asks the list's own delegate to fill a style option for each row and reads the text from it,
    // so nothing has to be painted or opened. The drawn text needs only to contain the entry,
    // since a row may carry a mark before it.
    void everyListRowShowsItsEntry()
    {
        QFETCH(QString, name);
        auto *box = m_pad->findChild<QComboBox *>(name);
        QVERIFY(box && box->count() > 0);
        // initStyleOption() is protected in QStyledItemDelegate; the using-declaration makes the
        // name public here. The struct is never instantiated.
        struct Delegate : QStyledItemDelegate {
            using QStyledItemDelegate::initStyleOption;
        };
        // Because the name comes from the base class, this pointer has the type of a
        // QStyledItemDelegate member and can be called on any such delegate. The call is still
        // virtual, so an override in the list's real delegate is the one that runs.
        const auto draw = &Delegate::initStyleOption;
        // The cast gives null for a delegate of another family, and the check after it stops the
        // test before the pointer is used.
        auto *delegate = qobject_cast<QStyledItemDelegate *>(box->view()->itemDelegate());
        QVERIFY(delegate);
        for (int row = 0; row < box->count(); ++row) {
            QStyleOptionViewItem option;
            (delegate->*draw)(&option, box->model()->index(row, 0));
            QVERIFY2(option.text.contains(box->itemText(row)),
                     qPrintable(QStringLiteral("row %1 shows \"%2\"").arg(row).arg(option.text)));
        }
    }

    // Pins the defaults of an untouched pad: the pair 拝啓 and 敬具, a 時候 suited to the date, today's
    // date, and nothing yet for the sender or the greeting.
    void newLetterStartsAsAWriterExpects()
    {
        QCOMPARE(field<QComboBox>("opening")->currentText(), QStringLiteral("拝啓"));
        QCOMPARE(field<QComboBox>("closing")->currentText(), QStringLiteral("敬具"));
        QCOMPARE(field<QComboBox>("season")->currentText(), QStringLiteral("師走の候、"));
        QCOMPARE(field<QDateEdit>("date")->date(), today);
        // The era year is the western year less 2018, so 2026 becomes 令和8年.
        QCOMPARE(field<QLabel>("dateText")->text(), QStringLiteral("令和8年12月20日"));
        QVERIFY(field<QLineEdit>("sender")->text().isEmpty());
        QVERIFY(field<QComboBox>("greeting")->currentText().isEmpty());
        // windowTitle() returns the raw title. "[*]" is Qt's placeholder for the modified mark and
        // must stay in the title, or setWindowModified() has nowhere to show it.
        QCOMPARE(m_pad->windowTitle(), QStringLiteral("無題[*]"));
        QVERIFY(!m_pad->isWindowModified());
        QVERIFY(field<QLabel>("openingNote")->text().startsWith(QStringLiteral("拝啓は")));
        QVERIFY(field<QLabel>("seasonNote")->text().startsWith(QStringLiteral("１２月")));
        QCOMPARE(preview(), letter::plainText(m_pad->editor().letter()));
    }

    // The first key the writer presses goes where the letter needs it.
    void theStartFocusIsWhereTheWritingGoesOn_data()
    {
        QTest::addColumn<bool>("reopen");
        QTest::addColumn<QString>("focused");
        QTest::newRow("new letter: 初めの挨拶, its first gap")
            << false << QStringLiteral("greeting");
        QTest::newRow("an opened draft, gaps and all: 本文") << true << QStringLiteral("body");
    }
    // Both rows start from the same state, a new letter saved with its gaps, so the difference in
    // focus comes from newLetter() or openDraft() alone.
    void theStartFocusIsWhereTheWritingGoesOn()
    {
        QFETCH(bool, reopen);
        QFETCH(QString, focused);
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // window must be active before any focus is compared.
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        QCOMPARE(QApplication::focusWidget(), field("greeting"));
        const QString path = m_dir.filePath(QStringLiteral("gaps.json"));
        QVERIFY(m_pad->saveDraft(path));
        // Moves the focus to a field that neither row expects. Without this the new-letter row
        // would pass even if newLetter() left the focus where it was.
        field<QLineEdit>("sender")->setFocus();
        if (reopen)
            QVERIFY(m_pad->openDraft(path));
        else
            m_pad->newLetter();
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    }

    // One continuous story in which the order matters. Picking 謹啓 brings 謹白 along; once 敬白 has
    // been typed, going back to 拝啓 no longer touches 結語; and picks from the 結語 list leave 頭語
    // alone.
    void thePairRuleShowsInTheFields()
    {
        auto *opening = field<QComboBox>("opening");
        auto *closing = field<QComboBox>("closing");
        choose(opening, QStringLiteral("謹啓"));
        QCOMPARE(closing->currentText(), QStringLiteral("謹白"));
        QVERIFY(field<QLabel>("openingNote")->text().startsWith(QStringLiteral("拝啓より")));
        typeInto(closing, QStringLiteral("敬白"));
        choose(opening, QStringLiteral("拝啓"));
        QCOMPARE(opening->currentText(), QStringLiteral("拝啓"));
        QCOMPARE(closing->currentText(), QStringLiteral("敬白")); // changed by hand: it stays
        choose(closing, QStringLiteral("かしこ"));
        QCOMPARE(opening->currentText(), QStringLiteral("拝啓"));
        QCOMPARE(closing->currentText(), QStringLiteral("かしこ"));
        // A closing word from the list is the closing alone: 頭語 stays.
        choose(closing, QStringLiteral("草々"));
        QCOMPARE(opening->currentText(), QStringLiteral("拝啓"));
        QCOMPARE(closing->currentText(), QStringLiteral("草々"));
        QVERIFY(m_pad->isWindowModified());
    }

    // A 結語 that does not answer its 頭語 says so, with the ones that do.
    void aClosingThatDoesNotAnswerSaysSo_data()
    {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<QString>("note");
        const QString none;
        QTest::newRow("拝啓 敬具: its pair") << "拝啓"
                                             << "敬具" << none;
        QTest::newRow("拝啓 かしこ: answers any") << "拝啓"
                                                  << "かしこ" << none;
        QTest::newRow("前略 かしこ") << "前略"
                                     << "かしこ" << none;
        QTest::newRow("拝啓 草々") << "拝啓"
                                   << "草々"
                                   << "「草々」は「拝啓」に応える結語ではありません。「拝啓」は「敬"
                                      "具」か「かしこ」で結びます。";
        QTest::newRow("前略 敬具") << "前略"
                                   << "敬具"
                                   << "「敬具」は「前略」に応える結語ではありません。「前略」は「草"
                                      "々」か「かしこ」で結びます。";
        // The note quotes both words without the blanks around them, though the letter keeps the
        // 結語 exactly as typed, blanks included.
        QTest::newRow("blanks around both do not count")
            << "　謹啓 "
            << " 敬具　"
            << "「敬具」は「謹啓」に応える結語ではありません。「謹啓」は「謹白」か「かしこ」で結び"
               "ます。";
        QTest::newRow("a closing of the writer's own")
            << "拝啓"
            << "さようなら"
            << "「さようなら」は「拝啓」に応える結語ではありません。「拝啓」は「敬具」か「かしこ」"
               "で結びます。";
        // With no 結語 paired to this 頭語 in the table there is nothing to measure 敬具 against, so no
        // note is due. A 頭語 that is not in the table is treated the same way.
        QTest::newRow("取り急ぎ申し上げます。: the table pairs it with none")
            << "取り急ぎ申し上げます。"
            << "敬具" << none;
        QTest::newRow("a 頭語 of the writer's own") << "春暖"
                                                    << "草々" << none;
        QTest::newRow("no 結語 yet") << "拝啓"
                                     << "" << none;
    }
    void aClosingThatDoesNotAnswerSaysSo()
    {
        QFETCH(QString, opening);
        QFETCH(QString, closing);
        QFETCH(QString, note);
        typeInto(field<QComboBox>("opening"), opening);
        auto *closingField = field<QComboBox>("closing");
        // Entering the 頭語 can already have filled in its paired 結語. Selecting all and pressing
        // Backspace removes that word, so typeText() starts from an empty field and the row
        // without a 結語 really has none.
        closingField->lineEdit()->selectAll();
        QTest::keyClick(closingField->lineEdit(), Qt::Key_Backspace);
        if (!closing.isEmpty())
            typeText(closingField->lineEdit(), closing);
        // Checks first that the letter holds the 結語 as typed, so a wrong note can't be mistaken
        // for a word that never reached the letter.
        QCOMPARE(m_pad->editor().letter().closing, closing);
        QCOMPARE(field<QLabel>("closingNote")->text(), note);
    }

    // Beside 頭語 stands its entry's note; for a 頭語 of the writer's own, the note of the
    // entry 結語 came from.
    void thePairNoteFallsBackToTheClosing_data()
    {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("closing");
        // The number is a position in phrases::openingsAndClosings, so inserting or reordering
        // entries there means adjusting these rows.
        QTest::addColumn<int>("entry"); // of 頭語と結語 whose note is shown; -1: none
        QTest::newRow("拝啓 敬具: 拝啓's") << "拝啓"
                                           << "敬具" << 0;
        QTest::newRow("前略 with a closing of the writer's own: 前略's") << "前略"
                                                                         << "さようなら" << 3;
        QTest::newRow("a 頭語 of the writer's own and かしこ: かしこ's") << "春暖"
                                                                         << "かしこ" << 10;
        QTest::newRow("a 頭語 of the writer's own and 草々: 前略's") << "春暖"
                                                                     << "草々" << 3;
        QTest::newRow("no 頭語, 謹白: 謹啓's") << ""
                                               << "謹白" << 1;
        QTest::newRow("both the writer's own: none") << "春暖"
                                                     << "さようなら" << -1;
    }
    void thePairNoteFallsBackToTheClosing()
    {
        QFETCH(QString, opening);
        QFETCH(QString, closing);
        QFETCH(int, entry);
        // 頭語 must come before 結語: entering a 頭語 may set the 結語 by the pair rule, and the second
        // pass then clears that and types the row's own. The first element is spelled std::pair so
        // that the type of the braced list can be deduced.
        for (const auto &[name, text] : {std::pair{"opening", opening}, {"closing", closing}}) {
            auto *box = field<QComboBox>(name);
            box->lineEdit()->selectAll();
            QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
            if (!text.isEmpty())
                typeText(box->lineEdit(), text);
        }
        QCOMPARE(m_pad->editor().letter().opening, opening);
        QCOMPARE(m_pad->editor().letter().closing, closing);
        // A negative entry is sorted out before the table is indexed and stands for an empty
        // label. The table's note is trimmed because the label shows it without surrounding
        // blanks.
        QCOMPARE(field<QLabel>("openingNote")->text(),
                 entry < 0 ? QString()
                           : phrases::openingsAndClosings[entry].note.trimmed().toString());
    }

    // Goes from 拝啓 to 前略 and back. The two preamble fields are disabled and their text leaves the
    // preview, yet the same preamble returns with 拝啓, which shows that leaving it out does not
    // erase what was chosen.
    void aLeftOutPreambleShowsWhy()
    {
        auto *season = field<QComboBox>("season");
        auto *greeting = field<QComboBox>("greeting");
        choose(greeting, phrases::greetings[0].phrase.toString());
        QVERIFY(preview().startsWith(QStringLiteral("拝啓　師走の候、時下")));
        choose(field<QComboBox>("opening"), QStringLiteral("前略"));
        QCOMPARE(field<QComboBox>("closing")->currentText(), QStringLiteral("草々"));
        QVERIFY(!season->isEnabled());
        QVERIFY(!greeting->isEnabled());
        auto *why = field<QLabel>("leftOut");
        QVERIFY(why->text().contains(QStringLiteral("前略")));
        // The line break directly after 前略 is the point: with 拝啓 a full-width blank and the season
        // stand there instead.
        QVERIFY(preview().startsWith(QStringLiteral("前略\n")));
        choose(field<QComboBox>("opening"), QStringLiteral("拝啓"));
        QVERIFY(season->isEnabled());
        QVERIFY(why->text().isEmpty());
        QVERIFY(preview().startsWith(QStringLiteral("拝啓　師走の候、時下")));
    }

    // A note that comes, changes or goes moves no field: a click aimed at one must not miss.
    void noFieldMovesWhenANoteComesOrGoes()
    {
        const char *const names[] = {"opening",          "season",         "greeting",
                                     "transition",       "body",           "closingWords",
                                     "closing",          "date",           "sender",
                                     "addressee",        "honorific",      "addresseePostcode",
                                     "addresseeAddress", "senderPostcode", "senderAddress",
                                     "envelope",         "postscript"};
        // Positions are taken relative to the scrolled content, not the viewport. Otherwise the
        // form scrolling to a field that receives typing would count as that field moving.
        auto *fields = field<QScrollArea>("fields")->widget();
        const auto places = [&] {
            // Layout changes are posted as events and not applied at once. Delivering them here
            // makes the positions reflect the latest note; without it the old geometry could be
            // read and a shift go unseen.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QList<QPoint> list;
            for (const char *name : names)
                list << field(name)->mapTo(fields, QPoint(0, 0));
            return list;
        };
        const QList<QPoint> before = places();
        const auto opening = [this](const char *text) {
            choose(field<QComboBox>("opening"), QString::fromUtf8(text));
        };
        // The steps build on each other and can't be reordered freely. The 宛先 postcode gets
        // "123-456" in one step and "7" in a later one, which adds to the first and makes seven
        // digits; the 草々 warning needs the 拝復 set just before it.
        const QList<std::pair<const char *, std::function<void()>>> steps{
            {"前略: the left-out line comes", [&] { opening("前略"); }},
            {"急啓: another note", [&] { opening("急啓"); }},
            {"a 頭語 of the writer's own: no note",
             [this] { typeInto(field<QComboBox>("opening"), QStringLiteral("春暖")); }},
            {"a 時候 of the writer's own: no note",
             [this] { typeInto(field<QComboBox>("season"), QStringLiteral("秋晴れの候、")); }},
            {"an 敬称 of the writer's own: no note",
             [this] { typeInto(field<QComboBox>("honorific"), QStringLiteral("各位")); }},
            {"拝復: the notes come back", [&] { opening("拝復"); }},
            {"拝復 closed by 草々: the warning comes",
             [this] { typeInto(field<QComboBox>("closing"), QStringLiteral("草々")); }},
            {"closed by ご返事方々: the warning goes",
             [this] { typeInto(field<QComboBox>("closing"), QStringLiteral("ご返事方々")); }},
            {"宛先の郵便番号 of six digits: its warning comes",
             [this] { typeText(field("addresseePostcode"), QStringLiteral("123-456")); }},
            {"差出人の郵便番号 with a character of its own: the longest warning",
             [this] { typeText(field("senderPostcode"), QStringLiteral("\x01")); }},
            {"宛先の郵便番号 of seven digits: the warning goes",
             [this] { typeText(field("addresseePostcode"), QStringLiteral("7")); }},
        };
        // Comparing with the first positions, not those of the previous step, also catches small
        // shifts that add up. The step's description is the failure message.
        for (const auto &[what, step] : steps) {
            step();
            QVERIFY2(places() == before, what);
        }
    }

    // After the window's 時候, those of the letter's month and ten days, marked by their tone in
    // the list only; a pick puts the phrase alone in the letter.
    void theSeasonsListOpensAtTheLettersMonth_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::newRow("上旬 of January") << QDate(2027, 1, 5);
        QTest::newRow("中旬 of December, today") << today;
        QTest::newRow("下旬 of August") << QDate(2027, 8, 25);
        QTest::newRow("the last day of February in a leap year") << QDate(2028, 2, 29);
        QTest::newRow("no date") << QDate();
    }
    // Builds the expected rows from the seasonal phrases for the date, then compares them, in
    // order, with what the list holds after the window's own entries, and finally picks one to see
    // what reaches the letter.
    void theSeasonsListOpensAtTheLettersMonth()
    {
        QFETCH(QDate, date);
        auto *box = field<QComboBox>("season");
        // QDateEdit ignores an invalid date, so the undated row sets 31 December 1872 instead, the
        // day that the field treats as no date. The letter's date is compared below to confirm
        // that it arrives as invalid.
        field<QDateEdit>("date")->setDate(date.isValid() ? date : QDate(1872, 12, 31));
        box->showPopup(); // the rows beyond the table's are read when the list first opens
        box->hidePopup();
        QCOMPARE(m_pad->editor().letter().date, date);
        const phrases::SeasonalPhrases seasonal = phrases::SeasonalPhrases::fromResources();
        QStringList expected;
        if (date.isValid())
            for (const phrases::Greeting *row :
                 seasonal.select({.part = phrases::Part::Season,
                 .day = phrases::MonthDay{date.month(), date.day()}}))
                if (std::ranges::none_of(phrases::seasons, [row](const phrases::Entry &e) {
                        return e.phrase == row->phrase;
                    }))
                    expected << row->phrase;
        // Guards against an empty pass: if the resources gave nothing for a dated letter, expected
        // and offered would both be empty and still compare equal.
        QCOMPARE(date.isValid(), !expected.isEmpty());
        const int table = int(std::size(phrases::seasons));
        QStringList offered;
        for (int i = table; i < box->count(); ++i) {
            offered << box->itemText(i);
            // Two texts belong to a row: the item text is the bare phrase that goes into the
            // letter, and the role after Qt::UserRole holds the same phrase behind its tone mark
            // for the open list.
            const QString listed = box->itemData(i, Qt::UserRole + 1).toString();
            QVERIFY2(listed == u"〔漢語調〕"_s + box->itemText(i) ||
                         listed == u"〔口語調〕"_s + box->itemText(i),
                     qPrintable(listed));
        }
        QCOMPARE(offered, expected);
        // The row without a date ends here, as last() must not be called on an empty list.
        if (offered.isEmpty())
            return;
        QUndoStack *history = m_pad->editor().history();
        // Counted only now because setting the date may have left steps of its own. The pick must
        // add exactly one, so that a single undo takes it back.
        const int steps = history->count();
        choose(box, offered.last());
        QCOMPARE(m_pad->editor().letter().season, offered.last());
        QCOMPARE(box->currentText(), offered.last());
        QCOMPARE(history->count(), steps + 1);
        QVERIFY(preview().contains(offered.last()));
        QVERIFY(!preview().contains(u"〔"_s));
    }

    // The list follows the date, and the text picked stays when its row goes.
    void theSeasonsListFollowsTheDate()
    {
        auto *box = field<QComboBox>("season");
        field<QDateEdit>("date")->setDate(QDate(2027, 7, 25));
        box->showPopup(); // the rows beyond the table's are read when the list first opens
        box->hidePopup();
        const int table = int(std::size(phrases::seasons));
        QVERIFY(box->count() > table);
        const QString summer = box->itemText(box->count() - 1);
        choose(box, summer);
        field<QDateEdit>("date")->setDate(QDate(2027, 1, 15));
        QCOMPARE(box->findText(summer), -1);
        QCOMPARE(box->currentText(), summer);
        QCOMPARE(m_pad->editor().letter().season, summer);
    }

    // 初めの挨拶 offers the 安否 sentences after the window's, marked by tone and for whom.
    void theGreetingsOfferTheWellbeingSentences()
    {
        auto *box = field<QComboBox>("greeting");
        const int table = int(std::size(phrases::greetings));
        box->showPopup(); // the rows beyond the table's are read when the list first opens
        box->hidePopup();
        QVERIFY(box->count() > table);
        const phrases::SeasonalPhrases seasonal = phrases::SeasonalPhrases::fromResources();
        QStringList expected;
        for (const phrases::Greeting *row :
             seasonal.select({.part = phrases::Part::Wellbeing, .kind = letter::Kind::Letter}))
            if (std::ranges::none_of(phrases::greetings, [row](const phrases::Entry &e) {
                    return e.phrase == row->phrase;
                }))
                expected << row->phrase;
        QStringList offered;
        for (int i = table; i < box->count(); ++i) {
            offered << box->itemText(i);
            const QString listed = box->itemData(i, Qt::UserRole + 1).toString();
            // Only the shape of the mark is checked: it opens with 〔, and its 〕 stands directly
            // before the phrase.
            QVERIFY2(listed.startsWith(u'〔') && listed.endsWith(u'〕' + box->itemText(i)),
                     qPrintable(listed));
        }
        QCOMPARE(offered, expected);
        choose(box, offered.first());
        QCOMPARE(m_pad->editor().letter().greeting, offered.first());
    }

    // Until a 時候 is picked, each new date brings its own: 7 January gives 新春の候、 and 21 December
    // 歳末のみぎり、. After 初秋の候、 is chosen, even a date in May leaves it in place.
    void theSeasonFollowsTheDateUntilChosen()
    {
        auto *date = field<QDateEdit>("date");
        auto *season = field<QComboBox>("season");
        date->setDate(QDate(2027, 1, 7));
        QCOMPARE(season->currentText(), QStringLiteral("新春の候、"));
        QCOMPARE(field<QLabel>("dateText")->text(), QStringLiteral("令和9年1月7日"));
        date->setDate(QDate(2026, 12, 21));
        QCOMPARE(season->currentText(), QStringLiteral("歳末のみぎり、"));
        choose(season, QStringLiteral("初秋の候、"));
        date->setDate(QDate(2027, 5, 1));
        QCOMPARE(season->currentText(), QStringLiteral("初秋の候、"));
        date->setDate(date->minimumDate()); // shown as "no date"
        QVERIFY(!m_pad->editor().letter().date.isValid());
        QVERIFY(field<QLabel>("dateText")->text().isEmpty());
    }

    // Every day the field offers can be saved and opened again: no earlier, no later.
    void theDateFieldOffersTheDaysADraftHolds()
    {
        auto *date = field<QDateEdit>("date");
        const QString path = m_dir.filePath(QStringLiteral("日付.json"));
        for (const QDate day : {date->minimumDate().addDays(1), date->maximumDate()}) {
            date->setDate(day);
            QCOMPARE(m_pad->editor().letter().date, day);
            // Made before saving and opening, so that its text, read after both calls, covers the
            // two of them.
            std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
            QVERIFY(m_pad->saveDraft(path));
            QVERIFY(m_pad->openDraft(path));
            QCOMPARE(answer->text(), QString());
            QCOMPARE(date->date(), day);
        }
    }

    // 日付 answers the keys the other fields answer; its arrows change the part under the caret.
    void theDateFieldAnswersTheKeysOfTheOthers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("caret"); // in "2026/12/20"
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("focused");
        // Kept as an int because the column is declared as int and Qt Test checks that each value
        // has exactly the column's type; the casts on the keys are there for the same reason.
        const int none = Qt::NoModifier;
        QTest::newRow("Alt+Down opens the calendar, the year stays")
            << int(Qt::Key_Down) << int(Qt::AltModifier) << 2 << true << today << "date";
        QTest::newRow("F4 opens the calendar")
            << int(Qt::Key_F4) << none << 6 << true << today << "date";
        // A plain QDateEdit uses Tab to walk from year to month to day. Here one Tab must leave
        // the field, even from its first part.
        QTest::newRow("Tab from the year leaves for 署名")
            << int(Qt::Key_Tab) << none << 2 << false << today << "sender";
        QTest::newRow("Shift+Tab from the day leaves for 結語")
            << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 9 << false << today << "closing";
        QTest::newRow("Up on the year")
            << int(Qt::Key_Up) << none << 2 << false << today.addYears(1) << "date";
        QTest::newRow("Down on the month")
            << int(Qt::Key_Down) << none << 6 << false << today.addMonths(-1) << "date";
        QTest::newRow("Up on the day")
            << int(Qt::Key_Up) << none << 9 << false << today.addDays(1) << "date";
    }
    void theDateFieldAnswersTheKeysOfTheOthers()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, caret);
        QFETCH(bool, calendar);
        QFETCH(QDate, date);
        QFETCH(QString, focused);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        // this-> is needed because the local variable hides the fixture's field() from its own
        // declaration on.
        auto *field = this->field<QDateEdit>("date");
        field->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        // Set after the focus has arrived, since a date field gaining focus by Tab selects a part
        // by itself and would move the caret away from the row's place.
        field->findChild<QLineEdit *>()->setCursorPosition(caret);
        QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The calendar may not exist if it has not been opened, so a null pointer counts as not
        // visible.
        auto *popup = field->findChild<QCalendarWidget *>();
        QCOMPARE(popup && popup->isVisible(), calendar);
        // window() is the popup that contains the calendar. It is closed before the focus is
        // compared, so that the result tells where the writer is left afterwards.
        if (popup)
            popup->window()->hide();
        QCOMPARE(m_pad->editor().letter().date, date);
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    }

    // The preview must join name and 敬称 without a blank, and the note beside 敬称 must be that of
    // the entry picked.
    void theHonorificFollowsTheName()
    {
        typeText(field<QLineEdit>("addressee"), QStringLiteral("山田太郎"));
        choose(field<QComboBox>("honorific"), QStringLiteral("先生"));
        QCOMPARE(m_pad->editor().letter().recipient.honorific, QStringLiteral("先生"));
        QCOMPARE(field<QLabel>("honorificNote")->text(), QStringLiteral("教師・医者など。"));
        QVERIFY(preview().endsWith(QStringLiteral("\n山田太郎先生")));
    }

    // On a small screen the form scrolls; a field reached by its mnemonic comes into view.
    void aFieldReachedByItsMnemonicIsInView_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("Alt+P: 副文, at the foot") << int(Qt::Key_P) << QStringLiteral("postscript");
        QTest::newRow("Alt+U: 封筒の種類, above it")
            << int(Qt::Key_U) << QStringLiteral("envelope");
        QTest::newRow("Alt+S: 敬称") << int(Qt::Key_S) << QStringLiteral("honorific");
        QTest::newRow("Alt+O: 連名") << int(Qt::Key_O) << QStringLiteral("jointNames");
    }
    // Shrinks the window until the target lies outside the visible part of the form, presses the
    // mnemonic, then waits for both the focus and the scrolling.
    void aFieldReachedByItsMnemonicIsInView()
    {
        QFETCH(int, key);
        QFETCH(QString, name);
        m_pad->resize(1024, 700);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        auto *scroll = field<QScrollArea>("fields");
        QWidget *target = m_pad->findChild<QWidget *>(name);
        // Maps the field into viewport coordinates and asks for its whole rectangle, so a field
        // that is cut off at the edge does not count as in view.
        const auto inView = [&] {
            const QRect shown(target->mapTo(scroll->viewport(), QPoint(0, 0)), target->size());
            return scroll->viewport()->rect().contains(shown);
        };
        QTRY_VERIFY2(!inView(), "the field must start out of view for this to show anything");
        QTest::keyClick(m_pad.get(), Qt::Key(key), Qt::AltModifier);
        // An editable combo box may hold the focus in its inner line edit, so a focused descendant
        // is accepted as well as the field itself.
        QTRY_VERIFY(target->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == target);
        QTRY_VERIFY(inView());
    }

    // 連名 typed as the writer types them, names separated by 、, each ending in its 敬称 or
    // taking 様: each change of the names is one step, and what comes back is written out whole.
    void jointNamesGoToTheLetter_data()
    {
        QTest::addColumn<QStringList>("commits"); // one conversion each; a key: "key:" + keys
        QTest::addColumn<QStringList>("names");   // name then 敬称, in pairs
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("written"); // as the field shows them after an undo and redo
        const auto rows = [](std::initializer_list<const char16_t *> texts) {
            QStringList list;
            for (const char16_t *text : texts)
                list << QString::fromUtf16(text);
            return list;
        };
        QTest::newRow("a given name takes 様")
            << rows({u"花子"}) << rows({u"花子", u"様"}) << 1 << QStringLiteral("花子様");
        QTest::newRow("each its own 敬称, 、 alone no step")
            << rows({u"花子", u"、", u"一郎くん", u"、", u"桃ちゃん"})
            << rows({u"花子", u"様", u"一郎", u"くん", u"桃", u"ちゃん"}) << 3
            << QStringLiteral("花子様、一郎くん、桃ちゃん");
        QTest::newRow("a full name with its blank, a 敬称 of the table")
            << rows({u"佐藤　花子先生"}) << rows({u"佐藤　花子", u"先生"}) << 1
            << QStringLiteral("佐藤　花子先生");
        // The gap between the two commas yields no name, outer blanks are dropped, and 次郎 様 is
        // split into name and 敬称. The whole line is one commit and so one step.
        QTest::newRow("commas of either width, blanks and empty names")
            << rows({u" 花子 ,, 一郎，次郎 様"})
            << rows({u"花子", u"様", u"一郎", u"様", u"次郎", u"様"}) << 1
            << QStringLiteral("花子様、一郎様、次郎様");
        QTest::newRow("no more than three")
            << rows({u"花子、一郎、次郎、三郎"})
            << rows({u"花子", u"様", u"一郎", u"様", u"次郎", u"様"}) << 1
            << QStringLiteral("花子様、一郎様、次郎様");
        // Typed key by key, "a" and "b" are a step each, the comma none and "c" the third.
        QTest::newRow("keys one by one, the comma no step")
            << rows({u"key:ab,c"}) << rows({u"ab", u"様", u"c", u"様"}) << 3
            << QStringLiteral("ab様、c様");
    }
    // Types the names, compares the letter and the number of steps, then undoes and redoes them
    // all. The field keeps the raw text while the writer types and shows the full form, each name
    // with its 敬称, after the redo.
    void jointNamesGoToTheLetter()
    {
        QFETCH(QStringList, commits);
        QFETCH(QStringList, names);
        QFETCH(int, steps);
        QFETCH(QString, written);
        letter::Editor &editor = m_pad->editor();
        // Loading an empty letter also starts the undo history at zero, which lets the count below
        // be compared directly with the row's steps.
        editor.load(letter::Letter());
        auto *line = field<QLineEdit>("jointNames");
        QVERIFY(line);
        line->setFocus();
        for (const QString &commit : commits) {
            if (commit.startsWith(QStringLiteral("key:")))
                keys("jointNames", commit.mid(4));
            else
                this->commit("jointNames", commit);
        }
        QList<letter::JointName> expected;
        // Reads two strings at a time, name and 敬称; the bound i + 1 keeps a leftover name from
        // reading past the end.
        for (qsizetype i = 0; i + 1 < names.size(); i += 2)
            expected.append({names[i], names[i + 1]});
        QCOMPARE(editor.letter().recipient.joint, expected);
        QCOMPARE(editor.history()->count(), steps);
        // What the writer typed stays as typed.
        QCOMPARE(line->text(), commits.join(QString()).remove(QStringLiteral("key:")));
        for (int i = 0; i < steps; ++i)
            field<QAction>("undoAction")->trigger();
        QVERIFY(editor.letter().recipient.joint.isEmpty());
        QCOMPARE(line->text(), QString());
        for (int i = 0; i < steps; ++i)
            field<QAction>("redoAction")->trigger();
        QCOMPARE(editor.letter().recipient.joint, expected);
        QCOMPARE(line->text(), written);
        // A draft's names with a 敬称 the field does not know read back as they are.
        letter::Letter draft;
        // 氏 is not a 敬称 that the field recognises. Read afresh from the text, 花子氏 would become a
        // name that takes 様, so after the comma is typed the letter must still hold 花子 and 氏
        // apart, with no step added.
        draft.recipient.joint = {{QStringLiteral("花子"), QStringLiteral("氏")}};
        editor.load(draft);
        QCOMPARE(line->text(), QStringLiteral("花子氏"));
        // Puts the caret at the end without selecting, so the comma is added to the text and does
        // not replace it.
        line->end(false);
        keys("jointNames", QStringLiteral(","));
        QCOMPARE(editor.letter().recipient.joint, draft.recipient.joint);
        QCOMPARE(editor.history()->count(), 0);
        // Its mnemonic is its own: no two captions, buttons or menus of the window share one.
        QStringList mnemonics;
        // Takes the character after the first ampersand; the bound skips a text that ends in one.
        // Upper case makes "&o" and "&O" count as the same key.
        const auto mnemonicOf = [&](const QString &text) {
            if (const qsizetype at = text.indexOf(u'&'); at >= 0 && at + 1 < text.size())
                mnemonics << text.mid(at + 1, 1).toUpper();
        };
        // Labels without a buddy are passed over, because their mnemonic would have nothing to
        // focus.
        for (const QLabel *label : m_pad->findChildren<QLabel *>())
            if (label->buddy())
                mnemonicOf(label->text());
        for (const QAbstractButton *button : m_pad->findChildren<QAbstractButton *>())
            mnemonicOf(button->text());
        for (const QAction *menu : m_pad->menuBar()->actions())
            mnemonicOf(menu->text());
        QVERIFY(mnemonics.contains(QStringLiteral("O")));
        // A set drops duplicates, so its size equals the list's only if no mnemonic occurs twice.
        QCOMPARE(QSet<QString>(mnemonics.begin(), mnemonics.end()).size(), mnemonics.size());
    }

    // Inserts 小生 before text that is already there, to tell insertion at the caret from adding at
    // the end. Both the widget and the letter must have the result.
    void selfReferenceGoesInAtTheCaret()
    {
        auto *body = field<QPlainTextEdit>("body");
        typeText(body, QStringLiteral("はこのたび"));
        QTextCursor caret = body->textCursor();
        caret.setPosition(0);
        // textCursor() returns a copy, so moving it has no effect on the field until it is set
        // back.
        body->setTextCursor(caret);
        auto *button = field<QToolButton>("selfReference");
        QAction *word = nullptr;
        for (QAction *action : button->menu()->actions())
            if (action->text() == QStringLiteral("小生"))
                word = action;
        QVERIFY(word);
        // Triggering the action directly gives the same signal as a click and avoids opening the
        // menu, which would wait for input.
        word->trigger();
        QCOMPARE(body->toPlainText(), QStringLiteral("小生はこのたび"));
        QCOMPARE(m_pad->editor().letter().body, QStringLiteral("小生はこのたび"));
        // Two characters went in at position 0, so the caret must stand at 2, ready for the writer
        // to go on after the word.
        QCOMPARE(body->textCursor().position(), 2);
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(PadTest)
#include "tst_pad.moc"
