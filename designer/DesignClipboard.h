#pragma once
#include <QDomDocument>
#include <QList>
#include <QObject>
#include <QPointF>

#include <optional>

class QAction;
class QMimeData;

namespace qm {

class TfrmPage;
class TPageDesign;
class TQmControl;

// The clipboard's own kind of data: controls as a template document holds
// them. Another running copy of the program reads it back.
inline constexpr char kControlsMimeType[] = "application/x-qm418print-controls";

// The controls as elements of a template document (root "PRINT", no "PAGE"),
// written as a template file writes them: every property and binding, no
// typed values.
QDomDocument ControlsToDocument(const QList<TQmControl *> &controls);

// The document as clipboard data: its file bytes under kControlsMimeType and
// the same XML as text.
QMimeData *ControlsToMimeData(const QDomDocument &doc);

// The controls document the clipboard data carries: the own kind first,
// else text holding such a document. Throws QmError saying why, for data
// without controls and for what the template reader refuses (not
// well-formed, a document type, too deep or large, no "PRINT" root, two
// controls of one name, too many controls).
QDomDocument ControlsFromMimeData(const QMimeData *data);

// Builds the document's field controls on the page, each with a new name
// as placing gives it; names the controls give each other (bindings, sync
// groups, the capitals of a money grid) follow their new names, and
// bindings and sync groups keep only the members pasted with them. The
// controls' top left corner goes to `atMM` (page millimetres) or, without
// it, `stepMM` (the grid's step) right of and below where it was. They come last in the
// Enter order. Throws QmError, with the page as it was, when a value does
// not fit its property or the page would hold more controls than a
// document may.
QList<TQmControl *> PasteControls(TfrmPage &page, const QDomDocument &doc, std::optional<QPointF> atMM,
                                  double stepMM);

// The edit-mode commands 剪切, 复制, 粘贴 and 创建副本 (Ctrl+X, Ctrl+C,
// Ctrl+V, Ctrl+D) on the designer's selection, each change one step. Their
// keys work wherever the focus is in the page's window, unless an edit
// there takes them for its text.
class DesignClipboard : public QObject {
    Q_OBJECT
public:
    explicit DesignClipboard(TPageDesign *design);

    QList<QAction *> Actions() const { return {m_cut, m_copy, m_paste, m_duplicate}; }
    // The commands are there in edit mode only.
    void SetEnabled(bool on);

    void Copy();
    void Cut();
    // To the point (global) when it lies on the page, else a step from the
    // originals. A clipboard without controls or with a refused document is
    // named in a message and changes nothing.
    void Paste(const QPoint &global);
    void Duplicate();

private:
    QList<TQmControl *> selectedControls() const;
    void paste(const QDomDocument &doc, std::optional<QPointF> atMM, const QString &step);

    TPageDesign *m_design;
    QAction *m_cut;
    QAction *m_copy;
    QAction *m_paste;
    QAction *m_duplicate;
};

} // namespace qm
