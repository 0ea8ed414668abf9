#pragma once
#include <QString>

namespace qm {

// Where a copy of the program keeps its files, told by where the executable
// lies. A build's program folder has the shipped data (RTTI.xml, which the
// program never writes) beside the executable: that folder is the program
// folder (portable). An installed copy has them in the shared data folder
// "../share/qm418print" beside the executable's folder: each user's program
// folder is then their own data folder, laid out from the shared one. With
// neither, the executable's folder is used, and the start names the files
// that are missing.
enum class FolderMode { Portable, Installed };

struct FolderChoice {
    FolderMode mode = FolderMode::Portable;
    QString folder;
    // The shared data folder an installed copy lays program folders out
    // from; empty when portable, where the build lays its folder out.
    QString shipped;
};

FolderChoice ChooseProgramFolder(const QString &executableFolder, const QString &userFolder);

// The choice for the running executable and the current user; the user's
// folder is the standard per-user data location, "~/.local/share/qm418print".
const FolderChoice &CurrentFolderChoice();

// "--folder DIR": DIR becomes the program folder of this run, window or
// command line. Throws QmError with a clear message for a DIR that does not
// exist, is not a folder or may not be written.
void UseChosenFolder(const QString &folder);

// Before the program folder is locked: an installed copy creates the
// user's folder on its first start. Throws QmError when it cannot.
void CreateProgramFolder();

// While the program folder is locked: an installed copy lays it out from
// the shared data folder (below); a portable one leaves it as the build
// laid it out. Throws QmError naming the file that cannot be written.
void LayOutProgramFolder();

// Copies every file of `shipped` into `folder`, never over a file the user
// has changed. The clerk's own files (the library ModalTree.xml, the store
// Target.xml, Cfg.ini, Modal/ and History/) are copied only when missing.
// The program's own files (RTTI.xml, pictures, skin, help) are also
// refreshed from a newer shipped copy, but only while the copy in `folder`
// is still the one laid out before: what was laid out is recorded in
// `folder` in ".qm418-shipped" (a checksum per file), so a file that
// differs from its record was changed by the user and stays. Every file is
// written atomically. Throws QmError naming a file that cannot be read or
// written.
void LayOutProgramFolder(const QString &shipped, const QString &folder);

} // namespace qm
