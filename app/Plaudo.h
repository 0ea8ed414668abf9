#pragma once
#include <QtGlobal>

namespace qm {

// The feedback plug-in "Plaudo" beside the program, outside the system: its
// export ShowForm(window, customer, mode) shows whatever it shows and returns.
enum class FeedbackMode { Menu = 0, StartUp = 1 };

// Loads the plug-in by its full path, calls ShowForm with an empty customer
// text and unloads it at once. A missing library or export is skipped without
// a message: the program runs the same without the plug-in.
void CallFeedbackPlugin(quintptr window, FeedbackMode mode);

} // namespace qm
