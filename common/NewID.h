#pragma once
#include <QString>

namespace qm {

// A fresh identifier text: a GUID in its 38-character braced, upper-case form,
// e.g. "{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}". Names kinds, template
// documents and print snapshots.
QString NewID();

} // namespace qm
