#include "common/InstanceLock.h"

#include <QDir>

namespace qm {

ProgramFolderLock::ProgramFolderLock(const QString &folder, QObject *parent)
    : QObject(parent), m_file(QDir(folder).filePath(QStringLiteral("Qm418Print.lock")))
{
    // A copy that runs for weeks keeps its lock: only a lock whose process
    // is gone counts as stale.
    m_file.setStaleLockTime(0);
    m_file.tryLock(0);
}

} // namespace qm
