#pragma once
#include <QLockFile>
#include <QObject>
#include <QString>

namespace qm {

// Two copies of the program on one program folder would each write the
// library, the store and Cfg.ini over the other's changes, so only one may
// run there. The lock is a file in the folder that names the running copy's
// process: a copy that crashed or was killed leaves it behind, and the next
// start finds that process gone and takes the lock over.
class ProgramFolderLock : public QObject {
public:
    explicit ProgramFolderLock(const QString &folder, QObject *parent = nullptr);
    // False when another running copy holds the folder, or when the lock
    // file could not be made.
    bool isHeld() const { return m_file.isLocked(); }
    // Why the lock file could not be made (a full disk, a folder that may
    // not be written), naming it; empty when held or held by another copy.
    QString Problem() const;

private:
    QString m_folder;
    QLockFile m_file;
};

} // namespace qm
