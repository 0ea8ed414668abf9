// The main window's input: the hit test of its edges, keys and the mouse wheel
// seen before the focused control, edge sizing and the title drag.
#include "app/Unt_Main.h"

#include "app/Unt_NewNavBarView.h"
#include "common/ProgramFolder.h"
#include "controls/TQmMemo.h"
#include "page/Unt_Page.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

namespace qm {

namespace {

// Gives the edge set for startSystemResize. Client, and any area without a case here, gives an
// empty set.
Qt::Edges edgesOf(HitArea area)
{
    switch (area) {
    case HitArea::Left: return Qt::LeftEdge;
    case HitArea::Right: return Qt::RightEdge;
    case HitArea::Top: return Qt::TopEdge;
    case HitArea::Bottom: return Qt::BottomEdge;
    case HitArea::TopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case HitArea::BottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case HitArea::BottomRight: return Qt::BottomEdge | Qt::RightEdge;
    case HitArea::Client: break;
    }
    return {};
}

// The cursor shown while the pointer rests over a sizable edge or corner; Client gives the plain
// arrow.
Qt::CursorShape cursorOf(HitArea area)
{
    switch (area) {
    case HitArea::Left:
    case HitArea::Right: return Qt::SizeHorCursor;
    case HitArea::Top:
    case HitArea::Bottom: return Qt::SizeVerCursor;
    case HitArea::TopLeft:
    case HitArea::BottomRight: return Qt::SizeFDiagCursor;
    case HitArea::BottomLeft: return Qt::SizeBDiagCursor;
    case HitArea::Client: break;
    }
    return Qt::ArrowCursor;
}

// A field control of the page that holds the widget, or nullptr.
TQmControl *controlOf(QWidget *widget)
{
    // The walk starts at the widget itself and climbs its parents, so an inner editor inside a
    // field control still finds that field.
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *control = qobject_cast<TQmControl *>(w))
            return control;
    return nullptr;
}

} // namespace

// Classifies a global point against the frame rectangle; right and bottom are one past the last
// pixel. Corners are tested before sides, so they win where bands overlap. Example: bounds
// (100,100,800,600) give right 900 and bottom 700; (899,699) is BottomRight, (899,400) Right,
// (101,400) Left, (400,400) Client.
HitArea WMNCHitTest(int x, int y, const QRect &bounds)
{
    const int left = bounds.x();
    const int top = bounds.y();
    const int right = left + bounds.width();
    const int bottom = top + bounds.height();
    if (x >= right - 2 && y >= bottom - 2)
        return HitArea::BottomRight;
    if (x <= left + 2 && y <= top + 3)
        return HitArea::TopLeft;
    if (x <= left + 2 && y >= bottom - 2)
        return HitArea::BottomLeft;
    if (x >= right - 2)
        return HitArea::Right;
    if (y >= bottom - 2)
        return HitArea::Bottom;
    if (x <= left + 2)
        return HitArea::Left;
    if (y <= top + 2)
        return HitArea::Top;
    return HitArea::Client;
}


bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Not consumed: the resize still reaches the panel after pnlViewResize runs.
    if (watched == pnlView && event->type() == QEvent::Resize)
        pnlViewResize();
    // The title image's mouse events are consumed only when handleTitleMouse takes them.
    if (watched == imgTitle && handleTitleMouse(event))
        return true;
    // Mouse events on the window handle go to edge sizing first; the rest fall through to the key
    // and wheel handling.
    if (watched == windowHandle() && handleEdgeSizing(event))
        return true;
    return ApplicationEvents1Message(watched, event);
}

bool TfrmMain::ApplicationEvents1Message(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Only key and wheel events are handled; everything else passes untouched.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::Wheel)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    if (type == QEvent::Wheel) {
        // Wheel events in other windows, such as dialogs, are left to them.
        if (widget->window() != this)
            return false;
        // A side bar taller than its place scrolls itself; when everything
        // fits it passes the wheel on to the window.
        if (widget == m_sideBar || m_sideBar->isAncestorOf(widget))
            return false;
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const int delta = wheel->angleDelta().y();
        // A purely horizontal wheel is swallowed and has no effect.
        if (delta == 0)
            return true;
        // Ctrl+wheel zooms about the point under the mouse.
        if (wheel->modifiers() & Qt::ControlModifier) {
            // The anchor is converted into page coordinates, so SetZoom can keep that point under
            // the mouse.
            const QPoint anchor = m_page->mapFromGlobal(wheel->globalPosition().toPoint());
            const double zoom = m_page->Zoom();
            m_page->SetZoom(delta > 0 ? ViewScale::StepIn(zoom) : ViewScale::StepOut(zoom), anchor);
            return true;
        }
        // Only the sign of delta is passed on, so one notch and a fast spin scroll the same step.
        m_page->WheelScroll(delta < 0);
        return true;
    }
    auto *key = static_cast<QKeyEvent *>(event);
    // Ctrl presses and releases in any window update the page's Ctrl state but are never consumed,
    // so Ctrl still reaches the focused control.
    if (key->key() == Qt::Key_Control) {
        m_page->ControlKeyState(type == QEvent::KeyPress);
        return false;
    }
    // The remaining keys act on press only.
    if (type != QEvent::KeyPress)
        return false;
    // The zoom keys work only in the main window.
    if (widget->window() == this && zoomKey(key))
        return true;
    // F1 opens help from any window, dialogs included.
    if (key->key() == Qt::Key_F1) {
        openHelp();
        return true;
    }
    if (key->key() == Qt::Key_Tab && QApplication::activeWindow() == this) {
        // Tab walks the fields exactly as Enter does.
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        return true;
    }
    // All other keys go to FormKeyDown only when they come from a widget of the main window.
    return widget->window() == this && FormKeyDown(key);
}

// Ctrl+plus (also Ctrl+= on keyboards where plus needs Shift) and Ctrl+minus.
bool TfrmMain::zoomKey(const QKeyEvent *event)
{
    // Without Ctrl, the key is left to the focused control.
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        m_page->ZoomIn();
        return true;
    case Qt::Key_Minus:
        m_page->ZoomOut();
        return true;
    default:
        return false;
    }
}

bool TfrmMain::FormKeyDown(QKeyEvent *event)
{
    // F5 prints in either mode, as the label in the view area promises;
    // Ctrl+F5 shows the print preview.
    if (event->key() == Qt::Key_F5) {
        if (event->modifiers() & Qt::ControlModifier)
            mniPreviewClick();
        else
            mniPrintClick();
        return true;
    }
    // Both the main Return key and the keypad Enter key advance the focus.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    QWidget *focused = QApplication::focusWidget();
    const TQmControl *control = controlOf(focused);
    // Ctrl+Enter starts a new line in a multi-line field.
    if (qobject_cast<const TQmMemo *>(control) && (event->modifiers() & Qt::ControlModifier))
        return false;
    // Focus moves in the window's tab order. The page scrolls only if the new focus lies in a
    // field control inside the page.
    focusNextPrevChild(true);
    if (TQmControl *next = controlOf(QApplication::focusWidget()); next && m_page->isAncestorOf(next))
        m_page->ScrollIntoView(next);
    return true;
}

bool TfrmMain::handleEdgeSizing(QEvent *event)
{
    // Only moves and presses are examined; releases pass through.
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonPress)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint point = mouse->globalPosition().toPoint();
    // A maximized window treats every point as Client, so it shows no sizing cursors and cannot be
    // resized from its edges.
    const HitArea area = isMaximized() ? HitArea::Client : WMNCHitTest(point.x(), point.y(), frameGeometry());
    // m_edgeCursor records whether an override cursor is pushed. Entering an edge pushes once,
    // moving along edges replaces the top cursor, and leaving pops it exactly once, so the
    // override stack stays balanced.
    if (event->type() == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
        const bool edge = area != HitArea::Client;
        if (edge && !m_edgeCursor)
            QGuiApplication::setOverrideCursor(cursorOf(area));
        else if (edge)
            QGuiApplication::changeOverrideCursor(cursorOf(area));
        else if (m_edgeCursor)
            QGuiApplication::restoreOverrideCursor();
        m_edgeCursor = edge;
        // Hover is never consumed, so moves still reach the window.
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && area != HitArea::Client) {
        // The press is consumed once the system resize starts, so the window never sees it as a
        // click.
        windowHandle()->startSystemResize(edgesOf(area));
        return true;
    }
    return false;
}

bool TfrmMain::handleTitleMouse(QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Every move over the title is consumed; only a left-button drag on a window that is not
        // maximized starts the system move.
        if ((mouse->buttons() & Qt::LeftButton) && !isMaximized() && windowHandle())
            windowHandle()->startSystemMove();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // A double-click toggles between maximized and normal size.
        isMaximized() ? showNormal() : showMaximized();
        return true;
    }
    return false;
}

void TfrmMain::openHelp()
{
    // Opens the same Help.html in the program folder that the about box links to.
    QDesktopServices::openUrl(QUrl::fromLocalFile(ProgramPath(QStringLiteral("Help.html"))));
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // A refused confirmation ignores the event, so the window stays open.
    if (!confirm(QStringLiteral("您确定退出本系统吗？"), false)) {
        event->ignore();
        return;
    }
    // Edits not saved are dropped with the window.
    m_page->SetEditMode(false);
    event->accept();
}

} // namespace qm
