/*
 * Draws and drives a folding side bar of groups and links over a background picture, with hover,
 * press-and-release clicks, a scroll bar and tool tips for cut-short captions. No geometry is
 * stored: layout() works out every rectangle from m_groups and the scroll position each time it is
 * asked. Painting, hit tests and tool tips all read that layout. Every change to groups, links,
 * images or size goes through relayout(), which fits the scroll bar and repaints; BeginUpdate and
 * EndUpdate hold it back while many changes are made. The hot and pressed pointers are cleared
 * before a link or group is deleted, so they never outlive what they point to.
 */
#include "Unt_NewNavBarView.h"

#include "common/ProgramFolder.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

namespace qm {

namespace {

// Geometry of the explorer bar, in pixels at 96 dots per inch.
const int kMargin = 6;        // between the bar's edges and the groups
const int kGroupSpacing = 2;  // between two groups
const int kHeaderHeight = 27;
const int kLinkHeight = 24;
const int kAreaPadding = 4;   // above the first and below the last link
const int kImageSize = 16;
const int kHeaderImageLeft = 6;
const int kHeaderTextLeft = 28;
const int kChevronRadius = 8;
const int kLinkImageLeft = 10;
const int kLinkTextLeft = 32;
const int kTextRight = 6;
const int kCornerRadius = 4;

// White bands over the desk picture: about 40 % opaque, so that the picture
// stays visible through every group.
const QColor kBand(255, 255, 255, 102);
const QColor kHotText(0x1F, 0x4E, 0x8C);
const QColor kChevronInk(0x1F, 0x4E, 0x8C);
const QColor kDisabledText(0x6F, 0x7B, 0x8B);

// The disabled look of a small image: grey, lighter, a little transparent.
QImage greyed(const QImage &source)
{
    // Converting to ARGB32 lets each scan line be read and written as QRgb values, whatever format
    // the source had.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            // Squeezes grey into 96..237 (black gives 96, white gives 96 + 141 = 237); alpha 255
            // becomes 191.
            const int grey = 96 + qGray(pixel) * 5 / 9;
            line[x] = qRgba(grey, grey, grey, qAlpha(pixel) * 3 / 4);
        }
    }
    return image;
}

// Builds the bar's fonts from the family named in the string, sized in pixels, not points.
QFont songTi(int pixelSize)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixelSize);
    // Links are never underlined, not even on hover.
    font.setUnderline(false);
    return font;
}

QRect headerTextRect(const QRect &header)
{
    // Keeps 28 px clear on the right (two radii of 8 plus two gaps of 6), so a long caption is cut
    // before it reaches the chevron.
    return header.adjusted(kHeaderTextLeft, 0, -(2 * kChevronRadius + 2 * kTextRight), 0);
}

QRect linkTextRect(const QRect &row)
{
    return row.adjusted(kLinkTextLeft, 0, -kTextRight, 0);
}

// The selection picture covers the row but keeps clear of the band's edges.
QRect selectionRect(const QRect &row)
{
    return row.adjusted(3, 1, -3, -1);
}

// A rectangle with rounded upper corners and square lower ones.
QPainterPath topRounded(const QRect &rect)
{
    const QRectF r(rect);
    const double d = 2 * kCornerRadius;
    QPainterPath path;
    // The path starts and ends at the bottom corners, which stay square; only the two top corners
    // get quarter arcs of radius kCornerRadius.
    path.moveTo(r.bottomLeft());
    path.lineTo(r.left(), r.top() + kCornerRadius);
    path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    path.lineTo(r.right() - kCornerRadius, r.top());
    path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    path.lineTo(r.bottomRight());
    path.closeSubpath();
    return path;
}

QRect imageRect(const QRect &row, int left)
{
    // Centres the 16 px image on the row, one pixel low: for a 24 px row at top 0, center().y() is
    // 11, so the image spans y 4 to 19.
    return QRect(row.left() + left, row.center().y() - kImageSize / 2 + 1, kImageSize, kImageSize);
}

} // namespace

// Where every visible group, its header, its link area and its links lie in
// the bar's own coordinates at the current scroll position. Cheap enough to
// be worked out for every paint and every hit test, so it can never refer to
// a group or link that has gone.
struct TdxSideBar::Layout {
    // One link's row, already shifted by the scroll offset.
    struct LinkBox {
        TNavBarLink *link;
        QRect row;
    };
    // A visible group's header and, when expanded, its link area and rows; a folded group has no
    // link boxes.
    struct GroupBox {
        TNavBarGroup *group;
        QRect header;
        QRect area; // empty when folded
        QList<LinkBox> links;
    };
    QList<GroupBox> groups;
    // Height of all content without scrolling, margins included; relayout compares it with the
    // widget's height.
    int contentHeight = 0;
};

TdxSideBar::TdxSideBar(QWidget *parent)
    : QWidget(parent),
      m_selectionPicture(ProgramPath(QStringLiteral("Pic/Title.png"))),
      m_headerFont(songTi(12)),
      m_linkFont(songTi(15)),
      m_scrollBar(new QScrollBar(Qt::Vertical, this))
{
    // Needed so mouseMoveEvent arrives without a pressed button, which hover tracking depends on.
    setMouseTracking(true);
    // paintEvent fills the whole rectangle with the background first, so Qt need not clear it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scrollBar->hide();
    // One wheel step or arrow click scrolls by one link row.
    m_scrollBar->setSingleStep(kLinkHeight);
    // When the content moves under a still cursor, the hot link or header changes too, so it is
    // worked out again from the cursor's position.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this] {
        updateHot(mapFromGlobal(QCursor::pos()));
        update();
    });
}

TdxSideBar::~TdxSideBar()
{
    // The bar owns every group and link, so both are deleted here.
    for (TNavBarGroup *group : std::as_const(m_groups)) {
        qDeleteAll(group->links);
        delete group;
    }
}

QList<TNavBarGroup *> TdxSideBar::Groups() const
{
    return m_groups;
}

TNavBarGroup *TdxSideBar::AddGroup(const QString &caption, int image, bool keptAtBottom)
{
    auto *group = new TNavBarGroup;
    group->caption = caption;
    group->image = image;
    group->keptAtBottom = keptAtBottom;
    // A new group goes after the others but before those kept at the bottom.
    auto position = m_groups.end();
    // Groups kept at the bottom are appended last; any other goes before the first of them, e.g.
    // [A, B, Recent] plus C gives [A, B, C, Recent].
    if (!keptAtBottom)
        position = std::find_if(m_groups.begin(), m_groups.end(),
                                [](const TNavBarGroup *g) { return g->keptAtBottom; });
    m_groups.insert(position, group);
    relayout();
    return group;
}

void TdxSideBar::RemoveGroup(TNavBarGroup *group)
{
    // A group that is not in the bar is left alone and not deleted.
    if (!m_groups.removeOne(group))
        return;
    // The hot and pressed pointers are cleared before the links are deleted, so later paints and
    // clicks never touch freed memory.
    for (const TNavBarLink *link : std::as_const(group->links))
        forget(link);
    if (m_hotHeader == group)
        m_hotHeader = nullptr;
    if (m_pressedHeader == group)
        m_pressedHeader = nullptr;
    qDeleteAll(group->links);
    delete group;
    relayout();
}

TNavBarLink *TdxSideBar::AddLink(TNavBarGroup *group, const QString &caption, int image, const QDomElement &item)
{
    // The group must not be null; the same caption or element may be added more than once.
    auto *link = new TNavBarLink{caption, image, item};
    group->links.append(link);
    relayout();
    return link;
}

void TdxSideBar::RemoveLink(TNavBarLink *link)
{
    TNavBarGroup *group = GroupOf(link);
    // A link that belongs to no group is ignored and not deleted.
    if (!group)
        return;
    group->links.removeOne(link);
    // Clearing the selection keeps paintLink from comparing against a deleted link.
    if (group->selected == link)
        group->selected = nullptr;
    forget(link);
    delete link;
    relayout();
}

TNavBarGroup *TdxSideBar::GroupOf(const TNavBarLink *link) const
{
    // Linear search over every group; null when the link is in none.
    for (TNavBarGroup *group : m_groups)
        if (group->links.contains(link))
            return group;
    return nullptr;
}

void TdxSideBar::SetExpanded(TNavBarGroup *group, bool expanded)
{
    group->expanded = expanded;
    relayout();
}

void TdxSideBar::SetGroupVisible(TNavBarGroup *group, bool visible)
{
    group->visible = visible;
    relayout();
}

void TdxSideBar::SetCaption(TNavBarGroup *group, const QString &caption)
{
    group->caption = caption;
    relayout();
}

void TdxSideBar::SetCaption(TNavBarLink *link, const QString &caption)
{
    link->caption = caption;
    relayout();
}

void TdxSideBar::SelectLink(TNavBarGroup *group, TNavBarLink *link)
{
    // A link from another group is ignored; nullptr clears the selection. The group itself must
    // not be null.
    if (link && !group->links.contains(link))
        return;
    group->selected = link;
    relayout();
}

TNavBarGroup *TdxSideBar::GroupHeaderAt(const QPoint &point) const
{
    // The first group whose header holds the point wins; headers never overlap, so there is at
    // most one.
    for (const Layout::GroupBox &box : layout().groups)
        if (box.header.contains(point))
            return box.group;
    return nullptr;
}

TNavBarGroup *TdxSideBar::GroupAreaAt(const QPoint &point) const
{
    // A folded group's area is an empty QRect, which contains no point, so only expanded groups
    // can match.
    for (const Layout::GroupBox &box : layout().groups)
        if (box.area.contains(point))
            return box.group;
    return nullptr;
}

TNavBarLink *TdxSideBar::LinkAt(const QPoint &point) const
{
    for (const Layout::GroupBox &box : layout().groups)
        for (const Layout::LinkBox &linkBox : box.links)
            if (linkBox.row.contains(point))
                return linkBox.link;
    return nullptr;
}

void TdxSideBar::SetImages(const QList<QImage> &images)
{
    m_images = images;
    // The grey list is kept parallel to m_images, index for index, so image() can pick either by
    // the same number.
    m_greyImages.clear();
    for (const QImage &image : images)
        m_greyImages.append(greyed(image));
    relayout();
}

void TdxSideBar::SetBackground(const QImage &background)
{
    m_background = background;
    relayout();
}

void TdxSideBar::BeginUpdate()
{
    // Calls may nest; only the outermost EndUpdate relayouts.
    ++m_updateDepth;
}

void TdxSideBar::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored instead of making the depth negative.
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        relayout();
}

TdxSideBar::Layout TdxSideBar::layout() const
{
    Layout result;
    // Width is taken from the scroll bar's current visibility, so relayout hides it first to
    // measure the full width.
    const int scrollBarWidth = m_scrollBar->isHidden() ? 0 : m_scrollBar->width();
    const int left = kMargin;
    const int width = this->width() - scrollBarWidth - 2 * kMargin;
    int y = kMargin;
    for (TNavBarGroup *group : m_groups) {
        if (!group->visible)
            continue;
        // The area stays an empty QRect unless the group is expanded.
        Layout::GroupBox box{group, QRect(left, y, width, kHeaderHeight), QRect(), {}};
        y += kHeaderHeight;
        if (group->expanded) {
            // Three links give 2 × 4 + 3 × 24 = 80 px.
            const int areaHeight = 2 * kAreaPadding + int(group->links.size()) * kLinkHeight;
            box.area = QRect(left, y, width, areaHeight);
            int linkTop = y + kAreaPadding;
            for (TNavBarLink *link : std::as_const(group->links)) {
                box.links.append({link, QRect(left, linkTop, width, kLinkHeight)});
                linkTop += kLinkHeight;
            }
            y += areaHeight;
        }
        result.groups.append(box);
        y += kGroupSpacing;
    }
    // The last group's spacing is taken back and the bottom margin added: one expanded group with
    // three links gives 6 + 27 + 80 + 2 − 2 + 6 = 119; with no visible group it is 10.
    result.contentHeight = y - kGroupSpacing + kMargin;

    // Rectangles are built unscrolled and shifted afterwards, so contentHeight does not depend on
    // the scroll position.
    const int offset = m_scrollBar->isHidden() ? 0 : m_scrollBar->value();
    for (Layout::GroupBox &box : result.groups) {
        box.header.translate(0, -offset);
        box.area.translate(0, -offset);
        for (Layout::LinkBox &linkBox : box.links)
            linkBox.row.translate(0, -offset);
    }
    return result;
}

// Fits the scroll range to the content and repaints; does nothing while
// updates are suspended, EndUpdate catches up.
void TdxSideBar::relayout()
{
    if (m_updateDepth > 0)
        return;
    // Hiding first makes layout() measure at full width, where content is shortest; the bar is
    // shown again only when that height still overflows.
    m_scrollBar->hide();
    const int contentHeight = layout().contentHeight;
    if (contentHeight > height()) {
        const int width = m_scrollBar->sizeHint().width();
        m_scrollBar->setGeometry(this->width() - width, 0, width, height());
        // The range lets the last pixel of content reach the bottom edge; QScrollBar clamps the
        // current value into it.
        m_scrollBar->setRange(0, contentHeight - height());
        m_scrollBar->setPageStep(height());
        m_scrollBar->show();
    } else {
        // With no scroll bar the offset must go back to 0, or a later show would start scrolled.
        m_scrollBar->setValue(0);
    }
    update();
}

void TdxSideBar::forget(const TNavBarLink *link)
{
    // Called before a link is deleted so hover and press state never point to it.
    if (m_hot == link)
        m_hot = nullptr;
    if (m_pressedLink == link)
        m_pressedLink = nullptr;
}

void TdxSideBar::updateHot(const QPoint &point)
{
    TNavBarLink *hot = nullptr;
    TNavBarGroup *hotHeader = nullptr;
    // A disabled bar or a point outside it, such as (-1, -1), leaves nothing hot.
    if (isEnabled() && rect().contains(point)) {
        hot = LinkAt(point);
        // A link takes precedence; a header is hot only when no link is under the point.
        hotHeader = hot ? nullptr : GroupHeaderAt(point);
    }
    if (hot == m_hot && hotHeader == m_hotHeader)
        return;
    // Only a change of hot link emits LinkHotTracked; moving between headers only repaints.
    const bool otherLink = hot != m_hot;
    m_hot = hot;
    m_hotHeader = hotHeader;
    if (hot || hotHeader)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
    if (otherLink)
        emit LinkHotTracked(hot);
}

const QImage *TdxSideBar::image(int index) const
{
    // A disabled bar draws the grey copies.
    const QList<QImage> &images = isEnabled() ? m_images : m_greyImages;
    // An index outside the list or a null image yields nullptr, and callers then draw no image.
    if (index < 0 || index >= images.size() || images.at(index).isNull())
        return nullptr;
    return &images.at(index);
}

QColor TdxSideBar::textColor(bool hot) const
{
    if (!isEnabled())
        return kDisabledText;
    // Hot text uses a fixed colour; other text follows the palette.
    return hot ? kHotText : palette().color(QPalette::WindowText);
}

void TdxSideBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The background image is stretched to the whole rectangle, so smooth scaling is turned on.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_background.isNull())
        painter.fillRect(rect(), palette().color(QPalette::Window));
    else
        painter.drawImage(rect(), m_background);

    for (const Layout::GroupBox &box : layout().groups) {
        paintGroup(painter, box.header, box.group);
        // Folded groups paint only their header.
        if (box.area.isEmpty())
            continue;
        painter.fillRect(box.area, kBand);
        for (const Layout::LinkBox &linkBox : box.links)
            paintLink(painter, linkBox.row, linkBox.link, box.group->selected == linkBox.link);
    }
}

// The header: a white band with rounded upper corners, a little lighter at
// the top, the group's image, its caption and the fold chevron.
void TdxSideBar::paintGroup(QPainter &painter, const QRect &header, const TNavBarGroup *group) const
{
    const bool hot = group == m_hotHeader;
    // Antialiasing is limited to the rounded band by save and restore, so the one-pixel lines
    // below stay sharp.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath band = topRounded(header);
    QLinearGradient shade(header.topLeft(), header.bottomLeft());
    shade.setColorAt(0, QColor(255, 255, 255, hot ? 235 : 215));
    shade.setColorAt(1, QColor(255, 255, 255, hot ? 170 : 140));
    painter.fillPath(band, shade);
    painter.restore();
    // The top highlight line is inset by the corner radius so it does not run past the rounded
    // corners.
    painter.fillRect(QRect(header.left() + kCornerRadius, header.top(), header.width() - 2 * kCornerRadius, 1),
                     QColor(255, 255, 255, 200));
    painter.fillRect(QRect(header.left(), header.bottom(), header.width(), 1), QColor(255, 255, 255, 150));

    if (const QImage *picture = image(group->image))
        painter.drawImage(imageRect(header, kHeaderImageLeft), *picture);
    const QRect text = headerTextRect(header);
    painter.setFont(m_headerFont);
    painter.setPen(textColor(hot));
    // Captions wider than the text rectangle are cut with an ellipsis; event() then shows them
    // whole as tool tips.
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(m_headerFont).elidedText(group->caption, Qt::ElideRight, text.width()));
    paintChevron(painter, header, group->expanded, hot);
}

// The Office 11 fold button: a round button with two chevrons, pointing up
// while the group is open (a click folds it) and down while it is folded.
void TdxSideBar::paintChevron(QPainter &painter, const QRect &header, bool expanded, bool hot) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The centre lies kTextRight plus one radius in from the right edge, inside the 28 px that
    // headerTextRect leaves free.
    const QPointF centre(header.right() - kTextRight - kChevronRadius + 0.5, header.center().y() + 0.5);
    const QColor ink = isEnabled() ? kChevronInk : kDisabledText;
    QRadialGradient face(centre - QPointF(2, 3), kChevronRadius * 1.6);
    face.setColorAt(0, Qt::white);
    face.setColorAt(1, hot ? QColor(0xCF, 0xE2, 0xF8) : QColor(0xE4, 0xEE, 0xFA));
    painter.setBrush(face);
    painter.setPen(QPen(isEnabled() ? QColor(0x8F, 0xAA, 0xD0) : kDisabledText, 1));
    painter.drawEllipse(centre, kChevronRadius - 0.5, kChevronRadius - 0.5);

    painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // A negative tip puts the point above the ends, so the chevrons point up while the group is
    // expanded.
    const double tip = expanded ? -2.5 : 2.5; // from the chevron's ends to its tip
    for (const double dy : {-2.0, 2.0}) {
        // Shifting by half the tip centres each chevron on its offset: expanded with dy −2, the
        // ends lie at centre − 0.75 and the tip at centre − 3.25.
        const double y = centre.y() + dy - tip / 2;
        painter.drawPolyline(QPolygonF({QPointF(centre.x() - 3, y), QPointF(centre.x(), y + tip),
                                        QPointF(centre.x() + 3, y)}));
    }
    painter.restore();
}

void TdxSideBar::paintLink(QPainter &painter, const QRect &row, const TNavBarLink *link, bool selected) const
{
    // The selection picture is drawn first, under the image and text; it is skipped when the
    // picture failed to load.
    if (selected && !m_selectionPicture.isNull()) {
        painter.save();
        if (!isEnabled())
            painter.setOpacity(0.5);
        painter.drawImage(selectionRect(row), m_selectionPicture);
        painter.restore();
    }
    // Link images sit further in than header images, 10 px against 6.
    if (const QImage *picture = image(link->image))
        painter.drawImage(imageRect(row, kLinkImageLeft), *picture);
    const QRect text = linkTextRect(row);
    painter.setFont(m_linkFont);
    painter.setPen(textColor(link == m_hot));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(m_linkFont).elidedText(link->caption, Qt::ElideRight, text.width()));
}

void TdxSideBar::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // A right press only asks for the context menu and leaves the left-button press state
    // unchanged.
    if (event->button() == Qt::RightButton) {
        emit ContextMenuRequested(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Only one of the two is set, a link before a header, mirroring updateHot.
    m_pressedLink = LinkAt(point);
    m_pressedHeader = m_pressedLink ? nullptr : GroupHeaderAt(point);
}

void TdxSideBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    // Both pressed pointers are cleared whatever happens, so a release away from the press does
    // nothing.
    TNavBarLink *pressedLink = std::exchange(m_pressedLink, nullptr);
    TNavBarGroup *pressedHeader = std::exchange(m_pressedHeader, nullptr);
    // A click acts only when the release lands on what was pressed: a header toggles folding, a
    // link is selected and then reported.
    if (pressedHeader && GroupHeaderAt(point) == pressedHeader) {
        SetExpanded(pressedHeader, !pressedHeader->expanded);
    } else if (pressedLink && LinkAt(point) == pressedLink) {
        // GroupOf cannot be null here, since forget clears m_pressedLink when a link is removed.
        SelectLink(GroupOf(pressedLink), pressedLink);
        emit LinkClicked(pressedLink);
    }
    // The layout may have changed under the cursor, so the hot state is worked out again.
    updateHot(point);
}

void TdxSideBar::mouseMoveEvent(QMouseEvent *event)
{
    updateHot(event->position().toPoint());
}

void TdxSideBar::leaveEvent(QEvent *)
{
    // (-1, -1) lies outside rect(), so hover is cleared and a hot link is reported as gone.
    updateHot(QPoint(-1, -1));
    emit MouseLeft();
}

// Scrolls only when there is something to scroll; otherwise the wheel goes
// on to the main window.
void TdxSideBar::wheelEvent(QWheelEvent *event)
{
    if (m_scrollBar->isHidden()) {
        event->ignore();
        return;
    }
    // A notch of 120 gives 3 steps of 24 px, 72 px; a forward turn scrolls up.
    const int steps = event->angleDelta().y() / 40; // three lines per notch
    m_scrollBar->setValue(m_scrollBar->value() - steps * m_scrollBar->singleStep());
    event->accept();
}

void TdxSideBar::resizeEvent(QResizeEvent *)
{
    relayout();
}

void TdxSideBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        // A disabled bar drops hover at once; enabling it picks up whatever is under the cursor.
        updateHot(isEnabled() ? mapFromGlobal(QCursor::pos()) : QPoint(-1, -1));
        update();
    }
    QWidget::changeEvent(event);
}

// A caption cut short by the bar's width shows in full as a tool tip.
bool TdxSideBar::event(QEvent *event)
{
    // Everything except tool tips goes to QWidget.
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    QString caption;
    // Each box is checked without stopping, so the last caption found under the point is shown.
    for (const Layout::GroupBox &box : layout().groups) {
        if (box.header.contains(help->pos())
            && QFontMetrics(m_headerFont).horizontalAdvance(box.group->caption) > headerTextRect(box.header).width())
            caption = box.group->caption;
        for (const Layout::LinkBox &linkBox : box.links)
            if (linkBox.row.contains(help->pos())
                && QFontMetrics(m_linkFont).horizontalAdvance(linkBox.link->caption) > linkTextRect(linkBox.row).width())
                caption = linkBox.link->caption;
    }
    if (caption.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), caption, this);
    // The tool tip event is consumed whether or not a tip is shown.
    return true;
}

} // namespace qm
