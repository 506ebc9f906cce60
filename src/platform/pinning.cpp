#include "platform/pinning.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstring>
#include <xcb/xcb.h>

namespace platform {

namespace {

const char *const pinnedProperty = "tsuzuripo-pinned";

// X11: _MOTIF_WM_HINTS with every window function but moving.
void askWindowManagerNotToMove(QWidget *window)
{
    // The offscreen platform answers to the X11 interface too, without a connection.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != u"xcb" || !x11 || !window->windowHandle())
        return;
    xcb_connection_t *connection = x11->connection();
    static const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (!reply)
        return;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);

    enum : uint32_t { HintsFunctions = 1 };
    enum : uint32_t { Resize = 2, Minimize = 8, Maximize = 16, Close = 32 };
    const uint32_t hints[5] = {HintsFunctions, Resize | Minimize | Maximize | Close, 0, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom,
                        atom, 32, 5, hints);
    xcb_flush(connection);
}

// Where the window is on the screen as the X server has it, in Qt's pixels: Qt may learn of the
// window manager's placement only after the window's first paint.
QPoint placedOnServer(QWidget *window)
{
    const QPoint known = window->geometry().topLeft();
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != u"xcb" || !x11 || !window->windowHandle())
        return known;
    xcb_connection_t *connection = x11->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        connection,
        xcb_translate_coordinates(connection, xcb_window_t(window->winId()), screen->root, 0, 0),
        nullptr);
    if (!reply)
        return known;
    const QPointF native(reply->dst_x, reply->dst_y);
    std::free(reply);
    return (native / window->devicePixelRatio()).toPoint();
}

// Where the window manager does not honour the hint, undo whatever move it made. A resize from
// the left or top edge moves the window too; a new place that comes with a new size is kept.
class Pin : public QObject {
public:
    explicit Pin(QWidget *window) : QObject(window), window(window) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            askWindowManagerNotToMove(window);
            // Showing may rewrite the hints; assert them again once the window is mapped.
            QTimer::singleShot(0, this, [this] { askWindowManagerNotToMove(window); });
            break;
        case QEvent::Paint:
            // The first paint follows the window manager's placement: that is the place.
            if (!placed) {
                place = placedOnServer(window);
                size = window->size();
                placed = true;
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // Checked once the event loop has delivered both halves of one geometry change.
            if (placed && (window->geometry().topLeft() != place || window->size() != size))
                QTimer::singleShot(0, this, [this] { check(); });
            break;
        default:
            break;
        }
        return false;
    }

private:
    void check()
    {
        if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            return;
        const QPoint now = window->geometry().topLeft();
        if (now == place || window->size() != size) { // resized, from any edge
            place = now;
            size = window->size();
        } else {
            window->move(window->pos() + place - now); // move() places the frame
        }
    }

    QWidget *window;
    QPoint place; // of the client area, on the screen
    QSize size;
    bool placed = false;
};

} // namespace

void pinInPlace(QWidget *window)
{
    if (window->property(pinnedProperty).toBool())
        return;
    window->setProperty(pinnedProperty, true);
    window->installEventFilter(new Pin(window));
}

void refreshPin(QWidget *window)
{
    if (window->property(pinnedProperty).toBool())
        askWindowManagerNotToMove(window);
}

} // namespace platform
