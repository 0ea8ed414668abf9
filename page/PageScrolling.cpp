// The page's rulers and scroll bars: they lie on the view beside the page and
// follow its size and scroll position.
#include "page/Unt_Page.h"

#include "common/UpdatesLock.h"
#include "page/TDrawPanel.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// The breadth of a scroll bar as Windows draws it; the view leaves the
// corner between the two bars to them.
constexpr int kScrollBarBreadth = 17;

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

void TfrmPage::createRulers()
{
    m_horizontalRuler = new TDrawPanel(this);
    m_horizontalRuler->SetKind(0);
    m_horizontalRuler->hide();
    connect(m_horizontalRuler, &TDrawPanel::Clicked, this, &TfrmPage::RulerClicked);
    m_verticalRuler = new TDrawPanel(this);
    connect(m_verticalRuler, &TDrawPanel::Clicked, this, &TfrmPage::RulerClicked);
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

void TfrmPage::FitRulers()
{
    m_horizontalRuler->resize(rulerWidth() + width(), m_horizontalRuler->height());
    m_verticalRuler->resize(m_verticalRuler->width(), height());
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
    if (m_tagLayer)
        m_tagLayer->resize(size());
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
    emit Scrolled();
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

void TfrmPage::SetZoom(double zoom, const QPoint &anchor)
{
    zoom = ViewScale::Clamped(zoom);
    if (zoom == m_zoom)
        return;
    const QPoint anchorInView = mapToParent(anchor);
    const double ratio = zoom / m_zoom;
    {
        const UpdatesLock lock(this);
        followPixels();
        m_zoom = zoom;
        for (TQmControl *control : findChildren<TQmControl *>(Qt::FindDirectChildrenOnly))
            control->ApplyZoom();
        followNameTags();
        placeSize();
    }
    // The point under the anchor stays there: the page moves by what the
    // anchor's distance from the page's corner grew.
    const auto keep = [&](QScrollBar *bar, int anchorOnPage, int anchorInViewNow, int wasInView) {
        const int position = bar->value() + int(std::lround(anchorOnPage * ratio)) - anchorOnPage
            + anchorInViewNow - wasInView;
        scrollTo(bar, std::clamp(position, 0, bar->maximum()));
    };
    const QPoint nowInView = mapToParent(anchor);
    keep(m_horizontalBar, anchor.x(), nowInView.x(), anchorInView.x());
    keep(m_verticalBar, anchor.y(), nowInView.y(), anchorInView.y());
    RepaintRulers();
    emit ZoomChanged(zoom);
}

void TfrmPage::ZoomIn()
{
    SetZoom(ViewScale::StepIn(m_zoom), viewCentre());
}

void TfrmPage::ZoomOut()
{
    SetZoom(ViewScale::StepOut(m_zoom), viewCentre());
}

void TfrmPage::ZoomToWidth()
{
    const QWidget *view = parentWidget();
    const int fullWidth = MMToScreenPixels(Axis::Horizontal, MMWidth());
    if (!view || fullWidth <= 0)
        return;
    const int room = view->width() - (m_rulersShown ? rulerWidth() : 0) - kScrollBarBreadth;
    SetZoom(double(room) / fullWidth);
}

// The point of the page in the middle of the view.
QPoint TfrmPage::viewCentre() const
{
    const QWidget *view = parentWidget();
    return view ? mapFromParent(view->rect().center()) : rect().center();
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

} // namespace qm
