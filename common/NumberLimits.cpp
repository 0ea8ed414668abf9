/*
 * Checks numbers against the limits in NumberLimits.h. The limit is picked by class and by
 * case-insensitive property name, and millimetre limits are converted to screen pixels where the
 * property holds pixels.
 */
#include "common/NumberLimits.h"

#include "common/Geometry.h"

#include <QStringList>

#include <cmath>

namespace qm {

namespace {

bool isOneOf(const QString &property, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (property.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool withinPixelsOfOneMetre(Axis axis, double pixels)
{
    // This allows one extra millimetre, as IsSaneMillimetres does; at 96 dpi, 1001 mm allows up to
    // about 3783.3 pixels in either direction.
    return std::abs(pixels) <= MMToPixels(ScreenDpi(axis), kMaxMillimetres + 1.0);
}

} // namespace

// Geometry lives in whole screen pixels, so a metre reads back a fraction of
// a millimetre larger; one millimetre of room keeps such a reading readable.
bool IsSaneMillimetres(double mm)
{
    return std::isfinite(mm) && std::abs(mm) <= kMaxMillimetres + 1.0;
}

bool IsSanePropertyValue(const QString &className, const QString &property, double value)
{
    if (!std::isfinite(value))
        return false;
    // Font properties are checked before the geometry names, so a font's Height is bounded as
    // pixels of one metre rather than as a control's Height; other font properties pass.
    if (className == QLatin1String("TFont")) {
        if (isOneOf(property, {"Size"}))
            return std::abs(value) <= kMaxFontPoints;
        if (isOneOf(property, {"Height"}))
            return std::abs(value) <= MMToPixels(ScreenDpi(Axis::Vertical), kMaxMillimetres);
        return true;
    }
    if (isOneOf(property, {"MMLeft", "MMTop", "MMWidth", "MMHeight", "OffSetX", "OffSetY", "AbeamX", "AbeamY"}))
        return IsSaneMillimetres(value);
    if (isOneOf(property, {"Left", "Width"}))
        return withinPixelsOfOneMetre(Axis::Horizontal, value);
    if (isOneOf(property, {"Top", "Height"}))
        return withinPixelsOfOneMetre(Axis::Vertical, value);
    return true;
}

} // namespace qm
