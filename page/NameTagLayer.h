#pragma once
#include "controls/TQmControl.h"

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>

namespace qm {

// What a control's name tag shows and where, in page pixels. A tag of a
// higher level lies over one of a lower level.
struct NameTagShown {
    QRect Geometry;
    QString Text;
    quint64 Level = 0;
};

// The name tags of edit mode: light blue labels with a control's name in red
// on the control's top edge. They are painted by one widget over the page's
// controls, in one pass, rather than each being a widget: thousands of
// widgets more on a page make showing, painting and every mouse event walk
// them all. Clicks go through to the controls beneath.
class NameTagLayer final : public QWidget {
public:
    explicit NameTagLayer(QWidget *page);

    // The tag of the control when it has one: the one whose identity the
    // control's Hint holds.
    std::optional<NameTagShown> TagOf(const QWidget *control) const;
    // Tags the control when it has no tag yet and puts the tag back on its
    // top edge with its current name, over the other tags if asked.
    void Follow(TQmControl *control, bool toFront);
    // Tags every control, puts every tag back and stacks the tags as the
    // controls stack, `controls` being bottom first.
    void FollowAll(const QList<TQmControl *> &controls);
    // Puts the tags there are back on their controls, as after a zoom.
    void FollowTagged();
    void Remove(const QWidget *control);
    void RemoveAll();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Tag {
        QPointer<TQmControl> control;
        int id = 0;
        NameTagShown shown;
    };
    const Tag *tagOf(const QWidget *control) const;
    // Many tags placed at once are repainted as one: Qt would merge each
    // tag's area into the layer's area to repaint, at a cost that grows
    // with what it already holds.
    void place(TQmControl *control, std::optional<quint64> level, bool repaint);

    QHash<const QWidget *, Tag> m_tags;
    int m_lastId = 0;
    quint64 m_lastLevel = 0;
};

} // namespace qm
