/*
 * Base of the form's controls: it keeps each control's box in millimetres and lays the widget out
 * from them at the page's zoom. It also makes the control's inner widget its focus target and
 * passes that widget's key presses through OnKeyDown. When the parent widget is a PageHost, zoom,
 * tab order, name lookup and loading state come from it; without one, zoom is 1.0 and the
 * control's own fields serve. The target mark shows only after LoadControlResources has read it.
 */
#include "controls/TQmControl.h"

#include "common/ProgramFolder.h"
#include "common/QmError.h"

#include <QDir>
#include <QKeyEvent>
#include <QPainter>

namespace qm {

namespace {

constexpr int kOverflowMarkWidth = 3;

// Shared by every control; a null image until LoadControlResources succeeds, so PaintTargetMark
// draws nothing before then.
QImage &targetMark()
{
    static QImage mark;
    return mark;
}

PageHost *pageHost(const QWidget *control)
{
    // Null when the parent is missing or not a PageHost; every caller then falls back to the
    // control's own state.
    return dynamic_cast<PageHost *>(control->parentWidget());
}

} // namespace

TQmControl *FindPageControl(const QWidget *control, const QString &name)
{
    const QWidget *page = control->parentWidget();
    if (!page || name.isEmpty())
        return nullptr;
    // A host answers by itself; otherwise the page's direct children are scanned without regard to
    // case, and the first match wins.
    if (const PageHost *host = dynamic_cast<const PageHost *>(page))
        return host->ControlNamed(name);
    for (QObject *child : page->children()) {
        auto *candidate = qobject_cast<TQmControl *>(child);
        if (candidate && candidate->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return nullptr;
}

bool IsPageLoading(const QWidget *control)
{
    const PageHost *host = pageHost(control);
    return host && host->Loading();
}

bool IsWindowSwitch(Qt::FocusReason reason)
{
    // Focus taken by another window or by a popup such as a context menu.
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

const QImage &TargetMark()
{
    return targetMark();
}

void LoadControlResources()
{
    const QString path = ProgramPath(QStringLiteral("Pic/Target.png"));
    QImage mark;
    if (!mark.load(path))
        throw QmError(QStringLiteral("无法读取图片文件“%1”。").arg(QDir::toNativeSeparators(path)));
    // Assigned only after a successful load, so a failed load keeps whatever mark was loaded
    // before.
    targetMark() = mark;
}

TQmControl::TQmControl(QWidget *parent)
    : QWidget(parent)
    , m_font(new TFont(this))
{
    setAttribute(Qt::WA_NoMousePropagation);
}

void TQmControl::setName(const QString &name)
{
    setObjectName(name);
}

void TQmControl::setVisibleFlag(bool visible)
{
    m_visible = visible;
    setVisible(visible);
}

double TQmControl::MMLeft() const
{
    return MMBounds().left;
}

void TQmControl::setMMLeft(double mm)
{
    // Each one-sided setter reads all the bounds, which first takes in any pixel change, and
    // writes back one side; the other three stay as the widget last showed them.
    MMRect bounds = MMBounds();
    bounds.left = mm;
    SetMMBounds(bounds);
}

double TQmControl::MMTop() const
{
    return MMBounds().top;
}

void TQmControl::setMMTop(double mm)
{
    MMRect bounds = MMBounds();
    bounds.top = mm;
    SetMMBounds(bounds);
}

double TQmControl::MMWidth() const
{
    return MMBounds().width;
}

void TQmControl::setMMWidth(double mm)
{
    MMRect bounds = MMBounds();
    bounds.width = mm;
    SetMMBounds(bounds);
}

double TQmControl::MMHeight() const
{
    return MMBounds().height;
}

void TQmControl::setMMHeight(double mm)
{
    MMRect bounds = MMBounds();
    bounds.height = mm;
    SetMMBounds(bounds);
}

MMRect TQmControl::MMBounds() const
{
    followPixels();
    return m_placement.MM();
}

void TQmControl::SetMMBounds(const MMRect &mm)
{
    // Taking in pixel changes before Set keeps them from being lost when place() lays the widget
    // out again.
    followPixels();
    m_placement.Set(mm);
    place();
    emit GeometryWritten();
}

void TQmControl::SetSizeAtFullScale(const QSize &pixels)
{
    MMRect bounds = MMBounds();
    bounds.width = ScreenPixelsToMMReading(Axis::Horizontal, pixels.width());
    bounds.height = ScreenPixelsToMMReading(Axis::Vertical, pixels.height());
    // Unlike SetMMBounds, this emits no GeometryWritten.
    m_placement.Set(bounds);
    place();
}

ViewScale TQmControl::Scale() const
{
    const PageHost *host = pageHost(this);
    return ViewScale(host ? host->Zoom() : 1.0);
}

void TQmControl::ApplyZoom()
{
    // The geometry is taken in at the old zoom before it is placed at the new one, and the font
    // then follows.
    followPixels();
    place();
    m_font->SetZoom(Scale().Zoom());
}

QRect TQmControl::measuredPixels() const
{
    const int frame = FramePixels();
    // The frame is left out on each side: a 100-pixel-wide widget with a 1-pixel frame measures
    // 98, and place() adds the 2 back.
    return QRect(x(), y(), width() - 2 * frame, height() - 2 * frame);
}

// A class's constructor sizes its widget in pixels at 100%: the millimetres
// start from there.
void TQmControl::followPixels() const
{
    // On the first call the widget's current pixels are read as 100%.
    if (m_placement.Started())
        m_placement.Follow(measuredPixels());
    else
        m_placement.StartFrom(measuredPixels(), ViewScale(1.0));
}

void TQmControl::place()
{
    const QRect pixels = m_placement.Place(Scale());
    const int frame = FramePixels();
    setGeometry(pixels.adjusted(0, 0, 2 * frame, 2 * frame));
}

void TQmControl::PrintSelf(PrintCanvas *)
{
}

int TQmControl::TabOrder() const
{
    // With a host, the host holds the order and m_tabOrder is not used.
    if (const PageHost *host = pageHost(this))
        return host->TabOrderOf(this);
    return m_tabOrder;
}

void TQmControl::setTabOrder(int order)
{
    if (PageHost *host = pageHost(this))
        host->SetTabOrderOf(this, order);
    else
        m_tabOrder = order;
}

void TQmControl::setTabStop(bool tabStop)
{
    m_tabStop = tabStop;
    QWidget *focusTarget = m_inner ? m_inner : this;
    // Once SetInner has run, the inner widget takes the policy; a control that is no tab stop
    // keeps click focus only when it is windowed.
    focusTarget->setFocusPolicy(tabStop ? Qt::StrongFocus : (IsWindowed() ? Qt::ClickFocus : Qt::NoFocus));
}

void TQmControl::setFontStyle(int style)
{
    m_fontStyle = style;
    // Styles 0 to 3 are plain, bold, italic and bold italic; any other value is stored and the
    // font is left alone.
    switch (style) {
    case 0:
        m_font->setStyle({});
        break;
    case 1:
        m_font->setStyle(TFont::fsBold);
        break;
    case 2:
        m_font->setStyle(TFont::fsItalic);
        break;
    case 3:
        m_font->setStyle(TFont::fsBold | TFont::fsItalic);
        break;
    default:
        break; // kept, the font stays as it is
    }
}

void TQmControl::setTarget(const QString &target)
{
    m_target = target;
    update();
    // The inner widget may paint the mark itself, so it is repainted too.
    if (m_inner)
        m_inner->update();
}

// For its lifetime OnChange is empty, so changes made meanwhile do not reach the saved binding,
// which the destructor restores.
TQmControl::ChangeEventBlocker::ChangeEventBlocker(TQmControl *control)
    : m_control(control)
    , m_saved(control->OnChange())
{
    control->setOnChange(EventBinding());
}

TQmControl::ChangeEventBlocker::~ChangeEventBlocker()
{
    m_control->setOnChange(m_saved);
}

void TQmControl::FireChange()
{
    OnChange().Fire(this);
}

void TQmControl::SetInner(QWidget *inner)
{
    m_inner = inner;
    inner->setParent(this);
    inner->setGeometry(rect());
    inner->installEventFilter(this);
    // Tab stop is applied again so that the focus policy moves onto the inner widget.
    setFocusProxy(inner);
    setTabStop(m_tabStop);
}

void TQmControl::PaintTargetMark(QPainter &painter, const QRect &area, bool focused) const
{
    if (focused || m_target.isEmpty() || TargetMark().isNull())
        return;
    // Drawn at the area's top-right corner, and only while the control lacks the focus.
    painter.drawImage(area.right() + 1 - TargetMark().width(), area.top(), TargetMark());
}

void TQmControl::PaintOverflowMark(QPainter &painter, const QRect &area) const
{
    if (!OverflowsBox())
        return;
    // A red strip 3 pixels wide, full height, along the right edge.
    painter.fillRect(QRect(area.right() + 1 - kOverflowMarkWidth, area.top(), kOverflowMarkWidth, area.height()),
                     QColor(Qt::red));
}

bool TQmControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_inner && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        EventArgs args{key->key(), key->modifiers()};
        OnKeyDown().Fire(this, args);
        // A handler that sets the key to 0 swallows it; otherwise the inner widget gets it.
        if (args.key == 0)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TQmControl::resizeEvent(QResizeEvent *event)
{
    if (m_inner)
        m_inner->setGeometry(rect());
    QWidget::resizeEvent(event);
}

} // namespace qm
