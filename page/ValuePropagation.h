#pragma once

namespace qm {

class TQmControl;

// What the page does after a field control's value changed (its NotifyEvent):
// a money grid writes its amount in capitals into its ResponseControl, a
// money edit groups thousands, and the other members of the sender's sync
// group take the value, converted to their own form of dates and amounts.
// Each member is written once with its change event silent, so a change
// never bounces around the group.
void PropagateChange(TQmControl *sender);

} // namespace qm
