#pragma once

class QPaintDevice;

namespace qm {

// Positions and sizes live in device pixels; the template speaks millimetres.
// The resolution is the paint device's logical dots per inch along the axis:
// horizontal for left and width, vertical for top and height.
enum class Axis { Horizontal, Vertical };

double Dpi(const QPaintDevice *canvas, Axis axis);
// The screen the main window shows on, for controls on the page.
double ScreenDpi(Axis axis);

// Unrounded conversions: mm × r × 10 ÷ 254 and px × 25.4 ÷ r.
double MMToPixels(double dpi, double mm);
double PixelsToMM(double dpi, double pixels);
double MMToPixels(const QPaintDevice *canvas, Axis axis, double mm);
double PixelsToMM(const QPaintDevice *canvas, Axis axis, double pixels);

// A millimetre reading carries two decimals, halves away from zero.
double RoundMMReading(double mm);
// A written length lands on the nearest whole pixel, ties to the even one.
int RoundToPixel(double pixels);

// A control's geometry property as read and written on the screen.
double ScreenPixelsToMMReading(Axis axis, int pixels);
int MMToScreenPixels(Axis axis, double mm);

} // namespace qm
