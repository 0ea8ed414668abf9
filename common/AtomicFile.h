#pragma once
#include <QByteArray>
#include <QString>

namespace qm {

// Writes the whole file at once through a temporary file and a rename, so a
// crash, a kill or a full disk leaves either the old file or the new one.
// Throws QmError naming the file and the reason; the old file then stays.
void WriteFileAtomically(const QString &path, const QByteArray &bytes);

// Reads a whole file; throws QmError naming the file when it cannot.
QByteArray ReadWholeFile(const QString &path);

} // namespace qm
