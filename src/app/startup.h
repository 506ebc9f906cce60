#pragma once

namespace app {

// What every window of the program relies on: the font substitutes, the icon, and "戻る"
// bringing the main window forward. Needs the QApplication; call before any window exists.
void setUpApplication();

// The whole program: the single-instance rule, then the letter map until the program ends.
int run(int argc, char **argv);

} // namespace app
