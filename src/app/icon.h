#pragma once
#include <QIcon>
#include <QImage>

namespace app {

// The program's picture: a sheet of paper with its top right corner folded down, 32 × 32 in the
// sixteen classic colours (one of them given up for transparency).
QImage iconImage();

// The same picture at a menu's or a software centre's size: crisp at whole multiples of 32,
// area-averaged in between so that the thin lines of text never vanish.
QImage iconImage(int size);

// The same picture as scalable vector graphics: one rectangle per run of equal pixels.
QByteArray iconSvg();

// The small sizes, for window managers and task bars that pick their own.
QIcon icon();

// The sizes that the desktop's icon theme receives.
inline constexpr int iconSizes[] = {16, 24, 32, 48, 64, 128, 256};

} // namespace app
