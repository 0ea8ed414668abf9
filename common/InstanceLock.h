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
    // False when another running copy holds the folder.
    bool isHeld() const { return m_file.isLocked(); }

private:
    QLockFile m_file;
};

} // namespace qm
