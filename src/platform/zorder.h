#pragma once
#include <cstdint>

class QWidget;

namespace platform {

// Z-order groups and flags with the meaning of the Win32 call of the same name.
inline constexpr std::intptr_t HWND_TOPMOST = -1;   // join the group that stays above the rest
inline constexpr std::intptr_t HWND_NOTOPMOST = -2; // leave it: top of the ordinary windows
inline constexpr unsigned SWP_NOSIZE = 0x0001;
inline constexpr unsigned SWP_NOMOVE = 0x0002;
inline constexpr unsigned SWP_NOACTIVATE = 0x0010;
inline constexpr unsigned SWP_SHOWWINDOW = 0x0040;

// Puts a top-level window into (HWND_TOPMOST) or out of (HWND_NOTOPMOST) the topmost group,
// moves and sizes it unless told not to, shows and activates it. The native window is changed
// in place, never re-created, so it neither flickers nor moves. Returns nonzero on success.
int SetWindowPos(QWidget *window, std::intptr_t insertAfter, int x, int y, int cx, int cy,
                 unsigned flags);

} // namespace platform
