/*
 * Turns the fields read off a page's background picture into placed field controls.
 * ProposeFieldsFromBackground maps the proposals that ProposeFields finds in picture pixels onto
 * page millimetres, and UncoveredProposals drops those that an existing control already covers.
 * AddProposedFields then creates one control per remaining proposal, gives it a unique name, and
 * places it according to its kind. A second pass links each money grid to its capitals edit by the
 * name that edit finally got. The TPageDesign overload runs the same placement and hands the new
 * controls to the design as one step.
 */
#include "designer/ProposedFields.h"

#include "common/Geometry.h"
#include "controls/TQmCheck.h"
#include "controls/TQmCurEdit.h"
#include "controls/TQmImage.h"
#include "designer/PageDesign.h"
#include "page/Unt_Page.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// A screen pixel in millimetres: a picture shown at its own size takes one
// screen pixel per picture pixel, and a check mark's size is in these.
constexpr double kScreenPixelMM = 25.4 / 96;
// The check mark sizes the installation has pictures for, in screen pixels.
const QList<int> kCheckSizes{12, 16, 20};

QString classFor(ProposedKind kind)
{
    // Text and AmountCapitals both become plain edits; only MultiLineText gets a memo.
    switch (kind) {
    case ProposedKind::Text:
    case ProposedKind::AmountCapitals:
        return QStringLiteral("TQmEdit");
    case ProposedKind::MultiLineText:
        return QStringLiteral("TQmMemo");
    case ProposedKind::AmountGrid:
        return QStringLiteral("TQmCurEdit");
    case ProposedKind::Year:
        return QStringLiteral("TQmYear");
    case ProposedKind::Month:
        return QStringLiteral("TQmMonth");
    case ProposedKind::Day:
        return QStringLiteral("TQmDay");
    case ProposedKind::Check:
        return QStringLiteral("TQmCheck");
    }
    // Reached only for a value outside the listed kinds, and the empty class name goes on to
    // CreateControl as it is.
    return {};
}

QList<TQmControl *> fieldsOf(const TfrmPage &page)
{
    QList<TQmControl *> fields;
    for (TQmControl *control : page.findChildren<TQmControl *>(Qt::FindDirectChildrenOnly)) {
        const auto *picture = qobject_cast<const TQmImage *>(control);
        // Only the background picture (IsBack 1) is left out, so any other picture counts as a
        // field and covers the proposals under it.
        if (!picture || picture->IsBack() != 1)
            fields << control;
    }
    return fields;
}

QRectF areaOf(const TQmControl *control)
{
    const double left = control->MMLeft(), top = control->MMTop();
    // For a check mark the size comes from the widget's pixel size converted through the control's
    // scale, not from MMWidth/MMHeight.
    if (const auto *check = qobject_cast<const TQmCheck *>(control))
        return {left, top, control->Scale().MM(Axis::Horizontal, check->width()),
                control->Scale().MM(Axis::Vertical, check->height())};
    return {left, top, control->MMWidth(), control->MMHeight()};
}

bool covered(const QRectF &area, const QList<QRectF> &fields)
{
    // Half the proposal's own area is the threshold. For a 10 × 4 mm proposal (40 mm², half 20), a
    // field that overlaps 6 × 4 mm (24 mm²) covers it even when the proposal's centre lies outside
    // that field.
    const double half = area.width() * area.height() / 2;
    return std::any_of(fields.begin(), fields.end(), [&](const QRectF &field) {
        const QRectF common = field.intersected(area);
        return field.contains(area.center()) || common.width() * common.height() >= half;
    });
}

// The proposal's name, or with a number appended when a control of the page
// (or one placed before it) already answers to it in any letter case.
QString freeName(const QString &wanted, QStringList &taken)
{
    // Names are compared without regard to case, and numbering starts at 2. If "Amount" and
    // "amount2" are taken, the result is "Amount3".
    auto isTaken = [&](const QString &name) { return taken.contains(name, Qt::CaseInsensitive); };
    QString name = wanted;
    for (int number = 2; isTaken(name); ++number)
        name = wanted + QString::number(number);
    // The chosen name joins the list, so a later proposal in the same call cannot take it too.
    taken << name;
    return name;
}

// The largest check mark that fits the printed box, centred in it.
void placeCheck(TQmCheck *check, const QRectF &box)
{
    const double sideMM = std::min(box.width(), box.height());
    // The search starts from the smallest mark, so a box smaller than every mark still gets 12.
    // Because the sizes ascend, the last one that fits wins.
    int side = kCheckSizes.first();
    for (int size : kCheckSizes)
        if (size * kScreenPixelMM <= sideMM + 0.3)
            side = size;
    check->setSize(QStringLiteral("%1*%1").arg(side));
    const double sideOnPage = side * kScreenPixelMM;
    // The max with 0 keeps a mark that is larger than its box at the box's left and top. In the 5
    // × 6 mm example, the left offset stays 0 and the top offset is about 0.35 mm.
    check->setMMLeft(box.left() + std::max(0.0, (box.width() - sideOnPage) / 2));
    check->setMMTop(box.top() + std::max(0.0, (box.height() - sideOnPage) / 2));
}

// A money grid's boxes on the screen are whole pixels; the grid is as wide
// as its boxes and sits on their right edge, where the cents go.
void placeGrid(TQmCurEdit *grid, const FieldProposal &proposal)
{
    grid->setDigitalNumber(proposal.cells);
    // With 8 cells at a 5 mm pitch and the area's right edge at 120 mm, the grid is 40 mm wide
    // with its left edge at 80. A missing cell count or pitch falls back to the area's width.
    const double width = proposal.cells > 0 && proposal.cellPitch > 0 ? proposal.cells * proposal.cellPitch
                                                                         : proposal.area.width();
    grid->setMMLeft(proposal.area.right() - width);
    grid->setMMTop(proposal.area.top());
    grid->setMMWidth(width);
    grid->setMMHeight(proposal.area.height());
}

} // namespace

TQmImage *BackgroundPicture(const TfrmPage &page)
{
    // Returns the first direct child marked IsBack 1 that has a picture. A marked picture that is
    // empty is passed over.
    for (TQmImage *picture : page.findChildren<TQmImage *>(Qt::FindDirectChildrenOnly))
        if (picture->IsBack() == 1 && !picture->Picture().isNull())
            return picture;
    return nullptr;
}

QList<FieldProposal> ProposeFieldsFromBackground(const TfrmPage &page)
{
    const TQmImage *background = BackgroundPicture(page);
    if (!background)
        return {};
    const QImage &picture = background->Picture();
    // A stretched picture gets its scale from its pixel width over its shown width: 2480 px shown
    // 210 mm wide gives about 11.81 px/mm. An unstretched one is shown one pixel per screen pixel,
    // about 3.78 px/mm.
    const double pixelsPerMM = background->Stretch() && background->MMWidth() > 0
                                   ? picture.width() / background->MMWidth()
                                   : 1 / kScreenPixelMM;
    QList<FieldProposal> proposals = ProposeFields(picture, pixelsPerMM);
    const QPointF origin(background->MMLeft(), background->MMTop());
    // ProposeFields gets only the horizontal scale, so a picture stretched differently in height
    // is corrected here. At 11.81 px/mm, a picture 3508 px tall reads as 297 mm; shown 148.5 mm
    // tall, that gives a yScale of 0.5.
    const double yScale = background->Stretch() && background->MMHeight() > 0
                              ? background->MMHeight() / (picture.height() / pixelsPerMM)
                              : 1.0;
    for (FieldProposal &proposal : proposals) {
        QRectF &area = proposal.area;
        // Left and width need only the shift by the picture's origin, while top and height are
        // also scaled by yScale.
        area = QRectF(area.left() + origin.x(), area.top() * yScale + origin.y(), area.width(),
                      area.height() * yScale);
    }
    return proposals;
}

QList<FieldProposal> UncoveredProposals(const TfrmPage &page, const QList<FieldProposal> &proposals)
{
    QList<QRectF> fields;
    for (const TQmControl *control : fieldsOf(page))
        fields << areaOf(control);
    QList<FieldProposal> uncovered;
    for (const FieldProposal &proposal : proposals)
        if (!covered(proposal.area, fields))
            uncovered << proposal;
    return uncovered;
}

QList<TQmControl *> AddProposedFields(TfrmPage &page, const QList<FieldProposal> &proposals)
{
    QStringList taken;
    // The taken names start with every direct control of the page, the background picture
    // included.
    for (const TQmControl *control : page.findChildren<TQmControl *>(Qt::FindDirectChildrenOnly))
        taken << control->Name();
    QList<TQmControl *> added;
    // Maps each proposal's name to the name its control finally got. A capitals edit renamed by
    // freeName is still found by the name the grid's proposal gives.
    QHash<QString, QString> placedAs;
    QList<QPair<TQmCurEdit *, QString>> grids;
    for (const FieldProposal &proposal : proposals) {
        // A proposal whose class the page cannot create is skipped, so the result can be shorter
        // than the proposals.
        TQmControl *control = page.CreateControl(classFor(proposal.kind), QPoint());
        if (!control)
            continue;
        taken.removeAll(control->Name());
        const QString name = freeName(proposal.name.isEmpty() ? control->Name() : proposal.name, taken);
        control->setName(name);
        if (!proposal.name.isEmpty())
            placedAs.insert(proposal.name, name);
        if (auto *check = qobject_cast<TQmCheck *>(control)) {
            placeCheck(check, proposal.area);
        } else if (auto *grid = qobject_cast<TQmCurEdit *>(control)) {
            placeGrid(grid, proposal);
            grids.append({grid, proposal.capitalsName});
        } else {
            control->setMMLeft(proposal.area.left());
            control->setMMTop(proposal.area.top());
            control->setMMWidth(proposal.area.width());
            control->setMMHeight(proposal.area.height());
        }
        page.UpdateNameTag(control, true);
        added << control;
    }
    // The capitals edit may come after its grid; the link names it as placed.
    for (const auto &[grid, capitals] : grids)
        if (placedAs.contains(capitals))
            grid->setResponseControl(placedAs.value(capitals));
    return added;
}

QList<TQmControl *> AddProposedFields(TPageDesign &design, const QList<FieldProposal> &proposals)
{
    const QList<TQmControl *> added = AddProposedFields(*design.Page(), proposals);
    // An empty result leaves the design untouched, so no empty step is recorded.
    if (!added.isEmpty())
        design.ControlsAdded(QString::fromUtf8(kProposedFieldsStep), added);
    return added;
}

} // namespace qm
