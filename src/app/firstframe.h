#pragma once

class QWidget;

namespace app {

// For the start-up benchmark: once `window` has put its first frame on the screen, print
// "first-frame <CLOCK_MONOTONIC ns>" on stdout and end the program.
void quitAfterFirstFrame(QWidget *window);

} // namespace app
