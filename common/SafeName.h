#pragma once
#include <QString>

namespace qm {

// Names read from files (a library entry's "File", a snapshot's or a backup
// entry's name) become paths inside one folder of the program. Only a plain
// name can never reach outside that folder: not empty, no separator of any
// platform, not "." or "..", no drive or colon, no control character.
bool IsPlainFileName(const QString &name);

// `folder` + "/" + `name` + `suffix`; throws QmError naming `name` when it is
// not a plain file name, so no path outside `folder` is ever made from it.
QString PathInFolder(const QString &folder, const QString &name, const QString &suffix);

} // namespace qm
