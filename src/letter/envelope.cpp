#include "letter/envelope.h"

#include <algorithm>

namespace letter {

namespace {

// The frames' place, from the top edge to the boxes' top and from the right edge to the last
// box's right side (the post allows ±1.5 mm on either).
constexpr qreal framesTop = 12.0;
constexpr qreal framesRightMargin = 8.0;
constexpr QSizeF boxSize{5.7, 8.0};
// Between the boxes, left to right: 47.7 mm in all with the boxes.
constexpr std::array<qreal, 6> gaps{1.3, 1.3, 1.9, 1.1, 1.1, 1.1};
// The post allows 0.4–0.6 mm for the first three boxes and the hyphen, 0.2–0.4 mm for the last
// four: the middle of each, so a printer's spread stays inside.
constexpr qreal upperLine = 0.5;
constexpr qreal lowerLine = 0.3;
// The hyphen's length is our own choice: it keeps 0.2 mm clear of the lines either side.
constexpr qreal hyphenClearance = 0.2;
constexpr qreal stampCornerBottom = 40.0;

// The 郵便はがき's sender frame. The post's own drawing of the card was not to be found; these
// are a printed card's frame as a public postcard preview measures it (boxes 4 × 6.5 mm, the
// first 5.2 mm from the left and 122.5 mm from the top, 1 mm between the groups), and they lie
// where the same preview's addressee frames match the post's within 0.3 mm.
constexpr QPointF senderFramesTopLeft{5.2, 122.5};
constexpr QSizeF senderBoxSize{4.0, 6.5};
constexpr qreal senderGroupGap = 1.0;
constexpr qreal senderLine = 0.25;

} // namespace

const std::array<EnvelopeKind, 3> &envelopeKinds()
{
    static const std::array<EnvelopeKind, 3> kinds{{
        {Envelope::Chou3, u"chou3", u"長形3号", {120, 235}, true},
        {Envelope::Chou4, u"chou4", u"長形4号", {90, 205}, true},
        {Envelope::Hagaki, u"hagaki", u"はがき", {100, 148}, false},
    }};
    return kinds;
}

const EnvelopeKind &envelopeKind(Envelope envelope)
{
    const auto &kinds = envelopeKinds();
    return *std::find_if(kinds.begin(), kinds.end(), [envelope](const EnvelopeKind &kind) {
        return kind.envelope == envelope;
    });
}

const std::array<AddressingRow, 4> &addressings()
{
    static const std::array<AddressingRow, 4> rows{{
        {Addressing::Honorific, u"honorific", u"敬称"},
        {Addressing::Onchu, u"onchu", u"御中"},
        {Addressing::Samakata, u"samakata", u"様方"},
        {Addressing::Kizuke, u"kizuke", u"気付"},
    }};
    return rows;
}

const std::array<NumeralStyleRow, 3> &numeralStyles()
{
    static const std::array<NumeralStyleRow, 3> rows{{
        {NumeralStyle::ByUnit, u"by_unit", u"番地は十、部屋番号は〇（二十五番、一〇一号室）"},
        {NumeralStyle::Tens, u"tens", u"十を使う（二十五番、百一号室）"},
        {NumeralStyle::Digits, u"digits", u"〇を使う（二五番、一〇一号室）"},
    }};
    return rows;
}

std::optional<Envelope> envelopeFromDraftValue(QStringView value)
{
    for (const EnvelopeKind &kind : envelopeKinds())
        if (kind.draftValue == value)
            return kind.envelope;
    return std::nullopt;
}

PostcodeFrames postcodeFrames(Envelope envelope)
{
    const qreal width = envelopeKind(envelope).size.width();
    qreal total = boxSize.width() * 7;
    for (const qreal gap : gaps)
        total += gap;
    PostcodeFrames frames{};
    qreal left = width - framesRightMargin - total;
    for (std::size_t i = 0; i < frames.boxes.size(); ++i) {
        frames.boxes[i] = QRectF({left, framesTop}, boxSize);
        left += boxSize.width() + (i < gaps.size() ? gaps[i] : 0);
    }
    const qreal y = frames.boxes[2].center().y();
    frames.hyphen = QLineF(frames.boxes[2].right() + upperLine + hyphenClearance, y,
                           frames.boxes[3].left() - lowerLine - hyphenClearance, y);
    frames.upperLine = upperLine;
    frames.lowerLine = lowerLine;
    frames.stampCorner = QRectF(0, 0, frames.boxes[0].left() - upperLine, stampCornerBottom);
    return frames;
}

std::optional<SenderFrames> senderFrames(Envelope envelope)
{
    if (envelope != Envelope::Hagaki)
        return std::nullopt;
    SenderFrames frames{};
    qreal left = senderFramesTopLeft.x();
    for (std::size_t i = 0; i < frames.boxes.size(); ++i) {
        frames.boxes[i] = QRectF({left, senderFramesTopLeft.y()}, senderBoxSize);
        left += senderBoxSize.width() + (i == 2 ? senderGroupGap : 0);
    }
    frames.line = senderLine;
    return frames;
}

} // namespace letter
