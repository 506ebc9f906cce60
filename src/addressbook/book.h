#pragma once
// The writer's address book: one SQLite file, kept by its owner alone, changed only in whole
// transactions. It refuses what it did not make (another program's database, a text file, a book
// from a newer program) and never writes to it.
#include "addressbook/entry.h"
#include "addressbook/postcodes.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <memory>
#include <optional>

namespace addressbook {

class Collation;

struct Query {
    QString search; // as typed: every word must appear in a name, よみ, company, address or 旧姓
    QString group;  // only entries of this 分類, when set
};

struct ImportResult {
    int added = 0;
    int skipped = 0;    // empty rows
    int duplicates = 0; // same name and postcode as an entry already there, not added
};

class Book {
public:
    // 1: the entries, their 連名, groups, history and search index. 2: the postcode table.
    static constexpr int currentVersion = 3;

    Book();
    ~Book();
    Book(const Book &) = delete;
    Book &operator=(const Book &) = delete;

    // $XDG_DATA_HOME/tsuzuripo/addressbook.sqlite, or under ~/.local/share without it.
    static QString defaultPath();

    // Opens the book at path, or at defaultPath() when empty, making it when there is none.
    // A book of an older version is copied aside, then brought up to date. The version is for
    // tests that need an old book; a program opens at the current one.
    bool open(const QString &path = {}, int version = currentVersion);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    // The last failure, one line naming the book.
    QString error() const { return m_error; }
    // Where open() last put the copy of the book before bringing it up to date.
    QString backupPath() const { return m_backupPath; }
    int version() const;

    // Each change is one transaction. add() and duplicate() give the new id, 0 on failure.
    qint64 add(const Entry &entry);
    bool update(const Entry &entry);
    bool remove(qint64 id);
    qint64 duplicate(qint64 id);
    // Puts back an entry that was removed, with its id, e.g. for undoing the removal.
    bool restore(const Entry &entry);
    std::optional<Entry> entry(qint64 id) const;

    // In the book's order: by よみ as Japanese sorts it, then by the written name.
    QList<Entry> entries(const Query &query = {}) const;
    // The same, only the ids: for a list that reads its rows as it shows them.
    QList<qint64> ids(const Query &query = {}) const;
    // Each entry's id and written name, in the book's order: for offering the names without
    // reading the whole of every entry.
    struct Name {
        qint64 id;
        QString family, given;
    };
    QList<Name> names() const;
    int count() const;
    QStringList groups() const;

    // Adds entries all in one transaction: every one or none. Empty entries are skipped; those
    // with the name and postcode of one already in the book (or earlier in the list) are left
    // out unless keepDuplicates.
    std::optional<ImportResult> import(const QList<Entry> &entries, bool keepDuplicates = false);

    // Replaces the postcode table whole, in one transaction: the count kept, or nullopt.
    std::optional<int> loadPostcodes(const QList<PostcodeAddress> &addresses);
    // Each address for the code, in the post's order; "100-0001" and "１０００００１" alike.
    QList<PostcodeAddress> lookup(const QString &postcode) const;
    // Whether any postcode data was loaded: without it, no code finds an address.
    bool hasPostcodes() const;

private:
    bool fail(const QString &what);
    bool failSql(const QString &what, const QSqlError &error);
    bool prepareFiles(const QString &path, bool isDefault);
    bool checkAndMigrate(int version);
    bool migrate(int from, int to);
    bool backUp(int from);
    bool rekey();
    QString condition(const Query &query, QVariantList *values) const;
    bool begin();
    bool commit();
    void rollback();
    bool insert(const Entry &entry, bool withId, qint64 *id);
    bool writeChildren(const Entry &entry, qint64 id);
    QList<Entry> load(const QString &where, const QVariantList &values) const;

    QString m_path;
    QString m_connection;
    QString m_backupPath;
    mutable QString m_error;
    QSqlDatabase m_db;
    std::unique_ptr<Collation> m_collation;
};

} // namespace addressbook
