#pragma once

class QWidget;

namespace platform {

// Restores a top-level window if it is minimised, shows it, raises it and activates it.
void bringToFront(QWidget *window);

// Puts a top-level window into the topmost group (it stays above every window that is not
// topmost, even when inactive) or into the ordinary one, then brings it to the front of that
// group. The native window is changed in place, never re-created, so it neither flickers nor
// moves.
void showInGroup(QWidget *window, bool topmost);

} // namespace platform
