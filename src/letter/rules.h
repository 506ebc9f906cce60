#pragma once
// What a careful writer knows, as functions of the letter's parts. The phrases come from the
// section windows' tables; nothing here writes a phrase of its own.
#include "letter/letter.h"

namespace letter {

// The entry of 頭語と結語 split into its two sides: "X・・・Y" gives both; an entry without
// "・・・" gives the side it belongs to (かしこ closes, the rest open) and leaves the other null.
struct OpeningPair {
    QString opening; // null: this entry does not set 頭語
    QString closing; // null: this entry does not set 結語
};
OpeningPair splitOpeningEntry(QStringView phrase);

// 前略, 急啓 and 取り急ぎ申し上げます。 leave 時候 and 初めの挨拶 out of the letter.
bool leavesOutPreamble(QStringView opening);

// The position in the 時候 table that the letter's date proposes: 松七日 for 1–7 January,
// 年の暮れ for 21–31 December, else the month. -1 for an invalid date.
int seasonPositionFor(QDate date);
QString seasonFor(QDate date); // that entry's phrase

// A 宛名(敬称) phrase as it follows the name: the leading blanks (U+0020, U+3000) dropped.
QString honorificFromPhrase(QStringView phrase);

// The date as the date window writes it (令和8年12月20日); empty for an invalid date.
QString dateText(QDate date);

// The letter as it is pasted: parts in order, LF between lines, empty and left-out parts leave
// no line; see the pad's documentation for the joins.
QString plainText(const Letter &letter);

} // namespace letter
