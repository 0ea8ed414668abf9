#pragma once
class QWidget;

namespace qm {

// Repaints a widget just shown with many children in one go. Qt queues a
// repaint for every widget it shows and carries them out one by one, each
// clipped by all its siblings above it: for a page of thousands of controls
// that is quadratic. Until the queue has been worked through, the repaints
// queued for the widget's children are dropped; the widget's own covers them.
// A widget not in view is left alone.
void RepaintWhole(QWidget *shown);

} // namespace qm
