#pragma once
// The notice a 喪中はがき sets where a card's 本文 opens, made from its fields by the sentences of
// one table (mourning.cpp). QtCore only.
#include "letter/letter.h"
#include "letter/rules.h"

#include <QStringList>

namespace letter {

// The notice's sentences, one a paragraph and without 句読点, as a card takes none:
//   喪中につき年末年始のご挨拶を謹んでご遠慮申し上げます
//   本年十月に祖母　花子が九十二歳にて永眠いたしました
// The second tells who died (続柄, then the name after a full-width blank), with the month and
// the age where they are given; it needs one of 続柄 and the name. A count typed in digits is
// set in kanji numerals on a vertical page. Empty unless the letter is a 喪中はがき with one of
// the fields filled.
QStringList mourningNotice(const Letter &letter, DateForm form = DateForm::Digits);

} // namespace letter
