#pragma once

namespace qm {

// Makes F2 in a bound control open the choose dialog in choosing mode: the
// page reaches the dialog, which lives above it, through what this installs.
void InstallChooseTargetDialog();

} // namespace qm
