#include "common/AtomicFile.h"

#include "common/QmError.h"
#include "common/SafeName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

QString saveError(const QString &path, const QString &reason)
{
    return QStringLiteral("无法保存文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
}

// What marks a file as one of the program's temporary files, between the
// target's name and six random letters: no person names a file so, so
// RemoveInterruptedSaves can tell the program's leftovers from a clerk's
// "Target.xml.backup".
const QString kTemporaryMark = QStringLiteral(".~qm418save-");

QString temporaryName(const QString &path)
{
    QString name = path + kTemporaryMark;
    for (int i = 0; i < 6; ++i) {
        const int letter = int(QRandomGenerator::global()->bounded(52));
        name += QChar(letter < 26 ? u'A' + letter : u'a' + letter - 26);
    }
    return name;
}

// A new temporary file for `path`, open for writing; -1 with errno set when
// it cannot be made.
int createTemporary(const QString &path, QString &temporary)
{
    int handle = -1;
    do {
        temporary = temporaryName(path);
        handle = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (handle < 0 && errno == EEXIST);
    return handle;
}

// A file that is replaced keeps its permissions.
void keepPermissions(const QString &path, int handle)
{
    struct stat old {};
    if (::stat(QFile::encodeName(path).constData(), &old) == 0)
        ::fchmod(handle, old.st_mode & 07777);
}

// Writes all of `bytes`; false with errno set when the disk refuses. A
// short write is followed by another, which tells why (a full disk, a size
// limit) where the short one did not.
bool writeAll(int handle, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(handle, bytes.data() + done, size_t(bytes.size() - done));
        if (written < 0 && errno != EINTR)
            return false;
        done += std::max<ssize_t>(written, 0);
    }
    return true;
}

bool flushFile(int handle)
{
#if defined(Q_OS_LINUX)
    return ::fdatasync(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}

QString folderError(const QString &folder, int error)
{
    return QStringLiteral("无法保存文件夹“%1”中的文件：%2").arg(QDir::toNativeSeparators(folder), WriteFailureReason(error));
}

// A symbolic link stays one: what it points to is replaced.
QString replacedFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

} // namespace

QString WriteFailureReason(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("磁盘空间不足");
    return qt_error_string(error);
}

void WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    WriteFileAtomically(path, QList<QByteArrayView>{bytes});
}

void WriteFileAtomically(const QString &path, const QList<QByteArrayView> &parts)
{
    const QString target = replacedFile(path);
    if (const QFileInfo info(target); info.exists() && !info.isWritable())
        throw QmError(saveError(path, WriteFailureReason(EACCES)));
    QString temporary;
    const int handle = createTemporary(target, temporary);
    if (handle < 0)
        throw QmError(saveError(path, WriteFailureReason(errno)));
    keepPermissions(target, handle);
    bool done = std::all_of(parts.cbegin(), parts.cend(), [&](QByteArrayView part) { return writeAll(handle, part); })
                && flushFile(handle);
    int error = errno;
    if (::close(handle) != 0 && done) {
        done = false;
        error = errno;
    }
    if (done && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        done = false;
        error = errno;
    }
    if (!done) {
        QFile::remove(temporary);
        throw QmError(saveError(path, WriteFailureReason(error)));
    }
}

AtomicFileSet::AtomicFileSet(const QString &folder)
    : m_folder(folder)
{
}

AtomicFileSet::~AtomicFileSet()
{
    discard();
    if (m_folderHandle >= 0)
        ::close(m_folderHandle);
}

void AtomicFileSet::add(const QString &name, const QByteArray &bytes)
{
    const QString path = pathOf(name);
    if (m_folderHandle < 0)
        openFolder(path);
    QString temporary;
    const int handle = createTemporary(path, temporary);
    if (handle < 0)
        fail(saveError(path, WriteFailureReason(errno)));
    m_pending.append({path, temporary});
    keepPermissions(path, handle);
    const bool written = writeAll(handle, bytes);
    const int writeError = errno;
    const bool closed = ::close(handle) == 0;
    if (!written || !closed)
        fail(saveError(path, WriteFailureReason(written ? errno : writeError)));
}

QString AtomicFileSet::pathOf(const QString &name)
{
    try {
        return PathInFolder(m_folder, name, QString());
    } catch (const QmError &error) {
        fail(error.message());
    }
}

void AtomicFileSet::openFolder(const QString &path)
{
    m_folderHandle = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderHandle < 0)
        fail(saveError(path, WriteFailureReason(errno)));
}

void AtomicFileSet::commit()
{
    if (m_pending.isEmpty())
        return;
    flushToDisk();
    renameIntoPlace();
    // The renames themselves are entries of the folder.
    if (::fsync(m_folderHandle) != 0)
        fail(folderError(m_folder, errno));
}

void AtomicFileSet::flushToDisk()
{
#if defined(Q_OS_LINUX)
    // One call writes back the whole file system the folder lies on and
    // waits for the disk once; one fdatasync per file, each waiting for its
    // own write-back and disk flush, took two to four times as long.
    if (::syncfs(m_folderHandle) != 0)
        fail(folderError(m_folder, errno));
#else
    for (const Pending &file : std::as_const(m_pending)) {
        const int handle = ::open(QFile::encodeName(file.temporary).constData(), O_RDONLY | O_CLOEXEC);
        const bool flushed = handle >= 0 && ::fsync(handle) == 0;
        const int error = errno;
        if (handle >= 0)
            ::close(handle);
        if (!flushed)
            fail(saveError(file.path, WriteFailureReason(error)));
    }
#endif
}

void AtomicFileSet::renameIntoPlace()
{
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (std::rename(QFile::encodeName(m_pending[i].temporary).constData(),
                        QFile::encodeName(m_pending[i].path).constData()) != 0) {
            const QString message = saveError(m_pending[i].path, WriteFailureReason(errno));
            // Those before are in place and no longer temporary.
            m_pending.remove(0, i);
            fail(message);
        }
    }
    m_pending.clear();
}

void AtomicFileSet::discard()
{
    for (const Pending &file : std::as_const(m_pending))
        QFile::remove(file.temporary);
    m_pending.clear();
}

void AtomicFileSet::fail(const QString &message)
{
    discard();
    throw QmError(message);
}

void RemoveInterruptedSaves(const QString &folder, const QStringList &nameFilters)
{
    static const QRegularExpression temporary(
        QStringLiteral("^(.+)%1[A-Za-z]{6}$").arg(QRegularExpression::escape(kTemporaryMark)));
    QList<QRegularExpression> targets;
    for (const QString &filter : nameFilters)
        targets << QRegularExpression::fromWildcard(filter, Qt::CaseSensitive);
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = temporary.match(name);
        if (!match.hasMatch())
            continue;
        const QString target = match.captured(1);
        if (std::any_of(targets.cbegin(), targets.cend(), [&](const QRegularExpression &re) { return re.match(target).hasMatch(); }))
            QFile::remove(dir.filePath(name));
    }
}

QByteArray ReadWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw QmError(QStringLiteral("无法读取文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw QmError(QStringLiteral("无法读取文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    return bytes;
}

} // namespace qm
