#pragma once
// The letter as the pad assembles it: its parts in letter order, and the settings it is set with.
// QtCore only: the plain text, the draft file and the layout engine all read this.
#include "letter/envelope.h"
#include "letter/paper.h"

#include <QDate>
#include <QString>

namespace letter {

enum class Direction { Vertical, Horizontal }; // 縦書き, 横書き

struct Letter {
    QString opening;      // 頭語
    QString season;       // 時候
    QString greeting;     // 初めの挨拶
    QString transition;   // 起語
    QString body;         // 本文: paragraphs separated by LF
    QString closingWords; // 締めの言葉
    QString closing;      // 結語
    QDate date;           // 日付; invalid means none
    QString sender;       // 署名
    QString addressee;    // 宛名
    QString honorific;    // 敬称, without the leading blanks of the phrase table
    QString postscript;   // 副文

    // The envelope or postcard, all optional: a letter without them is only a letter.
    QString addresseePostcode; // seven ASCII digits, or empty
    QString addresseeAddress;  // lines joined by LF; the last may be a company and department
    QString senderPostcode;    // seven ASCII digits, or empty
    QString senderAddress;     // lines joined by LF

    Direction direction = Direction::Vertical;
    Paper paper = Paper::B5;
    bool rules = true; // 罫線: the rules between the lines, on the page and in the PDF
    Envelope envelope = defaultEnvelope;

    bool operator==(const Letter &) const = default;
};

} // namespace letter
