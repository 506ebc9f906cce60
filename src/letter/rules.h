#pragma once
// What a careful writer knows, as functions of the letter's parts. The phrases come from the
// section windows' tables; nothing here writes a phrase of its own.
#include "letter/letter.h"

#include <QStringList>

namespace letter {

// The entry of 頭語と結語 split into its two sides: "X・・・Y" gives both; an entry without
// "・・・" gives the side it belongs to and leaves the other null. The table says which side:
// an opening's label ends in "・・・" (the letter follows it), a closing's (かしこ) does not.
// A phrase that is not in the table and has no "・・・" is taken as an opening.
struct OpeningPair {
    QString opening; // null: this entry does not set 頭語
    QString closing; // null: this entry does not set 結語
};
OpeningPair splitOpeningEntry(QStringView phrase);

// The closings that answer a 頭語: those the table pairs with it, then those it pairs with no
// opening (かしこ, which answers any). Empty when the table pairs it with no closing, or does not
// know it: then no closing is wrong. Blanks around either word do not count.
QStringList closingsAnswering(QStringView opening);

// 前略, 急啓 and 取り急ぎ申し上げます。 leave 時候 and 初めの挨拶 out of the letter. Blanks
// around the typed 頭語 do not count.
bool leavesOutPreamble(QStringView opening);

// The position in the 時候 table that the letter's date proposes: 松七日 for 1–7 January,
// 年の暮れ for 21–31 December, else the month. -1 for an invalid date.
int seasonPositionFor(QDate date);
QString seasonFor(QDate date); // that entry's phrase; empty for an invalid date

// A 宛名(敬称) phrase as it follows the name: the leading blanks (U+0020, U+3000) dropped.
QString honorificFromPhrase(QStringView phrase);

// 連名 beside 宛名, as the page and the envelope set them. A joint name with no blank is a given
// name alone and shares 宛名's surname, which ends at the blank in 宛名 (「山田　太郎」); beside a
// 宛名 with no blank there is no surname to tell, and every joint name stands whole.
// Where 宛名's given name begins, in characters after its surname and blanks; 0 with no blank.
qsizetype givenNameStart(QStringView name);
// In characters from 宛名's head: the given name's start when `joint` shares the surname, else 0.
qsizetype jointNameStart(QStringView name, QStringView joint);
// Its 敬称, 様 when none is given.
QString jointHonorific(const JointName &joint);
// The 連名 as the letter writes them under its 宛名, one a line, each with its 敬称 and led by
// full-width blanks to stand under 宛名's given name when it shares the surname. Empty names are
// left out.
QStringList jointNameLines(const Recipient &recipient);

// The table entry a part's text came from, for its note; -1 when it matches none. Blanks around
// the text do not count.
int openingPositionOf(QStringView opening); // 頭語と結語: the entry whose opening side it is
int closingPositionOf(QStringView closing); // 頭語と結語: the first entry whose closing side it is
int seasonPositionOf(QStringView season);       // 時候
int honorificPositionOf(QStringView honorific); // 宛名(敬称), compared without leading blanks

// The date as the date window writes it (令和8年12月20日), or in kanji as a vertical letter
// does (令和八年十二月二十日, the first year 元年); empty for an invalid date.
enum class DateForm { Digits, Kanji };
QString dateText(QDate date, DateForm form = DateForm::Digits);
// The letter's date as its kind writes it: a 手紙 in full, a 年賀状 by its year and 元旦
// (令和九年　元旦; dated in December, the next year's), the other cards by the year and the
// month (令和九年一月).
QString dateText(const Letter &letter, DateForm form = DateForm::Digits);

// The letter with what its 頭語 leaves out emptied (時候 and 初めの挨拶 under 前略, 急啓 and
// 取り急ぎ申し上げます。), and a card's 頭語 and 結語, which it has none of (its 頭語 then
// leaves nothing out); nothing else changed. The plain text and the layout both set this.
Letter asWritten(const Letter &letter);

// 本文 as it is set: one entry per line (LF, CR LF or CR), each trimmed of blanks, since the
// setting gives every paragraph its own indent; blank lines dropped.
QStringList paragraphsOf(QStringView body);

// 起語 as it runs into the first paragraph: trimmed, with "、" unless it already ends in "、" or
// "。"; empty when there is no 起語.
QString transitionLead(QStringView transition);

// The letter as it is pasted (letter/order.h gives the order), LF between lines:
//   頭語　時候初めの挨拶     (時候 runs on into 初めの挨拶 as the table's phrases end in "、";
//                            without 頭語 the line starts with 時候, without a blank; a card,
//                            which has no 頭語, sets 時候 and 初めの挨拶 a line each)
//   　起語、first paragraph  (each further paragraph on its own line, after U+3000)
//   　締めの言葉
//   結語
//   (blank)
//   日付 / 署名 / 宛名敬称    (one line each)
//   (blank)
//   副文
// Every part is trimmed of blanks; a part that is empty or left out leaves no line, and a blank
// line stands only between two groups that both have lines. No LF at the end.
QString plainText(const Letter &letter);

} // namespace letter
