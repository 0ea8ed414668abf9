#pragma once

namespace qm {

// Registers the eleven field control classes by name, so that documents and the
// toolbox can create them.
void RegisterFieldControls();

} // namespace qm
