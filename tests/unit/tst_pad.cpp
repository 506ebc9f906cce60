// The letter pad's window: its fields, what they show of the letter model's rules, the copy,
// drafts, the unsaved-changes question and the recovery copy.
#include "letter/address.h"
#include "letter/draft.h"
#include "letter/parts.h"
#include "letter/rules.h"
#include "notafile.h"
#include "pad/padwindow.h"
#include "pad/pagepreview.h"
#include "pad/recovery.h"
#include "pad/remembered.h"
#include "padtest.h"
#include "phrases/closingwords.h"
#include "phrases/greetings.h"
#include "phrases/honorifics.h"
#include "phrases/openings.h"
#include "phrases/postscripts.h"
#include "phrases/seasonal.h"
#include "phrases/seasons.h"
#include "phrases/selfreference.h"
#include "phrases/transitions.h"
#include "sampleletter.h"
#include "typeset/paint.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QWheelEvent>
#include <QtTest>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using Steps = std::function<void()>;
Q_DECLARE_METATYPE(Steps)

using namespace Qt::Literals::StringLiterals;

namespace {

const QDate today(2026, 12, 20);

void typeInto(QComboBox *box, const QString &text)
{
    box->lineEdit()->selectAll();
    typeText(box->lineEdit(), text);
}

// What a poppler tool writes; empty when it fails.
QByteArray poppler(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// Where the ink is on each page of a PDF, in mm from the top left, and the page's size in mm.
struct Inked {
    QList<QRectF> ink;
    QList<QSizeF> pages;
};
Inked inkOf(const QString &pdf)
{
    constexpr int dpi = 100;
    Inked inked;
    for (int page = 1;; ++page) {
        const QByteArray pgm =
            poppler(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                     QString::number(page), pdf});
        // P5\n<width> <height>\n255\n<bytes>
        const QList<QByteArray> head = pgm.left(64).split('\n');
        if (head.size() < 4 || head[0] != "P5")
            break;
        const QList<QByteArray> size = head[1].split(' ');
        const int width = size[0].toInt(), height = size[1].toInt();
        const char *pixels = pgm.constData() + head[0].size() + head[1].size() + head[2].size() + 3;
        QRect box;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (uchar(pixels[y * width + x]) < 128)
                    box |= QRect(x, y, 1, 1);
        const qreal mm = 25.4 / dpi;
        inked.ink << QRectF(box.x() * mm, box.y() * mm, box.width() * mm, box.height() * mm);
        inked.pages << QSizeF(width * mm, height * mm);
    }
    return inked;
}

} // namespace

class PadTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<pad::Remembered> m_remembered; // outlives the window
    std::unique_ptr<pad::PadWindow> m_pad;

    // Made only when first shown.
    bool tooLongWarningShown()
    {
        auto *warning = m_pad->findChild<QLabel *>(QStringLiteral("tooLongWarning"));
        return warning && warning->isVisible();
    }

    template <typename T = QWidget> T *field(const char *name)
    {
        T *widget = m_pad->findChild<T *>(QLatin1StringView(name));
        if (!widget)
            qWarning("no %s", name);
        return widget;
    }
    // Keys typed one by one, as without an input method.
    void keys(const char *name, const QString &text)
    {
        QWidget *widget = field(name);
        if (auto *box = qobject_cast<QComboBox *>(widget))
            widget = box->lineEdit();
        QTest::keyClicks(widget, text);
    }
    // One conversion, as the input method commits it.
    void commit(const char *name, const QString &text)
    {
        QWidget *widget = field(name);
        if (auto *box = qobject_cast<QComboBox *>(widget))
            widget = box->lineEdit();
        typeText(widget, text);
    }
    // What a field shows; "name?" says whether it is enabled.
    QString shown(const QString &name)
    {
        if (name.endsWith(u'?'))
            return field(qPrintable(name.chopped(1)))->isEnabled() ? QStringLiteral("enabled")
                                                                   : QStringLiteral("disabled");
        QWidget *widget = field(qPrintable(name));
        if (auto *box = qobject_cast<QComboBox *>(widget))
            return box->currentText();
        if (auto *line = qobject_cast<QLineEdit *>(widget))
            return line->text();
        if (auto *text = qobject_cast<QPlainTextEdit *>(widget))
            return text->toPlainText();
        if (auto *date = qobject_cast<QDateEdit *>(widget))
            return date->date().toString(Qt::ISODate);
        if (auto *check = qobject_cast<QCheckBox *>(widget))
            return check->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        return {};
    }
    QString recoveryDir() const { return m_dir.filePath(QStringLiteral("state/tsuzuripo")); }
    // As XDG's runtime folder: private, and made by the session.
    QString runtimeDir() const { return m_dir.filePath(QStringLiteral("runtime")); }
    QString fallbackDir() const { return runtimeDir() + QStringLiteral("/tsuzuripo"); }
    // 貼り付ける文面 as the writer reads it: its tab shown.
    QString preview()
    {
        auto *text = field<QPlainTextEdit>("preview");
        field<QTabWidget>("previews")->setCurrentWidget(text);
        return text->toPlainText();
    }
    // As the program starts: what it remembers read again from this test's own file.
    void makePad(const QString &folder = {})
    {
        m_pad.reset();
        m_remembered = std::make_unique<pad::Remembered>(
            m_dir.filePath(QStringLiteral("config/tsuzuripo-binsen.conf")));
        m_pad = std::make_unique<pad::PadWindow>(
            *m_remembered, [] { return today; }, folder.isEmpty() ? recoveryDir() : folder,
            fallbackDir());
        m_pad->show();
    }
    // What a killed pad leaves: its copy, and no lock held. Returns the copy's path.
    static QString leaveCopy(const QString &folder, const letter::Letter &letter,
                             const QString &draftPath, const QString &fallback = {})
    {
        pad::Recovery gone(folder, fallback);
        if (!gone.write(letter, draftPath).isEmpty())
            return {};
        const QString path = gone.path();
        QFile::copy(path, path + QStringLiteral(".kept"));
        gone.remove();
        QFile::rename(path + QStringLiteral(".kept"), path);
        return path;
    }
    static QStringList files(const QString &folder, const QString &pattern)
    {
        return QDir(folder).entryList({pattern}, QDir::Files | QDir::System);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(runtimeDir()));
        QVERIFY(::chmod(QFile::encodeName(runtimeDir()).constData(), 0700) == 0);
        QApplication::clipboard()->clear();
        makePad();
    }
    void cleanup()
    {
        if (m_pad)
            m_pad->setAttribute(Qt::WA_DeleteOnClose, false);
        m_pad.reset();
        m_remembered.reset();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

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
        for (const auto &[name, label] : fields)
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf16(label);
    }
    void everyFieldIsLabelledAndNamed()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QWidget *widget = m_pad->findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->accessibleName(), label);
        QLabel *caption = nullptr;
        for (QLabel *l : m_pad->findChildren<QLabel *>())
            if (l->buddy() == widget)
                caption = l;
        QVERIFY2(caption, "no visible label has the field as its buddy");
        QVERIFY(caption->isVisible());
        QVERIFY(caption->text().startsWith(label + u'('));
    }

    void phraseFieldsOfferTheWindowsEntries()
    {
        // Every phrase of the section windows' tables, and only those, in their order.
        const auto phrasesOf = [](phrases::Table table) {
            QStringList list;
            for (const phrases::Entry &entry : table)
                list << entry.phrase.toString();
            return list;
        };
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
    void everyListRowShowsItsEntry()
    {
        QFETCH(QString, name);
        auto *box = m_pad->findChild<QComboBox *>(name);
        QVERIFY(box && box->count() > 0);
        struct Delegate : QStyledItemDelegate {
            using QStyledItemDelegate::initStyleOption;
        };
        const auto draw = &Delegate::initStyleOption;
        auto *delegate = qobject_cast<QStyledItemDelegate *>(box->view()->itemDelegate());
        QVERIFY(delegate);
        for (int row = 0; row < box->count(); ++row) {
            QStyleOptionViewItem option;
            (delegate->*draw)(&option, box->model()->index(row, 0));
            QVERIFY2(option.text.contains(box->itemText(row)),
                     qPrintable(QStringLiteral("row %1 shows \"%2\"").arg(row).arg(option.text)));
        }
    }

    void newLetterStartsAsAWriterExpects()
    {
        QCOMPARE(field<QComboBox>("opening")->currentText(), QStringLiteral("拝啓"));
        QCOMPARE(field<QComboBox>("closing")->currentText(), QStringLiteral("敬具"));
        QCOMPARE(field<QComboBox>("season")->currentText(), QStringLiteral("師走の候、"));
        QCOMPARE(field<QDateEdit>("date")->date(), today);
        QCOMPARE(field<QLabel>("dateText")->text(), QStringLiteral("令和8年12月20日"));
        QVERIFY(field<QLineEdit>("sender")->text().isEmpty());
        QVERIFY(field<QComboBox>("greeting")->currentText().isEmpty());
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
    void theStartFocusIsWhereTheWritingGoesOn()
    {
        QFETCH(bool, reopen);
        QFETCH(QString, focused);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        QCOMPARE(QApplication::focusWidget(), field("greeting"));
        const QString path = m_dir.filePath(QStringLiteral("gaps.json"));
        QVERIFY(m_pad->saveDraft(path));
        field<QLineEdit>("sender")->setFocus();
        if (reopen)
            QVERIFY(m_pad->openDraft(path));
        else
            m_pad->newLetter();
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    }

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
        closingField->lineEdit()->selectAll();
        QTest::keyClick(closingField->lineEdit(), Qt::Key_Backspace);
        if (!closing.isEmpty())
            typeText(closingField->lineEdit(), closing);
        QCOMPARE(m_pad->editor().letter().closing, closing);
        QCOMPARE(field<QLabel>("closingNote")->text(), note);
    }

    // Beside 頭語 stands its entry's note; for a 頭語 of the writer's own, the note of the
    // entry 結語 came from.
    void thePairNoteFallsBackToTheClosing_data()
    {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("closing");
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
        for (const auto &[name, text] : {std::pair{"opening", opening}, {"closing", closing}}) {
            auto *box = field<QComboBox>(name);
            box->lineEdit()->selectAll();
            QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
            if (!text.isEmpty())
                typeText(box->lineEdit(), text);
        }
        QCOMPARE(m_pad->editor().letter().opening, opening);
        QCOMPARE(m_pad->editor().letter().closing, closing);
        QCOMPARE(field<QLabel>("openingNote")->text(),
                 entry < 0 ? QString()
                           : phrases::openingsAndClosings[entry].note.trimmed().toString());
    }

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
        auto *fields = field<QScrollArea>("fields")->widget();
        const auto places = [&] {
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
        for (const auto &[what, step] : steps) {
            step();
            QVERIFY2(places() == before, what);
        }
    }

    // 手紙の種類: named and labelled like every field, with a key of its own in the window.
    void theKindFieldIsLabelledWithAKeyOfItsOwn()
    {
        auto *kind = field<QComboBox>("kind");
        QVERIFY(kind);
        QCOMPARE(kind->accessibleName(), QStringLiteral("手紙の種類"));
        QStringList names;
        for (int i = 0; i < kind->count(); ++i)
            names << kind->itemText(i);
        QCOMPARE(names, (QStringList{u"手紙"_s, u"年賀状"_s, u"喪中はがき"_s, u"寒中見舞い"_s,
                                     u"余寒見舞い"_s, u"暑中見舞い"_s, u"残暑見舞い"_s}));
        QCOMPARE(kind->currentText(), u"手紙"_s);
        // The window's own mnemonics (labels, buttons and the menu bar), each used once.
        QStringList texts;
        for (QLabel *label : m_pad->findChildren<QLabel *>())
            if (label->buddy())
                texts << label->text();
        for (QAbstractButton *button : m_pad->findChildren<QAbstractButton *>())
            texts << button->text();
        for (QAction *menu : m_pad->menuBar()->actions())
            texts << menu->text();
        QHash<QChar, QStringList> byKey;
        static const QRegularExpression mnemonic(u"&([A-Za-z0-9])"_s);
        for (const QString &text : texts)
            for (const auto &match : mnemonic.globalMatch(text))
                byKey[match.captured(1).at(0).toUpper()] << text;
        for (const QChar key : {u'Q', u'O'})
            QVERIFY2(byKey.value(key).size() == 1, qPrintable(byKey.value(key).join(u" / ")));
        QCOMPARE(byKey.value(u'Q').constFirst(), u"手紙の種類(&Q)"_s);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        QTest::keyClick(m_pad.get(), Qt::Key_Q, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), kind);
    }

    // A card has no 頭語 or 結語: their fields rest, the letter leaves them out, and the kind
    // is one step of the history.
    void aCardLeavesOutTheOpeningAndClosing()
    {
        QUndoStack *history = m_pad->editor().history();
        const int steps = history->count();
        QVERIFY(preview().startsWith(u"拝啓　"_s));
        choose(field<QComboBox>("kind"), u"年賀状"_s);
        QCOMPARE(m_pad->editor().letter().kind, letter::Kind::NewYear);
        QCOMPARE(history->count(), steps + 1);
        QCOMPARE(shown(u"opening?"_s), u"disabled"_s);
        QCOMPARE(shown(u"closing?"_s), u"disabled"_s);
        QCOMPARE(shown(u"season?"_s), u"enabled"_s);
        QCOMPARE(shown(u"opening"_s), u"拝啓"_s);                  // kept for a letter again
        QCOMPARE(field<QLabel>("openingNote")->text(), QString()); // nor its note
        const QString card = preview();
        QVERIFY2(!card.contains(u"拝啓"_s) && !card.contains(u"敬具"_s), qPrintable(card));
        QVERIFY(!card.isEmpty());
        // 前略 leaves 時候 out of a letter, not of a card.
        choose(field<QComboBox>("opening"), u"前略"_s);
        QCOMPARE(shown(u"season?"_s), u"enabled"_s);

        history->undo();
        history->undo();
        QCOMPARE(m_pad->editor().letter().kind, letter::Kind::Letter);
        QCOMPARE(shown(u"kind"_s), u"手紙"_s);
        QCOMPARE(shown(u"opening?"_s), u"enabled"_s);
        QVERIFY(!field<QLabel>("openingNote")->text().isEmpty());
        QVERIFY(preview().startsWith(u"拝啓　"_s));
    }

    void aCardsRulesShowBesideTheirFields_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name"); // of the field typed into
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("note"); // what its note says; empty: none is shown
        QTest::newRow("年賀状: 去年 in 本文")
            << u"年賀状"_s << u"body"_s << u"去年は大変お世話になりました"_s
            << u"「去年」：「去」は年賀状では忌み言葉です。「昨年」か「旧年」と書きます。"_s;
        QTest::newRow("年賀状: a doubled greeting in 締めの言葉")
            << u"年賀状"_s << u"closingWords"_s << u"新年あけましておめでとうございます"_s
            << u"「新年あけまして」：「あけまして」が新年を言うので、「新年」と重なります。「あけまして」と書きます。"_s;
        QTest::newRow("暑中見舞い: 句読点 in 本文, one line for both")
            << u"暑中見舞い"_s << u"body"_s << u"暑い日が続きます。お元気で。"_s
            << u"「。」：季節の便りには句読点を付けません。"_s;
        QTest::newRow("喪中はがき: おめでとう in 副文")
            << u"喪中はがき"_s << u"postscript"_s << u"ご結婚おめでとう"_s
            << u"「おめでとう」：喪中はがきには祝いの言葉を書きません。"_s;
        QTest::newRow("寒中見舞い: nothing wrong")
            << u"寒中見舞い"_s << u"body"_s << u"寒さ厳しき折ご自愛ください"_s << QString();
        QTest::newRow("手紙: no card's rule")
            << u"手紙"_s << u"body"_s << u"去年は大変お世話になりました。"_s << QString();
    }
    void aCardsRulesShowBesideTheirFields()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, note);
        choose(field<QComboBox>("kind"), kind);
        if (auto *box = field<QPlainTextEdit>(qPrintable(name)))
            box->setPlainText(text);
        else
            typeInto(field<QComboBox>(qPrintable(name)), text);
        auto *shownNote = field<QLabel>(qPrintable(name + u"CardNote"_s));
        QVERIFY(shownNote);
        const bool card = kind != u"手紙"_s;
        QCOMPARE(shownNote->isVisible(), card);
        QCOMPARE(shownNote->text(), card ? note : QString());
        // The date's 時候 ends in 、, which a card does not take either.
        auto *seasonNote = field<QLabel>("seasonCardNote");
        QCOMPARE(seasonNote->isVisible(), card);
        QCOMPARE(seasonNote->text().contains(u"句読点"_s), card);
        QCOMPARE(field("removePunctuation")->isEnabled(), card);
    }

    // The offer beside 手紙の種類 takes every 句読点 out of the card at once, as one step.
    void removingThePunctuationIsOneStep()
    {
        choose(field<QComboBox>("kind"), u"寒中見舞い"_s);
        field<QPlainTextEdit>("body")->setPlainText(u"寒い日が続きます。\nお元気で、"_s);
        typeInto(field<QComboBox>("closingWords"), u"まずは、ご挨拶まで。"_s);
        const letter::Letter before = m_pad->editor().letter();
        QVERIFY(before.season.endsWith(u'、'));
        QUndoStack *history = m_pad->editor().history();
        const int steps = history->count();
        static_cast<QPushButton *>(field("removePunctuation"))->click();
        QCOMPARE(history->count(), steps + 1);
        QCOMPARE(shown(u"body"_s), u"寒い日が続きます\nお元気で"_s);
        QCOMPARE(shown(u"closingWords"_s), u"まずはご挨拶まで"_s);
        QCOMPARE(shown(u"season"_s), before.season.chopped(1));
        QCOMPARE(m_pad->editor().letter().kind, letter::Kind::MidWinter);
        QVERIFY(!field("removePunctuation")->isEnabled());
        QCOMPARE(field<QLabel>("bodyCardNote")->text(), QString());
        QVERIFY(!preview().contains(u'、') && !preview().contains(u'。'));
        history->undo();
        QCOMPARE(m_pad->editor().letter(), before);
        QVERIFY(field("removePunctuation")->isEnabled());
    }

    void aCardOutOfItsSeasonSaysSoByTheDate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("note"); // empty: in season
        QTest::newRow("年賀状 on 1月7日") << u"年賀状"_s << QDate(2027, 1, 7) << QString();
        QTest::newRow("年賀状 on 1月8日")
            << u"年賀状"_s << QDate(2027, 1, 8) << u"年賀状の時期は1月1日から1月7日までです。"_s;
        QTest::newRow("余寒見舞い on 立春 2026")
            << u"余寒見舞い"_s << QDate(2026, 2, 4) << QString();
        QTest::newRow("余寒見舞い the day before 立春 2026")
            << u"余寒見舞い"_s << QDate(2026, 2, 3)
            << u"余寒見舞いの時期は2月4日から2月28日までです。"_s;
        QTest::newRow("暑中見舞い in December")
            << u"暑中見舞い"_s << QDate(2026, 12, 20)
            << u"暑中見舞いの時期は7月7日から8月6日までです。"_s;
        QTest::newRow("手紙 has no season") << u"手紙"_s << QDate(2026, 8, 1) << QString();
    }
    void aCardOutOfItsSeasonSaysSoByTheDate()
    {
        QFETCH(QString, kind);
        QFETCH(QDate, date);
        QFETCH(QString, note);
        field<QDateEdit>("date")->setDate(date);
        choose(field<QComboBox>("kind"), kind);
        auto *shownNote = field<QLabel>("dateCardNote");
        QCOMPARE(shownNote->text(), note);
        QCOMPARE(shownNote->isVisible(), kind != u"手紙"_s);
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
    void theSeasonsListOpensAtTheLettersMonth()
    {
        QFETCH(QDate, date);
        auto *box = field<QComboBox>("season");
        field<QDateEdit>("date")->setDate(date.isValid() ? date : QDate(1872, 12, 31));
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
        QCOMPARE(date.isValid(), !expected.isEmpty());
        const int table = int(std::size(phrases::seasons));
        QStringList offered;
        for (int i = table; i < box->count(); ++i) {
            offered << box->itemText(i);
            const QString listed = box->itemData(i, Qt::UserRole + 1).toString();
            QVERIFY2(listed == u"〔漢語調〕"_s + box->itemText(i) ||
                         listed == u"〔口語調〕"_s + box->itemText(i),
                     qPrintable(listed));
        }
        QCOMPARE(offered, expected);
        if (offered.isEmpty())
            return;
        QUndoStack *history = m_pad->editor().history();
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
            QVERIFY2(listed.startsWith(u'〔') && listed.endsWith(u'〕' + box->itemText(i)),
                     qPrintable(listed));
        }
        QCOMPARE(offered, expected);
        choose(box, offered.first());
        QCOMPARE(m_pad->editor().letter().greeting, offered.first());
    }

    // はがき, the message side of a postcard: a letter longer than one card says so beside the
    // page count, and asks before it is printed or saved as a PDF.
    void aLetterPastOneCardSaysSoBeforePrinting_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<int>("length");     // of 本文
        QTest::addColumn<QString>("button"); // of the pane
        QTest::addColumn<bool>("goOn");      // the answer to the question
        QTest::addColumn<bool>("asked");
        QTest::newRow("はがき, one card: no question")
            << u"はがき"_s << 20 << u"print"_s << true << false;
        QTest::newRow("はがき, past one card, print: stopped")
            << u"はがき"_s << 400 << u"print"_s << false << true;
        QTest::newRow("はがき, past one card, print: goes on")
            << u"はがき"_s << 400 << u"print"_s << true << true;
        QTest::newRow("はがき, just past one card: two cards")
            << u"はがき"_s << 160 << u"print"_s << false << true;
        QTest::newRow("はがき, past one card, PDF: stopped")
            << u"はがき"_s << 400 << u"savePdf"_s << false << true;
        QTest::newRow("B5, two sheets: no question")
            << u"B5"_s << 900 << u"print"_s << true << false;
    }
    void aLetterPastOneCardSaysSoBeforePrinting()
    {
        QFETCH(QString, paper);
        QFETCH(int, length);
        QFETCH(QString, button);
        QFETCH(bool, goOn);
        QFETCH(bool, asked);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        choose(field<QComboBox>("paper"), paper);
        field<QPlainTextEdit>("body")->setPlainText(QString(length, u'あ'));
        auto *count = field<QLabel>("pageCount");
        QTRY_VERIFY(count->text().contains(u"枚"_s));
        QTRY_COMPARE(count->text().contains(u"はがき1枚に収まりません"_s), asked);
        // The question answered as the row says; the dialog after it only seen and closed.
        QString question, dialog;
        QTimer answer;
        answer.setInterval(5);
        connect(&answer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                question = box->objectName();
                box->button(goOn ? QMessageBox::Ok : QMessageBox::Cancel)->click();
            } else if (auto *other = qobject_cast<QDialog *>(modal)) {
                dialog = other->objectName().isEmpty() ? u"file"_s : other->objectName();
                other->reject();
            }
        });
        answer.start();
        field<QPushButton>(qPrintable(button))->click();
        QCOMPARE(question, asked ? u"overOneCard"_s : QString());
        QCOMPARE(dialog.isEmpty(), asked && !goOn);
    }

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
        const int none = Qt::NoModifier;
        QTest::newRow("Alt+Down opens the calendar, the year stays")
            << int(Qt::Key_Down) << int(Qt::AltModifier) << 2 << true << today << "date";
        QTest::newRow("F4 opens the calendar")
            << int(Qt::Key_F4) << none << 6 << true << today << "date";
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
        auto *field = this->field<QDateEdit>("date");
        field->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        field->findChild<QLineEdit *>()->setCursorPosition(caret);
        QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        auto *popup = field->findChild<QCalendarWidget *>();
        QCOMPARE(popup && popup->isVisible(), calendar);
        if (popup)
            popup->window()->hide();
        QCOMPARE(m_pad->editor().letter().date, date);
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    }

    void theHonorificFollowsTheName()
    {
        typeText(field<QLineEdit>("addressee"), QStringLiteral("山田太郎"));
        choose(field<QComboBox>("honorific"), QStringLiteral("先生"));
        QCOMPARE(m_pad->editor().letter().recipient.honorific, QStringLiteral("先生"));
        QCOMPARE(field<QLabel>("honorificNote")->text(), QStringLiteral("教師・医者など。"));
        QVERIFY(preview().endsWith(QStringLiteral("\n山田太郎先生")));
    }

    // What the envelope's fields send the letter, and what its draft keeps of them.
    void theEnvelopeFieldsSetTheLetter_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("name");     // the field
        QTest::addColumn<QString>("typed");    // what it shows
        QTest::addColumn<QString>("reopened"); // what it shows of the saved draft
        QTest::addColumn<QByteArray>("draft"); // what the draft holds
        QTest::newRow("宛先の郵便番号: full-width digits and minus, kept as the digits")
            << Steps([this] { commit("addresseePostcode", QStringLiteral("１２３－４５６７")); })
            << QStringLiteral("addresseePostcode") << QStringLiteral("１２３－４５６７")
            << QStringLiteral("1234567") << QByteArray(R"("addressee_postcode": "1234567")");
        QTest::newRow("差出人の郵便番号: keys without a hyphen")
            << Steps([this] { keys("senderPostcode", QStringLiteral("9876543")); })
            << QStringLiteral("senderPostcode") << QStringLiteral("9876543")
            << QStringLiteral("9876543") << QByteArray(R"("sender_postcode": "9876543")");
        QTest::newRow("宛先の住所: two lines joined by LF")
            << Steps([this] {
                   commit("addresseeAddress", QStringLiteral("東京都千代田区一ツ橋1-2-3"));
                   QTest::keyClick(field("addresseeAddress"), Qt::Key_Return);
                   commit("addresseeAddress", QStringLiteral("一ツ橋ビル4階"));
               })
            << QStringLiteral("addresseeAddress")
            << QStringLiteral("東京都千代田区一ツ橋1-2-3\n一ツ橋ビル4階")
            << QStringLiteral("東京都千代田区一ツ橋1-2-3\n一ツ橋ビル4階")
            << QByteArray(R"("addressee_address": "東京都千代田区一ツ橋1-2-3\n一ツ橋ビル4階")");
        QTest::newRow("差出人の住所")
            << Steps([this] { commit("senderAddress", QStringLiteral("大阪市北区梅田1-1")); })
            << QStringLiteral("senderAddress") << QStringLiteral("大阪市北区梅田1-1")
            << QStringLiteral("大阪市北区梅田1-1")
            << QByteArray(R"("sender_address": "大阪市北区梅田1-1")");
        QTest::newRow("封筒の種類: はがき")
            << Steps([this] { choose(field<QComboBox>("envelope"), QStringLiteral("はがき")); })
            << QStringLiteral("envelope") << QStringLiteral("はがき") << QStringLiteral("はがき")
            << QByteArray(R"("envelope": "hagaki")");
        QTest::newRow("封筒の種類: 長形4号")
            << Steps([this] { choose(field<QComboBox>("envelope"), QStringLiteral("長形4号")); })
            << QStringLiteral("envelope") << QStringLiteral("長形4号") << QStringLiteral("長形4号")
            << QByteArray(R"("envelope": "chou4")");
    }
    void theEnvelopeFieldsSetTheLetter()
    {
        QFETCH(Steps, steps);
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, reopened);
        QFETCH(QByteArray, draft);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        steps();
        QCOMPARE(shown(name), typed);
        QVERIFY(m_pad->isWindowModified());
        const QString path = m_dir.filePath(QStringLiteral("封筒.json"));
        QVERIFY(m_pad->saveDraft(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.contains(draft), bytes.constData());
        m_pad->newLetter();
        QVERIFY(m_pad->openDraft(path));
        QCOMPARE(shown(name), reopened);
        QVERIFY(!m_pad->isWindowModified());
    }

    // A postal code that does not read is said beside its field, in the field's own name, and
    // the letter holds none: a draft never holds what it would refuse to open.
    void aPostcodeThatDoesNotReadIsMarked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("digits");
        QTest::newRow("blank: no postal code, and nothing to say")
            << QStringLiteral("addresseePostcode") << QStringLiteral("　") << QString()
            << QString();
        QTest::newRow("seven digits with the hyphen")
            << QStringLiteral("addresseePostcode") << QStringLiteral("123-4567") << QString()
            << QStringLiteral("1234567");
        QTest::newRow("〒 before the number")
            << QStringLiteral("addresseePostcode") << QStringLiteral("〒123-4567")
            << QStringLiteral("宛先の郵便番号には〒を付けずに、数字7桁だけを書きます。")
            << QString();
        QTest::newRow("six digits")
            << QStringLiteral("addresseePostcode") << QStringLiteral("123-456")
            << QStringLiteral("宛先の郵便番号は数字7桁です（6桁あります）。") << QString();
        QTest::newRow("a letter among the digits")
            << QStringLiteral("addresseePostcode") << QStringLiteral("123-45a7")
            << QStringLiteral("宛先の郵便番号に数字とハイフンのほかの文字（「a」）があります。")
            << QString();
        QTest::newRow("差出人: the hyphen after the second digit")
            << QStringLiteral("senderPostcode") << QStringLiteral("12-34567")
            << QStringLiteral("差出人の郵便番号のハイフンは3桁目と4桁目の間に一つだけ書けます。")
            << QString();
        QTest::newRow("差出人: eight digits")
            << QStringLiteral("senderPostcode") << QStringLiteral("12345678")
            << QStringLiteral("差出人の郵便番号は数字7桁です（8桁あります）。") << QString();
    }
    void aPostcodeThatDoesNotReadIsMarked()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, note);
        QFETCH(QString, digits);
        // A draft that held the number before: what does not read takes it out.
        const QString path = m_dir.filePath(QStringLiteral("番号.json"));
        typeText(field(qPrintable(name)), QStringLiteral("1111111"));
        QVERIFY(m_pad->saveDraft(path));
        auto *line = field<QLineEdit>(qPrintable(name));
        line->selectAll();
        typeText(line, typed);
        QCOMPARE(line->text(), typed);
        auto *beside = field<QLabel>(qPrintable(name + QStringLiteral("Note")));
        QCOMPARE(beside->text(), note);
        const auto held = [&name](const letter::Letter &l) {
            return name == QStringLiteral("addresseePostcode") ? l.recipient.postcode
                                                               : l.senderPostcode;
        };
        QCOMPARE(held(m_pad->editor().letter()), digits);
        QVERIFY(m_pad->saveDraft(path));
        const letter::DraftRead read = letter::readDraft(path);
        QVERIFY2(read.letter, qPrintable(read.error));
        QCOMPARE(held(*read.letter), digits);
    }

    // 「封筒」 shows the envelope's front and back, or the postcard's one side, at its size, as
    // the letter is now.
    void theEnvelopeTabShowsEachSide_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("sides");
        QTest::addColumn<QSizeF>("size"); // mm
        QTest::newRow("長形3号: front and back")
            << QStringLiteral("長形3号") << 2 << QSizeF(120, 235);
        QTest::newRow("長形4号: front and back")
            << QStringLiteral("長形4号") << 2 << QSizeF(90, 205);
        QTest::newRow("はがき: its one side") << QStringLiteral("はがき") << 1 << QSizeF(100, 148);
    }
    void theEnvelopeTabShowsEachSide()
    {
        QFETCH(QString, kind);
        QFETCH(int, sides);
        QFETCH(QSizeF, size);
        typeText(field("addresseePostcode"), QStringLiteral("100-0001"));
        typeText(field("addresseeAddress"), QStringLiteral("東京都千代田区千代田"));
        typeText(field("addressee"), QStringLiteral("山田太郎"));
        typeText(field("sender"), QStringLiteral("鈴木一郎"));
        choose(field<QComboBox>("envelope"), kind);
        auto *tabs = field<QTabWidget>("previews");
        QCOMPARE(tabs->tabText(2), QStringLiteral("封筒"));
        tabs->setCurrentWidget(field("envelopeScroll"));
        auto *shown = field<pad::PagePreview>("envelopePreview");
        QTRY_COMPARE(shown->document().pages.size(), sides);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->document().envelope, m_pad->editor().letter().envelope);
        const QSizeF points = shown->document().pageSize;
        QVERIFY(qAbs(points.width() - size.width() * 72 / 25.4) < 0.5);
        QVERIFY(qAbs(points.height() - size.height() * 72 / 25.4) < 0.5);
        QVERIFY(shown->document().text.contains(QStringLiteral("千代田区")));
        QVERIFY(shown->document().text.contains(QStringLiteral("山田太郎")));
        // Drawn again as the writer types, while it is shown.
        typeText(field("addressee"), QStringLiteral("次郎"));
        QTRY_VERIFY(shown->document().text.contains(QStringLiteral("山田太郎次郎")));
        QCOMPARE(shown->document().pages.size(), sides);
    }

    // 封筒を印刷 gives its dialog the envelope's own paper, as the printer's driver names it.
    void theEnvelopePrintDialogTakesItsPaper_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("paper");
        QTest::newRow("長形3号") << QStringLiteral("長形3号") << int(QPageSize::EnvelopeChou3);
        QTest::newRow("長形4号") << QStringLiteral("長形4号") << int(QPageSize::EnvelopeChou4);
        QTest::newRow("はがき") << QStringLiteral("はがき") << int(QPageSize::Postcard);
    }
    void theEnvelopePrintDialogTakesItsPaper()
    {
        QFETCH(QString, kind);
        QFETCH(int, paper);
        choose(field<QComboBox>("envelope"), kind);
        int offered = -1;
        QString title;
        QTimer answer;
        answer.setInterval(5);
        connect(&answer, &QTimer::timeout, this, [&] {
            if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                offered = int(dialog->printer()->pageLayout().pageSize().id());
                title = dialog->windowTitle();
                dialog->reject();
            }
        });
        answer.start();
        field<QAction>("printEnvelopeAction")->trigger();
        QCOMPARE(title, QStringLiteral("封筒を印刷"));
        QCOMPARE(offered, paper);
    }

    // 印刷位置の調整 moves the envelope's print on the paper, right and down, and never its PDF.
    void thePrintOffsetMovesThePrintAndNotThePdf_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSizeF>("size"); // mm
        QTest::newRow("長形3号") << QStringLiteral("長形3号") << QSizeF(120, 235);
        QTest::newRow("長形4号") << QStringLiteral("長形4号") << QSizeF(90, 205);
        QTest::newRow("はがき") << QStringLiteral("はがき") << QSizeF(100, 148);
    }
    void thePrintOffsetMovesThePrintAndNotThePdf()
    {
        QFETCH(QString, kind);
        QFETCH(QSizeF, size);
        typeText(field("addresseePostcode"), QStringLiteral("100-0001"));
        typeText(field("addresseeAddress"), QStringLiteral("東京都千代田区千代田1-1"));
        typeText(field("addressee"), QStringLiteral("山田太郎"));
        typeText(field("senderPostcode"), QStringLiteral("530-0001"));
        typeText(field("senderAddress"), QStringLiteral("大阪市北区梅田1-1"));
        typeText(field("sender"), QStringLiteral("鈴木一郎"));
        choose(field<QComboBox>("envelope"), kind);
        const QString unmoved = m_dir.filePath(QStringLiteral("before.pdf"));
        QVERIFY(m_pad->saveEnvelopePdfTo(unmoved));

        // Left and down: a sign or the two turned round would show.
        const QPointF offset(-3.5, 2.5);
        QTimer answer;
        answer.setInterval(5);
        connect(&answer, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QStringLiteral("printOffsetDialog"))
                return;
            dialog->findChild<QDoubleSpinBox *>(QStringLiteral("offsetAcross"))
                ->setValue(offset.x());
            dialog->findChild<QDoubleSpinBox *>(QStringLiteral("offsetDown"))->setValue(offset.y());
            dialog->accept();
        });
        answer.start();
        field<QAction>("printOffsetAction")->trigger();
        answer.stop();
        QCOMPARE(m_pad->printOffset(), offset);

        const QString pdf = m_dir.filePath(QStringLiteral("after.pdf"));
        QVERIFY(m_pad->saveEnvelopePdfTo(pdf));
        const QString printed = m_dir.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        // As the dialog leaves it: the paper set before it opens.
        printer.setPageLayout(
            typeset::pageLayout(field<pad::PagePreview>("envelopePreview")->document()));
        QVERIFY(m_pad->printEnvelopeOn(printer));

        const Inked before = inkOf(unmoved), after = inkOf(pdf), print = inkOf(printed);
        const int sides = kind == QStringLiteral("はがき") ? 1 : 2;
        QCOMPARE(before.ink.size(), sides);
        QCOMPARE(after.ink, before.ink);
        QCOMPARE(print.ink.size(), sides);
        const auto near = [](QPointF a, QPointF b) { return QLineF(a, b).length() < 0.6; };
        for (int side = 0; side < sides; ++side) {
            QVERIFY(near({before.pages[side].width(), before.pages[side].height()},
                         {size.width(), size.height()}));
            QVERIFY(near({print.pages[side].width(), print.pages[side].height()},
                         {size.width(), size.height()}));
            QVERIFY2(!before.ink[side].isEmpty(), "a side without ink shows nothing");
            QVERIFY2(
                near(print.ink[side].topLeft(), before.ink[side].topLeft() + offset) &&
                    near(print.ink[side].bottomRight(), before.ink[side].bottomRight() + offset),
                qPrintable(QStringLiteral("side %1: the PDF's ink at (%2, %3), the print's at "
                                          "(%4, %5)")
                               .arg(side)
                               .arg(before.ink[side].x())
                               .arg(before.ink[side].y())
                               .arg(print.ink[side].x())
                               .arg(print.ink[side].y())));
        }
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
    void aFieldReachedByItsMnemonicIsInView()
    {
        QFETCH(int, key);
        QFETCH(QString, name);
        m_pad->resize(1024, 700);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        auto *scroll = field<QScrollArea>("fields");
        QWidget *target = m_pad->findChild<QWidget *>(name);
        const auto inView = [&] {
            const QRect shown(target->mapTo(scroll->viewport(), QPoint(0, 0)), target->size());
            return scroll->viewport()->rect().contains(shown);
        };
        QTRY_VERIFY2(!inView(), "the field must start out of view for this to show anything");
        QTest::keyClick(m_pad.get(), Qt::Key(key), Qt::AltModifier);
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
        QTest::newRow("commas of either width, blanks and empty names")
            << rows({u" 花子 ,, 一郎，次郎 様"})
            << rows({u"花子", u"様", u"一郎", u"様", u"次郎", u"様"}) << 1
            << QStringLiteral("花子様、一郎様、次郎様");
        QTest::newRow("no more than three")
            << rows({u"花子、一郎、次郎、三郎"})
            << rows({u"花子", u"様", u"一郎", u"様", u"次郎", u"様"}) << 1
            << QStringLiteral("花子様、一郎様、次郎様");
        QTest::newRow("keys one by one, the comma no step")
            << rows({u"key:ab,c"}) << rows({u"ab", u"様", u"c", u"様"}) << 3
            << QStringLiteral("ab様、c様");
    }
    void jointNamesGoToTheLetter()
    {
        QFETCH(QStringList, commits);
        QFETCH(QStringList, names);
        QFETCH(int, steps);
        QFETCH(QString, written);
        letter::Editor &editor = m_pad->editor();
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
        draft.recipient.joint = {{QStringLiteral("花子"), QStringLiteral("氏")}};
        editor.load(draft);
        QCOMPARE(line->text(), QStringLiteral("花子氏"));
        line->end(false);
        keys("jointNames", QStringLiteral(","));
        QCOMPARE(editor.letter().recipient.joint, draft.recipient.joint);
        QCOMPARE(editor.history()->count(), 0);
        // Its mnemonic is its own: no two captions, buttons or menus of the window share one.
        QStringList mnemonics;
        const auto mnemonicOf = [&](const QString &text) {
            if (const qsizetype at = text.indexOf(u'&'); at >= 0 && at + 1 < text.size())
                mnemonics << text.mid(at + 1, 1).toUpper();
        };
        for (const QLabel *label : m_pad->findChildren<QLabel *>())
            if (label->buddy())
                mnemonicOf(label->text());
        for (const QAbstractButton *button : m_pad->findChildren<QAbstractButton *>())
            mnemonicOf(button->text());
        for (const QAction *menu : m_pad->menuBar()->actions())
            mnemonicOf(menu->text());
        QVERIFY(mnemonics.contains(QStringLiteral("O")));
        QCOMPARE(QSet<QString>(mnemonics.begin(), mnemonics.end()).size(), mnemonics.size());
    }

    void selfReferenceGoesInAtTheCaret()
    {
        auto *body = field<QPlainTextEdit>("body");
        typeText(body, QStringLiteral("はこのたび"));
        QTextCursor caret = body->textCursor();
        caret.setPosition(0);
        body->setTextCursor(caret);
        auto *button = field<QToolButton>("selfReference");
        QAction *word = nullptr;
        for (QAction *action : button->menu()->actions())
            if (action->text() == QStringLiteral("小生"))
                word = action;
        QVERIFY(word);
        word->trigger();
        QCOMPARE(body->toPlainText(), QStringLiteral("小生はこのたび"));
        QCOMPARE(m_pad->editor().letter().body, QStringLiteral("小生はこのたび"));
        QCOMPARE(body->textCursor().position(), 2);
    }

    // Only the date turns an input method away: its full-width digits are no date.
    void onlyTheDateTakesNoInputMethod_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("date") << QStringLiteral("date") << false;
        QTest::newRow("sender") << QStringLiteral("sender") << true;
        QTest::newRow("body") << QStringLiteral("body") << true;
        QTest::newRow("opening") << QStringLiteral("opening") << true;
    }
    void onlyTheDateTakesNoInputMethod()
    {
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        QWidget *widget = m_pad->findChild<QWidget *>(name);
        QVERIFY(widget);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        widget->setFocus();
        QTRY_COMPARE(QGuiApplication::focusObject(), widget);
        // What Qt asks the focused field before it lets an input method at the keys.
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(widget, &query);
        QCOMPARE(query.value(Qt::ImEnabled).toBool(), enabled);
    }

    // A word still being converted, then a click or a focus move: the word is entered once,
    // where it was typed, and the copy ibus commits after Qt's reset goes nowhere. A word
    // typed afterwards is the writer's and is kept.
    void aMoveDuringAConversionLeavesTheWordOnce_data()
    {
        QTest::addColumn<QString>("typedIn");
        QTest::addColumn<QString>("before"); // committed text already in the field
        QTest::addColumn<QString>("movedTo");
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<QString>("typedHolds");
        QTest::addColumn<QString>("movedToHolds");
        QTest::addColumn<QString>("thenHolds"); // once the same word is typed there again
        const QString word = QStringLiteral("たなか"), none;
        // clang-format off
        QTest::newRow("署名, a click in 宛名")  << "sender"  << none << "addressee" << true  << word << none << word;
        QTest::newRow("署名, Tab to 宛名")      << "sender"  << none << "addressee" << false << word << none << word;
        QTest::newRow("頭語, a click in 署名")  << "opening" << none << "sender"    << true  << word << none << word;
        QTest::newRow("本文, a click before it") << "body"   << "私は" << "body"    << true
                                                << "私はたなか" << "私はたなか" << "たなか私はたなか";
        // clang-format on
    }
    void aMoveDuringAConversionLeavesTheWordOnce()
    {
        QFETCH(QString, typedIn);
        QFETCH(QString, before);
        QFETCH(QString, movedTo);
        QFETCH(bool, byClick);
        QFETCH(QString, typedHolds);
        QFETCH(QString, movedToHolds);
        QFETCH(QString, thenHolds);
        const auto text = [](QWidget *w) {
            if (auto *box = qobject_cast<QComboBox *>(w))
                return box->lineEdit()->text();
            if (auto *line = qobject_cast<QLineEdit *>(w))
                return line->text();
            return qobject_cast<QPlainTextEdit *>(w)->toPlainText();
        };
        QWidget *typed = m_pad->findChild<QWidget *>(typedIn);
        QWidget *moved = m_pad->findChild<QWidget *>(movedTo);
        QVERIFY(typed && moved);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        typed->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), typed);
        if (auto *box = qobject_cast<QComboBox *>(typed))
            box->lineEdit()->clear();
        if (!before.isEmpty())
            typeText(typed, before);

        const QString word = QStringLiteral("たなか");
        QInputMethodEvent preedit(word, {});
        QApplication::sendEvent(typed, &preedit);
        if (byClick) {
            auto *area = qobject_cast<QPlainTextEdit *>(moved);
            QWidget *target = area ? area->viewport() : moved;
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 2));
        } else {
            moved->setFocus(Qt::TabFocusReason);
        }
        QTRY_COMPARE(QApplication::focusWidget(), moved);
        typeText(moved, word); // what ibus sends after the reset
        QCOMPARE(text(typed), typedHolds);
        QCOMPARE(text(moved), movedToHolds);
        QCOMPARE(preview().count(word), 1);

        QInputMethodEvent again(word, {});
        QApplication::sendEvent(moved, &again);
        typeText(moved, word);
        QCOMPARE(text(moved), thenHolds);
    }

    // A run with no break opportunity (a pasted line of letters) breaks at the editor's edge:
    // laid out as one line as long as the run, or by Qt's search for a word's end at every line,
    // it would hold up every keystroke. Words still wrap whole, and do again once the run is gone.
    void aLongRunWrapsInEveryTextEditor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("run");
        const QString letters(20000, u'a');
        QTest::newRow("本文, letters") << "body" << letters;
        QTest::newRow("本文, digits") << "body" << QString(20000, u'1');
        QTest::newRow("本文, letters after a paragraph")
            << "body" << QStringLiteral("拝啓\n") + letters;
        QTest::newRow("宛先の住所") << "addresseeAddress" << letters;
        QTest::newRow("差出人の住所") << "senderAddress" << letters;
        QTest::newRow("貼り付ける文面") << "preview" << letters;
    }
    void aLongRunWrapsInEveryTextEditor()
    {
        QFETCH(QString, name);
        QFETCH(QString, run);
        QVERIFY(QTest::qWaitForWindowExposed(m_pad.get()));
        auto *edit = field<QPlainTextEdit>(qPrintable(name));
        if (name == u"preview")
            field<QTabWidget>("previews")->setCurrentWidget(edit);
        const auto lines = [edit] {
            QCoreApplication::processEvents();
            return edit->document()->lastBlock().layout()->lineCount();
        };
        const auto wrapsAtWords = [edit] {
            const QTextBlock block = edit->document()->lastBlock();
            for (int i = 0; i + 1 < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                if (block.text().at(line.textStart() + line.textLength() - 1) != u' ')
                    return false;
            }
            return true;
        };
        QString words;
        while (words.size() < 2000)
            words += QStringLiteral("Midtown Tower ");
        edit->setPlainText(words);
        QTRY_VERIFY(lines() > 1);
        QVERIFY(wrapsAtWords());

        edit->setPlainText(run);
        QTRY_VERIFY(lines() > 1);
        // Not by Qt's fallback, which looks for a word's end through the whole run at each line.
        QCOMPARE(edit->wordWrapMode(), QTextOption::WrapAnywhere);
        QVERIFY(edit->document()->lastBlock().layout()->lineAt(0).naturalTextWidth() <=
                edit->viewport()->width());

        edit->setPlainText(words);
        QTRY_VERIFY(lines() > 1);
        QVERIFY(wrapsAtWords());
    }

    // 本文 grows with its text into the room the window has: a paragraph of fifteen lines is in
    // view whole in the pad's own size, more in a taller window, and eight lines in a short one.
    void theBodyShowsAWholeParagraph_data()
    {
        QTest::addColumn<int>("height"); // of the window; 0: the pad's own
        QTest::addColumn<int>("lines");  // of the paragraph seen whole
        QTest::newRow("the pad's own size") << 0 << 15;
        QTest::newRow("a tall window") << 1200 << 25;
        QTest::newRow("a short window") << 250 << 8;
    }
    void theBodyShowsAWholeParagraph()
    {
        QFETCH(int, height);
        QFETCH(int, lines);
        if (height)
            m_pad->resize(m_pad->width(), height);
        QVERIFY(QTest::qWaitForWindowExposed(m_pad.get()));
        auto *body = field<QPlainTextEdit>("body");
        const auto *fields = field<QScrollArea>("fields");
        QString paragraph;
        const int perLine =
            body->viewport()->width() / body->fontMetrics().horizontalAdvance(u'字');
        for (int i = 0; i < lines * perLine - 1; ++i)
            paragraph += u'字';
        commit("body", paragraph);
        QCoreApplication::processEvents();
        const QTextBlock block = body->document()->firstBlock();
        QTRY_VERIFY(block.layout()->lineCount() >= lines);
        // The face's advances differ by locale: the paragraph may be a line or two longer.
        QTRY_VERIFY2(
            block.layout()->lineAt(lines - 1).rect().bottom() <= body->viewport()->height(),
            qPrintable(
                QStringLiteral("%1 lines in %2 px").arg(lines).arg(body->viewport()->height())));
        // And the field itself is in the fields' view whole, scrolled to.
        QVERIFY(body->height() <= fields->viewport()->height());
    }

    void copyPutsExactlyTheLetterAsPlainText()
    {
        choose(field<QComboBox>("greeting"), phrases::greetings[0].phrase.toString());
        choose(field<QComboBox>("transition"), QStringLiteral("さて"));
        typeText(field<QPlainTextEdit>("body"), QStringLiteral("一段目"));
        QTest::keyClick(field<QPlainTextEdit>("body"), Qt::Key_Return);
        typeText(field<QPlainTextEdit>("body"), QStringLiteral("二段目"));
        choose(field<QComboBox>("closingWords"), QStringLiteral("まずはご挨拶まで。"));
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木一郎"));
        typeText(field<QLineEdit>("addressee"), QStringLiteral("山田太郎"));
        choose(field<QComboBox>("honorific"), QStringLiteral("様"));
        const QString expected =
            QStringLiteral("拝啓　師走の候、時下益々ご清祥のこととお慶び申し上げます。\n"
                           "　さて、一段目\n　二段目\n　まずはご挨拶まで。\n敬具\n\n"
                           "令和8年12月20日\n鈴木一郎\n山田太郎様");
        QCOMPARE(preview(), expected);

        QTest::mouseClick(field<QPushButton>("copyLetter"), Qt::LeftButton);
        const QMimeData *data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(data->text(), expected);

        QApplication::clipboard()->clear();
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        QTest::keyClick(m_pad.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), expected);
    }

    void draftRoundTrip()
    {
        const QString path = m_dir.filePath(QStringLiteral("手紙.json"));
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木一郎"));
        choose(field<QComboBox>("opening"), QStringLiteral("前略"));
        QVERIFY(m_pad->isWindowModified());
        QVERIFY(m_pad->saveDraft(path));
        QVERIFY(!m_pad->isWindowModified());
        QCOMPARE(m_pad->windowFilePath(), path);
        QCOMPARE(m_pad->windowTitle(), QStringLiteral("手紙.json[*]"));
        const letter::Letter saved = m_pad->editor().letter();

        m_pad->newLetter(); // nothing unsaved: no question
        QCOMPARE(field<QLineEdit>("sender")->text(), QStringLiteral("鈴木一郎")); // the writer's
        QCOMPARE(m_pad->windowTitle(), QStringLiteral("無題[*]"));
        QVERIFY(m_pad->openDraft(path));
        QCOMPARE(m_pad->editor().letter(), saved);
        QCOMPARE(field<QLineEdit>("sender")->text(), QStringLiteral("鈴木一郎"));
        QCOMPARE(field<QComboBox>("closing")->currentText(), QStringLiteral("草々"));
        QVERIFY(!field<QComboBox>("season")->isEnabled());
        QVERIFY(!m_pad->isWindowModified());
        // Typing back what the draft holds leaves nothing unsaved.
        QTest::keyClick(field<QLineEdit>("sender"), Qt::Key_A);
        QVERIFY(m_pad->isWindowModified());
        QTest::keyClick(field<QLineEdit>("sender"), Qt::Key_Backspace);
        QVERIFY(!m_pad->isWindowModified());
    }

    // The keys the menu shows open the dialog they name.
    void fileKeysOpenTheirDialog_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("mode");
        QTest::newRow("Ctrl+Shift+S: 名前を付けて保存")
            << QKeySequence(QStringLiteral("Ctrl+Shift+S")) << QStringLiteral("saveAsAction")
            << int(QFileDialog::AcceptSave);
        QTest::newRow("Ctrl+O: 開く")
            << QKeySequence(QStringLiteral("Ctrl+O")) << QString() << int(QFileDialog::AcceptOpen);
    }
    void fileKeysOpenTheirDialog()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, action);
        QFETCH(int, mode);
        if (!action.isEmpty())
            QCOMPARE(field<QAction>(qPrintable(action))->shortcut(), keys);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        int seen = -1;
        QTimer cancel;
        cancel.setInterval(5);
        connect(&cancel, &QTimer::timeout, [&seen] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                seen = int(dialog->acceptMode());
                dialog->reject();
            }
        });
        cancel.start();
        QTest::keySequence(m_pad.get(), keys);
        QCOMPARE(seen, mode);
        QVERIFY(!m_pad->isWindowModified()); // cancelled: nothing saved, nothing changed
    }

    // Below the preview, 印刷… and PDFに保存… mean what the shown tab shows.
    void thePaneButtonsFollowTheShownTab_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::newRow("便箋: PDFに保存")
            << QStringLiteral("便箋") << QStringLiteral("savePdf") << QStringLiteral("PDFに保存");
        QTest::newRow("封筒: PDFに保存") << QStringLiteral("封筒") << QStringLiteral("savePdf")
                                         << QStringLiteral("封筒をPDFに保存");
        QTest::newRow("便箋: 印刷")
            << QStringLiteral("便箋") << QStringLiteral("print") << QStringLiteral("印刷");
        QTest::newRow("封筒: 印刷")
            << QStringLiteral("封筒") << QStringLiteral("print") << QStringLiteral("封筒を印刷");
    }
    void thePaneButtonsFollowTheShownTab()
    {
        QFETCH(QString, tab);
        QFETCH(QString, button);
        QFETCH(QString, title);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        auto *tabs = m_pad->findChild<QTabWidget *>();
        QVERIFY(tabs);
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == tab)
                tabs->setCurrentIndex(i);
        QCOMPARE(tabs->tabText(tabs->currentIndex()), tab);
        QString seen;
        QTimer cancel;
        cancel.setInterval(5);
        connect(&cancel, &QTimer::timeout, [&seen] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                seen = dialog->windowTitle();
                dialog->reject();
            }
        });
        cancel.start();
        field<QPushButton>(qPrintable(button))->click();
        QCOMPARE(seen, title);
    }

    void aBadDraftIsRefusedAndChangesNothing()
    {
        const QString bad = m_dir.filePath(QStringLiteral("bad.json"));
        const QByteArray content =
            R"({"format": "tsuzuripo-letter", "version": 1, "date": "2026-02-30"})";
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木"));
        const letter::Letter before = m_pad->editor().letter();

        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
        QVERIFY(!m_pad->openDraft(bad));
        QCOMPARE(answer->name(), QStringLiteral("openError"));
        QVERIFY(answer->text().contains(QStringLiteral("bad.json")));
        QCOMPARE(m_pad->editor().letter(), before);
        QCOMPARE(field<QLineEdit>("sender")->text(), QStringLiteral("鈴木"));
        QVERIFY(m_pad->draftPath().isEmpty());
        QVERIFY(m_pad->isWindowModified());
        QFile again(bad);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), content);
    }

    void aFailedSaveKeepsTheChanges_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a folder that is missing") << QStringLiteral("no/such/folder/a.json");
        QTest::newRow("a folder") << QStringLiteral("folder");
        // Opened for writing, it would wait for a reader for ever.
        QTest::newRow("a FIFO") << QStringLiteral("fifo");
    }
    void aFailedSaveKeepsTheChanges()
    {
        QFETCH(QString, target);
        const QString path = m_dir.filePath(target);
        if (target == u"folder")
            QVERIFY(QDir().mkdir(path));
        if (target == u"fifo")
            QVERIFY(NotAFile(target, path).made());
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木"));
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
        QVERIFY(!m_pad->saveDraft(path));
        QCOMPARE(answer->name(), QStringLiteral("saveError"));
        QVERIFY(m_pad->isWindowModified());
        QVERIFY(m_pad->draftPath().isEmpty());
    }

    void closingWithUnsavedChangesAsks_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("save") << int(QMessageBox::Save) << true << true;
        QTest::newRow("discard") << int(QMessageBox::Discard) << true << false;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
    }
    void closingWithUnsavedChangesAsks()
    {
        QFETCH(int, button);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        const QString path = m_dir.filePath(QStringLiteral("draft.json"));
        QVERIFY(m_pad->saveDraft(path));
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木"));

        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::StandardButton(button)));
        QCOMPARE(m_pad->close(), closed);
        QCOMPARE(answer->name(), QStringLiteral("unsavedQuestion"));
        QVERIFY(answer->text().contains(QStringLiteral("draft.json")));
        QCOMPARE(m_pad->isVisible(), !closed);
        QCOMPARE(letter::readDraft(path).letter->sender,
                 saved ? QStringLiteral("鈴木") : QString());
    }

    void newLetterAsksFirstToo()
    {
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木"));
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Cancel));
        m_pad->newLetter();
        QCOMPARE(answer->name(), QStringLiteral("unsavedQuestion"));
        QCOMPARE(field<QLineEdit>("sender")->text(), QStringLiteral("鈴木"));
        answer.reset(Answer::with(QMessageBox::Discard));
        m_pad->newLetter();
        QVERIFY(field<QLineEdit>("sender")->text().isEmpty());
        QVERIFY(!m_pad->isWindowModified());
    }

    void layoutSettingsGoToTheLetterAndThePreview()
    {
        auto *pages = field<pad::PagePreview>("pagePreview");
        QTRY_COMPARE(pages->document().pages.size() > 0, true);
        QCOMPARE(pages->document().direction, letter::Direction::Vertical);
        QCOMPARE(pages->document().paper, letter::Paper::B5);
        choose(field<QComboBox>("direction"), QStringLiteral("横書き"));
        choose(field<QComboBox>("paper"), QStringLiteral("A4"));
        QCOMPARE(m_pad->editor().letter().direction, letter::Direction::Horizontal);
        QCOMPARE(m_pad->editor().letter().paper, letter::Paper::A4);
        QVERIFY(m_pad->isWindowModified());
        QTRY_COMPARE(pages->document().direction, letter::Direction::Horizontal);
        QCOMPARE(pages->document().paper, letter::Paper::A4);

        const QString path = m_dir.filePath(QStringLiteral("yoko.json"));
        QVERIFY(m_pad->saveDraft(path));
        m_pad->newLetter();
        QCOMPARE(field<QComboBox>("direction")->currentText(), QStringLiteral("横書き")); // kept
        choose(field<QComboBox>("direction"), QStringLiteral("縦書き"));
        choose(field<QComboBox>("paper"), QStringLiteral("B5"));
        QVERIFY(m_pad->openDraft(path));
        QCOMPARE(field<QComboBox>("direction")->currentText(), QStringLiteral("横書き"));
        QCOMPARE(field<QComboBox>("paper")->currentText(), QStringLiteral("A4"));
    }

    // 罫線 is the letter's: off, the sheets have none, the draft keeps it, and Ctrl+Z brings
    // them back. A draft's rules are true or false, nothing else.
    void rulesOffLeaveTheSheetsBare()
    {
        auto *pages = field<pad::PagePreview>("pagePreview");
        auto *rules = field<QCheckBox>("rules");
        QTRY_VERIFY(!pages->document().pages.isEmpty());
        QVERIFY(rules->isChecked());
        QVERIFY(!pages->document().pages.constFirst().rules.isEmpty());
        rules->click();
        QVERIFY(!m_pad->editor().letter().rules);
        QVERIFY(m_pad->isWindowModified());
        QTRY_VERIFY(pages->document().pages.constFirst().rules.isEmpty());

        const QString path = m_dir.filePath(QStringLiteral("罫線なし.json"));
        QVERIFY(m_pad->saveDraft(path));
        QCOMPARE(letter::readDraft(path).letter->rules, false);
        m_pad->newLetter();
        rules->click(); // the new letter has the writer's last choice: off; now on
        QVERIFY(m_pad->editor().letter().rules);
        QTRY_VERIFY(!pages->document().pages.constFirst().rules.isEmpty());
        QVERIFY(m_pad->openDraft(path));
        QVERIFY(!rules->isChecked());
        QTRY_VERIFY(pages->document().pages.constFirst().rules.isEmpty());

        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        rules->click();
        QTRY_VERIFY(!pages->document().pages.constFirst().rules.isEmpty());
        QTest::keyClick(rules, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!rules->isChecked());
        QVERIFY(!m_pad->isWindowModified()); // back to what the draft holds
        QTRY_VERIFY(pages->document().pages.constFirst().rules.isEmpty());

        const QString bad = m_dir.filePath(QStringLiteral("bad.json"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"format": "tsuzuripo-letter", "version": 1, "rules": "false"})");
        file.close();
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
        QVERIFY(!m_pad->openDraft(bad));
        QCOMPARE(answer->name(), QStringLiteral("openError"));
        QVERIFY(answer->text().contains(QStringLiteral("rules")));
    }

    // One Ctrl+Z takes back one step of the writer's, whatever the rules did with it; Ctrl+Y
    // does it again. Typing is one word or one conversion a step, never a paragraph.
    void undoAndRedoTakeBackOneStep_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QStringList>("shown"); // the fields read
        QTest::addColumn<QStringList>("undone");
        QTest::addColumn<QStringList>("redone");
        const auto row = [](const char *name, Steps steps, const QStringList &shown,
                            const QStringList &undone, const QStringList &redone) {
            QTest::newRow(name) << steps << shown << undone << redone;
        };
        const QStringList body{QStringLiteral("body")};
        row("本文: the word typed after a paragraph, not the paragraph",
            [this] {
                commit("body", QStringLiteral("一段目"));
                QTest::keyClick(field("body"), Qt::Key_Return);
                keys("body", QStringLiteral("word"));
            },
            body, {QStringLiteral("一段目\n")}, {QStringLiteral("一段目\nword")});
        row("署名: the last of two words", [this] { keys("sender", QStringLiteral("Dear Sir")); },
            {QStringLiteral("sender")}, {QStringLiteral("Dear ")}, {QStringLiteral("Dear Sir")});
        row("宛名: the last of two conversions",
            [this] {
                commit("addressee", QStringLiteral("山田"));
                commit("addressee", QStringLiteral("太郎"));
            },
            {QStringLiteral("addressee")}, {QStringLiteral("山田")}, {QStringLiteral("山田太郎")});
        row("本文: a one-character conversion after keys",
            [this] {
                keys("body", QStringLiteral("ab"));
                commit("body", QStringLiteral("字"));
            },
            body, {QStringLiteral("ab")}, {QStringLiteral("ab字")});
        row("本文: keys after a one-character conversion",
            [this] {
                commit("body", QStringLiteral("字"));
                keys("body", QStringLiteral("cd"));
            },
            body, {QStringLiteral("字")}, {QStringLiteral("字cd")});
        row("署名: Backspace back to the end of a word",
            [this] {
                keys("sender", QStringLiteral("abc def"));
                for (int i = 0; i < 3; ++i)
                    QTest::keyClick(field<QLineEdit>("sender"), Qt::Key_Backspace);
            },
            {QStringLiteral("sender")}, {QStringLiteral("abc def")}, {QStringLiteral("abc ")});
        row("本文: a 本人の呼称 inserted at the caret",
            [this] {
                commit("body", QStringLiteral("はこのたび"));
                field<QPlainTextEdit>("body")->moveCursor(QTextCursor::Start);
                for (QAction *action : field<QToolButton>("selfReference")->menu()->actions())
                    if (action->text() == QStringLiteral("小生"))
                        action->trigger();
            },
            body, {QStringLiteral("はこのたび")}, {QStringLiteral("小生はこのたび")});
        row("頭語: 前略, its 草々 and the preamble it leaves out",
            [this] { choose(field<QComboBox>("opening"), QStringLiteral("前略")); },
            {QStringLiteral("opening"), QStringLiteral("closing"), QStringLiteral("season?")},
            {QStringLiteral("拝啓"), QStringLiteral("敬具"), QStringLiteral("enabled")},
            {QStringLiteral("前略"), QStringLiteral("草々"), QStringLiteral("disabled")});
        row("頭語: 謹啓 after a 結語 typed by hand, which stays",
            [this] {
                typeInto(field<QComboBox>("closing"), QStringLiteral("敬白"));
                choose(field<QComboBox>("opening"), QStringLiteral("謹啓"));
            },
            {QStringLiteral("opening"), QStringLiteral("closing")},
            {QStringLiteral("拝啓"), QStringLiteral("敬白")},
            {QStringLiteral("謹啓"), QStringLiteral("敬白")});
        row("敬称: a pick",
            [this] { choose(field<QComboBox>("honorific"), QStringLiteral("先生")); },
            {QStringLiteral("honorific")}, {QString()}, {QStringLiteral("先生")});
        row("日付, and the 時候 it proposes",
            [this] { field<QDateEdit>("date")->setDate(QDate(2027, 1, 7)); },
            {QStringLiteral("date"), QStringLiteral("season")},
            {QStringLiteral("2026-12-20"), QStringLiteral("師走の候、")},
            {QStringLiteral("2027-01-07"), QStringLiteral("新春の候、")});
        row("書き方", [this] { choose(field<QComboBox>("direction"), QStringLiteral("横書き")); },
            {QStringLiteral("direction")}, {QStringLiteral("縦書き")}, {QStringLiteral("横書き")});
        row("用紙", [this] { choose(field<QComboBox>("paper"), QStringLiteral("A4")); },
            {QStringLiteral("paper")}, {QStringLiteral("B5")}, {QStringLiteral("A4")});
        row("罫線", [this] { field<QCheckBox>("rules")->click(); }, {QStringLiteral("rules")},
            {QStringLiteral("on")}, {QStringLiteral("off")});
        row("宛先の住所: the second line's conversion",
            [this] {
                commit("addresseeAddress", QStringLiteral("東京都千代田区"));
                QTest::keyClick(field("addresseeAddress"), Qt::Key_Return);
                commit("addresseeAddress", QStringLiteral("一ツ橋ビル"));
            },
            {QStringLiteral("addresseeAddress")}, {QStringLiteral("東京都千代田区\n")},
            {QStringLiteral("東京都千代田区\n一ツ橋ビル")});
        row("宛先の郵便番号: the digits after the hyphen, and what the letter reads of them",
            [this] { keys("addresseePostcode", QStringLiteral("123-4567")); },
            {QStringLiteral("addresseePostcode")}, {QStringLiteral("123-")},
            {QStringLiteral("123-4567")});
        row("差出人の住所 typed by keys: the last word",
            [this] { keys("senderAddress", QStringLiteral("Chiyoda Tokyo")); },
            {QStringLiteral("senderAddress")}, {QStringLiteral("Chiyoda ")},
            {QStringLiteral("Chiyoda Tokyo")});
        row("封筒の種類: a pick of its own after the address typed",
            [this] {
                commit("addresseeAddress", QStringLiteral("東京都"));
                choose(field<QComboBox>("envelope"), QStringLiteral("はがき"));
            },
            {QStringLiteral("envelope"), QStringLiteral("addresseeAddress")},
            {QStringLiteral("長形3号"), QStringLiteral("東京都")},
            {QStringLiteral("はがき"), QStringLiteral("東京都")});
    }
    void undoAndRedoTakeBackOneStep()
    {
        QFETCH(Steps, steps);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, undone);
        QFETCH(QStringList, redone);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        steps();
        const auto read = [&] {
            QStringList texts;
            for (const QString &name : shown)
                texts << this->shown(name);
            return texts;
        };
        QCOMPARE(read(), redone);
        const auto press = [](QKeyCombination keys) {
            QWidget *target = QApplication::focusWidget();
            QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
        };
        // The letter's postal codes are always what the fields read as.
        const auto postcodesRead = [this] {
            const letter::Letter &l = m_pad->editor().letter();
            return l.recipient.postcode ==
                       letter::readPostcode(this->shown(QStringLiteral("addresseePostcode")))
                           .digits &&
                   l.senderPostcode ==
                       letter::readPostcode(this->shown(QStringLiteral("senderPostcode"))).digits;
        };
        QVERIFY(postcodesRead());
        press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(read(), undone);
        QCOMPARE(preview(), letter::plainText(m_pad->editor().letter()));
        QVERIFY(postcodesRead());
        press(Qt::CTRL | Qt::Key_Y);
        QCOMPARE(read(), redone);
        QCOMPARE(preview(), letter::plainText(m_pad->editor().letter()));
        QVERIFY(postcodesRead());
    }

    // What undo and redo bring back includes whose 結語 it is: a pick afterwards follows the
    // rules of the letter as it is again.
    void aPickAfterUndoFollowsTheRulesOfWhatCameBack_data()
    {
        QTest::addColumn<Steps>("steps"); // before Ctrl+Z
        QTest::addColumn<bool>("redo");
        QTest::addColumn<QString>("closing"); // once 謹啓 is picked
        const auto erase = [this] {
            auto *line = field<QComboBox>("closing")->lineEdit();
            line->end(false);
            QTest::keyClick(line, Qt::Key_Backspace);
            QTest::keyClick(line, Qt::Key_Backspace);
        };
        const auto own = [this] { typeInto(field<QComboBox>("closing"), QStringLiteral("敬白")); };
        QTest::newRow("結語 erased, undone and redone: empty, it is the pair's")
            << Steps(erase) << true << "謹白";
        QTest::newRow("結語 of the writer's own, undone: the pair's again")
            << Steps(own) << false << "謹白";
        QTest::newRow("結語 of the writer's own, undone and redone: it stays")
            << Steps(own) << true << "敬白";
    }
    void aPickAfterUndoFollowsTheRulesOfWhatCameBack()
    {
        QFETCH(Steps, steps);
        QFETCH(bool, redo);
        QFETCH(QString, closing);
        steps();
        field<QAction>("undoAction")->trigger();
        if (redo)
            field<QAction>("redoAction")->trigger();
        choose(field<QComboBox>("opening"), QStringLiteral("謹啓"));
        QCOMPARE(field<QComboBox>("closing")->currentText(), closing);
    }

    // Each part typed through the table is its own step of the history, is held where the table
    // says and goes into the draft under its key; undone, it alone goes back.
    void everyPartGoesThroughTheTable()
    {
        using namespace letter;
        Editor &editor = m_pad->editor();
        Letter mourning; // the one kind whose draft keeps every part
        mourning.kind = Kind::Mourning;
        editor.load(mourning);
        // The part's own name, so that two rows holding one member would show.
        const auto typed = [](const TextPart &part) {
            return part.kept == Kept::Postcode
                       ? QStringLiteral("100-%1").arg(int(part.part), 4, 10, QChar(u'0'))
                       : part.name.toString() + u'\n' + part.key;
        };
        const auto held = [&](const TextPart &part) {
            return part.kept == Kept::Postcode ? readPostcode(typed(part)).digits : typed(part);
        };
        for (const TextPart &part : textParts) {
            editor.setText(part.part, typed(part));
            QCOMPARE(editor.text(part.part), typed(part));
            QCOMPARE(part.of(editor.letter()), held(part));
            QCOMPARE(editor.history()->count(), int(part.part) + 1);
        }
        QVERIFY(!readPostcode(typed(textPart(Part::SenderPostcode))).digits.isEmpty());

        const Letter filled = editor.letter();
        const QJsonObject written = QJsonDocument::fromJson(toJson(filled)).object();
        for (const TextPart &part : textParts)
            QCOMPARE(written.value(part.key).toString(), held(part));
        const DraftRead read = fromJson(toJson(filled));
        QCOMPARE(read.error, QString());
        QCOMPARE(*read.letter, filled);

        for (auto part = textParts.rbegin(); part != textParts.rend(); ++part) {
            editor.history()->undo();
            QCOMPARE(editor.text(part->part), QString());
            QCOMPARE(part->of(editor.letter()), QString());
            if (part != textParts.rend() - 1) {
                const TextPart &before = *(part + 1);
                QCOMPARE(editor.text(before.part), typed(before));
            }
        }
        QCOMPARE(editor.letter(), mourning);
        // Filled parts are written only when filled.
        const QJsonObject empty = QJsonDocument::fromJson(toJson(Letter())).object();
        for (const TextPart &part : textParts)
            QCOMPARE(empty.contains(part.key), part.kept == Kept::Always);
        QVERIFY(!empty.contains(QStringLiteral("addressee_joint")));

        // 連名 is one step, and no more than three.
        const QList<JointName> four(4, {QStringLiteral("花子"), QStringLiteral("様")});
        editor.setJointNames(four);
        QCOMPARE(editor.letter().recipient.joint, four.first(maxJointNames));
        QCOMPARE(QJsonDocument::fromJson(toJson(editor.letter()))
                     .object()
                     .value(QStringLiteral("addressee_joint"))
                     .toArray()
                     .size(),
                 maxJointNames);
        editor.history()->undo();
        QVERIFY(editor.letter().recipient.joint.isEmpty());
    }

    // Every part but the recipient's company, 部署 and 役職, which no field shows yet, has a
    // field named as the part; what is typed there is that part, one step of the history.
    void everyShownPartHasItsField()
    {
        using letter::Part;
        const QList<Part> unshown{Part::AddresseeCompany, Part::AddresseeDepartment,
                                  Part::AddresseeTitle};
        letter::Editor &editor = m_pad->editor();
        for (const letter::TextPart &part : letter::textParts) {
            if (unshown.contains(part.part))
                continue;
            QWidget *found = nullptr;
            for (QWidget *widget : m_pad->findChildren<QWidget *>())
                if (widget->accessibleName() == part.name &&
                    (qobject_cast<QComboBox *>(widget) || qobject_cast<QLineEdit *>(widget) ||
                     qobject_cast<QPlainTextEdit *>(widget)))
                    found = widget;
            QVERIFY2(found, qPrintable(part.name.toString()));
            const QString before = editor.text(part.part);
            const QString text = part.kept == letter::Kept::Postcode
                                     ? QStringLiteral("100-00%1").arg(int(part.part))
                                     : part.name.toString() + u'と';
            if (auto *box = qobject_cast<QComboBox *>(found)) {
                typeInto(box, text);
            } else {
                if (auto *line = qobject_cast<QLineEdit *>(found))
                    line->selectAll();
                else
                    static_cast<QPlainTextEdit *>(found)->selectAll();
                typeText(found, text);
            }
            QVERIFY2(editor.text(part.part) == text, qPrintable(part.name.toString()));
            QVERIFY2(shown(found->objectName()) == text, qPrintable(part.name.toString()));
            field<QAction>("undoAction")->trigger();
            QVERIFY2(editor.text(part.part) == before, qPrintable(part.name.toString()));
            field<QAction>("redoAction")->trigger();
            QVERIFY2(shown(found->objectName()) == text, qPrintable(part.name.toString()));
        }
    }

    // A pick that changes only one character is still a step of its own: the key typed after
    // it is undone alone. The field first holds the row's text but its last character, which
    // ends no word, so that the pick puts back just that one and the key goes in after it.
    void aOneCharacterPickIsAStepOfItsOwn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("row"); // the row's text as the field takes it
        QTest::newRow("敬称: 様 into an empty field") << "honorific"
                                                      << "様";
        QTest::newRow("敬称: 先生 after 先") << "honorific"
                                             << "先生";
        QTest::newRow("頭語: 拝啓 after 拝, by the pair rule") << "opening"
                                                               << "拝啓";
        QTest::newRow("結語: 敬具 after 敬") << "closing"
                                             << "敬具";
        QTest::newRow("起語: さて after さ, a row taken as its text") << "transition"
                                                                      << "さて";
    }
    void aOneCharacterPickIsAStepOfItsOwn()
    {
        QFETCH(QString, name);
        QFETCH(QString, row);
        auto *box = field<QComboBox>(qPrintable(name));
        QVERIFY(box);
        const QString before = row.chopped(1);
        typeInto(box, before);
        QCOMPARE(box->currentText(), before);
        choose(box, row);
        QCOMPARE(box->currentText(), row);
        keys(qPrintable(name), QStringLiteral("x"));
        QCOMPARE(box->currentText(), row + u'x');
        field<QAction>("undoAction")->trigger();
        QCOMPARE(box->currentText(), row);
        field<QAction>("undoAction")->trigger();
        QCOMPARE(box->currentText(), before);
        field<QAction>("redoAction")->trigger();
        field<QAction>("redoAction")->trigger();
        QCOMPARE(box->currentText(), row + u'x');
    }

    // The fields go before the editor they send to: a window destroyed while a word is being
    // converted in one of them ends without the word reaching an editor that is gone.
    void aWindowDestroyedDuringAConversionEndsCleanly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("宛名, a line") << "addressee";
        QTest::newRow("頭語, a list") << "opening";
        QTest::newRow("本文, paragraphs") << "body";
        QTest::newRow("宛先の住所, lines") << "addresseeAddress";
        QTest::newRow("宛先の郵便番号") << "addresseePostcode";
    }
    void aWindowDestroyedDuringAConversionEndsCleanly()
    {
        QFETCH(QString, name);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        QWidget *widget = field(qPrintable(name));
        QVERIFY(widget);
        widget->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), widget);
        QInputMethodEvent preedit(QStringLiteral("たなか"), {});
        QApplication::sendEvent(widget, &preedit);
        m_pad->setAttribute(Qt::WA_DeleteOnClose, false);
        m_pad.reset();
        // The next window works as the first did.
        makePad();
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        commit("addressee", QStringLiteral("山田"));
        QCOMPARE(m_pad->editor().letter().recipient.name, QStringLiteral("山田"));
    }

    // The keys reach the one history from every field, never a field's own undo.
    void theUndoKeysReachTheOneHistory_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QKeySequence>("sequence");
        QTest::addColumn<bool>("undoes"); // else it does again what the menu undid
        const QKeySequence undo(QStringLiteral("Ctrl+Z")), redo(QStringLiteral("Ctrl+Y")),
            shiftRedo(QStringLiteral("Ctrl+Shift+Z"));
        QTest::newRow("Ctrl+Z in 署名, which was typed in") << "sender" << undo << true;
        QTest::newRow("Ctrl+Z in 本文") << "body" << undo << true;
        QTest::newRow("Ctrl+Z in 頭語") << "opening" << undo << true;
        QTest::newRow("Ctrl+Z in 日付") << "date" << undo << true;
        QTest::newRow("Ctrl+Y in 署名") << "sender" << redo << false;
        QTest::newRow("Ctrl+Y in 頭語") << "opening" << redo << false;
        QTest::newRow("Ctrl+Shift+Z in 本文") << "body" << shiftRedo << false;
        QTest::newRow("Ctrl+Shift+Z in 署名") << "sender" << shiftRedo << false;
    }
    void theUndoKeysReachTheOneHistory()
    {
        QFETCH(QString, focused);
        QFETCH(QKeySequence, sequence);
        QFETCH(bool, undoes);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        // Typed in 署名, then a pick elsewhere: the field's own undo would take back the typing.
        keys("sender", QStringLiteral("ab"));
        choose(field<QComboBox>("opening"), QStringLiteral("前略"));
        if (!undoes)
            field<QAction>("undoAction")->trigger();
        QWidget *widget = field(qPrintable(focused));
        widget->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), widget);
        QTest::keySequence(widget, sequence);
        QCOMPARE(field<QComboBox>("opening")->currentText(),
                 undoes ? QStringLiteral("拝啓") : QStringLiteral("前略"));
        QCOMPARE(field<QLineEdit>("sender")->text(), QStringLiteral("ab"));
        QCOMPARE(m_pad->editor().letter().opening, field<QComboBox>("opening")->currentText());
    }

    // The undo keys during a conversion leave the word to the input method: the word arrives
    // when it is committed and nothing typed before it is taken back or done again. Once it is
    // in, the keys reach the history again.
    void theUndoKeysLeaveAConversionAlone_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QKeySequence>("sequence");
        QTest::addColumn<bool>("undoneFirst"); // a step undone, so that the key could redo it
        const QKeySequence undo(QStringLiteral("Ctrl+Z")), redo(QStringLiteral("Ctrl+Y")),
            shiftRedo(QStringLiteral("Ctrl+Shift+Z"));
        QTest::newRow("Ctrl+Z in 本文") << "body" << undo << false;
        QTest::newRow("Ctrl+Z in 署名") << "sender" << undo << false;
        QTest::newRow("Ctrl+Z in 締めの言葉") << "closingWords" << undo << false;
        QTest::newRow("Ctrl+Z in 宛先の住所") << "addresseeAddress" << undo << false;
        QTest::newRow("Ctrl+Y in 本文") << "body" << redo << true;
        QTest::newRow("Ctrl+Shift+Z in 署名") << "sender" << shiftRedo << true;
    }
    void theUndoKeysLeaveAConversionAlone()
    {
        QFETCH(QString, focused);
        QFETCH(QKeySequence, sequence);
        QFETCH(bool, undoneFirst);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        commit(qPrintable(focused), QStringLiteral("私は"));
        if (undoneFirst) {
            commit(qPrintable(focused), QStringLiteral("拝"));
            field<QAction>("undoAction")->trigger();
        }
        QWidget *widget = field(qPrintable(focused));
        widget->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), widget);
        QCOMPARE(shown(focused), QStringLiteral("私は"));

        QInputMethodEvent preedit(QStringLiteral("たなか"), {});
        QApplication::sendEvent(widget, &preedit);
        QTest::keySequence(widget, sequence);
        typeText(widget, QStringLiteral("田中"));
        QCOMPARE(shown(focused), QStringLiteral("私は田中"));

        QTest::keySequence(widget, QKeySequence(QStringLiteral("Ctrl+Z")));
        QCOMPARE(shown(focused), QStringLiteral("私は"));
    }

    // 編集 holds the editing commands; saving marks the history clean, and undoing past it
    // leaves the letter unsaved again.
    void theEditMenuAndTheSavedPlace()
    {
        QMenu *edit = nullptr;
        for (QAction *action : m_pad->menuBar()->actions())
            if (action->text() == QStringLiteral("編集(&E)"))
                edit = action->menu();
        QVERIFY(edit);
        QStringList items;
        for (QAction *action : edit->actions())
            if (!action->isSeparator())
                items << action->text();
        QCOMPARE(items,
                 (QStringList{QStringLiteral("元に戻す(&U)"), QStringLiteral("やり直し(&R)"),
                              QStringLiteral("切り取り(&T)"), QStringLiteral("コピー(&C)"),
                              QStringLiteral("貼り付け(&P)"), QStringLiteral("すべて選択(&A)"),
                              QStringLiteral("手紙をコピー(&L)")}));
        auto *undo = field<QAction>("undoAction");
        auto *redo = field<QAction>("redoAction");
        QVERIFY(!undo->isEnabled()); // a new letter has nothing to take back
        QVERIFY(!redo->isEnabled());

        commit("sender", QStringLiteral("鈴木"));
        QVERIFY(undo->isEnabled());
        QVERIFY(m_pad->saveDraft(m_dir.filePath(QStringLiteral("a.json"))));
        QVERIFY(m_pad->editor().history()->isClean());
        QVERIFY(!m_pad->isWindowModified());
        undo->trigger();
        QVERIFY(field<QLineEdit>("sender")->text().isEmpty());
        QVERIFY(m_pad->isWindowModified());
        redo->trigger();
        QVERIFY(!m_pad->isWindowModified());
        QVERIFY(m_pad->editor().history()->isClean());

        // 切り取り and 貼り付け act on the field with the focus, through the one history.
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        auto *sender = field<QLineEdit>("sender");
        sender->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), sender);
        field<QAction>("selectAllAction")->trigger();
        field<QAction>("cutAction")->trigger();
        QVERIFY(m_pad->editor().letter().sender.isEmpty());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("鈴木"));
        field<QAction>("pasteAction")->trigger();
        field<QAction>("pasteAction")->trigger();
        QCOMPARE(m_pad->editor().letter().sender, QStringLiteral("鈴木鈴木"));
        undo->trigger();
        QCOMPARE(sender->text(), QStringLiteral("鈴木"));
        undo->trigger();
        QVERIFY(sender->text().isEmpty());

        m_pad->editor().markSaved(); // nothing unsaved: the new letter asks nothing
        m_pad->newLetter();
        QVERIFY(!undo->isEnabled()); // a new letter starts a new history
    }

    void thePagesFollowTheTyping()
    {
        auto *pages = field<pad::PagePreview>("pagePreview");
        QTRY_VERIFY(!pages->document().pages.isEmpty());
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木一郎"));
        QTRY_VERIFY(pages->document().text.contains(QStringLiteral("鈴木一郎")));
        choose(field<QComboBox>("opening"), QStringLiteral("前略"));
        QTRY_VERIFY(!pages->document().text.contains(QStringLiteral("師走の候")));
        // The vertical date in kanji: the preview shows the engine's setting, not the plain text.
        QVERIFY(pages->document().text.contains(QStringLiteral("令和八年十二月二十日")));
        QCOMPARE(field<QLabel>("pageCount")->text(), QStringLiteral("1 枚"));
        // A body too long for one sheet goes on to the next, and the count says so.
        QString body;
        while (body.size() < 1500)
            body += QStringLiteral("先日は大変お世話になりました。\n");
        field<QPlainTextEdit>("body")->setPlainText(body);
        QTRY_VERIFY(pages->document().pages.size() > 1);
        QCOMPARE(field<QLabel>("pageCount")->text(),
                 QStringLiteral("%1 枚").arg(pages->document().pages.size()));
    }

    // While the writer types, the preview shows the sheet the change is on.
    void thePreviewShowsTheSheetBeingWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fromTheEnd"); // the view starts at the last sheet, else the first
        QTest::addColumn<bool>("lastSheet");  // the sheet to be shown
        QTest::newRow("本文's head, seen from the last sheet")
            << QStringLiteral("body") << true << false;
        QTest::newRow("副文, seen from the first sheet")
            << QStringLiteral("postscript") << false << true;
    }
    void thePreviewShowsTheSheetBeingWritten()
    {
        QFETCH(QString, name);
        QFETCH(bool, fromTheEnd);
        QFETCH(bool, lastSheet);
        m_pad->resize(1024, 700);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        m_pad->editor().load(sampleLetter(letter::Direction::Vertical,
                                          QStringLiteral("先日は大変お世話になりました。"), 2500));
        auto *pages = field<pad::PagePreview>("pagePreview");
        auto *scroll = field<QScrollArea>("pageScroll");
        QTRY_VERIFY(pages->document().pages.size() >= 3);
        const int last = int(pages->document().pages.size()) - 1;
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > pages->pageArea(last).top() / 2);
        auto *bar = scroll->verticalScrollBar();
        bar->setValue(fromTheEnd ? bar->maximum() : 0);
        const auto seen = [&](int page) {
            return QRect(-pages->pos(), scroll->viewport()->size())
                .intersects(pages->pageArea(page));
        };
        const int wanted = lastSheet ? last : 0;
        QVERIFY(!seen(wanted));
        QWidget *typed = m_pad->findChild<QWidget *>(name);
        if (auto *body = qobject_cast<QPlainTextEdit *>(typed)) {
            body->moveCursor(QTextCursor::Start);
            typeText(body, QStringLiteral("拝啓"));
        } else {
            typeInto(qobject_cast<QComboBox *>(typed), QStringLiteral("追伸　お元気で。"));
        }
        QTRY_VERIFY(seen(wanted));
    }

    // The keys and the wheel that zoom the page preview; Ctrl+0 shows the whole sheet.
    void thePreviewZooms_data()
    {
        QTest::addColumn<QString>("keys"); // empty: Ctrl+wheel up
        QTest::addColumn<int>("change");   // of the page's width: -1 narrower, 1 wider
        QTest::newRow("Ctrl++") << QStringLiteral("Ctrl++") << 1;
        QTest::newRow("Ctrl+-") << QStringLiteral("Ctrl+-") << -1;
        QTest::newRow("Ctrl+wheel up") << QString() << 1;
        QTest::newRow("Ctrl+0: the whole sheet") << QStringLiteral("Ctrl+0") << -1;
    }
    void thePreviewZooms()
    {
        QFETCH(QString, keys);
        QFETCH(int, change);
        m_pad->resize(1024, 500);
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        auto *pages = field<pad::PagePreview>("pagePreview");
        auto *scroll = field<QScrollArea>("pageScroll");
        QTRY_VERIFY(pages->document().pages.size() > 0 && pages->width() > 0);
        const QRect before = pages->pageArea(0);
        QVERIFY2(before.height() > scroll->viewport()->height(), "the sheet starts taller");
        if (keys.isEmpty()) {
            QWheelEvent wheel(QPointF(10, 10), pages->mapToGlobal(QPointF(10, 10)), {}, {0, 120},
                              Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(pages, &wheel);
        } else {
            QTest::keySequence(m_pad.get(), QKeySequence(keys));
        }
        QTRY_COMPARE(pages->pageArea(0).width() > before.width(), change > 0);
        QVERIFY(pages->pageArea(0).width() != before.width());
        if (keys == QStringLiteral("Ctrl+0")) {
            QTRY_VERIFY(
                scroll->viewport()->rect().contains(pages->pageArea(0).translated(pages->pos())));
        }
    }

    void savePdfWritesThePreviewedLetter()
    {
        const QString path = m_dir.filePath(QStringLiteral("letter.pdf"));
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木一郎"));
        QVERIFY(m_pad->savePdfTo(path));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(m_pad->isWindowModified()); // a PDF is no saved draft
        QVERIFY(m_pad->draftPath().isEmpty());
    }

    void aFailedPdfSaysSoAndChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // of a file already there
        QTest::newRow("a folder that is missing")
            << QStringLiteral("no/such/folder/letter.pdf") << QByteArray();
        QTest::newRow("a draft in the PDF's place")
            << QStringLiteral("letter.pdf")
            << QByteArray(R"({"format": "tsuzuripo-letter", "version": 1})");
    }
    void aFailedPdfSaysSoAndChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(name);
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        }
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
        QVERIFY(!m_pad->savePdfTo(path));
        QCOMPARE(answer->name(), QStringLiteral("pdfError"));
        QVERIFY(answer->text().contains(QStringLiteral("letter.pdf")));
        QFile after(path);
        QCOMPARE(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), content);
    }

    // Built again with the same configuration, the pad starts as the writer left it.
    void whatTheWriterChoseSurvivesARestart()
    {
        QVERIFY(QTest::qWaitForWindowActive(m_pad.get()));
        // Within the offscreen screen (800 × 600): a newer Qt fits a restored window to it.
        m_pad->resize(760, 560);
        auto *direction = field<QComboBox>("direction");
        direction->setCurrentIndex(int(letter::Direction::Horizontal));
        emit direction->activated(direction->currentIndex());
        auto *paper = field<QComboBox>("paper");
        paper->setCurrentIndex(int(letter::Paper::A4));
        emit paper->activated(paper->currentIndex());
        field<QCheckBox>("rules")->click();
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木一郎"));
        typeText(field("senderPostcode"), QStringLiteral("１００－０００１"));
        typeText(field("senderAddress"), QStringLiteral("東京都千代田区\n千代田1-1"));
        const QString folder = m_dir.filePath(QStringLiteral("手紙"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(m_pad->saveDraft(folder + QStringLiteral("/一.json")));
        typeText(field<QLineEdit>("addressee"), QStringLiteral("山田"));
        typeText(field("addresseePostcode"), QStringLiteral("5300001"));
        typeText(field("addresseeAddress"), QStringLiteral("大阪市北区梅田1-1"));
        QVERIFY(m_pad->saveDraft(folder + QStringLiteral("/二.json")));
        QVERIFY(m_pad->close());

        makePad();
        QVERIFY(QTest::qWaitForWindowExposed(m_pad.get()));
        QCOMPARE(m_pad->size(), QSize(760, 560));
        const letter::Letter &l = m_pad->editor().letter();
        QCOMPARE(l.direction, letter::Direction::Horizontal);
        QCOMPARE(l.paper, letter::Paper::A4);
        QCOMPARE(field<QComboBox>("direction")->currentIndex(), 1);
        QVERIFY(!field<QCheckBox>("rules")->isChecked());
        QCOMPARE(l.sender, QStringLiteral("鈴木一郎"));
        // The writer's own postal code and address, as the draft keeps them.
        QCOMPARE(l.senderPostcode, QStringLiteral("1000001"));
        QCOMPARE(shown(QStringLiteral("senderPostcode")), QStringLiteral("1000001"));
        QCOMPARE(l.senderAddress, QStringLiteral("東京都千代田区\n千代田1-1"));
        QCOMPARE(shown(QStringLiteral("senderAddress")), l.senderAddress);
        // Only the writer's own name and address are theirs to keep.
        QVERIFY(l.recipient.name.isEmpty());
        QVERIFY(l.recipient.postcode.isEmpty());
        QVERIFY(l.recipient.address.isEmpty());
        QVERIFY(!m_pad->isWindowModified());
        auto *recent = field<QMenu>("recentMenu");
        emit recent->aboutToShow();
        QStringList shown;
        for (QAction *action : recent->actions())
            shown << action->text();
        QCOMPARE(shown, (QStringList{QStringLiteral("&1 二.json"), QStringLiteral("&2 一.json")}));
        recent->actions().at(1)->trigger();
        QCOMPARE(m_pad->draftPath(), folder + QStringLiteral("/一.json"));
        QVERIFY(m_pad->editor().letter().recipient.name.isEmpty());
    }

    // The recent drafts: the last one first, each once, at most eight; a draft that is gone is
    // told and leaves the list.
    void theRecentDraftsKeepTheLastEight()
    {
        QStringList paths;
        for (int i = 1; i <= 10; ++i) {
            paths.prepend(m_dir.filePath(QStringLiteral("%1.json").arg(i)));
            QVERIFY(m_pad->saveDraft(paths.constFirst()));
        }
        QVERIFY(m_pad->openDraft(paths.at(3)));
        auto *recent = field<QMenu>("recentMenu");
        const auto shown = [recent] {
            emit recent->aboutToShow();
            QStringList list;
            for (QAction *action : recent->actions())
                list << action->toolTip();
            return list;
        };
        QStringList expected = paths.mid(0, 8);
        expected.move(3, 0);
        QCOMPARE(shown(), expected);
        QVERIFY(QFile::remove(expected.at(1)));
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
        recent->actions().at(1)->trigger();
        QCOMPARE(answer->name(), QStringLiteral("openError"));
        expected.removeAt(1);
        QCOMPARE(shown(), expected);
    }

    void recoveryCopyTrailsTheTyping()
    {
        auto *timer = m_pad->findChild<QTimer *>(QStringLiteral("recoveryTimer"));
        QVERIFY(timer);
        QVERIFY(!timer->isActive()); // nothing unsaved, nothing to keep
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木"));
        QVERIFY(timer->isActive());
        QVERIFY(timer->isSingleShot());
        QVERIFY(timer->interval() <= 2000);
        // Further typing does not push the copy back.
        const int left = timer->remainingTime();
        QTest::qWait(20);
        typeText(field<QLineEdit>("sender"), QStringLiteral("一郎"));
        QVERIFY(timer->remainingTime() <= left);

        timer->start(0);
        QDir dir(recoveryDir());
        QTRY_COMPARE(dir.entryList({QStringLiteral("*.json")}).size(), 1);
        const QString copy = dir.filePath(dir.entryList({QStringLiteral("*.json")}).first());
        QCOMPARE(letter::readDraft(copy).letter, m_pad->editor().letter());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(copy).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(::stat(QFile::encodeName(recoveryDir()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);

        // Saved: no unsaved changes, so no copy.
        QVERIFY(m_pad->saveDraft(m_dir.filePath(QStringLiteral("a.json"))));
        QVERIFY(!QFile::exists(copy));
        QVERIFY(!timer->isActive());
        typeText(field<QLineEdit>("sender"), QStringLiteral("様"));
        timer->start(0);
        QTRY_VERIFY(QFile::exists(copy));
        // A clean close removes it.
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Discard));
        QVERIFY(m_pad->close());
        QVERIFY(!QFile::exists(copy));
    }

    void theNextStartOffersALeftCopy_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<bool>("inFallback"); // left by a pad that could not use the folder
        QTest::addColumn<bool>("tooLong");    // over what a draft may hold
        QTest::addColumn<bool>("addressed");  // with the envelope's parts
        QTest::newRow("restore") << QStringLiteral("復元する") << true << false << false << false;
        QTest::newRow("discard") << QStringLiteral("破棄する") << false << false << false << false;
        QTest::newRow("restore from the fallback")
            << QStringLiteral("復元する") << true << true << false << false;
        QTest::newRow("discard from the fallback")
            << QStringLiteral("破棄する") << false << true << false << false;
        QTest::newRow("restore a letter too long to save")
            << QStringLiteral("復元する") << true << false << true << false;
        QTest::newRow("restore the postal codes, the addresses and the postcard")
            << QStringLiteral("復元する") << true << false << false << true;
    }
    void theNextStartOffersALeftCopy()
    {
        QFETCH(QString, button);
        QFETCH(bool, restored);
        QFETCH(bool, inFallback);
        QFETCH(bool, tooLong);
        QFETCH(bool, addressed);
        const QString draft = m_dir.filePath(QStringLiteral("元.json"));
        QVERIFY(m_pad->saveDraft(draft));
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木一郎"));
        if (addressed) {
            typeText(field("addresseePostcode"), QStringLiteral("100-0001"));
            typeText(field("addresseeAddress"), QStringLiteral("東京都千代田区\n千代田1-1"));
            typeText(field("senderPostcode"), QStringLiteral("5300001"));
            typeText(field("senderAddress"), QStringLiteral("大阪市北区梅田1-1"));
            choose(field<QComboBox>("envelope"), QStringLiteral("はがき"));
        }
        letter::Letter typed = m_pad->editor().letter();
        if (tooLong)
            typed.body = QString(400000, u'あ');
        const QString unusable = m_dir.filePath(QStringLiteral("a file"));
        if (inFallback)
            QVERIFY(QFile(unusable).open(QIODevice::WriteOnly));
        const QString left =
            leaveCopy(inFallback ? unusable : recoveryDir(), typed, draft, fallbackDir());
        QVERIFY(left.startsWith(inFallback ? fallbackDir() : recoveryDir()));
        m_pad.reset(); // closes without asking: its destructor removes only its own copy
        makePad();
        std::unique_ptr<Answer> answer(Answer::withText(button));
        m_pad->offerRecovery();
        QCOMPARE(answer->name(), QStringLiteral("recoveryQuestion"));
        QCOMPARE(m_pad->editor().letter() == typed, restored);
        QCOMPARE(field<QLineEdit>("sender")->text(),
                 restored ? QStringLiteral("鈴木一郎") : QString());
        QCOMPARE(m_pad->draftPath(), restored ? draft : QString());
        QCOMPARE(m_pad->isWindowModified(), restored);
        QCOMPARE(tooLongWarningShown(), tooLong);
        QCOMPARE(shown(QStringLiteral("addresseePostcode")),
                 restored && addressed ? QStringLiteral("1000001") : QString());
        QCOMPARE(shown(QStringLiteral("envelope")),
                 restored && addressed ? QStringLiteral("はがき") : QStringLiteral("長形3号"));
        // Restored, the old copy made way for this pad's own; declined, it is gone. Its lock
        // goes with it: only this pad's is left.
        QVERIFY(!QFile::exists(left));
        QCOMPARE(files(recoveryDir(), QStringLiteral("*.json")).size(), restored ? 1 : 0);
        QCOMPARE(files(recoveryDir(), QStringLiteral("*.lock")).size(), 1);
        QCOMPARE(files(fallbackDir(), QStringLiteral("*")), QStringList());
        answer.reset(Answer::with(QMessageBox::Ok));
        m_pad->offerRecovery(); // offered once only
        QVERIFY(answer->name().isEmpty());
    }

    void aRunningPadsCopyIsNotOffered()
    {
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木"));
        m_pad->findChild<QTimer *>(QStringLiteral("recoveryTimer"))->start(0);
        QTRY_COMPARE(QDir(recoveryDir()).entryList({QStringLiteral("*.json")}).size(), 1);
        pad::PadWindow second(
            *m_remembered, [] { return today; }, recoveryDir());
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
        second.offerRecovery();
        QCoreApplication::processEvents();
        QVERIFY(answer->name().isEmpty());
    }

    void everyCopyWrittenIsOffered()
    {
        // A letter exactly at the copy's limit, with the longest draft path there is, quoted
        // at its longest; one character more is refused when written, not when read back.
        letter::Letter letter;
        const qint64 room = pad::Recovery::maxCopyBytes - letter::toJson(letter).size();
        letter.body = QString(room / 3, u'あ') + QString(room % 3, u'a');
        QCOMPARE(letter::toJson(letter).size(), pad::Recovery::maxCopyBytes);
        const QString draftPath = u'/' + QString(4094, QChar(1));
        letter::Letter over = letter;
        over.body += u'a';
        QVERIFY(!pad::Recovery(recoveryDir()).write(over, draftPath).isEmpty());
        const QString left = leaveCopy(recoveryDir(), letter, draftPath);
        QVERIFY(!left.isEmpty());

        pad::Recovery next(recoveryDir());
        const std::optional<pad::Recovery::Orphan> orphan = next.takeOrphan();
        QVERIFY(orphan);
        QCOMPARE(orphan->path, left);
        QVERIFY(orphan->letter == letter);
        QCOMPARE(orphan->draftPath, draftPath);
    }

    void anUnusableFolderIsToldAtStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");  // what is wrong, or what to do
        QTest::addColumn<bool>("fallback"); // a private runtime folder to keep the copy in
        QTest::newRow("a link") << QStringLiteral("link") << QStringLiteral("リンクを削除") << true;
        QTest::newRow("not ours") << QStringLiteral("other owner") << QStringLiteral("別のユーザー")
                                  << true;
        QTest::newRow("a file in its place")
            << QStringLiteral("file") << QStringLiteral("ファイルを移す") << true;
        QTest::newRow("no permission")
            << QStringLiteral("mode 000") << QStringLiteral("chmod 700") << true;
        QTest::newRow("a file in its path")
            << QStringLiteral("file above") << QStringLiteral("作れません") << true;
        QTest::newRow("a link, and no private fallback")
            << QStringLiteral("link") << QStringLiteral("こまめに保存") << false;
    }
    void anUnusableFolderIsToldAtStart()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        QFETCH(bool, fallback);
        m_pad.reset();
        QString folder = recoveryDir();
        QVERIFY(QDir(folder).removeRecursively()); // the first pad's
        const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        if (kind == u"link") {
            QVERIFY(QFile::link(elsewhere, folder));
        } else if (kind == u"other owner") {
            if (::geteuid() == 0) {
                QVERIFY(QDir().mkpath(folder));
                QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
            } else {
                folder = QStringLiteral("/usr"); // a folder of root's, which no write reaches
            }
        } else if (kind == u"file") {
            QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
        } else if (kind == u"mode 000") {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0) == 0);
        } else if (kind == u"file above") {
            QVERIFY(QDir(QFileInfo(folder).path()).removeRecursively());
            QVERIFY(QFile(QFileInfo(folder).path()).open(QIODevice::WriteOnly));
        }
        const auto restoreModes = qScopeGuard([&] {
            ::chmod(QFile::encodeName(recoveryDir()).constData(), 0700);
            ::chmod(QFile::encodeName(runtimeDir()).constData(), 0700);
        });
        if (!fallback) // open to others: no place only the writer can read
            QVERIFY(::chmod(QFile::encodeName(runtimeDir()).constData(), 0755) == 0);

        makePad(folder);
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
        m_pad->offerRecovery();
        QCOMPARE(answer->name(), QStringLiteral("recoveryFolderWarning"));
        QVERIFY2(answer->text().contains(folder), qPrintable(answer->text()));
        QVERIFY2(answer->text().contains(says), qPrintable(answer->text()));
        QCOMPARE(answer->text().contains(fallbackDir()), fallback);
        answer.reset(Answer::with(QMessageBox::Ok));
        m_pad->offerRecovery(); // said once
        QVERIFY(answer->name().isEmpty());

        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木"));
        auto *timer = m_pad->findChild<QTimer *>(QStringLiteral("recoveryTimer"));
        if (fallback) {
            timer->start(0);
            QTRY_COMPARE(files(fallbackDir(), QStringLiteral("*.json")).size(), 1);
            const QString copy =
                fallbackDir() + u'/' + files(fallbackDir(), QStringLiteral("*.json")).first();
            QCOMPARE(letter::readDraft(copy).letter, m_pad->editor().letter());
            QCOMPARE(QFile::permissions(copy), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadUser | QFileDevice::WriteUser);
        } else {
            QVERIFY(!timer->isActive());
            QVERIFY(!QFile::exists(fallbackDir()));
        }
        QCOMPARE(QDir(elsewhere).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    void aLetterTooLongToSaveIsToldAtOnce()
    {
        QVERIFY(!tooLongWarningShown());
        // Exactly as long as a draft may be, in three-byte characters and a few of one.
        const qint64 room = letter::maxDraftBytes - letter::toJson(m_pad->editor().letter()).size();
        auto *body = field<QPlainTextEdit>("body");
        typeText(body, QString(room / 3, u'あ') + QString(room % 3, u'a'));
        QCOMPARE(letter::toJson(m_pad->editor().letter()).size(), letter::maxDraftBytes);
        QVERIFY(!tooLongWarningShown());
        // Past the indented form, the draft is saved without its blanks, up to the limit again.
        typeText(body, QStringLiteral("a"));
        const qint64 blanks = letter::toJson(m_pad->editor().letter()).size() -
                              letter::savedDraft(m_pad->editor().letter()).size();
        QVERIFY(blanks > 0);
        typeText(body, QString(blanks - 1, u'a'));
        QCOMPARE(letter::savedDraft(m_pad->editor().letter()).size(), letter::maxDraftBytes);
        QVERIFY(!tooLongWarningShown());
        typeText(body, QStringLiteral("a"));
        QVERIFY(tooLongWarningShown());
        QVERIFY(field<QLabel>("tooLongWarning")->text().contains(QStringLiteral("保存できません")));
        // Still kept for a crash.
        m_pad->findChild<QTimer *>(QStringLiteral("recoveryTimer"))->start(0);
        QTRY_COMPARE(files(recoveryDir(), QStringLiteral("*.json")).size(), 1);
        QTest::keyClick(body, Qt::Key_Backspace);
        QVERIFY(!tooLongWarningShown());
    }

    void aDraftPathThatIsNoFileDoesNotBlockTheRestore_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a FIFO") << QStringLiteral("fifo");
        QTest::newRow("a socket") << QStringLiteral("socket");
        QTest::newRow("a device") << QStringLiteral("device");
    }
    void aDraftPathThatIsNoFileDoesNotBlockTheRestore()
    {
        QFETCH(QString, kind);
        const NotAFile draft(kind, m_dir.filePath(QStringLiteral("draft")));
        QVERIFY(draft.made());
        const QString path = draft.path();
        const QByteArray name = QFile::encodeName(path);
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木"));
        const letter::Letter typed = m_pad->editor().letter();
        QVERIFY(!leaveCopy(recoveryDir(), typed, path).isEmpty());
        m_pad.reset();
        makePad();

        // Should the restore block on the FIFO, a writer comes after 5 s to set it free.
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false, blocked = false;
        std::thread guard([&] {
            std::unique_lock lock(mutex);
            if (done.wait_for(lock, std::chrono::seconds(5), [&] { return finished; }))
                return;
            blocked = true;
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
        std::unique_ptr<Answer> answer(Answer::withText(QStringLiteral("復元する")));
        m_pad->offerRecovery();
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        done.notify_one();
        guard.join();
        QVERIFY(!blocked);
        QCOMPARE(answer->name(), QStringLiteral("recoveryQuestion"));
        QCOMPARE(m_pad->editor().letter(), typed);
        QCOMPARE(m_pad->draftPath(), path);
        QVERIFY(m_pad->isWindowModified());
        const letter::DraftRead read = letter::readDraft(path);
        QVERIFY(!read.letter);
        QVERIFY2(read.error.contains(QStringLiteral("通常のファイル")), qPrintable(read.error));
    }

    void staleLocksGoAndLiveOnesStay()
    {
        m_pad.reset();
        pad::Recovery running(recoveryDir()); // holds its lock, has no copy
        QVERIFY(running.isUsable());
        QVERIFY(QDir().mkpath(fallbackDir()));
        // Pads that ended with nothing unsaved, or whose copy was settled but not its lock.
        const QStringList stale = {recoveryDir() + QStringLiteral("/binsen-1-dead.lock"),
                                   fallbackDir() + QStringLiteral("/binsen-2-dead.lock")};
        for (const QString &lock : stale)
            QVERIFY(QFile(lock).open(QIODevice::WriteOnly));
        // A killed pad's copy keeps its lock until the offer settles both.
        letter::Letter unsaved;
        unsaved.sender = QStringLiteral("鈴木");
        const QString copy = leaveCopy(recoveryDir(), unsaved, QString());
        QVERIFY(!copy.isEmpty());
        const QString besideCopy = copy.chopped(5) + QStringLiteral(".lock");
        QVERIFY(QFile(besideCopy).open(QIODevice::WriteOnly));

        makePad();
        for (const QString &lock : stale)
            QVERIFY2(!QFile::exists(lock), qPrintable(lock));
        QVERIFY(QFile::exists(besideCopy));
        const QString runningLock = running.path().chopped(5) + QStringLiteral(".lock");
        QVERIFY(QFile::exists(runningLock));
        QCOMPARE(files(recoveryDir(), QStringLiteral("*.lock")).size(), 3); // and the new pad's

        std::unique_ptr<Answer> answer(Answer::withText(QStringLiteral("破棄する")));
        m_pad->offerRecovery();
        QCOMPARE(answer->name(), QStringLiteral("recoveryQuestion"));
        QVERIFY(!QFile::exists(copy));
        QVERIFY(!QFile::exists(besideCopy));
        QVERIFY(QFile::exists(runningLock));
    }

    void anUnsafeRecoveryFolderIsRefused()
    {
        // A link planted where the folder should be: nothing is written through it.
        const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("planted"))));
        const QString link = m_dir.filePath(QStringLiteral("planted/tsuzuripo"));
        QVERIFY(QFile::link(elsewhere, link));
        pad::Recovery recovery(link);
        QVERIFY(!recovery.isUsable());
        QVERIFY(!recovery.error().isEmpty());
        QVERIFY(!recovery.write(m_pad->editor().letter(), {}).isEmpty());
        QVERIFY(QDir(elsewhere).isEmpty());
    }

    void anOpenRecoveryFolderOfOursIsClosed()
    {
        const QString dir = m_dir.filePath(QStringLiteral("open/tsuzuripo"));
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0777) == 0);
        pad::Recovery recovery(dir);
        QVERIFY(recovery.isUsable());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(dir).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);
    }

    void recoveryFolderByTheBaseDirectoryRules()
    {
        const QByteArray state = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", "/x/state");
        QCOMPARE(pad::Recovery::defaultDirectory(), QStringLiteral("/x/state/tsuzuripo"));
        qputenv("XDG_STATE_HOME", "relative/state"); // not absolute: ignored
        QCOMPARE(pad::Recovery::defaultDirectory(),
                 QDir::homePath() + QStringLiteral("/.local/state/tsuzuripo"));
        qunsetenv("XDG_STATE_HOME");
        QCOMPARE(pad::Recovery::defaultDirectory(),
                 QDir::homePath() + QStringLiteral("/.local/state/tsuzuripo"));
        if (!state.isNull())
            qputenv("XDG_STATE_HOME", state);
    }
};

QTEST_MAIN(PadTest)
#include "tst_pad.moc"
