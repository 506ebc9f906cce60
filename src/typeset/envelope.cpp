#include "typeset/envelope.h"

#include "letter/address.h"
#include "letter/envelope.h"
#include "letter/rules.h"
#include "typeset/block.h"
#include "typeset/breaker.h"
#include "typeset/face.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <unicode/brkiter.h>

using namespace Qt::Literals::StringLiterals;

namespace typeset {

namespace {

constexpr qreal eps = 1e-6;

constexpr qreal mm(qreal millimetres)
{
    return millimetres * 72 / 25.4;
}

// The sizes as fractions of the side's width, so that the three kinds look alike.
constexpr qreal addressSize = 0.05; // the addressee's address
constexpr qreal nameSize = 0.115;   // the addressee's name, at the most
constexpr qreal backSize = 0.045;   // the sender on an envelope's back
constexpr qreal cardSize = 0.035;   // the sender on a postcard, smaller than the addressee
constexpr qreal companyScale = 1.15;
constexpr qreal senderNameScale = 1.25;
constexpr qreal smallest = 0.6; // how far a block shrinks to fit its room, of its size
constexpr qreal pitch = 1.5;    // from column to column, in cells
constexpr qreal namePitch = 1.2;
constexpr qreal jointShare = 0.45; // of the side's width, the most the names with 連名 take
// The post's JIS colour for the frames, 朱色, as the frames of a printed envelope have.
constexpr QRgb vermilion = 0xffeb6101;
// mm: clear of the frames' lower line, of the paper's edges and between blocks.
constexpr qreal belowFrames = 6;
constexpr qreal edge = 8;
constexpr qreal gap = 2;
constexpr qreal dateTop = 15;
// The frame's digit: its em box (what a PDF reader counts as its box) 1 mm clear of the box's
// top and bottom, and the half-width digit 1.35 mm clear of its sides.
constexpr qreal frameDigit = 6;
// The same in the postcard's sender frame: 1 mm clear of its 6.5 mm boxes' lines.
constexpr qreal senderFrameDigit = 4.25;

// A page of its own being set: the blocks' text goes on the document's, in reading order.
class Side {
public:
    Side(Document &doc, const Face &face) : m_doc(doc), m_face(face) {}

    // `block` at its cell, or as much smaller (down to `smallest` of it) as its columns need to
    // fit its area; the engine breaks the long lines.
    SetBlock fitted(Block block)
    {
        const qsizetype before = m_doc.text.size();
        const qreal ratio = block.pitch / block.cell;
        const qreal least = block.cell * smallest;
        for (;;) {
            SetBlock set = setVertically(m_face, block, m_doc.text);
            if (set.columns * block.pitch <= block.area.width() + eps || block.cell <= least)
                return set;
            m_doc.text.truncate(before);
            block.cell = std::max(least, block.cell * 0.95);
            block.pitch = block.cell * ratio;
        }
    }

    // `block` as it is, each line's text then joined to the next's where `continues` says the
    // line goes on there: a wrapped address line stays one line of the text.
    SetBlock joined(const Block &block, const std::vector<bool> &continues)
    {
        const qsizetype before = m_doc.text.size();
        SetBlock set = setVertically(m_face, block, m_doc.text);
        QList<qsizetype> removed; // where the joined lines' LFs were
        qsizetype at = before;
        for (qsizetype i = 0; i < block.lines.size(); ++i) {
            at += block.lines[i].text.size();
            if (continues[size_t(i)])
                removed.append(at);
            ++at;
        }
        for (auto it = removed.crbegin(); it != removed.crend(); ++it)
            m_doc.text.remove(*it, 1);
        for (Glyph &g : set.glyphs)
            g.source -= int(std::lower_bound(removed.cbegin(), removed.cend(), g.source) -
                            removed.cbegin());
        return set;
    }

    // Drops what was set after `size` characters of the text, for a block set again.
    qsizetype textSize() const { return m_doc.text.size(); }
    void truncateText(qsizetype size) { m_doc.text.truncate(size); }

    void add(SetBlock &&set) { m_page.glyphs.append(std::move(set.glyphs)); }

    // One upright character centred on `centre`, its em box around it.
    void character(QChar c, QPointF centre, qreal size)
    {
        const Face::Private &f = m_face.d();
        hb_codepoint_t id = 0;
        if (!hb_font_get_nominal_glyph(f.hbFont, c.unicode(), &id))
            return;
        const qreal advance = qreal(hb_font_get_glyph_h_advance(f.hbFont, id)) / f.upem;
        Glyph g;
        g.id = id;
        g.size = size;
        g.position = {centre.x() - advance * size / 2, centre.y() + (f.ascent - 0.5) * size};
        g.source = int(m_doc.text.size());
        m_page.glyphs.append(g);
        m_doc.text += c;
    }

    // The postal code as the post asks for it where there is no frame: level, evenly spaced,
    // with its hyphen, and no 〒. `right` is the row's right end.
    void postcodeRow(const QString &digits, qreal right, qreal centreY, qreal size)
    {
        const QString text = digits.left(3) + u'-' + digits.mid(3);
        const qreal slot = size * 0.6;
        for (qsizetype i = 0; i < text.size(); ++i)
            character(text[i], {right - (text.size() - i - 0.5) * slot, centreY}, size);
        m_doc.text += u'\n';
    }

    void stroke(QPolygonF points, bool closed, qreal width)
    {
        m_page.strokes.append({std::move(points), closed, width, vermilion});
    }

    Page take() { return std::move(m_page); }
    const Face &face() const { return m_face; }

private:
    Document &m_doc;
    const Face &m_face;
    Page m_page;
};

// The top of what `glyphs` set, as their em boxes reach.
qreal topOf(const QList<Glyph> &glyphs, qreal ascent, qreal fallback)
{
    qreal top = fallback;
    for (const Glyph &g : glyphs)
        top = std::min(top, g.position.y() - ascent * g.size);
    return top;
}

// A block that keeps out of the stamp's corner: one that would reach into it begins below it.
QRectF clearOfStamp(QRectF area, const QRectF &corner)
{
    if (area.left() < corner.right() && area.top() < corner.bottom())
        area.setTop(corner.bottom() + mm(gap));
    return area;
}

struct Addressee {
    QStringList address;
    QStringList company;      // and department: beside the name
    QString via;              // 様方 or 気付, closing the address
    QString title;            // 役職, above the name
    QString name;             // with its 敬称
    qsizetype nameLength = 0; // of the name without its 敬称, in characters
    int honorificLength = 0;  // of its 敬称 or 御中, in UTF-16: kept with the word before it
    struct Joint {
        QString name;
        QString honorific;
        qsizetype from = 0; // the character of the name its first stands level with
    };
    QList<Joint> joint; // 連名 and 御家族, each 敬称 apart
    QString postcode;
};

Addressee addresseeOf(const letter::Recipient &recipient, const letter::EnvelopeOptions &options)
{
    Addressee a;
    const QStringList lines = addressLines(recipient.address);
    const qsizetype company = companyStart(lines);
    for (const QString &line : lines.mid(0, company))
        a.address.append(letter::kanjiNumerals(line, options.numerals));
    for (const QString &line : lines.mid(company))
        a.company.append(letter::companyWrittenOut(line));
    using letter::Addressing;
    if (const QString via = options.via.trimmed();
        !via.isEmpty() &&
        (options.addressing == Addressing::Samakata || options.addressing == Addressing::Kizuke))
        a.via = via + (options.addressing == Addressing::Samakata ? u"様方"_s : u"気付"_s);
    a.title = recipient.title.trimmed();
    const QString name = recipient.name.trimmed();
    const QString honorific =
        options.addressing == Addressing::Onchu ? u"御中"_s : recipient.honorific.trimmed();
    if (!name.isEmpty()) {
        a.name = name + honorific;
        a.nameLength = name.toUcs4().size();
        a.honorificLength = int(honorific.size());
        // Beside a person only: a company's 御中 has no household.
        for (const letter::JointName &joint : recipient.joint.mid(0, letter::maxJointNames))
            if (const QString given = joint.name.trimmed(); !given.isEmpty())
                a.joint.append(
                    {given, letter::jointHonorific(joint), letter::jointNameStart(name, given)});
        if (options.family)
            a.joint.append({u"御家族"_s, u"様"_s, letter::jointNameStart(name, u"御家族")});
    } else if (!a.company.isEmpty()) {
        a.name = a.company.takeLast() + u"御中"_s;
        a.nameLength = a.name.toUcs4().size();
        a.honorificLength = 2;
    }
    a.postcode = recipient.postcode;
    return a;
}

// Why the envelope cannot be written, in one line; empty when it can. The pages are set all the
// same, so that the preview shows what is there.
constexpr QStringView jointLabel = u"連名（addressee_joint）";

QString refusal(const letter::Letter &letter, const letter::Recipient &recipient,
                const letter::EnvelopeOptions &options, const Addressee &to, const Face &face)
{
    // Under 敬称 or 御中 the household is kept for the writer, but not set.
    const QString via = to.via.isEmpty() ? QString() : options.via;
    const std::tuple<const QString &, QStringView, bool> fields[] = {
        {recipient.name, u"宛名（addressee）", false},
        {recipient.honorific, u"敬称（honorific）", false},
        {recipient.address, u"宛先の住所（addressee_address）", true},
        {letter.sender, u"署名（sender）", false},
        {letter.senderAddress, u"差出人の住所（sender_address）", true},
        {recipient.title, u"宛先の役職（addressee_title）", false},
        {via, u"様方・気付の宛先（addressee_via）", false},
    };
    for (const auto &[text, label, lines] : fields)
        if (QString error = letter::controlCharacterError(text, label, lines); !error.isEmpty())
            return error;
    for (const letter::JointName &joint : recipient.joint)
        for (const QString &text : {joint.name, joint.honorific})
            if (QString error = letter::controlCharacterError(text, jointLabel, false);
                !error.isEmpty())
                return error;
    for (const auto &[text, label, lines] : fields)
        if (QString error = missingFromFace(face, text, label); !error.isEmpty())
            return error;
    for (const letter::JointName &joint : recipient.joint)
        for (const QString &text : {joint.name, joint.honorific})
            if (QString error = missingFromFace(face, text, jointLabel); !error.isEmpty())
                return error;
    if (to.name.isEmpty())
        return u"宛名（addressee）がありません。封筒の表には宛名か会社名が要ります。"_s;
    return {};
}

// Where an address line may break: before `i`, at ICU's word boundaries for Japanese, but never
// inside a number with its unit (二十五階, 一〇一号室, 一‐二‐三), before the 市 or 区 that closes a
// place's name, nor before a mark that may not begin a column.
std::vector<bool> wordBreaks(const QString &line)
{
    static constexpr QStringView numerals = u"〇一二三四五六七八九十百千０１２３４５６７８９";
    static constexpr QStringView places = u"都道府県市区町村郡";
    static constexpr QStringView units[] = {u"丁目", u"番", u"号", u"階", u"室",
                                            u"条",   u"棟", u"館", u"線", u"地割"};
    static constexpr QStringView noStart =
        u"、。，．・ー‐ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ」）";
    std::vector<bool> allowed(size_t(line.size()) + 1, false);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(
        icu::BreakIterator::createWordInstance(icu::Locale::getJapanese(), status));
    if (U_FAILURE(status))
        return allowed;
    const icu::UnicodeString text(false, reinterpret_cast<const UChar *>(line.utf16()),
                                  int32_t(line.size()));
    words->setText(text);
    const auto numeral = [](QChar c) {
        return numerals.contains(c) || (c >= u'Ａ' && c <= u'ｚ') || c == letter::addressHyphen;
    };
    for (int32_t b = words->first(); b != icu::BreakIterator::DONE; b = words->next()) {
        const qsizetype at = b;
        if (at <= 0 || at >= line.size())
            continue;
        const QChar before = line[at - 1];
        const QChar after = line[at];
        if (after.isLowSurrogate() || noStart.contains(after))
            continue;
        if (numeral(before) && numeral(after))
            continue;
        const QStringView rest = QStringView(line).mid(at);
        if (numeral(before) && std::any_of(std::begin(units), std::end(units),
                                           [rest](QStringView u) { return rest.startsWith(u); }))
            continue;
        const int32_t next = words->following(b);
        words->isBoundary(b); // back where the loop was
        if (next - b == 1 && places.contains(after))
            continue;
        allowed[size_t(at)] = true;
    }
    for (qsizetype at = 1; at < line.size(); ++at)
        if (line[at - 1].isSpace())
            allowed[size_t(at)] = true;
    return allowed;
}

// A company's or department's line: where the page's 宛名 may break, kept from breaking inside
// a number as an address line is.
std::vector<bool> nameBreaks(const QString &line)
{
    std::vector<bool> allowed = Breaks().ofName(line, 0);
    const std::vector<bool> words = wordBreaks(line);
    for (std::size_t k = 0; k < allowed.size(); ++k)
        allowed[k] = allowed[k] && words[k];
    return allowed;
}

bool afterBlank(const QString &line, qsizetype at)
{
    return at > 0 && (line[at - 1] == u'　' || line[at - 1] == u' ');
}

// `line` cut where `allowed` (its wordBreaks()) lets it into columns of `first` cells, then
// `rest`; a run longer than a column is cut where the column ends. Blanks at the cuts are dropped.
// A name's line is cut at its last blank that fits, as the page cuts one, else between words.
QStringList wrapped(const QString &line, const std::vector<bool> &allowed, int first, int rest,
                    bool name = false)
{
    QStringList pieces;
    qsizetype start = 0;
    while (start < line.size()) {
        const int room = std::max(1, pieces.isEmpty() ? first : rest);
        qsizetype end = std::min(line.size(), start + room);
        if (end < line.size()) {
            qsizetype at = end;
            while (name && at > start && !(allowed[size_t(at)] && afterBlank(line, at)))
                --at;
            if (at == start)
                at = end;
            while (at > start && !allowed[size_t(at)])
                --at;
            if (at > start)
                end = at;
            else if (line[end].isLowSurrogate())
                --end;
        }
        if (const QString piece = line.mid(start, end - start).trimmed(); !piece.isEmpty())
            pieces.append(piece);
        start = end;
        while (start < line.size() && line[start].isSpace())
            ++start;
    }
    return pieces;
}

// The sender's address and name, vertical and at the foot of `area`, at `cell` or as much
// smaller (down to `smallest` of it) as the columns need; a long line wraps between words, each
// of its columns at the foot.
SetBlock senderBlock(Side &side, const letter::Letter &letter, const QRectF &area, qreal cell,
                     const letter::NumeralOptions &numerals)
{
    QStringList address;
    for (const QString &line : addressLines(letter.senderAddress))
        address.append(letter::kanjiNumerals(line, numerals));
    const QString name = letter.sender.trimmed();
    if (address.isEmpty() && name.isEmpty())
        return {};
    std::vector<std::vector<bool>> breaks;
    for (const QString &line : address)
        breaks.push_back(wordBreaks(line));
    const qsizetype before = side.textSize();
    const qreal least = cell * smallest;
    for (qreal c = cell;; c = std::max(least, c * 0.95)) {
        const int cells = std::max(1, int(std::floor(area.height() / c + eps)));
        Block block{area, c, c * pitch, {}};
        std::vector<bool> continues;
        for (qsizetype i = 0; i < address.size(); ++i) {
            const QStringList pieces = wrapped(address[i], breaks[size_t(i)], cells, cells);
            for (qsizetype k = 0; k < pieces.size(); ++k) {
                block.lines.append({pieces[k], 0, true});
                continues.push_back(k + 1 < pieces.size());
            }
        }
        if (!name.isEmpty()) {
            block.lines.append({name, 0, true, senderNameScale, true});
            continues.push_back(false);
        }
        SetBlock set = side.joined(block, continues);
        if (set.columns * block.pitch <= area.width() + eps || c <= least)
            return set;
        side.truncateText(before);
    }
}

struct AddressLine {
    QString text;
    int indent = 0;
    qreal scale = 1;
    bool name = false; // a company or department: broken as a name
};

// The address set in `area`: at `cell`, or smaller, then in narrower columns, until its columns
// fit; each long line wrapped between words, its later columns one cell lower than its first.
// Empty when even 6 pt does not fit: the block is then set at 6 pt all the same.
struct FittedAddress {
    SetBlock set;
    qreal cell = 0;
    bool fits = true;
};

FittedAddress fitAddress(Side &side, const QRectF &area, qreal cell,
                         const QList<AddressLine> &lines)
{
    constexpr qreal least = 6; // pt: what can still be read
    const qreal largest =
        std::max_element(lines.begin(), lines.end(), [](const auto &a, const auto &b) {
            return a.scale < b.scale;
        })->scale;
    // Columns no narrower than keeps the largest characters clear of their neighbours'.
    const qreal narrowest = largest + 0.15;
    std::vector<std::pair<qreal, qreal>> tries; // cell, pitch in cells
    for (qreal c = cell; c > cell * smallest; c *= 0.95)
        tries.emplace_back(c, pitch);
    for (qreal r = pitch; r > narrowest; r -= 0.05)
        tries.emplace_back(cell * smallest, r);
    for (qreal c = cell * smallest; c > least; c *= 0.95)
        tries.emplace_back(c, narrowest);
    tries.emplace_back(std::min(least, cell), narrowest);

    std::vector<std::vector<bool>> breaks;
    for (const AddressLine &line : lines)
        breaks.push_back(line.name ? nameBreaks(line.text) : wordBreaks(line.text));
    const qsizetype before = side.textSize();
    FittedAddress fitted;
    for (std::size_t t = 0; t < tries.size(); ++t) {
        const auto [c, r] = tries[t];
        const int cells = std::max(1, int(std::floor(area.height() / c + eps)));
        Block block{area, c, c * r, {}};
        std::vector<bool> continues;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const AddressLine &line = lines[i];
            const auto room = [&](int indent) {
                return int(std::floor((cells - indent) / line.scale + eps));
            };
            const QStringList pieces = wrapped(line.text, breaks[size_t(i)], room(line.indent),
                                               room(line.indent + 1), line.name);
            for (qsizetype k = 0; k < pieces.size(); ++k) {
                block.lines.append({pieces[k], line.indent + (k > 0 ? 1 : 0), false, line.scale});
                continues.push_back(k + 1 < pieces.size());
            }
        }
        fitted.set = side.joined(block, continues);
        fitted.cell = c;
        fitted.fits = fitted.set.columns * block.pitch <= area.width() + eps;
        if (fitted.fits || t + 1 == tries.size())
            break;
        side.truncateText(before);
    }
    return fitted;
}

// The foot of the first column `set` took, as its em boxes reach.
qreal firstColumnFoot(const QList<Glyph> &glyphs, qreal ascent, qreal fallback)
{
    qreal foot = fallback;
    bool any = false;
    for (const Glyph &g : glyphs) {
        if (g.cell.x() != 0)
            continue;
        const qreal bottom = g.position.y() - ascent * g.size + g.size;
        foot = any ? std::max(foot, bottom) : bottom;
        any = true;
    }
    return foot;
}

// The name's characters spread evenly from `top` to `bottom`, the first at the top and the last
// at the foot: only when the engine set them one a cell in one column, as it sets a name of
// full-width characters.
void spreadEvenly(QList<Glyph> &glyphs, qreal ascent, qreal cell, qreal top, qreal bottom)
{
    if (glyphs.size() < 2 || bottom - top <= cell * qreal(glyphs.size()))
        return;
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        if (glyphs[i].cell.x() != 0 || std::abs(glyphs[i].offset - qreal(i) * cell) > 0.01)
            return;
    const qreal step = (bottom - top - cell) / qreal(glyphs.size() - 1);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        Glyph &g = glyphs[i];
        const qreal emTop = top + qreal(i) * step;
        g.position.ry() += emTop - (g.position.y() - ascent * g.size);
        g.offset = emTop - top;
    }
}

// The characters of `line` before its UTF-16 index `at`.
qsizetype characterIndex(QStringView line, qsizetype at)
{
    return QStringView(line).left(std::clamp<qsizetype>(at, 0, line.size())).toUcs4().size();
}

// Where the name's characters stand: the em top of its k-th character is `top + k * step`.
struct NameRows {
    qreal top = 0;
    qreal step = 0;
    qreal cell = 0;
    bool valid = false;
};

NameRows nameRows(const QList<Glyph> &glyphs, const QString &name, qsizetype textStart,
                  qreal ascent)
{
    NameRows rows;
    const Glyph *first = nullptr;
    const Glyph *last = nullptr;
    for (const Glyph &g : glyphs)
        if (g.cell.x() == 0) {
            first = first ? first : &g;
            last = &g;
        }
    if (!first)
        return rows;
    const auto emTop = [ascent](const Glyph &g) { return g.position.y() - ascent * g.size; };
    const qsizetype k0 = characterIndex(name, first->source - textStart);
    const qsizetype k1 = characterIndex(name, last->source - textStart);
    rows.cell = first->size;
    rows.step = k1 > k0 ? (emTop(*last) - emTop(*first)) / qreal(k1 - k0) : rows.cell;
    rows.top = emTop(*first) - qreal(k0) * rows.step;
    rows.valid = true;
    return rows;
}

// The k-th of the 連名 in `area`, a column left of the name, on the name's rows: a given name
// alone starts level with the name's given name, a full name at its head (as
// letter::jointNameStart() says). A given name's 敬称 stands level with the name's when the given
// name is no longer than the name's; a full name runs on with its own. Where the rows would run
// past `bottom`, the column keeps the engine's own even cells.
SetBlock jointColumn(Side &side, const Addressee &to, qsizetype k, const NameRows &rows,
                     QRectF area, qreal bottom)
{
    const Addressee::Joint &joint = to.joint[k];
    const qsizetype from = joint.from;
    const qsizetype length = joint.name.toUcs4().size();
    const bool level = from > 0 && length <= to.nameLength - from;
    const auto rowOf = [&](qsizetype i) {
        return i < length || !level ? from + i : to.nameLength + (i - length);
    };
    const qreal ascent = side.face().d().ascent;
    const qreal cell = rows.valid ? rows.cell : area.width() / namePitch;
    if (rows.valid)
        area.setTop(std::max(area.top(), rows.top + qreal(from) * rows.step));
    const QString line = joint.name + joint.honorific;
    const qsizetype textStart = side.textSize();
    SetBlock set = side.fitted({area, cell, area.width(), {{line}}});
    if (!rows.valid || set.glyphs.isEmpty())
        return set;
    const qreal used = set.glyphs.first().size;
    const qreal lastTop = rows.top + qreal(rowOf(qsizetype(line.toUcs4().size()) - 1)) * rows.step;
    if (set.columns != 1 || lastTop + used > bottom + eps)
        return set;
    for (Glyph &g : set.glyphs) {
        const qsizetype i = characterIndex(line, g.source - textStart);
        const qreal within = g.offset - qreal(i) * used;
        const qreal emTop = rows.top + qreal(rowOf(i)) * rows.step + within;
        g.position.ry() += emTop - (g.position.y() - ascent * g.size);
        g.offset = emTop - area.top();
    }
    return set;
}

Page front(Document &doc, const Face &face, const letter::Letter &letter, const Settings &settings,
           const Addressee &to, const letter::NumeralOptions &numerals, QString &problem)
{
    const letter::EnvelopeKind &kind = letter::envelopeKind(letter.envelope);
    const letter::PostcodeFrames frames = letter::postcodeFrames(letter.envelope);
    const qreal width = mm(kind.size.width());
    const qreal height = mm(kind.size.height());
    const QRectF corner(mm(frames.stampCorner.left()), mm(frames.stampCorner.top()),
                        mm(frames.stampCorner.width()), mm(frames.stampCorner.height()));
    Side side(doc, face);

    for (std::size_t i = 0; i < frames.boxes.size(); ++i) {
        const QRectF box(mm(frames.boxes[i].left()), mm(frames.boxes[i].top()),
                         mm(frames.boxes[i].width()), mm(frames.boxes[i].height()));
        if (settings.postcodeFrames) {
            // The post measures the boxes inside the lines: each line lies wholly outside.
            const qreal line = mm(i < 3 ? frames.upperLine : frames.lowerLine);
            side.stroke(QPolygonF(box.adjusted(-line / 2, -line / 2, line / 2, line / 2)).mid(0, 4),
                        true, line);
        }
        if (i < std::size_t(to.postcode.size()))
            side.character(to.postcode[qsizetype(i)], box.center(), mm(frameDigit));
    }
    if (settings.postcodeFrames)
        side.stroke({QPointF(mm(frames.hyphen.x1()), mm(frames.hyphen.y1())),
                     QPointF(mm(frames.hyphen.x2()), mm(frames.hyphen.y2()))},
                    false, mm(frames.upperLine));
    if (!to.postcode.isEmpty())
        doc.text += u'\n';

    const qreal top = mm(frames.boxes[0].bottom() + frames.lowerLine + belowFrames);
    const qreal bottom = height - mm(edge);
    const qreal addressCell = width * addressSize;
    const qreal centre = width / 2;
    const qreal ascent = face.d().ascent;

    // The name runs from just below the address's start to about the foot of the address's first
    // line, and over a third of the column at the least: its cell is what that length gives it,
    // but never above nameSize nor down to the address's. A 役職 above it takes half cells.
    const qreal nameTop = std::max(top + addressCell, corner.bottom() + mm(gap));
    const qreal least = nameTop + (bottom - nameTop) / 3;
    const auto nameFoot = [&](qreal firstFoot) { return std::clamp(firstFoot, least, bottom); };
    const qsizetype nameLength = std::max<qsizetype>(1, to.name.toUcs4().size());
    const qreal titleLength = to.title.isEmpty() ? 0 : to.title.toUcs4().size() * 0.5 + 0.5;
    const int firstLength = to.address.isEmpty() ? 0 : int(to.address.first().size());
    const qreal leastName = addressCell * companyScale * 1.1;
    // 連名 stand in columns of their own left of the name, the whole set centred and kept to
    // less than half the side, so that the address keeps its room.
    const qsizetype nameColumns = 1 + to.joint.size();
    const qreal largestName =
        nameColumns == 1
            ? width * nameSize
            : std::max(leastName, std::min(width * nameSize,
                                           width * jointShare / (qreal(nameColumns) * namePitch)));
    const auto nameCellFor = [&](qreal foot) {
        return std::clamp((foot - nameTop) / (qreal(nameLength) + titleLength), leastName,
                          largestName);
    };
    const qreal nameCell = nameCellFor(nameFoot(top + firstLength * addressCell));
    const qreal nameColumn = nameCell * namePitch;
    const qreal setRight = centre + qreal(nameColumns) * nameColumn / 2;
    const qreal setLeft = setRight - qreal(nameColumns) * nameColumn;

    QRectF addressArea(QPointF(setRight + mm(gap), top), QPointF(width - mm(edge), bottom));
    addressArea = clearOfStamp(addressArea, corner);
    QList<AddressLine> lines;
    for (qsizetype i = 0; i < to.address.size(); ++i)
        lines.append({to.address[i], i == 0 ? 0 : 2});
    for (const QString &line : to.company)
        lines.append({line, 3, companyScale, true});
    if (!to.via.isEmpty())
        lines.append({to.via, 2});
    qreal firstFoot = top;
    if (!lines.isEmpty()) {
        FittedAddress address = fitAddress(side, addressArea, addressCell, lines);
        if (!address.fits)
            problem = u"宛先の住所が長すぎます。6ポイントより小さくしないと、宛名に重なります。"_s;
        if (!to.address.isEmpty())
            firstFoot = firstColumnFoot(address.set.glyphs, ascent, top);
        side.add(std::move(address.set));
    }

    const QRectF column(QPointF(setRight - nameColumn, nameTop), QPointF(setRight, bottom));
    qreal nameStart = nameTop;
    if (!to.title.isEmpty()) {
        const qreal cell = nameCell * 0.5;
        SetBlock title = side.fitted({clearOfStamp(column, corner)
                                          .adjusted((nameColumn - cell * namePitch) / 2, 0,
                                                    -(nameColumn - cell * namePitch) / 2, 0),
                                      cell,
                                      cell * namePitch,
                                      {{to.title, 0, false, 1, true}}});
        for (const Glyph &g : title.glyphs)
            nameStart = std::max(nameStart, g.position.y() - ascent * g.size + g.size);
        nameStart += cell;
        side.add(std::move(title));
    }
    if (!to.name.isEmpty()) {
        const qreal foot = nameFoot(firstFoot);
        const qreal cell = std::clamp((foot - nameStart) / qreal(nameLength), leastName, nameCell);
        QRectF area = clearOfStamp(column, corner);
        area.setTop(std::max(area.top(), nameStart));
        const qsizetype nameText = side.textSize();
        SetBlock name = side.fitted(
            {area, cell, nameColumn, {{to.name, 0, false, 1, true, to.honorificLength}}});
        spreadEvenly(name.glyphs, ascent, cell, area.top(), std::max(foot, area.top()));
        const NameRows rows = nameRows(name.glyphs, to.name, nameText, ascent);
        side.add(std::move(name));
        for (qsizetype k = 0; k < to.joint.size(); ++k)
            side.add(jointColumn(side, to, k, rows,
                                 column.translated(-qreal(k + 1) * nameColumn, 0), bottom));
    }

    // A postcard's sender above the card's own sender frame at the lower left, its postal code
    // in the frame.
    if (const std::optional<letter::SenderFrames> sender = letter::senderFrames(letter.envelope)) {
        const qreal cell = width * cardSize;
        const qreal framesTop = mm(sender->boxes[0].top() - sender->line / 2);
        const QRectF area(QPointF(mm(edge), corner.bottom() + mm(gap)),
                          QPointF(setLeft - mm(gap), framesTop - mm(gap)));
        side.add(senderBlock(side, letter, area, cell, numerals));
        for (std::size_t i = 0; i < sender->boxes.size(); ++i) {
            const QRectF box(mm(sender->boxes[i].left()), mm(sender->boxes[i].top()),
                             mm(sender->boxes[i].width()), mm(sender->boxes[i].height()));
            if (settings.postcodeFrames)
                side.stroke(QPolygonF(box).mid(0, 4), true, mm(sender->line));
            if (i < std::size_t(letter.senderPostcode.size()))
                side.character(letter.senderPostcode[qsizetype(i)], box.center(),
                               mm(senderFrameDigit));
        }
        if (!letter.senderPostcode.isEmpty())
            doc.text += u'\n';
    }
    return side.take();
}

// An envelope's back: the sender left of the seam at the foot, the postal code above them, the
// date at the upper left.
Page back(Document &doc, const Face &face, const letter::Letter &letter,
          const letter::NumeralOptions &numerals)
{
    const letter::EnvelopeKind &kind = letter::envelopeKind(letter.envelope);
    const qreal width = mm(kind.size.width());
    const qreal height = mm(kind.size.height());
    const qreal cell = width * backSize;
    Side side(doc, face);

    const QRectF area(QPointF(mm(edge), height / 2),
                      QPointF(width / 2 - mm(gap), height - mm(edge)));
    const qsizetype start = doc.text.size();
    SetBlock sender = senderBlock(side, letter, area, cell, numerals);
    // The postal code stands above the sender and is read first, but its place is known only
    // once the sender is set: the sender's text goes after it.
    if (!letter.senderPostcode.isEmpty()) {
        const QString senderText = doc.text.mid(start);
        doc.text.truncate(start);
        const qreal senderTop = topOf(sender.glyphs, face.d().ascent, area.bottom());
        side.postcodeRow(letter.senderPostcode, area.right(), senderTop - cell, cell);
        for (Glyph &g : sender.glyphs)
            g.source += int(doc.text.size() - start);
        doc.text += senderText;
    }
    side.add(std::move(sender));

    if (const QString date = letter::dateText(letter, letter::DateForm::Kanji); !date.isEmpty()) {
        const qreal dateCell = cell * 0.9;
        const QRectF dateArea(QPointF(mm(edge), mm(dateTop)),
                              QPointF(mm(edge) + dateCell * pitch, height / 2 - mm(gap)));
        side.add(side.fitted({dateArea, dateCell, dateCell * pitch, {{date}}}));
    }
    return side.take();
}

} // namespace

QStringList addressLines(QStringView address)
{
    static const QRegularExpression breaks(u"\\r\\n|\\r|\\n"_s);
    QStringList lines;
    for (const QStringView line : address.split(breaks))
        if (const QStringView trimmed = line.trimmed(); !trimmed.isEmpty())
            lines.append(trimmed.toString());
    return lines;
}

qsizetype companyStart(const QStringList &lines)
{
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (letter::isCompanyLine(lines[i]))
            return i;
    return lines.size();
}

Document layOutEnvelope(const letter::Letter &letter, const letter::Recipient &recipient,
                        const Settings &settings)
{
    const letter::EnvelopeOptions &options = letter.envelopeOptions;
    const letter::EnvelopeKind &kind = letter::envelopeKind(letter.envelope);
    Document doc;
    doc.direction = letter::Direction::Vertical;
    doc.envelope = letter.envelope;
    doc.pageSize = QSizeF(mm(kind.size.width()), mm(kind.size.height()));
    doc.area = QRectF(QPointF(), doc.pageSize);
    doc.cell = doc.pageSize.width() * addressSize;
    doc.pitch = doc.cell * pitch;
    doc.lines = 1;
    doc.cells = 1;
    const Addressee to = addresseeOf(recipient, options);
    doc.title = to.title.isEmpty() ? to.name : to.title + u' ' + to.name;
    for (const Addressee::Joint &joint : to.joint)
        doc.title += u"、"_s + joint.name + joint.honorific;
    doc.author = letter.sender.trimmed();

    doc.face = settings.face ? settings.face : Face::open();
    if (!doc.face->isValid()) {
        doc.error = doc.face->error();
        doc.pages.append(Page{});
        return doc;
    }
    QString tooLong;
    doc.pages.append(front(doc, *doc.face, letter, settings, to, options.numerals, tooLong));
    if (kind.hasBack)
        doc.pages.append(back(doc, *doc.face, letter, options.numerals));
    doc.error = refusal(letter, recipient, options, to, *doc.face);
    if (doc.error.isEmpty())
        doc.error = tooLong;
    return doc;
}

} // namespace typeset
