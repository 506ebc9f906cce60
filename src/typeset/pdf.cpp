#include "typeset/face.h"
#include "typeset/paint.h"

#include <cairo-pdf.h>
#include <cmath>
#include <vector>

namespace typeset {

namespace {

cairo_status_t append(void *closure, const unsigned char *data, unsigned int length)
{
    static_cast<QByteArray *>(closure)->append(reinterpret_cast<const char *>(data),
                                               qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

// Where the characters of each glyph's cluster end in the document's text: at the next glyph's
// first character, or at the end of the paragraph, so that characters set without a glyph of
// their own (none today) still go with the glyph before them.
std::vector<int> clusterEnds(const Document &document)
{
    std::vector<const Glyph *> all;
    for (const Page &page : document.pages)
        for (const Glyph &g : page.glyphs)
            all.push_back(&g);
    std::vector<int> ends(all.size());
    const QString &text = document.text;
    std::vector<int> paragraphEnd(size_t(text.size()) + 1, int(text.size()));
    for (qsizetype k = text.size(); k-- > 0;)
        paragraphEnd[size_t(k)] = text[k] == u'\n' ? int(k) : paragraphEnd[size_t(k) + 1];
    int next = -1;
    for (size_t i = all.size(); i-- > 0;) {
        const int source = all[i]->source;
        int end = paragraphEnd[size_t(source)];
        if (next > source)
            end = std::min(end, next);
        else if (next >= 0 && next <= source)
            end = source + (text[source].isHighSurrogate() ? 2 : 1);
        ends[i] = std::max(end, source + 1);
        if (i == 0 || all[i - 1]->source != source)
            next = source;
    }
    return ends;
}

// The characters as cairo takes them: it ends the text at a NUL and refuses a lone surrogate or a
// noncharacter, which a letter may hold but no reader can use. Each becomes U+FFFD.
QByteArray textLayer(QStringView chars)
{
    QString text;
    text.reserve(chars.size());
    for (qsizetype k = 0; k < chars.size(); ++k) {
        char32_t c = chars[k].unicode();
        if (QChar::isHighSurrogate(c) && k + 1 < chars.size() && chars[k + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(chars[k], chars[k + 1]);
            ++k;
        } else if (QChar::isSurrogate(c))
            c = QChar::ReplacementCharacter;
        if (c == 0 || QChar::isNonCharacter(c))
            c = QChar::ReplacementCharacter;
        text.append(QStringView(QChar::fromUcs4(c)));
    }
    return text.toUtf8();
}

class PdfPage {
public:
    PdfPage(cairo_t *cr, const Document &document) : m_cr(cr), m_doc(document) {}

    // Glyphs of one size and rotation go out as one run, each with the characters it was shaped
    // from, in the order they are read.
    void glyphs(const Page &page, const int *ends)
    {
        const QList<Glyph> &g = page.glyphs;
        for (qsizetype begin = 0; begin < g.size();) {
            qsizetype end = begin + 1;
            while (end < g.size() && g[end].size == g[begin].size &&
                   g[end].rotation == g[begin].rotation)
                ++end;
            run(g.constData() + begin, int(end - begin), ends + begin);
            begin = end;
        }
    }

private:
    void run(const Glyph *g, int n, const int *ends)
    {
        std::vector<cairo_glyph_t> glyphs(static_cast<size_t>(n));
        std::vector<cairo_text_cluster_t> clusters;
        QByteArray utf8;
        for (int i = 0; i < n; ++i) {
            glyphs[size_t(i)] = {g[i].id, g[i].position.x(), g[i].position.y()};
            if (i > 0 && g[i].source == g[i - 1].source) {
                ++clusters.back().num_glyphs;
                continue;
            }
            const QByteArray chars =
                textLayer(QStringView(m_doc.text).mid(g[i].source, ends[i] - g[i].source));
            utf8 += chars;
            clusters.push_back({int(chars.size()), 1});
        }
        cairo_matrix_t matrix;
        cairo_matrix_init_rotate(&matrix, g[0].rotation * M_PI / 180);
        cairo_matrix_scale(&matrix, g[0].size, g[0].size);
        cairo_set_font_matrix(m_cr, &matrix);
        cairo_show_text_glyphs(m_cr, utf8.constData(), int(utf8.size()), glyphs.data(), n,
                               clusters.data(), int(clusters.size()),
                               cairo_text_cluster_flags_t(0));
    }

    cairo_t *m_cr;
    const Document &m_doc;
};

void setMetadata(cairo_surface_t *surface, cairo_pdf_metadata_t key, const QString &value)
{
    if (!value.isEmpty())
        cairo_pdf_surface_set_metadata(surface, key, textLayer(value).constData());
}

} // namespace

QByteArray pdfBytes(const Document &document, QString *error)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return QByteArray();
    };
    if (const QString e = unprintable(document); !e.isEmpty())
        return fail(e);
    cairo_font_face_t *face = document.face->d().pdfFace();
    if (!face)
        return fail(
            QStringLiteral("書体 %1 を PDF に埋め込めません").arg(document.face->familyName()));

    QByteArray out;
    cairo_surface_t *surface = cairo_pdf_surface_create_for_stream(
        append, &out, document.pageSize.width(), document.pageSize.height());
    setMetadata(surface, CAIRO_PDF_METADATA_TITLE, document.title);
    setMetadata(surface, CAIRO_PDF_METADATA_AUTHOR, document.author);
    setMetadata(surface, CAIRO_PDF_METADATA_CREATOR, QStringLiteral("ツヅリポ 便箋"));
    cairo_t *cr = cairo_create(surface);
    cairo_set_font_face(cr, face);
    cairo_font_options_t *options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);

    const std::vector<int> ends = clusterEnds(document);
    size_t first = 0;
    PdfPage writer(cr, document);
    for (const Page &page : document.pages) {
        if (!page.rules.isEmpty()) {
            cairo_set_source_rgb(cr, 0x8a / 255.0, 0x9a / 255.0, 0xb0 / 255.0);
            cairo_set_line_width(cr, 0.5);
            for (const QLineF &rule : page.rules) {
                cairo_move_to(cr, rule.x1(), rule.y1());
                cairo_line_to(cr, rule.x2(), rule.y2());
            }
            cairo_stroke(cr);
        }
        for (const Stroke &stroke : page.strokes) {
            cairo_set_source_rgb(cr, qRed(stroke.colour) / 255.0, qGreen(stroke.colour) / 255.0,
                                 qBlue(stroke.colour) / 255.0);
            cairo_set_line_width(cr, stroke.width);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            for (const QPointF &point : stroke.points)
                cairo_line_to(cr, point.x(), point.y());
            if (stroke.closed)
                cairo_close_path(cr);
            cairo_stroke(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        writer.glyphs(page, ends.data() + first);
        first += size_t(page.glyphs.size());
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        return fail(QStringLiteral("PDF を作れません: %1")
                        .arg(QString::fromUtf8(cairo_status_to_string(status))));
    return out;
}

} // namespace typeset
