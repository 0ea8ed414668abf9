#pragma once
#include <QString>

namespace qm {

// Numbers read from documents, the property panel and Cfg.ini end up as
// pixels, font sizes and painter coordinates; beyond these limits they would
// overflow the conversions to integers or make painting run for minutes.

// No page, control or offset is larger than one metre.
constexpr double kMaxMillimetres = 1000.0;
// No glyph is taller than the largest page.
constexpr int kMaxFontPoints = 2834;

bool IsSaneMillimetres(double mm);

// Whether `value` may be written to the property `property` of an object of
// class `className` (as ClassNameOf gives it): millimetre geometry and
// offsets within one metre, pixel geometry within one metre on the screen,
// font sizes and heights within kMaxFontPoints. Properties of other meanings
// take any value.
bool IsSanePropertyValue(const QString &className, const QString &property, double value);

} // namespace qm
