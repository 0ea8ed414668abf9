#pragma once
#include "common/Geometry.h"
#include "common/Settings.h"
#include "scan/FormLines.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <initializer_list>
#include <optional>
#include <vector>

class QWidget;

namespace qm {

class TfrmPage;
class TQmControl;
class TQmImage;

// Places along one axis, in page millimetres, that a dragged edge may snap
// to. Sorted once, looked up by halving, so a drag over thousands of
// controls costs the same per mouse move as over a few.
class SnapLines {
public:
    void Add(double mm) { m_lines.push_back(mm); }
    void Sort();
    // The place nearest `mm` no further than `reach`.
    std::optional<double> Nearest(double mm, double reach) const;

private:
    std::vector<double> m_lines;
};

// What a dragged axis may snap to: the edges and centres of the controls
// that stay (and the page's), the form's printed rules, and the grid.
struct AxisTargets {
    SnapLines controls;
    SnapLines form;
    // 0: no grid.
    double gridStep = 0;
};

// How one axis of a drag snapped: the shift that puts an edge on its line;
// `guide` when that line is another control's, which a guide line shows.
struct AxisSnap {
    double shift = 0;
    bool snapped = false;
    bool guide = false;
    double line = 0;
};

// The nearest of `edges` to a control's or the form's line within `reach`
// snaps there; only where none is near, the nearest grid line takes it. The
// form and the controls are what the clerk lines up with, so they win over
// a grid line that happens to lie closer.
AxisSnap SnapAxis(const AxisTargets &targets, std::initializer_list<double> edges, double reach);

// The form's rules in page millimetres, horizontal (tops) and vertical
// (lefts): the picture's pixels map onto the box the picture is shown in
// (stretched to it, or at its natural size at 100%).
struct FormLinesMM {
    std::vector<double> horizontal;
    std::vector<double> vertical;
};
FormLinesMM FormLinesOnPage(const TQmImage &form, const FormLines &lines);

// The designer's grid and snapping on one page: the grid drawn over the
// form behind the controls, the guide lines of a drag, and what a dragged
// selection or edge snaps to. The settings are the workstation's, kept in
// Cfg.ini.
class DesignGrid : public QObject {
    Q_OBJECT
public:
    DesignGrid(TfrmPage *page, QObject *owner);
    ~DesignGrid() override;

    const DesignerGrid &Settings() const { return m_settings; }
    double Step() const { return m_settings.step; }
    void SetStep(double mm);
    void SetShown(bool on);
    void SetSnap(bool on);
    // The grid shows only in edit mode.
    void SetEditing(bool on);

    // A snapping distance in screen pixels feels the same at every zoom.
    static constexpr int kReachPixels = 6;

    // Before a drag: what the moving controls may snap to, from everything
    // that stays where it is.
    void BeginDrag(const QList<QWidget *> &moving);
    // The shift in millimetres for a selection first at `box` dragged by
    // `delta`; `free` (Alt held) snaps to nothing.
    QPointF SnapMove(const MMRect &box, const QPointF &delta, bool free);
    // A dragged edge at `mm` along `axis`, snapped.
    double SnapEdge(Axis axis, double mm, bool free);
    // The drag is over: its guide lines go.
    void EndDrag();

    // The guide line across the page while a drag holds to another
    // control's edge or centre along `axis` (Horizontal: a vertical line at
    // a left); nullptr when none shows.
    QWidget *Guide(Axis axis) const;
    QWidget *Layer() const { return m_layer; }
    // The grid lies right above the form, below every other control; after
    // the page's controls changed it is laid there again.
    void PlaceLayer();

signals:
    void SettingsChanged();

protected:
    // The grid covers the page whatever its size.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void save();
    void showGuide(Axis axis, const AxisSnap &snap);
    double reach(Axis axis) const;
    const FormLines &formLinesOf(const TQmImage &form);

    TfrmPage *m_page;
    DesignerGrid m_settings;
    bool m_editing = false;
    QPointer<QWidget> m_layer;
    QPointer<QWidget> m_guides[2];
    AxisTargets m_targets[2];
    // Finding a form's rules takes a while: once per picture.
    QHash<qint64, FormLines> m_formLines;
};

} // namespace qm
