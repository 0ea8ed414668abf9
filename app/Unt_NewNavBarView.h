#pragma once
#include <QDomElement>
#include <QFont>
#include <QImage>
#include <QList>
#include <QWidget>

class QPainter;
class QScrollBar;

namespace qm {

class TdxSideBar;

// A link of the side bar: one template entry (or, in the recent prints group,
// one print record), with the element it stands for.
struct TNavBarLink {
    QString caption;
    int image = 3;
    QDomElement item;
};

// A group of the side bar: one kind of the library (or the recent prints).
struct TNavBarGroup {
    QString caption;
    int image = 1;
    bool expanded = false;
    bool visible = true;
    // The recent prints group stays at the bottom whatever is added later.
    bool keptAtBottom = false;
    QDomElement kind;
    QList<TNavBarLink *> links;
    TNavBarLink *selected = nullptr;
};

// The library side bar: groups with a header that folds and unfolds them and
// their links below, painted over the side bar's part of the desk picture in
// the explorer-bar manner (white translucent groups, links without underline
// on hover, the selected link on "Title.png"). Groups and links are owned by
// the bar; pointers stay valid until they are removed.
class TdxSideBar : public QWidget {
    Q_OBJECT
public:
    explicit TdxSideBar(QWidget *parent = nullptr);
    ~TdxSideBar() override;

    // Group order: the groups kept at the bottom always follow the others.
    QList<TNavBarGroup *> Groups() const;
    TNavBarGroup *AddGroup(const QString &caption, int image, bool keptAtBottom = false);
    void RemoveGroup(TNavBarGroup *group);
    TNavBarLink *AddLink(TNavBarGroup *group, const QString &caption, int image, const QDomElement &item);
    void RemoveLink(TNavBarLink *link);
    TNavBarGroup *GroupOf(const TNavBarLink *link) const;

    void SetExpanded(TNavBarGroup *group, bool expanded);
    void SetGroupVisible(TNavBarGroup *group, bool visible);
    void SetCaption(TNavBarGroup *group, const QString &caption);
    void SetCaption(TNavBarLink *link, const QString &caption);
    // The selected link of its group (one per group); nullptr clears.
    void SelectLink(TNavBarGroup *group, TNavBarLink *link);

    // What lies under a point of the bar, for the context menu.
    TNavBarGroup *GroupHeaderAt(const QPoint &point) const;
    TNavBarGroup *GroupAreaAt(const QPoint &point) const;
    TNavBarLink *LinkAt(const QPoint &point) const;

    // The small images: 0 recent prints, 1 kind, 2 fixed kind, 3 link.
    void SetImages(const QList<QImage> &images);
    // The side bar's part of the desk picture.
    void SetBackground(const QImage &background);
    // Suspends repainting while many groups and links change.
    void BeginUpdate();
    void EndUpdate();

signals:
    void LinkClicked(qm::TNavBarLink *link);
    // A press of the right button; the group and link under it may be null.
    void ContextMenuRequested(const QPoint &globalPosition);
    // The mouse came over another link, or over none (null), also when it
    // left the bar.
    void LinkHotTracked(qm::TNavBarLink *link);
    void MouseLeft();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Layout;
    Layout layout() const;
    void relayout();
    void updateHot(const QPoint &point);
    void forget(const TNavBarLink *link);
    void paintGroup(QPainter &painter, const QRect &header, const TNavBarGroup *group) const;
    void paintLink(QPainter &painter, const QRect &row, const TNavBarLink *link, bool selected) const;
    void paintChevron(QPainter &painter, const QRect &header, bool expanded, bool hot) const;
    const QImage *image(int index) const;
    QColor textColor(bool hot) const;

    QList<TNavBarGroup *> m_groups;
    QList<QImage> m_images;
    QList<QImage> m_greyImages;
    QImage m_background;
    QImage m_selectionPicture;
    QFont m_headerFont;
    QFont m_linkFont;
    QScrollBar *m_scrollBar = nullptr;
    TNavBarLink *m_hot = nullptr;
    TNavBarGroup *m_hotHeader = nullptr;
    // What the left button went down on: a click acts only when it comes up
    // over the same thing.
    TNavBarLink *m_pressedLink = nullptr;
    TNavBarGroup *m_pressedHeader = nullptr;
    int m_updateDepth = 0;
};

} // namespace qm
