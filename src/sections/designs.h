#pragma once
#include "sections/design.h"

namespace sections {

// The nine section windows, each declared in its own file. Plain data: the letter pad reads the
// same tables without the windows.
extern const Design form1;  // 時候, seasonal greetings
extern const Design form3;  // 頭語と結語, opening and closing words
extern const Design form4;  // 初めの挨拶, first greetings
extern const Design form5;  // 日時, today's date
extern const Design form6;  // 本人の呼称, self-reference
extern const Design form7;  // 起語, transition words
extern const Design form8;  // 副文, postscript
extern const Design form9;  // 宛名（敬称）, honorifics
extern const Design form10; // 締めの言葉, closing words

} // namespace sections
