// The address's first line filled in from a postcode as it is typed, in the pad's envelope
// fields and the book's editor alike: one town fills, several are offered, a line the writer
// typed is never replaced unasked, no data does nothing, and an input method's word in progress
// is left alone.
#include "addressbook/book.h"
#include "addressbook/postcodes.h"
#include "addressbookfixture.h"
#include "answer.h"
#include "letter/editor.h"
#include "pad/bookwindow.h"
#include "pad/padwindow.h"
#include "pad/remembered.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// In the post's format: one town, a code shared by two towns, and a town's 一円.
const QByteArray kenAll =
    "\"13101\",\"100  \",\"1000001\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"東京都\",\"千代田区\","
    "\"千代田\",0,0,0,0,0,0\r\n"
    "\"01409\",\"04824\",\"0482402\",\"ﾎｯｶｲﾄﾞｳ\",\"ﾖｲﾁｸﾞﾝﾆｷﾁｮｳ\",\"ｵｵｴ\",\"北海道\","
    "\"余市郡仁木町\",\"大江\",0,0,1,1,0,0\r\n"
    "\"01409\",\"04824\",\"0482402\",\"ﾎｯｶｲﾄﾞｳ\",\"ﾖｲﾁｸﾞﾝﾆｷﾁｮｳ\",\"ｼｶﾘﾍﾞﾂ\",\"北海道\","
    "\"余市郡仁木町\",\"然別\",0,0,0,1,0,0\r\n"
    "\"13361\",\"10001\",\"1000100\",\"ﾄｳｷｮｳﾄ\",\"ｵｵｼﾏﾏﾁ\",\"ｵｵｼﾏﾏﾁｲﾁｴﾝ\",\"東京都\",\"大島町\","
    "\"大島町一円\",0,0,0,0,0,0\r\n";

const QString chiyoda = u"東京都千代田区千代田"_s;
const QString oe = u"北海道余市郡仁木町大江"_s;
const QString shikaribetsu = u"北海道余市郡仁木町然別"_s;

void commit(QWidget *widget, const QString &text, const QString &preedit = {})
{
    QInputMethodEvent event(preedit, {});
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

// A code as the writer types it: digits from the keys, anything wider from the input method.
void type(QLineEdit *field, const QString &text)
{
    field->setFocus();
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(field, text);
    else
        commit(field, text);
}

} // namespace

class PostcodeFillTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<pad::Remembered> m_remembered;
    std::unique_ptr<pad::PadWindow> m_pad;
    std::unique_ptr<addressbook::Book> m_book;
    std::unique_ptr<pad::BookWindow> m_bookWindow;

    // One postcode field and its address, in either window.
    struct Surface {
        QLineEdit *postcode;
        std::function<QString()> address;         // the whole address, lines joined by LF
        std::function<void(const QString &)> set; // the address, as if typed
        std::function<void()> undo;
        std::function<QString()> kept; // the address as the book or the letter holds it
    };

    // Where the keys go: a popup and Tab act only in the active window.
    static void active(QWidget *window)
    {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            qFatal("the window is not active");
    }

    // A book with the postcode data (or none), then the window the surface is in.
    Surface surface(const QString &where, bool withData = true)
    {
        static int books = 0;
        m_path = m_dir.filePath(u"book-%1.sqlite"_s.arg(++books));
        auto book = std::make_unique<addressbook::Book>();
        if (!book->open(m_path))
            qFatal("%s", qPrintable(book->error()));
        if (withData) {
            const addressbook::PostcodeRead read = addressbook::readPostcodes(kenAll, u"ken"_s);
            if (!read.error.isEmpty() || !book->loadPostcodes(read.addresses))
                qFatal("no postcodes");
        }
        if (where.startsWith(u"book"_s)) {
            const qint64 id = book->add(person(u"山田"_s, u"太郎"_s, u"やまだ"_s, u"たろう"_s));
            m_book = std::move(book);
            m_bookWindow = std::make_unique<pad::BookWindow>(*m_book);
            m_bookWindow->show();
            active(m_bookWindow.get());
            m_bookWindow->select(id);
            const bool home = where == u"book home"_s;
            auto *line =
                m_bookWindow->findChild<QLineEdit *>(home ? u"homeLine1"_s : u"workLine1"_s);
            auto *second =
                m_bookWindow->findChild<QLineEdit *>(home ? u"homeLine2"_s : u"workLine2"_s);
            return {
                m_bookWindow->findChild<QLineEdit *>(home ? u"homePostcode"_s : u"workPostcode"_s),
                [line, second] {
                    return second->text().isEmpty() ? line->text()
                                                    : line->text() + u'\n' + second->text();
                },
                [line, second](const QString &text) {
                    line->setText(text.section(u'\n', 0, 0));
                    second->setText(text.section(u'\n', 1));
                },
                [this] {
                    QTest::mouseClick(m_bookWindow->findChild<QPushButton *>(u"bookUndo"_s),
                                      Qt::LeftButton);
                },
                [this, home, id] {
                    const addressbook::Entry e = *m_book->entry(id);
                    const addressbook::Address &a = home ? e.home : e.work;
                    return a.line2.isEmpty() ? a.line1 : a.line1 + u'\n' + a.line2;
                }};
        }
        book.reset(); // the pad opens the book itself
        m_remembered = std::make_unique<pad::Remembered>(m_dir.filePath(u"pad.conf"_s));
        m_pad = std::make_unique<pad::PadWindow>(
            *m_remembered, [] { return QDate(2027, 1, 5); }, QString());
        m_pad->setBookPath(m_path);
        m_pad->show();
        active(m_pad.get());
        const bool addressee = where == u"pad addressee"_s;
        auto *address = m_pad->findChild<QPlainTextEdit *>(addressee ? u"addresseeAddress"_s
                                                                     : u"senderAddress"_s);
        const letter::Part part =
            addressee ? letter::Part::AddresseeAddress : letter::Part::SenderAddress;
        return {
            m_pad->findChild<QLineEdit *>(addressee ? u"addresseePostcode"_s : u"senderPostcode"_s),
            [address] { return address->toPlainText(); },
            [address](const QString &text) { address->setPlainText(text); },
            [this] { m_pad->editor().history()->undo(); },
            [this, part] { return m_pad->editor().text(part); }};
    }

    static QAbstractItemView *offer(const Surface &s)
    {
        for (QCompleter *c : s.postcode->window()->findChildren<QCompleter *>())
            if (c->objectName() == s.postcode->objectName() + u"Offer"_s)
                return c->popup();
        return nullptr;
    }
    static QStringList offered(const Surface &s)
    {
        QStringList rows;
        QAbstractItemView *popup = offer(s);
        if (!popup || !popup->isVisible())
            return rows;
        for (int row = 0; row < popup->model()->rowCount(); ++row)
            rows << popup->model()->index(row, 0).data().toString();
        return rows;
    }

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup()
    {
        m_pad.reset();
        m_bookWindow.reset();
        m_book.reset();
    }

    // One town: its line goes first, the lines after it stay, and it is one step of its own,
    // which undo takes back while the code stays as typed.
    void oneTownFillsTheFirstLine_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("pad addressee, digits")
            << u"pad addressee"_s << u"1000001"_s << QString() << chiyoda;
        QTest::newRow("pad addressee, full width with a hyphen")
            << u"pad addressee"_s << u"１００－０００１"_s << u"\n一丁目一番"_s
            << chiyoda + u"\n一丁目一番"_s;
        QTest::newRow("pad sender, hyphen")
            << u"pad sender"_s << u"100-0001"_s << QString() << chiyoda;
        QTest::newRow("pad sender, a town's 一円")
            << u"pad sender"_s << u"1000100"_s << QString() << u"東京都大島町"_s;
        QTest::newRow("book home, full width")
            << u"book home"_s << u"１０００００１"_s << QString() << chiyoda;
        QTest::newRow("book work, hyphen, a second line")
            << u"book work"_s << u"100-0001"_s << u"\n二階"_s << chiyoda + u"\n二階"_s;
    }
    void oneTownFillsTheFirstLine()
    {
        QFETCH(QString, where);
        QFETCH(QString, typed);
        QFETCH(QString, before);
        QFETCH(QString, after);
        Surface s = surface(where);
        s.set(before);
        type(s.postcode, typed);
        QCOMPARE(s.address(), after);
        QCOMPARE(s.kept(), after);
        QCOMPARE(offered(s), QStringList());
        s.set(after + u"1-1"_s); // typing after it is a step of its own
        s.undo();
        QCOMPARE(s.address(), after);
        s.undo();
        QCOMPARE(s.address(), before);
        QCOMPARE(s.kept(), before);
        QCOMPARE(s.postcode->text(), typed);
    }

    // Several towns, or a line already there: a list, nothing changed until a row is chosen;
    // Escape leaves the line as it was.
    void aChoiceIsOffered_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("downs"); // then Return; 0: Escape; -1: Tab
        QTest::addColumn<QString>("after");
        const QStringList towns{oe, shikaribetsu};
        QTest::newRow("pad, two towns, the second")
            << u"pad addressee"_s << QString() << u"048-2402"_s << towns << 2 << shikaribetsu;
        QTest::newRow("pad, two towns, Escape")
            << u"pad sender"_s << QString() << u"0482402"_s << towns << 0 << QString();
        QTest::newRow("pad, a line there, replaced")
            << u"pad addressee"_s << u"東京都港区\n芝公園"_s << u"1000001"_s << QStringList{chiyoda}
            << 1 << chiyoda + u"\n芝公園"_s;
        QTest::newRow("pad, a line there, Escape")
            << u"pad addressee"_s << u"東京都港区"_s << u"1000001"_s << QStringList{chiyoda} << 0
            << u"東京都港区"_s;
        QTest::newRow("pad, a line there, Tab to the next field")
            << u"pad addressee"_s << u"東京都港区"_s << u"1000001"_s << QStringList{chiyoda} << -1
            << u"東京都港区"_s;
        QTest::newRow("book, two towns, the first")
            << u"book home"_s << QString() << u"0482402"_s << towns << 1 << oe;
        QTest::newRow("book, a line there, Escape")
            << u"book work"_s << u"東京都港区"_s << u"1000001"_s << QStringList{chiyoda} << 0
            << u"東京都港区"_s;
        QTest::newRow("book, a line there, replaced")
            << u"book home"_s << u"東京都港区"_s << u"1000001"_s << QStringList{chiyoda} << 1
            << chiyoda;
        QTest::newRow("pad, the line is one of them: nothing asked")
            << u"pad addressee"_s << shikaribetsu << u"0482402"_s << QStringList() << 0
            << shikaribetsu;
    }
    void aChoiceIsOffered()
    {
        QFETCH(QString, where);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        QFETCH(int, downs);
        QFETCH(QString, after);
        Surface s = surface(where);
        s.set(before);
        type(s.postcode, typed);
        QCOMPARE(this->offered(s), offered);
        QCOMPARE(s.address(), before);
        if (!offered.isEmpty()) {
            QAbstractItemView *popup = offer(s);
            for (int i = 0; i < downs; ++i)
                QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, downs > 0   ? Qt::Key_Return
                                   : downs < 0 ? Qt::Key_Tab
                                               : Qt::Key_Escape);
            QTRY_VERIFY(!popup->isVisible());
            QCOMPARE(QApplication::focusWidget() == s.postcode, downs >= 0);
        }
        QCOMPARE(s.address(), after);
        QCOMPARE(s.postcode->text(), typed);
        if (after != before) { // the choice is one step too
            s.undo();
            QCOMPARE(s.address(), before);
        }
    }

    // Without postcode data, a complete code changes nothing and asks nothing; the pad says
    // why once, quietly, and makes no book where there was none.
    void noDataDoesNothing_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("pad, a book without data") << u"pad addressee"_s;
        QTest::newRow("pad, no book") << u"pad sender"_s;
        QTest::newRow("book") << u"book home"_s;
    }
    void noDataDoesNothing()
    {
        QFETCH(QString, where);
        Surface s = surface(where, false);
        if (QString(QTest::currentDataTag()) == u"pad, no book"_s) {
            QFile::remove(m_path);
            QFile::remove(m_path + u"-wal"_s);
            QFile::remove(m_path + u"-shm"_s);
        }
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
        type(s.postcode, u"1000001"_s);
        QApplication::processEvents();
        QCOMPARE(s.address(), QString());
        QCOMPARE(offered(s), QStringList());
        QCOMPARE(answer->name(), QString());
        if (m_pad) {
            QVERIFY(m_pad->statusBar()->currentMessage().contains(u"郵便番号データ"_s));
            m_pad->statusBar()->clearMessage();
            s.postcode->clear();
            type(s.postcode, u"1000001"_s);
            QCOMPARE(m_pad->statusBar()->currentMessage(), QString()); // once is enough
            QCOMPARE(QFileInfo::exists(m_path), where != u"pad sender"_s);
        }
    }

    // 郵便番号データの読み込み… replaces the data whole; a file that does not read leaves what
    // was loaded before, and says so.
    void theWindowLoadsThePostsFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("filled"); // the first line 1000001 fills afterwards
        QTest::newRow("the post's file") << kenAll << true << chiyoda;
        QTest::newRow("a broken row keeps the data")
            << QByteArray("\"13101\",\"100\n") << false << u"東京都港区芝公園"_s;
        QTest::newRow("no file keeps the data") << QByteArray() << false << u"東京都港区芝公園"_s;
    }
    void theWindowLoadsThePostsFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, ok);
        QFETCH(QString, filled);
        Surface s = surface(u"book home"_s, false);
        // What was loaded before: the same code, another town.
        QByteArray before = kenAll;
        before.replace("\"千代田区\",\"千代田\"", "\"港区\",\"芝公園\"");
        const addressbook::PostcodeRead read = addressbook::readPostcodes(before, u"ken"_s);
        QVERIFY(m_book->loadPostcodes(read.addresses));

        const QString path = m_dir.filePath(u"KEN_ALL.CSV"_s);
        QFile::remove(path);
        if (!file.isEmpty()) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        const pad::BookWindow::Outcome outcome = m_bookWindow->loadPostcodesFrom(path);
        QCOMPARE(outcome.ok, ok);
        QVERIFY2(outcome.message.contains(ok ? u"4件"_s : u"KEN_ALL.CSV"_s),
                 qPrintable(outcome.message));
        type(s.postcode, u"1000001"_s);
        QTRY_COMPARE(s.address(), filled);
    }

    // A code completed while the input method is still composing waits for the word to end,
    // and the line is filled only then.
    void aWordBeingComposedIsLeftAlone_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("pad") << u"pad addressee"_s;
        QTest::newRow("book") << u"book work"_s;
    }
    void aWordBeingComposedIsLeftAlone()
    {
        QFETCH(QString, where);
        Surface s = surface(where);
        type(s.postcode, u"100000"_s);
        commit(s.postcode, u"1"_s, u"ー"_s); // the last digit, and a new word begun
        QCOMPARE(s.postcode->text(), u"1000001"_s);
        QCOMPARE(s.address(), QString());
        commit(s.postcode, QString()); // the word dropped
        QCOMPARE(s.address(), chiyoda);
    }

    // The book is opened by the first complete code, not by the keys before it: a book open
    // in WAL mode has its -wal file beside it.
    void theBookOpensAtTheFirstCompleteCode()
    {
        Surface s = surface(u"pad sender"_s);
        const QString wal = m_path + u"-wal"_s;
        QVERIFY(!QFileInfo::exists(wal));
        type(s.postcode, u"100000"_s);
        QVERIFY(!QFileInfo::exists(wal));
        type(s.postcode, u"1"_s);
        QCOMPARE(s.address(), chiyoda);
        QVERIFY(QFileInfo::exists(wal));
    }

    // The code is asked for again once the field shows something else, as for a new letter.
    void theSameCodeTypedAgainInANewLetterFills()
    {
        Surface s = surface(u"pad addressee"_s);
        type(s.postcode, u"1000001"_s);
        QCOMPARE(s.address(), chiyoda);
        m_pad->editor().newLetter();
        QCOMPARE(s.postcode->text(), QString());
        commit(s.postcode, u"1000001"_s);
        QCOMPARE(s.address(), chiyoda);
    }
};

QTEST_MAIN(PostcodeFillTest)
#include "tst_postcodefill.moc"
