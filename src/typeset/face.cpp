#include "typeset/face.h"

#include <QFont>
#include <QtEndian>
#include <algorithm>
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <hyphen.h>
#include <vector>
#include FT_FREETYPE_H

namespace typeset {

namespace {

// The file fontconfig holds for the family, mapped, not read: the glyph outlines HarfBuzz and the
// PDF never touch stay on disk. Empty when there is none, or when it is not the very font Qt
// draws with (same head table: same checksum and dates), as for a font Qt was given in memory.
hb_blob_t *mappedFile(const QString &family, const QRawFont &drawn, unsigned *index)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    hb_blob_t *blob = nullptr;
    FcChar8 *file = nullptr;
    int at = 0;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetInteger(match, FC_INDEX, 0, &at) == FcResultMatch && at >= 0) {
        blob = hb_blob_create_from_file_or_fail(reinterpret_cast<const char *>(file));
        *index = unsigned(at);
    }
    if (match)
        FcPatternDestroy(match);
    if (!blob)
        return nullptr;
    hb_face_t *face = hb_face_create(blob, *index);
    hb_blob_t *head = hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd'));
    unsigned length = 0;
    const char *data = hb_blob_get_data(head, &length);
    const bool same = length > 0 && QByteArrayView(data, length) == drawn.fontTable("head");
    hb_blob_destroy(head);
    hb_face_destroy(face);
    if (!same) {
        hb_blob_destroy(blob);
        return nullptr;
    }
    return blob;
}

// Every family name (any language) and the PostScript name in the font's `name` table.
// Fontconfig hands Qt the family name in the desktop's language (IPA明朝 in ja_JP), so the
// face is known by the names it carries for every language instead.
QStringList ownNames(const QByteArray &table)
{
    const auto *data = reinterpret_cast<const uchar *>(table.constData());
    const qsizetype size = table.size();
    const auto u16 = [&](qsizetype at) { return qFromBigEndian<quint16>(data + at); };
    if (size < 6)
        return {};
    const int count = u16(2);
    const qsizetype strings = u16(4);
    QStringList names;
    for (int i = 0; i < count && 6 + 12 * (i + 1) <= size; ++i) {
        const qsizetype record = 6 + 12 * i;
        const int platform = u16(record), encoding = u16(record + 2), nameId = u16(record + 6);
        const qsizetype length = u16(record + 8), at = strings + u16(record + 10);
        if ((nameId != 1 && nameId != 6 && nameId != 16) || at + length > size)
            continue;
        QString name;
        if (platform == 0 || platform == 3) {
            for (qsizetype c = 0; c + 1 < length; c += 2)
                name.append(QChar(u16(at + c)));
        } else if (platform == 1 && encoding == 0) {
            name = QString::fromLatin1(table.constData() + at, length); // Mac Roman: ASCII names
        }
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

// Where no file is to be had, the font is put together again from the tables Qt draws with, so
// that HarfBuzz and the PDF still use exactly the glyphs drawn.
QByteArray sfntOf(const QRawFont &raw)
{
    static constexpr const char *tags[] = {"BASE", "GDEF", "GPOS", "GSUB", "OS/2", "cmap", "cvt ",
                                           "fpgm", "gasp", "glyf", "head", "hhea", "hmtx", "loca",
                                           "maxp", "name", "post", "prep", "vhea", "vmtx"};
    std::vector<std::pair<const char *, QByteArray>> tables;
    for (const char *tag : tags)
        if (QByteArray t = raw.fontTable(tag); !t.isEmpty())
            tables.emplace_back(tag, std::move(t));
    const quint16 n = quint16(tables.size());
    quint16 power = 1, log = 0;
    while (power * 2 <= n)
        power *= 2, ++log;
    QByteArray out(12 + 16 * n, '\0');
    auto put16 = [&](int at, quint16 v) { qToBigEndian(v, out.data() + at); };
    auto put32 = [&](int at, quint32 v) { qToBigEndian(v, out.data() + at); };
    put32(0, 0x00010000);
    put16(4, n);
    put16(6, quint16(power * 16));
    put16(8, log);
    put16(10, quint16(n * 16 - power * 16));
    for (int i = 0; i < n; ++i) {
        const QByteArray &t = tables[size_t(i)].second;
        quint32 sum = 0;
        QByteArray padded = t + QByteArray((4 - t.size() % 4) % 4, '\0');
        for (qsizetype k = 0; k < padded.size(); k += 4)
            sum += qFromBigEndian<quint32>(padded.constData() + k);
        const int record = 12 + 16 * i;
        std::copy_n(tables[size_t(i)].first, 4, out.data() + record);
        put32(record + 4, sum);
        put32(record + 8, quint32(out.size()));
        put32(record + 12, quint32(t.size()));
        out += padded;
    }
    return out;
}

// What cairo's font face holds on to, freed when cairo lets the face go (its caches may keep
// it past our own reference).
struct FreeTypeFace {
    hb_blob_t *data = nullptr;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeFace()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
        hb_blob_destroy(data);
    }
};

} // namespace

Face::Private::~Private()
{
    if (m_hyphens)
        hnj_hyphen_free(m_hyphens);
    if (m_pdfFace)
        cairo_font_face_destroy(m_pdfFace);
    hb_font_destroy(hbFont);
    hb_face_destroy(hbFace);
    hb_blob_destroy(font);
}

cairo_font_face_t *Face::Private::pdfFace() const
{
    std::call_once(m_pdfOnce, [this] {
        if (!font)
            return;
        auto ft = std::make_unique<FreeTypeFace>();
        ft->data = hb_blob_reference(font);
        unsigned length = 0;
        const char *data = hb_blob_get_data(font, &length);
        if (FT_Init_FreeType(&ft->library) != 0 ||
            FT_New_Memory_Face(ft->library, reinterpret_cast<const FT_Byte *>(data),
                               FT_Long(length), FT_Long(index), &ft->face) != 0)
            return;
        cairo_font_face_t *face = cairo_ft_font_face_create_for_ft_face(ft->face, 0);
        static cairo_user_data_key_t key;
        if (cairo_font_face_set_user_data(face, &key, ft.get(), [](void *p) {
                delete static_cast<FreeTypeFace *>(p);
            }) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(face);
            return;
        }
        ft.release();
        m_pdfFace = face;
    });
    return m_pdfFace;
}

QRawFont Face::Private::sized(qreal pixelSize) const
{
    const std::lock_guard lock(m_sizesMutex);
    auto it = m_sizes.find(pixelSize);
    if (it == m_sizes.end()) {
        QRawFont font = raw;
        font.setPixelSize(pixelSize);
        it = m_sizes.emplace(pixelSize, std::move(font)).first;
    }
    return it->second;
}

namespace {

bool printsNowhere(char32_t c)
{
    return c == 0x2028 || c == 0x2029 || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE ||
           (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000 || (c >= 0xD800 && c <= 0xDFFF);
}

// The families of the fonts fontconfig has for `c`, best first for Japanese text.
QStringList familiesFor(char32_t c)
{
    QStringList families;
    FcPattern *pattern = FcPatternCreate();
    FcCharSet *wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, c);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8 *>("ja"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>("serif"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet *fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcCharSet *has = nullptr;
        FcBool scalable = FcFalse;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
            !FcCharSetHasChar(has, c) ||
            FcPatternGetBool(fonts->fonts[i], FC_SCALABLE, 0, &scalable) != FcResultMatch ||
            !scalable)
            continue;
        FcChar8 *family = nullptr;
        for (int k = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &family) == FcResultMatch;
             ++k)
            if (const QString name = QString::fromUtf8(reinterpret_cast<const char *>(family));
                !families.contains(name))
                families.append(name);
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return families;
}

} // namespace

int Face::Private::faceFor(char32_t c) const
{
    if (printsNowhere(c))
        return -1;
    hb_codepoint_t glyph = 0;
    if (hb_font_get_nominal_glyph(hbFont, c, &glyph))
        return 0;
    const std::lock_guard lock(m_fallbacksMutex);
    if (const auto it = m_faceOf.find(c); it != m_faceOf.end())
        return it->second;
    int found = -1;
    for (size_t n = 0; n < m_fallbacks.size() && found < 0; ++n)
        if (hb_font_get_nominal_glyph(m_fallbacks[n]->d().hbFont, c, &glyph))
            found = int(n) + 1;
    if (found < 0) {
        for (const QString &family : familiesFor(c)) {
            std::shared_ptr<const Face> face = Face::open(family);
            if (face->isValid() && hb_font_get_nominal_glyph(face->d().hbFont, c, &glyph)) {
                m_fallbacks.push_back(std::move(face));
                found = int(m_fallbacks.size());
                break;
            }
        }
    }
    m_faceOf.emplace(c, found);
    return found;
}

const Face::Private &Face::Private::faceAt(int n) const
{
    if (n <= 0)
        return *this;
    const std::lock_guard lock(m_fallbacksMutex);
    return m_fallbacks.at(size_t(n - 1))->d();
}

QString missingFromFace(const Face &face, QStringView text, QStringView label)
{
    for (qsizetype i = 0; i < text.size();) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        const qsizetype length = pair ? 2 : 1;
        // A variation selector picks a form of the character before it; it has no glyph itself.
        const bool selector = (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
        if (c != u'\n' && c != u'\r' && !selector && face.d().faceFor(c) < 0) {
            const QString shown =
                QChar::isPrint(c) && !printsNowhere(c)
                    ? QStringLiteral("「") + text.mid(i, length).toString() + QStringLiteral("」")
                    : QStringLiteral("U+%1").arg(uint(c), 4, 16, QChar(u'0')).toUpper();
            return QStringLiteral("%1の%2は、書体にない文字なので組めません。").arg(label, shown);
        }
        i += length;
    }
    return {};
}

std::vector<bool> Face::Private::hyphenation(QStringView word) const
{
    std::vector<bool> after(size_t(word.size()), false);
    std::call_once(m_hyphenOnce, [this] {
        for (const char *path :
             {"/usr/share/hyphen/hyph_en_US.dic", "/usr/share/hyphen/hyph_en.dic"})
            if (!m_hyphens)
                m_hyphens = hnj_hyphen_load(path);
    });
    const QByteArray lower = word.toString().toLower().toLatin1();
    if (!m_hyphens || lower.size() < 5 || lower.size() > 100)
        return after;
    QByteArray hyphens(lower.size() + 5, '\0');
    char **rep = nullptr;
    int *pos = nullptr;
    int *cut = nullptr;
    {
        // The dictionary keeps no state between words, but libhyphen promises nothing.
        const std::lock_guard lock(m_hyphenMutex);
        // Two letters at least before the hyphen and three after, as word processors leave.
        hnj_hyphen_hyphenate3(m_hyphens, lower.constData(), int(lower.size()), hyphens.data(),
                              nullptr, &rep, &pos, &cut, 2, 3, 2, 3);
    }
    if (rep) { // non-standard hyphenation, which English has not: left unused
        for (qsizetype i = 0; i < lower.size(); ++i)
            free(rep[i]);
        free(rep);
    }
    free(pos);
    free(cut);
    for (qsizetype i = 0; i + 1 < lower.size(); ++i)
        after[size_t(i)] = (hyphens[i] & 1) != 0;
    return after;
}

int Face::Private::adopt(std::shared_ptr<const Face> face)
{
    const std::lock_guard lock(m_fallbacksMutex);
    m_fallbacks.push_back(std::move(face));
    return int(m_fallbacks.size());
}

Face::Face(std::unique_ptr<Private> d) : m_d(std::move(d)) {}
Face::~Face() = default;

std::shared_ptr<const Face> Face::open(const QString &family)
{
    auto d = std::make_unique<Private>();
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    d->raw = QRawFont::fromFont(font);
    if (!d->raw.isValid() || !ownNames(d->raw.fontTable("name")).contains(family)) {
        d->error = QStringLiteral("書体 %1 が見つかりません").arg(family);
        return std::shared_ptr<const Face>(new Face(std::move(d)));
    }
    d->font = mappedFile(family, d->raw, &d->index);
    if (!d->font) {
        d->index = 0;
        auto *copy = new QByteArray(sfntOf(d->raw));
        d->font = hb_blob_create(copy->constData(), unsigned(copy->size()), HB_MEMORY_MODE_READONLY,
                                 copy, [](void *p) { delete static_cast<QByteArray *>(p); });
    }
    d->hbFace = hb_face_create(d->font, d->index);
    d->upem = int(hb_face_get_upem(d->hbFace));
    hb_blob_t *vmtx = hb_face_reference_table(d->hbFace, HB_TAG('v', 'm', 't', 'x'));
    d->vmtx = hb_blob_get_length(vmtx) > 0;
    hb_blob_destroy(vmtx);
    d->hbFont = hb_font_create(d->hbFace);
    hb_font_set_scale(d->hbFont, d->upem, d->upem);
    hb_font_extents_t extents{};
    hb_font_get_h_extents(d->hbFont, &extents);
    const int height = extents.ascender - extents.descender;
    // The ideographic em box: the font's extents spread over one em.
    d->ascent = height > 0 ? qreal(extents.ascender) / height : 0.88;
    d->family = family;
    // Latin in the family's proportional face reads as text, not as a typewriter's.
    static const std::pair<QLatin1StringView, QLatin1StringView> proportional[] = {
        {QLatin1StringView("IPAMincho"), QLatin1StringView("IPAPMincho")},
        {QLatin1StringView("IPAGothic"), QLatin1StringView("IPAPGothic")},
    };
    const QStringList names = ownNames(d->raw.fontTable("name"));
    for (const auto &[fixed, companion] : proportional)
        if (names.contains(fixed))
            if (std::shared_ptr<const Face> latin = open(companion); latin->isValid())
                d->latin = d->adopt(std::move(latin));
    return std::shared_ptr<const Face>(new Face(std::move(d)));
}

bool Face::isValid() const
{
    return m_d->hbFont != nullptr;
}
QString Face::error() const
{
    return m_d->error;
}
QString Face::familyName() const
{
    return m_d->family;
}

} // namespace typeset
