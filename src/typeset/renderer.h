#pragma once
// The one owner of what setting and drawing a letter needs and costs to make: the face, opened
// once; the paragraphs the last layout shaped; the last sheets and the last envelope set. The
// preview asks it what to draw, and the printer, the PDF and the merge are fed the Documents it
// made, so what is printed is what was shown. No widget: a QGuiApplication will do. Created by
// the program, the window or the command and handed down; for one thread at a time.
#include "letter/letter.h"
#include "typeset/typeset.h"

#include <QPointF>
#include <QString>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class QPainter;

namespace typeset {

class PdfJob;
class PrintJob;

struct RenderOptions {
    QString family = QStringLiteral("IPAMincho");
    bool postcodeFrames = false; // the envelope's frames, for plain paper
};

class Renderer {
public:
    explicit Renderer(RenderOptions options = {});
    // Sharing a face already open, with caches of its own.
    explicit Renderer(std::shared_ptr<const Face> face, RenderOptions options = {});
    ~Renderer();
    Renderer(const Renderer &) = delete;
    Renderer &operator=(const Renderer &) = delete;

    // Opened at the first call, then kept; may be invalid (see Face::error()).
    const std::shared_ptr<const Face> &face();
    // The face and the shape cache, as every layout of this renderer is made.
    Settings settings();

    // The letter's sheets. A letter unchanged since the last call is not laid out again: the
    // same Document is given back.
    const Document &letter(const letter::Letter &letter);
    // The letter's envelope (or postcard) to `recipient`, cached as letter() is.
    const Document &envelope(const letter::Letter &letter, const letter::Recipient &recipient);
    const Document &envelope(const letter::Letter &letter)
    {
        return envelope(letter, letter.recipient);
    }
    // Layouts made since the renderer was made: what the caches saved shows in it.
    int layouts() const { return m_layouts; }

    // Page `page` fitted to `target` and centred in it; no background.
    void paint(QPainter &painter, const Document &document, int page, const QRectF &target) const;
    // Every page on `device` (a printer, a PDF writer), full page, each fitted to its paper.
    // `offsetMm` moves the print for a printer that feeds off-centre. Empty on success.
    QString print(const Document &document, QPagedPaintDevice &device, QPointF offsetMm = {}) const;
    // One print of many of this renderer's Documents, as the merge prints them.
    std::unique_ptr<PrintJob> printJob(QPagedPaintDevice &device, QPointF offsetMm = {}) const;
    // The PDF by cairo: the glyphs carry their text. Empty on failure, with `error` set.
    QByteArray pdf(const Document &document, QString *error = nullptr) const;
    // Written whole or not at all, as writePdf() does. Empty on success.
    QString writePdf(const Document &document, const QString &path) const;
    // One PDF of many of this renderer's Documents, as the merge writes them.
    std::unique_ptr<PdfJob> pdfJob(const QString &path, const QString &title,
                                   const QString &author = {}) const;

private:
    RenderOptions m_options;
    std::shared_ptr<const Face> m_face;
    std::shared_ptr<ShapeCache> m_shapes;
    std::optional<letter::Letter> m_letterOf;
    Document m_letter;
    std::optional<std::pair<letter::Letter, letter::Recipient>> m_envelopeOf;
    Document m_envelope;
    int m_layouts = 0;
};

} // namespace typeset
