#pragma once

class QWidget;

namespace qm {

// For a value widget that sits in a scrolling list (a drop-down or a number
// box in a panel's rows or a table's cells): the mouse wheel changes its value
// only while it has the keyboard focus; otherwise Qt hands the wheel on to the
// list behind it, which scrolls. The wheel never gives it the focus either,
// so a clerk scrolling past it changes nothing.
void ChangeOnWheelOnlyWithFocus(QWidget *widget);

} // namespace qm
