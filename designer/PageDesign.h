#pragma once
#include "designer/Arrange.h"
#include "designer/DesignCommands.h"
#include "designer/DesignHookUtils.h"

#include <QDomDocument>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUndoStack>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace qm {

class DesignClipboard;
class DesignGrid;
class TfrmAttrSet;
class TfrmPage;

// The page's edit mode: while it lasts a designer is attached to the page
// and the property panel shows; this object answers the designer's five
// events for the page, places controls from the toolbox, runs the page's
// edit-mode menu ("回车顺序", "全选") and arranges the selected controls
// (from that menu, from its tool bar and by keys).
class TPageDesign : public QObject {
    Q_OBJECT
public:
    TPageDesign(TfrmPage *page, TfrmAttrSet *panel);
    ~TPageDesign() override;

    // The attached designer; nullptr outside edit mode.
    TDesignerHook *Designer() const { return m_designer; }
    TfrmPage *Page() const { return m_page; }
    DesignClipboard *Clipboard() const { return m_clipboard; }
    // The millimetre grid and snapping, with their controls on the
    // arrangement bar and in the page's menu ("网格").
    DesignGrid *Grid() const { return m_grid; }
    QMenu *pmTabOrder() const { return m_menu; }

    // Enter order and select all, the items of pmTabOrder.
    void mniN1Click();
    void mniN2Click();

    // The arrangement tool bar, on the page's window, shown in edit mode; the
    // window lays it out. Its actions' keys work while it shows.
    QToolBar *ArrangeBar() const { return m_arrangeBar; }
    // The selected controls lined up after the key control, one step.
    void Arrange(Arrangement how, const QString &step);
    // The selected controls to the front or back of their layer, one step.
    void Restack(bool toFront);

    // The answer to a release: the control alone selected and shown, or, for
    // a multiple selection, an empty panel.
    void MouseReleased(QWidget *control, int count);

    // Every change of edit mode is one step here; leaving edit mode (or
    // entering it) empties it.
    QUndoStack *UndoStack() { return &m_undo; }

    // Controls that came onto the page by a command: one step of that name;
    // they become the selection.
    void ControlsAdded(const QString &step, const QList<TQmControl *> &controls);
    // Makes these controls the selection and shows them in the panel; the
    // focus stays where it is.
    void SelectControls(const QList<QWidget *> &controls);
    // Renames the control as the panel's name row does: an empty name or one
    // another control has is refused with a message (false).
    bool RenameControl(TQmControl *control, const QString &name);

signals:
    // The page's controls or what they show changed (a step was made, taken
    // back or done again), or edit mode began or ended.
    void ControlsChanged();
    // A control joined the designer's selection or left it.
    void SelectionChanged(QWidget *control, bool selected);

private:
    QHash<QString, MMRect> geometries() const;
    // Pushes the controls moved or resized since the last step as one step.
    void commitGeometry(const QString &step, bool merges = false);
    void push(QUndoCommand *command);
    void afterStep();
    void collectDeleted(QWidget *control);
    void edited(QObject *control, const QString &path, const QString &before, const QString &after);

    void SetEditMode(bool on);
    void BeforeMouseDown(Qt::MouseButton button, QWidget *&control, bool &handled);
    void ControlsMoved(QWidget *control, int count);
    void HandleResize(QWidget *control);
    void ControlDeleting(QWidget *control);
    void selectPage();
    void createArrangeActions();
    void createDetectAction();
    QAction *addArrangeAction(const QString &name, const QString &objectName, const QKeySequence &key);
    void createGridControls();
    void enableArrangeActions();
    // The selected field controls, the key control last.
    QList<TQmControl *> selectedControls() const;

    TfrmPage *m_page;
    TfrmAttrSet *m_panel;
    QPointer<TDesignerHook> m_designer;
    QMenu *m_menu;
    DesignClipboard *m_clipboard;
    DesignGrid *m_grid;
    QToolBar *m_arrangeBar;
    QHash<QAction *, int> m_fewestSelected;
    QUndoStack m_undo;
    QHash<QString, MMRect> m_geometryBefore;
    QDomDocument m_deleting;
    PageOrder m_deletingOrder;
};

} // namespace qm
