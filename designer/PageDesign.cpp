/*
 * Runs the page's edit mode: it attaches a TDesignerHook while editing, answers its callbacks, and
 * turns edits into commands on its own undo stack. Geometry works by snapshots: m_geometryBefore
 * holds each control's millimetre bounds as of the last step, with the page under an empty name,
 * and commitGeometry pushes only the entries that differ. Commands go through push, which retakes
 * the snapshot and emits ControlsChanged; the commands call back afterStep, which retakes it as
 * well and, in edit mode, redraws tags, handles and the panel. Deleted controls are gathered into
 * m_deleting and pushed as one step when the designer reports the change done. The menu, the grid
 * controls and the arrangement bar are built once in the constructor; the bar shows only in edit
 * mode.
 */
#include "designer/PageDesign.h"

#include "common/HintBox.h"
#include "common/XmlFile.h"
#include "controls/TQmImage.h"
#include "designer/DesignClipboard.h"
#include "designer/DesignCommands.h"
#include "designer/DesignHookUtils.h"
#include "designer/DetectFields.h"
#include "designer/PanelReactions.h"
#include "designer/Snapping.h"
#include "designer/Unt_AttrSet.h"
#include "designer/Unt_SetTabOrder.h"
#include "page/TDrawPanel.h"
#include "page/TemplateDocument.h"
#include "page/Unt_Page.h"

#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

namespace qm {

TPageDesign::TPageDesign(TfrmPage *page, TfrmAttrSet *panel)
    : QObject(page)
    , m_page(page)
    , m_panel(panel)
    , m_menu(new QMenu(page))
    , m_clipboard(new DesignClipboard(this))
    , m_grid(new DesignGrid(page, this))
    , m_arrangeBar(new QToolBar(page->window()))
{
    // The panel gets the page before SetEditMode below makes its first ShowProperties calls.
    m_panel->SetPage(page);
    m_menu->setObjectName(QStringLiteral("pmTabOrder"));
    QAction *order = m_menu->addAction(QStringLiteral("回车顺序"), this, &TPageDesign::mniN1Click);
    order->setObjectName(QStringLiteral("mniN1"));
    QAction *all = m_menu->addAction(QStringLiteral("全选"), this, &TPageDesign::mniN2Click);
    all->setObjectName(QStringLiteral("mniN2"));
    m_menu->addSeparator();
    // The clipboard actions go both into the menu and onto the page widget, so their shortcuts
    // work on the page without the menu open.
    m_menu->addActions(m_clipboard->Actions());
    page->addActions(m_clipboard->Actions());
    // The grid controls are built before the arrangement actions, so they come first on the bar
    // and in the menu.
    createGridControls();
    createArrangeActions();
    // Every step, undo, redo or mode change calls the grid's PlaceLayer.
    connect(this, &TPageDesign::ControlsChanged, m_grid, &DesignGrid::PlaceLayer);
    createDetectAction();

    connect(page, &TfrmPage::EditModeChanged, this, &TPageDesign::SetEditMode);
    connect(page, &TfrmPage::Cleared, this, [this] {
        if (m_designer)
            m_designer->ClearSelection();
        // After the page is cleared, the panel shows the page's own properties.
        m_panel->ShowProperties(m_page);
    });
    connect(page, &TfrmPage::RulerClicked, this, [this] {
        if (m_designer)
            selectPage();
    });
    connect(page, &TfrmPage::SizeWritten, this, [this] {
        if (m_designer)
            m_designer->RedrawHandles(true);
    });
    connect(page, &TfrmPage::ZoomChanged, this, [this] {
        if (m_designer)
            m_designer->RedrawHandles(true);
    });
    connect(page, &TfrmPage::Scrolled, this, [this] {
        // On scrolling, handles are redrawn only while the panel shows the page itself.
        if (m_designer && m_panel->ShownControl() == m_page)
            m_designer->RedrawHandles(true);
    });
    connect(page, &TfrmPage::KeepToolReleased, m_panel, &TfrmAttrSet::PressPointerTool);
    connect(panel, &TfrmAttrSet::Edited, this, &TPageDesign::edited);
    connect(panel, &TfrmAttrSet::PictureEdited, this,
            [this](QObject *picture, const QByteArray &before, const QByteArray &after) {
                // The command gets the picture's Name rather than the object, together with its
                // bytes before and after the edit.
                push(new PictureCommand(*m_page, picture->property("Name").toString(), before, after,
                                        [this] { afterStep(); }));
            });
    // A geometry edit from the panel is committed at once, as one step against the last snapshot.
    connect(panel, &TfrmAttrSet::GeometryEdited, this, [this] { commitGeometry(QStringLiteral("铺满页面")); });
    connect(panel, &TfrmAttrSet::GroupEdited, this,
            [this](const QString &path, const QList<GroupPropertyCommand::Change> &changes) {
                push(new GroupPropertyCommand(*m_page, path, changes, [this] { afterStep(); }));
            });
    // Applies the page's current mode, which builds the designer if the page starts in edit mode.
    SetEditMode(page->EditMode());
}

TPageDesign::~TPageDesign()
{
    m_panel->SetDesigner(nullptr);
    // The designer is deleted explicitly; if it is already gone, the QPointer is null and the
    // delete does nothing.
    delete m_designer.data();
}

void TPageDesign::SetEditMode(bool on)
{
    // Entering edit mode again keeps the existing designer; one is created only when none is
    // attached.
    if (on && !m_designer) {
        m_designer = new TDesignerHook(m_page);
        m_designer->OnBeforeMouseDown = [this](Qt::MouseButton button, QWidget *&control, bool &handled) {
            BeforeMouseDown(button, control, handled);
        };
        m_designer->OnControlsMoved = [this](QWidget *control, int count) { ControlsMoved(control, count); };
        m_designer->OnMouseReleased = [this](QWidget *control, int count) { MouseReleased(control, count); };
        m_designer->OnHandleResize = [this](QWidget *control, int, int, int, int, int) { HandleResize(control); };
        m_designer->OnControlDeleting = [this](QWidget *control, int) { ControlDeleting(control); };
        // Takes a snapshot when a drag or key move begins, so commitGeometry compares against
        // where it started.
        m_designer->OnChangeStarting = [this] { m_geometryBefore = geometries(); };
        m_designer->OnChangeDone = [this](const QString &step, bool byKey) {
            // A non-null m_deleting means this change was a deletion collected by ControlDeleting;
            // exchange pushes it whole and leaves it empty, so the next deletion starts a new
            // collection.
            if (!m_deleting.isNull()) {
                push(new ControlsCommand(*m_page, step, false, std::exchange(m_deleting, QDomDocument()),
                                         m_deletingOrder, [this] { afterStep(); }));
                return;
            }
            // byKey is passed on as the merge flag of the geometry step.
            commitGeometry(step, byKey);
            // The rows show where the keys put the controls.
            if (byKey)
                m_panel->Refresh();
        };
        m_designer->SetGrid(m_grid);
        m_designer->ShowProperties = [this](QWidget *control) { m_panel->ShowProperties(control); };
        // The designer's per-control selection signal is forwarded as this object's
        // SelectionChanged, which the object list follows.
        connect(m_designer, &TDesignerHook::ControlSelected, this, &TPageDesign::SelectionChanged);
        connect(m_designer, &TDesignerHook::SelectionChanged, this, &TPageDesign::enableArrangeActions);
    } else if (!on && m_designer) {
        // Leaving edit mode deletes the designer; the QPointer then reads null, so Designer()
        // returns nullptr.
        delete m_designer.data();
    }
    m_clipboard->SetEnabled(on);
    m_grid->SetEditing(on);
    // Undo history does not cross a mode change: the steps of the previous session are dropped.
    m_undo.clear();
    // A fresh snapshot, so the first commit in this mode compares against the page as it is now.
    m_geometryBefore = geometries();
    m_panel->SetDesigner(m_designer);
    m_panel->ShowProperties(nullptr);
    m_panel->PressPointerTool();
    m_panel->setVisible(on);
    m_arrangeBar->setVisible(on);
    enableArrangeActions();
    // Lets listeners such as the object list rebuild or hide for the new mode.
    emit ControlsChanged();
}

void TPageDesign::BeforeMouseDown(Qt::MouseButton button, QWidget *&control, bool &handled)
{
    const QDomElement tool = m_panel->PressedToolEntry();
    // handled tells the designer that the press was taken; it is set when a tool is pressed and
    // for any right click.
    handled = !tool.isNull();
    if (button == Qt::RightButton) {
        handled = true;
        // A right click chooses no control and only opens the menu at the press point.
        control = nullptr;
        m_menu->popup(m_designer->PressPoint());
        return;
    }
    if (tool.isNull())
        return;
    // Placing from a tool: the old selection is dropped and the new control becomes the only one
    // selected.
    m_designer->ClearSelection();
    // PressPoint is in global coordinates, so it is mapped into the page for the new control's
    // position.
    TQmControl *placed = m_page->CreateControl(tool.tagName(), m_page->mapFromGlobal(m_designer->PressPoint()));
    control = placed;
    if (placed) {
        // The added control is stored as XML under a PRINT root, the same shape that ControlsAdded
        // and collectDeleted build.
        QDomDocument elements(QStringLiteral("PRINT"));
        elements.appendChild(elements.createElement(QStringLiteral("PRINT")))
            .appendChild(ControlToElement(elements, placed, false));
        push(new ControlsCommand(*m_page, QStringLiteral("添加控件"), true, elements, PageOrder::Of(*m_page),
                                 [this] { afterStep(); }));
        // Selects the new control and shows it in the panel, as a single release on it would.
        MouseReleased(placed, 1);
    }
    // Without KeepTool, the toolbox returns to the pointer after one placement.
    if (!m_page->KeepTool())
        m_panel->PressPointerTool();
}

void TPageDesign::ControlsMoved(QWidget *control, int count)
{
    m_page->HorizontalRuler()->SetMarker(control->x());
    m_page->VerticalRuler()->SetMarker(control->y());
    // With more than one control moving, the panel's Move reactions are skipped and UpdateNameTag
    // gets false.
    if (count == 1)
        RunReactions(control, QStringLiteral("Move"));
    for (QWidget *selected : m_designer->Selection())
        m_page->UpdateNameTag(selected, count == 1);
}

void TPageDesign::MouseReleased(QWidget *control, int count)
{
    m_page->setFocus();
    // With two or more controls, the selection is kept and the panel shows them together.
    if (count >= 2) {
        m_panel->ShowControls(m_designer->Selection());
        return;
    }
    // A single release reduces the selection to this control alone.
    m_designer->ClearSelection();
    m_designer->Select(control);
    m_designer->RedrawHandles(true);
    m_panel->ShowProperties(control);
}

void TPageDesign::HandleResize(QWidget *control)
{
    // Resizing the page itself refits the rulers.
    if (control == m_page)
        m_page->FitRulers();
    RunReactions(control, QStringLiteral("Resize"));
    m_page->UpdateNameTag(control, true);
}

void TPageDesign::ControlDeleting(QWidget *control)
{
    collectDeleted(control);
    m_page->RemoveNameTag(control);
}

// The controls of one deletion, kept whole for undo, with the order the page
// had before they went.
void TPageDesign::collectDeleted(QWidget *control)
{
    auto *field = qobject_cast<TQmControl *>(control);
    // Only TQmControl widgets are recorded; any other widget is ignored.
    if (!field)
        return;
    // The first control of a deletion starts the document and captures the page order at that
    // moment, before any of these controls is removed.
    if (m_deleting.isNull()) {
        m_deleting = QDomDocument(QStringLiteral("PRINT"));
        m_deleting.appendChild(m_deleting.createElement(QStringLiteral("PRINT")));
        m_deletingOrder = PageOrder::Of(*m_page);
    }
    m_deleting.documentElement().appendChild(ControlToElement(m_deleting, field, false));
}

QHash<QString, MMRect> TPageDesign::geometries() const
{
    // The page's place moves with scrolling; only its size is the clerk's.
    QHash<QString, MMRect> bounds{{QString(), MMRect{0, 0, m_page->MMWidth(), m_page->MMHeight()}}};
    // Only direct children of the page are included, each keyed by its Name.
    for (TQmControl *control : m_page->findChildren<TQmControl *>(Qt::FindDirectChildrenOnly))
        bounds.insert(control->Name(), control->MMBounds());
    return bounds;
}

void TPageDesign::commitGeometry(const QString &step, bool merges)
{
    const QHash<QString, MMRect> now = geometries();
    QHash<QString, MMRect> before;
    QHash<QString, MMRect> after;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // A control missing from the snapshot defaults to its own bounds, so it does not count as
        // changed; e.g. a control whose left was 10 and is now 12 enters before as 10 and after as
        // 12, and an unchanged one enters neither.
        const MMRect was = m_geometryBefore.value(it.key(), it.value());
        if (was != it.value()) {
            before.insert(it.key(), was);
            after.insert(it.key(), it.value());
        }
    }
    // If nothing moved or resized, no empty step is pushed.
    if (before.isEmpty())
        return;
    push(new GeometryCommand(*m_page, step, before, after, [this] { afterStep(); }, merges));
}

void TPageDesign::edited(QObject *control, const QString &path, const QString &before, const QString &after)
{
    // The page is addressed by an empty name, matching its key in geometries.
    const QString name = control == m_page ? QString() : control->property("Name").toString();
    push(new PropertyCommand(*m_page, name, path, before, after, [this] { afterStep(); }));
}

void TPageDesign::push(QUndoCommand *command)
{
    // QUndoStack::push calls the command's redo at once.
    m_undo.push(command);
    // The snapshot is retaken after every push, so the next commitGeometry counts only later
    // changes.
    m_geometryBefore = geometries();
    emit ControlsChanged();
}

void TPageDesign::ControlsAdded(const QString &step, const QList<TQmControl *> &controls)
{
    // All added controls go into one document, so they make a single step.
    QDomDocument elements = NewXmlDocument(QStringLiteral("PRINT"));
    QList<QWidget *> added;
    for (TQmControl *control : controls) {
        elements.documentElement().appendChild(ControlToElement(elements, control, false));
        m_page->UpdateNameTag(control, true);
        added << control;
    }
    push(new ControlsCommand(*m_page, step, true, elements, PageOrder::Of(*m_page), [this] { afterStep(); }));
    SelectControls(added);
}

void TPageDesign::SelectControls(const QList<QWidget *> &controls)
{
    // Does nothing outside edit mode.
    if (!m_designer)
        return;
    m_designer->ClearSelection();
    for (QWidget *control : controls)
        m_designer->Select(control);
    m_designer->RedrawHandles(true);
    // The rulers mark the position of the last selected control.
    if (QWidget *last = m_designer->Selected(m_designer->SelectionCount() - 1)) {
        m_page->HorizontalRuler()->SetMarker(last->x());
        m_page->VerticalRuler()->SetMarker(last->y());
    }
    m_panel->ShowControls(m_designer->Selection());
}

bool TPageDesign::RenameControl(TQmControl *control, const QString &name)
{
    const QString before = control->Name();
    // An unchanged name is accepted without pushing a step.
    if (name == before)
        return true;
    // A non-empty message from NameRefusal means the name is refused; it is shown, and the control
    // keeps its name.
    if (const QString refusal = NameRefusal(m_page, control, name, before); !refusal.isEmpty()) {
        ShowHint(m_page->window(), refusal);
        return false;
    }
    control->setName(name);
    // The command is given the old name both as the control's name and as the before value of the
    // Name property.
    push(new PropertyCommand(*m_page, before, QStringLiteral("Name"), before, name, [this] { afterStep(); }));
    m_panel->Refresh();
    return true;
}

// After a step went back or forth: tags, handles and the panel show the page
// as it now is.
void TPageDesign::afterStep()
{
    // The snapshot also follows undo and redo, so a later drag commits only its own change.
    m_geometryBefore = geometries();
    if (!m_designer)
        return;
    // One pass puts every tag back with its control's name and place.
    m_page->CreateNameTags();
    m_designer->RedrawHandles(true);
    // As in SelectControls, the rulers mark the last selected control.
    if (QWidget *last = m_designer->Selected(m_designer->SelectionCount() - 1)) {
        m_page->HorizontalRuler()->SetMarker(last->x());
        m_page->VerticalRuler()->SetMarker(last->y());
    }
    m_panel->Refresh();
    // Emitted so the object list refills after undo and redo as well.
    emit ControlsChanged();
}

void TPageDesign::selectPage()
{
    // The page is selected and shown as a single release on it would be.
    MouseReleased(m_page, 1);
}

void TPageDesign::mniN1Click()
{
    // Picking a control in the dialog selects and shows it on the page.
    TfrmTabOrder dialog(m_page->window(), [this](TQmControl *control) { MouseReleased(control, 1); });
    dialog.FillEnterOrder(m_page);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Order snapshots are taken before and after the dialog applies its order; only a change in
    // tab order becomes a step.
    const PageOrder before = PageOrder::Of(*m_page);
    dialog.ApplyEnterOrder();
    const PageOrder after = PageOrder::Of(*m_page);
    if (after.tabs != before.tabs)
        push(new OrderCommand(*m_page, QStringLiteral("回车顺序"), before, after, [this] { afterStep(); }));
}

void TPageDesign::mniN2Click()
{
    if (!m_designer)
        return;
    m_designer->ClearSelection();
    // Pictures (the scanned form among them) are never selected this way.
    for (TQmControl *control : m_page->findChildren<TQmControl *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<TQmImage *>(control))
            m_designer->Select(control);
    m_designer->RedrawHandles(true);
    m_panel->ShowControls(m_designer->Selection());
}

} // namespace qm

namespace qm {

QAction *TPageDesign::addArrangeAction(const QString &name, const QString &objectName, const QKeySequence &key)
{
    auto *action = new QAction(name, this);
    action->setObjectName(objectName);
    action->setShortcut(key);
    // WindowShortcut lets the keys work anywhere in the page's window while the bar shows.
    action->setShortcutContext(Qt::WindowShortcut);
    // The tooltip adds the key in the platform's notation, e.g. the name followed by "(Ctrl+])".
    action->setToolTip(QStringLiteral("%1 (%2)").arg(name, key.toString(QKeySequence::NativeText)));
    m_arrangeBar->addAction(action);
    return action;
}

void TPageDesign::createArrangeActions()
{
    m_arrangeBar->setObjectName(QStringLiteral("tlbArrange"));
    m_arrangeBar->setFocusPolicy(Qt::NoFocus);
    m_arrangeBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_arrangeBar->hide();
    m_menu->addSeparator();
    QMenu *align = m_menu->addMenu(QStringLiteral("对齐"));
    align->setObjectName(QStringLiteral("mnuAlign"));
    QMenu *size = m_menu->addMenu(QStringLiteral("大小"));
    size->setObjectName(QStringLiteral("mnuSize"));
    for (const ArrangeCommand &command : ArrangeCommands()) {
        // The same-size commands go to the size submenu; all others go to the align submenu.
        const bool sizes = command.how == Arrangement::SameWidth || command.how == Arrangement::SameHeight
            || command.how == Arrangement::SameSize;
        // A bar separator goes before distribution and before same width; the align menu gets one
        // only before distribution.
        if (command.how == Arrangement::DistributeHorizontally || command.how == Arrangement::SameWidth) {
            m_arrangeBar->addSeparator();
            if (!sizes)
                align->addSeparator();
        }
        QAction *action = addArrangeAction(command.name, command.objectName, command.key);
        (sizes ? size : align)->addAction(action);
        // Records the fewest selected controls each command needs; enableArrangeActions disables
        // the action below that count.
        m_fewestSelected.insert(action, FewestArranged(command.how));
        connect(action, &QAction::triggered, this, [this, how = command.how, step = command.name] {
            Arrange(how, step);
        });
    }
    m_arrangeBar->addSeparator();
    // Ctrl+Shift with a bracket is a brace on most keyboards: plain Ctrl.
    QAction *front = addArrangeAction(QStringLiteral("置于顶层"), QStringLiteral("actBringToFront"),
                                      QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    QAction *back = addArrangeAction(QStringLiteral("置于底层"), QStringLiteral("actSendToBack"),
                                     QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    for (QAction *action : {front, back}) {
        m_menu->addAction(action);
        // Restacking needs one selected control.
        m_fewestSelected.insert(action, 1);
    }
    connect(front, &QAction::triggered, this, [this] { Restack(true); });
    connect(back, &QAction::triggered, this, [this] { Restack(false); });
}

// The grid's step, shown or not, and snapping: first on the bar (a step
// list and two switches), so they show however narrow the window, and in
// the page's menu under "网格"; both follow each other.
void TPageDesign::createGridControls()
{
    m_menu->addSeparator();
    auto *caption = new QLabel(QStringLiteral("网格间距 "), m_arrangeBar);
    m_arrangeBar->addWidget(caption);
    auto *steps = new QComboBox(m_arrangeBar);
    steps->setObjectName(QStringLiteral("cmbGridStep"));
    steps->setFocusPolicy(Qt::NoFocus);
    m_arrangeBar->addWidget(steps);
    QMenu *menu = m_menu->addMenu(QStringLiteral("网格"));
    menu->setObjectName(QStringLiteral("mnuGrid"));
    auto *shown = new QAction(QStringLiteral("显示网格"), this);
    shown->setObjectName(QStringLiteral("actShowGrid"));
    auto *snap = new QAction(QStringLiteral("吸附"), this);
    snap->setObjectName(QStringLiteral("actSnap"));
    snap->setToolTip(QStringLiteral("吸附到网格、其他控件和底图的线条（按住 Alt 拖动不吸附）"));
    for (QAction *action : {shown, snap}) {
        action->setCheckable(true);
        m_arrangeBar->addAction(action);
        menu->addAction(action);
    }
    menu->addSeparator();
    auto *stepGroup = new QActionGroup(this);
    for (const double step : kGridSteps) {
        const QString text = QStringLiteral("%1 毫米").arg(step);
        // Each step is stored as item data, so findData can find the grid's current step.
        steps->addItem(text, step);
        QAction *action = menu->addAction(text);
        action->setCheckable(true);
        action->setData(step);
        stepGroup->addAction(action);
    }
    // Sets the step list, both switches and the menu's step group from the grid's settings; it
    // runs once now and on every SettingsChanged, so the bar and the menu agree whichever of them
    // changed the grid.
    const auto follow = [this, steps, shown, snap, stepGroup] {
        const DesignerGrid &grid = m_grid->Settings();
        steps->setCurrentIndex(steps->findData(grid.step));
        shown->setChecked(grid.shown);
        snap->setChecked(grid.snap);
        for (QAction *action : stepGroup->actions())
            action->setChecked(action->data().toDouble() == grid.step);
    };
    follow();
    connect(m_grid, &DesignGrid::SettingsChanged, this, follow);
    // activated fires only on a user's choice, so follow's own setCurrentIndex does not call
    // SetStep again.
    connect(steps, &QComboBox::activated, this, [this, steps](int index) {
        m_grid->SetStep(steps->itemData(index).toDouble());
    });
    connect(stepGroup, &QActionGroup::triggered, this,
            [this](QAction *action) { m_grid->SetStep(action->data().toDouble()); });
    // toggled also fires when follow calls setChecked, and then passes the grid its own current
    // value back.
    connect(shown, &QAction::toggled, m_grid, &DesignGrid::SetShown);
    connect(snap, &QAction::toggled, m_grid, &DesignGrid::SetSnap);
    m_arrangeBar->addSeparator();
}

void TPageDesign::createDetectAction()
{
    auto *detect = new QAction(QStringLiteral("从底图识别字段"), this);
    detect->setObjectName(QStringLiteral("actDetectFields"));
    detect->setToolTip(QStringLiteral("从底图识别字段：按表格的扫描图片提出要放的字段"));
    m_arrangeBar->addSeparator();
    m_arrangeBar->addAction(detect);
    m_menu->addSeparator();
    m_menu->addAction(detect);
    // Field detection receives this whole design object.
    connect(detect, &QAction::triggered, this, [this] { DetectFieldsFromBackground(*this); });
}

void TPageDesign::enableArrangeActions()
{
    // Only the page and its field controls are ever selected.
    const int count = m_designer ? m_designer->SelectionCount() - (m_designer->IsSelected(m_page) ? 1 : 0) : 0;
    for (auto it = m_fewestSelected.cbegin(); it != m_fewestSelected.cend(); ++it)
        it.key()->setEnabled(count >= it.value());
}

QList<TQmControl *> TPageDesign::selectedControls() const
{
    QList<TQmControl *> controls;
    if (!m_designer)
        return controls;
    for (QWidget *selected : m_designer->Selection())
        if (auto *control = qobject_cast<TQmControl *>(selected))
            controls << control;
    return controls;
}

void TPageDesign::Arrange(Arrangement how, const QString &step)
{
    const QList<TQmControl *> controls = selectedControls();
    // Arrange is public, so the minimum is checked here as well as through the actions' enabled
    // state.
    if (controls.size() < FewestArranged(how))
        return;
    QList<MMRect> boxes;
    for (const TQmControl *control : controls)
        boxes << control->MMBounds();
    // The last box, the key control as selectedControls orders it, is the reference the others are
    // lined up with.
    const QList<MMRect> arranged = Arranged(how, boxes, boxes.size() - 1);
    // A fresh snapshot, so the step holds only this arrangement.
    m_geometryBefore = geometries();
    // Only what changed is written: the others keep their millimetres as
    // they stand.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        TQmControl *control = controls[i];
        const MMRect &was = boxes[i];
        const MMRect &now = arranged[i];
        // A check mark keeps its own size.
        if (now.width != was.width && control->CanResize())
            control->setMMWidth(now.width);
        if (now.height != was.height && control->CanResize())
            control->setMMHeight(now.height);
        if (now.left != was.left)
            control->setMMLeft(now.left);
        if (now.top != was.top)
            control->setMMTop(now.top);
    }
    // commitGeometry pushes only the controls whose bounds now differ from the snapshot.
    commitGeometry(step);
    // Redraws tags, handles and the panel for the new positions.
    afterStep();
}

void TPageDesign::Restack(bool toFront)
{
    QList<TQmControl *> controls = selectedControls();
    if (controls.isEmpty())
        return;
    // Several keep their order among themselves.
    const QObjectList stack = m_page->children();
    // Sorting keeps the controls' order among themselves: with stack positions 5 and 2, bringing
    // to front restacks 2 and then 5, so 5 ends on top; sending back goes from the highest
    // position down.
    std::sort(controls.begin(), controls.end(), [&stack, toFront](const TQmControl *a, const TQmControl *b) {
        return toFront ? stack.indexOf(a) < stack.indexOf(b) : stack.indexOf(a) > stack.indexOf(b);
    });
    const PageOrder before = PageOrder::Of(*m_page);
    for (TQmControl *control : std::as_const(controls))
        m_page->Restack(control, toFront);
    const PageOrder after = PageOrder::Of(*m_page);
    // Only a change in stacking becomes a step; afterStep runs either way to redraw.
    if (after.stack != before.stack)
        push(new OrderCommand(*m_page, toFront ? QStringLiteral("置于顶层") : QStringLiteral("置于底层"), before,
                              after, [this] { afterStep(); }));
    afterStep();
}

} // namespace qm
