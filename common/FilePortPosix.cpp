#include "common/FilePort.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::port {

namespace {

int descriptor(FileHandle file)
{
    return int(file);
}

} // namespace

FileHandle createNewFile(const QString &path, const QString &like)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0)
        return kNoFile;
    struct stat old {};
    if (::stat(QFile::encodeName(like).constData(), &old) == 0)
        ::fchmod(file, old.st_mode & 07777);
    return file;
}

// A short write is followed by another, which tells why (a full disk, a
// size limit) where the short one did not.
bool writeAll(FileHandle file, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor(file), bytes.data() + done, size_t(bytes.size() - done));
        if (written < 0 && errno != EINTR)
            return false;
        done += std::max<ssize_t>(written, 0);
    }
    return true;
}

bool flushFile(FileHandle file)
{
#if defined(Q_OS_LINUX)
    return ::fdatasync(descriptor(file)) == 0;
#else
    return ::fsync(descriptor(file)) == 0;
#endif
}

bool closeFile(FileHandle file)
{
    return ::close(descriptor(file)) == 0;
}

bool replaceFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

SaveFolder::~SaveFolder()
{
    if (isOpen())
        ::close(descriptor(m_handle));
}

bool SaveFolder::open(const QString &path)
{
    m_handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return isOpen();
}

bool SaveFolder::flushFiles(const QStringList &paths, qsizetype &failed)
{
#if defined(Q_OS_LINUX)
    // One call writes back the whole file system the folder lies on and
    // waits for the disk once; one fdatasync per file, each waiting for its
    // own write-back and disk flush, took two to four times as long.
    Q_UNUSED(paths);
    failed = -1;
    return ::syncfs(descriptor(m_handle)) == 0;
#else
    for (failed = 0; failed < paths.size(); ++failed) {
        const int file = ::open(QFile::encodeName(paths[failed]).constData(), O_RDONLY | O_CLOEXEC);
        const bool flushed = file >= 0 && ::fsync(file) == 0;
        const int error = errno;
        if (file >= 0)
            ::close(file);
        if (!flushed) {
            errno = error;
            return false;
        }
    }
    return true;
#endif
}

bool SaveFolder::flushEntries()
{
    return ::fsync(descriptor(m_handle)) == 0;
}

qsizetype releaseMappedPages(const uchar *mapped, qsizetype from, qsizetype to)
{
    static const qsizetype page = qsizetype(::sysconf(_SC_PAGESIZE));
    to &= ~(page - 1);
    if (to <= from)
        return from;
    ::madvise(const_cast<uchar *>(mapped) + from, size_t(to - from), MADV_DONTNEED);
    return to;
}

QString errorText(int error)
{
    return qt_error_string(error);
}

} // namespace qm::port
