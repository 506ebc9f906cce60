// 列の割り当て: a CSV with headers the book does not know, each header's row pre-filled with what
// matched, OK refused with the reason until a name is placed and no field is chosen twice, and
// the window's 読み込み… asking only where it must, Cancel importing nothing.
#include "addressbook/book.h"
#include "addressbookfixture.h"
#include "pad/bookwindow.h"
#include "pad/mappingdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// None of these three headers is matched on its own, so every field has to be chosen by hand. The
// names hold an ASCII space for the whole-name split, and two rows leave the reading empty.
const QByteArray unknownCsv("お名前,よみ方,住まい\n山田 太郎,やまだ たろう,東京都千代田区\n"
                            "鈴木 一郎,,横浜市\n佐藤 花子,さとう はなこ,札幌市\n林 健,,大阪市\n");

// Combos are found by object name, numbered from 0 in header order. A missing one aborts the run,
// since callers use the pointer unchecked and QVERIFY cannot return from a function that gives a
// value.
QComboBox *fieldOf(QWidget *dialog, int i)
{
    auto *combo = dialog->findChild<QComboBox *>(u"mappingField%1"_s.arg(i));
    if (!combo)
        qFatal("no mappingField%d", i);
    return combo;
}

void choose(QComboBox *combo, const QString &label)
{
    const int index = combo->findText(label);
    // findText gives -1 for an unknown label, and setCurrentIndex(-1) would quietly clear the
    // combo, so a reworded label has to stop the run here.
    if (index < 0)
        qFatal("no choice %s", qPrintable(label));
    combo->setCurrentIndex(index);
}

// Answers whatever modal comes up while the window imports: the mapping dialog by `onDialog`,
// a message box by OK, remembering the box's name and text.
class Answerer : public QObject {
public:
    // Must exist before the import starts: a modal's nested event loop holds up the caller but
    // still fires this timer, which is how the answer gets in.
    explicit Answerer(std::function<void(pad::MappingDialog *)> onDialog) : m_onDialog(onDialog)
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<pad::MappingDialog *>(modal); dialog && !asked) {
                // Set before the handler runs, so later ticks never answer a mapping dialog a
                // second time.
                asked = true;
                m_onDialog(dialog);
            } else if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->isVisible()) {
                // Read before the click, which closes the box. The "name: text" form is what the
                // `told` column is matched against.
                told = box->objectName() + u": "_s + box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        m_timer.start();
    }
    bool asked = false;
    QString told;

private:
    std::function<void(pad::MappingDialog *)> m_onDialog;
    QTimer m_timer;
};

} // namespace

class MappingDialogTest : public QObject {
    Q_OBJECT
private:
    // Shared by all rows: in.csv is rewritten each time, while every book gets its own file.
    QTemporaryDir m_dir;

private slots:
    void eachHeaderShowsItsValuesAndWhatMatched()
    {
        // 血液型 has no matching field. Its cells are A, empty, B and O, and the sample expected
        // below is A、B、O, so the empty cell is skipped.
        const addressbook::CsvHeaders headers = addressbook::readCsvHeaders(
            "姓,血液型,〒\n山田,A,100-0001\n鈴木,,\n佐藤,B,\n林,O,\n", u"f.csv"_s);
        pad::MappingDialog dialog(headers, u"/some/where/f.csv"_s);
        QCOMPARE(fieldOf(&dialog, 0)->currentText(), u"姓"_s);
        QCOMPARE(fieldOf(&dialog, 1)->currentText(), u"読み込まない"_s);
        QCOMPARE(fieldOf(&dialog, 2)->currentText(), u"自宅〒"_s);
        QStringList texts;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            texts << label->text();
        QVERIFY2(texts.contains(u"A、B、O"_s), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(u"血液型"_s), qPrintable(texts.join(u'|')));
        for (int i = 0; i < 3; ++i)
            QVERIFY(fieldOf(&dialog, i)->accessibleName().contains(headers.headers.at(i).name));
        QVERIFY(dialog.findChild<QPushButton *>(u"mappingOk"_s)->isEnabled());
        // The ignored 血液型 column still has an entry, so mapping positions line up with header
        // positions.
        QCOMPARE(dialog.mapping().size(), 3);
    }

    void okWaitsForAMappingThatCanImport_data()
    {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("problem"); // empty: OK is enabled
        QTest::newRow("as it opens, nothing placed")
            << QStringList{u"読み込まない"_s, u"読み込まない"_s, u"読み込まない"_s}
            << u"「姓」か「氏名」に当たる列を選んでください"_s;
        QTest::newRow("only a given name") << QStringList{u"名"_s, u"名かな"_s, u"自宅住所1"_s}
                                           << u"「姓」か「氏名」に当たる列を選んでください"_s;
        QTest::newRow("a family name")
            << QStringList{u"姓"_s, u"姓かな"_s, u"自宅住所1"_s} << QString();
        QTest::newRow("a whole name")
            << QStringList{u"氏名（姓と名を空白で区切る）"_s, u"氏名かな"_s, u"読み込まない"_s}
            << QString();
        // The family name is placed, so only the duplicate is left to report. The message names
        // both headers, in file order, and then the field.
        QTest::newRow("two headers to one field")
            << QStringList{u"姓"_s, u"自宅住所1"_s, u"自宅住所1"_s}
            << u"「よみ方」と「住まい」が同じ「自宅住所1」に選ばれています"_s;
    }
    void okWaitsForAMappingThatCanImport()
    {
        QFETCH(QStringList, choices);
        QFETCH(QString, problem);
        pad::MappingDialog dialog(addressbook::readCsvHeaders(unknownCsv, u"f.csv"_s), u"f.csv"_s);
        dialog.show();
        // A child's isVisible() is false until its window is shown, so without this the check on
        // the problem line would fail for every refused row.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Passing through refused states on the way is fine; only the state after the last choice
        // is compared.
        for (int i = 0; i < choices.size(); ++i)
            choose(fieldOf(&dialog, i), choices.at(i));
        auto *ok = dialog.findChild<QPushButton *>(u"mappingOk"_s);
        auto *line = dialog.findChild<QLabel *>(u"mappingProblem"_s);
        QCOMPARE(ok->isEnabled(), problem.isEmpty());
        QCOMPARE(line->isVisible(), !problem.isEmpty());
        QCOMPARE(line->text(), problem);
        QCOMPARE(ok->accessibleDescription(), problem);
    }

    void chosenByKeysAlone()
    {
        pad::MappingDialog dialog(addressbook::readCsvHeaders(unknownCsv, u"f.csv"_s), u"f.csv"_s);
        dialog.show();
        // Active, not merely exposed: focusWidget() is null while no window of the application has
        // the focus.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), fieldOf(&dialog, 0));
        QTest::keyClick(fieldOf(&dialog, 0), Qt::Key_Home); // 姓, the first choice
        QTest::keyClick(fieldOf(&dialog, 0), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), fieldOf(&dialog, 1));
        // Home first gives a known start, so one Down lands on the second choice whatever the
        // combo opened with.
        QTest::keyClick(fieldOf(&dialog, 1), Qt::Key_Home);
        QTest::keyClick(fieldOf(&dialog, 1), Qt::Key_Down); // 名
        // A closed, non-editable combo ignores Return, so it reaches the dialog and presses its
        // default button. 姓 is placed by now, so OK is enabled.
        QTest::keyClick(fieldOf(&dialog, 1), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.mapping().at(0).slot, addressbook::CsvSlot::Family);
        QCOMPARE(dialog.mapping().at(1).slot, addressbook::CsvSlot::Given);
        QCOMPARE(dialog.mapping().at(2).slot, addressbook::CsvSlot::Ignore);
    }

    void theWindowAsksOnlyWhereItMust_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Rows where `asked` is false still carry "cancel", but it is never used.
        QTest::addColumn<QString>("answer"); // what the dialog is told: cancel, or a field for 1
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("told"); // the start of the message box, empty for none
        QTest::addColumn<QStringList>("added");
        QTest::newRow("unknown headers, mapped and imported")
            << unknownCsv << u"氏名（姓と名を空白で区切る）"_s << true
            << u"bookImported: 4件を追加"_s
            << QStringList{u"佐藤　花子"_s, u"鈴木　一郎"_s, u"林　健"_s, u"山田　太郎"_s};
        QTest::newRow("unknown headers, cancelled")
            << unknownCsv << u"cancel"_s << true << QString() << QStringList{};
        QTest::newRow("known headers import as before")
            << QByteArray("氏名,〒\n山田 太郎,100-0001\n") << u"cancel"_s << false
            << u"bookImported: 1件を追加"_s << QStringList{u"山田　太郎"_s};
        // The body writes these bytes to in.csv as well, so the suffix cannot be what marks them
        // as a vCard.
        QTest::newRow("a vCard is never mapped")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:森;鴎外;;;\r\nEND:VCARD\r\n")
            << u"cancel"_s << false << u"bookImported: 1件を追加"_s << QStringList{u"森　鴎外"_s};
        QTest::newRow("a broken file is told, not mapped")
            << QByteArray("お名前\n\"山田\n") << u"cancel"_s << false
            << u"bookError: "_s + m_dir.filePath(u"in.csv"_s) + u":2: 引用符"_s << QStringList{};
    }
    void theWindowAsksOnlyWhereItMust()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(QString, told);
        QFETCH(QStringList, added);
        // A fresh file per row, book-1.sqlite first; reusing one would carry the entries of
        // earlier rows over.
        static int books = 0;
        addressbook::Book book;
        QVERIFY(book.open(m_dir.filePath(u"book-%1.sqlite"_s.arg(++books))));
        // The book starts with one entry, so the import is seen to add to it. 阿部 is left out of
        // the names compared below.
        QVERIFY(book.add(person(u"阿部"_s, QString(), u"あべ"_s, QString())) > 0);
        const QString path = m_dir.filePath(u"in.csv"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();

        pad::BookWindow window(book);
        Answerer answerer([answer](pad::MappingDialog *dialog) {
            if (answer == u"cancel"_s) {
                dialog->findChild<QPushButton *>(u"mappingCancel"_s)->click();
                return;
            }
            // Only the first header is placed; the other two keep what the dialog opened with.
            choose(fieldOf(dialog, 0), answer);
            dialog->findChild<QPushButton *>(u"mappingOk"_s)->click();
        });
        window.importChosen(path);
        QCOMPARE(answerer.asked, asked);
        // Every string starts with the empty string, so a row expecting no box needs its own
        // check.
        QVERIFY2(told.isEmpty() ? answerer.told.isEmpty() : answerer.told.startsWith(told),
                 qPrintable(answerer.told));
        QStringList names;
        for (const addressbook::Entry &e : book.entries())
            if (e.familyName != u"阿部"_s)
                names << e.familyName + u'　' + e.givenName;
        // Both sides are sorted, so neither the order of the book nor that of the table matters.
        names.sort();
        added.sort();
        QCOMPARE(names, added);
        // A whole import is one undo step: four added entries still count 1, while a cancelled or
        // broken one leaves 0. 阿部 went straight into the book, not through the window's history.
        QCOMPARE(window.history()->count(), added.isEmpty() ? 0 : 1);
    }
};

QTEST_MAIN(MappingDialogTest)
#include "tst_mappingdialog.moc"
