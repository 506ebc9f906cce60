#pragma once
// The cards of the Japanese year beside the letter: each kind, the days it is sent in, and the
// rules a careful writer keeps on it, as tables. QtCore only; the fields show what check() finds.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace letter {

struct Letter;

enum class Kind { Letter, NewYear, Mourning, MidWinter, LateWinter, MidSummer, LateSummer };

struct KindRow {
    Kind kind;
    QStringView draftValue; // the draft's "kind"
    QStringView name;       // as the pad's 手紙の種類 shows it
    bool card;              // a card has no 頭語 or 結語 and no 句読点
};

// One row per kind, in the order of the enum and of the pad's list; 手紙 first, the default.
const std::array<KindRow, 7> &kinds();
const KindRow &kindRow(Kind kind);
std::optional<Kind> kindFromDraftValue(QStringView value);

// The days a kind is sent in for the year of `date`, by the solar terms of that year:
//   年賀状     1月1日 – 1月7日 (松の内)
//   寒中見舞い 1月8日 – the day before 立春
//   余寒見舞い 立春 – the end of February
//   暑中見舞い 小暑 – the day before 立秋
//   残暑見舞い 立秋 – 8月31日
//   喪中はがき 11月15日 – 12月10日 (to arrive from mid-November to early December)
// A letter has no season: both ends invalid.
struct Season {
    QDate first, last;
    bool contains(QDate date) const { return first.isValid() && date >= first && date <= last; }
};
Season seasonOf(Kind kind, int year);

// What the date field says for a card dated outside its season, naming the days; empty when
// the date is inside, or for a letter, or without a date.
// A 年賀状 dated in December, as most are written, is dated 元旦 and greets the year to come.
QString seasonNote(Kind kind, QDate date);

// The year a card greets: its date's, but for a 年賀状 written in December the next.
int greetedYear(Kind kind, QDate date);

// Who a card goes to, for the 賀詞 rule: one or two characters (寿, 賀正, 迎春 …) are not for a
// superior.
enum class Standing { Unknown, Superior, Other };

// One broken rule in a text: where, the rule's note, and what the writer may write instead
// (empty: remove it).
struct Finding {
    qsizetype position;
    qsizetype length;
    QString note;
    QString suggestion;
    bool operator==(const Finding &) const = default;
};

struct CardContext {
    Kind kind = Kind::Letter;
    bool inMourning = false; // the writer is in mourning (a 寒中見舞い instead of 年賀状)
    Standing recipient = Standing::Unknown;
};

// The letter's kind, and its recipient a superior when the book marks them so (else unknown).
CardContext cardContext(const Letter &letter);

// Every rule the text breaks on this kind of card, in the order of the text. The rules are one
// table (word, the kinds it applies to, note, suggestion); a new rule is one row of it.
QList<Finding> check(QStringView text, const CardContext &context);

// Only what the text breaks because the card goes to a superior (the 賀詞 of one or two
// characters): what a merge refuses for an entry marked 目上.
QList<Finding> checkForSuperior(QStringView text, Kind kind);

// The text with what the punctuation rule finds removed.
QString withoutPunctuation(QStringView text);

} // namespace letter
