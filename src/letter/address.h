#pragma once
// The postal codes and address lines of the envelope and the postcard, as the writer types them
// and as the vertical face sets them. QtCore only.
#include <QString>

namespace letter {

// The hyphens a writer's number may carry: ASCII -, U+2010–U+2015 (hyphen, dashes, the bar that
// Shift_JIS ― decodes to), U+2212 and U+FF0D (the full-width minus of either Shift_JIS mapping),
// ー U+30FC and ｰ U+FF70 (what the minus key gives in an input method's kana mode).
bool isHyphenLike(char16_t c);

// The digit's value, or -1: ASCII and full-width only, as other scripts' digits are no address
// numbers the post reads.
int digitValue(char16_t c);

struct PostcodeRead {
    QString digits; // seven ASCII digits; empty when the text is blank or refused
    QString error;  // one line, in Japanese, naming the field by `label`; empty unless refused
};

// Seven ASCII or full-width digits, with or without one hyphen between the third and fourth;
// blanks around them do not count. Blank text is no postal code, and no error. A leading 〒 is
// refused with its own message: the post asks for none beside the number, and the frames say
// what it is. `label` names the field in the error, e.g. 宛先の郵便番号（addressee_postcode）.
PostcodeRead readPostcode(QStringView text, QStringView label = u"郵便番号");

// The one line that refuses a control character in `text` (U+2028 and U+2029 too, line breaks
// that are none), naming the field by `label` and the character by its code; empty when there is
// none. An address's `lines` may hold LF and CR between them.
QString controlCharacterError(QStringView text, QStringView label, bool lines);

// Whether an address line names a company or another body: by its words alone (株式会社, 有限会社,
// 合同会社 and the other 会社, any 〜法人, and their abbreviations ㈱, （株） and the like), never
// by having no digits, which a building's name has as often.
bool isCompanyLine(QStringView line);

// The line with its abbreviated company words written out (㈱ and （株） as 株式会社, ㈲ and （有）
// as 有限会社, and so on): an envelope spells the addressee's company in full.
QString companyWrittenOut(QStringView line);

// The hyphen between the numbers of a vertical address: its vertical form in the page face is a
// short stroke centred in its cell (U+2015's is nearly a whole cell long).
inline constexpr char16_t addressHyphen = u'\u2010';

// How an address's numbers are written in kanji: 十 style counts (二十五, 十二階), 〇 style reads
// the digits (二五, 一〇一). By default 十 style before 丁目, 番, 号 and a floor, 〇 style for a
// number of three digits or more otherwise (a room: 一〇一号室) and for the numbers of a typed
// 1-2-3, which stays as typed.
enum class NumeralStyle { ByUnit, Tens, Digits };

struct NumeralOptions {
    NumeralStyle style = NumeralStyle::ByUnit;
    bool hyphenAsNo = false; // 1-2-3 as 一の二の三
    bool operator==(const NumeralOptions &) const = default;
};

// An address line as it is set vertically: each number of ASCII or full-width digits in kanji
// numerals, in `options`' style; F or Ｆ after a number as 階; each hyphen between two numbers,
// or a number and a Latin letter, as addressHyphen (or の); Latin letters in full width, so that
// they stand upright. Everything else, 丁目, 番地, 号 and a hyphen not between numbers among it,
// is kept as written. A number of five digits or more, or with a leading zero, is read digit by
// digit in any style.
QString kanjiNumerals(QStringView line, NumeralOptions options = {});

} // namespace letter
