#pragma once
#include <QByteArray>
#include <QDomDocument>
#include <QSet>
#include <QString>
#include <QStringList>

namespace qm {

// "History/Pictures": the pictures of print snapshots, each kept once. A
// counter prints the same form all day, and its scanned picture is a
// hundred times the size of the values: a snapshot names its picture here
// instead of carrying it. A picture's name is the SHA-256 of its bytes in
// hexadecimal, so equal pictures share one file and a damaged file shows.

// Keeps the JPEG bytes in the store (written atomically, unless a sound copy
// is there already) and returns their name. Throws QmError naming the file.
QString KeepHistoryPicture(const QByteArray &jpeg);

// The bytes of a kept picture. Throws QmError when the name is none of the
// store's, or the file is missing or no longer holds those bytes.
QByteArray HistoryPicture(const QString &name);

// A snapshot document as it is written: every picture of its controls
// moves into the store, and the control names it in a "HistoryPicture"
// child instead. Throws QmError naming the file that cannot be written.
void MoveSnapshotPicturesApart(QDomDocument &snapshot);

// The pictures a snapshot file names ("HistoryPicture" texts); none for an
// older snapshot that carries its pictures, or a file that cannot be read.
QStringList SnapshotPictureNames(const QString &snapshotPath);

// Removes those of `candidates` that no snapshot in History/ names any
// more; called after snapshots that named them were deleted.
void RemoveUnneededHistoryPictures(QSet<QString> candidates);

} // namespace qm
