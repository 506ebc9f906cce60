// The address book's file: where it lives and who may read it, what it refuses, its migration,
// its changes (each whole or not at all), its order and its search.
#include "addressbook/book.h"
#include "addressbook/collation.h"
#include "addressbookfixture.h"
#include "filebytes.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using addressbook::Book;
using addressbook::Entry;

namespace {

// Uses lstat, so a link is judged itself and not what it points to. A path that is not there gives
// -1, which equals no mode, so a missing file fails the comparison instead of passing it.
int modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Runs SQL on a file through a connection of the test's own, as another program would.
QVariant rawSql(const QString &path, const QStringList &statements)
{
    // Holds the first column of the first row of the last statement that gave one; an INSERT or
    // UPDATE gives no row and leaves it alone. If the file cannot be opened it stays invalid and
    // reads as an empty string or 0.
    QVariant last;
    {
        // The handle and the query live in this block because Qt wants both gone before
        // removeDatabase; otherwise it warns that the connection is still in use. The name "raw"
        // is free again after each call.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            for (const QString &s : statements)
                if (query.exec(s) && query.next())
                    last = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return last;
}

// Sets the search only, so the group keeps its default and does not narrow the result.
addressbook::Query matching(const QString &search)
{
    addressbook::Query query;
    query.search = search;
    return query;
}

// Joins family and given name without a blank and keeps the order of the list, so one comparison
// checks both which entries came and how they were sorted.
QStringList names(const QList<Entry> &entries)
{
    QStringList list;
    for (const Entry &e : entries)
        list << e.familyName + e.givenName;
    return list;
}

} // namespace

class AddressBookTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each row of its data, so no
    // row sees the files of the one before.
    void init();
    void makesAPrivateBook();
    void refusesWhatIsNotTheUsers_data();
    void refusesWhatIsNotTheUsers();
    void refusesWhatIsNotABook_data();
    void refusesWhatIsNotABook();
    void migratesAfterACopy_data();
    void migratesAfterACopy();
    void keepsEveryFieldAndPutsBackARemovedEntry();
    void updatesAndDuplicates();
    void twoBooksShareOneFile();
    void sortsByReading_data();
    void sortsByReading();
    void ordersAnewAfterICUChanges();
    void searchesAsYouType_data();
    void searchesAsYouType();
    void filtersByGroup();
    void importsAllOrNothing();
    void fullDiskLosesNothing();
    void readOnlyFolderLosesNothing();
    void killDuringImportLeavesItWhole();

private:
    // Owned here and replaced by init(); replacing it deletes the previous folder with what is in
    // it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Only names the file. Whether it exists, and as what, is up to each test.
    QString bookPath() const { return m_dir->filePath(QStringLiteral("book.sqlite")); }
};

void AddressBookTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void AddressBookTest::makesAPrivateBook()
{
    // The default path follows XDG_DATA_HOME, so this keeps the test away from the book of whoever
    // runs it. The folder "data" is not made beforehand: open() has to make both levels.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("data"))));
    const QString expected = m_dir->filePath(QStringLiteral("data/tsuzuripo/addressbook.sqlite"));
    QCOMPARE(Book::defaultPath(), expected);
    {
        // The block matters: the log file's mode can only be checked while the book is open, since
        // SQLite removes the -wal file when the last connection closes. The entry added below
        // makes sure something has been written to it.
        Book book;
        QVERIFY2(book.open(), qPrintable(book.error()));
        QCOMPARE(book.path(), expected);
        QCOMPARE(book.version(), Book::currentVersion);
        QVERIFY(book.add(person(QStringLiteral("山田"), QStringLiteral("太郎"),
                                QStringLiteral("やまだ"), QStringLiteral("たろう"))));
        QCOMPARE(modeOf(m_dir->filePath(QStringLiteral("data/tsuzuripo"))), 0700);
        QCOMPARE(modeOf(expected), 0600);
        QCOMPARE(modeOf(expected + QStringLiteral("-wal")), 0600);
    }
    // WAL mode is recorded in the file itself, so another connection still sees it after the book
    // has closed.
    QCOMPARE(rawSql(expected, {QStringLiteral("PRAGMA journal_mode")}).toString(),
             QStringLiteral("wal"));
    // A folder left open to others is closed again.
    QVERIFY(::chmod(QFile::encodeName(m_dir->filePath(QStringLiteral("data/tsuzuripo"))), 0755) ==
            0);
    // Opening the existing book must put the folder's mode back and still keep the one entry.
    Book book;
    QVERIFY2(book.open(), qPrintable(book.error()));
    QCOMPARE(book.count(), 1);
    QCOMPARE(modeOf(m_dir->filePath(QStringLiteral("data/tsuzuripo"))), 0700);
    qunsetenv("XDG_DATA_HOME");
}

void AddressBookTest::refusesWhatIsNotTheUsers_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the folder is a link") << "folder-link";
    QTest::newRow("the book is a link") << "file-link";
    QTest::newRow("the book's log is a link") << "wal-link";
    QTest::newRow("the book is another user's") << "other-user";
    QTest::newRow("the folder is another user's") << "other-folder";
}

void AddressBookTest::refusesWhatIsNotTheUsers()
{
    QFETCH(QString, how);
    const QString data = m_dir->filePath(QStringLiteral("data"));
    const QString folder = data + QStringLiteral("/tsuzuripo");
    const QString file = folder + QStringLiteral("/addressbook.sqlite");
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    // The links lead here. The folder exists, so a link to it works and a refusal cannot come from
    // a dangling path.
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QDir().mkpath(data));
    // Without root only these two rows are skipped; the three rows with links still run.
    if ((how == "other-user" || how == "other-folder") && geteuid() != 0)
        QSKIP("Giving a file to another user needs root.");
    if (how == "folder-link") {
        // The link has to take the folder's own name, so the folder must not be made first as in
        // the other cases.
        QVERIFY(QFile::link(elsewhere, folder));
    } else {
        QVERIFY(QDir().mkpath(folder));
        if (how == "file-link") {
            // To a file that is there, so that only the check of the link refuses it.
            QFile planted(elsewhere + QStringLiteral("/planted.sqlite"));
            QVERIFY(planted.open(QIODevice::WriteOnly));
            planted.close();
            QVERIFY(QFile::link(planted.fileName(), file));
        }
        // This target is not made, unlike the planted book: a log written through the link would
        // appear in "elsewhere" and be found by the last check.
        if (how == "wal-link")
            QVERIFY(
                QFile::link(elsewhere + QStringLiteral("/planted"), file + QStringLiteral("-wal")));
        // The file is empty and sits in a folder of the right owner, so only the file's owner can
        // be the reason for the refusal.
        if (how == "other-user") {
            QFile planted(file);
            QVERIFY(planted.open(QIODevice::WriteOnly));
            planted.close();
            QVERIFY(::chown(QFile::encodeName(file), 65534, 65534) == 0);
        }
        if (how == "other-folder")
            QVERIFY(::chown(QFile::encodeName(folder), 65534, 65534) == 0);
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    Book book;
    QVERIFY(!book.open());
    qunsetenv("XDG_DATA_HOME");
    // The message names the book's file in every row, also where the folder is what was refused.
    QVERIFY2(book.error().contains(file), qPrintable(book.error()));
    // Nothing may have been written through a link. The one file allowed is the empty
    // planted.sqlite of the "file-link" row, and it must still have size 0. Hidden files count
    // too.
    const QFileInfoList left = QDir(elsewhere).entryInfoList(QDir::Files | QDir::Hidden);
    QVERIFY(left.isEmpty() || (left.size() == 1 && left.first().size() == 0));
}

void AddressBookTest::refusesWhatIsNotABook_data()
{
    QTest::addColumn<QString>("how");
    // Only the words that tell the cases apart; the test looks for them inside the whole message.
    QTest::addColumn<QString>("message");
    QTest::newRow("a text file") << "text"
                                 << "住所録ではありません";
    QTest::newRow("another program's database") << "sqlite"
                                                << "ほかのプログラム";
    QTest::newRow("a book of a newer version") << "newer"
                                               << "新しい版";
    QTest::newRow("a book without its version") << "unversioned"
                                                << "壊れています";
}

void AddressBookTest::refusesWhatIsNotABook()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    const QString path = bookPath();
    if (how == "text") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("姓,名\n山田,太郎\n");
    } else if (how == "sqlite") {
        // A sound SQLite file with a table the book does not know: that it opens as a database
        // must not be enough.
        rawSql(path, {QStringLiteral("CREATE TABLE notes (body TEXT)"),
                      QStringLiteral("INSERT INTO notes VALUES ('x')")});
    } else {
        {
            // The last two rows start from a real book, closed at the end of this block, so that
            // the version number is the only thing wrong with it.
            Book book;
            QVERIFY(book.open(path));
        }
        // 99 stands for a version above the current one. 0 is what SQLite reports for a file whose
        // version was never set, so a book with its tables and a 0 must not be taken for a new,
        // empty file.
        rawSql(path, {how == "newer" ? QStringLiteral("PRAGMA user_version = 99")
                                     : QStringLiteral("PRAGMA user_version = 0")});
    }
    // Taken after the file is prepared and before open(), so the comparisons below cover the
    // refusal alone: the same bytes, and no backup, log or other file left beside them.
    const QByteArray before = readFile(path);
    const QStringList filesBefore = QDir(m_dir->path()).entryList(QDir::Files);
    Book book;
    QVERIFY(!book.open(path));
    QVERIFY2(book.error().contains(message) && book.error().contains(path),
             qPrintable(book.error()));
    QVERIFY(!book.isOpen());
    QCOMPARE(readFile(path), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), filesBefore);
}

void AddressBookTest::migratesAfterACopy_data()
{
    // The version the book is first made with. It also gives the expected name of the copy.
    QTest::addColumn<int>("from");
    QTest::newRow("from the first version") << 1;
    QTest::newRow("from the version before 目上") << 2;
}

void AddressBookTest::migratesAfterACopy()
{
    QFETCH(int, from);
    {
        // Given a version, open() makes the book as that version had it and stops there. The block
        // closes it before the raw insert and before the migration.
        Book old;
        QVERIFY2(old.open(bookPath(), from), qPrintable(old.error()));
        QCOMPARE(old.version(), from);
    }
    // Written as that version's program wrote it: only the columns it had.
    rawSql(bookPath(),
           {QStringLiteral(
               "INSERT INTO entries (family, given, family_reading, given_reading, honorific,"
               " company, company_reading, department1, department2, title, home_postcode,"
               " home_line1, home_line2, home_line3, work_postcode, work_line1, work_line2,"
               " work_line3, use_work, print, former_name, note, sort_key, name_key) VALUES"
               " ('髙橋', '一郎', 'たかはし', 'いちろう', '様', '', '', '', '', '', '', '', '',"
               " '', '', '', '', '', 0, 1, '', '', x'', x'')")});
    Book book;
    QVERIFY2(book.open(bookPath()), qPrintable(book.error()));
    QCOMPARE(book.version(), Book::currentVersion);
    QCOMPARE(book.count(), 1);
    // From version 1 the copy is book.sqlite.v1.bak, from version 2 book.sqlite.v2.bak.
    QCOMPARE(book.backupPath(), bookPath() + QStringLiteral(".v%1.bak").arg(from));
    // The copy holds the same people as the book, so it must be just as private.
    QCOMPARE(modeOf(book.backupPath()), 0600);
    // The old version number and the row inside the copy show that it was taken before the
    // migration changed anything.
    QCOMPARE(rawSql(book.backupPath(), {QStringLiteral("PRAGMA user_version")}).toInt(), from);
    QCOMPARE(rawSql(book.backupPath(), {QStringLiteral("SELECT family FROM entries")}).toString(),
             QStringLiteral("髙橋"));
    // An entry from before 目上 is not marked, and can be.
    Entry e = book.entries().value(0);
    QCOMPARE(e.familyName, QStringLiteral("髙橋"));
    QVERIFY(!e.superior);
    // Setting the mark and reading it back shows that the migrated file really stores it.
    e.superior = true;
    QVERIFY2(book.update(e), qPrintable(book.error()));
    QVERIFY(book.entry(e.id)->superior);
    // Opening an up-to-date book copies nothing.
    book.close();
    // The same object is used again, so backupPath() must be emptied by this open and not keep the
    // path from the migration.
    QVERIFY(book.open(bookPath()));
    QVERIFY(book.backupPath().isEmpty());
}

void AddressBookTest::keepsEveryFieldAndPutsBackARemovedEntry()
{
    Book book;
    QVERIFY(book.open(bookPath()));
    const qint64 id = book.add(fullEntry());
    QVERIFY2(id > 0, qPrintable(book.error()));
    Entry expected = fullEntry();
    // The id is given by the book when the entry is added, so the expected entry has to take it
    // over before the two are compared.
    expected.id = id;
    QCOMPARE(book.entry(id), expected);

    QVERIFY(book.remove(id));
    QVERIFY(!book.entry(id));
    // A removed entry must be gone from the search as well as from the list.
    QCOMPARE(book.entries(matching(QStringLiteral("横浜"))).size(), 0);
    // Added between removal and restoring on purpose: SQLite can hand out the highest freed row id
    // again, and if this entry got it, restore() would find its id taken.
    QVERIFY(book.add(person(QStringLiteral("山田"), QStringLiteral("太郎"), QString(), QString())));
    QVERIFY2(book.restore(expected), qPrintable(book.error()));
    QCOMPARE(book.entry(id), expected);
    QCOMPARE(book.entries(matching(QStringLiteral("横浜"))).size(), 1);
    // The id is taken: restoring again is refused and changes nothing.
    QVERIFY(!book.restore(expected));
    QCOMPARE(book.count(), 2);
    // Too many 連名 is refused whole.
    Entry crowded = expected;
    // resize() fills the list up with blank joint names; five are more than the book accepts. The
    // entry must read as before afterwards, so nothing of the refused update may stay.
    crowded.joints.resize(5);
    QVERIFY(!book.update(crowded));
    QCOMPARE(book.entry(id), expected);
}

void AddressBookTest::updatesAndDuplicates()
{
    Book book;
    QVERIFY(book.open(bookPath()));
    Entry e = fullEntry();
    e.id = book.add(e);
    // From here on the changes mostly take something away: a joint name, a history item, an
    // address line, and the old groups. An update that only added or overwrote rows would leave
    // the old ones behind.
    e.familyName = QStringLiteral("高橋");
    e.joints.removeFirst();
    e.groups = {QStringLiteral("仕事")};
    e.history.removeLast();
    e.home.line3.clear();
    QVERIFY2(book.update(e), qPrintable(book.error()));
    QCOMPARE(book.entry(e.id), e);
    // 髙 and 高 are different characters and the search keeps them apart, so the old spelling must
    // find nothing and the new one the entry.
    QCOMPARE(book.entries(matching(QStringLiteral("髙橋"))).size(), 0);
    QCOMPARE(book.entries(matching(QStringLiteral("高橋"))).size(), 1);

    // The copy is made from the updated entry and differs from it in the id alone. Both must then
    // be found by the search.
    const qint64 copy = book.duplicate(e.id);
    QVERIFY(copy > 0 && copy != e.id);
    Entry expected = e;
    expected.id = copy;
    QCOMPARE(book.entry(copy), expected);
    QCOMPARE(book.entries(matching(QStringLiteral("高橋"))).size(), 2);

    Entry gone = e;
    // No entry has this id. The update must fail with a message and not add the entry as a new
    // one, so the count stays 2.
    gone.id = 999;
    QVERIFY(!book.update(gone));
    QVERIFY(book.error().contains(bookPath()));
    QCOMPARE(book.count(), 2);
}

void AddressBookTest::twoBooksShareOneFile()
{
    // Both are open before the first entry is added, so each count can only be right if it is read
    // from the file and not remembered.
    Book first, second;
    QVERIFY(first.open(bookPath()));
    QVERIFY(second.open(bookPath()));
    QVERIFY(first.add(fullEntry()));
    QCOMPARE(second.count(), 1);
    QVERIFY(second.add(fullEntry()));
    QCOMPARE(first.count(), 2);
}

void AddressBookTest::sortsByReading_data()
{
    QTest::addColumn<QStringList>("readings"); // family|given|written, in the order expected
    QTest::newRow("五十音, with voiced after plain") << QStringList{
        "あべ||阿部", "いとう||伊藤", "かとう||加藤", "がとう||我藤", "さとう||佐藤", "わだ||和田"};
    QTest::newRow("katakana and half-width kana among hiragana")
        << QStringList{"アイカワ||相川", "いのうえ||井上", "ｳｴﾀﾞ||上田", "えんどう||遠藤"};
    // Shows why the two readings cannot simply be joined. やまたろう and やまだいちろう first differ in た and
    // だ, which weigh less than a later letter, so い before ろ would put 山田一郎 ahead of 山太郎.
    QTest::newRow("the family name first, then the given")
        << QStringList{"やま|たろう|山太郎", "やまだ|いちろう|山田一郎", "やまだ|じろう|山田二郎"};
    // Hiragana and katakana spell the same reading here, so the written names decide, kana before
    // kanji.
    QTest::newRow("the same reading by the written name")
        << QStringList{"さとう||さとう", "サトウ||佐藤"};
    // The long mark counts as the vowel before it, so おーの lies next to おおの. Small ゃ counts as や,
    // so きゃく and きやま are decided by く before ま.
    QTest::newRow("long vowel mark and small kana")
        << QStringList{"おーの||オーノ", "おおの||大野", "きゃく||客", "きやま||木山"};
    // Latin before kana before kanji, as the Japanese collator has them.
    QTest::newRow("an entry without reading by its name")
        << QStringList{"||Zebra", "あおき||青木", "||山本"};
}

void AddressBookTest::sortsByReading()
{
    QFETCH(QStringList, readings);
    QList<Entry> entries;
    QStringList expected;
    for (const QString &row : readings) {
        const QStringList parts = row.split(u'|');
        // The whole written name goes into the family name, so names() gives back exactly the
        // third part of the row.
        Entry e = person(parts.at(2), QString(), parts.at(0), parts.at(1));
        expected << parts.at(2);
        entries.prepend(e);
    }
    // For rows a b c d the prepending gives d c b a, and this makes it d a b c: neither the
    // expected order nor its exact reverse. With two rows it stays b a.
    std::reverse(entries.begin() + 1, entries.end()); // no order the input already had
    Book book;
    QVERIFY(book.open(bookPath()));
    QVERIFY(book.import(entries, true));
    QCOMPARE(names(book.entries()), expected);
}

void AddressBookTest::ordersAnewAfterICUChanges()
{
    {
        Book book;
        QVERIFY(book.open(bookPath()));
        QVERIFY(book.add(person(QStringLiteral("渡辺"), {}, QStringLiteral("わたなべ"), {})));
        QVERIFY(book.add(person(QStringLiteral("青木"), {}, QStringLiteral("あおき"), {})));
        // The book is empty at first, so the entries get the ids 1, 2 and 3 in this order. 渡辺,
        // which must come last, is the one whose key is spoiled below.
        QVERIFY(book.add(person(QStringLiteral("佐藤"), {}, QStringLiteral("さとう"), {})));
    }
    // Keys as another ICU might have made them: the first entry's sorting first.
    rawSql(bookPath(), {QStringLiteral("UPDATE entries SET sort_key = x'01' WHERE id = 1"),
                        QStringLiteral("UPDATE settings SET value = 'older rules'")});
    Book book;
    // The stored mark of the rules no longer fits, so opening has to make the keys again. Had the
    // old ones been kept, 渡辺 with its key 01 would come first.
    QVERIFY(book.open(bookPath()));
    QCOMPARE(names(book.entries()), (QStringList{"青木", "佐藤", "渡辺"}));
    QList<qint64> ids;
    for (const Entry &e : book.entries())
        ids << e.id;
    // ids() must follow the same order as entries(), with a search as without.
    QCOMPARE(book.ids(), ids);
    QCOMPARE(book.ids(matching(QStringLiteral("さ"))), QList<qint64>{3});
}

void AddressBookTest::searchesAsYouType_data()
{
    QTest::addColumn<QString>("search");
    // In the order of the readings: こやま, すずき, やまだ.
    QTest::addColumn<QStringList>("found");
    QTest::newRow("one kanji") << "山" << QStringList{"小山花子", "山田太郎"};
    // Finds こやま too, so the search looks inside a reading and not only at its start.
    QTest::newRow("two kana, the reading in katakana")
        << "やま" << QStringList{"小山花子", "山田太郎"};
    QTest::newRow("katakana finds a hiragana reading") << "コヤマ" << QStringList{"小山花子"};
    // Here ダ is two characters, ﾀ and a separate voicing mark, which must be joined before
    // comparing.
    QTest::newRow("half-width kana") << "ﾔﾏﾀﾞ" << QStringList{"山田太郎"};
    QTest::newRow("a city in the address") << "横浜" << QStringList{"小山花子"};
    QTest::newRow("three characters of an address") << "みなとみ" << QStringList{"小山花子"};
    QTest::newRow("the company") << "商事" << QStringList{"山田太郎"};
    QTest::newRow("the former name") << "佐藤" << QStringList{"小山花子"};
    QTest::newRow("a joint name") << "次郎" << QStringList{"山田太郎"};
    // 山 alone would find both people; 横浜 leaves only the one who has both words.
    QTest::newRow("two words, both needed") << "山 横浜" << QStringList{"小山花子"};
    QTest::newRow("the whole name with a blank") << "山田 太郎" << QStringList{"山田太郎"};
    // Typed without the hyphen that the stored 220-0012 has.
    QTest::newRow("a postcode") << "2200012" << QStringList{"小山花子"};
    QTest::newRow("nothing typed") << "" << QStringList{"小山花子", "鈴木", "山田太郎"};
    // Passed on to LIKE as it is, this would find everybody.
    QTest::newRow("LIKE's wildcards are letters") << "%" << QStringList{};
    QTest::newRow("a quote") << "\"山田" << QStringList{};
    QTest::newRow("none") << "名古屋市" << QStringList{};
}

void AddressBookTest::searchesAsYouType()
{
    QFETCH(QString, search);
    QFETCH(QStringList, found);
    Book book;
    QVERIFY(book.open(bookPath()));
    // This reading is in katakana and 小山's is in hiragana, so the rows above test the folding of
    // kana both in what is typed and in what is stored.
    Entry yamada = person(QStringLiteral("山田"), QStringLiteral("太郎"), QStringLiteral("ヤマダ"),
                          QStringLiteral("タロウ"));
    yamada.company = QStringLiteral("つづり商事");
    yamada.joints = {{QStringLiteral("次郎"), QStringLiteral("じろう"), QStringLiteral("様")}};
    yamada.home = {QStringLiteral("100-0001"), QStringLiteral("東京都千代田区"), {}, {}};
    Entry koyama = person(QStringLiteral("小山"), QStringLiteral("花子"), QStringLiteral("こやま"),
                          QStringLiteral("はなこ"));
    koyama.formerName = QStringLiteral("佐藤");
    koyama.work = {QStringLiteral("220-0012"), QStringLiteral("横浜市西区みなとみらい"), {}, {}};
    koyama.useWork = true;
    Entry suzuki = person(QStringLiteral("鈴木"), QString(), QStringLiteral("すずき"), QString());
    // Added in another order than that of the readings, so the expected lists also show that
    // results are sorted.
    QVERIFY(book.add(yamada) && book.add(koyama) && book.add(suzuki));
    QCOMPARE(names(book.entries(matching(search))), found);
}

void AddressBookTest::filtersByGroup()
{
    Book book;
    QVERIFY(book.open(bookPath()));
    Entry a = person(QStringLiteral("青木"), {}, QStringLiteral("あおき"), {});
    a.groups = {QStringLiteral("仕事"), QStringLiteral("年賀状")};
    Entry b = person(QStringLiteral("馬場"), {}, QStringLiteral("ばば"), {});
    b.groups = {QStringLiteral("年賀状")};
    Entry c = person(QStringLiteral("千葉"), {}, QStringLiteral("ちば"), {});
    QVERIFY(book.add(a) && book.add(b) && book.add(c));
    QCOMPARE(names(book.entries({{}, QStringLiteral("年賀状")})), (QStringList{"青木", "馬場"}));
    QCOMPARE(names(book.entries({{}, QStringLiteral("仕事")})), QStringList{"青木"});
    // Search and group must both hold. ちば contains ば as well, but 千葉 is in no group, and 青木 is in
    // the group without matching the search.
    QCOMPARE(names(book.entries({QStringLiteral("ば"), QStringLiteral("年賀状")})),
             QStringList{"馬場"});
    // A group nobody is in gives an empty list, not the whole book.
    QCOMPARE(book.entries({{}, QStringLiteral("親戚")}).size(), 0);
    // 年賀状 is listed once although two entries have it.
    QCOMPARE(book.groups(), (QStringList{"仕事", "年賀状"}));
}

void AddressBookTest::importsAllOrNothing()
{
    Book book;
    QVERIFY(book.open(bookPath()));
    Entry there = fullEntry();
    there.useWork = false;
    QVERIFY(book.add(there));
    Entry sameNameAndCode = person(QStringLiteral("髙橋"), QStringLiteral("一郎"), {}, {});
    // Full-width digits and no hyphen, yet it must count as the same postcode as the one already
    // in the book.
    sameNameAndCode.home.postcode = QStringLiteral("１００００01");
    Entry otherCode = sameNameAndCode;
    otherCode.home.postcode = QStringLiteral("100-0002");
    const QList<Entry> rows{sameNameAndCode, Entry(), otherCode, otherCode};
    // Row by row: the first matches the entry already there, the blank one is skipped, the third
    // is new and added, and the fourth repeats the third. That makes 1 added, 1 skipped and 2
    // duplicates, so an import also compares rows with those it has just added.
    std::optional<addressbook::ImportResult> result = book.import(rows);
    QVERIFY(result);
    QCOMPARE(result->added, 1);
    QCOMPARE(result->skipped, 1);
    QCOMPARE(result->duplicates, 2);
    QCOMPARE(book.count(), 2);
    // With true, duplicates are taken too. The blank row still stays out, so 3 are added and the
    // count goes from 2 to 5.
    result = book.import(rows, true);
    QCOMPARE(result->added, 3);
    QCOMPARE(book.count(), 5);
    // One entry the book refuses: none of the others stay.
    Entry crowded = otherCode;
    crowded.joints.resize(5);
    // The good entry comes first, so it may already have been written when the second is refused,
    // and has to be taken back.
    QVERIFY(!book.import({otherCode, crowded}, true));
    QCOMPARE(book.count(), 5);
}

void AddressBookTest::fullDiskLosesNothing()
{
    Book book;
    QVERIFY(book.open(bookPath()));
    QVERIFY(book.add(fullEntry()));
    const QList<Entry> before = book.entries();
    // Far more than the limit below allows: 256 KiB shared by 3000 entries leaves some 87 bytes
    // for each.
    QList<Entry> many(3000, fullEntry());
    // A file size limit fails SQLite's writes as a full disk would, for root too.
    struct rlimit old {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // fails with an error that SQLite can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without root.
    limit.rlim_cur = 256 * 1024;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &limit) == 0);
    // The results are kept and checked later: a failing check returns at once and would leave the
    // limit in force for the tests that follow.
    const bool imported = book.import(many, true).has_value();
    const qint64 added = book.add(fullEntry());
    QVERIFY(setrlimit(RLIMIT_FSIZE, &old) == 0);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!imported);
    QVERIFY2(book.error().contains(bookPath()) && book.error().contains(QStringLiteral("ディスク")),
             qPrintable(book.error()));
    Q_UNUSED(added);
    book.close();
    // A fresh object, so what is compared below comes from the file and not from anything the
    // first book still held.
    Book again;
    QVERIFY2(again.open(bookPath()), qPrintable(again.error()));
    QCOMPARE(rawSql(bookPath(), {QStringLiteral("PRAGMA integrity_check")}).toString(),
             QStringLiteral("ok"));
    QList<Entry> after = again.entries();
    // The small add after the failed import may have fitted; nothing before it is lost.
    QVERIFY(after.size() == 1 || after.size() == 2);
    QCOMPARE(after.first(), before.first());
}

void AddressBookTest::readOnlyFolderLosesNothing()
{
    // Root writes anywhere: the check runs as nobody in a child of the test.
    const QString folder = m_dir->filePath(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(folder));
    // The temporary folder is private to root, so nobody could not even pass through it. It is
    // opened for that, and the inner folder is handed over so that the child can write there.
    if (geteuid() == 0) {
        QVERIFY(::chmod(QFile::encodeName(m_dir->path()), 0755) == 0);
        QVERIFY(::chown(QFile::encodeName(folder), 65534, 65534) == 0);
    }
    const pid_t child = fork();
    QVERIFY(child >= 0);
    // The child must not use the QVERIFY macros, as they would return into the test runner and run
    // the rest twice. It reports by exit code: 3 user not changed, 4 no book made, 5 add or
    // message wrong, 6 bytes changed, 7 book not as before. _exit also skips the destructors,
    // which would delete the parent's folder.
    if (child == 0) {
        // The group goes first: once the user is changed, the right to change the group is gone.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        const QString path = folder + QStringLiteral("/book.sqlite");
        QList<Entry> before;
        {
            // Closed by the end of the block, so that the bytes read next are those of a finished
            // book with no log beside it.
            Book book;
            if (!book.open(path) || !book.add(fullEntry()))
                _exit(4);
            before = book.entries();
        }
        const QByteArray bytes = readFile(path);
        ::chmod(QFile::encodeName(folder), 0500);
        // The folder can now be read and entered, but no file can be made in it, so SQLite has no
        // place for its log.
        bool opened = false, added = false, named = false;
        {
            Book book;
            // Opening may work or fail; both are accepted. What counts is that no entry is added
            // and that the message, from whichever step failed, speaks of writing.
            opened = book.open(path);
            added = opened && book.add(fullEntry());
            // Said as what it is, not as a file that is no book.
            named = book.error().contains(path) &&
                    book.error().contains(QStringLiteral("書き込め")) &&
                    !book.error().contains(QStringLiteral("住所録ではありません"));
        }
        ::chmod(QFile::encodeName(folder), 0700);
        if (added || !named)
            _exit(5);
        // The folder is writable again by now, so the last steps see an ordinary book: first its
        // bytes are compared, then its entries.
        if (readFile(path) != bytes)
            _exit(6);
        Book book;
        if (!book.open(path) || book.entries() != before)
            _exit(7);
        Q_UNUSED(opened);
        _exit(0);
    }
    int status = 0;
    QVERIFY(waitpid(child, &status, 0) == child);
    // False if a signal ended the child, in which case there is no exit code to read. Otherwise
    // the code compared next tells which step failed.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void AddressBookTest::killDuringImportLeavesItWhole()
{
    // The helper is this program: it imports batches of 500 into the book until killed.
    QProcess helper;
    helper.setProgram(QCoreApplication::applicationFilePath());
    helper.setArguments({QStringLiteral("--import-until-killed"), bookPath()});
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start();
    QVERIFY(helper.waitForStarted());
    // Killed in the middle of a batch after the first ones have landed.
    QByteArray out;
    // Each number is printed after its batch is in, so a 3 means 1500 entries. The loop also ends
    // when the helper stops by itself; the check below then fails instead of waiting for ever.
    while (!out.contains("3\n") && helper.state() == QProcess::Running) {
        helper.waitForReadyRead(1000);
        out += helper.readAllStandardOutput();
    }
    QVERIFY(out.contains("3\n"));
    // Waits 0 to 29 ms, so that the kill hits a different point of the import from run to run.
    QTest::qWait(QRandomGenerator::global()->bounded(30));
    ::kill(pid_t(helper.processId()), SIGKILL);
    QVERIFY(helper.waitForFinished());
    QCOMPARE(rawSql(bookPath(), {QStringLiteral("PRAGMA integrity_check")}).toString(),
             QStringLiteral("ok"));
    Book book;
    QVERIFY2(book.open(bookPath()), qPrintable(book.error()));
    // The batches reported before the kill must all be there; later ones may be.
    QVERIFY(book.count() >= 3 * 500);
    // A batch counts whole or not at all. With half a batch left behind, say 1750 entries, the
    // remainder would be 250.
    QCOMPARE(book.count() % 500, 0);
    // Each entry is the same and has 横浜 in it, so the search must find as many as are counted.
    // Fewer would mean the kill had parted the search from the entries.
    QCOMPARE(book.entries(matching(QStringLiteral("横浜"))).size(), book.count());
}

int main(int argc, char **argv)
{
    // The helper's side of killDuringImportLeavesItWhole(). It must come before the test runner,
    // which would not know this argument.
    if (argc == 3 && qstrcmp(argv[1], "--import-until-killed") == 0) {
        QCoreApplication app(argc, argv);
        Book book;
        if (!book.open(QString::fromLocal8Bit(argv[2])))
            return 2;
        const QList<Entry> batch(500, fullEntry());
        for (int n = 1;; ++n) {
            // true is needed here: the 500 entries are alike, and without it all but the first
            // would be left out as duplicates.
            if (!book.import(batch, true))
                return 3;
            printf("%d\n", n);
            // Output to a pipe is held back until a buffer is full, so without this the parent
            // would wait long for its numbers.
            fflush(stdout);
        }
    }
    QCoreApplication app(argc, argv);
    AddressBookTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_addressbook.moc"
