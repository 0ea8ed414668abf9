#include "designer/DesignHookUtils.h"

#include "controls/TQmControl.h"
#include "controls/TQmImage.h"
#include "designer/PanelReactions.h"
#include "designer/Snapping.h"
#include "page/Unt_Page.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qm {

namespace {

// The workspace colour of the system the templates come from: the handles
// of a multiple selection are drawn in it.
const QColor kWorkspaceColor(0xAB, 0xAB, 0xAB);

const QList<int> kAllPositions{0, 1, 2, 3, 4, 5, 6, 7};
// The page keeps its top left corner: only its right and bottom edges move.
const QList<int> kPagePositions{3, 4, 5};

Qt::CursorShape cursorOf(int position)
{
    switch (position) {
    case 0:
    case 4: return Qt::SizeFDiagCursor;
    case 2:
    case 6: return Qt::SizeBDiagCursor;
    case 1:
    case 5: return Qt::SizeVerCursor;
    default: return Qt::SizeHorCursor;
    }
}

// The page and every field control but those that keep their own size.
bool resizable(const QWidget *widget)
{
    const auto *control = qobject_cast<const TQmControl *>(widget);
    return !control || control->CanResize();
}

bool isCorner(int position)
{
    return position % 2 == 0;
}

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

MMRect united(const MMRect &a, const MMRect &b)
{
    const double left = std::min(a.left, b.left);
    const double top = std::min(a.top, b.top);
    const double right = std::max(a.left + a.width, b.left + b.width);
    const double bottom = std::max(a.top + a.height, b.top + b.height);
    return MMRect{left, top, right - left, bottom - top};
}

bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

// ------------------------------------------------------------------ handles

TGrabHandle::TGrabHandle(TDesignerHook *designer, QWidget *control, int position)
    : QWidget(control->parentWidget())
    , m_designer(designer)
    , m_control(control)
    , m_owner(control)
    , m_position(position)
{
    setObjectName(QStringLiteral("GrabHandle%1").arg(position));
    setFocusPolicy(Qt::NoFocus);
    resize(kSize, kSize);
    hide();
}

void TGrabHandle::SetColor(const QColor &color)
{
    m_color = color;
    update();
}

void TGrabHandle::paintEvent(QPaintEvent *)
{
    if (m_pressed)
        return;
    QPainter(this).fillRect(rect(), m_color);
}

void TGrabHandle::mousePressEvent(QMouseEvent *event)
{
    // Handles of a multiple selection cannot resize.
    if (m_designer->SelectionCount() > 1 || !m_control)
        return;
    m_pressed = true;
    m_designer->ChangeStarting();
    m_designer->SetDragging(true);
    m_designer->SetLastMousePoint(event->globalPosition().toPoint());
    m_free = m_control->geometry();
    if (DesignGrid *grid = m_designer->Grid())
        grid->BeginDrag({m_control.data()});
}

void TGrabHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !m_designer->Dragging() || !m_control)
        return;
    const QPoint cursor = event->globalPosition().toPoint();
    QPoint last = m_designer->LastMousePoint();
    // Positive when the pointer moved left or up.
    const int dx = last.x() - cursor.x();
    const int dy = last.y() - cursor.y();
    if (qAbs(dx) < 2 && qAbs(dy) < 2)
        return;
    if (!resizable(m_control))
        return;
    QRect bounds = m_free;
    // Corners apply their horizontal part first, then the vertical one; an
    // axis that would leave the control narrower than 2 pixels is not applied
    // and its last point stays, so later steps are measured from there.
    if (leftEdge() && bounds.width() + dx >= 2) {
        bounds.setLeft(bounds.left() - dx);
        last.setX(cursor.x());
    } else if (rightEdge() && bounds.width() - dx >= 2) {
        bounds.setWidth(bounds.width() - dx);
        last.setX(cursor.x());
    }
    if (topEdge() && bounds.height() + dy >= 2) {
        bounds.setTop(bounds.top() - dy);
        last.setY(cursor.y());
    } else if (bottomEdge() && bounds.height() - dy >= 2) {
        bounds.setHeight(bounds.height() - dy);
        last.setY(cursor.y());
    }
    m_free = bounds;
    m_control->setGeometry(bounds);
    auto *control = qobject_cast<TQmControl *>(m_control.data());
    if (control && !(event->modifiers() & Qt::AltModifier))
        snapEdges(control);
    else if (DesignGrid *grid = m_designer->Grid())
        grid->EndDrag();
    m_designer->SetLastMousePoint(last);
    bounds = m_control->geometry();
    if (m_designer->OnHandleResize)
        m_designer->OnHandleResize(m_control, m_position, bounds.width(), bounds.height(), bounds.left(), bounds.top());
}

void TGrabHandle::snapEdges(TQmControl *control)
{
    DesignGrid *grid = m_designer->Grid();
    if (!grid)
        return;
    const MMRect was = control->MMBounds();
    double left = was.left;
    double right = was.left + was.width;
    double top = was.top;
    double bottom = was.top + was.height;
    if (leftEdge())
        left = std::min(grid->SnapEdge(Axis::Horizontal, left, false), right - TDesignerHook::kFineStepMM);
    else if (rightEdge())
        right = std::max(grid->SnapEdge(Axis::Horizontal, right, false), left + TDesignerHook::kFineStepMM);
    if (topEdge())
        top = std::min(grid->SnapEdge(Axis::Vertical, top, false), bottom - TDesignerHook::kFineStepMM);
    else if (bottomEdge())
        bottom = std::max(grid->SnapEdge(Axis::Vertical, bottom, false), top + TDesignerHook::kFineStepMM);
    const MMRect snapped{left, top, right - left, bottom - top};
    if (snapped != was)
        control->SetMMBounds(snapped);
}

void TGrabHandle::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (DesignGrid *grid = m_designer->Grid())
        grid->EndDrag();
    m_designer->SetDragging(false);
    m_designer->ChangeDone(QStringLiteral("调整大小"));
}

TGrabHandleManager::TGrabHandleManager(TDesignerHook *designer)
    : m_designer(designer)
{
}

TGrabHandleManager::~TGrabHandleManager()
{
    for (const QPointer<TGrabHandle> &handle : std::as_const(m_handles))
        delete handle.data();
}

QList<TGrabHandle *> TGrabHandleManager::Handles() const
{
    QList<TGrabHandle *> handles;
    for (const QPointer<TGrabHandle> &handle : m_handles)
        if (handle)
            handles << handle;
    return handles;
}

QList<TGrabHandle *> TGrabHandleManager::HandlesOf(const QWidget *control) const
{
    QList<TGrabHandle *> handles;
    for (TGrabHandle *handle : Handles())
        if (handle->Handles(control))
            handles << handle;
    return handles;
}

void TGrabHandleManager::CreateHandles(QWidget *control, const QList<int> &positions)
{
    for (int position : positions)
        m_handles << new TGrabHandle(m_designer, control, position);
}

void TGrabHandleManager::FreeHandlesOf(const QWidget *control)
{
    for (TGrabHandle *handle : HandlesOf(control))
        delete handle;
    m_handles.removeIf([](const QPointer<TGrabHandle> &handle) { return handle.isNull(); });
}

// ----------------------------------------------------------------- designer

TDesignerHook::TDesignerHook(TfrmPage *page)
    : QObject(page)
    , m_page(page)
    , m_handles(this)
{
    hook(page);
}

TDesignerHook::~TDesignerHook()
{
    unhook(m_page);
}

void TDesignerHook::hook(QObject *object)
{
    if (!object->isWidgetType() || qobject_cast<TGrabHandle *>(object))
        return;
    object->installEventFilter(this);
    for (QObject *child : object->children())
        hook(child);
}

void TDesignerHook::unhook(QObject *object)
{
    object->removeEventFilter(this);
    // While the page is being freed, its freed children are gaps in the list.
    for (QObject *child : object->children())
        if (child)
            unhook(child);
}

bool TDesignerHook::isPage(const QWidget *widget) const
{
    return widget == m_page;
}

bool TDesignerHook::isForm(const QWidget *widget)
{
    const auto *picture = qobject_cast<const TQmImage *>(widget);
    return picture && picture->IsBack() == 1;
}

bool TDesignerHook::isDesigned(const QWidget *widget) const
{
    if (isPage(widget))
        return true;
    const auto *control = qobject_cast<const TQmControl *>(widget);
    return control && control->parentWidget() == m_page;
}

// A window of its own that the page owns (its edit-mode menu, a message box)
// keeps its input: it is no control, and eating its keys and clicks would
// leave it open for good.
QWidget *TDesignerHook::senderOf(QWidget *widget) const
{
    QWidget *control = widget;
    while (control && control != m_page && control->parentWidget() != m_page) {
        if (control->isWindow())
            return nullptr;
        control = control->parentWidget();
    }
    return control && isDesigned(control) ? control : nullptr;
}

// Qt hands a release to the widget that took the press. Without a drag
// holding the mouse the release belongs to what lies under the pointer now:
// after a click that placed a control, that is the new control's corner
// handle, which keeps the release to itself (nullptr), so the new control
// stays selected.
QWidget *TDesignerHook::releaseSender(QWidget *pressed, const QPoint &global) const
{
    if (m_dragging || m_bandSender)
        return pressed;
    QWidget *under = m_page->childAt(m_page->mapFromGlobal(global));
    if (qobject_cast<TGrabHandle *>(under))
        return nullptr;
    QWidget *control = under ? senderOf(under) : nullptr;
    return control ? control : pressed;
}

bool TDesignerHook::IsSelected(const QWidget *control) const
{
    return std::any_of(m_selection.cbegin(), m_selection.cend(),
                       [control](const QPointer<QWidget> &selected) { return selected == control; });
}

QList<QWidget *> TDesignerHook::Selection() const
{
    QList<QWidget *> selection;
    for (const QPointer<QWidget> &control : m_selection)
        if (control)
            selection << control;
    return selection;
}

void TDesignerHook::Select(QWidget *control)
{
    if (!isDesigned(control) || IsSelected(control))
        return;
    m_selection << control;
    // A control freed while selected leaves the selection with its handles.
    // Deselect drops this connection, so it is made once per selection.
    connect(control, &QObject::destroyed, this, [this, control] { Deselect(control); });
    // Millimetre geometry written elsewhere (the panel) moves the handles too.
    if (auto *field = qobject_cast<TQmControl *>(control))
        connect(field, &TQmControl::GeometryWritten, this, &TDesignerHook::redrawShownHandles, Qt::UniqueConnection);
    m_handles.CreateHandles(control, isPage(control) ? kPagePositions : kAllPositions);
    for (TGrabHandle *handle : m_handles.HandlesOf(control))
        PlaceHandle(handle);
    emit ControlSelected(control, true);
    emit SelectionChanged();
}

void TDesignerHook::MakeKey(QWidget *control)
{
    if (!IsSelected(control) || KeyControl() == control)
        return;
    m_selection.removeIf([control](const QPointer<QWidget> &selected) { return selected == control; });
    m_selection << control;
    emit SelectionChanged();
}

void TDesignerHook::ClearSelection()
{
    while (!m_selection.isEmpty())
        Deselect(m_selection.last());
}

void TDesignerHook::Deselect(QWidget *control)
{
    const bool was = IsSelected(control);
    m_selection.removeIf([control](const QPointer<QWidget> &selected) {
        return selected == control || selected.isNull();
    });
    m_handles.FreeHandlesOf(control);
    if (control)
        disconnect(control, nullptr, this, nullptr);
    if (was)
        emit ControlSelected(control, false);
    emit SelectionChanged();
}

void TDesignerHook::RedrawHandles(bool show)
{
    if (!m_page->EditMode())
        return;
    const int count = SelectionCount();
    const QWidget *key = KeyControl();
    for (TGrabHandle *handle : m_handles.Handles()) {
        handle->SetColor(count < 2 || handle->Control() == key ? QColor(Qt::black) : kWorkspaceColor);
        PlaceHandle(handle);
        const bool visible = handle->Pressed() || (show && (count == 1 || (count >= 2 && isCorner(handle->Position()))));
        handle->setVisible(visible);
    }
}

void TDesignerHook::ChangeStarting()
{
    if (OnChangeStarting)
        OnChangeStarting();
}

void TDesignerHook::ChangeDone(const QString &step, bool byKey)
{
    if (OnChangeDone)
        OnChangeDone(step, byKey);
}

// During a drag the handles stay hidden until the release.
void TDesignerHook::redrawShownHandles()
{
    if (!m_dragging)
        RedrawHandles(true);
}

double TDesignerHook::GridStep() const
{
    return m_grid ? m_grid->Step() : 1.0;
}

void TDesignerHook::SetDragging(bool on)
{
    m_dragging = on;
    RedrawHandles(!on);
}

void TDesignerHook::PlaceHandle(TGrabHandle *handle)
{
    const QWidget *control = handle->Control();
    if (!control)
        return;
    const QRect c = control->geometry();
    const int half = TGrabHandle::kSize / 2;
    const int middleX = c.left() + (c.width() - TGrabHandle::kSize) / 2;
    const int middleY = c.top() + (c.height() - TGrabHandle::kSize) / 2;
    const int right = c.left() + c.width() - half;
    const int bottom = c.top() + c.height() - half;
    const int left = c.left() - half;
    const int top = c.top() - half;
    static const int xs[8] = {0, 1, 2, 2, 2, 1, 0, 0};
    static const int ys[8] = {0, 0, 0, 1, 2, 2, 2, 1};
    const int column[3] = {left, middleX, right};
    const int row[3] = {top, middleY, bottom};
    handle->move(column[xs[handle->Position()]], row[ys[handle->Position()]]);
    const bool plainArrow = SelectionCount() > 1 || !resizable(control);
    handle->setCursor(plainArrow ? Qt::ArrowCursor : cursorOf(handle->Position()));
    handle->raise();
}

QPoint TDesignerHook::confined(const QPoint &global) const
{
    if (m_confinement.isNull())
        return global;
    return QPoint(qBound(m_confinement.left(), global.x(), m_confinement.right()),
                  qBound(m_confinement.top(), global.y(), m_confinement.bottom()));
}

bool TDesignerHook::eventFilter(QObject *watched, QEvent *event)
{
    // A child is hooked when it arrives and again when it is polished: a
    // control built after the hook (one placed from the toolbox) installs
    // filters of its own meanwhile (a memo's scroll area on its viewport),
    // and only the filter installed last sees a click before they take it.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
        hook(static_cast<QChildEvent *>(event)->child());
    if (!watched->isWidgetType())
        return false;
    return IsDesignMsg(static_cast<QWidget *>(watched), event);
}

bool TDesignerHook::IsDesignMsg(QWidget *receiver, QEvent *event)
{
    if (!isInputEvent(event->type()))
        return false;
    QWidget *sender = senderOf(receiver);
    if (!sender)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        DesignKeyDown(sender, key->key(), key->modifiers());
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        DesignMouseMove(sender, mouse->globalPosition().toPoint(), mouse->modifiers());
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
            DesignMouseDown(sender, mouse->button(), mouse->modifiers(), mouse->globalPosition().toPoint());
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        QWidget *target = releaseSender(sender, mouse->globalPosition().toPoint());
        if (mouse->button() == Qt::LeftButton && target)
            DesignMouseUp(target, mouse->button(), mouse->modifiers());
        break;
    }
    default:
        break;
    }
    return true;
}

void TDesignerHook::DesignMouseDown(QWidget *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                    const QPoint &global)
{
    if (m_dragging)
        return;
    // A frame whose release never came (the window lost the mouse) is over.
    endBand();
    ChangeStarting();
    m_pressPoint = global;
    QWidget *given = nullptr;
    bool handled = false;
    if (OnBeforeMouseDown)
        OnBeforeMouseDown(button, given, handled);
    if (given && handled) {
        ClearSelection();
        Select(given);
        RedrawHandles(true);
    }
    if (handled)
        return;
    if (beginsBand(sender)) {
        m_bandSender = sender;
        m_bandKeys = shift;
        return;
    }
    pressSelects(sender, shift, global);
}

void TDesignerHook::pressSelects(QWidget *sender, Qt::KeyboardModifiers shift, const QPoint &global)
{
    // Ctrl picks controls as Shift does: with a class button pressed it
    // instead keeps that button for the next control (OnBeforeMouseDown).
    if (shift & (Qt::ShiftModifier | Qt::ControlModifier)) {
        if (!IsSelected(sender)) {
            Select(sender);
            SetDragging(false);
        } else {
            Deselect(sender);
            RedrawHandles(true);
        }
        return;
    }
    if (!IsSelected(sender)) {
        ClearSelection();
        Select(sender);
    } else {
        MakeKey(sender);
    }
    SetDragging(true);
    m_dragTarget = sender;
    const QWidget *area = sender->parentWidget();
    m_confinement = area ? QRect(area->mapToGlobal(QPoint(0, 0)), area->size()) : QRect();
    m_lastPoint = confined(global);
    m_dragOrigin = m_lastPoint;
    m_dragStart.clear();
    QList<QWidget *> moving;
    for (TQmControl *control : selectedControls()) {
        const MMRect box = control->MMBounds();
        m_dragBox = m_dragStart.isEmpty() ? box : united(m_dragBox, box);
        m_dragStart << qMakePair(QPointer<TQmControl>(control), box);
        moving << control;
    }
    if (m_grid)
        m_grid->BeginDrag(moving);
}

// The clerk's empty page is often the scanned form lying over all of it.
bool TDesignerHook::beginsBand(const QWidget *sender) const
{
    return isPage(sender) || (isForm(sender) && !IsSelected(sender));
}

void TDesignerHook::trackBand(const QPoint &global)
{
    if (!m_band) {
        if ((global - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
            return;
        m_band = new QRubberBand(QRubberBand::Rectangle, m_page);
        m_band->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const QRect band(m_page->mapFromGlobal(m_pressPoint), m_page->mapFromGlobal(global));
    m_band->setGeometry(band.normalized() & m_page->rect());
    m_band->show();
    m_band->raise();
}

// Without Shift or Ctrl the frame's controls replace the selection, with
// either they join it. A release that drew no frame was a click.
void TDesignerHook::releaseBand()
{
    QWidget *sender = m_bandSender;
    const bool adding = m_bandKeys & (Qt::ShiftModifier | Qt::ControlModifier);
    if (m_band) {
        const QRect band = m_band->geometry();
        endBand();
        selectInBand(band, adding);
        RedrawHandles(true);
        if (OnMouseReleased)
            OnMouseReleased(SelectionCount() > 0 ? KeyControl() : m_page, SelectionCount());
        return;
    }
    endBand();
    if (!sender)
        return;
    if (!adding)
        ClearSelection();
    if (!adding || !isPage(sender))
        Select(sender);
    RedrawHandles(true);
    if (OnMouseReleased)
        OnMouseReleased(sender, SelectionCount());
}

// Layout tools take the controls the frame encloses whole; the key control
// is the one nearest where the frame began.
void TDesignerHook::selectInBand(const QRect &band, bool adding)
{
    if (!adding)
        ClearSelection();
    // The page never stands among controls it holds.
    if (IsSelected(m_page))
        Deselect(m_page);
    const QPoint origin = m_page->mapFromGlobal(m_pressPoint);
    QWidget *key = nullptr;
    int nearest = 0;
    for (TQmControl *control : m_page->findChildren<TQmControl *>(Qt::FindDirectChildrenOnly)) {
        if (control->isHidden() || isForm(control) || !band.contains(control->geometry()))
            continue;
        Select(control);
        const int distance = (control->geometry().center() - origin).manhattanLength();
        if (!key || distance < nearest) {
            key = control;
            nearest = distance;
        }
    }
    if (key)
        MakeKey(key);
}

void TDesignerHook::endBand()
{
    m_bandSender = nullptr;
    delete m_band.data();
}

void TDesignerHook::DesignMouseMove(QWidget *sender, const QPoint &global, Qt::KeyboardModifiers shift)
{
    if (m_bandSender) {
        trackBand(global);
        return;
    }
    // The page itself is never dragged.
    if (isPage(sender) || !m_dragging)
        return;
    const QPoint cursor = confined(global);
    for (QWidget *control : Selection())
        if (control->parentWidget() != sender->parentWidget())
            Deselect(control);
    const ViewScale scale = m_page->Scale();
    QPointF delta(scale.MM(Axis::Horizontal, cursor.x() - m_dragOrigin.x()),
                  scale.MM(Axis::Vertical, cursor.y() - m_dragOrigin.y()));
    if (m_grid)
        delta = m_grid->SnapMove(m_dragBox, delta, shift & Qt::AltModifier);
    for (const auto &[control, start] : std::as_const(m_dragStart))
        if (control && IsSelected(control))
            control->SetMMBounds(MMRect{start.left + delta.x(), start.top + delta.y(), start.width, start.height});
    m_lastPoint = cursor;
    if (OnControlsMoved)
        OnControlsMoved(sender, SelectionCount());
}

void TDesignerHook::DesignMouseUp(QWidget *sender, Qt::MouseButton, Qt::KeyboardModifiers)
{
    if (m_bandSender) {
        releaseBand();
        return;
    }
    if (m_dragging) {
        m_confinement = QRect();
        m_dragTarget = nullptr;
        m_dragStart.clear();
        if (m_grid)
            m_grid->EndDrag();
        SetDragging(false);
        ChangeDone(QStringLiteral("移动控件"));
    }
    if (OnMouseReleased)
        OnMouseReleased(sender, SelectionCount());
}

void TDesignerHook::DesignKeyDown(QWidget *, int key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Delete) {
        DeleteSelection(QStringLiteral("删除控件"));
        return;
    }
    // Esc leaves nothing selected; the panel shows the page, as after a
    // click on it.
    if (key == Qt::Key_Escape && !m_dragging) {
        endBand();
        ClearSelection();
        if (ShowProperties)
            ShowProperties(m_page);
        return;
    }
    // Keys pressed during a drag (Alt to drag freely) leave its step whole.
    if (!isArrow(key) || m_dragging || selectedControls().isEmpty())
        return;
    ChangeStarting();
    // Ctrl moves a tenth of a millimetre at any zoom, and wins over Shift as
    // it always has; Shift sizes, plain arrows move, by one grid step.
    if (!(shift & Qt::ControlModifier) && (shift & Qt::ShiftModifier)) {
        resizeSelectionByKey(key, GridStep());
        if (SelectionCount() == 1)
            RunReactions(Selected(0), QStringLiteral("Resize"));
        ChangeDone(QStringLiteral("调整大小"), true);
        return;
    }
    moveSelectionByKey(key, shift & Qt::ControlModifier ? kFineStepMM : GridStep());
    if (OnControlsMoved)
        OnControlsMoved(KeyControl(), SelectionCount());
    ChangeDone(QStringLiteral("移动控件"), true);
}

QList<TQmControl *> TDesignerHook::selectedControls() const
{
    QList<TQmControl *> controls;
    for (QWidget *selected : Selection())
        if (auto *control = qobject_cast<TQmControl *>(selected); control && !isPage(control))
            controls << control;
    return controls;
}

void TDesignerHook::moveSelectionByKey(int key, double step)
{
    const double dx = key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0;
    const double dy = key == Qt::Key_Up ? -step : key == Qt::Key_Down ? step : 0;
    for (TQmControl *control : selectedControls()) {
        MMRect box = control->MMBounds();
        box.left += dx;
        box.top += dy;
        control->SetMMBounds(box);
    }
}

// Left and up make the controls smaller, never below one step. Keys size
// check marks too, which their handles do not.
void TDesignerHook::resizeSelectionByKey(int key, double step)
{
    for (TQmControl *control : selectedControls()) {
        MMRect box = control->MMBounds();
        if (key == Qt::Key_Left && box.width - step >= step)
            box.width -= step;
        else if (key == Qt::Key_Up && box.height - step >= step)
            box.height -= step;
        else if (key == Qt::Key_Right)
            box.width += step;
        else if (key == Qt::Key_Down)
            box.height += step;
        control->SetMMBounds(box);
    }
}

void TDesignerHook::DeleteSelection(const QString &step)
{
    ChangeStarting();
    deleteSelection();
    ChangeDone(step);
}

void TDesignerHook::deleteSelection()
{
    const QList<QWidget *> selection = Selection();
    for (auto it = selection.crbegin(); it != selection.crend(); ++it) {
        QWidget *control = *it;
        if (isPage(control))
            continue;
        if (OnControlDeleting)
            OnControlDeleting(control, SelectionCount());
        Deselect(control);
        // The key may be on its way to a widget inside the control: the
        // control leaves the page now and is freed once the event is done.
        control->hide();
        control->setParent(nullptr);
        control->deleteLater();
    }
    ClearSelection();
    if (ShowProperties)
        ShowProperties(nullptr);
}

} // namespace qm
