// The layout: the letter's parts as paragraphs, shaped, set and placed on the pages, with the
// shapes kept for the next layout.
#include "typeset/typeset.h"

#include "typeset/block.h"

#include "letter/order.h"
#include "letter/parts.h"
#include "typeset/breaker.h"
#include "typeset/face.h"
#include "typeset/setter.h"
#include "typeset/shaper.h"

#include <QMultiHash>
#include <QPageSize>
#include <algorithm>
#include <cmath>
#include <memory>
#include <unicode/uchar.h>
#include <vector>

namespace typeset {

namespace {

using letter::Direction;

constexpr qreal eps = 1e-6;
constexpr qreal cellSide = 20;         // points: a readable letter size on B5 and A4
constexpr qreal linePitch = 32;        // points: 1.6 cells from one column to the next
constexpr qreal addresseeScale = 1.25; // 宛名 and 敬称, a size larger

// A tab or other control character the font has no glyph for sets as a blank cell.
void blankControls(QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (const char16_t c = text.at(i).unicode(); c < 0x20 || (c >= 0x7f && c <= 0x9f))
            text[i] = QChar(0x3000);
}

// Each part as the page sets it, in the letter's one order.
std::vector<Paragraph> paragraphs(const letter::Letter &l)
{
    using letter::Role;
    const bool vertical = l.direction == Direction::Vertical;
    std::vector<Paragraph> out;
    for (letter::Piece &piece :
         letter::piecesOf(l, vertical ? letter::DateForm::Kanji : letter::DateForm::Digits)) {
        Paragraph p{std::move(piece.text)};
        switch (piece.role) {
        case Role::Preamble:
            break;
        case Role::Paragraph: // 主文 and 末文 one cell in
        case Role::ClosingWords:
            p.indent = 1;
            break;
        case Role::Closing:
            p.align = Align::Foot;
            p.footGap = vertical ? 1 : 0;
            p.sameLineIfRoom = true;
            break;
        case Role::Date: // vertically two cells in, horizontally flush right
            if (vertical)
                p.indent = 2;
            else
                p.align = Align::Foot;
            break;
        case Role::Sender:
            p.align = Align::Foot;
            p.name = true;
            break;
        case Role::Addressee:
            p.scale = addresseeScale;
            p.name = true;
            if (const QString honorific = l.recipient.honorific.trimmed();
                p.text.endsWith(honorific))
                p.keep = int(honorific.size());
            break;
        case Role::Postscript:
            p.indent = 2;
            break;
        }
        p.post = letter::groupOf(piece.role) != letter::Group::Text;
        blankControls(p.text);
        out.push_back(std::move(p));
    }
    return out;
}

struct Geometry {
    QSizeF page;
    int lines;
    int cells;
};

Geometry geometry(const letter::Letter &l, const Settings &s)
{
    const bool vertical = l.direction == Direction::Vertical;
    const QSizeF margins = letter::paperRow(l.paper).margins; // the paper's own
    const qreal sideMargin = margins.width(), headMargin = margins.height();
    if (s.lines > 0 && s.cells > 0) {
        const QSizeF grid = vertical ? QSizeF(s.lines * linePitch, s.cells * cellSide)
                                     : QSizeF(s.cells * cellSide, s.lines * linePitch);
        return {grid + QSizeF(2 * sideMargin, 2 * headMargin), s.lines, s.cells};
    }
    const QSizeF page = pageSize(l.paper).size(QPageSize::Point);
    const qreal across = page.width() - 2 * sideMargin;
    const qreal down = page.height() - 2 * headMargin;
    if (vertical)
        return {page, int(across / linePitch), int(down / cellSide)};
    return {page, int(down / linePitch), int(across / cellSide)};
}

// A paragraph as the setter placed it, and where the setter stood before and after: the same
// paragraph from the same place sets the same again, at most with its sources moved.
struct SetParagraph {
    bool valid = false;
    int indent = 0;
    Align align = Align::Head;
    int footGap = 0;
    bool sameLineIfRoom = false;
    int base = 0;
    int lineBefore = -1;
    qreal endBefore = 0;
    int lineAfter = -1;
    qreal endAfter = 0;
    int glyphStart = -1; // how many glyphs the last layout had placed before its first; -1: none
    std::vector<std::pair<int, Glyph>> glyphs; // with the line each is on, from the first page
    SetLines lines;                            // of a long paragraph, to set it again after an edit
    std::vector<Shaped> joined;                // of a long paragraph: its pieces' glyphs, joined
};

// The setter's places turned into glyphs on the document's pages, and a paragraph set before
// placed again as it was. While every glyph is where the last layout put it, none is copied:
// the pages the last layout filled with them are taken whole when the first one differs.
class Placer {
public:
    // `last`: the pages of the last layout, as placed, before any sheet was begun anew.
    // `room`: where to keep a paragraph's places, of the size the last layout left it.
    explicit Placer(Document &doc, const QList<Page> *last = nullptr,
                    std::vector<Placed> *room = nullptr)
        : m_doc(doc), m_setter(doc.cells), m_placed(room ? *room : m_ownPlaced), m_last(last),
          m_same(last != nullptr)
    {
    }

    // Sets `p` as `record` holds it, when it was set from where the setter now stands.
    bool replay(const Paragraph &p, int base, SetParagraph &record)
    {
        if (!record.valid || record.lineBefore != m_setter.line() ||
            record.endBefore != m_setter.end() || record.indent != p.indent ||
            record.align != p.align || record.footGap != p.footGap ||
            record.sameLineIfRoom != p.sameLineIfRoom)
            return false;
        const int shift = base - record.base;
        const bool same = shift == 0 && record.glyphStart == m_count;
        if (shift != 0) {
            for (auto &placed : record.glyphs)
                placed.second.source += shift;
            record.base = base;
        }
        record.glyphStart = m_count;
        placeAgain(record.glyphs, record.glyphs.size(), same);
        beginPagesTo(record.lineAfter);
        m_setter.resume(record.lineAfter, record.endAfter);
        return true;
    }

    // Sets `p`, and keeps in `record` what it placed. What `record` held of the last layout is
    // taken over for the text before `stable`, shaped as it was then.
    void set(const Paragraph &p, int base, const std::vector<Unit> &units,
             const std::vector<Shaped> &glyphs, const std::vector<bool> &breaks,
             SetParagraph &record, qsizetype stable = 0)
    {
        SetParagraph was = std::move(record);
        record = SetParagraph{};
        record.indent = p.indent;
        record.align = p.align;
        record.footGap = p.footGap;
        record.sameLineIfRoom = p.sameLineIfRoom;
        record.base = base;
        record.lineBefore = m_setter.line();
        record.endBefore = m_setter.end();
        record.glyphStart = m_count;
        const bool sameStart = was.glyphStart >= 0 && was.base == base &&
                               was.lineBefore == record.lineBefore &&
                               was.endBefore == record.endBefore;
        SetLines lines = std::move(was.lines);
        m_record = &record;
        set(p, base, units, glyphs, breaks, &lines, sameStart ? &was : nullptr, stable);
        m_record = nullptr;
        record.lines = std::move(lines);
        record.lineAfter = m_setter.line();
        record.endAfter = m_setter.end();
        record.valid = true;
    }

    void set(const Paragraph &p, int base, const std::vector<Unit> &units,
             const std::vector<Shaped> &glyphs, const std::vector<bool> &breaks,
             SetLines *lines = nullptr, SetParagraph *was = nullptr, qsizetype stable = 0)
    {
        m_placed.clear();
        m_placed.reserve(units.size() + units.size() / 16); // and the hyphens
        if (lines)
            m_setter.set(p, units, breaks, m_placed, *lines);
        else
            m_setter.set(p, units, breaks, m_placed);
        beginPagesTo(m_setter.line());
        size_t from = 0;
        if (was && lines) {
            // Units shaped as before, on lines set as before: their glyphs are as placed before.
            size_t n = 0;
            for (; from < lines->reused && units[m_placed[from].unit].end <= stable; ++from) {
                const Unit &u = units[m_placed[from].unit];
                n += m_placed[from].hyphen ? 1 : size_t(u.glyphEnd - u.glyphBegin);
            }
            if (n <= was->glyphs.size()) {
                const bool same = was->glyphStart == m_count;
                m_record->glyphs = std::move(was->glyphs);
                m_record->glyphs.resize(n);
                placeAgain(m_record->glyphs, n, same);
            } else {
                from = 0;
            }
        }
        if (m_record)
            m_record->glyphs.reserve(glyphs.size());
        const qreal size = m_doc.cell * p.scale;
        for (size_t k = from; k < m_placed.size(); ++k) {
            const Placed &at = m_placed[k];
            const Unit &u = units[at.unit];
            if (at.hyphen) {
                Shaped h = glyphs[size_t(u.glyphEnd - 1)];
                h.id = u.hyphen;
                (m_doc.direction == Direction::Vertical ? h.dy : h.dx) = 0;
                h.along = 0;
                placeGlyph(h, at, base, size);
                continue;
            }
            for (int g = u.glyphBegin; g < u.glyphEnd; ++g)
                placeGlyph(glyphs[size_t(g)], at, base, size);
        }
    }

    // The pages taken from the last layout, when all was as it had it.
    void finish() { diverge(); }

    int line() const { return m_setter.line(); } // the last begun, from the first of all pages

private:
    void beginPagesTo(int line)
    {
        const int page = line / m_doc.lines;
        if (m_same) {
            m_begun = std::max(m_begun, page + 1);
            return;
        }
        while (m_doc.pages.size() <= page) {
            m_doc.pages.append(Page{});
            // A full page of Japanese; half-width Latin grows it. Twice that, for every sheet
            // of a long letter, was most of a keystroke's fresh memory.
            m_doc.pages.last().glyphs.reserve(m_doc.lines * m_doc.cells);
        }
    }

    // The first `n` of `glyphs` placed again; `same`: where the last layout had them.
    void placeAgain(const std::vector<std::pair<int, Glyph>> &glyphs, size_t n, bool same)
    {
        if (m_same && same) {
            if (n > 0)
                beginPagesTo(glyphs[n - 1].first);
            m_count += int(n);
            return;
        }
        diverge();
        for (size_t k = 0; k < n; ++k) {
            beginPagesTo(glyphs[k].first);
            m_doc.pages[glyphs[k].first / m_doc.lines].glyphs.append(glyphs[k].second);
        }
        m_count += int(n);
    }

    // The last layout's first m_count glyphs taken as its pages hold them, shared where whole.
    void diverge()
    {
        if (!m_same)
            return;
        m_same = false;
        qsizetype page = 0;
        qsizetype left = m_count;
        while (page < m_last->size() && left > 0 && left >= (*m_last)[page].glyphs.size())
            left -= (*m_last)[page++].glyphs.size();
        for (qsizetype k = 0; k < page; ++k) {
            m_doc.pages.append(Page{});
            m_doc.pages.last().glyphs = (*m_last)[k].glyphs;
        }
        if (left > 0 && page < m_last->size()) {
            m_doc.pages.append(Page{});
            QList<Glyph> &part = m_doc.pages.last().glyphs;
            part.reserve(m_doc.lines * m_doc.cells);
            const QList<Glyph> &from = (*m_last)[page].glyphs;
            for (qsizetype g = 0; g < left; ++g)
                part.append(from[g]);
        }
        if (m_begun > 0)
            beginPagesTo((m_begun - 1) * m_doc.lines);
    }

    // `s` of a unit placed at `at`.
    void placeGlyph(const Shaped &s, const Placed &at, int base, qreal size)
    {
        if (m_same)
            diverge();
        ++m_count;
        Page &page = m_doc.pages[at.line / m_doc.lines];
        const int line = at.line % m_doc.lines;
        const QRectF &a = m_doc.area;
        const qreal c = m_doc.cell;
        const qreal along = at.at + s.along;
        // The cell of the ink: an opening mark's blank may lie before the line's head.
        const int cellAlong = int(std::floor(at.at + std::max<qreal>(s.along, 0) + eps));
        Glyph glyph;
        glyph.offset = along * c;
        glyph.id = s.id;
        glyph.face = s.face;
        glyph.rotation = s.rotation;
        glyph.source = base + s.source;
        glyph.size = size;
        if (m_doc.direction == Direction::Vertical) {
            const qreal axis = a.right() - (line + 0.5) * m_doc.pitch;
            glyph.position = QPointF(axis + s.dx * c, a.top() + at.at * c + s.dy * c);
            glyph.cell = QPoint(line, cellAlong);
        } else {
            const qreal top = a.top() + line * m_doc.pitch + (m_doc.pitch - c) / 2;
            glyph.position = QPointF(a.left() + at.at * c + s.dx * c, top + s.dy * c);
            glyph.cell = QPoint(cellAlong, line);
        }
        page.glyphs.append(glyph);
        if (m_record)
            m_record->glyphs.emplace_back(at.line, glyph);
    }

    Document &m_doc;
    Setter m_setter;
    std::vector<Placed> m_ownPlaced;
    std::vector<Placed> &m_placed; // of the paragraph being set
    SetParagraph *m_record = nullptr;
    const QList<Page> *m_last;
    bool m_same;     // every glyph so far where the last layout placed it, none yet on a page
    int m_count = 0; // glyphs placed so far
    int m_begun = 0; // pages begun while m_same
};

// Moves line `from` and all after it on, so that it heads the next sheet.
void startPageAt(Document &doc, int from)
{
    const int shift = doc.lines - from % doc.lines;
    const bool vertical = doc.direction == Direction::Vertical;
    QList<Page> pages(doc.pages.size() + 1);
    for (qsizetype p = 0; p < doc.pages.size(); ++p) {
        for (Glyph g : std::as_const(doc.pages[p].glyphs)) {
            QPoint &cell = g.cell;
            int &line = vertical ? cell.rx() : cell.ry();
            int global = int(p) * doc.lines + line;
            if (global >= from) {
                global += shift;
                const int moved = global % doc.lines - line;
                (vertical ? g.position.rx() : g.position.ry()) +=
                    (vertical ? -moved : moved) * doc.pitch;
                line = global % doc.lines;
            }
            pages[global / doc.lines].glyphs.append(g);
        }
    }
    while (!pages.isEmpty() && pages.last().glyphs.isEmpty())
        pages.removeLast();
    doc.pages = pages;
}

} // namespace

class ShapeCache {
public:
    struct Entry {
        QString text;
        qreal scale;
        std::vector<Unit> units;
        std::vector<Shaped> glyphs;
        std::vector<bool> breaks;
        SetParagraph set; // as the last layout set it
    };
    // What every entry was shaped and set for.
    const Face *face = nullptr;
    bool vertical = false;
    int cells = 0;
    int lines = 0;
    QRectF area;
    std::vector<Entry> entries;
    std::vector<Entry> pieces; // of long paragraphs, shaped a sentence or so at a time
    QList<Page> placed;        // the last layout's pages before any sheet was begun anew
    // Room a long paragraph was joined in before: fresh memory of its size costs more to touch
    // than to fill.
    std::vector<Unit> spareUnits;
    std::vector<Shaped> spareGlyphs;
    std::vector<bool> spareBreaks;
    std::vector<Placed> sparePlaced;
    // Of each UTF-16 unit but the surrogates: in a text the face was found to hold all of.
    std::vector<bool> held;
};

namespace {

// The entries of the last layout, each taken at most once by this one, by text and size.
class Shelf {
public:
    explicit Shelf(std::vector<ShapeCache::Entry> &entries)
        : m_entries(entries), m_taken(entries.size(), false)
    {
        m_index.reserve(qsizetype(entries.size()));
        for (size_t k = entries.size(); k-- > 0;) // the first of equal texts found first
            m_index.insert(entries[k].text, k);
    }

    // Null when the last layout had none such left.
    ShapeCache::Entry *take(const QString &text, qreal scale)
    {
        auto it = m_index.find(text);
        while (it != m_index.end() && it.key() == text && m_entries[*it].scale != scale)
            ++it;
        if (it == m_index.end() || it.key() != text)
            return nullptr;
        ShapeCache::Entry *entry = &m_entries[*it];
        m_taken[*it] = true;
        m_index.erase(it);
        return entry;
    }

    // The entry the last layout had in place `k`, when no text took it; only its lines are
    // of use, as what an edit of it may leave alone.
    ShapeCache::Entry *untakenAt(size_t k)
    {
        return k < m_entries.size() && !m_taken[k] ? &m_entries[k] : nullptr;
    }

private:
    std::vector<ShapeCache::Entry> &m_entries;
    std::vector<bool> m_taken;
    QMultiHash<QString, size_t> m_index;
};

// Where a long paragraph is cut to be shaped in pieces: after a full stop, before an ideograph,
// a kana or a Latin letter, which begins a cluster of its own and before which a line may
// always begin (a small kana or a half-width one would not). Each piece is about `least`
// characters or more.
std::vector<qsizetype> pieceEnds(const QString &text, qsizetype least)
{
    const auto startsFreely = [](QChar c) {
        const auto kind = u_getIntPropertyValue(c.unicode(), UCHAR_LINE_BREAK);
        return c.isLetter() && (kind == U_LB_IDEOGRAPHIC || kind == U_LB_ALPHABETIC);
    };
    std::vector<qsizetype> ends;
    qsizetype start = 0;
    for (qsizetype i = 1; i < text.size(); ++i)
        if (i - start >= least && text[i - 1] == u'。' && startsFreely(text[i])) {
            ends.push_back(i);
            start = i;
        }
    ends.push_back(text.size());
    return ends;
}

// `piece` shaped at `at` in the paragraph `whole` is being put together from.
void append(ShapeCache::Entry &whole, const ShapeCache::Entry &piece, qsizetype at)
{
    const int offset = int(at);
    const int glyphOffset = int(whole.glyphs.size());
    for (Unit u : piece.units) {
        u.start += offset;
        u.end += offset;
        u.glyphBegin += glyphOffset;
        u.glyphEnd += glyphOffset;
        whole.units.push_back(u);
    }
    for (Shaped g : piece.glyphs) {
        g.source += offset;
        whole.glyphs.push_back(g);
    }
    for (size_t i = 0; i < piece.breaks.size(); ++i)
        whole.breaks[size_t(at) + i] = whole.breaks[size_t(at) + i] || piece.breaks[i];
}

// How far `text`, shaped in `pieces` from `first` on, was shaped as `before` was: up to the end
// of the last piece that ends inside their common head, where the cuts fall alike.
qsizetype stablePrefix(const QString &text, const QString &before,
                       const std::vector<ShapeCache::Entry> &pieces, size_t first)
{
    const QStringView a(text), b(before);
    const qsizetype common =
        std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
    if (common == text.size() && common == before.size())
        return common;
    qsizetype stable = 0;
    for (size_t k = first; k < pieces.size() && stable + pieces[k].text.size() < common; ++k)
        stable += pieces[k].text.size();
    return stable;
}

} // namespace

QPageSize pageSize(letter::Paper paper)
{
    // Exactly the standard's millimetres: Qt then knows the paper by its name.
    return QPageSize(letter::paperRow(paper).millimetres, QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

std::shared_ptr<ShapeCache> makeShapeCache()
{
    return std::make_shared<ShapeCache>();
}

Document layOut(const letter::Letter &letter, const Settings &settings)
{
    Document doc;
    doc.direction = letter.direction;
    doc.paper = letter.paper;
    const bool vertical = letter.direction == Direction::Vertical;
    const Geometry geo = geometry(letter, settings);
    doc.pageSize = geo.page;
    doc.lines = std::max(1, geo.lines);
    doc.cells = std::max(2, geo.cells);
    doc.cell = cellSide;
    doc.pitch = linePitch;
    const QSizeF grid = vertical ? QSizeF(doc.lines * linePitch, doc.cells * cellSide)
                                 : QSizeF(doc.cells * cellSide, doc.lines * linePitch);
    doc.area = QRectF(
        QPointF((geo.page.width() - grid.width()) / 2, (geo.page.height() - grid.height()) / 2),
        grid);

    const QString addressee =
        letter.recipient.name.trimmed() + letter.recipient.honorific.trimmed();
    const QString date = letter::dateText(letter);
    doc.title =
        addressee.isEmpty() || date.isEmpty() ? addressee + date : addressee + QChar(0x3000) + date;
    doc.author = letter.sender.trimmed();

    doc.face = settings.face ? settings.face : Face::open();
    const Face &face = *doc.face;
    if (!face.isValid()) {
        doc.error = face.error();
        doc.pages.append(Page{});
        return doc;
    }

    Shaper shaper(face.d(), vertical, doc.cells);
    Breaks breaks;
    ShapeCache own;
    ShapeCache &cache = settings.shapes ? *settings.shapes : own;
    if (cache.face != &face || cache.vertical != vertical || cache.cells != doc.cells)
        cache = ShapeCache{&face, vertical, doc.cells, doc.lines, doc.area, {}, {},
                           {},    {},       {},        {},        {},       {}};
    if (cache.lines != doc.lines || cache.area != doc.area) {
        for (ShapeCache::Entry &e : cache.entries)
            e.set = {};
        cache.placed.clear();
        cache.lines = doc.lines;
        cache.area = doc.area;
    }
    Placer setter(doc, settings.shapes ? &cache.placed : nullptr,
                  settings.shapes ? &cache.sparePlaced : nullptr);
    const auto shape = [&](const QString &text, qreal scale, const Paragraph *name = nullptr) {
        ShapeCache::Entry e{
            text, scale, {}, {}, name ? breaks.ofName(text, name->keep) : breaks.of(text), {}};
        e.glyphs.reserve(size_t(text.size() + text.size() / 16)); // and the hyphens
        shaper.shape(text, scale, e.units, e.glyphs);
        return e;
    };
    // A paragraph of thousands of characters, where the writer types into one sentence, is
    // shaped again only around it.
    constexpr qsizetype longParagraph = 1000;
    constexpr qsizetype pieceLength = 200;
    std::vector<ShapeCache::Entry> shaped, pieces;
    Shelf lastShaped(cache.entries), lastPieces(cache.pieces);
    int lastText = -1; // the last line of the body or of 締めの言葉, else of 結語
    bool post = false;
    for (const Paragraph &p : paragraphs(letter)) {
        const int base = int(doc.text.size());
        ShapeCache::Entry *last = lastShaped.take(p.text, p.scale);
        if (settings.shapes && p.text.size() >= longParagraph) {
            // Kept as its pieces and as it was last set; joined only to be set again.
            ShapeCache::Entry e{p.text, p.scale, {},
                                {},     {},      last ? std::move(last->set) : SetParagraph{}};
            ShapeCache::Entry *edited = last ? nullptr : lastShaped.untakenAt(shaped.size());
            if (edited && edited->scale == p.scale) { // its joined shapes are of that size
                e.set = std::move(edited->set);
                e.set.valid = false; // of another text: not to be replayed
                edited->set = {};
            }
            const size_t first = pieces.size();
            qsizetype start = 0;
            for (const qsizetype end : pieceEnds(p.text, pieceLength)) {
                const QString text = p.text.mid(start, end - start);
                ShapeCache::Entry *piece = lastPieces.take(text, p.scale);
                pieces.push_back(piece ? std::move(*piece) : shape(text, p.scale));
                start = end;
            }
            if (!setter.replay(p, base, e.set)) {
                ShapeCache::Entry whole{p.text,
                                        p.scale,
                                        std::move(cache.spareUnits),
                                        std::move(cache.spareGlyphs),
                                        std::move(cache.spareBreaks),
                                        {}};
                whole.units.clear();
                whole.glyphs.clear();
                const SetLines &was = e.set.lines;
                const qsizetype stable =
                    stablePrefix(p.text, was.valid ? was.text : QString(), pieces, first);
                // The pieces shaped as before, as the last layout joined them.
                size_t k = first;
                size_t units = 0, glyphs = 0;
                start = 0;
                for (; k < pieces.size() && start + pieces[k].text.size() <= stable; ++k) {
                    units += pieces[k].units.size();
                    glyphs += pieces[k].glyphs.size();
                    start += pieces[k].text.size();
                }
                if (k > first && units <= was.units.size() && glyphs <= e.set.joined.size() &&
                    size_t(start) <= was.breaks.size()) {
                    whole.units.reserve(size_t(p.text.size()));
                    whole.glyphs.reserve(size_t(p.text.size()));
                    whole.units.assign(was.units.begin(), was.units.begin() + qsizetype(units));
                    whole.glyphs.assign(e.set.joined.begin(),
                                        e.set.joined.begin() + qsizetype(glyphs));
                    whole.breaks = was.breaks; // a word at a time
                    whole.breaks.resize(size_t(start));
                    whole.breaks.resize(size_t(p.text.size()) + 1, false);
                    const ShapeCache::Entry &before = pieces[k - 1];
                    if (before.breaks.size() > size_t(before.text.size()))
                        whole.breaks[size_t(start)] = before.breaks[size_t(before.text.size())];
                } else {
                    k = first;
                    start = 0;
                    whole.breaks.assign(size_t(p.text.size()) + 1, false);
                    whole.units.reserve(size_t(p.text.size()));
                    whole.glyphs.reserve(size_t(p.text.size()));
                }
                for (; k < pieces.size(); ++k) {
                    append(whole, pieces[k], start);
                    start += pieces[k].text.size();
                }
                setter.set(p, base, whole.units, whole.glyphs, whole.breaks, e.set, stable);
                if (e.set.lines.valid) {
                    std::swap(e.set.lines.units, whole.units);
                    std::swap(e.set.lines.breaks, whole.breaks);
                    std::swap(e.set.joined, whole.glyphs);
                }
                cache.spareUnits = std::move(whole.units);
                cache.spareGlyphs = std::move(whole.glyphs);
                cache.spareBreaks = std::move(whole.breaks);
            }
            shaped.push_back(std::move(e));
        } else {
            shaped.push_back(last ? std::move(*last)
                                  : shape(p.text, p.scale, p.name ? &p : nullptr));
            ShapeCache::Entry &e = shaped.back();
            if (!settings.shapes) {
                setter.set(p, base, e.units, e.glyphs, e.breaks);
                shaped.pop_back(); // kept for no one
            } else if (!setter.replay(p, base, e.set)) {
                setter.set(p, base, e.units, e.glyphs, e.breaks, e.set);
            }
        }
        doc.text += p.text + u'\n';
        if (!p.post && (!p.sameLineIfRoom || lastText < 0))
            lastText = setter.line();
        post = post || p.post;
    }
    setter.finish();
    if (settings.shapes)
        cache.placed = doc.pages;
    cache.entries = std::move(shaped);
    cache.pieces = std::move(pieces);
    // A last sheet with nothing but the date and the names: the last column of the text goes
    // over with them, when they then fit on one sheet.
    const int last = setter.line();
    if (post && lastText >= 0 && lastText / doc.lines != last / doc.lines &&
        last - lastText < doc.lines && lastText % doc.lines != 0)
        startPageAt(doc, lastText);
    if (doc.pages.isEmpty())
        doc.pages.append(Page{});

    // Set all the same, so that the preview shows what is there. A text of characters the face
    // was found to hold before is not looked through again, as at each keystroke in a long one.
    const auto missing = [&](QStringView text, const QString &label) {
        std::vector<bool> &known = cache.held;
        if (known.empty())
            known.assign(0x10000, false);
        if (std::all_of(text.begin(), text.end(),
                        [&](QChar c) { return !c.isSurrogate() && known[c.unicode()]; }))
            return QString();
        QString error = missingFromFace(face, text, label);
        if (error.isEmpty())
            for (const QChar c : text)
                known[c.unicode()] = true;
        return error;
    };
    for (const letter::TextPart &part : letter::textParts)
        if (doc.error.isEmpty() &&
            (part.kept == letter::Kept::Always ||
             (part.kept == letter::Kept::Mourning && letter.kind == letter::Kind::Mourning)))
            doc.error = missing(part.of(letter), part.name.toString() + u'（' + part.key + u'）');

    if (letter.rules) { // 縦罫 (横罫 when horizontal)
        QList<QLineF> rules;
        const QRectF &a = doc.area;
        for (int k = 0; k <= doc.lines; ++k) {
            if (vertical) {
                const qreal x = a.right() - k * doc.pitch;
                rules.append(QLineF(x, a.top(), x, a.bottom()));
            } else {
                const qreal y = a.top() + k * doc.pitch;
                rules.append(QLineF(a.left(), y, a.right(), y));
            }
        }
        for (Page &page : doc.pages)
            page.rules = rules;
    }
    return doc;
}

SetBlock setVertically(const Face &face, const Block &block, QString &text)
{
    Document doc;
    doc.area = block.area;
    doc.cell = block.cell;
    doc.pitch = block.pitch;
    doc.cells = std::max(1, int(std::floor(block.area.height() / block.cell + eps)));
    // One page, however many columns: a column holds one character at the least.
    doc.lines = 1;
    for (const BlockLine &line : block.lines)
        doc.lines += int(line.text.size()) + 1;

    Shaper shaper(face.d(), true, doc.cells);
    Breaks breaks;
    Placer setter(doc);
    for (const BlockLine &line : block.lines) {
        Paragraph p{line.text, line.indent, line.foot ? Align::Foot : Align::Head};
        p.scale = line.scale;
        p.name = line.name;
        p.keep = line.keep;
        blankControls(p.text);
        std::vector<Unit> units;
        std::vector<Shaped> glyphs;
        shaper.shape(p.text, p.scale, units, glyphs);
        setter.set(p, int(text.size()), units, glyphs,
                   p.name ? breaks.ofName(p.text, p.keep) : breaks.of(p.text));
        text += p.text + u'\n';
    }
    SetBlock set;
    set.columns = setter.line() + 1;
    if (!doc.pages.isEmpty())
        set.glyphs = std::move(doc.pages.first().glyphs);
    return set;
}

} // namespace typeset
