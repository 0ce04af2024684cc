// What every drawing routine shares: the colour table, one pen colour and one raster mode
// applied to both surfaces (DrawArea = AppState.drawDC, Dial = AppState.dialDC), and three
// small operations used by several views.
#pragma once

#include "state/state.h"

#include <cstdint>

namespace platform {
class Surface;
}

struct ColourEntry {
    std::uint16_t red, green, blue;
    // red + green*256 + blue*65536, from the low byte of each word.
    constexpr std::uint32_t rgb() const {
        return (red & 0xffu) | ((green & 0xffu) << 8) | ((blue & 0xffu) << 16);
    }
};

enum class Colour {
    Black,
    Grey,
    Magenta,
    Cyan,
    LightRed,
    LightCyan,
    DarkGreen,
    Teal,
    DarkRed,
    // The views' options: the grid, the texts, and the XOR pens that show the trihedron's T, N
    // and B in red, green and blue on white when the space view is drawn without glasses.
    GridGrey,
    TextGrey,
    TangentXor,
    NormalXor,
    BinormalXor,
};

struct ColourTableRecord {
    ColourEntry entries[14];
    constexpr const ColourEntry& operator[](Colour c) const { return entries[static_cast<int>(c)]; }
};
// The fixed pen colours, in the order of Colour.
inline constexpr ColourTableRecord ColourTable{{
    {0, 0, 0},       // Black
    {200, 200, 200}, // Grey
    {255, 0, 255},   // Magenta
    {0, 255, 255},   // Cyan
    {255, 64, 64},   // LightRed
    {64, 255, 255},  // LightCyan
    {0, 128, 0},     // DarkGreen
    {0, 128, 128},   // Teal
    {100, 0, 0},     // DarkRed
    {228, 228, 228}, // GridGrey
    {90, 90, 90},    // TextGrey
    {35, 255, 255},  // TangentXor: red (220, 0, 0) on white
    {255, 105, 255}, // NormalXor: green (0, 150, 0) on white
    {255, 255, 25},  // BinormalXor: blue (0, 0, 230) on white
}};

namespace platform {
enum class Stroke;
}
// The kind of the lines drawn on DrawArea from now on (their weight in the vector exports).
void selectStroke(platform::Stroke s);

// Once AppState.drawRect is known: AppState.viewRect (drawRect inset by 4 left, 3 top,
// 5 right, 4 bottom), AppState.halfTurn, then the allocation of the sample store. (The wait
// cursor of the entry dialogs is platform::WaitCursor's own.)
void initDrawing();

// Stores the code in AppState.rasterMode and sets its mode on both surfaces: kCopyCode is
// copy, the three XOR codes are XOR alike.
void setRasterMode(RasterCode code);
void setCopyMode();

// Makes the entry the pen colour of both surfaces; the raster mode stays as it is.
void selectPen(Colour c);

// The line a -> b on `s` (a null surface draws nothing) with its pen and raster mode, between
// the device pixels of the unrounded points; the end pixel is not drawn, so drawing it again
// in XOR mode erases it exactly.
void drawLine(platform::Surface* s, ScreenPointF a, ScreenPointF b);

// Paints the inside of the drawing frame white, outlined with the current pen, in copy mode
// whatever mode is in force; the mode in force is restored afterwards. The outermost pixels,
// which the control covers with its own frame, are made white as well.
void clearDrawArea();

// The osculating-circle primitive on DrawArea, current pen and mode: a circle outline about C
// through P (Surface::circleF: in device pixels, from the unrounded points), or, when the
// rounded points lie 10000 pixels apart or more, a segment through P perpendicular to CP with
// half-length |CP|/10, each half a whole number of pixels long along each axis.
void drawCircleThrough(ScreenPointF c, ScreenPointF p);
