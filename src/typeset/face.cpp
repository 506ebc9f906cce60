#include "typeset/face.h"

#include <QFont>
#include <QtEndian>

namespace typeset {

namespace {

// HarfBuzz asks for tables one by one; each is copied once out of Qt's font engine, so the ids
// it shapes are the ones QRawFont draws.
hb_blob_t *referenceTable(hb_face_t *, hb_tag_t tag, void *userData)
{
    const auto *raw = static_cast<const QRawFont *>(userData);
    const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
    auto *table = new QByteArray(raw->fontTable(name));
    if (table->isEmpty()) {
        delete table;
        return nullptr;
    }
    return hb_blob_create(table->constData(), unsigned(table->size()), HB_MEMORY_MODE_READONLY,
                          table, [](void *p) { delete static_cast<QByteArray *>(p); });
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

} // namespace

Face::Private::~Private()
{
    hb_font_destroy(hbFont);
    hb_face_destroy(hbFace);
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
    // The raw font must outlive the HarfBuzz face that reads its tables: both live in Private.
    d->hbFace = hb_face_create_for_tables(referenceTable, &d->raw, nullptr);
    d->upem = int(hb_face_get_upem(d->hbFace));
    d->hbFont = hb_font_create(d->hbFace);
    hb_font_set_scale(d->hbFont, d->upem, d->upem);
    hb_font_extents_t extents{};
    hb_font_get_h_extents(d->hbFont, &extents);
    const int height = extents.ascender - extents.descender;
    // The ideographic em box: the font's extents spread over one em.
    d->ascent = height > 0 ? qreal(extents.ascender) / height : 0.88;
    d->family = family;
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
