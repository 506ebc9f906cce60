#pragma once
// One painter for every device: the pad's preview, the printer and the PDF.
#include "typeset/typeset.h"

#include <QPageLayout>
#include <QPointF>

class QPainter;
class QPrinter;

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

// Prints every page on `printer` as it is set (the pad applies pageLayout() before the dialog),
// each page fitted to the printer's paper. Empty on success, else the error in one line.
// `offsetMm` moves the print on the paper, for a printer that feeds it off-centre; it belongs
// to the print, never to the layout or the PDF.
QString print(const Document &document, QPrinter &printer, QPointF offsetMm = {});

} // namespace typeset
