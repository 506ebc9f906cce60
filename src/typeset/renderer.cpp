#include "typeset/renderer.h"

#include "typeset/envelope.h"
#include "typeset/paint.h"
#include "typeset/pdfjob.h"

namespace typeset {

Renderer::Renderer(RenderOptions options) : m_options(std::move(options)) {}

Renderer::Renderer(std::shared_ptr<const Face> face, RenderOptions options)
    : m_options(std::move(options)), m_face(std::move(face))
{
}

Renderer::~Renderer() = default;

const std::shared_ptr<const Face> &Renderer::face()
{
    if (!m_face)
        m_face = Face::open(m_options.family);
    return m_face;
}

Settings Renderer::settings()
{
    Settings settings;
    settings.face = face();
    if (!m_shapes)
        m_shapes = makeShapeCache();
    settings.shapes = m_shapes;
    settings.postcodeFrames = m_options.postcodeFrames;
    return settings;
}

const Document &Renderer::letter(const letter::Letter &letter)
{
    if (m_letterOf != letter) {
        m_letter = layOut(letter, settings());
        m_letterOf = letter;
        ++m_layouts;
    }
    return m_letter;
}

const Document &Renderer::envelope(const letter::Letter &letter, const letter::Recipient &recipient)
{
    if (!m_envelopeOf || m_envelopeOf->first != letter || m_envelopeOf->second != recipient) {
        m_envelope = layOutEnvelope(letter, recipient, settings());
        m_envelopeOf.emplace(letter, recipient);
        ++m_layouts;
    }
    return m_envelope;
}

void Renderer::paint(QPainter &painter, const Document &document, int page,
                     const QRectF &target) const
{
    paintPage(painter, document, page, target);
}

QString Renderer::print(const Document &document, QPagedPaintDevice &device, QPointF offsetMm) const
{
    return typeset::print(document, device, offsetMm);
}

std::unique_ptr<PrintJob> Renderer::printJob(QPagedPaintDevice &device, QPointF offsetMm) const
{
    return std::make_unique<PrintJob>(device, offsetMm);
}

QByteArray Renderer::pdf(const Document &document, QString *error) const
{
    return pdfBytes(document, error);
}

QString Renderer::writePdf(const Document &document, const QString &path) const
{
    return typeset::writePdf(document, path);
}

std::unique_ptr<PdfJob> Renderer::pdfJob(const QString &path, const QString &title,
                                         const QString &author) const
{
    return std::make_unique<PdfJob>(path, title, author);
}

} // namespace typeset
