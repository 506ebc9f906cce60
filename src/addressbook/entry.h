#pragma once
// One person in the writer's address book, as a plain value: the book stores it, the readers
// make it, the window edits a copy and hands it back whole.
#include <QList>
#include <QString>
#include <QStringList>

namespace addressbook {

// 連名: a further name on the same envelope, sharing the family name.
struct Joint {
    QString given;
    QString reading;
    QString honorific;
    bool operator==(const Joint &) const = default;
};

struct Address {
    QString postcode;
    QString line1; // 都道府県, 市区町村, 町域 and 番地
    QString line2;
    QString line3; // the building
    bool isEmpty() const;
    bool operator==(const Address &) const = default;
};

// What went between the writer and the entry in one year.
enum class Kind {
    NewYear = 1 << 0,        // 年賀状
    Mourning = 1 << 1,       // 喪中はがき
    WinterGreeting = 1 << 2, // 寒中見舞い
    SummerGreeting = 1 << 3, // 暑中見舞い
    Letter = 1 << 4,         // 手紙
};
inline constexpr Kind allKinds[] = {Kind::NewYear, Kind::Mourning, Kind::WinterGreeting,
                                    Kind::SummerGreeting, Kind::Letter};
QString kindName(Kind kind);

struct Year {
    int year = 0;
    bool mourning = false; // the entry's household is in mourning this year
    int sent = 0;          // Kind bits
    int received = 0;
    bool has(Kind kind, bool wasSent) const { return (wasSent ? sent : received) & int(kind); }
    bool operator==(const Year &) const = default;
};

struct Entry {
    static constexpr int maxJoints = 4;

    qint64 id = 0; // 0 until the book keeps it
    QString familyName;
    QString givenName;
    QString familyReading;
    QString givenReading;
    QString honorific;
    QList<Joint> joints;

    QString company;
    QString companyReading;
    QString department1;
    QString department2;
    QString title;

    Address home;
    Address work;
    bool useWork = false; // the envelope goes to the work address

    QStringList groups; // 分類
    bool print = true;
    bool superior = false; // 目上: a card of the year to them takes no short 賀詞
    QString formerName;    // 旧姓
    QString note;
    QList<Year> history; // by year, oldest first

    const Address &envelopeAddress() const { return useWork ? work : home; }
    QString reading() const;     // よみ, family then given, a blank between
    QString writtenName() const; // the name as written, a blank between
    // Nothing worth keeping: what an empty import row or a cleared editor gives.
    bool isEmpty() const;
    bool operator==(const Entry &) const = default;
};

// Text for comparing and searching: NFKC (half-width kana to full width, full-width Latin to
// ASCII) and katakana to hiragana, so that ヤマダ, ﾔﾏﾀﾞ and やまだ are one.
QString foldKana(const QString &text);
// The digits of a postcode, for telling entries apart: 「〒１００－０００１」 is 1000001.
QString postcodeDigits(const QString &postcode);

// A name written whole, split at its first blank (half or full width); without one, all of it
// is the first part.
std::pair<QString, QString> splitAtBlank(const QString &whole);

// One line for scripts: よみ, the name with its 敬称, postcode, the address lines joined by a
// blank and the groups joined by commas, tab-separated.
QString listLine(const Entry &entry);

} // namespace addressbook
