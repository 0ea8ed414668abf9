/*
 * Lets the clerk review the field proposals found on the page's background scan before they are
 * added. ProposalView draws the scan scaled into a fixed-size widget with a frame, tick box and
 * caption for each proposal. It reads the proposal list through a pointer and each tick through a
 * callback into the dialog's table, and its clicks pick a row or toggle a tick. TfrmDetectFields
 * keeps its own copy of the proposals, copies name edits from the table into it, and will not
 * accept while a ticked name is empty, repeated or refused. DetectFieldsFromBackground runs the
 * detection, opens the dialog modally and passes what was accepted to AddProposedFields.
 */
#include "designer/DetectFields.h"

#include "common/Geometry.h"
#include "common/HintBox.h"
#include "common/QmError.h"
#include "controls/TQmImage.h"
#include "designer/DesignCommands.h"
#include "designer/PageDesign.h"
#include "designer/ProposedFields.h"
#include "page/Unt_Page.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qm {

namespace {

// The picture is shown no wider than this, so a whole A4 scan fits the dialog.
constexpr int kViewWidth = 820;
// Side in view pixels of the tick box drawn 2 pixels inside each frame's top-left corner.
constexpr int kTickBox = 11;

// The current row is drawn in kCurrentColour whether or not it is ticked; the other rows take the
// ticked or the unticked colour.
const QColor kTickedColour(31, 111, 235);
const QColor kUntickedColour(140, 140, 140);
const QColor kCurrentColour(230, 120, 0);

// Table column indices; the name column also carries the row's check state.
enum Column { NameColumn, KindColumn };

} // namespace

// Pictures wider than kViewWidth are scaled down, narrower ones are shown at 1:1. A 2480 by 3508
// pixel scan gives a scale of 820/2480 ≈ 0.3306 and a view of 820 by 1160.
ProposalView::ProposalView(const QImage &picture, const QRectF &pictureArea, QWidget *parent)
    : QWidget(parent)
    , m_picture(picture)
    , m_pictureArea(pictureArea)
    , m_scale(picture.width() > kViewWidth ? double(kViewWidth) / picture.width() : 1.0)
{
    setObjectName(QStringLiteral("viewProposals"));
    // The fixed size is at least 1 by 1 even for an empty picture.
    setFixedSize(std::max(1, qRound(picture.width() * m_scale)), std::max(1, qRound(picture.height() * m_scale)));
}

// Only the pointer is kept, so the list must outlive the view and be the one the dialog edits.
// Ticks are read back through the callback at paint time.
void ProposalView::SetProposals(const QList<FieldProposal> *proposals, std::function<bool(int)> ticked)
{
    m_proposals = proposals;
    m_ticked = std::move(ticked);
    update();
}

void ProposalView::SetCurrent(int index)
{
    m_current = index;
    update();
}

// Maps a proposal's area from the units of pictureArea (page millimetres when
// DetectFieldsFromBackground opens the dialog) to view pixels. It subtracts the area's origin and
// scales by view size over area size. With pictureArea x = 10, width 200 and a view 820 wide, x =
// 60 maps to (60 − 10) × 4.1 = 205. toAlignedRect rounds outward so the frame covers the area.
QRect ProposalView::FrameOf(int index) const
{
    const QRectF &area = m_proposals->at(index).area;
    const double x = width() / m_pictureArea.width();
    const double y = height() / m_pictureArea.height();
    return QRectF((area.x() - m_pictureArea.x()) * x, (area.y() - m_pictureArea.y()) * y, area.width() * x,
                  area.height() * y)
        .toAlignedRect();
}

QRect ProposalView::TickBoxOf(int index) const
{
    const QRect frame = FrameOf(index);
    return QRect(frame.left() + 2, frame.top() + 2, kTickBox, kTickBox);
}

void ProposalView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_picture);
    // Before SetProposals only the picture is shown.
    if (!m_proposals)
        return;
    QFont small = font();
    small.setPixelSize(11);
    painter.setFont(small);
    for (int i = 0; i < m_proposals->size(); ++i) {
        const bool ticked = m_ticked(i);
        const QColor colour = i == m_current ? kCurrentColour : ticked ? kTickedColour : kUntickedColour;
        const QRect frame = FrameOf(i);
        QColor fill = colour;
        // Unticked frames get a fainter fill and a dashed border; the current frame gets a 2-pixel
        // pen.
        fill.setAlpha(ticked ? 40 : 15);
        painter.setPen(QPen(colour, i == m_current ? 2 : 1, ticked ? Qt::SolidLine : Qt::DashLine));
        painter.setBrush(fill);
        painter.drawRect(frame);

        const QRect box = TickBoxOf(i);
        painter.setPen(QPen(colour, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(box);
        if (ticked) {
            painter.setPen(QPen(colour, 2));
            // A check mark drawn from the box's middle left, down near its bottom centre, and up
            // to its top right.
            painter.drawPolyline(QPolygon{{box.left() + 2, box.center().y()},
                                          {box.center().x() - 1, box.bottom() - 2},
                                          {box.right() - 1, box.top() + 2}});
        }
        const FieldProposal &proposal = m_proposals->at(i);
        const QString caption =
            QStringLiteral("%1（%2）").arg(proposal.name, ProposedKindName(proposal.kind));
        // The caption sits in a 13-pixel band just above the frame and is at least 200 pixels
        // wide, so it is not cut to a narrow frame's width.
        const QRect text(frame.left(), frame.top() - 14, std::max(frame.width(), 200), 13);
        painter.setPen(colour.darker(130));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, caption);
    }
}

// Small frames lie inside big ones (a check box in a table cell): the
// smallest under the pointer is the one meant.
int ProposalView::proposalAt(const QPoint &point) const
{
    // Returns -1 when no frame holds the point or no proposals are set. Frames are grown by 1
    // pixel so a click on a border still counts. On equal areas the earlier index stays.
    int found = -1;
    for (int i = 0; m_proposals && i < m_proposals->size(); ++i) {
        const QRect frame = FrameOf(i).adjusted(-1, -1, 1, 1);
        if (!frame.contains(point))
            continue;
        // Areas are computed in 64 bits so that large frames cannot overflow int.
        const auto area = [](const QRect &r) { return qint64(r.width()) * r.height(); };
        if (found < 0 || area(frame) < area(FrameOf(found)))
            found = i;
    }
    return found;
}

void ProposalView::mousePressEvent(QMouseEvent *event)
{
    const int index = proposalAt(event->position().toPoint());
    if (index < 0)
        return;
    // The tick box is grown by 2 pixels on each side to make it easier to hit. A click there
    // toggles the tick and also picks the row; a click elsewhere in the frame only picks it.
    if (TickBoxOf(index).adjusted(-2, -2, 2, 2).contains(event->position().toPoint()))
        emit TickClicked(index);
    emit Picked(index);
}

// m_proposals is the dialog's own copy and is edited in place. m_proposedNames keeps the names as
// first proposed, row by row, so Accepted can still find a capitals field after it has been
// renamed.
TfrmDetectFields::TfrmDetectFields(QWidget *parent, const QImage &picture, const QRectF &pictureArea,
                                   const QList<FieldProposal> &proposals,
                                   std::function<QString(const QString &)> refusal)
    : QDialog(parent)
    , tblFields(new QTableWidget(this))
    , lblCount(new QLabel(this))
    , btnAll(new QPushButton(QStringLiteral("全选"), this))
    , btnNone(new QPushButton(QStringLiteral("全不选"), this))
    , btnOK(new QPushButton(QStringLiteral("添加字段"), this))
    , btnCancel(new QPushButton(QStringLiteral("取消"), this))
    , viewer(new ProposalView(picture, pictureArea, this))
    , m_proposals(proposals)
    , m_proposedNames([&proposals] {
        QStringList names;
        for (const FieldProposal &proposal : proposals)
            names << proposal.name;
        return names;
    }())
    , m_refusal(std::move(refusal))
{
    setObjectName(QStringLiteral("frmDetectFields"));
    setWindowTitle(QStringLiteral("从底图识别字段"));
    buildLayout();
    fillTable();
    // The view is given the dialog's copy, so the names it paints follow the edits.
    viewer->SetProposals(&m_proposals, [this](int row) { return isTicked(row); });

    // itemChanged fires for tick changes as well as for edits. Only the name column writes back,
    // trimmed, and every change recounts and repaints.
    connect(tblFields, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == NameColumn && item->row() >= 0)
            m_proposals[item->row()].name = item->text().trimmed();
        showCount();
        viewer->update();
    });
    // Only the new current row is taken from the signal's arguments; the orange highlight follows
    // it.
    connect(tblFields, &QTableWidget::currentCellChanged, viewer, [this](int row) { viewer->SetCurrent(row); });
    connect(viewer, &ProposalView::TickClicked, this, [this](int row) {
        QTableWidgetItem *item = tblFields->item(row, NameColumn);
        // Toggling the check state raises itemChanged, which updates the count and repaints the
        // view.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(viewer, &ProposalView::Picked, this, [this](int row) {
        tblFields->setCurrentCell(row, NameColumn);
        tblFields->scrollToItem(tblFields->item(row, NameColumn));
    });
    connect(btnAll, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(btnNone, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmDetectFields::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmDetectFields::reject);
    showCount();
}

void TfrmDetectFields::buildLayout()
{
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrProposals"));
    scroll->setWidget(viewer);
    // The scroll area asks for the whole picture up to kViewWidth wide and 560 high; larger
    // pictures scroll.
    scroll->setMinimumWidth(std::min(viewer->width(), kViewWidth) + 24);
    scroll->setMinimumHeight(std::min(viewer->height(), 560) + 4);

    tblFields->setObjectName(QStringLiteral("tblFields"));
    tblFields->setColumnCount(2);
    tblFields->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("类型")});
    tblFields->verticalHeader()->hide();
    tblFields->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    tblFields->horizontalHeader()->setSectionResizeMode(KindColumn, QHeaderView::ResizeToContents);
    tblFields->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblFields->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing on a row starts editing its name; kind items carry no editable flag.
    tblFields->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    tblFields->setMinimumWidth(260);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    btnAll->setObjectName(QStringLiteral("btnAll"));
    btnNone->setObjectName(QStringLiteral("btnNone"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *side = new QVBoxLayout;
    auto *hint = new QLabel(QStringLiteral("去掉不需要的字段的勾，双击名称可以改名。"), this);
    hint->setWordWrap(true);
    side->addWidget(hint);
    side->addWidget(tblFields, 1);
    side->addWidget(lblCount);
    auto *ticks = new QHBoxLayout;
    ticks->addWidget(btnAll);
    ticks->addWidget(btnNone);
    ticks->addStretch();
    side->addLayout(ticks);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    side->addLayout(buttons);

    auto *row = new QHBoxLayout(this);
    row->addWidget(scroll, 1);
    row->addLayout(side);
}

void TfrmDetectFields::fillTable()
{
    // Blocked so that filling raises no itemChanged, which would write names back and recount for
    // each row. Every row starts ticked.
    const QSignalBlocker quiet(tblFields);
    tblFields->setRowCount(int(m_proposals.size()));
    for (int row = 0; row < m_proposals.size(); ++row) {
        auto *name = new QTableWidgetItem(m_proposals.at(row).name);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        name->setCheckState(Qt::Checked);
        if (!m_proposals.at(row).label.isEmpty())
            name->setToolTip(QStringLiteral("表上印的：%1").arg(m_proposals.at(row).label));
        tblFields->setItem(row, NameColumn, name);
        auto *kind = new QTableWidgetItem(ProposedKindName(m_proposals.at(row).kind));
        kind->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tblFields->setItem(row, KindColumn, kind);
    }
}

void TfrmDetectFields::tickAll(bool ticked)
{
    {
        const QSignalBlocker quiet(tblFields);
        for (int row = 0; row < tblFields->rowCount(); ++row)
            tblFields->item(row, NameColumn)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    showCount();
    viewer->update();
}

void TfrmDetectFields::showCount()
{
    int ticked = 0;
    for (int row = 0; row < tblFields->rowCount(); ++row)
        ticked += isTicked(row) ? 1 : 0;
    lblCount->setText(QStringLiteral("共 %1 个字段，已选 %2 个").arg(tblFields->rowCount()).arg(ticked));
    // Adding is impossible while nothing is ticked.
    btnOK->setEnabled(ticked > 0);
}

bool TfrmDetectFields::isTicked(int row) const
{
    const QTableWidgetItem *item = tblFields->item(row, NameColumn);
    // A missing item, such as a row out of range, counts as unticked.
    return item && item->checkState() == Qt::Checked;
}

QString TfrmDetectFields::nameOf(int row) const
{
    return m_proposals.at(row).name;
}

// Checks ticked rows in table order and returns the first problem, or an empty string. Unticked
// rows are never compared, so an unticked duplicate does not block. Duplicates are compared
// case-folded, so ticked "Amount" and "amount" refuse the second. Row numbers in the message are
// 1-based.
QString TfrmDetectFields::namesRefusal() const
{
    QSet<QString> seen;
    for (int row = 0; row < tblFields->rowCount(); ++row) {
        if (!isTicked(row))
            continue;
        const QString name = nameOf(row);
        if (name.isEmpty())
            return QStringLiteral("第 %1 个字段没有名称，请填上名称。").arg(row + 1);
        if (seen.contains(name.toCaseFolded()))
            return QStringLiteral("名称“%1”用了不止一次，请换一个名称。").arg(name);
        seen.insert(name.toCaseFolded());
        if (const QString refusal = m_refusal(name); !refusal.isEmpty())
            return refusal;
    }
    return QString();
}

void TfrmDetectFields::accept()
{
    // On a refusal the dialog stays open with the hint.
    if (const QString refusal = namesRefusal(); !refusal.isEmpty()) {
        ShowHint(this, refusal);
        return;
    }
    QDialog::accept();
}

QList<FieldProposal> TfrmDetectFields::Accepted() const
{
    QList<FieldProposal> accepted;
    for (int row = 0; row < m_proposals.size(); ++row) {
        if (!isTicked(row))
            continue;
        FieldProposal proposal = m_proposals.at(row);
        // A grid names its capitals field by the name that field was proposed
        // under; it follows a retyped name and is dropped with the field.
        if (!proposal.capitalsName.isEmpty()) {
            // indexOf finds the first row first proposed under that name. If that row was renamed
            // from "Amount" to "Total", the grid gets "Total"; if that row is unticked, the grid
            // gets an empty name.
            const qsizetype capitals = m_proposedNames.indexOf(proposal.capitalsName);
            proposal.capitalsName = capitals >= 0 && isTicked(int(capitals)) ? nameOf(int(capitals)) : QString();
        }
        accepted << proposal;
    }
    return accepted;
}

void DetectFieldsFromBackground(TPageDesign &design)
{
    TfrmPage &page = *design.Page();
    const TQmImage *background = BackgroundPicture(page);
    if (!background) {
        ShowHint(page.window(), QStringLiteral("这个模板还没有底图：请先放上表格的扫描图片，并把它设为底图。"));
        return;
    }
    QList<FieldProposal> proposals;
    // Reading the printed labels takes a moment on a large scan.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The detected proposals are passed through UncoveredProposals before they are shown; an
        // empty result ends with a hint instead of a dialog.
        proposals = UncoveredProposals(page, ProposeFieldsFromBackground(page));
    } catch (const QmError &error) {
        QApplication::restoreOverrideCursor();
        ShowHint(page.window(), error.message(), QMessageBox::Warning);
        return;
    }
    QApplication::restoreOverrideCursor();
    if (proposals.isEmpty()) {
        ShowHint(page.window(), QStringLiteral("底图上没有找到还没放字段的填写处。"));
        return;
    }
    const MMRect area = background->MMBounds();
    // The picture area is the background's bounds in millimetres, which FrameOf uses to place
    // proposals on the picture. The refusal lambda captures the page by reference, which holds
    // because the dialog is modal and local.
    TfrmDetectFields dialog(page.window(), background->Picture(), QRectF(area.left, area.top, area.width, area.height),
                            proposals, [&page](const QString &name) { return NameRefusal(&page, nullptr, name, name); });
    if (dialog.exec() == QDialog::Accepted)
        AddProposedFields(design, dialog.Accepted());
}

} // namespace qm
