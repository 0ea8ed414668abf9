#pragma once
#include <QString>

#include <map>

namespace qm {

class TfrmPage;
class TQmControl;

// What the page needs after reading a document: the recorded Enter order, the
// control to focus and the background picture.
struct DocumentReadResult {
    std::map<int, TQmControl *> tabOrders;
    TQmControl *focusCandidate = nullptr;
    TQmControl *background = nullptr;
};

// Template documents and print snapshots: root "PRINT", one element per field
// control named by its upper-case class, then "PAGE". Which properties a
// control element carries is decided by the control description.

// Writes the page to `path`; the values the clerk typed only when
// `withValues` (print snapshots). The page's offsets also go to Cfg.ini.
// Throws QmError naming the file.
void WriteTemplateDocument(TfrmPage &page, const QString &path, bool withValues);

// The most controls one document may hold.
constexpr qsizetype kMaxDocumentControls = 10000;

// Creates the document's controls on the page (which must be empty) and sets
// their properties in document order, the later of two settings winning.
// Elements naming no known class are passed over. Throws QmError for a file
// that is not well-formed or a value that does not fit its property; what was
// read so far stays on the page. A file whose root is not "PRINT", that names
// two controls alike (letter case aside) or holds more than
// kMaxDocumentControls controls is refused, naming the file, before anything
// reaches the page.
DocumentReadResult ReadTemplateDocument(TfrmPage &page, const QString &path);

} // namespace qm
