#include "typeset/paint.h"

#include "typeset/face.h"

#include <QPainter>
#include <QPrinter>

namespace typeset {

void paintPage(QPainter &painter, const Document &document, int page, const QRectF &target)
{
    Q_UNUSED(painter);
    Q_UNUSED(document);
    Q_UNUSED(page);
    Q_UNUSED(target);
}

QPageLayout pageLayout(const Document &document)
{
    return QPageLayout(
        QPageSize(document.paper == letter::Paper::A4 ? QPageSize::A4 : QPageSize::JisB5),
        QPageLayout::Portrait, QMarginsF());
}

QString writePdf(const Document &document, const QString &path)
{
    Q_UNUSED(document);
    Q_UNUSED(path);
    return QStringLiteral("not yet");
}

QString print(const Document &document, QPrinter &printer)
{
    Q_UNUSED(document);
    Q_UNUSED(printer);
    return QStringLiteral("not yet");
}

} // namespace typeset
