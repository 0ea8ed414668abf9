#pragma once
#include "controls/TQmControl.h"
#include "page/EnterOrder.h"
#include "page/NameTagLayer.h"
#include "rtti/EventBinding.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollBar;

namespace qm {

class TDrawPanel;
struct DocumentReadResult;

// The one template page: a template is shown, filled in and designed on it.
// Opening a template clears it and rebuilds it from a template document.
//
// The page's parent is the view: the rulers and scroll bars are laid on it
// beside the page. They belong to the page, not to the view's children, so
// they survive ClearPage.
class TfrmPage : public QWidget, public HandlerReceiver, public PageHost {
    Q_OBJECT
    Q_PROPERTY(double MMWidth READ MMWidth WRITE setMMWidth)
    Q_PROPERTY(double MMHeight READ MMHeight WRITE setMMHeight)
    Q_PROPERTY(int PrintDir READ PrintDir WRITE setPrintDir)
    Q_PROPERTY(double OffSetX READ OffSetX WRITE setOffSetX)
    Q_PROPERTY(double OffSetY READ OffSetY WRITE setOffSetY)
    Q_PROPERTY(bool Loading READ Loading WRITE setLoading)
public:
    explicit TfrmPage(QWidget *parent = nullptr);
    ~TfrmPage() override;

    // The size is held in millimetres (two decimals); the page's pixels
    // follow at the zoom. Writing a size also stretches the matching ruler
    // along the page.
    double MMWidth() const;
    void setMMWidth(double mm);
    double MMHeight() const;
    void setMMHeight(double mm);
    int PrintDir() const { return m_printDir; }
    void setPrintDir(int direction) { m_printDir = direction; }
    double OffSetX() const { return m_offSetX; }
    void setOffSetX(double mm) { m_offSetX = mm; }
    double OffSetY() const { return m_offSetY; }
    void setOffSetY(double mm) { m_offSetY = mm; }
    bool Loading() const override { return m_loading; }
    TQmControl *ControlNamed(const QString &name) const override;
    void setLoading(bool loading) { m_loading = loading; }

    // Clears the page and builds it from the template document at `path`; a
    // path without a file leaves the page empty. Throws QmError when the
    // document cannot be read; the controls read so far stay.
    void LoadDocument(const QString &path);
    // The same for a document's bytes (a print snapshot kept compressed);
    // `sourceName` names them in messages.
    void LoadDocumentBytes(const QByteArray &bytes, const QString &sourceName);
    // Writes the page as a template document; with values for a print
    // snapshot. The name tags are removed first: a caller that stays in edit
    // mode brings them back with CreateNameTags. Every kind a bound control
    // names is then made in the data object store if it is missing.
    // Throws QmError naming the file (template or store) that cannot be
    // written.
    void SaveDocument(const QString &path, bool withValues);
    // Frees every control of the page.
    void ClearPage();

    // The field controls in the order a document lists them: those without a
    // window of their own first, then the windowed ones, each group from the
    // bottom of the stack to the top.
    QList<TQmControl *> ControlsInDocumentOrder() const;
    // A new field control of the registered class so named, owned by the
    // page, shown, in the Enter order (labels and pictures below the windowed
    // controls); nullptr for any other name, an editor class's too.
    TQmControl *NewControl(const QString &className);
    // A control placed from the toolbox: a new control of the class with its
    // top left corner at `at` (page pixels), the next free name, the last
    // place in the Enter order, its name tag and the class's initial values
    // (events bound to the page). nullptr for an unknown class.
    TQmControl *CreateControl(const QString &className, const QPoint &at);
    // Brings a control to the front or sends it to the back of its layer:
    // the form's pictures lie lowest, then the other controls without a
    // window of their own, then the windowed ones, so that no picture or
    // label ever hides a field the clerk fills in.
    void Restack(TQmControl *control, bool toFront);

    // Edit mode shows a name tag on every control; nothing happens when the
    // page already is in the requested mode.
    bool EditMode() const { return m_editMode; }
    void SetEditMode(bool on);

    // Rulers along the top and left edge of the page, on the view; a page
    // without a view shows none.
    void ShowRulers(bool on);
    bool RulersShown() const { return m_rulersShown; }
    // The rulers run along the page's whole width and height.
    void FitRulers();
    // The printer offsets moved: the red lines follow.
    void RepaintRulers();
    TDrawPanel *HorizontalRuler() const;
    TDrawPanel *VerticalRuler() const;

    // The view's zoom, ViewScale::kMinZoom to kMaxZoom: the page, its
    // controls, rulers and name tags follow it; the template never changes.
    // `anchor` (page pixels) stays under the same point of the view.
    double Zoom() const override { return m_zoom; }
    ViewScale Scale() const { return ViewScale(m_zoom); }
    void SetZoom(double zoom, const QPoint &anchor = QPoint());
    void ZoomIn();
    void ZoomOut();
    // The whole width of the page fits the view.
    void ZoomToWidth();

    // Scrolls the view so that `control` (a control of the page or a widget
    // inside one) can be seen.
    void ScrollIntoView(QWidget *control);
    // One mouse-wheel notch: 2 pixels, only while the vertical bar shows.
    void WheelScroll(bool down);
    // The view changed size: the scroll bars are laid out again.
    void ViewResized();
    QScrollBar *HorizontalScrollBar() const;
    QScrollBar *VerticalScrollBar() const;

    // The main window's Ctrl relay: while Ctrl is held the toolbox keeps its
    // class button pressed after a control is placed.
    void ControlKeyState(bool down);
    bool KeepTool() const { return m_keepTool; }

    // Runs a combo's change event once the handling of its item choice has
    // returned (the fill of its binding group comes first). A combo freed in
    // between is passed over.
    void PostComboChange(TQmControl *combo);

    // "Qm" and the smallest number no control of the page uses.
    QString NewControlName() const;
    // The names `count` controls placed one after the other would get.
    QStringList NewControlNames(int count) const;

    // A name tag sits on a control's top edge and shows its Name. The
    // control's Hint holds the tag's identity, so hints are emptied when the
    // tags go. CreateNameTags tags every control and puts every tag back on
    // its control, stacked as the controls are.
    void CreateNameTags();
    void RemoveNameTags();
    // Puts the control's tag (made when missing) back on its top edge.
    void UpdateNameTag(QWidget *control, bool toFront);
    // Frees the control's tag, if it has one.
    void RemoveNameTag(const QWidget *control);
    // What the control's tag shows and where, when it has one.
    std::optional<NameTagShown> NameTagOf(const QWidget *control) const;

    // Keeps amounts, capitals and sync groups in step after `sender` changed.
    void NotifyEvent(QObject *sender);
    // The clerk chose an item of a combo's list: a bound combo fills the
    // other controls of its binding group from the same record. The combo's
    // change event runs once the choice has been handled, so its value
    // reaches the sync partners and capitals as a typed one does.
    void ComboSelectTarget(QObject *sender);
    // F2 in a bound control: the clerk picks a record for the binding group.
    void ChooseTarget(QObject *sender, EventArgs &args);
    // A bound combo's list, read again from the data object store.
    void RefreshTarget(QObject *sender);

    // Handlers that documents may bind to control events by name.
    QStringList HandlerNames() const override;
    void RunHandler(const QString &name, QObject *sender, EventArgs &args) override;

    int TabOrderOf(const TQmControl *control) const override;
    void SetTabOrderOf(TQmControl *control, int order) override;

signals:
    void EditModeChanged(bool on);
    // For edit mode: the page was emptied, one of its rulers clicked, its
    // size written, its view scrolled, or the Ctrl key released.
    void Cleared();
    void RulerClicked();
    void SizeWritten();
    void Scrolled();
    void KeepToolReleased();
    void ZoomChanged(double zoom);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;
    void indexName(QObject *child, const QString &name);
    void unindexName(const QObject *child);

private:
    void loadDocument(const std::function<DocumentReadResult()> &read);
    void removeControls();
    void AdoptControl(TQmControl *control);
    void applyFocusChain();
    void pruneTabList() const;
    bool isOnPage(const TQmControl *control) const;

    void createRulers();
    QScrollBar *createScrollBar(Qt::Orientation orientation);
    int rulerWidth() const;
    int rulerHeight() const;
    // Lays the scroll bars on the view after the page or the view changed size.
    void FormResize();
    void layHorizontalBar(QWidget *view, int contentWidth, int contentHeight);
    void layVerticalBar(QWidget *view, int contentWidth, int contentHeight);
    // Follows a scroll bar's position with the page and its rulers.
    void ScrollBarScroll(QScrollBar *bar);
    void scrollTo(QScrollBar *bar, int position);

    // The page's size: only width and height count.
    void followPixels() const;
    void placeSize();
    QPoint viewCentre() const;

    NameTagLayer *tagLayer();
    void raiseTagLayer();
    void followNameTags();

    // Pruned of controls that left the page only when asked, hence mutable.
    mutable EnterOrder m_tabList;
    // The page's children by name (case folded), so that controls find each
    // other by name without walking the page; kept as names change.
    QHash<QString, QList<QObject *>> m_byName;
    QHash<const QObject *, QString> m_nameOf;
    mutable bool m_tabListStale = false;
    // Windowed controls are never restacked, so the first one made that
    // still lives stays the lowest: windowless controls go right below it.
    QPointer<TQmControl> m_lowestWindowed;
    QPointer<NameTagLayer> m_tagLayer;
    QPointer<TDrawPanel> m_horizontalRuler;
    QPointer<TDrawPanel> m_verticalRuler;
    QPointer<QScrollBar> m_horizontalBar;
    QPointer<QScrollBar> m_verticalBar;
    mutable MMPlacement m_placement;
    double m_zoom = 1.0;
    int m_printDir = 0;
    double m_offSetX = 5;
    double m_offSetY = 5;
    bool m_loading = false;
    bool m_editMode = false;
    bool m_rulersShown = false;
    bool m_keepTool = false;
};

} // namespace qm
