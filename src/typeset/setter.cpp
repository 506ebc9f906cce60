#include "typeset/setter.h"

#include <QStringView>
#include <algorithm>
#include <string_view>

namespace typeset {

namespace {

constexpr qreal eps = 1e-6;
constexpr qreal shortest = 3; // cells a column may end short before a word in it is hyphenated

qreal gap(const Unit &a, const Unit &b)
{
    return blankBetween(a.mark, a.em, b.mark, b.em) + a.after + b.before;
}

// At the head of a line the blank before an opening mark goes, but at the start of a
// paragraph it stays (JIS X 4051's default, JLReq 3.1.5).
qreal head(const Unit &u, bool paragraphStart)
{
    return paragraphStart ? blankBefore(u.mark) * u.em : 0;
}

bool isSpace(const Unit &u)
{
    return u.glyphBegin == u.glyphEnd && u.advance == 0;
}

bool isBlank(QChar c)
{
    return c == u'　' || c == u' ';
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAnyDigit(char16_t c)
{
    return isDigit(c) || (c >= u'０' && c <= u'９');
}

bool isAlphanumeric(char16_t c)
{
    return isAnyDigit(c) || isAsciiLetter(c) || (c >= u'Ａ' && c <= u'Ｚ') ||
           (c >= u'ａ' && c <= u'ｚ');
}

bool joins(char16_t c)
{
    return std::u16string_view(u"-.,:/－．，：／").find(c) != std::u16string_view::npos;
}

// The offsets where no line may begin: inside a number, a phone number, a postcode or a code
// (letters and digits, and the marks between them that join them: １００－０００１, Ａ－２,
// 12:30, with the 〒 before a postcode), and between a Latin word and its number (iPhone 15). A run
// longer than a line may break as any other text; so may one without a digit, and a domain name or
// a URL, which break after their / - . as before.
std::vector<bool> heldTogether(const QString &text, const std::vector<Unit> &units, qreal capacity)
{
    std::vector<bool> held(size_t(text.size()) + 1, false);
    const qsizetype n = text.size();
    const auto at = [&](qsizetype k) { return text[k].unicode(); };
    size_t first = 0; // the first unit not before the run
    for (qsizetype i = 0; i < n;) {
        if (!isAlphanumeric(at(i))) {
            ++i;
            continue;
        }
        qsizetype j = i;
        bool digit = false;
        bool domain = false;
        for (;;) {
            for (; j < n && isAlphanumeric(at(j)); ++j)
                digit = digit || isAnyDigit(at(j));
            if (j + 1 < n && joins(at(j)) && isAlphanumeric(at(j + 1))) {
                domain = domain || ((at(j) == u'.' || at(j) == u'/') && isAsciiLetter(at(j - 1)) &&
                                    isAsciiLetter(at(j + 1)));
                ++j;
                continue;
            }
            qsizetype k = j;
            while (k < n && at(k) == u' ')
                ++k;
            if (k > j && k < n && isAsciiLetter(at(j - 1)) && isAnyDigit(at(k))) {
                j = k;
                continue;
            }
            break;
        }
        const qsizetype start = i > 0 && at(i - 1) == u'〒' && isAnyDigit(at(i)) ? i - 1 : i;
        while (first < units.size() && units[first].start < start)
            ++first;
        qreal width = 0;
        size_t u = first;
        for (; u < units.size() && units[u].start < j; ++u)
            width += units[u].advance + (u > first ? gap(units[u - 1], units[u]) : 0);
        if (digit && !domain && width <= capacity + eps)
            std::fill(held.begin() + start + 1, held.begin() + j, true);
        first = u;
        i = j;
    }
    return held;
}

} // namespace

void Setter::resume(int line, qreal end)
{
    m_line = line;
    m_end = end;
    m_paragraphStart = false;
}

void Setter::set(const Paragraph &p, const std::vector<Unit> &units,
                 const std::vector<bool> &breaks, std::vector<Placed> &placed)
{
    setParagraph(p, units, breaks, placed, nullptr);
}

void Setter::set(const Paragraph &p, const std::vector<Unit> &units,
                 const std::vector<bool> &breaks, std::vector<Placed> &placed, SetLines &lines)
{
    setParagraph(p, units, breaks, placed, &lines);
}

void Setter::setParagraph(const Paragraph &p, const std::vector<Unit> &units,
                          const std::vector<bool> &breaks, std::vector<Placed> &placed,
                          SetLines *lines)
{
    m_placed = &placed;
    m_paragraphStart = true;
    const qreal capacity = m_cells;
    qreal total = 0;
    for (size_t k = 0; p.align == Align::Foot && k < units.size(); ++k)
        total += units[k].advance + (k > 0 ? gap(units[k - 1], units[k]) : head(units[k], true));

    if (p.align == Align::Foot && total <= capacity - p.footGap + eps) {
        if (lines)
            *lines = SetLines{}; // kept only of paragraphs set from the head
        const qreal start = capacity - p.footGap - total;
        if (!(p.sameLineIfRoom && m_line >= 0 && m_end + 1 <= start + eps))
            ++m_line;
        m_end = start;
        for (size_t k = 0; k < units.size(); ++k)
            place(k, units[k], k > 0 ? gap(units[k - 1], units[k]) : head(units[k], true));
        m_placed = nullptr;
        return;
    }

    ++m_line;
    m_end = p.indent;
    std::vector<bool> held = heldTogether(p.text, units, capacity);
    const size_t placedBefore = placed.size();
    const int firstLine = m_line;
    SetLines was;
    if (lines && lines->valid && p.align == Align::Head && !p.name && lines->cells == m_cells &&
        lines->indent == p.indent)
        was = std::move(*lines);
    if (lines)
        *lines = SetLines{};
    std::vector<size_t> first, from, reach;
    // The texts' common head and tail, in characters.
    const QStringView newText(p.text), oldText(was.text);
    const qsizetype common =
        std::mismatch(newText.begin(), newText.end(), oldText.begin(), oldText.end()).first -
        newText.begin();
    const qsizetype back =
        std::mismatch(newText.rbegin(), newText.rend(), oldText.rbegin(), oldText.rend()).first -
        newText.rbegin();
    // Units alike to the setter, `shift` characters apart, with the characters they and the one
    // before them hold in the common head (or, shifted, the tail).
    const auto alike = [&](size_t k, size_t old, int shift) {
        const Unit &a = units[k];
        const Unit &b = was.units[old];
        const bool sameText = (shift == 0 && a.end <= common) ||
                              (a.start > 0 && a.start - 1 >= newText.size() - back);
        return sameText && a.start == b.start + shift && a.end == b.end + shift &&
               a.advance == b.advance && a.before == b.before && a.after == b.after &&
               a.breakBefore == b.breakBefore && a.mark == b.mark && a.em == b.em &&
               a.hyphenable == b.hyphenable && a.soft == b.soft &&
               a.hyphenAdvance == b.hyphenAdvance &&
               breaks[size_t(a.start)] == was.breaks[size_t(b.start)] &&
               held[size_t(a.start)] == was.held[size_t(b.start)];
    };
    size_t same = 0; // units before it as they were
    size_t tail = 0; // units at the end as they were, shifted
    const int shift = int(p.text.size() - was.text.size());
    const auto unitShift = qsizetype(units.size()) - qsizetype(was.units.size());
    size_t i = 0;
    size_t reused = 0;
    if (was.valid) {
        const size_t both = std::min(units.size(), was.units.size());
        while (same < both && alike(same, same, 0))
            ++same;
        while (tail < both - std::min(both, same) &&
               alike(units.size() - 1 - tail, was.units.size() - 1 - tail, shift))
            ++tail;
        size_t kept = 0; // lines that read none of the edit
        while (kept < was.first.size() && was.reach[kept] <= same)
            ++kept;
        if (kept > 0) {
            for (size_t k = 0; k < was.from[kept]; ++k) {
                Placed at = was.placed[k];
                at.line += firstLine;
                placed.push_back(at);
            }
            first.assign(was.first.begin(), was.first.begin() + qsizetype(kept));
            from.assign(was.from.begin(), was.from.begin() + qsizetype(kept));
            reach.assign(was.reach.begin(), was.reach.begin() + qsizetype(kept));
            reused = was.from[kept];
            i = was.first[kept];
            m_line = firstLine + int(kept);
            m_end = 0;
            m_paragraphStart = false;
        }
    }
    // From a line that begins where one began before, in units as they were, on as before.
    const auto takeUpTheRest = [&]() {
        if (!was.valid || first.empty() || i + tail < units.size())
            return false;
        const auto old = std::lower_bound(was.first.begin() + 1, was.first.end(),
                                          size_t(qsizetype(i) - unitShift));
        if (old == was.first.end() || qsizetype(*old) != qsizetype(i) - unitShift)
            return false;
        const size_t line = size_t(old - was.first.begin());
        const int lineShift = int(first.size()) - int(line);
        const size_t offset = placed.size() - placedBefore;
        for (size_t k = was.from[line]; k < was.placed.size(); ++k) {
            Placed at = was.placed[k];
            at.line += firstLine + lineShift;
            at.unit = size_t(qsizetype(at.unit) + unitShift);
            placed.push_back(at);
        }
        for (size_t l = line; l < was.first.size(); ++l) {
            first.push_back(size_t(qsizetype(was.first[l]) + unitShift));
            from.push_back(was.from[l] - was.from[line] + offset);
            reach.push_back(size_t(qsizetype(was.reach[l]) + unitShift));
        }
        m_line = firstLine + int(first.size()) - 1;
        m_end = was.end;
        return true;
    };
    auto breakBefore = [&](size_t k) {
        if (held[size_t(units[k].start)])
            return false;
        const QChar before = p.text[units[k].start - 1];
        const QChar first = p.text[units[k].start];
        return units[k].breakBefore || units[k].hyphenable ||
               (breaks[size_t(units[k].start)] && !mayNotStart(first.unicode()) &&
                !mayNotEnd(before.unicode()));
    };
    // The units from `i` that fit on the line with the marks' blanks as they are, or, when
    // `compressed`, with them taken out; and where the line then ends.
    std::vector<qreal> ends; // where each unit of the line ends
    auto fit = [&](size_t i, bool compressed, qreal &end) {
        size_t j = i;
        end = m_end;
        ends.clear();
        for (; j < units.size(); ++j) {
            const Unit &u = units[j];
            qreal at = end + head(u, i == 0);
            if (j > i)
                at = end + (compressed ? units[j - 1].after + u.before : gap(units[j - 1], u));
            if (!isSpace(u) && at + u.advance > capacity + eps)
                break;
            end = at + u.advance;
            ends.push_back(end);
        }
        return j;
    };
    // Inside a long word only where the hyphen still fits.
    auto lineMayEndBefore = [&](size_t i, size_t k) {
        if (!units[k].hyphenable)
            return breakBefore(k);
        return ends[k - 1 - i] + units[k - 1].hyphenAdvance <= capacity + eps;
    };
    while (i < units.size()) {
        if (takeUpTheRest())
            break;
        first.push_back(i);
        from.push_back(placed.size() - placedBefore);
        qreal end = 0;
        const size_t j = fit(i, false, end);
        size_t most = j;
        size_t next = j;
        bool hanging = false;
        if (j < units.size()) {
            // ぶら下げ: a comma or full stop that would begin the next column stays
            // below this one, when nothing after it is then kept from starting a column.
            const Unit &u = units[j];
            if (u.end - u.start == 1 && mayHang(p.text[u.start].unicode()) &&
                (j + 1 == units.size() || breakBefore(j + 1))) {
                next = j + 1;
                hanging = true;
            } else {
                size_t k = j;
                while (k > i && (units[k].soft || !lineMayEndBefore(i, k)))
                    --k;
                // A word is hyphenated only where the column would otherwise end short by
                // more than three cells, as a word processor does.
                if (k == i || capacity - ends[k - 1 - i] > shortest + eps) {
                    for (size_t s = j; s > k; --s)
                        if (units[s].soft && lineMayEndBefore(i, s)) {
                            k = s;
                            break;
                        }
                }
                // A name breaks between its parts where it can, between words only where not.
                for (size_t part = j; p.name && part > i; --part)
                    if (lineMayEndBefore(i, part) && isBlank(p.text[units[part].start - 1])) {
                        k = part;
                        break;
                    }
                // No opportunity in the whole column: break where it is full.
                next = k > i ? k : std::max(j, i + 1);
            }
        }
        // 追い込み before 追い出し (JLReq 3.8.3): when the line would end short, take in
        // as little as reaches a place where the line may end, if the marks' blanks make room.
        if (next < units.size() && !hanging && !p.name && (next < j || end < capacity - eps)) {
            most = fit(i, true, end);
            for (size_t k = next + 1; k <= most; ++k) {
                if (k == units.size() || (breakBefore(k) && !units[k].hyphenable)) {
                    next = k;
                    break;
                }
            }
        }
        reach.push_back(std::min(units.size() + 1, std::max(j, most) + 2));
        if (p.align == Align::Foot)
            footLine(p, units, i, next);
        else
            setLine(p.text, units, i, next, hanging, next < units.size() || next > j);
        i = next;
        if (i < units.size()) {
            ++m_line;
            m_end = 0;
        }
    }
    m_placed = nullptr;
    if (lines && p.align == Align::Head && !p.name) {
        SetLines &now = *lines;
        now = SetLines{};
        now.placed = std::move(was.placed); // its room

        now.valid = true;
        now.cells = m_cells;
        now.indent = p.indent;
        now.text = p.text;
        now.held = std::move(held);
        now.placed.assign(placed.begin() + qsizetype(placedBefore), placed.end());
        for (Placed &at : now.placed)
            at.line -= firstLine;
        now.first = std::move(first);
        now.from = std::move(from);
        now.reach = std::move(reach);
        now.end = m_end;
        now.reused = reused;
        now.units = std::move(was.units);
        now.breaks = std::move(was.breaks);
    }
}

// Units [i, end) on the current line, ending at the foot; the blanks it ends with take no room.
void Setter::footLine(const Paragraph &p, const std::vector<Unit> &units, size_t i, size_t end)
{
    size_t last = end;
    while (last > i + 1 && (isSpace(units[last - 1]) || isBlank(p.text[units[last - 1].start])))
        --last;
    qreal width = 0;
    for (size_t k = i; k < last; ++k)
        width += units[k].advance + (k > i ? gap(units[k - 1], units[k]) : 0);
    m_end = std::max<qreal>(0, m_cells - p.footGap - width);
    for (size_t k = i; k < last; ++k)
        place(k, units[k], k > i ? gap(units[k - 1], units[k]) : 0);
}

// Units [i, end) on the current line. Unless it ends its paragraph as it is, the line is
// made to end flush: as few of the marks' blanks as make room give way, in JLReq's order and
// from the line's end, or the rest is spread evenly between its characters, not inside a pair
// of brackets (JLReq 3.8). A hanging mark follows the line as it stands.
void Setter::setLine(const QString &text, const std::vector<Unit> &units, size_t i, size_t end,
                     bool hanging, bool adjust)
{
    size_t last = hanging ? end - 1 : end;
    while (last > i + 1 && isSpace(units[last - 1]))
        --last;
    const bool hyphen = end < units.size() && units[end].hyphenable;
    std::vector<qreal> marks(last - i, 0);
    std::vector<qreal> others(last - i, 0);
    qreal length = m_end;
    for (size_t k = i; k < last; ++k) {
        if (k == i) {
            others[0] = head(units[k], m_paragraphStart);
        } else {
            others[k - i] = units[k - 1].after + units[k].before;
            marks[k - i] = gap(units[k - 1], units[k]) - others[k - i];
        }
        length += marks[k - i] + others[k - i] + units[k].advance;
    }
    if (hyphen)
        length += units[end - 1].hyphenAdvance;
    const qreal capacity = m_cells;
    const qreal diff = capacity - length;
    if (adjust && diff < -eps) {
        qreal need = -diff;
        for (int order = 0; order < 4 && need > eps; ++order) {
            for (size_t k = last; k-- > i + 1 && need > eps;) {
                const Unit &a = units[k - 1];
                const Unit &b = units[k];
                const bool fullStop = a.end - a.start == 1 && isFullStop(text[a.start].unicode());
                if (squeezeOrder(a.mark, a.em, fullStop, b.mark, b.em) != order)
                    continue;
                const qreal take = std::min(marks[k - i], need);
                marks[k - i] -= take;
                need -= take;
            }
        }
    } else if (adjust && diff > eps && last > i + 1) {
        // Nor inside a Latin word.
        auto spreads = [&](size_t k) {
            return units[k].mark != Mark::Closing && units[k - 1].mark != Mark::Opening &&
                   !units[k].breakBefore && !units[k].hyphenable;
        };
        size_t count = 0;
        for (size_t k = i + 1; k < last; ++k)
            count += spreads(k);
        for (size_t k = i + 1; k < last; ++k)
            if (spreads(k) || count == 0)
                others[k - i] += diff / qreal(count ? count : last - i - 1);
    }
    for (size_t k = i; k < last; ++k)
        place(k, units[k], marks[k - i] + others[k - i]);
    if (hyphen) // not in the text: drawn as the last letter is, at its end, and belongs to it
        m_placed->push_back({m_line, m_end, end - 1, true});
    for (size_t k = last; k < end; ++k)
        place(k, units[k], hanging && k + 1 == end ? gap(units[k - 1], units[k]) : 0);
}

void Setter::place(size_t unit, const Unit &u, qreal spacing)
{
    m_end += spacing;
    m_paragraphStart = false;
    m_placed->push_back({m_line, m_end, unit});
    m_end += u.advance;
}

} // namespace typeset
