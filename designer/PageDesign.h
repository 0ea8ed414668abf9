#pragma once
#include "designer/DesignCommands.h"
#include "designer/DesignHookUtils.h"

#include <QDomDocument>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUndoStack>

class QMenu;
class QWidget;

namespace qm {

class TfrmAttrSet;
class TfrmPage;

// The page's edit mode: while it lasts a designer is attached to the page
// and the property panel shows; this object answers the designer's five
// events for the page, places controls from the toolbox, and runs the
// page's edit-mode menu ("回车顺序", "全选").
class TPageDesign : public QObject {
    Q_OBJECT
public:
    TPageDesign(TfrmPage *page, TfrmAttrSet *panel);
    ~TPageDesign() override;

    // The attached designer; nullptr outside edit mode.
    TDesignerHook *Designer() const { return m_designer; }
    QMenu *pmTabOrder() const { return m_menu; }

    // Enter order and select all, the items of pmTabOrder.
    void mniN1Click();
    void mniN2Click();

    // The answer to a release: the control alone selected and shown, or, for
    // a multiple selection, an empty panel.
    void MouseReleased(QWidget *control, int count);

    // Every change of edit mode is one step here; leaving edit mode (or
    // entering it) empties it.
    QUndoStack *UndoStack() { return &m_undo; }

private:
    QHash<QString, MMRect> geometries() const;
    // Pushes the controls moved or resized since the last step as one step.
    void commitGeometry(const QString &step);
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

    TfrmPage *m_page;
    TfrmAttrSet *m_panel;
    QPointer<TDesignerHook> m_designer;
    QMenu *m_menu;
    QUndoStack m_undo;
    QHash<QString, MMRect> m_geometryBefore;
    QDomDocument m_deleting;
    PageOrder m_deletingOrder;
};

} // namespace qm
