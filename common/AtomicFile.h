#pragma once
#include "common/FilePort.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace qm {

// Why a write failed, for the clerk: "磁盘空间不足" for a full disk (the
// one cause a clerk can mend), the system's text for any other `errno`.
QString WriteFailureReason(int error);

// Writes the whole file at once through a temporary file and a rename, so a
// crash, a kill or a full disk leaves either the old file or the new one.
// Throws QmError naming the file and the reason; the old file then stays.
void WriteFileAtomically(const QString &path, const QByteArray &bytes);
// The same for a file made of parts, written one after the other: a large
// file kept in pieces in memory is written without first joining them.
void WriteFileAtomically(const QString &path, const QList<QByteArrayView> &parts);

// Writes many files of one folder that belong together (the templates of a
// restore) the way WriteFileAtomically writes one, but flushes them to disk
// in one go: a flush per file costs milliseconds, and a thousand of them
// make the wait. add() writes a file's bytes to a temporary file beside it;
// commit() flushes every temporary file to disk, renames each over its file,
// then flushes the folder. A failure before the renames removes every
// temporary file and leaves every file as it was; a failure during them
// leaves each file either old or new, never half-written. A set that goes
// without commit() removes its temporary files. Failures throw QmError
// naming the file and the reason.
class AtomicFileSet {
public:
    explicit AtomicFileSet(const QString &folder);
    ~AtomicFileSet();
    AtomicFileSet(const AtomicFileSet &) = delete;
    AtomicFileSet &operator=(const AtomicFileSet &) = delete;

    // `name` is a plain file name; a name added twice ends with the bytes
    // added last. A failure discards the whole set.
    void add(const QString &name, const QByteArray &bytes);
    void commit();

private:
    struct Pending {
        QString path;
        QString temporary;
    };
    QString pathOf(const QString &name);
    void openFolder(const QString &path);
    void flushToDisk();
    void renameIntoPlace();
    void discard();
    [[noreturn]] void fail(const QString &message);

    QString m_folder;
    // Opened before the first file is written, so that the flush reports
    // every write error of the set's files.
    port::SaveFolder m_heldFolder;
    QList<Pending> m_pending;
};

// A save that was interrupted (killed, power lost) can leave its temporary
// file beside the target: the target's name, the program's own mark and six
// letters. Removes such files in `folder` whose target name matches one of
// `nameFilters` (wildcards as QDir takes them); nothing else is touched.
void RemoveInterruptedSaves(const QString &folder, const QStringList &nameFilters);

// Reads a whole file; throws QmError naming the file when it cannot.
QByteArray ReadWholeFile(const QString &path);

} // namespace qm
