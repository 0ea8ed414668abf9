#pragma once
#include <QDateTime>
#include <QDomElement>
#include <QString>

namespace qm {

class TfrmPage;

// Prints kept in the history, as the page takes them and shows them again;
// the files themselves are library/PrintHistory's.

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

} // namespace qm
