// The name tags of edit mode.
#include "page/NameTagLayer.h"
#include "page/Unt_Page.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace qm {

namespace {

// This is the tag background; the text is painted in red.
const QColor kTagGround(166, 202, 240);

} // namespace

NameTagLayer::NameTagLayer(QWidget *page)
    : QWidget(page)
{
    setObjectName(QStringLiteral("nameTags"));
    // The layer covers the whole page, and the page's resizeEvent keeps it that size.
    setFocusPolicy(Qt::NoFocus);
    // A click on a tag reaches what lies beneath it: tags are no controls.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(page->rect());
}

const NameTagLayer::Tag *NameTagLayer::tagOf(const QWidget *control) const
{
    const auto found = m_tags.constFind(control);
    // A stale entry from a freed control fails here because its QPointer no longer equals the key.
    if (found == m_tags.cend() || found->control != control)
        return nullptr;
    const auto *tagged = static_cast<const TQmControl *>(control);
    bool isNumber = false;
    // The link holds only while the control's Hint still parses to this tag's id.
    const int id = tagged->Hint().toInt(&isNumber);
    return isNumber && id == found->id ? &*found : nullptr;
}

std::optional<NameTagShown> NameTagLayer::TagOf(const QWidget *control) const
{
    if (const Tag *tag = tagOf(control))
        return tag->shown;
    return std::nullopt;
}

void NameTagLayer::place(TQmControl *control, std::optional<quint64> level, bool repaint)
{
    if (!tagOf(control)) {
        // A tag left behind by a freed control whose place a new one took,
        // or by a control whose Hint changed, is no longer its tag.
        Remove(control);
        // Indexing the hash inserts a fresh entry. A new tag takes the level it was given, or
        // otherwise the next one above every other tag.
        Tag &tag = m_tags[control];
        tag.control = control;
        tag.id = ++m_lastId;
        if (!level)
            level = ++m_lastLevel;
        // The new id is written into the Hint, which is what tagOf checks on later calls.
        control->setHint(QString::number(tag.id));
    }
    NameTagShown &shown = m_tags[control].shown;
    // The old values are kept so that only a real change costs a repaint.
    const NameTagShown before = shown;
    shown.Text = control->Name();
    const QSize size = fontMetrics().size(0, shown.Text);
    // The tag sits on the control's top edge: its bottom meets the control's top, and its left
    // edge lines up with the control's.
    shown.Geometry = QRect(QPoint(control->x(), control->y() - size.height()), size);
    // With no level given, an existing tag keeps its level.
    if (level)
        shown.Level = *level;
    // Both the old and the new area are repainted, so nothing is left where the tag used to be.
    if (repaint && (shown.Geometry != before.Geometry || shown.Text != before.Text || shown.Level != before.Level)) {
        update(before.Geometry);
        update(shown.Geometry);
    }
}

void NameTagLayer::Follow(TQmControl *control, bool toFront)
{
    place(control, toFront ? std::optional(++m_lastLevel) : std::nullopt, true);
}

void NameTagLayer::FollowAll(const QList<TQmControl *> &controls)
{
    for (TQmControl *control : controls)
        place(control, ++m_lastLevel, false);
    update();
}

void NameTagLayer::FollowTagged()
{
    QList<TQmControl *> tagged;
    // Only tags that are still linked are placed again; freed and unlinked entries are skipped.
    for (const Tag &tag : std::as_const(m_tags))
        if (tag.control && tagOf(tag.control))
            tagged << tag.control;
    for (TQmControl *control : std::as_const(tagged))
        place(control, std::nullopt, false);
    update();
}

void NameTagLayer::Remove(const QWidget *control)
{
    const auto found = m_tags.constFind(control);
    if (found == m_tags.cend())
        return;
    // The area the tag covered is repainted before the entry is erased.
    update(found->shown.Geometry);
    m_tags.erase(found);
}

void NameTagLayer::RemoveAll()
{
    // The controls' Hints are left as they are; RemoveNameTags clears them.
    m_tags.clear();
    update();
}

void NameTagLayer::paintEvent(QPaintEvent *event)
{
    QList<const NameTagShown *> shown;
    for (const Tag &tag : std::as_const(m_tags))
        if (tag.control && event->region().intersects(tag.shown.Geometry))
            shown << &tag.shown;
    // Tags are painted in ascending level order, so a tag with a higher level is drawn over one
    // with a lower level.
    std::sort(shown.begin(), shown.end(),
              [](const NameTagShown *a, const NameTagShown *b) { return a->Level < b->Level; });
    QPainter painter(this);
    painter.setPen(Qt::red);
    for (const NameTagShown *tag : std::as_const(shown)) {
        painter.fillRect(tag->Geometry, kTagGround);
        painter.drawText(tag->Geometry, Qt::AlignLeft | Qt::AlignVCenter, tag->Text);
    }
}

// The layer lies over the page's controls rather than among them.
NameTagLayer *TfrmPage::tagLayer()
{
    // The layer is created on first use.
    if (!m_tagLayer) {
        m_tagLayer = new NameTagLayer(this);
        m_tagLayer->show();
    }
    return m_tagLayer;
}

void TfrmPage::raiseTagLayer()
{
    // The layer is raised only when it is not already the page's last child.
    if (m_tagLayer && children().constLast() != m_tagLayer)
        m_tagLayer->raise();
}

std::optional<NameTagShown> TfrmPage::NameTagOf(const QWidget *control) const
{
    if (!m_tagLayer)
        return std::nullopt;
    return m_tagLayer->TagOf(control);
}

// Tags stack as their controls do: the top control's tag lies on top.
void TfrmPage::CreateNameTags()
{
    tagLayer()->FollowAll(findChildren<TQmControl *>(Qt::FindDirectChildrenOnly));
    raiseTagLayer();
}

void TfrmPage::RemoveNameTags()
{
    if (m_tagLayer)
        m_tagLayer->RemoveAll();
    // Clearing the Hints unlinks every control, so a later tag gets a new id.
    for (TQmControl *control : findChildren<TQmControl *>(Qt::FindDirectChildrenOnly))
        control->setHint(QString());
}

void TfrmPage::RemoveNameTag(const QWidget *control)
{
    if (m_tagLayer)
        m_tagLayer->Remove(control);
}

void TfrmPage::followNameTags()
{
    if (m_tagLayer)
        m_tagLayer->FollowTagged();
}

void TfrmPage::UpdateNameTag(QWidget *control, bool toFront)
{
    auto *tagged = qobject_cast<TQmControl *>(control);
    // Only the page's direct TQmControl children are tagged.
    if (!tagged || tagged->parentWidget() != this)
        return;
    tagLayer()->Follow(tagged, toFront);
    if (toFront)
        raiseTagLayer();
}

} // namespace qm
