// The address book's window: its list, search and editor, and every change on one history.
#include "addressbook/book.h"
#include "addressbookfixture.h"
#include "answer.h"
#include "letter/editor.h"
#include "pad/addressing.h"
#include "pad/bookwindow.h"
#include "pad/padwindow.h"
#include "pad/remembered.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using addressbook::Entry;

Q_DECLARE_METATYPE(addressbook::Entry)
Q_DECLARE_METATYPE(letter::Recipient)

class BookWindowTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<addressbook::Book> m_book;
    std::unique_ptr<pad::BookWindow> m_window;

    template <typename T = QWidget> T *field(const char *name)
    {
        T *w = m_window->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    QStringList listed()
    {
        QStringList names;
        QAbstractItemModel *model = field<QTableView>("bookList")->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }
    void pick(const QString &name)
    {
        const int row = int(listed().indexOf(name));
        QVERIFY2(row >= 0, qPrintable(name));
        auto *list = field<QTableView>("bookList");
        list->setCurrentIndex(list->model()->index(row, 0));
    }
    // Japanese arrives as an input method's commit.
    static void commit(QWidget *widget, const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(widget, &event);
    }
    void typeInto(const char *name, const QString &text)
    {
        auto *edit = field<QLineEdit>(name);
        edit->setFocus();
        edit->selectAll();
        commit(edit, text);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_book = std::make_unique<addressbook::Book>();
        static int books = 0; // a book of its own for every row
        QVERIFY2(m_book->open(m_dir.filePath(u"book-%1.sqlite"_s.arg(++books))),
                 qPrintable(m_book->error()));
        for (const Entry &e : {person(u"山田"_s, u"太郎"_s, u"やまだ"_s, u"たろう"_s),
                               person(u"山本"_s, u"花子"_s, u"やまもと"_s, u"はなこ"_s),
                               person(u"阿部"_s, u"一郎"_s, u"あべ"_s, u"いちろう"_s)}) {
            Entry withAddress = e;
            withAddress.home.line1 =
                e.familyName == u"阿部"_s ? u"神奈川県横浜市中区"_s : u"東京都千代田区"_s;
            QVERIFY(m_book->add(withAddress) > 0);
        }
        m_window = std::make_unique<pad::BookWindow>(*m_book);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        m_window.reset();
        m_book.reset();
    }

    void theListIsInTheBooksOrder()
    {
        QCOMPARE(listed(), (QStringList{u"阿部　一郎様"_s, u"山田　太郎様"_s, u"山本　花子様"_s}));
        QCOMPARE(field<QLabel>("bookCount")->text(), u"3件"_s);
    }

    void theSearchFindsAsYouType_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("よみ") << u"やま"_s << QStringList{u"山田　太郎様"_s, u"山本　花子様"_s};
        QTest::newRow("one kanji") << u"山"_s << QStringList{u"山田　太郎様"_s, u"山本　花子様"_s};
        QTest::newRow("an address") << u"横浜"_s << QStringList{u"阿部　一郎様"_s};
        QTest::newRow("nothing") << u"京都府"_s << QStringList{};
    }
    void theSearchFindsAsYouType()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        commit(field<QLineEdit>("bookSearch"), typed);
        QCOMPARE(listed(), found);
    }

    // Add, edit, delete and duplicate are each one step back and forth; what comes back is
    // the same entry, with its id.
    void everyChangeIsOneStep()
    {
        QUndoStack *history = m_window->history();
        QTest::mouseClick(field<QPushButton>("bookAdd"), Qt::LeftButton);
        QCOMPARE(m_book->count(), 4);
        typeInto("familyName", u"鈴木"_s);
        typeInto("familyReading", u"すずき"_s);
        QVERIFY(m_window->applyEdits());
        QCOMPARE(history->count(), 2);
        const qint64 id = m_window->currentEntry()->id;
        QCOMPARE(m_book->entry(id)->familyName, u"鈴木"_s);

        history->undo(); // the edit
        QCOMPARE(m_book->entry(id)->familyName, QString());
        history->undo(); // the add
        QCOMPARE(m_book->count(), 3);
        history->redo();
        history->redo();
        QCOMPARE(m_book->entry(id)->familyName, u"鈴木"_s);

        const Entry full = [this] {
            Entry e = fullEntry();
            e.id = m_book->add(e);
            return e;
        }();
        m_window->refresh();
        m_window->select(full.id);
        QTest::mouseClick(field<QPushButton>("bookDelete"), Qt::LeftButton);
        QVERIFY(!m_book->entry(full.id));
        history->undo();
        QCOMPARE(*m_book->entry(full.id), full); // every field, 連名 and history too

        QTest::mouseClick(field<QPushButton>("bookDuplicate"), Qt::LeftButton);
        QCOMPARE(m_book->count(), 6);
        history->undo();
        QCOMPARE(m_book->count(), 5);
    }

    // Moving to another entry keeps what was typed, and shows the entry chosen even when the
    // edit moved both in the book's order.
    void movingOnKeepsTheEditsAndShowsTheChosenEntry()
    {
        pick(u"阿部　一郎様"_s);
        typeInto("familyReading", u"わたなべ"_s); // 阿部 now sorts last
        pick(u"山田　太郎様"_s);
        QCOMPARE(field<QLineEdit>("familyName")->text(), u"山田"_s);
        QCOMPARE(listed().constLast(), u"阿部　一郎様"_s);
        const QList<Entry> all = m_book->entries();
        QCOMPARE(all.constLast().familyReading, u"わたなべ"_s);
        QCOMPARE(m_window->history()->count(), 1);
    }

    void aHistoryThatDoesNotReadIsNotLost()
    {
        pick(u"山田　太郎様"_s);
        field<QPlainTextEdit>("history")->setPlainText(u"にせん 年賀状送"_s);
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
        pick(u"山本　花子様"_s);
        QTRY_COMPARE(answer->name(), u"bookHistoryError"_s);
        QCOMPARE(field<QLineEdit>("familyName")->text(), u"山田"_s); // still the one being typed
        QCOMPARE(field<QPlainTextEdit>("history")->toPlainText(), u"にせん 年賀状送"_s);
        QCOMPARE(m_window->history()->count(), 0);
    }

    // 目上 is a field of the entry like any other: kept, one step, and carried to the letter.
    void theSuperiorMarkIsKeptAndUndone()
    {
        pick(u"山本　花子様"_s);
        auto *superior = field<QCheckBox>("superior");
        QVERIFY(!superior->isChecked());
        superior->setChecked(true);
        QSignalSpy spy(m_window.get(), &pad::BookWindow::writeLetterTo);
        QTest::mouseClick(field<QPushButton>("bookWrite"), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        const Entry e = spy.at(0).at(0).value<Entry>();
        QVERIFY(m_book->entry(e.id)->superior);
        QVERIFY(pad::recipientOf(e).superior);
        pick(u"山田　太郎様"_s);
        QVERIFY(!superior->isChecked());
        m_window->history()->undo();
        QVERIFY(!m_book->entry(e.id)->superior);
        pick(u"山本　花子様"_s);
        QVERIFY(!superior->isChecked());
    }

    void writingALetterTakesTheEntryAsSaved()
    {
        pick(u"山本　花子様"_s);
        typeInto("title", u"部長"_s);
        QSignalSpy spy(m_window.get(), &pad::BookWindow::writeLetterTo);
        QTest::mouseClick(field<QPushButton>("bookWrite"), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        const Entry e = spy.at(0).at(0).value<Entry>();
        QCOMPARE(e.title, u"部長"_s);
        QCOMPARE(*m_book->entry(e.id), e);
    }

    void anImportIsOneStepAndABrokenFileAddsNothing()
    {
        const QString good = m_dir.filePath(u"good.csv"_s);
        const QString broken = m_dir.filePath(u"broken.csv"_s);
        for (const auto &[path, bytes] :
             {std::pair{good,
                        u"氏名,フリガナ,〒,住所1\n佐藤 健,さとう けん,100-0001,東京都\n,,,\n"_s},
              std::pair{broken, u"氏名,フリガナ\n\"佐藤 健,さとう\n"_s}}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes.toUtf8());
        }
        const pad::BookWindow::Outcome bad = m_window->importFrom(broken);
        QVERIFY(!bad.ok);
        QVERIFY2(bad.message.contains(u"broken.csv"_s), qPrintable(bad.message));
        QCOMPARE(m_book->count(), 3);
        QCOMPARE(m_window->history()->count(), 0);

        const pad::BookWindow::Outcome ok = m_window->importFrom(good);
        QVERIFY2(ok.ok, qPrintable(ok.message));
        QVERIFY2(ok.message.startsWith(u"1件を追加"_s), qPrintable(ok.message));
        QCOMPARE(m_book->count(), 4);
        m_window->history()->undo();
        QCOMPARE(m_book->count(), 3);
        m_window->history()->redo();
        QCOMPARE(listed().count(u"佐藤　健様"_s) + listed().count(u"佐藤　健"_s), 1);

        const pad::BookWindow::Outcome fifo = m_window->importFrom(u"/dev/zero"_s);
        QVERIFY(!fifo.ok);
        QCOMPARE(m_book->count(), 4);
    }

    void anExportReadsBackAsTheSameBook()
    {
        m_book->add(fullEntry());
        const QString path = m_dir.filePath(u"out.csv"_s);
        const pad::BookWindow::Outcome out = m_window->exportTo(path);
        QVERIFY2(out.ok, qPrintable(out.message));
        addressbook::Book other;
        QVERIFY(other.open(m_dir.filePath(u"other.sqlite"_s)));
        pad::BookWindow window(other);
        QVERIFY(window.importFrom(path).ok);
        const auto withoutIds = [](QList<Entry> entries) {
            for (Entry &e : entries)
                e.id = 0;
            return entries;
        };
        QCOMPARE(withoutIds(other.entries()), withoutIds(m_book->entries()));
    }

    // An entry becomes the letter's addressee as the envelope needs it.
    void anEntryAsTheLettersAddressee_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<letter::Recipient>("recipient");
        Entry full = fullEntry();
        letter::Recipient toWork;
        toWork.name = u"髙橋　一郎"_s;
        toWork.honorific = u"様"_s;
        toWork.joint = {{u"花子"_s, u"様"_s}, {u"健太"_s, u"くん"_s}};
        toWork.company = u"㈱つづり商事"_s;
        toWork.department = u"営業本部\n第二課"_s;
        toWork.title = u"課長"_s;
        toWork.postcode = u"2200012"_s;
        toWork.address =
            u"神奈川県横浜市西区みなとみらい2-2-1\nランドマークタワー10階\n㈱つづり商事\n営業本部\n第二課"_s;
        toWork.superior = true;
        QTest::newRow("to the work address, the company below it") << full << toWork;

        Entry home = full;
        home.useWork = false;
        letter::Recipient toHome = toWork;
        toHome.postcode = u"1000001"_s;
        toHome.address = u"東京都千代田区千代田1-1\n二丁目\nつづりハイツ101"_s;
        QTest::newRow("to the home address") << home << toHome;

        Entry company;
        company.company = u"株式会社つづり"_s;
        company.home.postcode = u"〒100-000"_s; // a digit short: no postal code
        letter::Recipient toCompany;
        toCompany.company = u"株式会社つづり"_s;
        toCompany.honorific = u"御中"_s;
        QTest::newRow("a company without a name takes 御中") << company << toCompany;

        Entry many = person(u"山田"_s, u"太郎"_s, {}, {});
        many.honorific.clear();
        for (const QString &given : {u"花子"_s, u"一郎"_s, u"次郎"_s, u"三郎"_s})
            many.joints.append({given, {}, {}});
        letter::Recipient toMany;
        toMany.name = u"山田　太郎"_s;
        toMany.honorific = u"様"_s;
        toMany.joint = {{u"花子"_s, u"様"_s}, {u"一郎"_s, u"様"_s}, {u"次郎"_s, u"様"_s}};
        QTest::newRow("様 where none is given, three 連名 at most") << many << toMany;
    }
    void anEntryAsTheLettersAddressee()
    {
        QFETCH(Entry, entry);
        QFETCH(letter::Recipient, recipient);
        QCOMPARE(pad::recipientOf(entry), recipient);
    }

    // What the letter holds of its addressee is kept, and comes back as it was.
    void theAddresseeKeptInTheBookComesBack()
    {
        Entry home = fullEntry();
        home.useWork = false;
        const letter::Recipient recipient = pad::recipientOf(home);
        const Entry kept = pad::entryOf(recipient);
        QCOMPARE(kept.familyName, home.familyName);
        QCOMPARE(kept.givenName, home.givenName);
        QCOMPARE(kept.home.postcode, home.home.postcode);
        QCOMPARE(pad::recipientOf(kept).address, recipient.address);
        QCOMPARE(pad::recipientOf(kept).joint, recipient.joint);
        QCOMPARE(kept.superior, home.superior);
    }

    void theAddresseeIsSetInOneStep()
    {
        letter::Editor editor([] { return QDate(2027, 1, 5); });
        const letter::Letter before = editor.letter();
        editor.setRecipient(pad::recipientOf(fullEntry()));
        QCOMPARE(editor.letter().recipient, pad::recipientOf(fullEntry()));
        QCOMPARE(editor.text(letter::Part::AddresseePostcode), u"2200012"_s);
        editor.history()->undo();
        QCOMPARE(editor.letter(), before);
    }

    // The pad opens the book as a window of its own, writes to an entry, keeps its addressee in
    // the book, and offers the book's names in 宛名.
    void thePadWritesFromTheBookAndKeepsItsAddressee()
    {
        const QString path = m_book->path();
        m_window.reset();
        m_book.reset(); // the pad opens the book itself
        pad::Remembered remembered(m_dir.filePath(u"pad.conf"_s));
        pad::PadWindow padWindow(
            remembered, [] { return QDate(2027, 1, 5); }, QString());
        padWindow.setBookPath(path);
        padWindow.show();
        QVERIFY(!padWindow.bookWindow()); // nothing of the book before it is asked for
        padWindow.findChild<QAction *>(u"bookAction"_s)->trigger();
        pad::BookWindow *bookWindow = padWindow.bookWindow();
        QVERIFY(bookWindow && bookWindow->isVisible());

        auto *list = bookWindow->findChild<QTableView *>(u"bookList"_s);
        list->setCurrentIndex(list->model()->index(1, 0)); // 山田 太郎
        QTest::mouseClick(bookWindow->findChild<QPushButton *>(u"bookWrite"_s), Qt::LeftButton);
        QCOMPARE(padWindow.editor().letter().recipient.name, u"山田　太郎"_s);
        QCOMPARE(padWindow.editor().letter().recipient.honorific, u"様"_s);
        QCOMPARE(padWindow.editor().letter().recipient.address, u"東京都千代田区"_s);
        padWindow.editor().history()->undo(); // the addressee came as one step
        QCOMPARE(padWindow.editor().letter().recipient, letter::Recipient{});

        letter::Recipient someone;
        someone.name = u"佐藤　健"_s;
        someone.honorific = u"先生"_s;
        someone.postcode = u"1000001"_s;
        padWindow.editor().setRecipient(someone);
        QVERIFY(padWindow.registerAddressee());
        QCOMPARE(padWindow.book()->count(), 4);
        QCOMPARE(list->model()->rowCount(), 4); // the open window shows it at once

        auto *addressee = padWindow.findChild<QLineEdit *>(u"addressee"_s);
        QVERIFY(addressee->completer());
        addressee->completer()->setCompletionPrefix(u"佐藤"_s);
        QCOMPARE(addressee->completer()->currentCompletion(), u"佐藤　健"_s);
    }

    void aPadWithNoBookCreatesNoneUntilAskedFor()
    {
        pad::Remembered remembered(m_dir.filePath(u"pad2.conf"_s));
        const QString path = m_dir.filePath(u"none.sqlite"_s);
        pad::PadWindow padWindow(
            remembered, [] { return QDate(2027, 1, 5); }, QString());
        padWindow.setBookPath(path);
        padWindow.show();
        padWindow.findChild<QLineEdit *>(u"addressee"_s)->setFocus();
        QApplication::processEvents();
        QVERIFY(!QFileInfo::exists(path));
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
        QVERIFY(!padWindow.registerAddressee()); // nothing to keep: a new letter has no 宛名
        QCOMPARE(answer->name(), u"noAddressee"_s);
        QVERIFY(!QFileInfo::exists(path));
    }

    // The whole window by keyboard, and named for a screen reader.
    void everyControlIsReachableAndNamed()
    {
        QSet<QChar> mnemonics;
        const auto mnemonicOf = [](const QString &text) {
            const qsizetype at = text.indexOf(u'&');
            return at >= 0 && at + 1 < text.size() ? text[at + 1].toUpper() : QChar();
        };
        for (QWidget *w : m_window->findChildren<QWidget *>()) {
            QString text;
            if (auto *label = qobject_cast<QLabel *>(w))
                text = label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                text = button->text();
            if (const QChar m = mnemonicOf(text); !m.isNull()) {
                QVERIFY2(!mnemonics.contains(m), qPrintable(text));
                mnemonics << m;
            }
            const bool input = qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
                               qobject_cast<QComboBox *>(w) || qobject_cast<QTableView *>(w) ||
                               qobject_cast<QCheckBox *>(w);
            if (input && !w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"_s))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
    }
};

QTEST_MAIN(BookWindowTest)
#include "tst_bookwindow.moc"
