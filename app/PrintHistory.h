#pragma once
#include <QDate>
#include <QDateTime>
#include <QDomElement>
#include <QString>
#include <QTime>

namespace qm {

class TfrmPage;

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

// Shows the snapshot `file` on `page`, its pictures taken from the
// history's picture store (older snapshots carry their own). Returns what
// keeps a picture from showing (the values show all the same), empty when
// nothing does. Throws QmError, as the page's LoadDocument does, for a
// snapshot that cannot be read; a missing one leaves the page empty.
QString LoadSnapshot(TfrmPage &page, const QString &file);

// Keeps a print of the library entry `entry` (an "Item" of ModalTree.xml)
// shown on `page`: a snapshot of the page with its values under a new
// name (its pictures kept once in the history's picture store), a record
// under the entry's kind (and, for a copy in the fixed kind, one more under
// the template's own kind, both naming the snapshot), and
// the print at the top of the recent list. Needs no window, so every way of
// printing records alike. Returns the snapshot's name. Throws QmError
// naming the file that cannot be written; History.xml then stays as it was.
QString RecordPrint(TfrmPage &page, const QDomElement &entry, const QDateTime &when = QDateTime::currentDateTime());

// A record's "Date" and "Time" read back: three numbers for year, month and
// day, two or three for hours, minutes and seconds, whatever separates
// them. Invalid when the text holds no such date or time.
QDate ReadHistoryDate(const QString &text);
QTime ReadHistoryTime(const QString &text);

} // namespace qm
