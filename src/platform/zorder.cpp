#include "platform/zorder.h"

#include "platform/pinning.h"

#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

void setStaysOnTop(QWidget *window, bool onTop)
{
    Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // QWidget::setWindowFlags() would destroy and re-create a shown native window; the
    // QWindow changes the state of the existing one, and the widget is only told of it.
    window->winId();
    window->windowHandle()->setFlags(flags);
    window->overrideWindowFlags(flags);
    // Changing the flags rewrites the window manager hints, a pinned window's among them.
    refreshPin(window);
}

} // namespace

int SetWindowPos(QWidget *window, std::intptr_t insertAfter, int x, int y, int cx, int cy,
                 unsigned flags)
{
    if (!window || !window->isWindow())
        return 0;
    if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)
        setStaysOnTop(window, insertAfter == HWND_TOPMOST);
    if (!(flags & SWP_NOMOVE))
        window->move(x, y);
    if (!(flags & SWP_NOSIZE))
        window->resize(cx, cy);
    if (flags & SWP_SHOWWINDOW) {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
    }
    if (!(flags & SWP_NOACTIVATE)) {
        window->raise();
        window->activateWindow();
    }
    return 1;
}

} // namespace platform
