#pragma once
// The letter as the pad assembles it: its parts in letter order, and the settings it is set with.
// QtCore only: the plain text, the draft file and the layout engine all read this.
#include "letter/cards.h"
#include "letter/envelope.h"
#include "letter/paper.h"

#include <QDate>
#include <QList>
#include <QString>

namespace letter {

enum class Direction { Vertical, Horizontal }; // 縦書き, 横書き

// One of the 連名: a name beside the addressee's at the same address, with its own 敬称.
struct JointName {
    QString name;
    QString honorific;
    bool operator==(const JointName &) const = default;
};

// The most 連名 a letter holds beside its addressee.
inline constexpr qsizetype maxJointNames = 3;

// Whom the letter goes to: what the letter's 宛名 and the envelope's front read, and what an
// address book keeps of a person.
struct Recipient {
    QString name;           // 宛名
    QString honorific;      // 敬称, without the leading blanks of the phrase table
    QList<JointName> joint; // 連名, at most maxJointNames
    QString company;        // 会社名
    QString department;     // 部署: lines joined by LF
    QString title;          // 役職
    QString postcode;       // seven ASCII digits, or empty
    QString address;        // lines joined by LF; the last may be a company and department
    bool superior = false;  // 目上, as the book marks them: for the 賀詞 rule of a 年賀状
    bool operator==(const Recipient &) const = default;
};

// What a 喪中はがき tells of the one who died, each as the writer typed it.
struct Mourning {
    QString relation; // 続柄: 祖母
    QString name;     // 花子
    QString month;    // the month of death: 10, 十月
    QString age;      // 享年: 92, 九十二
    bool operator==(const Mourning &) const = default;
};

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
    Recipient recipient;  // 宛名 and 敬称, and the envelope's addressee
    QString postscript;   // 副文

    // The envelope or postcard, all optional: a letter without them is only a letter.
    QString senderPostcode; // seven ASCII digits, or empty
    QString senderAddress;  // lines joined by LF

    Kind kind = Kind::Letter; // 手紙の種類: a card has no 頭語 or 結語
    Mourning mourning;        // set only on a 喪中はがき
    Direction direction = Direction::Vertical;
    Paper paper = Paper::B5;
    bool rules = true; // 罫線: the rules between the lines, on the page and in the PDF
    Envelope envelope = defaultEnvelope;
    EnvelopeOptions envelopeOptions; // 宛て方, 御家族様 and the numerals, for every addressee

    bool operator==(const Letter &) const = default;
};

} // namespace letter
