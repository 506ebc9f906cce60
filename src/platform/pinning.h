#pragma once

class QWidget;

namespace platform {

// Keeps the user from moving a top-level window: the window manager is asked not to offer
// moving, and where it moves the window all the same, the window goes back to where it was
// placed when first shown. Resizing, from any edge, and maximising still work.
void pinInPlace(QWidget *window);

// Re-asserts the hint after something rewrote the window's hints; does nothing to other windows.
void refreshPin(QWidget *window);

} // namespace platform
