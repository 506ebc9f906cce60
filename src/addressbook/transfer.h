#pragma once
// What other programs export, read into entries, and the book written for them: CSV in the
// layouts Japanese address programs, the contacts service and the mail program use, and vCard.
// Reading is all or nothing: a file with one fault gives no entries and one line naming it.
#include "addressbook/entry.h"

#include <QByteArray>
#include <optional>

namespace addressbook {

struct ReadResult {
    QList<Entry> entries; // empty rows too, as empty entries, for the book to count
    QString error;        // "FILE:LINE: what is wrong", empty when read
    bool ok() const { return error.isEmpty(); }
};

ReadResult readCsv(const QByteArray &bytes, const QString &fileName);
ReadResult readVcard(const QByteArray &bytes, const QString &fileName);
// By what the bytes hold: a vCard begins with BEGIN:VCARD, anything else is read as CSV.
ReadResult readAddresses(const QByteArray &bytes, const QString &fileName);
bool isVcard(const QByteArray &bytes);

// Where a CSV column's value goes in an entry.
enum class CsvSlot {
    Ignore,
    Family,
    Given,
    FamilyReading,
    GivenReading,
    WholeName,
    WholeReading,
    Honorific,
    JointGiven,
    JointReading,
    JointHonorific,
    Postcode,
    Region,
    City,
    Street,
    Line1,
    Line2,
    Line3,
    Company,
    CompanyReading,
    Department1,
    Department2,
    Title,
    Groups,
    Labels,
    Categories,
    Former,
    Note,
    Use,
    Print,
    History,
    Superior,
};

struct CsvColumn {
    CsvSlot slot = CsvSlot::Ignore;
    int index = 0;     // which 連名
    bool work = false; // for the address slots
    friend bool operator==(const CsvColumn &, const CsvColumn &) = default;
};

// What a writer may choose for a column, each named in the book's words; 読み込まない last.
struct CsvChoice {
    CsvColumn column;
    QString label;
};
const QList<CsvChoice> &csvChoices();

struct CsvHeader {
    QString name;                     // as the file writes it, trimmed
    std::optional<CsvColumn> matched; // none when no known layout has it
    QStringList samples;              // the first values under it
};

struct CsvHeaders {
    QList<CsvHeader> headers;
    QString error; // the file's fault, as readCsv() gives it
    bool ok() const { return error.isEmpty(); }
    // True when readCsv() places every column by itself.
    bool placed() const;
};

// The header row of a CSV, each header with what the automatic matching makes of it.
CsvHeaders readCsvHeaders(const QByteArray &bytes, const QString &fileName, int samples = 3);
// Why the writer's mapping of `headers` cannot be imported, in their words; empty when it can.
QString mappingProblem(const QList<CsvColumn> &mapping, const QStringList &headers);
// As readCsv(), each header placed by `mapping` (one per header) in place of its name.
ReadResult readCsv(const QByteArray &bytes, const QString &fileName,
                   const QList<CsvColumn> &mapping);

enum class Encoding { Utf8, Cp932 };

struct Written {
    QByteArray bytes;
    QStringList refused; // for CP932: each entry and the characters it cannot hold
    bool ok() const { return refused.isEmpty(); }
};

// The header 姓, 名, 姓かな, … メモ, then 連名2…4, then 宛先, 印刷, 履歴 and 目上 (○ or empty).
// UTF-8 has a BOM.
Written writeCsv(const QList<Entry> &entries, Encoding encoding = Encoding::Utf8);
QStringList csvHeader();
// vCard 3.0, the readings as X-PHONETIC-* and SORT-STRING.
QByteArray writeVcard(const QList<Entry> &entries);

// The history in one field: 「2025 喪中 喪中受; 2026 年賀状送 手紙受」.
QString historyText(const QList<Year> &history);
bool parseHistory(const QString &text, QList<Year> *history, QString *error);

} // namespace addressbook
