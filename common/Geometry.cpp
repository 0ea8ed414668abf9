#include "common/Geometry.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

#include <cmath>

namespace qm {

double Dpi(const QPaintDevice *canvas, Axis axis)
{
    return axis == Axis::Horizontal ? canvas->logicalDpiX() : canvas->logicalDpiY();
}

double ScreenDpi(Axis axis)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96.0;
    return axis == Axis::Horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
}

double MMToPixels(double dpi, double mm)
{
    return mm * dpi * 10.0 / 254.0;
}

double PixelsToMM(double dpi, double pixels)
{
    return pixels * 25.4 / dpi;
}

double MMToPixels(const QPaintDevice *canvas, Axis axis, double mm)
{
    return MMToPixels(Dpi(canvas, axis), mm);
}

double PixelsToMM(const QPaintDevice *canvas, Axis axis, double pixels)
{
    return PixelsToMM(Dpi(canvas, axis), pixels);
}

double RoundMMReading(double mm)
{
    // The product is exact in long double, so only true decimal halves tie;
    // dividing whole hundredths in double gives the double nearest the
    // two-decimal text, as parsing that text would.
    return double(std::llround(mm * 100.0L)) / 100.0;
}

int RoundToPixel(double pixels)
{
    return int(std::nearbyint(pixels));
}

double ScreenPixelsToMMReading(Axis axis, int pixels)
{
    return RoundMMReading(PixelsToMM(ScreenDpi(axis), pixels));
}

int MMToScreenPixels(Axis axis, double mm)
{
    return RoundToPixel(MMToPixels(ScreenDpi(axis), mm));
}

} // namespace qm
