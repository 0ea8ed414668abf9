/*
 * Provides the designer's grid, drag guides and snapping on one page. DesignGrid keeps a GridLayer
 * widget above the form picture and below the other controls. It also keeps two guide widgets that
 * it creates the first time they are needed. A settings change restacks the layer, emits
 * SettingsChanged and then writes the settings. A drag calls BeginDrag once to collect sorted snap
 * lines per axis: the page's edges and centre, the edges and centres of the controls that stay,
 * and the form picture's rules, which are cached per picture. Each mouse move then calls SnapMove
 * or SnapEdge, which picks a shift through SnapAxis and shows a guide when a control line won.
 * EndDrag hides the guides.
 */
#include "designer/Snapping.h"

#include "common/HintBox.h"
#include "common/QmError.h"
#include "controls/TQmControl.h"
#include "controls/TQmImage.h"
#include "page/Unt_Page.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Grid lines closer than this on the screen would grey the form out: every
// second, fifth, tenth... line is drawn instead (snapping keeps the step).
constexpr double kClosestGridPixels = 6;

const QColor kGridColor(0, 110, 230, 55);
const QColor kCentimetreColor(0, 110, 230, 110);
const QColor kGuideColor(230, 0, 140);

bool isForm(const QWidget *widget)
{
    const auto *picture = qobject_cast<const TQmImage *>(widget);
    return picture && picture->IsBack() == 1;
}

// The grid over the form, behind every control; the mouse passes through.
class GridLayer : public QWidget {
public:
    GridLayer(TfrmPage *page, const DesignGrid *grid)
        : QWidget(page)
        , m_page(page)
        , m_grid(grid)
    {
        setObjectName(QStringLiteral("GridLayer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const ViewScale scale = m_page->Scale();
        // Tries the step times 1, 2, 5, … and keeps the first whose lines lie at least
        // kClosestGridPixels apart on the horizontal scale. At 3.78 px/mm, a 1 mm step gives 3.78
        // px, so 2 mm (7.56 px) is drawn. If even 100 times is too close, 100 times is used
        // anyway.
        double step = m_grid->Step();
        for (const double times : {1, 2, 5, 10, 20, 50, 100}) {
            step = m_grid->Step() * times;
            if (scale.PixelsPerMM(Axis::Horizontal) * step >= kClosestGridPixels)
                break;
        }
        QPainter painter(this);
        painter.setClipRect(event->rect());
        drawLines(painter, scale, Axis::Horizontal, step, event->rect());
        drawLines(painter, scale, Axis::Vertical, step, event->rect());
    }

private:
    // Lines every `step` millimetres along `axis` that cross `area`; whole
    // centimetres a little darker.
    void drawLines(QPainter &painter, const ViewScale &scale, Axis axis, double step, const QRect &area)
    {
        const bool across = axis == Axis::Horizontal;
        const int from = across ? area.left() : area.top();
        const int to = across ? area.right() : area.bottom();
        const int length = across ? height() : width();
        QList<QLine> plain;
        QList<QLine> centimetres;
        // The index range covers every line from the one at or before the repainted area's start
        // to the one at or after its end. Indices below 0 are skipped, so no lines are drawn left
        // of or above the page's origin.
        const auto first = qint64(std::floor(scale.MM(axis, from) / step));
        const auto last = qint64(std::ceil(scale.MM(axis, to) / step));
        for (qint64 i = std::max<qint64>(first, 0); i <= last; ++i) {
            const double mm = double(i) * step;
            const int at = scale.Pixels(axis, mm);
            const QLine line = across ? QLine(at, 0, at, length) : QLine(0, at, length, at);
            // The tolerance on both sides catches whole centimetres that floating steps land just
            // beside. For example, a remainder of 9.9999999 still counts as a centimetre line.
            const double centimetre = std::fmod(mm, 10.0);
            (centimetre < 1e-6 || centimetre > 10 - 1e-6 ? centimetres : plain) << line;
        }
        // A pen width of 0 draws cosmetic one-pixel lines whatever the painter's transform.
        painter.setPen(QPen(kGridColor, 0));
        painter.drawLines(plain);
        painter.setPen(QPen(kCentimetreColor, 0));
        painter.drawLines(centimetres);
    }

    TfrmPage *m_page;
    const DesignGrid *m_grid;
};

QWidget *newGuide(TfrmPage *page, Axis axis)
{
    auto *guide = new QWidget(page);
    guide->setObjectName(axis == Axis::Horizontal ? QStringLiteral("SnapGuideX") : QStringLiteral("SnapGuideY"));
    guide->setAttribute(Qt::WA_TransparentForMouseEvents);
    guide->setFocusPolicy(Qt::NoFocus);
    guide->setAutoFillBackground(true);
    QPalette palette = guide->palette();
    palette.setColor(QPalette::Window, kGuideColor);
    guide->setPalette(palette);
    guide->hide();
    return guide;
}

void consider(std::optional<double> line, double edge, bool guide, AxisSnap &best)
{
    // Keeps the candidate with the smallest absolute shift, and a tie keeps the earlier one.
    // Because SnapAxis offers control lines before form lines for each edge, a control line wins
    // an equal distance and shows its guide.
    if (!line)
        return;
    const double shift = *line - edge;
    if (!best.snapped || std::abs(shift) < std::abs(best.shift))
        best = AxisSnap{shift, true, guide, *line};
}

} // namespace

void SnapLines::Sort()
{
    // Nearest halves over m_lines, so Sort must run after the last Add and before any lookup.
    // Duplicates from edges that coincide are dropped.
    std::sort(m_lines.begin(), m_lines.end());
    m_lines.erase(std::unique(m_lines.begin(), m_lines.end()), m_lines.end());
}

std::optional<double> SnapLines::Nearest(double mm, double reach) const
{
    const auto above = std::lower_bound(m_lines.cbegin(), m_lines.cend(), mm);
    std::optional<double> nearest;
    if (above != m_lines.cend() && *above - mm <= reach)
        nearest = *above;
    if (above != m_lines.cbegin() && mm - *(above - 1) <= reach && (!nearest || mm - *(above - 1) < *nearest - mm))
        nearest = *(above - 1);
    return nearest;
}

AxisSnap SnapAxis(const AxisTargets &targets, std::initializer_list<double> edges, double reach)
{
    AxisSnap best;
    for (const double edge : edges) {
        consider(targets.controls.Nearest(edge, reach), edge, true, best);
        consider(targets.form.Nearest(edge, reach), edge, false, best);
    }
    // The grid is tried only when no control or form line snapped, or not at all when there is no
    // grid step.
    if (best.snapped || targets.gridStep <= 0)
        return best;
    for (const double edge : edges) {
        // Rounds to the nearest multiple of the step. With a 5 mm step, an edge at 12.4 gives 10,
        // a shift of 2.4 that a reach of 1.6 rejects. A grid snap never shows a guide.
        const double line = std::round(edge / targets.gridStep) * targets.gridStep;
        if (std::abs(line - edge) <= reach)
            consider(line, edge, false, best);
    }
    return best;
}

FormLinesMM FormLinesOnPage(const TQmImage &form, const FormLines &lines)
{
    FormLinesMM onPage;
    const QImage &picture = form.Picture();
    if (picture.isNull())
        return onPage;
    const MMRect box = form.MMBounds();
    // Rule positions are in picture pixels. A stretched picture spreads them over its box, while
    // an unstretched one takes one screen pixel each at the screen's DPI.
    const double perPixelX = form.Stretch() ? box.width / picture.width() : 25.4 / ScreenDpi(Axis::Horizontal);
    const double perPixelY = form.Stretch() ? box.height / picture.height() : 25.4 / ScreenDpi(Axis::Vertical);
    for (const FormRule &rule : lines.horizontal)
        onPage.horizontal.push_back(box.top + rule.position * perPixelY);
    for (const FormRule &rule : lines.vertical)
        onPage.vertical.push_back(box.left + rule.position * perPixelX);
    return onPage;
}

DesignGrid::DesignGrid(TfrmPage *page, QObject *owner)
    : QObject(owner)
    , m_page(page)
    , m_settings(ReadDesignerGrid())
{
    // The event filter keeps the layer the page's size, and a zoom change repaints the grid at the
    // new scale.
    page->installEventFilter(this);
    connect(page, &TfrmPage::ZoomChanged, this, [this] {
        if (m_layer)
            m_layer->update();
    });
}

DesignGrid::~DesignGrid()
{
    // The layer and guides are children of the page, not of this object, so they are deleted here.
    // The layer holds a pointer to this grid. QPointer yields null for any that the page has
    // already deleted.
    delete m_layer.data();
    for (const QPointer<QWidget> &guide : m_guides)
        delete guide.data();
}

bool DesignGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::Resize && m_layer)
        m_layer->setGeometry(m_page->rect());
    // Returning false lets the page handle its own resize as usual.
    return false;
}

void DesignGrid::SetStep(double mm)
{
    // An unchanged value neither restacks the layer nor writes the settings. The same holds for
    // SetShown and SetSnap.
    if (mm == m_settings.step)
        return;
    m_settings.step = mm;
    save();
}

void DesignGrid::SetShown(bool on)
{
    if (on == m_settings.shown)
        return;
    m_settings.shown = on;
    save();
}

void DesignGrid::SetSnap(bool on)
{
    if (on == m_settings.snap)
        return;
    m_settings.snap = on;
    save();
}

void DesignGrid::SetEditing(bool on)
{
    m_editing = on;
    PlaceLayer();
}

// The choice holds on this workstation from now on; a Cfg.ini that cannot
// be written leaves it for this session only, with a word why.
void DesignGrid::save()
{
    // The layer and listeners are updated before the write, so a failed write still changes the
    // screen for this session.
    PlaceLayer();
    emit SettingsChanged();
    try {
        WriteDesignerGrid(m_settings);
    } catch (const QmError &error) {
        ShowHint(m_page->window(), error.message());
    }
}

void DesignGrid::PlaceLayer()
{
    const bool shown = m_editing && m_settings.shown;
    if (!shown) {
        if (m_layer)
            m_layer->hide();
        return;
    }
    if (!m_layer)
        m_layer = new GridLayer(m_page, this);
    m_layer->setGeometry(m_page->rect());
    // The layer goes beneath the first non-form control in the page's child list. With no such
    // control, it is raised to the top.
    QWidget *lowest = nullptr;
    for (QObject *child : m_page->children()) {
        auto *control = qobject_cast<TQmControl *>(child);
        if (control && !isForm(control)) {
            lowest = control;
            break;
        }
    }
    if (lowest)
        m_layer->stackUnder(lowest);
    else
        m_layer->raise();
    m_layer->show();
    m_layer->update();
}

double DesignGrid::reach(Axis axis) const
{
    // kReachPixels converted at the current zoom: 6 px at 3.78 px/mm is about 1.59 mm.
    return m_page->Scale().MM(axis, kReachPixels);
}

const FormLines &DesignGrid::formLinesOf(const TQmImage &form)
{
    const QImage &picture = form.Picture();
    // Keyed by the picture's cacheKey, so a different picture is analysed afresh. The width floor
    // of 1 mm keeps the scale finite.
    const qint64 key = picture.cacheKey();
    auto found = m_formLines.constFind(key);
    if (found == m_formLines.constEnd()) {
        const double perMM = form.Stretch() ? picture.width() / std::max(form.MMBounds().width, 1.0)
                                            : ScreenDpi(Axis::Horizontal) / 25.4;
        found = m_formLines.insert(key, FindFormLines(picture, perMM));
    }
    return *found;
}

void DesignGrid::BeginDrag(const QList<QWidget *> &moving)
{
    // Both axes are cleared first, so turning snapping off leaves no targets from an earlier drag.
    for (AxisTargets &targets : m_targets)
        targets = AxisTargets();
    if (!m_settings.snap)
        return;
    AxisTargets &x = m_targets[0];
    AxisTargets &y = m_targets[1];
    // Grid lines are snap targets only while the grid is shown.
    if (m_settings.shown)
        x.gridStep = y.gridStep = m_settings.step;
    const double width = m_page->MMWidth();
    const double height = m_page->MMHeight();
    // The page's left edge, centre and right edge go in with the controls' lines, so snapping to
    // them also shows a guide.
    for (const double at : {0.0, width / 2, width})
        x.controls.Add(at);
    for (const double at : {0.0, height / 2, height})
        y.controls.Add(at);
    for (QObject *child : m_page->children()) {
        auto *control = qobject_cast<TQmControl *>(child);
        if (!control || control->isHidden() || moving.contains(control))
            continue;
        // The form contributes its printed rules, not the edges of its box.
        if (isForm(control)) {
            const auto *form = static_cast<TQmImage *>(control);
            if (form->Picture().isNull())
                continue;
            const FormLinesMM lines = FormLinesOnPage(*form, formLinesOf(*form));
            for (const double at : lines.vertical)
                x.form.Add(at);
            for (const double at : lines.horizontal)
                y.form.Add(at);
            continue;
        }
        const MMRect box = control->MMBounds();
        for (const double at : {box.left, box.left + box.width / 2, box.left + box.width})
            x.controls.Add(at);
        for (const double at : {box.top, box.top + box.height / 2, box.top + box.height})
            y.controls.Add(at);
    }
    for (AxisTargets &targets : m_targets) {
        targets.controls.Sort();
        targets.form.Sort();
    }
}

QPointF DesignGrid::SnapMove(const MMRect &box, const QPointF &delta, bool free)
{
    // A free or unsnapped move hides any guides and passes the delta through unchanged.
    if (free || !m_settings.snap) {
        EndDrag();
        return delta;
    }
    const double left = box.left + delta.x();
    const double top = box.top + delta.y();
    // The moved box's left edge, centre and right edge all compete, and the closest one within
    // reach sets the shift for the axis.
    const AxisSnap x = SnapAxis(m_targets[0], {left, left + box.width / 2, left + box.width}, reach(Axis::Horizontal));
    const AxisSnap y = SnapAxis(m_targets[1], {top, top + box.height / 2, top + box.height}, reach(Axis::Vertical));
    showGuide(Axis::Horizontal, x);
    showGuide(Axis::Vertical, y);
    return delta + QPointF(x.shift, y.shift);
}

double DesignGrid::SnapEdge(Axis axis, double mm, bool free)
{
    if (free || !m_settings.snap) {
        showGuide(axis, AxisSnap());
        return mm;
    }
    // Index 0 holds the horizontal targets and index 1 the vertical ones, as in BeginDrag.
    const AxisSnap snap = SnapAxis(m_targets[axis == Axis::Horizontal ? 0 : 1], {mm}, reach(axis));
    showGuide(axis, snap);
    return mm + snap.shift;
}

void DesignGrid::EndDrag()
{
    showGuide(Axis::Horizontal, AxisSnap());
    showGuide(Axis::Vertical, AxisSnap());
}

QWidget *DesignGrid::Guide(Axis axis) const
{
    // Returns a guide only while it is visible, not merely because it exists.
    QWidget *guide = m_guides[axis == Axis::Horizontal ? 0 : 1];
    return guide && guide->isVisible() ? guide : nullptr;
}

void DesignGrid::showGuide(Axis axis, const AxisSnap &snap)
{
    QPointer<QWidget> &guide = m_guides[axis == Axis::Horizontal ? 0 : 1];
    // Only a control line shows a guide. Grid snaps, form snaps and no snap all hide it.
    if (!snap.guide) {
        if (guide)
            guide->hide();
        return;
    }
    if (!guide)
        guide = newGuide(m_page, axis);
    // The guide is a one-pixel strip across the whole page at the snapped line.
    const int at = m_page->Scale().Pixels(axis, snap.line);
    guide->setGeometry(axis == Axis::Horizontal ? QRect(at, 0, 1, m_page->height()) : QRect(0, at, m_page->width(), 1));
    guide->raise();
    guide->show();
}

} // namespace qm
