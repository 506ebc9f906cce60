#pragma once
// Layouts are kept in twips; this is the one place they become Qt logical pixels
// (15 twips to a pixel at 96 dpi; Qt's own scaling takes care of other densities).
#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

constexpr int twipsPerPixel = 15;

constexpr int toPixels(int twips)
{
    return (twips + twipsPerPixel / 2) / twipsPerPixel;
}

constexpr QSize toPixels(int widthTwips, int heightTwips)
{
    return {toPixels(widthTwips), toPixels(heightTwips)};
}

constexpr QRect toPixels(int left, int top, int width, int height)
{
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

} // namespace platform
