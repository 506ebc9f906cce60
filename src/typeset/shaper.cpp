#include "typeset/shaper.h"

#include <algorithm>
#include <cmath>
#include <unicode/uchar.h>

namespace typeset {

namespace {

constexpr qreal eps = 1e-6;

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
constexpr qreal quarterEm = 0.25;    // between Japanese and Latin
constexpr qreal wordSpace = 1.0 / 3; // between Latin words set in vertical text

const hb_feature_t verticalFeatures[] = {
    {HB_TAG('v', 'e', 'r', 't'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('v', 'r', 't', '2'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
};

} // namespace

Shaper::Shaper(const Face::Private &face, bool vertical, int lineCells)
    : m_face(face), m_vertical(vertical), m_lineCells(lineCells), m_buffer(hb_buffer_create())
{
    const Face::Private &latin = face.faceAt(face.latin);
    if (hb_codepoint_t space = 0; hb_font_get_nominal_glyph(latin.hbFont, u' ', &space))
        m_spaceWidth = qreal(hb_font_get_glyph_h_advance(latin.hbFont, space)) / latin.upem;
    if (hb_font_get_nominal_glyph(latin.hbFont, u'-', &m_hyphen))
        m_hyphenWidth = qreal(hb_font_get_glyph_h_advance(latin.hbFont, m_hyphen)) / latin.upem;
}

Shaper::~Shaper()
{
    hb_buffer_destroy(m_buffer);
}

void Shaper::shape(const QString &paragraph, qreal scale, std::vector<Unit> &units,
                   std::vector<Shaped> &glyphs)
{
    const QString text = m_vertical ? uprightMarks(paragraph) : paragraph;
    const int n = int(text.size());
    // Japanese beside Latin, with any ASCII spaces between them: a quarter em (JLReq 3.2.6).
    auto spaceBeside = [&](int k, int step) {
        while (k >= 0 && k < n && text[k] == u' ')
            k += step;
        const bool japanese =
            k >= 0 && k < n && !isLatin(text[k].unicode()) && text[k].isLetterOrNumber();
        return japanese ? quarterEm * scale : 0;
    };
    // Beside Latin, ASCII spaces give way to the quarter em; vertically, elsewhere too.
    auto besideLatin = [&](int k) {
        int j = k;
        while (j < n && text[j] == u' ')
            ++j;
        while (k > 0 && text[k - 1] == u' ')
            --k;
        return (k > 0 && isLatin(text[k - 1].unicode())) || (j < n && isLatin(text[j].unicode()));
    };
    auto dropped = [&](int k) { return text[k] == u' ' && (m_vertical || besideLatin(k)); };
    int i = 0;
    while (i < n) {
        if (dropped(i)) {
            int j = i;
            while (j < n && text[j] == u' ')
                ++j;
            // Never a whole cell: a quarter em where no Latin is beside them.
            if (!besideLatin(i))
                units.push_back(
                    {i, j, 0, int(glyphs.size()), int(glyphs.size()), quarterEm * scale});
            i = j;
        } else if (m_vertical && isMark(text[i].unicode())) {
            // What uprightMarks left as it is: a pair, side by side in one cell.
            latinWord(text, i, i + 2, scale, true, units, glyphs);
            i += 2;
        } else if (m_vertical && turns(text[i].unicode())) {
            turnedMark(text, i, scale, units, glyphs);
            ++i;
        } else if (isLatin(text[i].unicode())) {
            int j = i;
            // Spaces inside a Latin run stay with it.
            while (j < n && (isWordLetter(text[j].unicode()) ||
                             (text[j] == u' ' && j + 1 < n && isWordLetter(text[j + 1].unicode()))))
                ++j;
            latinRun(text, i, j, scale, spaceBeside(i - 1, -1), spaceBeside(j, 1), units, glyphs);
            i = j;
        } else {
            int j = i;
            while (j < n && !isLatin(text[j].unicode()) && !dropped(j) &&
                   !(m_vertical && turns(text[j].unicode())))
                ++j;
            uprightRun(text, i, j, scale, units, glyphs);
            i = j;
        }
    }
}

// Vertically ! and ?, half or full width, stand upright at full width, and two of them (!!, ?!,
// !?) side by side: every other one becomes its full-width form, a pair its half-width forms,
// drawn in their places.
QString Shaper::uprightMarks(const QString &text)
{
    const auto isEither = [](char16_t c) { return isMark(c) || c == u'！' || c == u'？'; };
    QString out = text;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype j = i;
        while (j < text.size() && isEither(text[j].unicode()))
            ++j;
        for (qsizetype k = i; k < j; ++k) {
            const bool exclamation = text[k] == u'!' || text[k] == u'！';
            out[k] =
                j - i == 2 ? QChar(exclamation ? u'!' : u'?') : QChar(exclamation ? u'！' : u'？');
        }
        i = std::max(j, i + 1);
    }
    return out;
}

// UAX #50: vertically, a punctuation mark or symbol of Vertical_Orientation R or Tr that the
// face's vertical alternates leave as it is lies on its side, as －, −, – and ： do in IPAMincho.
// Letters stay upright, as they always have.
bool Shaper::turns(char16_t c)
{
    // Kanji and kana, most of a letter, without a look-up.
    if (c < 0x80 || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3041 && c <= 0x3096) ||
        (c >= 0x30A1 && c <= 0x30FA))
        return false;
    if (const auto it = m_turns.find(c); it != m_turns.end())
        return it->second;
    const auto orientation = u_getIntPropertyValue(c, UCHAR_VERTICAL_ORIENTATION);
    const auto category = U_GET_GC_MASK(c);
    bool turned = (orientation == U_VO_ROTATED || orientation == U_VO_TRANSFORMED_ROTATED) &&
                  (category & (U_GC_P_MASK | U_GC_S_MASK)) != 0;
    hb_codepoint_t nominal = 0;
    if (turned && hb_font_get_nominal_glyph(m_face.hbFont, c, &nominal)) {
        hb_buffer_t *probe = hb_buffer_create();
        const uint16_t unit = c;
        hb_buffer_add_utf16(probe, &unit, 1, 0, 1);
        hb_buffer_set_direction(probe, HB_DIRECTION_TTB);
        hb_buffer_set_language(probe, hb_language_from_string("ja", 2));
        hb_buffer_guess_segment_properties(probe);
        hb_shape(m_face.hbFont, probe, verticalFeatures, 2);
        unsigned n = 0;
        const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(probe, &n);
        turned = n == 1 && info[0].codepoint == nominal;
        hb_buffer_destroy(probe);
    } else {
        turned = false; // the face has no glyph: the fallback box stays upright
    }
    m_turns.emplace(c, turned);
    return turned;
}

// One character on its side, shaped horizontally and centred in its cells; a middle dot
// keeps its blanks, as upright.
void Shaper::turnedMark(const QString &text, int at, qreal scale, std::vector<Unit> &units,
                        std::vector<Shaped> &glyphs)
{
    const unsigned n = run(text, at, at + 1, false);
    const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(m_buffer, nullptr);
    const hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(m_buffer, nullptr);
    const qreal upem = m_face.upem;
    qreal width = 0;
    for (unsigned g = 0; g < n; ++g)
        width += pos[g].x_advance / upem;
    Unit unit{at, at + 1, cellsFor(width) * scale, int(glyphs.size()), 0};
    unit.em = scale;
    qreal pen = (cellsFor(width) - width) / 2;
    const Mark mark = markOf(text[at].unicode());
    if (mark != Mark::None && n == 1 && std::abs(width - 1) < eps) {
        unit.mark = mark;
        unit.advance = 0.5 * scale;
        pen = -blankBefore(mark);
    }
    for (unsigned g = 0; g < n; ++g) {
        const qreal x = pen + pos[g].x_offset / upem;
        glyphs.push_back({info[g].codepoint, -(2 * m_face.ascent - 1) / 2 * scale, x * scale,
                          x * scale, 90, at});
        pen += pos[g].x_advance / upem;
    }
    unit.glyphEnd = int(glyphs.size());
    units.push_back(unit);
}

// Vertically everything keeps to whole cells; horizontally half-width text keeps its width,
// as a blank half cell after it would read as a space.
qreal Shaper::cellsFor(qreal width) const
{
    return m_vertical ? std::max<qreal>(1, std::ceil(width - eps)) : width;
}

unsigned Shaper::run(const QString &text, int from, int to, bool vertical, int face)
{
    hb_buffer_clear_contents(m_buffer);
    hb_buffer_add_utf16(m_buffer, reinterpret_cast<const uint16_t *>(text.utf16()),
                        int(text.size()), unsigned(from), to - from);
    hb_buffer_set_direction(m_buffer, vertical ? HB_DIRECTION_TTB : HB_DIRECTION_LTR);
    hb_buffer_set_language(m_buffer, hb_language_from_string("ja", 2));
    hb_buffer_guess_segment_properties(m_buffer);
    hb_shape(m_face.faceAt(face).hbFont, m_buffer, vertical ? verticalFeatures : nullptr,
             vertical ? 2 : 0);
    return hb_buffer_get_length(m_buffer);
}

// The face for the character at `at`: the page's own where no face has it either, or where it
// only goes with the character before it (a low surrogate, a variation selector, a mark).
int Shaper::faceAt(const QString &text, int at) const
{
    const QChar c = text[at];
    if (c.isLowSurrogate() || c.unicode() == 0x200D ||
        (c.unicode() >= 0xFE00 && c.unicode() <= 0xFE0F))
        return -2;
    const char32_t code =
        c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()
            ? QChar::surrogateToUcs4(c, text[at + 1])
            : c.unicode();
    if ((code >= 0xE0100 && code <= 0xE01EF) || QChar::category(code) == QChar::Mark_NonSpacing)
        return -2;
    return std::max(0, m_face.faceFor(code));
}

// Each cluster a unit of whole cells; vertically with the font's vertical alternates. What the
// face lacks comes from a face that has it.
void Shaper::uprightRun(const QString &text, int from, int to, qreal scale,
                        std::vector<Unit> &units, std::vector<Shaped> &glyphs)
{
    for (int i = from; i < to;) {
        const int face = std::max(0, faceAt(text, i));
        int j = i + 1;
        for (int f; j < to && ((f = faceAt(text, j)) == -2 || f == face);)
            ++j;
        uprightPiece(text, i, j, face, scale, units, glyphs);
        i = j;
    }
}

void Shaper::uprightPiece(const QString &text, int from, int to, int face, qreal scale,
                          std::vector<Unit> &units, std::vector<Shaped> &glyphs)
{
    const unsigned n = run(text, from, to, m_vertical, face);
    const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(m_buffer, nullptr);
    const hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(m_buffer, nullptr);
    const Face::Private &f = m_face.faceAt(face);
    const qreal upem = f.upem;
    for (unsigned g = 0; g < n;) {
        const int cluster = int(info[g].cluster);
        Unit unit{cluster, to, 0, int(glyphs.size()), 0};
        qreal along = 0;
        for (; g < n && int(info[g].cluster) == cluster; ++g) {
            if (m_vertical) {
                // A face without vertical metrics (an emoji's, found for a character the page's
                // face lacks) is given its line height: it is centred in one cell instead.
                qreal advance = -pos[g].y_advance / upem, lift = 0;
                if (!f.vmtx && advance > 1) {
                    lift = (advance - 1) / 2;
                    advance = 1;
                }
                // HarfBuzz places the glyph's own origin from the column's top centre.
                glyphs.push_back({info[g].codepoint, pos[g].x_offset / upem * scale,
                                  (along - pos[g].y_offset / upem - lift) * scale, 0, 0, cluster,
                                  face});
                along += advance;
            } else {
                glyphs.push_back({info[g].codepoint, (along + pos[g].x_offset / upem) * scale,
                                  f.ascent * scale, 0, 0, cluster, face});
                along += pos[g].x_advance / upem;
            }
        }
        if (g < n)
            unit.end = int(info[g].cluster);
        unit.advance = cellsFor(along) * scale;
        unit.glyphEnd = int(glyphs.size());
        unit.em = scale;
        const Mark mark =
            unit.end - unit.start == 1 ? markOf(text[unit.start].unicode()) : Mark::None;
        if (mark != Mark::None && std::abs(along - 1) < eps &&
            unit.glyphEnd == unit.glyphBegin + 1) {
            // The em box starts at the blank before the ink.
            unit.mark = mark;
            unit.advance = 0.5 * scale;
            Shaped &glyph = glyphs.back();
            glyph.along = -blankBefore(mark) * scale;
            (m_vertical ? glyph.dy : glyph.dx) += glyph.along;
        }
        units.push_back(unit);
    }
}

// Latin words: vertically, one or two digits stand upright in one cell (縦中横) and
// anything longer is turned 90° clockwise, a third of an em between its words; horizontally
// they keep their half widths, spaces included.
void Shaper::latinRun(const QString &text, int from, int to, qreal scale, qreal before, qreal after,
                      std::vector<Unit> &units, std::vector<Shaped> &glyphs)
{
    const bool tateChuYoko = m_vertical && to - from <= 2 &&
                             std::all_of(text.begin() + from, text.begin() + to,
                                         [](QChar c) { return isDigit(c.unicode()); });
    if (tateChuYoko) {
        latinWord(text, from, to, scale, true, units, glyphs);
        return;
    }
    const size_t first = units.size();
    for (int i = from; i < to;) {
        int j = i;
        while (j < to && text[j] != u' ')
            ++j;
        int k = j;
        while (k < to && text[k] == u' ')
            ++k;
        latinWord(text, i, j, scale, false, units, glyphs);
        // The spaces are the gap after the word, dropped where a line ends after it.
        units.back().end = k;
        units.back().after = k < to ? (m_vertical ? wordSpace : m_spaceWidth * (k - j)) * scale : 0;
        i = k;
    }
    units[first].before = before;
    units.back().after += after;
}

// Shaped once and cut at cluster boundaries: after /, -, . and @ (a URL, an e-mail address),
// and where a piece fills a line, with a hyphen to show the cut. A run of any length costs
// time in proportion to it.
void Shaper::latinWord(const QString &text, int from, int to, qreal scale, bool tateChuYoko,
                       std::vector<Unit> &units, std::vector<Shaped> &glyphs)
{
    // 縦中横 keeps the fixed face's half widths, as two figures fill one cell.
    const int face = tateChuYoko ? 0 : m_face.latin;
    const unsigned n = run(text, from, to, false, face);
    const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(m_buffer, nullptr);
    const hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(m_buffer, nullptr);
    const qreal upem = m_face.faceAt(face).upem;
    auto clusterEnd = [&](unsigned g) {
        while (++g < n && info[g].cluster == info[g - 1].cluster) {
        }
        return g;
    };
    auto isBreakAfter = [&](unsigned g) {
        const char16_t c = text[int(info[g].cluster)].unicode();
        return c == u'/' || c == u'-' || c == u'.' || c == u'@';
    };
    auto widthOf = [&](unsigned begin, unsigned end) {
        qreal w = 0;
        for (unsigned g = begin; g < end; ++g)
            w += pos[g].x_advance / upem;
        return w;
    };
    const qreal line = m_lineCells / scale; // in em
    bool breakBefore = false;
    for (unsigned segment = 0; segment < n;) {
        unsigned segmentEnd = segment;
        qreal segmentWidth = 0;
        while (segmentEnd < n) {
            const unsigned next = clusterEnd(segmentEnd);
            segmentWidth += widthOf(segmentEnd, next);
            const bool cut = isBreakAfter(segmentEnd) && next < n && !isBreakAfter(next);
            segmentEnd = next;
            if (cut)
                break;
        }
        // Longer than a line: letter by letter, so that the line it begins on is filled
        // and cut with a hyphen where it is full. Else at the dictionary's hyphenation points.
        const bool long_ = segmentWidth > line + eps;
        std::vector<unsigned> cuts; // the glyphs a piece begins at inside the word
        if (!long_ && !tateChuYoko) {
            QString word;
            for (unsigned g = segment;
                 g < segmentEnd && isAsciiLetter(text[int(info[g].cluster)].unicode()) &&
                 (g == segment || info[g].cluster == info[g - 1].cluster + 1);
                 ++g)
                word += text[int(info[g].cluster)];
            const std::vector<bool> after = m_face.hyphenation(word);
            for (unsigned k = 0; k + 1 < unsigned(word.size()); ++k)
                if (after[k])
                    cuts.push_back(segment + k + 1);
        }
        cuts.push_back(segmentEnd);
        auto cut = cuts.begin();
        for (unsigned begin = segment; begin < segmentEnd;) {
            const unsigned end = long_ ? clusterEnd(begin) : *cut++;
            const int pieceEnd = end < n ? int(info[end].cluster) : to;
            latinPiece(info + begin, pos + begin, end - begin, int(info[begin].cluster), pieceEnd,
                       widthOf(begin, end), true, scale, tateChuYoko, units, glyphs);
            units.back().breakBefore = breakBefore && begin == segment;
            units.back().hyphenable = begin != segment;
            units.back().soft = !long_ && begin != segment;
            breakBefore = true;
            begin = end;
        }
        segment = segmentEnd;
    }
}

void Shaper::latinPiece(const hb_glyph_info_t *info, const hb_glyph_position_t *pos, unsigned n,
                        int from, int to, qreal width, bool hyphen, qreal scale, bool tateChuYoko,
                        std::vector<Unit> &units, std::vector<Shaped> &glyphs)
{
    const int face = tateChuYoko ? 0 : m_face.latin;
    const Face::Private &f = m_face.faceAt(face);
    const qreal upem = f.upem;
    const bool turned = m_vertical && !tateChuYoko;
    const qreal cells = tateChuYoko ? 1 : width;
    Unit unit{from, to, cells * scale, int(glyphs.size()), 0};
    // Turned, the em box's middle lies on the column's axis; upright side by side, the pair
    // is centred on the axis.
    const qreal start = tateChuYoko ? -width / 2 : 0;
    auto add = [&](quint32 id, qreal x, int source) {
        if (turned)
            glyphs.push_back(
                {id, -(2 * f.ascent - 1) / 2 * scale, x * scale, x * scale, 90, source, face});
        else if (tateChuYoko)
            glyphs.push_back({id, x * scale, f.ascent * scale, 0, 0, source, face});
        else
            glyphs.push_back({id, x * scale, f.ascent * scale, x * scale, 0, source, face});
    };
    qreal pen = 0;
    for (unsigned g = 0; g < n; ++g) {
        add(info[g].codepoint, start + pen + pos[g].x_offset / upem, int(info[g].cluster));
        pen += pos[g].x_advance / upem;
    }
    unit.glyphEnd = int(glyphs.size());
    if (hyphen) {
        unit.hyphen = m_hyphen;
        unit.hyphenAdvance = m_hyphenWidth * scale;
    }
    units.push_back(unit);
}

} // namespace typeset
