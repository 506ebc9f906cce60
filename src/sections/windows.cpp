#include "sections/windows.h"

#include "sections/sectionwindow.h"

#include <QHash>
#include <QPointer>

namespace sections {

namespace {

QHash<const Design *, QPointer<SectionWindow>> &instances()
{
    static QHash<const Design *, QPointer<SectionWindow>> windows;
    return windows;
}

void (*backAction)() = nullptr;

} // namespace

SectionWindow *existing(const Design &design)
{
    SectionWindow *window = instances().value(&design);
    return window && !window->isDisposed() ? window : nullptr;
}

SectionWindow *obtain(const Design &design)
{
    if (SectionWindow *window = existing(design))
        return window;
    auto *window = new SectionWindow(design);
    QObject::connect(window, &SectionWindow::backRequested, [] {
        if (backAction)
            backAction();
    });
    instances().insert(&design, window);
    return window;
}

void setBackAction(void (*action)())
{
    backAction = action;
}

} // namespace sections
