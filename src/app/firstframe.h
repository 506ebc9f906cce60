#pragma once
#include <functional>

class QWidget;

namespace app {

// Runs `then` once `window` has put its first frame on the screen, for work the first frame
// does not need.
void afterFirstFrame(QWidget *window, std::function<void()> then);

// For the start-up benchmark: once `window` has put its first frame on the screen, print
// "first-frame <CLOCK_MONOTONIC ns>" on stdout and end the program.
void quitAfterFirstFrame(QWidget *window);

} // namespace app
