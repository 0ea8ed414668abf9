// The name tags of edit mode.
#include "page/Unt_Page.h"
#include "page/WholeRepaint.h"

#include <QLabel>

namespace qm {

// The light blue label with the control's name in red that sits on a
// control's top edge in edit mode. Its identity is what the control's Hint
// holds.
class NameTag final : public QWidget {
public:
    NameTag(QWidget *layer, TQmControl *control, int id)
        : QWidget(layer)
        , m_control(control)
        , m_label(new QLabel(this))
        , m_id(id)
    {
        setFocusPolicy(Qt::NoFocus);
        // A click on a tag reaches what lies beneath it: tags are no controls.
        setAttribute(Qt::WA_TransparentForMouseEvents);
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

// The tags lie on one layer over the page's controls rather than among
// them: a widget shown among thousands of siblings makes Qt look through
// them all for the one under the mouse, and so does every mouse event.
// While the layer is hidden its tags show at no cost, all at once with it.
QWidget *TfrmPage::tagLayer()
{
    if (!m_tagLayer) {
        m_tagLayer = new QWidget(this);
        m_tagLayer->setObjectName(QStringLiteral("nameTags"));
        m_tagLayer->setFocusPolicy(Qt::NoFocus);
        m_tagLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_tagLayer->setGeometry(rect());
        m_tagLayer->show();
    }
    return m_tagLayer;
}

void TfrmPage::raiseTagLayer()
{
    if (m_tagLayer && children().constLast() != m_tagLayer)
        m_tagLayer->raise();
}

NameTag *TfrmPage::createNameTag(TQmControl *control)
{
    auto *tag = new NameTag(tagLayer(), control, ++m_lastTagId);
    control->setHint(QString::number(tag->Id()));
    m_nameTags << tag;
    tag->FollowControl();
    tag->show();
    raiseTagLayer();
    return tag;
}

void TfrmPage::CreateNameTags()
{
    QWidget *layer = tagLayer();
    const bool shown = !layer->isHidden();
    layer->hide();
    const QList<TQmControl *> controls = findChildren<TQmControl *>(Qt::FindDirectChildrenOnly);
    // Each new tag lies on top of the ones before it.
    for (auto it = controls.crbegin(); it != controls.crend(); ++it)
        if (!tagOf(*it))
            createNameTag(*it);
    layer->setVisible(shown);
    RepaintWhole(layer);
}

void TfrmPage::RemoveNameTags()
{
    if (m_tagLayer) {
        // Hidden first, the tags go without a repaint or a look for the
        // widget under the mouse each.
        m_tagLayer->hide();
        delete m_tagLayer;
    }
    m_nameTags.clear();
    for (TQmControl *control : findChildren<TQmControl *>(Qt::FindDirectChildrenOnly))
        control->setHint(QString());
}

void TfrmPage::RemoveNameTag(const QWidget *control)
{
    if (NameTag *tag = tagOf(control)) {
        m_nameTags.removeAll(tag);
        delete tag;
    }
}

void TfrmPage::followNameTags()
{
    for (NameTag *tag : std::as_const(m_nameTags))
        tag->FollowControl();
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
    if (toFront) {
        tag->raise();
        raiseTagLayer();
    }
}

} // namespace qm
