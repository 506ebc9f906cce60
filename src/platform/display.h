#pragma once
#include <QByteArray>
#include <functional>

namespace platform {

enum class WindowSystem {
    AsChosen, // leave the choice to Qt, or to the user's QT_QPA_PLATFORM
    X11,      // ask Qt for xcb: a Wayland session with XWayland beside it
    None,     // nothing to show windows on
};

using EnvironmentLookup = std::function<QByteArray(const char *)>;

// Decides before Qt starts. The on-top toggle and the pinned window need X11, so a Wayland
// session runs on XWayland when it has one, unless the user picked a platform plugin.
WindowSystem chooseWindowSystem(const EnvironmentLookup &env,
                                const std::function<bool()> &x11Reachable);

// Applies the choice to this process. False, after one line on stderr that starts with
// `program`, when there is no graphical session: Qt would otherwise abort with a core dump.
// Without needsX11, a Wayland session stays on Wayland.
bool prepareWindowSystem(const char *program, bool needsX11);

} // namespace platform
