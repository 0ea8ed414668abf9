#pragma once
#include <QRect>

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

// A control's geometry property as read and written on the screen at 100%.
double ScreenPixelsToMMReading(Axis axis, int pixels);
int MMToScreenPixels(Axis axis, double mm);

// The one place where the page's millimetres meet the screen's pixels at the
// view's zoom. 100% is the real size on a screen of the system's stated
// resolution; the zoom is a view setting and never changes a template.
class ViewScale {
public:
    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 8.0;

    explicit ViewScale(double zoom = 1.0);
    double Zoom() const { return m_zoom; }
    // The zoom one step in or out, within kMinZoom to kMaxZoom.
    static double StepIn(double zoom);
    static double StepOut(double zoom);
    static double Clamped(double zoom);

    double PixelsPerMM(Axis axis) const;
    // A millimetre place or length on the screen, on the nearest whole pixel
    // (ties to the even one).
    int Pixels(Axis axis, double mm) const;
    // A screen distance in millimetres, unrounded.
    double MM(Axis axis, double pixels) const;

private:
    double m_zoom;
};

// A control's (or the page's) place and size in millimetres, two decimals.
struct MMRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const MMRect &, const MMRect &) = default;
};

// Millimetres that a widget's pixels follow. Whoever moves the widget by
// pixels (a drag step, a key) moves the millimetres by that many pixels at
// the scale the pixels were placed with, the result kept to two decimals;
// the millimetres are never read back from the pixels whole, so a typed
// 34.00 stays 34.00 at any zoom.
class MMPlacement {
public:
    const MMRect &MM() const { return m_mm; }
    // Takes the pixel changes made since the last Place.
    void Follow(const QRect &pixels);
    // New millimetres (rounded to two decimals).
    void Set(const MMRect &mm);
    // The pixels of the millimetres at `scale`, remembered as placed.
    QRect Place(const ViewScale &scale);
    // Starts from pixels at `scale` when nothing was held before.
    void StartFrom(const QRect &pixels, const ViewScale &scale);
    bool Started() const { return m_started; }

private:
    static MMRect Rounded(const MMRect &mm);

    MMRect m_mm;
    // The same, unrounded since the last Set.
    MMRect m_exact;
    QRect m_placed;
    ViewScale m_scale;
    bool m_started = false;
};

} // namespace qm
