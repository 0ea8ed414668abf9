#include "common/FilePort.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace qm::port {

namespace {

HANDLE handleOf(FileHandle file)
{
    return reinterpret_cast<HANDLE>(file);
}

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// The callers speak errno: the causes they tell apart keep their meaning,
// any other is an input/output error.
void setErrnoFromLastError()
{
    switch (GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        errno = EEXIST;
        break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        errno = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        errno = EACCES;
        break;
    default:
        errno = EIO;
        break;
    }
}

bool succeeded(BOOL result)
{
    if (!result)
        setErrnoFromLastError();
    return result != FALSE;
}

} // namespace

FileHandle createNewFile(const QString &path, const QString &like)
{
    Q_UNUSED(like);
    const HANDLE file = CreateFileW(nativePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        setErrnoFromLastError();
        return kNoFile;
    }
    return reinterpret_cast<FileHandle>(file);
}

bool writeAll(FileHandle file, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = DWORD(std::min<qsizetype>(bytes.size() - done, 1 << 30));
        DWORD written = 0;
        if (!succeeded(WriteFile(handleOf(file), bytes.data() + done, chunk, &written, nullptr)))
            return false;
        done += written;
    }
    return true;
}

bool flushFile(FileHandle file)
{
    return succeeded(FlushFileBuffers(handleOf(file)));
}

bool closeFile(FileHandle file)
{
    return succeeded(CloseHandle(handleOf(file)));
}

// MOVEFILE_WRITE_THROUGH returns only once the move is on the disk, which
// stands in for the folder flush of POSIX.
bool replaceFile(const QString &from, const QString &to)
{
    return succeeded(MoveFileExW(nativePath(from).c_str(), nativePath(to).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

SaveFolder::~SaveFolder()
{
    if (isOpen())
        CloseHandle(handleOf(m_handle));
}

// A folder opens only with FILE_FLAG_BACKUP_SEMANTICS; held open, it shows
// that it exists and nobody removes it while the set is written.
bool SaveFolder::open(const QString &path)
{
    const HANDLE folder = CreateFileW(nativePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        setErrnoFromLastError();
        return false;
    }
    m_handle = reinterpret_cast<FileHandle>(folder);
    return true;
}

// Windows flushes one file at a time, through a handle that may write.
bool SaveFolder::flushFiles(const QStringList &paths, qsizetype &failed)
{
    for (failed = 0; failed < paths.size(); ++failed) {
        const HANDLE file = CreateFileW(nativePath(paths[failed]).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            setErrnoFromLastError();
            return false;
        }
        const bool flushed = succeeded(FlushFileBuffers(file));
        CloseHandle(file);
        if (!flushed)
            return false;
    }
    return true;
}

// Each replacement was written through already (see replaceFile).
bool SaveFolder::flushEntries()
{
    return true;
}

// A view of a file mapping cannot give back part of its pages; the system
// trims them from the working set when memory runs short.
qsizetype releaseMappedPages(const uchar *mapped, qsizetype from, qsizetype to)
{
    Q_UNUSED(mapped);
    Q_UNUSED(to);
    return from;
}

// qt_error_string() reads any code but a few as a Windows error code.
QString errorText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

} // namespace qm::port
