#pragma once
// What other programs export, read into entries, and the book written for them: CSV in the
// layouts Japanese address programs, the contacts service and the mail program use, and vCard.
// Reading is all or nothing: a file with one fault gives no entries and one line naming it.
#include "addressbook/entry.h"

#include <QByteArray>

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
