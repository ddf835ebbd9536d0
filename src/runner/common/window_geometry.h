#pragma once

// The main window's place and size in logical units, and their scaling to
// the physical pixels of a monitor. No platform types: both runners and the
// tests use it.

struct LogicalPoint {
    int x = 0;
    int y = 0;
};

struct LogicalSize {
    unsigned width = 0;
    unsigned height = 0;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect &) const = default;
};

// A monitor's scale: DPI / 96 (a DPI of 0 counts as 96).
double scaleForDpi(unsigned dpi);

// Origin and size each multiplied by the scale and truncated to whole pixels.
PixelRect scaledWindowRect(LogicalPoint origin, LogicalSize size, double scale);
