#include "app/icon.h"

namespace app {

namespace {

enum Colour : uchar { Clear, Black, Maroon, Green, Olive, Navy, Purple, Teal,
                      Silver, Grey, Red, Lime, Yellow, Blue, Aqua, White };

QList<QRgb> colourTable()
{
    return {qRgba(0, 0, 0, 0),       qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),
            qRgb(128, 128, 0),       qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128),
            qRgb(192, 192, 192),     qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),
            qRgb(255, 255, 0),       qRgb(0, 0, 255),     qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

} // namespace

QImage iconImage()
{
    QImage image(32, 32, QImage::Format_Indexed8);
    image.setColorTable(colourTable());
    image.fill(Clear);

    constexpr int left = 5, top = 1, right = 26, bottom = 30, fold = 7;
    const int foldLeft = right - fold, foldBottom = top + fold;
    auto put = [&image](int x, int y, Colour c) { image.setPixel(x, y, c); };

    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (x - foldLeft <= y - top) // below the fold's diagonal
                put(x, y, White);
    for (int y = top; y <= bottom; ++y)
        put(left, y, Grey);
    for (int x = left; x <= foldLeft; ++x)
        put(x, top, Grey);
    for (int y = foldBottom; y <= bottom; ++y)
        put(right, y, Black);
    for (int x = left; x <= right; ++x)
        put(x, bottom, Black);
    // The folded-down flap: a silver triangle under the diagonal crease.
    for (int i = 0; i <= fold; ++i) {
        put(foldLeft + i, top + i, Black);
        for (int y = top + i + 1; y <= foldBottom; ++y)
            put(foldLeft + i, y, Silver);
        put(foldLeft + i, foldBottom, Grey);
        put(foldLeft, top + i, Grey);
    }
    // Five short lines of text on the upper half; the first two stop short of the flap.
    const int lineRows[] = {5, 7, 9, 11, 13};
    for (int row : lineRows) {
        const int end = row <= foldBottom ? foldLeft - 3 : right - 4;
        for (int x = left + 4; x <= end; ++x)
            put(x, row, Grey);
    }
    return image;
}

QIcon icon()
{
    return QIcon(QPixmap::fromImage(iconImage()));
}

} // namespace app
