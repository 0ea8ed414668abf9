#pragma once
#include <QString>

namespace qm {

// The folder of the executable: every file the program reads or writes lives
// below it. Tests point it at a temporary copy of data/.
QString ProgramFolder();
void SetProgramFolder(const QString &folder);

// A path below the program folder; `relative` uses "/" and keeps its case.
QString ProgramPath(const QString &relative);

} // namespace qm
