#pragma once
#include "sections/designs.h"

namespace sections {

class SectionWindow;

// The one instance of a design's window: created hidden on first access, and created afresh
// after "戻る" or its close box disposed of it. Never shown here.
SectionWindow *obtain(const Design &design);

// The open instance, or nullptr.
SectionWindow *existing(const Design &design);

// What "戻る" does after the window is gone: bring the main window forward.
void setBackAction(void (*action)());

} // namespace sections
