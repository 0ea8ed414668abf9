#pragma once
#include <QString>

namespace qm {

// Every file the program reads or writes lives below the program folder: the
// folder of the executable in a build, the user's own data folder in an
// installed copy (ProgramFolderSetup.h), or the folder "--folder" names.
// Tests point it at a temporary copy of data/.
QString ProgramFolder();
void SetProgramFolder(const QString &folder);

// A path below the program folder; `relative` uses "/" and keeps its case.
QString ProgramPath(const QString &relative);

} // namespace qm
