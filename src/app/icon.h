#pragma once
#include <QIcon>
#include <QImage>

namespace app {

// The program's picture: a sheet of paper with its top right corner folded down, 32 × 32 in the
// sixteen classic colours (one of them given up for transparency).
QImage iconImage();
QIcon icon();

} // namespace app
