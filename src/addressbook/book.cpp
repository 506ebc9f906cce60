#include "addressbook/book.h"

#include "addressbook/collation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace addressbook {

namespace {

// Marks the file as this program's book, so that another program's database is never taken
// for one: 'TZAB'.
constexpr int applicationId = 0x545a4142;

const char *const entryColumns =
    "family, given, family_reading, given_reading, honorific, company, company_reading, "
    "department1, department2, title, home_postcode, home_line1, home_line2, home_line3, "
    "work_postcode, work_line1, work_line2, work_line3, use_work, print, former_name, note, "
    "superior";

// Each step takes the book from its index to the next version.
const char *const migrations[] = {
    // 0 → 1
    // AUTOINCREMENT: a removed entry's id is never given to another, so that it can come back.
    "CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " family TEXT NOT NULL, given TEXT NOT NULL, family_reading TEXT NOT NULL,"
    " given_reading TEXT NOT NULL, honorific TEXT NOT NULL, company TEXT NOT NULL,"
    " company_reading TEXT NOT NULL, department1 TEXT NOT NULL, department2 TEXT NOT NULL,"
    " title TEXT NOT NULL, home_postcode TEXT NOT NULL, home_line1 TEXT NOT NULL,"
    " home_line2 TEXT NOT NULL, home_line3 TEXT NOT NULL, work_postcode TEXT NOT NULL,"
    " work_line1 TEXT NOT NULL, work_line2 TEXT NOT NULL, work_line3 TEXT NOT NULL,"
    " use_work INTEGER NOT NULL, print INTEGER NOT NULL, former_name TEXT NOT NULL,"
    " note TEXT NOT NULL, sort_key BLOB NOT NULL, name_key BLOB NOT NULL);"
    // The book's order, kept as collation keys so that SQLite sorts without ICU.
    "CREATE INDEX entries_order ON entries(sort_key, name_key, id);"
    "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE joints (entry_id INTEGER NOT NULL REFERENCES entries(id) ON DELETE CASCADE,"
    " position INTEGER NOT NULL CHECK (position BETWEEN 0 AND 3), given TEXT NOT NULL,"
    " reading TEXT NOT NULL, honorific TEXT NOT NULL, PRIMARY KEY (entry_id, position));"
    "CREATE TABLE entry_groups (entry_id INTEGER NOT NULL REFERENCES entries(id)"
    " ON DELETE CASCADE, position INTEGER NOT NULL, name TEXT NOT NULL,"
    " PRIMARY KEY (entry_id, position));"
    "CREATE INDEX entry_groups_name ON entry_groups(name);"
    "CREATE TABLE history (entry_id INTEGER NOT NULL REFERENCES entries(id) ON DELETE CASCADE,"
    " year INTEGER NOT NULL, mourning INTEGER NOT NULL, sent INTEGER NOT NULL,"
    " received INTEGER NOT NULL, PRIMARY KEY (entry_id, year));"
    // The search text of each entry, its rowid the entry's id.
    "CREATE VIRTUAL TABLE search USING fts5(text, tokenize = 'trigram');",
    // 1 → 2
    "CREATE TABLE postcodes (code TEXT NOT NULL, prefecture TEXT NOT NULL, city TEXT NOT NULL,"
    " town TEXT NOT NULL, position INTEGER NOT NULL);"
    "CREATE INDEX postcodes_code ON postcodes(code);",
    // 2 → 3
    "ALTER TABLE entries ADD COLUMN superior INTEGER NOT NULL DEFAULT 0;",
};
static_assert(std::size(migrations) == Book::currentVersion);

// SQLite takes a null QString for NULL, which the columns refuse.
QString text(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// The columns after the id, in entryColumns' order, that hold text.
template <typename E> auto textFields(E &e)
{
    return std::array{&e.familyName,  &e.givenName,  &e.familyReading,  &e.givenReading,
                      &e.honorific,   &e.company,    &e.companyReading, &e.department1,
                      &e.department2, &e.title,      &e.home.postcode,  &e.home.line1,
                      &e.home.line2,  &e.home.line3, &e.work.postcode,  &e.work.line1,
                      &e.work.line2,  &e.work.line3};
}

// The columns written: those read, then the order's keys.
QString writtenColumns()
{
    return QString::fromLatin1(entryColumns) + QStringLiteral(", sort_key, name_key");
}

void bindColumns(QSqlQuery &query, const Entry &e, const Collation &collation)
{
    for (const QString *s : textFields(e))
        query.addBindValue(text(*s));
    query.addBindValue(int(e.useWork));
    query.addBindValue(int(e.print));
    query.addBindValue(text(e.formerName));
    query.addBindValue(text(e.note));
    query.addBindValue(int(e.superior));
    query.addBindValue(collation.readingKey(e));
    query.addBindValue(collation.nameKey(e));
}

QString searchText(const Entry &e)
{
    QStringList parts{e.familyName + e.givenName,
                      e.writtenName(),
                      e.reading(),
                      e.familyReading + e.givenReading,
                      e.company,
                      e.companyReading,
                      e.formerName};
    for (const Joint &joint : e.joints)
        parts << joint.given << joint.reading;
    for (const Address *a : {&e.home, &e.work})
        parts << postcodeDigits(a->postcode) << a->line1 + a->line2 + a->line3 << a->line1
              << a->line2 << a->line3;
    parts.removeAll(QString());
    return foldKana(parts.join(u'\n'));
}

QString duplicateKey(const Entry &e)
{
    QString name = foldKana(e.familyName + e.givenName);
    name.remove(u' ');
    return name + u'\n' + postcodeDigits(e.envelopeAddress().postcode);
}

bool execAll(QSqlQuery &query, const QString &script)
{
    for (const QString &statement : script.split(u';', Qt::SkipEmptyParts))
        if (!statement.trimmed().isEmpty() && !query.exec(statement))
            return false;
    return true;
}

// SQLite takes a null QString for NULL, which the columns refuse.

// SQLite's primary result codes, which Qt passes on as the native error code. Its header is
// not needed for seven numbers that never change.
enum SqliteCode {
    SQLITE_BUSY = 5,
    SQLITE_LOCKED = 6,
    SQLITE_READONLY = 8,
    SQLITE_IOERR = 10,
    SQLITE_CORRUPT = 11,
    SQLITE_FULL = 13,
    SQLITE_CANTOPEN = 14,
    SQLITE_NOTADB = 26,
};

int sqliteCode(const QSqlError &error)
{
    return error.nativeErrorCode().toInt() & 0xff; // the primary code of an extended one
}

// What the writer can do something about, in their words, then SQLite's own.
QString explained(const QSqlError &error)
{
    QString reason;
    switch (sqliteCode(error)) {
    case SQLITE_READONLY:
        reason = QStringLiteral("読み取り専用で書き込めません");
        break;
    case SQLITE_FULL:
        reason = QStringLiteral("ディスクがいっぱいです");
        break;
    case SQLITE_IOERR:
        reason = QStringLiteral("読み書きに失敗しました（ディスクがいっぱいかもしれません）");
        break;
    case SQLITE_CANTOPEN:
        reason = QStringLiteral("開けません（フォルダに書き込めないのかもしれません）");
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        reason = QStringLiteral("ほかのプログラムが使っています");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        reason = QStringLiteral("壊れているか、住所録ではありません");
        break;
    default:
        reason = QStringLiteral("データベースのエラーです");
    }
    return QStringLiteral("%1（%2）").arg(reason, error.databaseText());
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

Book::Book() : m_collation(std::make_unique<Collation>()) {}

Book::~Book()
{
    close();
}

QString Book::defaultPath()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is no place of the writer's: it is ignored, as for the other XDG
    // folders.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/tsuzuripo/addressbook.sqlite");
}

bool Book::fail(const QString &what)
{
    m_error = QStringLiteral("住所録 %1: %2").arg(m_path, what);
    return false;
}

bool Book::failSql(const QString &what, const QSqlError &error)
{
    return fail(QStringLiteral("%1: %2").arg(what, explained(error)));
}

bool Book::isOpen() const
{
    return m_db.isOpen();
}

void Book::close()
{
    if (m_connection.isEmpty())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

// The folder and the files are the user's own and no links: another user could otherwise read
// the book or have the pad open one of theirs.
bool Book::prepareFiles(const QString &path, bool isDefault)
{
    const QString folder = QFileInfo(path).absolutePath();
    const uid_t me = geteuid();
    if (isDefault) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (!QDir().mkpath(parent))
            return fail(QStringLiteral("フォルダ %1 を作れません").arg(parent));
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            return fail(QStringLiteral("フォルダ %1 を作れません（%2）").arg(folder, errnoText()));
        struct stat st {};
        if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
            return fail(QStringLiteral("フォルダ %1 を読めません（%2）").arg(folder, errnoText()));
        if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))
            return fail(
                QStringLiteral("フォルダ %1 がリンクかフォルダでないので使いません").arg(folder));
        if (st.st_uid != me)
            return fail(
                QStringLiteral("フォルダ %1 はほかの利用者のものなので使いません").arg(folder));
        if ((st.st_mode & 077) && ::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
            return fail(QStringLiteral("フォルダ %1 を自分だけのものにできません").arg(folder));
    }
    const QByteArray file = QFile::encodeName(path);
    const int fd =
        ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    } else if (errno != EEXIST) {
        return fail(QStringLiteral("作れません（%1）").arg(errnoText()));
    }
    for (const QString &suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(path + suffix);
        if (::lstat(name.constData(), &st) != 0) {
            if (errno == ENOENT && !suffix.isEmpty())
                continue;
            return fail(QStringLiteral("読めません（%1）").arg(errnoText()));
        }
        if (!S_ISREG(st.st_mode))
            return fail(QStringLiteral("%1 がリンクか普通のファイルでないので開きません")
                            .arg(path + suffix));
        if (st.st_uid != me)
            return fail(
                QStringLiteral("%1 はほかの利用者のものなので開きません").arg(path + suffix));
        if ((st.st_mode & 077) && ::chmod(name.constData(), 0600) != 0)
            return fail(QStringLiteral("%1 を自分だけのものにできません").arg(path + suffix));
    }
    return true;
}

bool Book::open(const QString &path, int version)
{
    close();
    m_error.clear();
    m_backupPath.clear();
    const bool isDefault = path.isEmpty();
    m_path = QFileInfo(isDefault ? defaultPath() : path).absoluteFilePath();
    if (version < 1 || version > currentVersion)
        return fail(QStringLiteral("版 %1 の住所録は作れません").arg(version));
    if (!prepareFiles(m_path, isDefault))
        return false;

    // Told by its first bytes before SQLite sees it, so a text file gets a plain answer.
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("読めません（%1）").arg(file.errorString()));
    const QByteArray head = file.read(16);
    file.close();
    if (!head.isEmpty() && head != QByteArray("SQLite format 3\0", 16))
        return fail(QStringLiteral("住所録ではありません"));

    static std::atomic<int> serial{0};
    m_connection = QStringLiteral("tsuzuripo-addressbook-%1").arg(serial.fetch_add(1));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!m_db.isValid()) {
        close();
        return fail(QStringLiteral("SQLite が使えません（libqt6sql6-sqlite がありますか）"));
    }
    m_db.setDatabaseName(m_path);
    // Two pads may have the book open: a writer waits for the other's transaction to end.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open()) {
        const QSqlError detail = m_db.lastError();
        close();
        return failSql(QStringLiteral("開けません"), detail);
    }
    if (!checkAndMigrate(version)) {
        close();
        return false;
    }
    return true;
}

int Book::version() const
{
    QSqlQuery query(m_db);
    return query.exec(QStringLiteral("PRAGMA user_version")) && query.next()
               ? query.value(0).toInt()
               : -1;
}

bool Book::checkAndMigrate(int wanted)
{
    QSqlQuery query(m_db);
    auto pragma = [&](const char *name, int *value) {
        if (!query.exec(QString::fromLatin1(name)) || !query.next())
            return false;
        *value = query.value(0).toInt();
        return true;
    };
    int appId = 0, userVersion = 0, tables = 0;
    if (!pragma("PRAGMA application_id", &appId) || !pragma("PRAGMA user_version", &userVersion) ||
        !pragma("SELECT count(*) FROM sqlite_master", &tables))
        return failSql(sqliteCode(query.lastError()) == SQLITE_NOTADB
                           ? QStringLiteral("住所録ではありません")
                           : QStringLiteral("開けません"),
                       query.lastError());
    const bool fresh = appId == 0 && userVersion == 0 && tables == 0;
    if (!fresh && appId != applicationId)
        return fail(QStringLiteral("住所録ではありません（ほかのプログラムのデータベースです）"));
    if (userVersion > currentVersion)
        return fail(
            QStringLiteral("この住所録は新しい版（%1）のものです。この版（%2）では開けません")
                .arg(userVersion)
                .arg(currentVersion));
    if (!fresh && userVersion < 1)
        return fail(QStringLiteral("住所録が壊れています（版がありません）"));
    if (!query.exec(QStringLiteral("PRAGMA foreign_keys = ON")))
        return failSql(QStringLiteral("開けません"), query.lastError());
    if (userVersion < wanted) {
        if (!fresh && !backUp(userVersion))
            return false;
        if (!migrate(userVersion, wanted))
            return false;
    }
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !query.next())
        return failSql(QStringLiteral("開けません"), query.lastError());
    query.finish(); // a statement still reading would keep the next transaction from committing
    return rekey();
}

// The order's keys are ICU's: a book last written with other rules gets its keys anew.
bool Book::rekey()
{
    const QString version = m_collation->version();
    {
        // Finished before the transaction below, which cannot commit while it reads.
        QSqlQuery kept(m_db);
        if (kept.exec(QStringLiteral("SELECT value FROM settings WHERE key = 'collation'")) &&
            kept.next() && kept.value(0).toString() == version)
            return true;
    }
    QSqlQuery query(m_db);
    if (!begin())
        return false;
    const QList<Entry> all = load({}, {});
    bool ok =
        query.prepare(QStringLiteral("UPDATE entries SET sort_key = ?, name_key = ? WHERE id = ?"));
    for (qsizetype i = 0; ok && i < all.size(); ++i) {
        query.addBindValue(m_collation->readingKey(all.at(i)));
        query.addBindValue(m_collation->nameKey(all.at(i)));
        query.addBindValue(all.at(i).id);
        ok = query.exec();
    }
    ok = ok &&
         query.prepare(QStringLiteral("INSERT OR REPLACE INTO settings VALUES ('collation', ?)"));
    query.addBindValue(version);
    if (!ok || !query.exec()) {
        const QSqlError detail = query.lastError();
        rollback();
        return failSql(QStringLiteral("並び順を作り直せません"), detail);
    }
    return commit();
}

// The book as it was, beside it, before a migration changes it. The copy is the user's alone.
bool Book::backUp(int from)
{
    QString target;
    int fd = -1;
    for (int n = 0; fd < 0 && n < 100; ++n) {
        target = m_path + QStringLiteral(".v%1").arg(from) +
                 (n ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".bak");
        fd = ::open(QFile::encodeName(target).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return fail(
                QStringLiteral("移行の前の写し %1 を作れません（%2）").arg(target, errnoText()));
    }
    if (fd < 0)
        return fail(QStringLiteral("移行の前の写しを作れません"));
    ::close(fd);
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("VACUUM INTO ?"));
    query.addBindValue(target);
    if (!query.exec()) {
        QFile::remove(target);
        return failSql(QStringLiteral("移行の前の写し %1 を作れません").arg(target),
                       query.lastError());
    }
    m_backupPath = target;
    return true;
}

bool Book::migrate(int from, int to)
{
    if (!begin())
        return false;
    QSqlQuery query(m_db);
    for (int v = from; v < to; ++v)
        if (!execAll(query, QString::fromLatin1(migrations[v]))) {
            const QSqlError detail = query.lastError();
            rollback();
            return failSql(QStringLiteral("版 %1 に移せません").arg(v + 1), detail);
        }
    if (!query.exec(QStringLiteral("PRAGMA application_id = %1").arg(applicationId)) ||
        !query.exec(QStringLiteral("PRAGMA user_version = %1").arg(to))) {
        const QSqlError detail = query.lastError();
        rollback();
        return failSql(QStringLiteral("版 %1 に移せません").arg(to), detail);
    }
    return commit();
}

bool Book::begin()
{
    if (!m_db.isOpen())
        return fail(QStringLiteral("開いていません"));
    QSqlQuery query(m_db);
    // Taken at once, so that a second pad waits here rather than failing halfway.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failSql(QStringLiteral("書き込めません"), query.lastError());
    return true;
}

bool Book::commit()
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("COMMIT"))) {
        const QSqlError detail = query.lastError();
        rollback();
        return failSql(QStringLiteral("書き込めませんでした。変更は保存されていません"), detail);
    }
    return true;
}

void Book::rollback()
{
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("ROLLBACK"));
}

bool Book::insert(const Entry &e, bool withId, qint64 *id)
{
    QSqlQuery query(m_db);
    const QString columns = writtenColumns();
    const QString marks = QStringLiteral("?,").repeated(columns.count(u',') + 1).chopped(1);
    query.prepare(
        withId ? QStringLiteral("INSERT INTO entries (id, %1) VALUES (?, %2)").arg(columns, marks)
               : QStringLiteral("INSERT INTO entries (%1) VALUES (%2)").arg(columns, marks));
    if (withId)
        query.addBindValue(e.id);
    bindColumns(query, e, *m_collation);
    if (!query.exec())
        return failSql(QStringLiteral("書き込めません"), query.lastError());
    *id = withId ? e.id : query.lastInsertId().toLongLong();
    return writeChildren(e, *id);
}

bool Book::writeChildren(const Entry &e, qint64 id)
{
    QSqlQuery query(m_db);
    auto run = [&](const QString &sql, const QVariantList &values) {
        query.prepare(sql);
        for (const QVariant &v : values)
            query.addBindValue(v);
        return query.exec();
    };
    auto failed = [&] { return failSql(QStringLiteral("書き込めません"), query.lastError()); };
    if (e.joints.size() > Entry::maxJoints)
        return fail(QStringLiteral("連名は %1 人までです").arg(Entry::maxJoints));
    for (qsizetype i = 0; i < e.joints.size(); ++i) {
        const Joint &j = e.joints.at(i);
        if (!run(QStringLiteral("INSERT INTO joints VALUES (?, ?, ?, ?, ?)"),
                 {id, int(i), text(j.given), text(j.reading), text(j.honorific)}))
            return failed();
    }
    for (qsizetype i = 0; i < e.groups.size(); ++i)
        if (!run(QStringLiteral("INSERT INTO entry_groups VALUES (?, ?, ?)"),
                 {id, int(i), text(e.groups.at(i))}))
            return failed();
    for (const Year &y : e.history)
        if (!run(QStringLiteral("INSERT INTO history VALUES (?, ?, ?, ?, ?)"),
                 {id, y.year, int(y.mourning), y.sent, y.received}))
            return failed();
    if (!run(QStringLiteral("INSERT INTO search (rowid, text) VALUES (?, ?)"), {id, searchText(e)}))
        return failed();
    return true;
}

qint64 Book::add(const Entry &entry)
{
    qint64 id = 0;
    if (!begin())
        return 0;
    if (!insert(entry, false, &id)) {
        rollback();
        return 0;
    }
    return commit() ? id : 0;
}

bool Book::restore(const Entry &entry)
{
    qint64 id = 0;
    if (entry.id <= 0)
        return fail(QStringLiteral("戻す宛先に番号がありません"));
    if (!begin())
        return false;
    if (!insert(entry, true, &id)) {
        rollback();
        return false;
    }
    return commit();
}

bool Book::update(const Entry &e)
{
    if (!begin())
        return false;
    QSqlQuery query(m_db);
    QString sets;
    for (const QString &column : writtenColumns().split(QStringLiteral(", ")))
        sets += column + QStringLiteral(" = ?, ");
    sets.chop(2);
    query.prepare(QStringLiteral("UPDATE entries SET %1 WHERE id = ?").arg(sets));
    bindColumns(query, e, *m_collation);
    query.addBindValue(e.id);
    bool ok = query.exec();
    if (ok && query.numRowsAffected() != 1) {
        rollback();
        return fail(QStringLiteral("宛先 %1 はもうありません").arg(e.id));
    }
    for (const char *table : {"joints", "entry_groups", "history"})
        ok = ok && query.exec(QStringLiteral("DELETE FROM %1 WHERE entry_id = %2")
                                  .arg(QString::fromLatin1(table))
                                  .arg(e.id));
    ok = ok && query.exec(QStringLiteral("DELETE FROM search WHERE rowid = %1").arg(e.id));
    if (!ok) {
        const QSqlError detail = query.lastError();
        rollback();
        return failSql(QStringLiteral("書き込めません"), detail);
    }
    if (!writeChildren(e, e.id)) {
        rollback();
        return false;
    }
    return commit();
}

bool Book::remove(qint64 id)
{
    if (!begin())
        return false;
    QSqlQuery query(m_db);
    bool ok = query.exec(QStringLiteral("DELETE FROM entries WHERE id = %1").arg(id)) &&
              query.exec(QStringLiteral("DELETE FROM search WHERE rowid = %1").arg(id));
    if (!ok) {
        const QSqlError detail = query.lastError();
        rollback();
        return failSql(QStringLiteral("消せません"), detail);
    }
    return commit();
}

qint64 Book::duplicate(qint64 id)
{
    std::optional<Entry> e = entry(id);
    if (!e) {
        fail(QStringLiteral("宛先 %1 はありません").arg(id));
        return 0;
    }
    e->id = 0;
    return add(*e);
}

QList<Entry> Book::load(const QString &where, const QVariantList &values) const
{
    QList<Entry> result;
    if (!m_db.isOpen())
        return result;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    auto run = [&](const QString &sql) {
        query.prepare(sql);
        for (const QVariant &v : values)
            query.addBindValue(v);
        if (!query.exec()) {
            m_error = QStringLiteral("住所録 %1: 読めません: %2")
                          .arg(m_path, explained(query.lastError()));
            return false;
        }
        return true;
    };
    const QString filter = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
    if (!run(QStringLiteral("SELECT id, %1 FROM entries%2 ORDER BY sort_key, name_key, id")
                 .arg(QString::fromLatin1(entryColumns), filter)))
        return {};
    QHash<qint64, qsizetype> index;
    while (query.next()) {
        Entry e;
        int c = 0;
        e.id = query.value(c++).toLongLong();
        for (QString *s : textFields(e))
            *s = query.value(c++).toString();
        e.useWork = query.value(c++).toBool();
        e.print = query.value(c++).toBool();
        e.formerName = query.value(c++).toString();
        e.note = query.value(c++).toString();
        e.superior = query.value(c++).toBool();
        index.insert(e.id, result.size());
        result.append(std::move(e));
    }
    const QString childFilter =
        where.isEmpty()
            ? QString()
            : QStringLiteral(" WHERE entry_id IN (SELECT id FROM entries%1)").arg(filter);
    if (!run(QStringLiteral("SELECT entry_id, given, reading, honorific FROM joints%1"
                            " ORDER BY entry_id, position")
                 .arg(childFilter)))
        return {};
    while (query.next())
        if (auto it = index.constFind(query.value(0).toLongLong()); it != index.cend())
            result[*it].joints.append(
                {query.value(1).toString(), query.value(2).toString(), query.value(3).toString()});
    if (!run(QStringLiteral("SELECT entry_id, name FROM entry_groups%1 ORDER BY entry_id, position")
                 .arg(childFilter)))
        return {};
    while (query.next())
        if (auto it = index.constFind(query.value(0).toLongLong()); it != index.cend())
            result[*it].groups.append(query.value(1).toString());
    if (!run(QStringLiteral("SELECT entry_id, year, mourning, sent, received FROM history%1"
                            " ORDER BY entry_id, year")
                 .arg(childFilter)))
        return {};
    while (query.next())
        if (auto it = index.constFind(query.value(0).toLongLong()); it != index.cend())
            result[*it].history.append({query.value(1).toInt(), query.value(2).toBool(),
                                        query.value(3).toInt(), query.value(4).toInt()});
    return result;
}

std::optional<Entry> Book::entry(qint64 id) const
{
    QList<Entry> found = load(QStringLiteral("id = ?"), {id});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QString Book::condition(const Query &q, QVariantList *values) const
{
    QStringList conditions;
    // Trigrams find three characters or more; 「山」 and 「やま」 are looked for as they are.
    for (const QString &word : foldKana(q.search).split(u' ', Qt::SkipEmptyParts)) {
        if (word.toUcs4().size() >= 3) {
            conditions << QStringLiteral("id IN (SELECT rowid FROM search WHERE search MATCH ?)");
            *values << QString(u'"' + QString(word).replace(u'"', QStringLiteral("\"\"")) + u'"');
        } else {
            QString pattern = word;
            pattern.replace(u'\\', QStringLiteral("\\\\"))
                .replace(u'%', QStringLiteral("\\%"))
                .replace(u'_', QStringLiteral("\\_"));
            conditions << QStringLiteral(
                "id IN (SELECT rowid FROM search WHERE text LIKE ? ESCAPE '\\')");
            *values << QString(u'%' + pattern + u'%');
        }
    }
    if (!q.group.isEmpty()) {
        conditions << QStringLiteral("id IN (SELECT entry_id FROM entry_groups WHERE name = ?)");
        *values << q.group;
    }
    return conditions.join(QStringLiteral(" AND "));
}

QList<Entry> Book::entries(const Query &q) const
{
    QVariantList values;
    const QString where = condition(q, &values);
    return load(where, values);
}

QList<qint64> Book::ids(const Query &q) const
{
    QList<qint64> found;
    QVariantList values;
    const QString where = condition(q, &values);
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id FROM entries%1 ORDER BY sort_key, name_key, id")
                      .arg(where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (query.exec())
        while (query.next())
            found << query.value(0).toLongLong();
    return found;
}

QList<Book::Name> Book::names() const
{
    QList<Name> found;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral(
            "SELECT id, family, given FROM entries ORDER BY sort_key, name_key, id")))
        while (query.next())
            found.append({query.value(0).toLongLong(), query.value(1).toString(),
                          query.value(2).toString()});
    return found;
}

int Book::count() const
{
    QSqlQuery query(m_db);
    return query.exec(QStringLiteral("SELECT count(*) FROM entries")) && query.next()
               ? query.value(0).toInt()
               : 0;
}

QStringList Book::groups() const
{
    QSqlQuery query(m_db);
    QStringList names;
    if (query.exec(QStringLiteral("SELECT DISTINCT name FROM entry_groups")))
        while (query.next())
            names << query.value(0).toString();
    QList<Entry> keyed;
    for (const QString &name : names) {
        Entry e;
        e.familyReading = name;
        e.familyName = name;
        keyed << e;
    }
    m_collation->sort(keyed);
    names.clear();
    for (const Entry &e : keyed)
        names << e.familyName;
    return names;
}

std::optional<ImportResult> Book::import(const QList<Entry> &entries, bool keepDuplicates)
{
    ImportResult result;
    if (!begin())
        return std::nullopt;
    QSet<QString> seen;
    if (!keepDuplicates) {
        // Only what the key needs: the whole book would cost a large book its import time.
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT family, given, use_work, home_postcode, "
                                       "work_postcode FROM entries"))) {
            const QSqlError detail = query.lastError();
            rollback();
            failSql(QStringLiteral("読めません"), detail);
            return std::nullopt;
        }
        while (query.next()) {
            Entry e;
            e.familyName = query.value(0).toString();
            e.givenName = query.value(1).toString();
            e.useWork = query.value(2).toBool();
            e.home.postcode = query.value(3).toString();
            e.work.postcode = query.value(4).toString();
            seen.insert(duplicateKey(e));
        }
    }
    for (const Entry &e : entries) {
        if (e.isEmpty()) {
            ++result.skipped;
            continue;
        }
        if (!keepDuplicates) {
            const QString key = duplicateKey(e);
            if (seen.contains(key)) {
                ++result.duplicates;
                continue;
            }
            seen.insert(key);
        }
        qint64 id = 0;
        if (!insert(e, false, &id)) {
            rollback();
            return std::nullopt;
        }
        ++result.added;
    }
    if (!commit())
        return std::nullopt;
    return result;
}

std::optional<int> Book::loadPostcodes(const QList<PostcodeAddress> &addresses)
{
    if (!begin())
        return std::nullopt;
    QSqlQuery query(m_db);
    bool ok = query.exec(QStringLiteral("DELETE FROM postcodes"));
    ok = ok && query.prepare(QStringLiteral("INSERT INTO postcodes VALUES (?, ?, ?, ?, ?)"));
    for (qsizetype i = 0; ok && i < addresses.size(); ++i) {
        const PostcodeAddress &a = addresses.at(i);
        query.addBindValue(text(a.code));
        query.addBindValue(text(a.prefecture));
        query.addBindValue(text(a.city));
        query.addBindValue(text(a.town));
        query.addBindValue(qint64(i));
        ok = query.exec();
    }
    if (!ok) {
        const QSqlError detail = query.lastError();
        rollback();
        failSql(QStringLiteral("郵便番号データを書き込めません"), detail);
        return std::nullopt;
    }
    if (!commit())
        return std::nullopt;
    return int(addresses.size());
}

bool Book::hasPostcodes() const
{
    if (!m_db.isOpen())
        return false;
    QSqlQuery query(m_db);
    return query.exec(QStringLiteral("SELECT 1 FROM postcodes LIMIT 1")) && query.next();
}

QList<PostcodeAddress> Book::lookup(const QString &postcode) const
{
    QList<PostcodeAddress> found;
    const QString code = postcodeDigits(postcode);
    if (code.size() != 7 || !m_db.isOpen())
        return found;
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT prefecture, city, town FROM postcodes WHERE code = ?"
                                 " ORDER BY position"));
    query.addBindValue(code);
    if (query.exec())
        while (query.next())
            found.append({code, query.value(0).toString(), query.value(1).toString(),
                          query.value(2).toString()});
    return found;
}

} // namespace addressbook
