#pragma once
// The parts of a letter in the one order they are written in, each with its role. The plain text
// and the page both read this list and only set each role in their own way, so they cannot come
// to disagree on what follows what.
#include "letter/letter.h"
#include "letter/rules.h"

#include <QList>

namespace letter {

// In letter order.
enum class Role {
    Preamble,     // 前文: 頭語, U+3000, then 時候 and 初めの挨拶 running on
    Paragraph,    // 主文: one paragraph of 本文, the first led by 起語
    ClosingWords, // 締めの言葉
    Closing,      // 結語
    Date,         // 日付
    Sender,       // 署名
    Addressee,    // 宛名 and 敬称
    Postscript,   // 副文
};

// What a role belongs to: 前文 to 末文, 後付け, or 副文.
enum class Group { Text, PostMatter, Postscript };
Group groupOf(Role role);

struct Piece {
    Role role;
    QString text;
    bool operator==(const Piece &) const = default;
};

// The letter as written (asWritten()), in order: every part trimmed of blanks, 起語 leading the
// first paragraph (transitionLead()), the paragraphs as paragraphsOf() gives them, 宛名 and 敬称
// as one, the date in `form`. Parts that are empty or left out are not in the list.
QList<Piece> piecesOf(const Letter &letter, DateForm form = DateForm::Digits);

} // namespace letter
