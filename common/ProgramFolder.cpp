/*
 * A folder set here overrides CurrentFolderChoice for the rest of the run; while it is empty, the
 * choice stays in force.
 */
#include "common/ProgramFolder.h"

#include "common/ProgramFolderSetup.h"

#include <QDir>

namespace qm {

namespace {
QString &overriddenFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder()
{
    const QString &folder = overriddenFolder();
    return folder.isEmpty() ? CurrentFolderChoice().folder : folder;
}

void SetProgramFolder(const QString &folder)
{
    // Stored as an absolute path, so a later change of the working directory cannot move it.
    overriddenFolder() = QDir(folder).absolutePath();
}

QString ProgramPath(const QString &relative)
{
    return QDir(ProgramFolder()).filePath(relative);
}

} // namespace qm
