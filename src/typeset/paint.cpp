#include "typeset/paint.h"

#include "platform/wholefile.h"
#include "typeset/face.h"

#include <QGlyphRun>
#include <QPagedPaintDevice>
#include <QPainter>

namespace typeset {

namespace {

void drawRun(QPainter &painter, const QRawFont &font, const QList<quint32> &ids,
             const QList<QPointF> &positions)
{
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(ids);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(), run);
}

} // namespace

QString unprintable(const Document &document)
{
    if (!document.error.isEmpty())
        return document.error;
    if (!document.face || !document.face->isValid() || document.pageSize.isEmpty())
        return QStringLiteral("組版されていない文書です");
    return {};
}

void paintPage(QPainter &painter, const Document &document, int page, const QRectF &target)
{
    if (page < 0 || page >= document.pages.size() || document.pageSize.isEmpty() ||
        !document.face || !document.face->isValid())
        return;
    const Page &p = document.pages[page];
    const qreal scale = std::min(target.width() / document.pageSize.width(),
                                 target.height() / document.pageSize.height());
    painter.save();
    painter.translate(target.center());
    painter.scale(scale, scale);
    painter.translate(-document.pageSize.width() / 2, -document.pageSize.height() / 2);
    painter.setRenderHint(QPainter::Antialiasing);

    if (!p.rules.isEmpty()) {
        painter.setPen(QPen(QColor(0x8a, 0x9a, 0xb0), 0.5));
        painter.drawLines(p.rules);
    }

    for (const Stroke &stroke : p.strokes) {
        QPen pen(QColor::fromRgb(stroke.colour), stroke.width);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        if (stroke.closed)
            painter.drawPolygon(stroke.points);
        else
            painter.drawPolyline(stroke.points);
    }

    painter.setPen(Qt::black);
    const Face::Private &face = document.face->d();
    // Upright glyphs of one size go in one run; turned ones are drawn each in its own frame.
    QList<quint32> ids;
    QList<QPointF> positions;
    qreal runSize = -1;
    int runFace = 0;
    auto flush = [&] {
        if (!ids.isEmpty())
            drawRun(painter, face.faceAt(runFace).sized(runSize), ids, positions);
        ids.clear();
        positions.clear();
    };
    for (const Glyph &g : p.glyphs) {
        if (g.rotation != 0) {
            painter.save();
            painter.translate(g.position);
            painter.rotate(g.rotation);
            drawRun(painter, face.faceAt(g.face).sized(g.size), {g.id}, {QPointF()});
            painter.restore();
            continue;
        }
        if (g.size != runSize || g.face != runFace)
            flush();
        runSize = g.size;
        runFace = g.face;
        ids.append(g.id);
        positions.append(g.position);
    }
    flush();
    painter.restore();
}

QPageLayout pageLayout(const Document &document)
{
    if (document.envelope)
        return QPageLayout(QPageSize(letter::envelopeKind(*document.envelope).size,
                                     QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF());
    return QPageLayout(pageSize(document.paper), QPageLayout::Portrait, QMarginsF());
}

QString writePdf(const Document &document, const QString &path)
{
    QString error;
    const QByteArray bytes = pdfBytes(document, &error);
    if (bytes.isEmpty())
        return error;
    // Only an old PDF (or an empty file) is replaced: a wrong argument must not cost a draft.
    platform::WholeFileOptions options;
    options.head = "%PDF-";
    options.kind = QStringLiteral("PDF");
    return platform::writeWholeFile(path, bytes, options);
}

PrintJob::PrintJob(QPagedPaintDevice &device, QPointF offsetMm) : m_device(device)
{
    QPageLayout layout = device.pageLayout();
    layout.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(layout);
    if (!m_painter.begin(&device)) {
        m_error = QStringLiteral("印刷を始められません");
        return;
    }
    constexpr qreal mmPerInch = 25.4;
    const QRectF paper = device.pageLayout().fullRectPixels(device.logicalDpiX());
    const QPointF moved(offsetMm.x() * device.logicalDpiX() / mmPerInch,
                        offsetMm.y() * device.logicalDpiY() / mmPerInch);
    m_target = QRectF(moved, paper.size());
}

bool PrintJob::add(const Document &document)
{
    if (!m_error.isEmpty())
        return false;
    if (const QString error = unprintable(document); !error.isEmpty()) {
        m_error = error;
        return false;
    }
    for (int i = 0; i < document.pages.size(); ++i) {
        if (!m_first && !m_device.newPage()) {
            m_error = QStringLiteral("印刷の途中で失敗しました");
            return false;
        }
        m_first = false;
        paintPage(m_painter, document, i, m_target);
    }
    return true;
}

QString PrintJob::finish()
{
    if (m_painter.isActive() && !m_painter.end() && m_error.isEmpty())
        m_error = QStringLiteral("印刷を終えられません");
    return m_error;
}

QString print(const Document &document, QPagedPaintDevice &device, QPointF offsetMm)
{
    // Refused before the device begins: a refused letter leaves no empty print behind.
    if (const QString error = unprintable(document); !error.isEmpty())
        return error;
    PrintJob job(device, offsetMm);
    job.add(document);
    return job.finish();
}

} // namespace typeset
