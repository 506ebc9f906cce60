#pragma once
// One painter for every device: the pad's preview, the printer and the PDF.
#include "typeset/typeset.h"

#include <QPageLayout>
#include <QPointF>

#include <QPainter>

class QPagedPaintDevice;

namespace typeset {

// Draws page `page` of `document`, scaled to fit `target` (device coordinates) and centred in
// it. Paints no background: the caller's device or paper is the paper.
void paintPage(QPainter &painter, const Document &document, int page, const QRectF &target);

// The document's paper, portrait, without margins, for a printer or PDF writer. A test grid's
// page of its own is printed on it too, fitted.
QPageLayout pageLayout(const Document &document);

// Why `document` cannot be printed or written; empty when it can.
QString unprintable(const Document &document);

// The whole PDF, made in memory: the face embedded, every glyph carrying the characters it was
// shaped from in reading order, the title and author named. Empty on failure, with `error` set.
QByteArray pdfBytes(const Document &document, QString *error = nullptr);

// Writes pdfBytes() whole or not at all: a failure leaves the target as it was. Refuses a target
// that is not a PDF already (an empty file may be replaced), a folder, a FIFO or a device. Empty
// on success, else the error in one line.
QString writePdf(const Document &document, const QString &path);

// Prints every page on `device` (a printer, a PDF writer) as it is set (the pad applies
// pageLayout() before the dialog), full page, each page fitted to the device's paper. Empty on
// success, else the error in one line. `offsetMm` moves the print on the paper, for a printer
// that feeds it off-centre; it belongs to the print, never to the layout or the PDF.
QString print(const Document &document, QPagedPaintDevice &device, QPointF offsetMm = {});

// One print of many documents, as a merge prints its cards: each is painted as it comes, so
// none need be kept once it is added. Begins on the device when made.
class PrintJob {
public:
    explicit PrintJob(QPagedPaintDevice &device, QPointF offsetMm = {});
    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    // Every page of `document` after those added before; false once anything failed.
    bool add(const Document &document);
    // Ends the print. Empty on success, else the error in one line.
    QString finish();
    QString error() const { return m_error; }

private:
    QPagedPaintDevice &m_device;
    QPainter m_painter;
    QRectF m_target;
    bool m_first = true;
    QString m_error;
};

} // namespace typeset
