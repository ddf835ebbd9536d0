/*
 * Derives a monitor's scale from its DPI and applies it to a window rectangle.
 */
#include "window_geometry.h"

double scaleForDpi(unsigned dpi)
{
    return dpi == 0 ? 1.0 : dpi / 96.0;
}

namespace {

int scaled(double value, double scale)
{
    // The cast cuts toward zero: 15 at 1.25 is 18.75 and becomes 18.
    return static_cast<int>(value * scale);
}

} // namespace

PixelRect scaledWindowRect(LogicalPoint origin, LogicalSize size, double scale)
{
    return {scaled(origin.x, scale), scaled(origin.y, scale), scaled(size.width, scale),
            scaled(size.height, scale)};
}
