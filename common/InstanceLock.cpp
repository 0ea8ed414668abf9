#include "common/InstanceLock.h"

#include "common/AtomicFile.h"

#include <QDir>
#include <QStorageInfo>

#include <cerrno>

namespace qm {

namespace {

const QString kLockName = QStringLiteral("Qm418Print.lock");

} // namespace

ProgramFolderLock::ProgramFolderLock(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder), m_file(QDir(folder).filePath(kLockName))
{
    // A copy that runs for weeks keeps its lock: only a lock whose process
    // is gone counts as stale.
    m_file.setStaleLockTime(0);
    m_file.tryLock(0);
}

QString ProgramFolderLock::Problem() const
{
    if (isHeld() || m_file.error() == QLockFile::LockFailedError)
        return QString();
    // QLockFile keeps no errno; a disk with no room left tells itself.
    QString reason;
    if (QStorageInfo(m_folder).bytesAvailable() <= 0)
        reason = WriteFailureReason(ENOSPC);
    else if (m_file.error() == QLockFile::PermissionError)
        reason = WriteFailureReason(EACCES);
    else
        reason = QStringLiteral("未知错误");
    return QStringLiteral("无法在程序文件夹“%1”中建立锁文件“%2”：%3。")
        .arg(QDir::toNativeSeparators(m_folder), kLockName, reason);
}

} // namespace qm
