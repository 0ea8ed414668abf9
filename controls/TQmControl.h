#pragma once
#include "common/Geometry.h"
#include "controls/ControlValue.h"
#include "controls/TFont.h"
#include "rtti/EventBinding.h"

#include <QHash>
#include <QImage>
#include <QWidget>

namespace qm {

class TQmControl;
struct PrintCanvas;

// What a control asks of the page it lies on (its parent), which implements
// it: the page keeps the Enter order of its windowed controls, and says while
// it is reading a document. Outside a page a control keeps its own TabOrder
// and never loads.
class PageHost {
public:
    virtual ~PageHost() = default;
    virtual int TabOrderOf(const TQmControl *control) const = 0;
    virtual void SetTabOrderOf(TQmControl *control, int order) = 0;
    virtual bool Loading() const = 0;
    // The control of the page with that name, letter case ignored; with two
    // such names the first in stacking order. nullptr for none.
    virtual TQmControl *ControlNamed(const QString &name) const = 0;
    // The view's zoom the page shows its controls at.
    virtual double Zoom() const { return 1.0; }
};

// Whether the control's page is reading a document into itself.
bool IsPageLoading(const QWidget *control);

// The field control of the same page (the control's parent) with that name,
// letter case ignored, or nullptr.
TQmControl *FindPageControl(const QWidget *control, const QString &name);

// Whether the focus leaves a field only for a context menu or another
// window: that is no leaving, and what was being typed stays as it is.
bool IsWindowSwitch(Qt::FocusReason reason);

// The marker painted on controls bound to a data object, "Pic/Target.png".
const QImage &TargetMark();
// Loads the family's shared pictures; throws QmError naming a missing file.
void LoadControlResources();

// Base of every field control on a page. Publishes what all of them share;
// each class declares with Q_PROPERTY which of the other accessors below it
// publishes (a class publishes exactly what its declarations list).
//
// Text-bearing controls wrap a Qt widget (the inner widget) that fills them
// and takes their focus, so that all field controls share one base.
class TQmControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE setName)
    Q_PROPERTY(int Left READ Left WRITE setLeft)
    Q_PROPERTY(int Top READ Top WRITE setTop)
    Q_PROPERTY(int Width READ Width WRITE setWidth)
    Q_PROPERTY(int Height READ Height WRITE setHeight)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisibleFlag)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledFlag)
    Q_PROPERTY(QString Hint READ Hint WRITE setHint)
    Q_PROPERTY(double MMLeft READ MMLeft WRITE setMMLeft)
    Q_PROPERTY(double MMTop READ MMTop WRITE setMMTop)
public:
    explicit TQmControl(QWidget *parent = nullptr);

    QString Name() const { return objectName(); }
    void setName(const QString &name);
    int Left() const { return x(); }
    void setLeft(int left) { move(left, y()); }
    int Top() const { return y(); }
    void setTop(int top) { move(x(), top); }
    int Width() const { return width(); }
    void setWidth(int width) { resize(width, height()); }
    int Height() const { return height(); }
    void setHeight(int height) { resize(width(), height); }
    bool Visible() const { return m_visible; }
    void setVisibleFlag(bool visible);
    bool Enabled() const { return isEnabled(); }
    void setEnabledFlag(bool enabled) { setEnabled(enabled); }
    // Reserved for the designer's name tags.
    QString Hint() const { return m_hint; }
    void setHint(const QString &hint) { m_hint = hint; }

    // Millimetre geometry: held in millimetres (two decimals), the widget's
    // pixels follow at the page's zoom. Pixel writes (Left, a drag step) move
    // the millimetres by that many pixels at the zoom. The size measures the
    // widget less its frame (FramePixels) on each side.
    MMRect MMBounds() const;
    void SetMMBounds(const MMRect &mm);
    double MMLeft() const;
    void setMMLeft(double mm);
    double MMTop() const;
    void setMMTop(double mm);
    double MMWidth() const;
    void setMMWidth(double mm);
    double MMHeight() const;
    void setMMHeight(double mm);

    // Places the widget and its font at the page's zoom.
    void ApplyZoom();
    ViewScale Scale() const;

    // Draws the value on the job's device at the control's millimetre place
    // (PrintPlacement); a class with nothing to print draws nothing.
    virtual void PrintSelf(PrintCanvas *canvas);

    // Whether the value prints wider than the control's box, over the form's
    // neighbouring boxes. Only one-line texts can; a field set to shrink its
    // font to fit never does.
    virtual bool OverflowsBox() const { return false; }

    // The kind of value the control holds; None for controls without one.
    virtual ValueKind Kind() const { return ValueKind::None; }
    // Whether the designer's grab handles resize the control; a class whose
    // size follows a property of its own keeps it.
    virtual bool CanResize() const { return true; }

    // What leaving the field does before the platform's own focus-leave step
    // (a money edit rewrites its amount); a value filled in from a list takes
    // the same step as a typed one. Most classes do nothing.
    virtual void LeaveEdit() {}

    // Windowed controls take part in the Enter order; labels and pictures
    // never take the focus and stay below them.
    virtual bool IsWindowed() const { return true; }
    int TabOrder() const;
    void setTabOrder(int order);
    bool TabStop() const { return m_tabStop; }
    void setTabStop(bool tabStop);

    TFont *Font() const { return m_font; }
    int FontStyle() const { return m_fontStyle; }
    void setFontStyle(int style);

    QString Target() const { return m_target; }
    virtual void setTarget(const QString &target);
    QString SynControl() const { return m_synControl; }
    void setSynControl(const QString &names) { m_synControl = names; }

    EventBinding OnChange() const { return m_events.value(QStringLiteral("OnChange")); }
    void setOnChange(const EventBinding &binding) { m_events.insert(QStringLiteral("OnChange"), binding); }
    EventBinding OnKeyDown() const { return m_events.value(QStringLiteral("OnKeyDown")); }
    void setOnKeyDown(const EventBinding &binding) { m_events.insert(QStringLiteral("OnKeyDown"), binding); }
    EventBinding OnSelect() const { return m_events.value(QStringLiteral("OnSelect")); }
    void setOnSelect(const EventBinding &binding) { m_events.insert(QStringLiteral("OnSelect"), binding); }
    EventBinding OnDropDown() const { return m_events.value(QStringLiteral("OnDropDown")); }
    void setOnDropDown(const EventBinding &binding) { m_events.insert(QStringLiteral("OnDropDown"), binding); }
    EventBinding OnClick() const { return m_events.value(QStringLiteral("OnClick")); }
    void setOnClick(const EventBinding &binding) { m_events.insert(QStringLiteral("OnClick"), binding); }

    // The change event stays silent while a blocker lives (values written by
    // the program, not typed by the clerk).
    class ChangeEventBlocker {
    public:
        explicit ChangeEventBlocker(TQmControl *control);
        ~ChangeEventBlocker();
        ChangeEventBlocker(const ChangeEventBlocker &) = delete;
        ChangeEventBlocker &operator=(const ChangeEventBlocker &) = delete;

    private:
        TQmControl *m_control;
        EventBinding m_saved;
    };

    // The Qt widget that shows and edits the value, or nullptr for controls
    // that paint themselves.
    QWidget *Inner() const { return m_inner; }

signals:
    // The designer refreshes its grab handles when the geometry was written.
    void GeometryWritten();

protected:
    // The frame on each side of the widget that its millimetre size leaves out.
    virtual int FramePixels() const { return 0; }
    // A size that a class measures itself in screen pixels at 100% (a check
    // box's Size, a label sized to its caption): its millimetres.
    void SetSizeAtFullScale(const QSize &pixels);

    // Makes `inner` fill the control and take its focus and keys.
    void SetInner(QWidget *inner);
    void FireChange();
    // Paints the bound-control marker at the top right of `painter`'s device.
    void PaintTargetMark(QPainter &painter, const QRect &area, bool focused) const;
    // When the value overflows its box: a red bar along the right edge of
    // `area`, where the text runs on past the box.
    void PaintOverflowMark(QPainter &painter, const QRect &area) const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect measuredPixels() const;
    // Takes pixel writes made since the widget was last placed.
    void followPixels() const;
    void place();

    mutable MMPlacement m_placement;
    QWidget *m_inner = nullptr;
    TFont *m_font;
    QHash<QString, EventBinding> m_events;
    QString m_hint;
    QString m_target;
    QString m_synControl;
    int m_fontStyle = 0;
    int m_tabOrder = -1;
    bool m_tabStop = false;
    bool m_visible = true;
};

} // namespace qm
