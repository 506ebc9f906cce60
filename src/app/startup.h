#pragma once

namespace app {

// What every window of the program relies on: its name, the font substitutes, the icon.
// Needs the QApplication; call before any window exists.
void setUpApplication();

// The whole program: the single-instance rule, then the letter map until the program ends.
int run(int argc, char **argv);

} // namespace app
