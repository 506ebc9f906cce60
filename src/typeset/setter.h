#pragma once
// The line setter: where each unit of a paragraph goes, in lines of whole cells, by JLReq's
// rules of breaking, hanging and adjustment. It works on units alone, with no face, so that its
// rules can be tried on made-up units.
#include "typeset/units.h"

#include <QString>

#include <vector>

namespace typeset {

// A unit placed: on `line` (from the first of all), its advance beginning `at` cells from the
// line's head. A hyphen is drawn after the unit's last glyph where a line ends inside a word.
struct Placed {
    int line;
    qreal at;
    size_t unit;
    bool hyphen = false;
};

// A paragraph as it was set, kept so that it can be set again after an edit: a line's breaking
// reads only the units from its first to its reach, so a line whose units are all unchanged,
// starting where it did, sets as it did.
struct SetLines {
    bool valid = false;
    int cells = 0;
    int indent = 0;
    QString text;
    // Handed in by the caller once it has placed them; a setting leaves in them the last ones,
    // whose room the caller may take up again.
    std::vector<Unit> units;
    std::vector<bool> breaks;
    std::vector<bool> held;     // the offsets no line may begin at
    std::vector<Placed> placed; // lines counted from the paragraph's first
    std::vector<size_t> first;  // each line's first unit
    std::vector<size_t> from;   // each line's first in `placed`
    std::vector<size_t> reach;  // one past the last unit each line read; units.size() + 1: the end
    qreal end = 0;              // cells used on the last line
    size_t reused = 0; // of `placed`, the first, taken over from the last setting as they were
};

class Setter {
public:
    explicit Setter(int cells) : m_cells(cells) {}

    // Sets `p` on new lines after the last, appending to `placed` in reading order. `breaks`
    // holds, for each offset of p.text, whether the line breaker allows a line to begin there.
    void set(const Paragraph &p, const std::vector<Unit> &units, const std::vector<bool> &breaks,
             std::vector<Placed> &placed);
    // The same, taking over from `lines` (as the last setting of this paragraph left it) what an
    // edit cannot have changed, and leaving in it this setting, but for its units and breaks.
    void set(const Paragraph &p, const std::vector<Unit> &units, const std::vector<bool> &breaks,
             std::vector<Placed> &placed, SetLines &lines);

    int line() const { return m_line; } // the last begun, from the first of all pages; -1: none
    qreal end() const { return m_end; } // cells used on it
    // Goes on from `line` and `end`, as though it had set what ended there.
    void resume(int line, qreal end);

private:
    void setParagraph(const Paragraph &p, const std::vector<Unit> &units,
                      const std::vector<bool> &breaks, std::vector<Placed> &placed,
                      SetLines *lines);
    void setLine(const QString &text, const std::vector<Unit> &units, size_t i, size_t end,
                 bool hanging, bool adjust);
    void footLine(const Paragraph &p, const std::vector<Unit> &units, size_t i, size_t end);
    void place(size_t unit, const Unit &u, qreal spacing);

    int m_cells;
    std::vector<Placed> *m_placed = nullptr;
    int m_line = -1;
    qreal m_end = 0;
    bool m_paragraphStart = false;
};

} // namespace typeset
