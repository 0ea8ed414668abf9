#pragma once
#include <QDomDocument>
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
// control element carries is decided by the control description. The
// element forms serve whatever keeps a control or a page apart from its file
// (undo, the clipboard, snapshots, backups); the file functions wrap them.

// The control's element: its class's defaults first (so that a reader
// applying the element in order sets them before the edited values), then
// one child per edited property, then with `withValues` the filled-in value.
QDomElement ControlToElement(QDomDocument &doc, TQmControl *control, bool withValues);

// The whole page: its field controls in document order, then "PAGE" with
// the page's edited properties. The values the clerk typed only when
// `withValues` (print snapshots).
QDomDocument PageToDocument(TfrmPage &page, bool withValues);

// Creates the element's control on the page and sets its properties in
// element order, the later of two settings winning; with `result`, its
// recorded Enter order and focus are noted there. nullptr for an element that
// names no field control class. Throws QmError, naming the control and the
// property, for a value that does not fit; the control stays on the page then.
TQmControl *ElementToControl(TfrmPage &page, const QDomElement &element, DocumentReadResult *result = nullptr);

// Builds the document's controls on the page (which must be empty) and sets
// the page's own properties; the offsets come from Cfg.ini, the workstation's.
// Elements naming no known class are passed over. Throws QmError for a value
// that does not fit its property; what was read so far stays on the page.
DocumentReadResult DocumentToPage(TfrmPage &page, const QDomDocument &doc);

// Writes PageToDocument to `path`. Throws QmError naming the file, also
// for a page two of whose controls share a name: no file is written that
// the reader would refuse.
void WriteTemplateDocument(TfrmPage &page, const QString &path, bool withValues);

// The most controls one document may hold.
constexpr qsizetype kMaxDocumentControls = 10000;

// Throws QmError, naming the file at `path`, unless `doc` is a document the
// reader takes: its root is "PRINT", no two controls share a name (letter
// case aside; a control's name is its first "Name" child) and it holds at
// most kMaxDocumentControls controls.
void CheckTemplateDocument(const QDomDocument &doc, const QString &path);

// Throws QmError unless `path` is a well-formed template document (top-level
// element "PRINT") that opening takes: the parser's message, "无效的模板文件！",
// or the reader's refusal (two controls of one name, too many controls).
void CheckImportableTemplate(const QString &path);

// DocumentToPage from the file at `path` after CheckTemplateDocument: what
// the check refuses never reaches the page. Throws QmError also for a file
// that is not well-formed, and naming the file, the control and the
// property for a value that does not fit.
DocumentReadResult ReadTemplateDocument(TfrmPage &page, const QString &path);

// ReadTemplateDocument for a document's bytes; `sourceName` names them as
// the path names its file.
DocumentReadResult ReadTemplateBytes(TfrmPage &page, const QByteArray &bytes, const QString &sourceName);

// Whether bytes that are not yet a library file (a backup's) would open as a
// template: ReadTemplateDocument's rules, on a page of their own that goes
// afterwards. Throws QmError naming `sourceName` as ReadTemplateDocument
// names its file.
void CheckTemplateBytes(const QByteArray &bytes, const QString &sourceName);

} // namespace qm
