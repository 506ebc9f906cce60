#pragma once
// The envelopes and the postcard a letter's address is set on, and where the post reads the
// addressee's postal code on them. Sizes in mm, portrait, from the top left of the address side.
// QtCore only: a page size is found from the mm size where it is printed (QPageSize matches
// 120 × 235 to EnvelopeChou3, 90 × 205 to EnvelopeChou4 and 100 × 148 to Postcard).
#include "letter/address.h"

#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace letter {

enum class Envelope { Chou3, Chou4, Hagaki }; // 長形3号, 長形4号, はがき

struct EnvelopeKind {
    Envelope envelope;
    QStringView draftValue; // the draft's "envelope"
    QStringView name;       // as the pad shows it
    QSizeF size;            // mm, width × height
    bool hasBack;           // an envelope's sender goes on its back; a postcard's on its front
};

inline constexpr Envelope defaultEnvelope = Envelope::Chou3;

// One row per kind, in the order the pad offers them.
const std::array<EnvelopeKind, 3> &envelopeKinds();
const EnvelopeKind &envelopeKind(Envelope envelope);
// Empty for a value this version does not know.
std::optional<Envelope> envelopeFromDraftValue(QStringView value);

// The JIS frames of the addressee's postal code, as the post's 郵便番号・バーコードマニュアル
// gives them for 定形 mail, the same on every kind. The post measures from the inside of the
// lines, so the boxes are the insides and a drawn line lies wholly outside its box.
struct PostcodeFrames {
    std::array<QRectF, 7> boxes; // left to right, mm
    QLineF hyphen;               // between the third and fourth box, drawn as thick as theirs
    qreal upperLine;             // the first three boxes' lines and the hyphen
    qreal lowerLine;             // the last four boxes' lines
    QRectF stampCorner;          // left of the frames, down to 40 mm: nothing is set there
};

PostcodeFrames postcodeFrames(Envelope envelope);

// The sender's frame a 郵便はがき has printed at its lower left: three boxes, a gap, four boxes,
// each group's boxes sharing their sides. The boxes are the lines' centres, in mm.
struct SenderFrames {
    std::array<QRectF, 7> boxes; // left to right
    qreal line;                  // the printed line's width
};

// Empty for the envelopes, which have none: their sender goes on the back, without a frame.
std::optional<SenderFrames> senderFrames(Envelope envelope);

// How the addressee is addressed, beyond the letter's 宛名, 敬称 and 役職 (the recipient's own):
// the writer's explicit choices, each with its default.
enum class Addressing {
    Honorific, // the name and its 敬称 (a company without a name takes 御中)
    Onchu,     // 御中 in place of the 敬称: the name is a company's or an office's
    Samakata,  // `via`様方 closes the address: the addressee lives at another's house
    Kizuke,    // `via`気付 closes the address: the letter goes through a hotel, an office…
};

struct EnvelopeOptions {
    Addressing addressing = Addressing::Honorific;
    QString via;             // the household or the place of 様方 and 気付
    bool family = false;     // 御家族様 beside the names: the whole household is addressed
    NumeralOptions numerals; // the addresses' numbers
    bool operator==(const EnvelopeOptions &) const = default;
};

// The choices as the draft spells them and the pad offers them, in the order of their enum.
struct AddressingRow {
    Addressing addressing;
    QStringView draftValue;
    QStringView name;
};
const std::array<AddressingRow, 4> &addressings();

struct NumeralStyleRow {
    NumeralStyle style;
    QStringView draftValue;
    QStringView name;
};
const std::array<NumeralStyleRow, 3> &numeralStyles();

} // namespace letter
