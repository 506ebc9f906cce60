#pragma once
#include <QFont>

namespace platform {

// The layouts name the Windows faces ＭＳ Ｐゴシック and ＭＳ Ｐ明朝. They are not on a Linux
// desktop, and fontconfig would hand out a Latin (or a Gothic) face for both, so map them to the
// installed proportional Japanese faces. Call before any window exists.
void installFontSubstitutes();

// A font the layouts name. It draws the program's own texts only: it takes no glyphs from other
// faces, so a box the user types into must allow font merging again.
QFont layoutFont(const QString &face, qreal points, bool bold = false);

// The toolkit's default font where the layouts were drawn: ＭＳ Ｐゴシック 9 pt. The layouts are
// fixed in size, so a desktop font of other metrics would cut their captions off.
QFont layoutDefaultFont();

} // namespace platform
