/*
 * Writes files so that anyone opening them finds either the old content or the new, never a mix.
 * The bytes go to a temporary file beside the target, which is flushed, closed and renamed over it
 * through the port functions. AtomicFileSet does the same for many files of one folder. add writes
 * each temporary file, and commit flushes them all in one step, renames each, then flushes the
 * folder. Any failure inside the set goes through fail, which removes the temporary files still
 * pending and throws QmError. The temporary names carry a fixed mark and six letters, which
 * RemoveInterruptedSaves matches to clear the leftovers.
 */
#include "common/AtomicFile.h"

#include "common/FilePort.h"
#include "common/QmError.h"
#include "common/SafeName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>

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

// There are 52 possible letters, 26 upper and 26 lower case, so there are 52⁶ names. A value of 30
// gives 'a' + 4, which is 'e'.
QString temporaryName(const QString &path)
{
    QString name = path + kTemporaryMark;
    for (int i = 0; i < 6; ++i) {
        const int letter = int(QRandomGenerator::global()->bounded(52));
        name += QChar(letter < 26 ? u'A' + letter : u'a' + letter - 26);
    }
    return name;
}

// A new temporary file for `path`, open for writing, with the permissions
// of the file it replaces; kNoFile with errno set when it cannot be made.
port::FileHandle createTemporary(const QString &path, QString &temporary)
{
    // Only a name already taken (EEXIST) draws a new one. Any other error returns kNoFile with
    // errno left as the create set it.
    port::FileHandle handle = port::kNoFile;
    do {
        temporary = temporaryName(path);
        handle = port::createNewFile(temporary, path);
    } while (handle == port::kNoFile && errno == EEXIST);
    return handle;
}

QString folderError(const QString &folder, int error)
{
    return QStringLiteral("无法保存文件夹“%1”中的文件：%2").arg(QDir::toNativeSeparators(folder), WriteFailureReason(error));
}

// A symbolic link stays one: what it points to is replaced.
QString replacedFile(const QString &path)
{
    const QFileInfo info(path);
    // Renaming over the link's own path would turn it into a plain file. Replacing its target
    // keeps the link.
    return info.isSymLink() ? info.symLinkTarget() : path;
}

} // namespace

QString WriteFailureReason(int error)
{
    bool diskFull = error == ENOSPC;
#ifdef EDQUOT // not on Windows
    // An exhausted quota is reported to the clerk as a full disk too.
    diskFull = diskFull || error == EDQUOT;
#endif
    if (diskFull)
        return QStringLiteral("磁盘空间不足");
    return port::errorText(error);
}

void WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    WriteFileAtomically(path, QList<QByteArrayView>{bytes});
}

void WriteFileAtomically(const QString &path, const QList<QByteArrayView> &parts)
{
    const QString target = replacedFile(path);
    // A read-only target is refused before any temporary file is made.
    if (const QFileInfo info(target); info.exists() && !info.isWritable())
        throw QmError(saveError(path, WriteFailureReason(EACCES)));
    QString temporary;
    const port::FileHandle handle = createTemporary(target, temporary);
    if (handle == port::kNoFile)
        throw QmError(saveError(path, WriteFailureReason(errno)));
    // all_of stops at the first part that fails, and the flush runs only when every part was
    // written.
    bool done = std::all_of(parts.cbegin(), parts.cend(), [&](QByteArrayView part) { return port::writeAll(handle, part); })
                && port::flushFile(handle);
    // errno is saved at once because closing the file may overwrite it.
    int error = errno;
    // A close error becomes the reason only when nothing failed before it, so the first failure is
    // the one reported.
    if (!port::closeFile(handle) && done) {
        done = false;
        error = errno;
    }
    if (done && !port::replaceFile(temporary, target)) {
        done = false;
        error = errno;
    }
    // The temporary file is removed and the target has not been touched, so the old file stays.
    if (!done) {
        QFile::remove(temporary);
        throw QmError(saveError(path, WriteFailureReason(error)));
    }
}

AtomicFileSet::AtomicFileSet(const QString &folder)
    : m_folder(folder)
{
}

// A set destroyed without commit removes its temporary files.
AtomicFileSet::~AtomicFileSet()
{
    discard();
}

void AtomicFileSet::add(const QString &name, const QByteArray &bytes)
{
    const QString path = pathOf(name);
    // The folder is opened only on the first add.
    if (!m_heldFolder.isOpen())
        openFolder(path);
    QString temporary;
    const port::FileHandle handle = createTemporary(path, temporary);
    if (handle == port::kNoFile)
        fail(saveError(path, WriteFailureReason(errno)));
    // The entry is recorded before writing, so a failed write's temporary file is also removed by
    // fail.
    m_pending.append({path, temporary});
    const bool written = port::writeAll(handle, bytes);
    const int writeError = errno;
    const bool closed = port::closeFile(handle);
    // The reason is the write's errno when the write failed, and otherwise the close's.
    if (!written || !closed)
        fail(saveError(path, WriteFailureReason(written ? errno : writeError)));
}

QString AtomicFileSet::pathOf(const QString &name)
{
    try {
        return PathInFolder(m_folder, name, QString());
    } catch (const QmError &error) {
        // A rejected name discards the set like any other failure.
        fail(error.message());
    }
}

void AtomicFileSet::openFolder(const QString &path)
{
    if (!m_heldFolder.open(m_folder))
        fail(saveError(path, WriteFailureReason(errno)));
}

void AtomicFileSet::commit()
{
    // An empty set touches nothing, not even the folder.
    if (m_pending.isEmpty())
        return;
    // Flushing before the renames means no rename brings a file into place whose bytes are not yet
    // on the disk.
    flushToDisk();
    renameIntoPlace();
    // The renames themselves are entries of the folder.
    if (!m_heldFolder.flushEntries())
        fail(folderError(m_folder, errno));
}

void AtomicFileSet::flushToDisk()
{
    QStringList temporaries;
    for (const Pending &file : std::as_const(m_pending))
        temporaries << file.temporary;
    qsizetype failed = -1;
    if (!m_heldFolder.flushFiles(temporaries, failed))
        fail(failed < 0 ? folderError(m_folder, errno) : saveError(m_pending[failed].path, WriteFailureReason(errno)));
}

void AtomicFileSet::renameIntoPlace()
{
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (!port::replaceFile(m_pending[i].temporary, m_pending[i].path)) {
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
    // Clearing the list makes a second discard, from the destructor after fail, do nothing.
    m_pending.clear();
}

void AtomicFileSet::fail(const QString &message)
{
    discard();
    throw QmError(message);
}

void RemoveInterruptedSaves(const QString &folder, const QStringList &nameFilters)
{
    // For a name made of "T.xml", the mark and six letters, the capture is "T.xml". That file is
    // removed when a filter such as "*.xml" matches it.
    static const QRegularExpression temporary(
        QStringLiteral("^(.+)%1[A-Za-z]{6}$").arg(QRegularExpression::escape(kTemporaryMark)));
    QList<QRegularExpression> targets;
    for (const QString &filter : nameFilters)
        targets << QRegularExpression::fromWildcard(filter, Qt::CaseSensitive);
    const QDir dir(folder);
    // Hidden and system entries are listed too, so no leftover file is missed; folders are left
    // out.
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
    // Checked after readAll as well, because a read can fail partway through.
    if (file.error() != QFileDevice::NoError)
        throw QmError(QStringLiteral("无法读取文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    return bytes;
}

} // namespace qm
