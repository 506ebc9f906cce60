#pragma once
// What the layout and the painter share of a Face: the raw font Qt draws with and the HarfBuzz
// font made from the same font file.
#include "typeset/typeset.h"

#include <QRawFont>
#include <hb.h>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

typedef struct _cairo_font_face cairo_font_face_t;
typedef struct _HyphenDict HyphenDict;

namespace typeset {

struct Face::Private {
    QRawFont raw;              // the face Qt draws with, at its own size; sized() at the others
    hb_blob_t *font = nullptr; // the whole font file, mapped, or rebuilt from raw's tables
    unsigned index = 0;        // of the face in that file, for a collection
    hb_face_t *hbFace = nullptr;
    hb_font_t *hbFont = nullptr; // at the face's units per em
    int upem = 0;
    qreal ascent = 0;  // top of the em box above the baseline, in em
    bool vmtx = false; // vertical metrics: without them HarfBuzz steps a column by the line height
    QString error;
    QString family; // as asked for and found in the font's own names, in any locale
    int latin = 0;  // the face Latin is set in: a proportional companion, as faceAt gives it

    // The same font as a FreeType face, for cairo's PDF; made on first use, as only the PDF
    // needs it.
    cairo_font_face_t *pdfFace() const;

    // raw at one pixel size. Each size is a font engine of its own, with the glyphs it has drawn
    // cached inside: kept for the face's life, a page painted again draws from that cache.
    QRawFont sized(qreal pixelSize) const;

    // The face that draws `c`: 0 for this one, n for the n-th face fontconfig found for a
    // character this one lacks (Japanese faces first), -1 where no face has it. Characters no
    // text should print (line and paragraph separators, noncharacters, private use) have none.
    int faceFor(char32_t c) const;
    const Private &faceAt(int n) const;          // n as faceFor gives it, 0 or more
    int adopt(std::shared_ptr<const Face> face); // as faceAt will give it

    // Where a Latin word (ASCII letters alone) may be hyphenated, by libhyphen's American English
    // dictionary: for each letter, whether a hyphen may follow it. All false where the dictionary
    // is not installed. Loaded on first use, kept with the face as the page's own.
    std::vector<bool> hyphenation(QStringView word) const;

    ~Private();

private:
    mutable std::mutex m_sizesMutex;
    mutable std::map<qreal, QRawFont> m_sizes;
    mutable std::once_flag m_pdfOnce;
    mutable cairo_font_face_t *m_pdfFace = nullptr;
    mutable std::once_flag m_hyphenOnce;
    mutable std::mutex m_hyphenMutex;
    mutable HyphenDict *m_hyphens = nullptr;
    mutable std::mutex m_fallbacksMutex;
    mutable std::vector<std::shared_ptr<const Face>> m_fallbacks;
    mutable std::unordered_map<char32_t, int> m_faceOf;
};

// The first character of `text` that no face has, as a refusal naming it and the field by
// `label`: it would print as a box. Empty when every character has a face.
QString missingFromFace(const Face &face, QStringView text, QStringView label);

} // namespace typeset
