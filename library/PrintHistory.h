#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QTime>

namespace qm {

class HistoryFile;

// "History/" + file + ".xml": a print's snapshot. Snapshots are named by
// the program, but the name comes back from History.xml, which anyone may
// edit: a name that is not a plain file name, or that would be History.xml
// itself, throws QmError naming it, so no snapshot path ever leaves the
// folder or hits the index.
QString SnapshotPath(const QString &file);

// Snapshots are written compressed (zlib behind a short mark at the file's
// start): a counter prints the same form all day, and the form's layout is
// most of a snapshot. Older snapshots are plain XML. Returns the snapshot
// document of the file at `path`, unpacked; a plain one's bytes as they
// are, and so a packed one's that does not unpack within the XML reader's
// limits, for the XML reader to refuse as any unreadable snapshot. Throws
// QmError naming the file when it cannot be read.
QByteArray SnapshotDocument(const QString &path);
// Whether the file at `path` is a packed snapshot; false also when it
// cannot be read.
bool IsPackedSnapshot(const QString &path);

// Writes a snapshot document (the page with its values) to `path`
// atomically: its pictures go into the history's picture store, the rest is
// packed unless packing would make it too large to unpack safely. Throws
// QmError naming the file that cannot be written.
void WriteSnapshotDocument(QDomDocument &snapshot, const QString &path);

// The records of a print of the library entry `entry` (an "Item" of
// ModalTree.xml) whose snapshot is `file`: one under the entry's kind (and,
// for a copy in the fixed kind, one more under the template's own kind,
// both naming the snapshot) and the print at the top of the recent list.
// Changes `history` in memory only.
void AddPrintRecords(HistoryFile &history, const QDomElement &entry, const QString &file, const QDateTime &when);

// A record's "Date" and "Time" read back: three numbers for year, month and
// day, two or three for hours, minutes and seconds, whatever separates
// them. Invalid when the text holds no such date or time.
QDate ReadHistoryDate(const QString &text);
QTime ReadHistoryTime(const QString &text);

} // namespace qm
