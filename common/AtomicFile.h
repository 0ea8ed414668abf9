#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace qm {

// Writes the whole file at once through a temporary file and a rename, so a
// crash, a kill or a full disk leaves either the old file or the new one.
// Throws QmError naming the file and the reason; the old file then stays.
void WriteFileAtomically(const QString &path, const QByteArray &bytes);
// The same for a file made of parts, written one after the other: a large
// file kept in pieces in memory is written without first joining them.
void WriteFileAtomically(const QString &path, const QList<QByteArrayView> &parts);

// A save that was interrupted (killed, power lost) can leave its temporary
// file beside the target: the target's name, a dot and six letters. Removes
// such files in `folder` whose target name matches one of `nameFilters`
// (wildcards as QDir takes them); nothing else is touched.
void RemoveInterruptedSaves(const QString &folder, const QStringList &nameFilters);

// Reads a whole file; throws QmError naming the file when it cannot.
QByteArray ReadWholeFile(const QString &path);

} // namespace qm
