/*
 * Implements the edit-mode undo steps, each naming controls by Name and finding them again,
 * case-insensitively, among the page's direct child controls. DesignCommand wraps every step: undo
 * runs Undo and then the after-step callback, and redo does the same with Redo. The one exception
 * is the first redo, which only clears m_done because the change was already made before the push.
 * PageOrder records stacking and Enter order as name lists so ControlsCommand and OrderCommand can
 * rebuild them on controls that were recreated.
 */
#include "designer/DesignCommands.h"
#include "designer/NameReferences.h"

#include "controls/TQmControl.h"
#include "controls/TQmImage.h"
#include "page/TemplateDocument.h"
#include "page/Unt_Page.h"
#include "rtti/PropertyEngine.h"

namespace qm {

namespace {

// Only direct children count, so a control held inside another control is never found by name.
QList<TQmControl *> controlsOf(const TfrmPage &page)
{
    return page.findChildren<TQmControl *>(Qt::FindDirectChildrenOnly);
}

// Returns the first case-insensitive match, so "edit1" finds "Edit1"; nullptr when no control has
// the name.
TQmControl *controlNamed(TfrmPage &page, const QString &name)
{
    for (TQmControl *control : controlsOf(page))
        if (control->Name().compare(name, Qt::CaseInsensitive) == 0)
            return control;
    return nullptr;
}

} // namespace

// Children are listed in stacking order, bottom first; Enter order covers windowed controls only,
// sorted by their TabOrder value.
PageOrder PageOrder::Of(const TfrmPage &page)
{
    PageOrder order;
    QList<TQmControl *> windowed;
    for (TQmControl *control : controlsOf(page)) {
        order.stack << control->Name();
        if (control->IsWindowed())
            windowed << control;
    }
    std::sort(windowed.begin(), windowed.end(),
              [](const TQmControl *a, const TQmControl *b) { return a->TabOrder() < b->TabOrder(); });
    for (const TQmControl *control : windowed)
        order.tabs << control->Name();
    return order;
}

// Raising each named control in list order leaves the last one on top, which rebuilds the recorded
// stacking. Tab places count only the controls found, so a missing name leaves no gap.
void PageOrder::RestoreOn(TfrmPage &page) const
{
    for (const QString &name : stack)
        if (TQmControl *control = controlNamed(page, name))
            control->raise();
    int place = 0;
    for (const QString &name : tabs)
        if (TQmControl *control = controlNamed(page, name))
            page.SetTabOrderOf(control, place++);
}

// An empty name stands for the page, which is how PropertyCommand and GeometryCommand address page
// properties.
QObject *PageObjectNamed(TfrmPage &page, const QString &name)
{
    if (name.isEmpty())
        return &page;
    return controlNamed(page, name);
}

// The control being renamed is skipped in the comparison, so renaming "Edit1" to "EDIT1" is
// allowed. With no page, only the empty-name check applies.
QString NameRefusal(const TfrmPage *page, const QObject *control, const QString &name, const QString &current)
{
    if (name.isEmpty())
        return QStringLiteral("控件名称不能为空，已恢复为“%1”。").arg(current);
    const QList<TQmControl *> controls = page ? controlsOf(*page) : QList<TQmControl *>();
    const bool taken = std::any_of(controls.cbegin(), controls.cend(), [control, &name](const TQmControl *other) {
        return other != control && other->Name().compare(name, Qt::CaseInsensitive) == 0;
    });
    return taken ? QStringLiteral("名称“%1”已被其他控件使用，请换一个名称。").arg(name) : QString();
}

DesignCommand::DesignCommand(TfrmPage &page, const QString &text, AfterStep after)
    : QUndoCommand(text)
    , m_page(page)
    , m_after(std::move(after))
{
}

void DesignCommand::undo()
{
    Undo();
    if (m_after)
        m_after();
}

// m_done starts true; QUndoStack::push calls redo at once, and that first call only clears the
// flag.
void DesignCommand::redo()
{
    // The change was made before the step was pushed.
    if (m_done) {
        m_done = false;
        return;
    }
    Redo();
    if (m_after)
        m_after();
}

GeometryCommand::GeometryCommand(TfrmPage &page, const QString &text, QHash<QString, MMRect> before,
                                 QHash<QString, MMRect> after, AfterStep afterStep, bool merges)
    : DesignCommand(page, text, std::move(afterStep))
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_merges(merges)
{
}

// Merges only steps with the same text over exactly the same names: the sizes are equal and every
// key of the next step is present here. This step keeps its own before and takes the next step's
// after, so three arrow presses of 1 mm become one 3 mm step.
bool GeometryCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const GeometryCommand *>(other);
    if (!next->m_merges || next->text() != text() || next->m_after.size() != m_after.size())
        return false;
    for (auto it = next->m_after.cbegin(); it != next->m_after.cend(); ++it)
        if (!m_after.contains(it.key()))
            return false;
    m_after = next->m_after;
    return true;
}

// For the page entry (empty key) only width and height are applied; its left and top are ignored.
// Names with no control are skipped.
void GeometryCommand::apply(const QHash<QString, MMRect> &bounds)
{
    for (auto it = bounds.cbegin(); it != bounds.cend(); ++it) {
        QObject *owner = PageObjectNamed(m_page, it.key());
        if (owner == &m_page) {
            m_page.setMMWidth(it.value().width);
            m_page.setMMHeight(it.value().height);
        } else if (auto *control = qobject_cast<TQmControl *>(owner)) {
            control->SetMMBounds(it.value());
        }
    }
}

PropertyCommand::PropertyCommand(TfrmPage &page, const QString &control, const QString &path, const QString &before,
                                 const QString &after, AfterStep afterStep)
    : DesignCommand(page, QStringLiteral("修改属性"), std::move(afterStep))
    , m_nameBefore(control)
    , m_nameAfter(control)
    , m_path(path)
    , m_before(before)
    , m_after(after)
{
    // A rename is a Name edit of a real control; `before` and `after` then are the old and new
    // names.
    if (renames()) {
        m_nameBefore = before;
        m_nameAfter = after;
        // The control was renamed before its step is made; what names it
        // follows now.
        RenameReferences(m_page, m_nameBefore, m_nameAfter);
    }
}

bool PropertyCommand::renames() const
{
    return !m_nameBefore.isEmpty() && m_path.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0;
}

// The next edit must start from the name this one ends at, so renames chain: A→B then B→C becomes
// one A→C step.
bool PropertyCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const PropertyCommand *>(other);
    if (next->m_path != m_path || next->m_nameBefore.compare(m_nameAfter, Qt::CaseInsensitive) != 0)
        return false;
    m_after = next->m_after;
    m_nameAfter = next->m_nameAfter;
    // Typed back to where the run began: no step at all.
    setObsolete(m_after == m_before);
    return true;
}

void PropertyCommand::write(const QString &owner, const QString &text)
{
    if (QObject *object = PageObjectNamed(m_page, owner))
        WritePropertyText(FindProperty(object, m_path), text, &m_page);
}

// The owner is looked up under its latest name; for a rename this writes the old Name back, and
// the references are then moved back as well.
void PropertyCommand::Undo()
{
    write(m_nameAfter, m_before);
    if (renames())
        RenameReferences(m_page, m_nameAfter, m_nameBefore);
}

void PropertyCommand::Redo()
{
    write(m_nameBefore, m_after);
    if (renames())
        RenameReferences(m_page, m_nameBefore, m_nameAfter);
}

GroupPropertyCommand::GroupPropertyCommand(TfrmPage &page, const QString &path, QList<Change> changes,
                                           AfterStep afterStep)
    : DesignCommand(page, QStringLiteral("修改属性"), std::move(afterStep))
    , m_path(path)
    , m_changes(std::move(changes))
{
}

// Controls are compared by position in the list, so the same names in a different order do not
// merge.
bool GroupPropertyCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const GroupPropertyCommand *>(other);
    if (next->m_path != m_path || next->m_changes.size() != m_changes.size())
        return false;
    for (qsizetype i = 0; i < m_changes.size(); ++i)
        if (next->m_changes[i].control != m_changes[i].control)
            return false;
    bool unchanged = true;
    for (qsizetype i = 0; i < m_changes.size(); ++i) {
        m_changes[i].after = next->m_changes[i].after;
        unchanged = unchanged && m_changes[i].after == m_changes[i].before;
    }
    // Typed back to where the run began: no step at all.
    setObsolete(unchanged);
    return true;
}

void GroupPropertyCommand::Undo()
{
    for (const Change &change : std::as_const(m_changes))
        if (QObject *object = PageObjectNamed(m_page, change.control))
            WritePropertyText(FindProperty(object, m_path), change.before, &m_page);
}

void GroupPropertyCommand::Redo()
{
    for (const Change &change : std::as_const(m_changes))
        if (QObject *object = PageObjectNamed(m_page, change.control))
            WritePropertyText(FindProperty(object, m_path), change.after, &m_page);
}

ControlsCommand::ControlsCommand(TfrmPage &page, const QString &text, bool added, QDomDocument elements,
                                 PageOrder withThem, AfterStep afterStep)
    : DesignCommand(page, text, std::move(afterStep))
    , m_added(added)
    , m_elements(std::move(elements))
    , m_withThem(std::move(withThem))
{
}

// Each child of the root element is rebuilt as a control, and the saved order is restored
// afterwards. Restoring last places the rebuilt controls where they stood, since creating them
// could not.
void ControlsCommand::bringBack()
{
    const QDomElement root = m_elements.documentElement();
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement())
        ElementToControl(m_page, element);
    m_withThem.RestoreOn(m_page);
}

// Each control is found by the text of its element's "Name" child, and names already gone are
// skipped. Its name tag is removed before the control is deleted.
void ControlsCommand::remove()
{
    const QDomElement root = m_elements.documentElement();
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        TQmControl *control = controlNamed(m_page, element.firstChildElement(QStringLiteral("Name")).text());
        if (!control)
            continue;
        m_page.RemoveNameTag(control);
        delete control;
    }
}

PictureCommand::PictureCommand(TfrmPage &page, const QString &control, QByteArray before, QByteArray after,
                               AfterStep afterStep)
    : DesignCommand(page, QStringLiteral("选择图片"), std::move(afterStep))
    , m_control(control)
    , m_before(std::move(before))
    , m_after(std::move(after))
{
}

// Nothing happens when the named control is missing or is not a picture control.
void PictureCommand::apply(const QByteArray &jpeg)
{
    if (auto *picture = qobject_cast<TQmImage *>(PageObjectNamed(m_page, m_control)))
        picture->SetPictureBytes(jpeg);
}

OrderCommand::OrderCommand(TfrmPage &page, const QString &text, PageOrder before, PageOrder after,
                           AfterStep afterStep)
    : DesignCommand(page, text, std::move(afterStep))
    , m_before(std::move(before))
    , m_after(std::move(after))
{
}

} // namespace qm
