#include "platform/display.h"

#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>

namespace platform {

namespace {

bool canReachX11()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

} // namespace

WindowSystem chooseWindowSystem(const EnvironmentLookup &env,
                                const std::function<bool()> &x11Reachable)
{
    const QByteArray chosen = env("QT_QPA_PLATFORM");
    const bool hasX11 = !env("DISPLAY").isEmpty();
    const bool hasWayland = !env("WAYLAND_DISPLAY").isEmpty();

    if (!chosen.isEmpty()) {
        // Only the two desktop plugins need a server we can look for; offscreen, vnc and the
        // like stand on their own.
        if (chosen.startsWith("xcb"))
            return hasX11 && x11Reachable() ? WindowSystem::AsChosen : WindowSystem::None;
        if (chosen.startsWith("wayland"))
            return hasWayland ? WindowSystem::AsChosen : WindowSystem::None;
        return WindowSystem::AsChosen;
    }
    const bool waylandSession = hasWayland || env("XDG_SESSION_TYPE") == "wayland";
    if (hasX11 && x11Reachable())
        return waylandSession ? WindowSystem::X11 : WindowSystem::AsChosen;
    return hasWayland ? WindowSystem::AsChosen : WindowSystem::None;
}

bool prepareWindowSystem(const char *program, bool needsX11)
{
    const auto lookup = [](const char *name) { return qgetenv(name); };
    switch (chooseWindowSystem(lookup, canReachX11)) {
    case WindowSystem::AsChosen:
        return true;
    case WindowSystem::X11:
        if (needsX11)
            qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    case WindowSystem::None:
        break;
    }
    std::fprintf(stderr,
                 "%s: グラフィカルなデスクトップのセッションが必要です"
                 "（ディスプレイに接続できません）。\n",
                 program);
    return false;
}

} // namespace platform
