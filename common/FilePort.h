#pragma once
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>

// What durable saves and the reading of mapped files ask of the operating
// system, and nothing else: FilePortPosix.cpp answers on Linux (and other
// POSIX systems), FilePortWindows.cpp on Windows; the build takes one. A
// call that fails returns false (or kNoFile) with `errno` set, on Windows
// too, so that the callers word every failure the same way.
namespace qm::port {

// An open file or folder of the system: a descriptor, a HANDLE.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// Makes the file `path`, open for writing; fails with EEXIST when it exists
// already. On POSIX it takes the permissions of the file `like` when that
// exists; on Windows the folder's inherited ones.
FileHandle createNewFile(const QString &path, const QString &like);
// Writes all of `bytes`.
bool writeAll(FileHandle file, QByteArrayView bytes);
// Returns once what was written to `file` is on the disk.
bool flushFile(FileHandle file);
bool closeFile(FileHandle file);
// Puts the file `from` in the place of `to` in one step: whoever opens `to`
// finds the old file or the new one, and a replace that fails leaves the
// old one where it was.
bool replaceFile(const QString &from, const QString &to);

// The folder of files saved together, held open while they are written.
class SaveFolder {
public:
    SaveFolder() = default;
    ~SaveFolder();
    SaveFolder(const SaveFolder &) = delete;
    SaveFolder &operator=(const SaveFolder &) = delete;

    bool open(const QString &path);
    bool isOpen() const { return m_handle != kNoFile; }
    // Brings the closed files `paths` of the folder to the disk. On failure
    // `failed` is the index of the file that could not be flushed, or -1
    // when the folder's disk as a whole could not.
    bool flushFiles(const QStringList &paths, qsizetype &failed);
    // Brings the folder's entries (the replacements made in it) to the disk.
    bool flushEntries();

private:
    FileHandle m_handle = kNoFile;
};

// Hands the pages of a read-only file mapping between the offsets `from`
// (at a page boundary) and `to` back to the system, which reads them again
// from the file should they be touched. Returns the offset where the pages
// handed back end: `from` when none were (always on Windows).
qsizetype releaseMappedPages(const uchar *mapped, qsizetype from, qsizetype to);

// The system's text for the `errno` value `error`.
QString errorText(int error);

} // namespace qm::port
