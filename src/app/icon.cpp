#include "app/icon.h"

#include <QColor>
#include <numeric>

namespace app {

namespace {

enum Colour : uchar {
    Clear,
    Black,
    Maroon,
    Green,
    Olive,
    Navy,
    Purple,
    Teal,
    Silver,
    Grey,
    Red,
    Lime,
    Yellow,
    Blue,
    Aqua,
    White
};

QList<QRgb> colourTable()
{
    return {qRgba(0, 0, 0, 0),   qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),
            qRgb(128, 128, 0),   qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128),
            qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),
            qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(0, 255, 255), qRgb(255, 255, 255)};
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

QImage iconImage(int size)
{
    const QImage original = iconImage();
    const int side = original.width();
    if (size == side)
        return original;
    // Blown up by a whole factor first, to a multiple of the size, so that the smooth step
    // averages whole blocks of pixels.
    const int factor = size % side == 0 ? size / side : size / std::gcd(side, size);
    const QImage crisp = original.scaled(side * factor, side * factor, Qt::IgnoreAspectRatio,
                                         Qt::FastTransformation);
    if (crisp.width() == size)
        return crisp;
    return crisp.convertToFormat(QImage::Format_ARGB32)
        .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray iconSvg()
{
    const QImage image = iconImage();
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
                     "viewBox=\"0 0 32 32\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width();) {
            const int index = image.pixelIndex(x, y);
            int end = x + 1;
            while (end < image.width() && image.pixelIndex(end, y) == index)
                ++end;
            if (qAlpha(image.color(index)) != 0)
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"1\" "
                                      "fill=\"%4\"/>\n")
                           .arg(x)
                           .arg(y)
                           .arg(end - x)
                           .arg(QColor(image.color(index)).name())
                           .toLatin1();
            x = end;
        }
    }
    return svg + "</svg>\n";
}

QIcon icon()
{
    // Title bars and task bars; the larger sizes come from the icon theme. Every size here is
    // drawn and sent to the window system at start-up.
    QIcon all;
    for (int size : {16, 24, 32, 48, 64})
        all.addPixmap(QPixmap::fromImage(iconImage(size)));
    return all;
}

} // namespace app
