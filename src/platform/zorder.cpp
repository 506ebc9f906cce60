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

void bringToFront(QWidget *window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void showInGroup(QWidget *window, bool topmost)
{
    setStaysOnTop(window, topmost);
    bringToFront(window);
}

} // namespace platform
