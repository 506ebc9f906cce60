// 差し込み印刷…: the rows the writer picks from, those left out and put back, the preview's
// steps, and the history recorded only on yes.
#include "addressbook/book.h"
#include "addressbookfixture.h"
#include "answer.h"
#include "pad/mergedialog.h"
#include "pad/padwindow.h"
#include "pad/remembered.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using addressbook::Entry;
using namespace Qt::StringLiterals;

namespace {

// A mourningYear of 0 means no history at all. Any other value adds one year with the mourning
// mark and no card sent, which the history test relies on when it looks for sent cards.
Entry addressed(Entry e, const QString &group, bool print, int mourningYear = 0)
{
    e.home = {QStringLiteral("100-0001"), QStringLiteral("東京都千代田区千代田1-1"), {}, {}};
    e.groups = {group};
    e.print = print;
    if (mourningYear) {
        addressbook::Year y;
        y.year = mourningYear;
        y.mourning = true;
        e.history = {y};
    }
    return e;
}

// The pad's clock, years before the machine's.
const QDate today(2026, 12, 20);

// Dated 2027, the year in which 上田 mourns, so the kind alone decides whether he is left out. The
// default kind is a plain letter, which keeps him in.
letter::Letter card(letter::Kind kind = letter::Kind::Letter)
{
    letter::Letter l;
    l.kind = kind;
    l.body = QStringLiteral("{宛名}様、本年もよろしく。");
    l.date = QDate(2027, 1, 1);
    l.sender = QStringLiteral("鈴木一郎");
    l.envelope = letter::Envelope::Hagaki;
    return l;
}

QStringList names(const QList<Entry> &entries)
{
    QStringList out;
    for (const Entry &e : entries)
        out << e.familyName;
    return out;
}

} // namespace

// Each test drives a MergeDialog through its widgets, found by object name, and reads the result
// back from chosen, the labels, the book or the written file. The book is the same at each start;
// by reading it runs 青木, 井上, 上田, 江藤, which fixes the row numbers the tests use. Questions the
// dialog asks are answered by an Answer set up beforehand.
class TestMergeDialog : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_book = std::make_unique<addressbook::Book>();
        QVERIFY(m_book->open(m_dir->filePath(QStringLiteral("book.sqlite"))));
        // Added out of reading order on purpose: the list must sort them. 井上 has printing off, 上田
        // mourns in 2027, and 江藤 is the only one outside 友人.
        for (const Entry &e :
             {addressed(person("上田", "三郎", "うえだ", "さぶろう"), "友人", true, 2027),
              addressed(person("青木", "一郎", "あおき", "いちろう"), "友人", true),
              addressed(person("井上", "二郎", "いのうえ", "じろう"), "友人", false),
              addressed(person("江藤", "四郎", "えとう", "しろう"), "仕事", true)})
            QVERIFY(m_book->add(e) > 0);
        m_face = typeset::Face::open();
        m_dialog = std::make_unique<pad::MergeDialog>(*m_book, card(), today, m_face);
    }
    void cleanup()
    {
        // The dialog was built on a reference to the book, so it goes first, then the book, then
        // the directory with the book's file.
        m_dialog.reset();
        m_book.reset();
        m_dir.reset();
    }

    void leavesOutAndPutsBack()
    {
        // For a plain letter mourning does not count, so 上田 is chosen and 井上 is the one left out.
        // As a 年賀状 below, the same book loses 上田 as well.
        QCOMPARE(names(m_dialog->chosen()), (QStringList{"青木", "上田", "江藤"}));
        QCOMPARE(find<QLabel>("mergeLeftOut")->text(),
                 QStringLiteral("印刷しない1件を除きました。チェックを入れると戻せます。"));
        // The letter's own kind says it is a 年賀状.
        openFor(letter::Kind::NewYear);
        QCOMPARE(find<QLabel>("mergeKind")->text(),
                 QStringLiteral("年賀状（その年に喪中の宛先を除く）"));
        QCOMPARE(names(m_dialog->chosen()), (QStringList{"青木", "江藤"}));
        QCOMPARE(
            find<QLabel>("mergeLeftOut")->text(),
            QStringLiteral("喪中の1件と印刷しない1件を除きました。チェックを入れると戻せます。"));
        // Looked up after openFor, which replaced the dialog: a widget pointer taken before it
        // would dangle.
        QListWidget *list = find<QListWidget>("mergeRecipients");
        // Those left out keep their row, with the reason after the name. Row 2 is 上田, after 青木 and
        // 井上.
        QCOMPARE(list->item(2)->text(), QStringLiteral("上田 三郎（喪中）"));
        list->item(2)->setCheckState(Qt::Checked);   // put back
        list->item(0)->setCheckState(Qt::Unchecked); // left out by hand
        QCOMPARE(names(m_dialog->chosen()), (QStringList{"上田", "江藤"}));
        // A filter keeps what the writer chose by hand.
        find<QComboBox>("mergeGroup")->setCurrentText(QStringLiteral("友人"));
        // 友人 holds 青木, 井上 and 上田. 青木 was unchecked by hand and 井上 has printing off, so 上田, put
        // back by hand, is the only one left.
        QCOMPARE(names(m_dialog->chosen()), (QStringList{"上田"}));
        // Index 0 is the entry that filters by no group. It has to be restored before the search,
        // because 江藤 is in 仕事 and both filters apply together.
        find<QComboBox>("mergeGroup")->setCurrentIndex(0);
        find<QLineEdit>("mergeSearch")->setText(QStringLiteral("えとう"));
        QCOMPARE(names(m_dialog->chosen()), (QStringList{"江藤"}));
        find<QLineEdit>("mergeSearch")->clear();
        // With both filters cleared the choice is the same as before them: 青木 still unchecked, 上田
        // still put back.
        QCOMPARE(names(m_dialog->chosen()), (QStringList{"上田", "江藤"}));
    }

    void stepsThroughThePreview()
    {
        QLabel *position = find<QLabel>("mergePosition");
        QPushButton *previous = find<QPushButton>("mergePrevious");
        QPushButton *next = find<QPushButton>("mergeNext");
        // Three of the four entries are chosen, since 井上 has printing off; the preview steps
        // through the chosen ones and not through the rows.
        QCOMPARE(position->text(), QStringLiteral("1 / 3"));
        QVERIFY(!previous->isEnabled());
        QVERIFY(!find<QLabel>("mergePreview")->pixmap().isNull());
        next->click();
        next->click();
        QCOMPARE(position->text(), QStringLiteral("3 / 3"));
        QVERIFY(!next->isEnabled());
        previous->click();
        QCOMPARE(position->text(), QStringLiteral("2 / 3"));
        // A search that matches nobody leaves no card to show, so the position falls to 0 / 0 and
        // saving is switched off.
        find<QLineEdit>("mergeSearch")->setText(QStringLiteral("誰もいない"));
        QCOMPARE(position->text(), QStringLiteral("0 / 0"));
        QVERIFY(!find<QPushButton>("mergeSavePdf")->isEnabled());
    }

    // Each control is named by its label and reached by the label's key, as a writer who
    // works by keys, or hears the dialog read, needs.
    void eachControlHasItsLabelAndKey_data()
    {
        // The label column holds the mnemonic as well: the letter after & is the one pressed with
        // Alt, so it must agree with the key column.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("label");
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("分類") << u"mergeGroup"_s << u"分類(&G)"_s << Qt::Key_G;
        QTest::newRow("検索") << u"mergeSearch"_s << u"検索(&S)"_s << Qt::Key_S;
        QTest::newRow("年") << u"mergeYear"_s << u"年(&Y)"_s << Qt::Key_Y;
        QTest::newRow("印刷するもの") << u"mergeOutput"_s << u"印刷するもの(&K)"_s << Qt::Key_K;
        QTest::newRow("宛先") << u"mergeRecipients"_s << u"宛先(&A)"_s << Qt::Key_A;
    }
    void eachControlHasItsLabelAndKey()
    {
        QFETCH(QString, control);
        QFETCH(QString, label);
        QFETCH(Qt::Key, key);
        // Looked up directly and not through find, which would abort the whole program: a missing
        // control then fails its own row only.
        QWidget *widget = m_dialog->findChild<QWidget *>(control);
        QVERIFY(widget);
        const QList<QLabel *> labels = m_dialog->findChildren<QLabel *>();
        // A label's mnemonic moves the focus to its buddy, so the buddy link is what ties the
        // visible label, the key and the control together.
        const auto named = std::find_if(labels.begin(), labels.end(),
                                        [widget](QLabel *l) { return l->buddy() == widget; });
        QVERIFY2(named != labels.end(), "no label names it");
        QCOMPARE((*named)->text(), label);
        QVERIFY(!QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).isEmpty());
        m_dialog->show();
        // Shortcuts and focus work only in an active window, so the test waits for it before
        // sending a key.
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
        // The focus is first put on a button that is not among the rows. Otherwise a control that
        // already had it would pass without the key doing anything.
        find<QPushButton>("mergeNext")->setFocus();
        QTest::keyClick(m_dialog.get(), key, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), widget);
    }

    // By keys alone: to the list by its label's key, to the 喪中 row, and Space puts it back.
    void aRowLeftOutIsPutBackByKeys()
    {
        openFor(letter::Kind::NewYear);
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
        QTest::keyClick(m_dialog.get(), Qt::Key_A, Qt::AltModifier);
        QListWidget *list = find<QListWidget>("mergeRecipients");
        QTRY_COMPARE(QApplication::focusWidget(), list);
        // Home goes to row 0, 青木, and two steps down pass 井上 to reach 上田 on row 2.
        QTest::keyClick(list, Qt::Key_Home);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentItem()->text(), u"上田 三郎（喪中）"_s);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(names(m_dialog->chosen()), (QStringList{"青木", "上田", "江藤"}));
        // The count went from two to three, so checking the row by key updates the preview as well
        // as the choice.
        QCOMPARE(find<QLabel>("mergePosition")->text(), u"1 / 3"_s);
    }

    void thePreviewSaysWhoseCardItShows()
    {
        // The accessible name stays fixed, while the description follows the recipient. It has to
        // be emptied when nobody is left, or a screen reader would go on naming the last one.
        QLabel *preview = find<QLabel>("mergePreview");
        QCOMPARE(preview->accessibleName(), u"プレビュー"_s);
        QCOMPARE(preview->accessibleDescription(), u"青木 一郎"_s);
        find<QPushButton>("mergeNext")->click();
        QCOMPARE(preview->accessibleDescription(), u"上田 三郎"_s);
        find<QLineEdit>("mergeSearch")->setText(u"誰もいない"_s);
        QCOMPARE(preview->accessibleDescription(), QString());
    }

    // What is recorded is the letter's kind, to those it went to.
    void recordsTheHistoryOnlyOnYes_data()
    {
        QTest::addColumn<letter::Kind>("kind");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<addressbook::Kind>("recorded");
        QTest::addColumn<QStringList>("sentTo");
        // 上田 belongs here because mourning leaves a recipient out of a 年賀状 only; the other kinds
        // go to him too.
        const QStringList all{"青木", "上田", "江藤"};
        QTest::newRow("a 年賀状, yes") << letter::Kind::NewYear << true
                                       << addressbook::Kind::NewYear << QStringList{"青木", "江藤"};
        // With no as the answer the history stays empty, so the recorded kind in this row is not
        // compared with anything.
        QTest::newRow("a 年賀状, no")
            << letter::Kind::NewYear << false << addressbook::Kind::NewYear << QStringList();
        QTest::newRow("a 残暑見舞い is a summer greeting")
            << letter::Kind::LateSummer << true << addressbook::Kind::SummerGreeting << all;
        QTest::newRow("a 余寒見舞い is a winter greeting")
            << letter::Kind::LateWinter << true << addressbook::Kind::WinterGreeting << all;
        QTest::newRow("a letter") << letter::Kind::Letter << true << addressbook::Kind::Letter
                                  << all;
    }
    void recordsTheHistoryOnlyOnYes()
    {
        QFETCH(letter::Kind, kind);
        QFETCH(bool, yes);
        QFETCH(addressbook::Kind, recorded);
        QFETCH(QStringList, sentTo);
        openFor(kind);
        const QString path = m_dir->filePath(QStringLiteral("年賀状.pdf"));
        // Set up before writeTo, because the question is asked during that call, and nothing after
        // it would run until it was answered.
        Answer *answer = Answer::with(yes ? QMessageBox::Yes : QMessageBox::No);
        QVERIFY(m_dialog->writeTo(path));
        QCOMPARE(answer->name(), QStringLiteral("mergeRecord"));
        delete answer;
        // Holds for both answers: the question is about the history, and the PDF is kept either
        // way.
        QVERIFY(QFile::exists(path));
        QStringList sent;
        // Read from the book itself, to see what was stored. 上田 already has a 2027 year for his
        // mourning, but with no card sent, so the test on sent keeps him out unless one was
        // recorded.
        for (const Entry &e : m_book->entries())
            for (const addressbook::Year &y : e.history)
                if (y.year == 2027 && y.sent != 0) {
                    QCOMPARE(y.sent, int(recorded));
                    sent << e.familyName;
                }
        QCOMPARE(sent, sentTo);
    }

    // One print job of every card, in the book's order, through the printer's own writer.
    void printsEveryCardAsOneJob()
    {
        openFor(letter::Kind::NewYear);
        QPrinter printer(QPrinter::HighResolution);
        // Output to a PDF needs no real printer and leaves a file whose pages can be counted.
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = m_dir->filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(path);
        Answer *answer = Answer::with(QMessageBox::No);
        QVERIFY(m_dialog->printOn(printer));
        QCOMPARE(answer->name(), QStringLiteral("mergeRecord"));
        delete answer;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        // The last part of the pattern keeps /Type /Pages, the node that groups the pages, from
        // being counted as a page.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
        // Two pages for 青木 and 江藤: as a 年賀状 the job leaves out 井上 and 上田.
        QCOMPARE(QString::fromLatin1(pdf).count(page), 2);
    }

    void aRefusedJobSaysWhoAndWritesNothing()
    {
        // Not passed through addressed, so this entry has no postcode. The dialog still chooses
        // it, and the refusal comes only when the job is run.
        Entry noPostcode = person("小野", "五郎", "おの", "ごろう");
        QVERIFY(m_book->add(noPostcode) > 0);
        // Built again after the entry is added, so that the recipients it starts with include 小野.
        m_dialog = std::make_unique<pad::MergeDialog>(*m_book, card(), today, m_face);
        const QString path = m_dir->filePath(QStringLiteral("out.pdf"));
        Answer *answer = Answer::with(QMessageBox::Ok);
        QVERIFY(!m_dialog->writeTo(path));
        QCOMPARE(answer->name(), QStringLiteral("mergeRefused"));
        QVERIFY2(answer->text().contains(QStringLiteral("小野 五郎: ")),
                 qPrintable(answer->text()));
        delete answer;
        QVERIFY(!QFile::exists(path));
        // The same refusal through the printer. It uses the path that was just shown to be free,
        // so a file there afterwards could come from printOn alone.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        answer = Answer::with(QMessageBox::Ok);
        QVERIFY(!m_dialog->printOn(printer));
        QCOMPARE(answer->name(), QStringLiteral("mergeRefused"));
        QVERIFY(answer->text().contains(QStringLiteral("小野 五郎: ")));
        delete answer;
        QVERIFY(!QFile::exists(path)); // nothing began printing
    }

    // ファイル → 差し込み印刷… opens the dialog on the pad's book and its letter.
    void thePadOpensItOnItsBook()
    {
        // The path is kept before the book is closed: the window gets the path and opens the book
        // by itself.
        const QString path = m_book->path();
        m_dialog.reset();
        m_book.reset();
        pad::Remembered remembered(m_dir->filePath(QStringLiteral("pad.conf")));
        pad::PadWindow window(
            remembered, [] { return QDate(2027, 1, 1); }, QString());
        window.setBookPath(path);
        window.show();
        QString shown;
        // Queued before the action, because trigger does not return while the modal dialog is
        // open. The timer fires in the dialog's own event loop, notes what it shows and rejects
        // it, which lets trigger come back.
        QTimer::singleShot(0, &window, [&shown] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            shown = dialog->objectName() + u' ' +
                    dialog->findChild<QLabel *>(QStringLiteral("mergePosition"))->text();
            qobject_cast<QDialog *>(dialog)->reject();
        });
        window.findChild<QAction *>(QStringLiteral("mergeAction"))->trigger();
        // If no dialog had opened, shown would still be empty and this would fail. The count of
        // three again leaves out only 井上.
        QCOMPARE(shown, QStringLiteral("mergeDialog 1 / 3"));
    }

    // An undated letter's year is the pad's clock's, not the machine's: a 年賀状 written on its
    // 2026-12-20 greets 2027.
    void anUndatedLettersYearComesFromThePadsClock_data()
    {
        QTest::addColumn<letter::Kind>("kind");
        QTest::addColumn<int>("year");
        // On 2026-12-20 a 年賀状 is for the coming New Year, 2027, while a 寒中見舞い keeps the year of
        // the day itself, 2026.
        QTest::newRow("年賀状") << letter::Kind::NewYear << 2027;
        QTest::newRow("寒中見舞い") << letter::Kind::MidWinter << 2026;
    }
    void anUndatedLettersYearComesFromThePadsClock()
    {
        QFETCH(letter::Kind, kind);
        QFETCH(int, year);
        letter::Letter undated = card(kind);
        // A default QDate is invalid, which is how a letter says it has no date; today, handed to
        // the dialog, is then used for the year.
        undated.date = QDate();
        m_dialog = std::make_unique<pad::MergeDialog>(*m_book, undated, today, m_face);
        QCOMPARE(find<QSpinBox>("mergeYear")->value(), year);
    }

private:
    // Replaces the dialog init made. Choices made by hand in the old one are lost, and widgets
    // found in it must be looked up again.
    void openFor(letter::Kind kind)
    {
        m_dialog = std::make_unique<pad::MergeDialog>(*m_book, card(kind), today, m_face);
    }
    // Ends the program when the name is missing or the widget is of another type, so callers can
    // use the result at once without a null check.
    template <typename T> T *find(const char *name)
    {
        T *widget = m_dialog->findChild<T *>(QLatin1StringView(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }

    // Declared so that destruction in reverse order takes the dialog first, then the face, the
    // book and the directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<addressbook::Book> m_book;
    std::shared_ptr<const typeset::Face> m_face;
    std::unique_ptr<pad::MergeDialog> m_dialog;
};

QTEST_MAIN(TestMergeDialog)
#include "tst_mergedialog.moc"
