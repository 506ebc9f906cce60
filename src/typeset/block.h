#pragma once
// A block of text set vertically by the letter's own engine into a rectangle of its own, with its
// own cell: the face, 禁則, 縦中横 and the breaking of long lines are the page's. The envelope's
// address, name and sender are each one.
#include "typeset/typeset.h"

namespace typeset {

struct BlockLine {
    QString text;
    int indent = 0;    // cells below the block's head, on the line's first column
    bool foot = false; // ends at the block's foot, when it fits one column
    qreal scale = 1;   // of the block's cell
    bool name = false; // broken as the page breaks 署名 and 宛名: at a blank, else between words
    int keep = 0;      // characters at its end kept with the word before them: the 敬称
};

struct Block {
    QRectF area;     // in points: columns from its right, cells from its top
    qreal cell = 0;  // the cell's side, in points
    qreal pitch = 0; // from one column to the next, in points
    QList<BlockLine> lines;
};

struct SetBlock {
    QList<Glyph> glyphs; // in reading order
    int columns = 0;     // as many as the lines took; past the area's left, they go on leftwards
};

// Each line becomes a paragraph of its own, appended to `text` with a LF after it; the glyphs'
// sources index `text`. Empty lines take a column too.
SetBlock setVertically(const Face &face, const Block &block, QString &text);

} // namespace typeset
