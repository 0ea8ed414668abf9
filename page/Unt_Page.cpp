#include "page/Unt_Page.h"

#include "designer/ControlDescription.h"

#include "common/Geometry.h"
#include "controls/TQmEditComboBox.h"
#include "page/TDrawPanel.h"
#include "page/TemplateDocument.h"
#include "page/ValuePropagation.h"

#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>

namespace qm {

namespace {

// The breadth of a scroll bar as Windows draws it; the view leaves the
// corner between the two bars to them.
constexpr int kScrollBarBreadth = 17;

// Stops repainting of the main window for as long as it lives, also when a
// document fails to read part-way.
class UpdatesLock {
public:
    explicit UpdatesLock(QWidget *widget)
        : m_widget(widget->window())
        , m_wasEnabled(m_widget->updatesEnabled())
    {
        m_widget->setUpdatesEnabled(false);
    }
    ~UpdatesLock() { m_widget->setUpdatesEnabled(m_wasEnabled); }

private:
    QWidget *m_widget;
    bool m_wasEnabled;
};

// A scroll bar as the page uses it: `maximum` is the scrolled length and
// `pageSize` the part the view shows, so positions run to maximum − pageSize.
void setScrollRange(QScrollBar *bar, int maximum, int pageSize)
{
    bar->setRange(0, qMax(0, maximum - pageSize));
    bar->setPageStep(pageSize);
}

void putOnView(QWidget *widget, QWidget *view)
{
    if (widget->parentWidget() != view)
        widget->setParent(view);
}

} // namespace

// The light blue label with the control's name in red that sits on a
// control's top edge in edit mode. Its identity is what the control's Hint
// holds.
class NameTag final : public QWidget {
public:
    NameTag(TfrmPage *page, TQmControl *control, int id)
        : QWidget(page)
        , m_control(control)
        , m_label(new QLabel(this))
        , m_id(id)
    {
        setFocusPolicy(Qt::NoFocus);
        m_label->setAutoFillBackground(true);
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::Window, QColor(166, 202, 240));
        palette.setColor(QPalette::WindowText, Qt::red);
        m_label->setPalette(palette);
        m_label->move(0, 0);
    }

    bool Tags(const QWidget *control) const { return m_control == control; }
    int Id() const { return m_id; }

    // Shows the control's current name, sized to it, on the control's top edge.
    void FollowControl()
    {
        m_label->setText(m_control->Name());
        m_label->adjustSize();
        resize(m_label->size());
        move(m_control->x(), m_control->y() - height());
    }

private:
    QPointer<TQmControl> m_control;
    QLabel *m_label;
    int m_id;
};

TfrmPage::TfrmPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPage"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    setFocusPolicy(Qt::ClickFocus);
    createRulers();
    m_horizontalBar = createScrollBar(Qt::Horizontal);
    m_verticalBar = createScrollBar(Qt::Vertical);
}

// The rulers and bars live on the view, which may free them first when it
// goes; otherwise they go with the page.
TfrmPage::~TfrmPage()
{
    delete m_horizontalRuler;
    delete m_verticalRuler;
    delete m_horizontalBar;
    delete m_verticalBar;
}

void TfrmPage::createRulers()
{
    m_horizontalRuler = new TDrawPanel(this);
    m_horizontalRuler->SetKind(0);
    m_horizontalRuler->hide();
    m_verticalRuler = new TDrawPanel(this);
    m_verticalRuler->SetKind(1);
    m_verticalRuler->move(0, m_horizontalRuler->height());
    m_verticalRuler->hide();
    m_horizontalRuler->SetOrigin(m_verticalRuler->width());
}

QScrollBar *TfrmPage::createScrollBar(Qt::Orientation orientation)
{
    auto *bar = new QScrollBar(orientation);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setRange(0, 0);
    bar->hide();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar] { ScrollBarScroll(bar); });
    return bar;
}

double TfrmPage::MMWidth() const
{
    return ScreenPixelsToMMReading(Axis::Horizontal, width());
}

void TfrmPage::setMMWidth(double mm)
{
    resize(MMToScreenPixels(Axis::Horizontal, mm), height());
    m_horizontalRuler->resize(rulerWidth() + width(), m_horizontalRuler->height());
}

double TfrmPage::MMHeight() const
{
    return ScreenPixelsToMMReading(Axis::Vertical, height());
}

void TfrmPage::setMMHeight(double mm)
{
    resize(width(), MMToScreenPixels(Axis::Vertical, mm));
    m_verticalRuler->resize(m_verticalRuler->width(), height());
}

void TfrmPage::LoadDocument(const QString &path)
{
    const UpdatesLock lock(this);
    m_loading = true;
    struct LoadingReset {
        TfrmPage *page;
        ~LoadingReset()
        {
            page->m_loading = false;
            page->applyFocusChain();
        }
    } reset{this};
    ClearPage();
    if (!QFile::exists(path))
        return;
    const DocumentReadResult result = ReadTemplateDocument(*this, path);
    if (result.focusCandidate)
        result.focusCandidate->setFocus();
    if (m_editMode)
        CreateNameTags();
    // Controls were created in document order; the saved Enter order comes
    // back by applying the recorded places from the last one down.
    for (auto it = result.tabOrders.crbegin(); it != result.tabOrders.crend(); ++it)
        if (it->second)
            SetTabOrderOf(it->second, it->first);
    if (result.background)
        result.background->lower();
}

void TfrmPage::SaveDocument(const QString &path, bool withValues)
{
    RemoveNameTags();
    WriteTemplateDocument(*this, path, withValues);
}

void TfrmPage::ClearPage()
{
    setFocus();
    RemoveNameTags();
    const QList<TQmControl *> controls = findChildren<TQmControl *>(Qt::FindDirectChildrenOnly);
    for (auto it = controls.crbegin(); it != controls.crend(); ++it)
        delete *it;
    m_tabList.clear();
}

QList<TQmControl *> TfrmPage::ControlsInDocumentOrder() const
{
    QList<TQmControl *> windowless;
    QList<TQmControl *> windowed;
    for (QObject *child : children())
        if (auto *control = qobject_cast<TQmControl *>(child))
            (control->IsWindowed() ? windowed : windowless) << control;
    return windowless + windowed;
}

TQmControl *TfrmPage::NewControl(const QString &className)
{
    auto *control = qobject_cast<TQmControl *>(CreateByClassName(className, this));
    if (!control)
        return nullptr;
    control->setParent(this);
    AdoptControl(control);
    control->show();
    return control;
}

void TfrmPage::AdoptControl(TQmControl *control)
{
    if (control->IsWindowed()) {
        m_tabList << control;
        applyFocusChain();
        return;
    }
    // Looking for the lowest windowed control anew for each windowless one
    // would make reading a document quadratic in its controls.
    if (!m_lowestWindowed && !m_tabList.isEmpty())
        for (QObject *child : children()) {
            auto *other = qobject_cast<TQmControl *>(child);
            if (other && other->IsWindowed()) {
                m_lowestWindowed = other;
                break;
            }
        }
    if (m_lowestWindowed)
        control->stackUnder(m_lowestWindowed);
}

void TfrmPage::SetEditMode(bool on)
{
    if (on == m_editMode)
        return;
    for (TQmEditComboBox *combo : findChildren<TQmEditComboBox *>(Qt::FindDirectChildrenOnly))
        combo->ClearSelection();
    m_editMode = on;
    if (on)
        CreateNameTags();
    else
        RemoveNameTags();
    emit EditModeChanged(on);
}

TDrawPanel *TfrmPage::HorizontalRuler() const
{
    return m_horizontalRuler;
}

TDrawPanel *TfrmPage::VerticalRuler() const
{
    return m_verticalRuler;
}

int TfrmPage::rulerWidth() const
{
    return m_verticalRuler->width();
}

int TfrmPage::rulerHeight() const
{
    return m_horizontalRuler->height();
}

// Showing or hiding the rulers puts the page where scroll position 0 has it,
// so the bars start again from 0 and are laid out for the new extent.
void TfrmPage::ShowRulers(bool on)
{
    QWidget *view = parentWidget();
    m_rulersShown = on && view;
    if (m_rulersShown) {
        putOnView(m_horizontalRuler, view);
        m_horizontalRuler->setGeometry(0, 0, rulerWidth() + width(), rulerHeight());
        m_horizontalRuler->show();
        putOnView(m_verticalRuler, view);
        m_verticalRuler->setGeometry(0, rulerHeight(), rulerWidth(), height());
        m_verticalRuler->show();
        m_verticalRuler->raise();
        move(rulerWidth(), rulerHeight());
    } else {
        m_horizontalRuler->hide();
        m_verticalRuler->hide();
        move(0, 0);
    }
    for (QScrollBar *bar : {m_horizontalBar.data(), m_verticalBar.data()}) {
        const QSignalBlocker quiet(bar);
        bar->setValue(0);
    }
    FormResize();
}

void TfrmPage::RepaintRulers()
{
    m_horizontalRuler->update();
    m_verticalRuler->update();
}

QScrollBar *TfrmPage::HorizontalScrollBar() const
{
    return m_horizontalBar;
}

QScrollBar *TfrmPage::VerticalScrollBar() const
{
    return m_verticalBar;
}

void TfrmPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfrmPage::ViewResized()
{
    FormResize();
}

void TfrmPage::FormResize()
{
    QWidget *view = parentWidget();
    if (!view)
        return;
    const int contentWidth = width() + (m_rulersShown ? rulerWidth() : 0);
    const int contentHeight = height() + (m_rulersShown ? rulerHeight() : 0);
    layHorizontalBar(view, contentWidth, height());
    layVerticalBar(view, contentWidth, contentHeight);
}

// `pageHeight` without the ruler: the horizontal bar makes room for the
// vertical one when the page alone is taller than the view.
void TfrmPage::layHorizontalBar(QWidget *view, int contentWidth, int pageHeight)
{
    QScrollBar *bar = m_horizontalBar;
    if (view->width() < contentWidth) {
        putOnView(bar, view);
        const bool besideVerticalBar = view->height() < pageHeight;
        const int barWidth = besideVerticalBar ? view->width() - 16 : view->width();
        setScrollRange(bar, besideVerticalBar ? contentWidth + 17 : contentWidth, view->width());
        bar->setGeometry(0, view->height() - kScrollBarBreadth, barWidth, kScrollBarBreadth);
        bar->show();
        bar->raise();
        return;
    }
    bar->hide();
    {
        // A hidden bar scrolls nothing: the page stands at its unscrolled place.
        const QSignalBlocker quiet(bar);
        bar->setRange(0, 0);
    }
    move(m_rulersShown ? rulerWidth() : 0, y());
    m_horizontalRuler->move(0, m_horizontalRuler->y());
}

void TfrmPage::layVerticalBar(QWidget *view, int contentWidth, int contentHeight)
{
    QScrollBar *bar = m_verticalBar;
    if (view->height() < contentHeight) {
        putOnView(bar, view);
        setScrollRange(bar, view->width() < contentWidth ? contentHeight + 17 : contentHeight, view->height());
        bar->setGeometry(view->width() - kScrollBarBreadth, 0, kScrollBarBreadth, view->height());
        bar->show();
        bar->raise();
        return;
    }
    bar->hide();
    {
        const QSignalBlocker quiet(bar);
        bar->setRange(0, 0);
    }
    move(x(), m_rulersShown ? rulerHeight() : 0);
    m_verticalRuler->move(m_verticalRuler->x(), rulerHeight());
}

void TfrmPage::ScrollBarScroll(QScrollBar *bar)
{
    if (bar == m_horizontalBar) {
        move(-bar->value() + (m_rulersShown ? rulerWidth() : 0), y());
        m_horizontalRuler->move(x() - rulerWidth(), m_horizontalRuler->y());
    } else {
        move(x(), -bar->value() + (m_rulersShown ? rulerHeight() : 0));
        m_verticalRuler->move(m_verticalRuler->x(), y());
    }
}

void TfrmPage::scrollTo(QScrollBar *bar, int position)
{
    {
        const QSignalBlocker quiet(bar);
        bar->setValue(position);
    }
    ScrollBarScroll(bar);
}

void TfrmPage::WheelScroll(bool down)
{
    if (m_verticalBar->isHidden())
        return;
    scrollTo(m_verticalBar, m_verticalBar->value() + (down ? 2 : -2));
}

// Enter may move the focus to a field outside the view: scroll it in with
// some room around it.
void TfrmPage::ScrollIntoView(QWidget *widget)
{
    QWidget *control = widget;
    while (control && control->parentWidget() != this)
        control = control->parentWidget();
    QWidget *view = parentWidget();
    if (!control || !view)
        return;
    QScrollBar *horizontal = m_horizontalBar;
    QScrollBar *vertical = m_verticalBar;
    const QPoint corner = control->mapTo(window(), QPoint(0, 0));
    const QPoint viewCorner = view->mapTo(window(), QPoint(0, 0));
    if (corner.y() < viewCorner.y())
        scrollTo(vertical, qMax(0, vertical->value() + (corner.y() - viewCorner.y()) - 100));
    if (corner.x() < viewCorner.x())
        scrollTo(horizontal, qMax(0, horizontal->value() + (corner.x() - viewCorner.x()) - 50));
    const int roomRight = view->width() + horizontal->value() - control->x() - control->width()
        - (vertical->isHidden() ? 0 : vertical->width());
    if (roomRight <= 0)
        scrollTo(horizontal, qMin(horizontal->value() - roomRight + 50, horizontal->maximum()));
    const int roomBelow = view->height() + vertical->value() - control->y() - control->height()
        - (horizontal->isHidden() ? 0 : horizontal->height());
    if (roomBelow < 0)
        scrollTo(vertical, qMin(vertical->value() - roomBelow + 100, vertical->maximum()));
}

void TfrmPage::ControlKeyState(bool down)
{
    m_keepTool = down;
}

void TfrmPage::PostComboChange(TQmControl *combo)
{
    QMetaObject::invokeMethod(
        this,
        [combo = QPointer<TQmControl>(combo)] {
            if (combo)
                combo->OnChange().Fire(combo);
        },
        Qt::QueuedConnection);
}

QString TfrmPage::NewControlName() const
{
    QList<int> taken;
    for (const TQmControl *control : findChildren<TQmControl *>(Qt::FindDirectChildrenOnly)) {
        bool isNumber = false;
        const int number = control->Name().mid(2).toInt(&isNumber);
        if (isNumber)
            taken << number;
    }
    int k = 1;
    while (k <= taken.size() && taken.contains(k))
        ++k;
    return QStringLiteral("Qm%1").arg(k);
}

NameTag *TfrmPage::tagOf(const QWidget *control) const
{
    const auto *tagged = qobject_cast<const TQmControl *>(control);
    if (!tagged)
        return nullptr;
    bool isNumber = false;
    const int id = tagged->Hint().toInt(&isNumber);
    if (!isNumber)
        return nullptr;
    for (NameTag *tag : m_nameTags)
        if (tag->Id() == id && tag->Tags(control))
            return tag;
    return nullptr;
}

QWidget *TfrmPage::NameTagOf(const QWidget *control) const
{
    return tagOf(control);
}

NameTag *TfrmPage::createNameTag(TQmControl *control)
{
    auto *tag = new NameTag(this, control, ++m_lastTagId);
    control->setHint(QString::number(tag->Id()));
    m_nameTags << tag;
    tag->FollowControl();
    tag->show();
    return tag;
}

void TfrmPage::CreateNameTags()
{
    const QList<TQmControl *> controls = findChildren<TQmControl *>(Qt::FindDirectChildrenOnly);
    for (auto it = controls.crbegin(); it != controls.crend(); ++it)
        if (!tagOf(*it))
            createNameTag(*it)->raise();
}

void TfrmPage::RemoveNameTags()
{
    qDeleteAll(m_nameTags);
    m_nameTags.clear();
    for (TQmControl *control : findChildren<TQmControl *>(Qt::FindDirectChildrenOnly))
        control->setHint(QString());
}

void TfrmPage::UpdateNameTag(QWidget *control, bool toFront)
{
    auto *tagged = qobject_cast<TQmControl *>(control);
    if (!tagged || tagged->parentWidget() != this)
        return;
    NameTag *tag = tagOf(tagged);
    if (!tag)
        tag = createNameTag(tagged);
    tag->FollowControl();
    if (toFront)
        tag->raise();
}

void TfrmPage::NotifyEvent(QObject *sender)
{
    auto *control = qobject_cast<TQmControl *>(sender);
    if (control && control->parentWidget() == this)
        PropagateChange(control);
}

QStringList TfrmPage::HandlerNames() const
{
    return {QStringLiteral("NotifyEvent"), QStringLiteral("ChooseTarget"), QStringLiteral("RefreshTarget"),
            QStringLiteral("ComboSelectTarget")};
}

void TfrmPage::RunHandler(const QString &name, QObject *sender, EventArgs &args)
{
    Q_UNUSED(args);
    if (name == QLatin1String("NotifyEvent"))
        NotifyEvent(sender);
    // ChooseTarget, RefreshTarget and ComboSelectTarget belong to the binding
    // of controls to data objects, which does not run here.
}

int TfrmPage::TabOrderOf(const TQmControl *control) const
{
    for (qsizetype i = 0, order = 0; i < m_tabList.size(); ++i) {
        if (m_tabList[i].isNull())
            continue;
        if (m_tabList[i] == control)
            return int(order);
        ++order;
    }
    return -1;
}

void TfrmPage::SetTabOrderOf(TQmControl *control, int order)
{
    pruneTabList();
    m_tabList.removeAll(control);
    m_tabList.insert(qBound(0, order, int(m_tabList.size())), control);
    applyFocusChain();
}

void TfrmPage::pruneTabList()
{
    m_tabList.removeIf([](const QPointer<TQmControl> &control) { return control.isNull(); });
}

void TfrmPage::applyFocusChain()
{
    // A document sets many TabOrders; the chain is laid once it is read.
    if (m_loading)
        return;
    pruneTabList();
    for (qsizetype i = 0; i + 1 < m_tabList.size(); ++i)
        QWidget::setTabOrder(m_tabList[i], m_tabList[i + 1]);
}

} // namespace qm
