#include "pad/pagepreview.h"

#include "typeset/paint.h"

#include <QPageSize>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

namespace pad {

namespace {

constexpr int margin = 12; // around and between the pages, in pixels

QSizeF paperSize(const typeset::Document &document)
{
    if (!document.pageSize.isEmpty())
        return document.pageSize;
    // Not laid out yet: the sheet its paper will be.
    return typeset::pageSize(document.paper).size(QPageSize::Point);
}

// What the painter draws of a glyph: where it came from in the text does not show.
bool drawnAlike(const typeset::Glyph &a, const typeset::Glyph &b)
{
    return a.id == b.id && a.position == b.position && a.size == b.size && a.rotation == b.rotation;
}

bool drawnAlike(const typeset::Page &a, const typeset::Page &b)
{
    // Pages a layout took whole from the one before share their glyphs.
    const bool shared =
        a.glyphs.constData() == b.glyphs.constData() && a.glyphs.size() == b.glyphs.size();
    return a.rules == b.rules &&
           (shared || std::equal(a.glyphs.begin(), a.glyphs.end(), b.glyphs.begin(), b.glyphs.end(),
                                 [](const typeset::Glyph &x, const typeset::Glyph &y) {
                                     return drawnAlike(x, y);
                                 }));
}

} // namespace

PagePreview::PagePreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pagePreview"));
    setAccessibleName(QStringLiteral("便箋のプレビュー"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PagePreview::setDocument(typeset::Document document)
{
    // A keystroke changes a sheet or two of many: only those are painted again.
    const bool everySheet =
        paperSize(document) != paperSize(m_document) || document.face != m_document.face;
    const qsizetype before = m_document.pages.size(), after = document.pages.size();
    QList<int> changed;
    for (qsizetype page = 0; !everySheet && page < std::max(before, after); ++page)
        if (page >= before || page >= after ||
            !drawnAlike(m_document.pages[page], document.pages[page]))
            changed.append(int(page));
    m_document = std::move(document);
    if (everySheet || before != after)
        updateGeometry();
    if (everySheet) {
        update();
        return;
    }
    for (int page : changed)
        update(pageRect(page, width()).toAlignedRect());
}

void PagePreview::setPageWidth(int pixels)
{
    m_pageWidth = std::max(0, pixels);
    setMinimumWidth(m_pageWidth > 0 ? m_pageWidth + 2 * margin : 0);
    updateGeometry();
    update();
}

void PagePreview::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QWidget::wheelEvent(event); // the scroll area scrolls
        return;
    }
    if (const int steps = event->angleDelta().y() / 120)
        emit zoomRequested(steps);
    event->accept();
}

QRectF PagePreview::pageRect(int page, int width) const
{
    const QSizeF paper = paperSize(m_document);
    const qreal w = m_pageWidth > 0 ? m_pageWidth : std::max(1, width - 2 * margin);
    const qreal h = w * paper.height() / paper.width();
    return QRectF(margin, margin + page * (h + margin), w, h);
}

int PagePreview::pageWidthToShow(QSize view) const
{
    const QSizeF paper = paperSize(m_document);
    const qreal byWidth = view.width() - 2 * margin;
    const qreal byHeight = (view.height() - 2 * margin) * paper.width() / paper.height();
    return std::max(1, int(std::min(byWidth, byHeight)));
}

int PagePreview::pageAt(int y) const
{
    const int pages = std::max<int>(1, int(m_document.pages.size()));
    const qreal step = pageRect(1, width()).top() - pageRect(0, width()).top();
    return std::clamp(int((y - margin / 2) / step), 0, pages - 1);
}

int PagePreview::heightForWidth(int width) const
{
    const int pages = std::max<int>(1, int(m_document.pages.size()));
    return int(pageRect(pages - 1, width).bottom()) + margin;
}

QSize PagePreview::sizeHint() const
{
    return QSize(360, heightForWidth(360));
}

void PagePreview::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().dark());
    painter.setRenderHint(QPainter::Antialiasing);
    const int pages = std::max<int>(1, int(m_document.pages.size()));
    for (int page = 0; page < pages; ++page) {
        const QRectF paper = pageRect(page, width());
        if (!paper.intersects(event->rect()))
            continue;
        painter.fillRect(paper, Qt::white);
        if (page < m_document.pages.size())
            typeset::paintPage(painter, m_document, page, paper);
    }
    if (!m_painted) {
        m_painted = true;
        // A timer, not a posted call: it runs after the frame is on the screen.
        QTimer::singleShot(0, this, &PagePreview::firstPainted);
    }
}

} // namespace pad
