#include "typeset/face.h"
#include "typeset/paint.h"
#include "typeset/pdfdraw.h"

#include <QRegularExpression>
#include <algorithm>
#include <cairo-pdf.h>
#include <cmath>
#include <vector>

namespace typeset {

using namespace Qt::StringLiterals;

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

// The paragraph, counted from 0, that each character of `text` belongs to.
std::vector<int> paragraphOf(const QString &text)
{
    std::vector<int> of(size_t(text.size()) + 1);
    int paragraph = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        of[size_t(k)] = paragraph;
        if (text[k] == u'\n')
            ++paragraph;
    }
    of[size_t(text.size())] = paragraph;
    return of;
}

class PdfPage {
public:
    PdfPage(cairo_t *cr, const Document &document) : m_cr(cr), m_doc(document)
    {
        // A viewer reads a column of upright glyphs as so many one-letter lines across the page.
        // So the glyphs of a vertical letter carry no text (an empty ActualText), and each
        // column's text lies on a turned glyph along it, which a viewer reads as a line running
        // down. That glyph is a middle dot, in white on the paper: cairo leaves out a glyph
        // without ink, and an ink of no colour.
        const Face::Private &face = document.face->d();
        hb_codepoint_t dot = 0;
        if (document.direction == letter::Direction::Vertical && !document.envelope &&
            hb_font_get_nominal_glyph(face.hbFont, 0x30fb, &dot)) {
            m_columns = true;
            m_dot = dot;
            m_dotAdvance = qreal(hb_font_get_glyph_h_advance(face.hbFont, dot)) / face.upem;
            m_ascent = face.ascent;
        }
    }

    // The glyphs [begin, end) of `page`, one paragraph's: runs of one size and rotation, each
    // glyph with the characters it was shaped from, in the order they are read.
    void glyphs(const Page &page, qsizetype begin, qsizetype end, const int *ends)
    {
        const Glyph *g = page.glyphs.constData();
        if (m_columns) {
            cairo_set_source_rgb(m_cr, 1, 1, 1);
            for (qsizetype from = begin; from < end;) {
                qsizetype to = from + 1;
                while (to < end && g[to].cell.x() == g[from].cell.x())
                    ++to;
                // The texts of a column run from its head to its foot with no gap, so that a
                // viewer finds every column as long as the others and reads them in order.
                const QRectF &area = m_doc.area;
                const qreal head = from == 0 || g[from - 1].cell.x() != g[from].cell.x()
                                       ? area.top()
                                       : area.top() + g[from].offset;
                const qreal foot = to == page.glyphs.size() || g[to].cell.x() != g[from].cell.x()
                                       ? area.bottom()
                                       : area.top() + g[to].offset;
                column(g + from, int(to - from), ends + from, head, foot);
                from = to;
            }
            cairo_set_source_rgb(m_cr, 0, 0, 0);
        }
        for (qsizetype from = begin; from < end;) {
            qsizetype to = from + 1;
            while (to < end && g[to].size == g[from].size && g[to].rotation == g[from].rotation &&
                   g[to].face == g[from].face)
                ++to;
            run(g + from, int(to - from), ends + from);
            from = to;
        }
    }

private:
    void setFont(qreal size, int rotation)
    {
        cairo_matrix_t matrix;
        cairo_matrix_init_rotate(&matrix, rotation * M_PI / 180);
        cairo_matrix_scale(&matrix, size, size);
        cairo_set_font_matrix(m_cr, &matrix);
    }

    QByteArray chars(const Glyph &g, int end) const
    {
        return textLayer(QStringView(m_doc.text).mid(g.source, end - g.source));
    }

    void run(const Glyph *g, int n, const int *ends)
    {
        std::vector<cairo_glyph_t> glyphs(static_cast<size_t>(n));
        std::vector<cairo_text_cluster_t> clusters;
        QByteArray utf8;
        for (int i = 0; i < n; ++i) {
            glyphs[size_t(i)] = {g[i].id, g[i].position.x(), g[i].position.y()};
            if (m_columns)
                continue;
            if (i > 0 && g[i].source == g[i - 1].source) {
                ++clusters.back().num_glyphs;
                continue;
            }
            const QByteArray text = chars(g[i], ends[i]);
            utf8 += text;
            clusters.push_back({int(text.size()), 1});
        }
        if (m_columns)
            clusters.push_back({0, n});
        setFont(g[0].size, g[0].rotation);
        cairo_set_font_face(m_cr, m_doc.face->d().faceAt(g[0].face).pdfFace());
        cairo_show_text_glyphs(m_cr, utf8.constData(), int(utf8.size()), glyphs.data(), n,
                               clusters.data(), int(clusters.size()),
                               cairo_text_cluster_flags_t(0));
    }

    // One column's text (or the part of it one paragraph holds), spread from `head` to `foot`:
    // the dot is set at both ends, so that the text spans them.
    void column(const Glyph *g, int n, const int *ends, qreal head, qreal foot)
    {
        const qreal size = g[0].size;
        const QRectF &area = m_doc.area;
        head = std::min(head, area.top() + g[0].offset);
        QByteArray utf8;
        for (int i = 0; i < n; ++i) {
            foot = std::max(foot, area.top() + g[i].offset + g[i].size);
            if (i == 0 || g[i].source != g[i - 1].source)
                utf8 += chars(g[i], ends[i]);
        }
        // A viewer draws a selection or a found phrase over the text's height: the dot is set
        // thin and beside the column, between its glyphs and the rule, so that the mark is a
        // side line, as vertical text marks a passage, and the glyphs stay to be read.
        const qreal axis = area.right() - (g[0].cell.x() + 0.5) * m_doc.pitch;
        const qreal gap = std::max<qreal>(m_doc.pitch - size, 0) / 2;
        const qreal across = std::clamp(gap / 2, qreal(1), size / 5);
        const qreal base = axis + (size / 2 + gap / 2) - (m_ascent - 0.5) * across;
        const cairo_glyph_t glyphs[] = {{m_dot, base, head},
                                        {m_dot, base, foot - m_dotAdvance * size}};
        const cairo_text_cluster_t cluster{int(utf8.size()), 2};
        cairo_matrix_t matrix;
        cairo_matrix_init_rotate(&matrix, M_PI / 2);
        cairo_matrix_scale(&matrix, size, across);
        cairo_set_font_matrix(m_cr, &matrix);
        cairo_set_font_face(m_cr, m_doc.face->d().pdfFace());
        if (!m_dotNamed) {
            // The dot's own text, for a reader that takes no ActualText, is a space: cairo
            // gives a glyph the text it is first shown with.
            const cairo_text_cluster_t space{1, 1};
            cairo_show_text_glyphs(m_cr, " ", 1, glyphs, 1, &space, 1,
                                   cairo_text_cluster_flags_t(0));
            m_dotNamed = true;
        }
        cairo_show_text_glyphs(m_cr, utf8.constData(), int(utf8.size()), glyphs, 2, &cluster, 1,
                               cairo_text_cluster_flags_t(0));
    }

    cairo_t *m_cr;
    const Document &m_doc;
    bool m_columns = false;
    bool m_dotNamed = false;
    unsigned long m_dot = 0;
    qreal m_dotAdvance = 1;
    qreal m_ascent = 0.88;
};

} // namespace

namespace pdf {

// The title names the date as the page shows it: a vertical letter's page sets it in kanji, as a
// paragraph of its own that reads as the title's date, numeral for numeral.
QString pageTitle(const Document &document)
{
    static const QRegularExpression digits(u"([^\\d　]+)(\\d+)年(\\d+)月(\\d+)日$"_s);
    static const QRegularExpression kanji(
        u"^(\\D+?)([元〇一二三四五六七八九十]+)年([〇一二三四五六七八九十]+)月([〇一二三四五六七八九十]+)日$"_s);
    const QRegularExpressionMatch date = digits.match(document.title);
    if (!date.hasMatch() || document.direction != letter::Direction::Vertical)
        return document.title;
    const auto value = [](QStringView numeral) {
        static constexpr QStringView figures = u"〇一二三四五六七八九";
        if (numeral == u"元")
            return 1;
        int n = 0;
        int tens = 0;
        for (const QChar c : numeral) {
            if (c == u'十') {
                tens = (n == 0 ? 1 : n) * 10;
                n = 0;
            } else {
                n = n * 10 + int(figures.indexOf(c));
            }
        }
        return tens + n;
    };
    for (const QStringView paragraph : QStringView(document.text).split(u'\n')) {
        // match(QStringView) is deprecated from Qt 6.8 and matchView() is not in 6.4.
        const QRegularExpressionMatch set = kanji.match(paragraph.toString());
        if (set.hasMatch() && set.capturedView(1) == date.capturedView(1) &&
            value(set.capturedView(2)) == date.capturedView(2).toInt() &&
            value(set.capturedView(3)) == date.capturedView(3).toInt() &&
            value(set.capturedView(4)) == date.capturedView(4).toInt())
            return document.title.left(date.capturedStart(1)) + paragraph.toString();
    }
    return document.title;
}

QSizeF paperSize(const Document &document)
{
    if (document.envelope)
        return document.pageSize;
    const QSizeF rounded = pageSize(document.paper).size(QPageSize::Point);
    if (document.pageSize != rounded)
        return document.pageSize; // a test grid's own page
    return pageSize(document.paper).size(QPageSize::Millimeter) * (72 / 25.4);
}

} // namespace pdf

namespace {

// The dictionary that begins at `at` ("<<"), with its nested dictionaries; empty if unclosed.
QByteArray dictionaryAt(const QByteArray &pdf, qsizetype at)
{
    int depth = 0;
    for (qsizetype k = at; k + 1 < pdf.size(); ++k) {
        if (pdf[k] == '<' && pdf[k + 1] == '<') {
            ++depth;
            ++k;
        } else if (pdf[k] == '>' && pdf[k + 1] == '>') {
            ++k;
            if (--depth == 0)
                return pdf.mid(at, k + 1 - at);
        }
    }
    return {};
}

// The object reference or the number that follows `key` in `dictionary`: "33 0 R", "34".
QByteArray valueOf(const QByteArray &dictionary, const char *key)
{
    static const QRegularExpression value(u"^\\s*(\\d+ \\d+ R|\\d+|\\[[^\\]]*\\])"_s);
    const qsizetype at = dictionary.indexOf(key);
    if (at < 0)
        return {};
    const QString rest = QString::fromLatin1(dictionary.mid(at + qstrlen(key), 200));
    return value.match(rest).captured(1).toLatin1();
}

// The document catalog's dictionary, written plainly or inside a compressed object stream.
QByteArray catalogOf(const QByteArray &pdf, int root)
{
    const QByteArray header = QByteArray::number(root) + " 0 obj";
    for (qsizetype at = pdf.indexOf(header); at >= 0; at = pdf.indexOf(header, at + 1)) {
        const qsizetype open = at + header.size();
        if ((at == 0 || pdf[at - 1] == '\n' || pdf[at - 1] == '\r') &&
            pdf.mid(open, 8).trimmed().startsWith("<<"))
            return dictionaryAt(pdf, pdf.indexOf("<<", open));
    }
    for (qsizetype at = pdf.indexOf("/Type /ObjStm"); at >= 0;
         at = pdf.indexOf("/Type /ObjStm", at + 1)) {
        const qsizetype open = pdf.indexOf("<<", pdf.lastIndexOf(" obj", at));
        const QByteArray dictionary = dictionaryAt(pdf, open);
        const qsizetype data = pdf.indexOf("stream", open + dictionary.size());
        if (dictionary.isEmpty() || data < 0)
            break;
        qsizetype begin = data + 6;
        while (begin < pdf.size() && (pdf[begin] == '\r' || pdf[begin] == '\n'))
            ++begin;
        // qUncompress takes a zlib stream after its expected size; it grows past a small one.
        QByteArray zipped(4, '\0');
        zipped[3] = char(64);
        // cairo may give the length as an object of its own: then the data ends at the line
        // end before endstream.
        const QByteArray length = valueOf(dictionary, "/Length");
        QByteArray zlib =
            pdf.mid(begin, length.contains(' ') ? pdf.indexOf("endstream", begin) - begin
                                                : length.toLongLong());
        if (length.contains(' '))
            zlib.chop(zlib.endsWith("\r\n") ? 2 : int(zlib.endsWith('\n') || zlib.endsWith('\r')));
        zipped += zlib;
        const QByteArray objects = qUncompress(zipped);
        // The stream begins with pairs of an object's number and its offset from /First.
        const QList<QByteArray> pairs =
            objects.left(valueOf(dictionary, "/First").toInt()).simplified().split(' ');
        for (qsizetype k = 0; k + 1 < pairs.size(); k += 2)
            if (pairs[k].toInt() == root)
                return dictionaryAt(objects,
                                    valueOf(dictionary, "/First").toInt() + pairs[k + 1].toInt());
    }
    return {};
}

// What cairo cannot say: the document's language, and that a viewer shows its title rather
// than its file name. Appended as an update of the catalog, as PDF provides for: cairo's
// bytes stay as they are, and the new cross-reference section is of the kind cairo wrote.
QByteArray update(const QByteArray &pdf, qint64 base)
{
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return {};
    const qint64 previous =
        pdf.mid(startxref + 9, 24).simplified().split(' ').value(0).toLongLong();
    if (previous < base)
        return {};
    const qsizetype at = qsizetype(previous - base);
    const bool table = pdf.mid(at, 4) == "xref";
    const qsizetype dictionary =
        table ? pdf.indexOf("<<", pdf.indexOf("trailer", at)) : pdf.indexOf("<<", at);
    const QByteArray trailer = dictionaryAt(pdf, dictionary);
    const QByteArray root = valueOf(trailer, "/Root");
    const int size = valueOf(trailer, "/Size").toInt();
    const QByteArray catalog = catalogOf(pdf, root.split(' ').value(0).toInt());
    if (catalog.isEmpty() || size <= 0 || catalog.contains("/Lang") ||
        catalog.contains("/ViewerPreferences"))
        return {};

    QByteArray out;
    if (!pdf.endsWith('\n'))
        out += '\n';
    const qint64 catalogAt = base + pdf.size() + out.size();
    const int number = root.split(' ').value(0).toInt();
    out += QByteArray::number(number) + " 0 obj\n" + catalog.chopped(2) +
           "   /Lang (ja)\n   /ViewerPreferences << /DisplayDocTitle true >>\n>>\nendobj\n";
    QByteArray keys = "/Root " + root;
    for (const char *key : {"/Info", "/ID"})
        if (const QByteArray value = valueOf(trailer, key); !value.isEmpty())
            keys += ' ' + QByteArray(key) + ' ' + value;
    keys += " /Prev " + QByteArray::number(previous);
    const qint64 xrefAt = base + pdf.size() + out.size();
    if (table) {
        out += "xref\n" + QByteArray::number(number) + " 1\n" +
               QByteArray::number(catalogAt).rightJustified(10, '0') +
               " 00000 n \ntrailer\n<< /Size " + QByteArray::number(size) + ' ' + keys + " >>\n";
    } else {
        // Its own entry too: type 1, the offset in four bytes, generation 0 in two.
        QByteArray entries;
        for (const qint64 offset : {catalogAt, xrefAt}) {
            entries += char(1);
            for (int shift = 24; shift >= 0; shift -= 8)
                entries += char((offset >> shift) & 0xff);
            entries += QByteArray(2, '\0');
        }
        out += QByteArray::number(size) + " 0 obj\n<< /Type /XRef /Size " +
               QByteArray::number(size + 1) + " /W [1 4 2] /Index [" + QByteArray::number(number) +
               " 1 " + QByteArray::number(size) + " 1] " + keys + " /Length " +
               QByteArray::number(entries.size()) + " >>\nstream\n" + entries +
               "\nendstream\nendobj\n";
    }
    out += "startxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}

} // namespace

namespace pdf {

QByteArray languageUpdate(const QByteArray &tail, qint64 base)
{
    return update(tail, base);
}

void setMetadata(cairo_surface_t *surface, cairo_pdf_metadata_t key, const QString &value)
{
    if (!value.isEmpty())
        cairo_pdf_surface_set_metadata(surface, key, textLayer(value).constData());
}

bool prepare(cairo_t *cr, const Document &document)
{
    cairo_font_face_t *face = document.face->d().pdfFace();
    if (!face)
        return false;
    // Every face the glyphs came from, the ones found for characters the page's face lacks too.
    for (const Page &page : document.pages)
        for (const Glyph &g : page.glyphs)
            if (g.face != 0 && !document.face->d().faceAt(g.face).pdfFace())
                return false;
    cairo_set_font_face(cr, face);
    cairo_font_options_t *options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    return true;
}

void drawPages(cairo_t *cr, const Document &document, bool tagged)
{
    const QSizeF paper = paperSize(document);
    cairo_save(cr);
    // The layout's page centred on the paper, as the printer centres it.
    cairo_translate(cr, (paper.width() - document.pageSize.width()) / 2,
                    (paper.height() - document.pageSize.height()) / 2);
    const std::vector<int> ends = clusterEnds(document);
    const std::vector<int> paragraphs = paragraphOf(document.text);
    size_t first = 0;
    PdfPage writer(cr, document);
    int open = -1; // the paragraph whose P is open
    tagged = tagged && !document.pages.isEmpty();
    if (tagged)
        cairo_tag_begin(cr, "Document", nullptr);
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
        const QList<Glyph> &g = page.glyphs;
        for (qsizetype begin = 0; begin < g.size();) {
            const int paragraph = paragraphs[size_t(g[begin].source)];
            qsizetype end = begin + 1;
            while (end < g.size() && paragraphs[size_t(g[end].source)] == paragraph)
                ++end;
            if (tagged && paragraph != open) {
                if (open >= 0)
                    cairo_tag_end(cr, "P");
                cairo_tag_begin(cr, "P", nullptr);
                open = paragraph;
            }
            writer.glyphs(page, begin, end, ends.data() + first);
            begin = end;
        }
        first += size_t(page.glyphs.size());
        // Closed on the last page: cairo 1.18 writes a page for a tag ended after it.
        if (tagged && &page == &document.pages.back()) {
            if (open >= 0)
                cairo_tag_end(cr, "P");
            cairo_tag_end(cr, "Document");
        }
        cairo_show_page(cr);
    }
    cairo_restore(cr);
}

} // namespace pdf

QByteArray pdfBytes(const Document &document, QString *error)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return QByteArray();
    };
    if (const QString e = unprintable(document); !e.isEmpty())
        return fail(e);

    QByteArray out;
    const QSizeF paper = pdf::paperSize(document);
    cairo_surface_t *surface =
        cairo_pdf_surface_create_for_stream(append, &out, paper.width(), paper.height());
    pdf::setMetadata(surface, CAIRO_PDF_METADATA_TITLE, pdf::pageTitle(document));
    pdf::setMetadata(surface, CAIRO_PDF_METADATA_AUTHOR, document.author);
    pdf::setMetadata(surface, CAIRO_PDF_METADATA_CREATOR, QStringLiteral("ツヅリポ 便箋"));
    cairo_t *cr = cairo_create(surface);
    if (!pdf::prepare(cr, document)) {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return fail(
            QStringLiteral("書体 %1 を PDF に埋め込めません").arg(document.face->familyName()));
    }
    pdf::drawPages(cr, document, true);
    // A drawing cairo refused stops the context, not the surface: the pages after it would be
    // blank in a file that looks whole.
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status =
        drawn != CAIRO_STATUS_SUCCESS ? drawn : cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        return fail(QStringLiteral("PDF を作れません: %1")
                        .arg(QString::fromUtf8(cairo_status_to_string(status))));
    return out + pdf::languageUpdate(out, 0);
}

} // namespace typeset
