#pragma once
#include "common/Geometry.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRubberBand>
#include <QWidget>

#include <functional>


namespace qm {

class DesignGrid;
class TDesignerHook;
class TfrmPage;
class TQmControl;

// One of the eight small squares around a selected control (three for the
// page itself) that resize it when dragged. It lies on the control's parent,
// above the controls, never inside them.
class TGrabHandle : public QWidget {
    Q_OBJECT
public:
    // 0 top left, then clockwise: 1 top, 2 top right, 3 right, 4 bottom
    // right, 5 bottom, 6 bottom left, 7 left.
    TGrabHandle(TDesignerHook *designer, QWidget *control, int position);

    static constexpr int kSize = 4;

    QWidget *Control() const { return m_control; }
    bool Handles(const QWidget *control) const { return m_owner == control; }
    int Position() const { return m_position; }
    void SetColor(const QColor &color);
    // True while this handle is being dragged: it stays on screen for the
    // mouse but shows nothing, like the hidden others.
    bool Pressed() const { return m_pressed; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool leftEdge() const { return m_position == 0 || m_position == 6 || m_position == 7; }
    bool rightEdge() const { return m_position >= 2 && m_position <= 4; }
    bool topEdge() const { return m_position <= 2; }
    bool bottomEdge() const { return m_position >= 4 && m_position <= 6; }
    // The dragged edges of a field control onto what they snap to.
    void snapEdges(TQmControl *control);

    TDesignerHook *m_designer;
    QPointer<QWidget> m_control;
    // Whose handle this is, also while that control is being freed.
    const QWidget *m_owner;
    int m_position;
    QColor m_color = Qt::black;
    bool m_pressed = false;
    // Where the pointer alone has put the control: snapping shows it
    // elsewhere, and the next step goes on from here, so an edge leaves a
    // line once the pointer is far enough away.
    QRect m_free;
};

// Owns every grab handle of one designer; freeing it frees them all.
class TGrabHandleManager {
public:
    explicit TGrabHandleManager(TDesignerHook *designer);
    ~TGrabHandleManager();
    TGrabHandleManager(const TGrabHandleManager &) = delete;
    TGrabHandleManager &operator=(const TGrabHandleManager &) = delete;

    TDesignerHook *Designer() const { return m_designer; }
    QList<TGrabHandle *> Handles() const;
    QList<TGrabHandle *> HandlesOf(const QWidget *control) const;
    void CreateHandles(QWidget *control, const QList<int> &positions);
    void FreeHandlesOf(const QWidget *control);

private:
    TDesignerHook *m_designer;
    QList<QPointer<TGrabHandle>> m_handles;
};

// The designer of edit mode: it sees every key and mouse event of the page
// and of everything on it before they do and consumes them, so that controls
// never react to input while they are designed. It keeps the selection with
// its grab handles and tells the page what happened through five events.
// Positions are pixels of the page's client area.
class TDesignerHook : public QObject {
    Q_OBJECT
public:
    // Attaches to the page: it and every widget on it, also those added
    // later, send their input here first. Freeing the designer detaches it.
    explicit TDesignerHook(TfrmPage *page);
    ~TDesignerHook() override;

    TfrmPage *Page() const { return m_page; }

    // The grid the selection snaps to while dragged and whose step the
    // arrow keys move by; without one nothing snaps and keys move 1 mm.
    void SetGrid(DesignGrid *grid) { m_grid = grid; }
    DesignGrid *Grid() const { return m_grid; }
    double GridStep() const;
    // Ctrl with the arrow keys moves or sizes by this at any zoom.
    static constexpr double kFineStepMM = 0.1;

    // Appends the page or one of its field controls to the selection with its
    // handles; anything else, or a control already selected, is left alone.
    void Select(QWidget *control);
    void ClearSelection();
    void Deselect(QWidget *control);
    int SelectionCount() const { return int(m_selection.size()); }
    QWidget *Selected(int index) const { return m_selection.value(index); }
    bool IsSelected(const QWidget *control) const;
    QList<QWidget *> Selection() const;
    // Deletes the selected field controls as the Delete key does, as one
    // step of that name.
    void DeleteSelection(const QString &step);
    // The key control, the one the others are arranged after: the last one
    // selected or clicked, the last in the selection.
    QWidget *KeyControl() const { return Selected(SelectionCount() - 1); }
    void MakeKey(QWidget *control);

    // Colours, places and shows the handles: all eight of a single control,
    // the corners of each of several (in the workspace colour, the key
    // control's in black).
    void RedrawHandles(bool show);
    void SetDragging(bool on);
    bool Dragging() const { return m_dragging; }
    void PlaceHandle(TGrabHandle *handle);
    TGrabHandleManager &Handles() { return m_handles; }

    // The screen point of the button press being handled.
    QPoint PressPoint() const { return m_pressPoint; }
    // The screen point of the last drag step applied; the handles share it.
    QPoint LastMousePoint() const { return m_lastPoint; }
    void SetLastMousePoint(const QPoint &point) { m_lastPoint = point; }

    // Decides for one event of the page or a widget on it; true consumes it.
    bool IsDesignMsg(QWidget *receiver, QEvent *event);

    // The frame dragged on the empty page, in page pixels, while it shows.
    QRubberBand *Band() const { return m_band; }

    // The five events, answered by the page's edit mode.
    std::function<void(Qt::MouseButton button, QWidget *&control, bool &handled)> OnBeforeMouseDown;
    std::function<void(QWidget *control, int count)> OnControlsMoved;
    std::function<void(QWidget *control, int count)> OnMouseReleased;
    std::function<void(QWidget *control, int position, int width, int height, int left, int top)> OnHandleResize;
    std::function<void(QWidget *control, int count)> OnControlDeleting;
    // The property panel: Delete empties it (with nullptr).
    std::function<void(QWidget *control)> ShowProperties;
    // A gesture that changed the page is over (a drag, a handle drag, a key
    // step, a deletion): one step for undo, named in the clerk's words.
    // A run of key steps of the same kind may be taken back as one (byKey).
    std::function<void(const QString &step, bool byKey)> OnChangeDone;
    void ChangeDone(const QString &step, bool byKey = false);
    // A press or a key may begin such a gesture: what the page is now is
    // what a step would go back to.
    std::function<void()> OnChangeStarting;
    void ChangeStarting();

signals:
    void SelectionChanged();
    // A control joined the selection or left it.
    void ControlSelected(QWidget *control, bool selected);

protected:
    virtual void DesignMouseDown(QWidget *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &global);
    virtual void DesignMouseUp(QWidget *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift);
    virtual void DesignMouseMove(QWidget *sender, const QPoint &global, Qt::KeyboardModifiers shift);
    virtual void DesignKeyDown(QWidget *sender, int key, Qt::KeyboardModifiers shift);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redrawShownHandles();
    void hook(QObject *object);
    void unhook(QObject *object);
    // The page, or the field control of the page that holds `widget`;
    // nullptr for what the designer leaves alone (grab handles, name tags,
    // windows the page owns, anything off the page).
    QWidget *senderOf(QWidget *widget) const;
    // Only the page and its field controls are selected, moved and deleted.
    bool isDesigned(const QWidget *widget) const;
    QWidget *releaseSender(QWidget *pressed, const QPoint &global) const;
    bool isPage(const QWidget *widget) const;
    // The scanned form, a picture lying behind everything on the page.
    static bool isForm(const QWidget *widget);
    QPoint confined(const QPoint &global) const;
    // A press on a control: with Shift or Ctrl it joins or leaves the
    // selection; without, it is selected (or made the key control of the
    // selection it is in) and a drag begins.
    void pressSelects(QWidget *sender, Qt::KeyboardModifiers shift, const QPoint &global);
    // A press on the empty page (or on the form, not selected) may begin a
    // frame; a release without one was a click there.
    bool beginsBand(const QWidget *sender) const;
    void trackBand(const QPoint &global);
    void releaseBand();
    void selectInBand(const QRect &band, bool adding);
    void endBand();
    void deleteSelection();
    // The selected field controls by `step` millimetres along the arrow.
    void moveSelectionByKey(int key, double step);
    void resizeSelectionByKey(int key, double step);
    QList<TQmControl *> selectedControls() const;

    TfrmPage *m_page;
    TGrabHandleManager m_handles;
    QList<QPointer<QWidget>> m_selection;
    QPointer<QWidget> m_dragTarget;
    QPoint m_lastPoint;
    QPoint m_pressPoint;
    QRect m_confinement;
    bool m_dragging = false;
    // A drag moves the controls from where the press found them, so its
    // snapping never adds up: where each stood, their joint box, and the
    // point the drag is measured from.
    QList<QPair<QPointer<TQmControl>, MMRect>> m_dragStart;
    MMRect m_dragBox;
    QPoint m_dragOrigin;
    DesignGrid *m_grid = nullptr;
    // The press that may begin a frame: where it hit, with which keys.
    QPointer<QWidget> m_bandSender;
    Qt::KeyboardModifiers m_bandKeys;
    QPointer<QRubberBand> m_band;
};

} // namespace qm
