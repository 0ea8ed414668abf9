// The template library in the side bar: the index shown as kinds and links,
// opening a template, and the commands of the library menu.
#include "app/Unt_Main.h"

#include "app/Unt_CopyModal.h"
#include "app/Unt_DeleteModal.h"
#include "app/Unt_NewNavBarView.h"
#include "objects/Unt_Save.h"
#include "common/NewID.h"
#include "common/QmError.h"
#include "page/TemplateDocument.h"
#include "page/Unt_Page.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

namespace qm {

void TfrmMain::createLibraryMenu()
{
    pmnModalTree = new QMenu(this);
    pmnModalTree->setObjectName(QStringLiteral("pmnModalTree"));
    // The lambda binds the library menu, so each entry needs only its name, caption and handler.
    const auto item = [this](const QString &name, const QString &caption, void (TfrmMain::*handler)()) {
        return addMenuItem(pmnModalTree, name, caption, handler);
    };
    btnNewKind = item(QStringLiteral("btnNewKind"), QStringLiteral("新增分类"), &TfrmMain::btnNewKindClick);
    btnDelKind = item(QStringLiteral("btnDelKind"), QStringLiteral("删除分类"), &TfrmMain::btnDelKindClick);
    pmnModalTree->addSeparator();
    btnNewItem = item(QStringLiteral("btnNewItem"), QStringLiteral("新建模板"), &TfrmMain::btnNewItemClick);
    btnEditItem = item(QStringLiteral("btnEditItem"), QStringLiteral("编辑模板"), &TfrmMain::btnEditItemClick);
    btnDelItem = item(QStringLiteral("btnDelItem"), QStringLiteral("删除模板"), &TfrmMain::btnDelItemClick);
    btn1 = item(QStringLiteral("btn1"), QStringLiteral("批量删除"), &TfrmMain::btn1Click);
    pmnModalTree->addSeparator();
    btnToFiexd = item(QStringLiteral("btnToFiexd"), QStringLiteral("设为常用"), &TfrmMain::btnToFiexdClick);
    btnEditName = item(QStringLiteral("btnEditName"), QStringLiteral("修改名称"), &TfrmMain::btnEditNameClick);
    pmnModalTree->addSeparator();
    btnCopy = item(QStringLiteral("btnCopy"), QStringLiteral("模板另存为..."), &TfrmMain::btnCopyClick);
    btnItemSaveAs = item(QStringLiteral("btnItemSaveAs"), QStringLiteral("导出模板..."), &TfrmMain::btnItemSaveAsClick);
    btnInsertItem = item(QStringLiteral("btnInsertItem"), QStringLiteral("导入模板..."), &TfrmMain::btnInsertItemClick);
}


TNavBarGroup *TfrmMain::AddKindGroup(const QString &caption)
{
    // Library kinds get style value 1; LoadModalTree gives fixed kinds 2.
    return m_sideBar->AddGroup(caption, 1);
}

TNavBarLink *TfrmMain::AddTemplateLink(TNavBarGroup *group, const QDomElement &item)
{
    return m_sideBar->AddLink(group, ModalTree::Caption(item), 3, item);
}

// A null group counts as fixed, so commands that need a library kind are disabled when the click
// hit no group.
bool TfrmMain::IsFixedKind(const TNavBarGroup *group) const
{
    return !group || ModalTree::IsFixed(group->kind);
}

// QDomElement equality is node identity, so a group matches only the very kind element it was
// built from; a null kind never matches.
TNavBarGroup *TfrmMain::groupOfKind(const QDomElement &kind) const
{
    if (kind.isNull())
        return nullptr;
    for (TNavBarGroup *group : m_sideBar->Groups())
        if (group->kind == kind)
            return group;
    return nullptr;
}

// The fixed group is shown only while it has at least one link.
void TfrmMain::showFixedGroupWhenUsed()
{
    if (m_fixedGroup)
        m_sideBar->SetGroupVisible(m_fixedGroup, !m_fixedGroup->links.isEmpty());
}

// m_current and m_menuLink are cleared before the side bar removes the link, so neither is left
// pointing at it.
void TfrmMain::removeLink(TNavBarLink *link)
{
    if (m_current == link)
        m_current = nullptr;
    if (m_menuLink == link)
        m_menuLink = nullptr;
    m_sideBar->RemoveLink(link);
}

// Every window pointer into the group is cleared before the group goes.
void TfrmMain::removeGroup(TNavBarGroup *group)
{
    if (m_current && m_sideBar->GroupOf(m_current) == group)
        m_current = nullptr;
    if (m_menuLink && m_sideBar->GroupOf(m_menuLink) == group)
        m_menuLink = nullptr;
    if (m_menuKind == group)
        m_menuKind = nullptr;
    m_sideBar->RemoveGroup(group);
}

void TfrmMain::LoadModalTree()
{
    // An index that cannot be read shows as an empty library that refuses
    // to change, so nothing of the file is lost by saving over it.
    try {
        // The side bar is rebuilt from whatever m_library holds after the attempt, so a failure
        // still leads to a consistent view.
        m_library.Load();
    } catch (const QmError &error) {
        showMessage(error.message());
    }
    m_sideBar->BeginUpdate();
    const QList<TNavBarGroup *> groups = m_sideBar->Groups();
    // Groups are removed in reverse, keeping the recent-prints group, whose links LoadNearHistory
    // looks after.
    for (auto group = groups.crbegin(); group != groups.crend(); ++group)
        if (*group != brgrpPrintNear)
            m_sideBar->RemoveGroup(*group);
    // These pointers all refer into groups just removed, so they are reset before the rebuild.
    m_fixedGroup = nullptr;
    m_current = nullptr;
    m_menuKind = nullptr;
    m_menuLink = nullptr;
    for (const QDomElement &kind : m_library.Kinds()) {
        TNavBarGroup *group = m_sideBar->AddGroup(ModalTree::Caption(kind), ModalTree::IsFixed(kind) ? 2 : 1);
        group->kind = kind;
        for (const QDomElement &item : ModalTree::Items(kind))
            AddTemplateLink(group, item);
    }
    // The fixed group is found after the rebuild; it stays null when the library has no fixed
    // kind.
    m_fixedGroup = groupOfKind(m_library.FixedKind());
    showFixedGroupWhenUsed();
    m_sideBar->EndUpdate();
}

void TfrmMain::OpenLink(TNavBarLink *link)
{
    // m_current is set before the null check, so opening nullptr clears the current template.
    m_current = link;
    if (!link)
        return;
    if (m_sideBar->GroupOf(link) == brgrpPrintNear) {
        // A recent link shows a snapshot and leaves no current template, so RecordPrint records
        // nothing while a snapshot is shown.
        m_current = nullptr;
        showSnapshot(ModalTree::File(link->item));
        return;
    }
    // The page no longer shows a recent print: closing the history dialog
    // brings this template back, not an earlier snapshot.
    m_sideBar->SelectLink(brgrpPrintNear, nullptr);
    try {
        m_page->LoadDocument(ModalTree::DocumentPath(ModalTree::File(link->item)));
    } catch (const QmError &error) {
        showMessage(error.message());
    }
}

// Opens the first template of the first non-empty group in side-bar order, skipping recent prints;
// with all groups empty, nothing opens.
void TfrmMain::FormShow()
{
    for (TNavBarGroup *group : m_sideBar->Groups()) {
        if (group == brgrpPrintNear || group->links.isEmpty())
            continue;
        m_sideBar->SetExpanded(group, true);
        m_sideBar->SelectLink(group, group->links.first());
        OpenLink(group->links.first());
        return;
    }
}

void TfrmMain::dxSideBarContextMenu(const QPoint &globalPosition)
{
    const QPoint point = m_sideBar->mapFromGlobal(globalPosition);
    // A group header is tried first, then the area of an expanded group.
    TNavBarGroup *kind = m_sideBar->GroupHeaderAt(point);
    if (!kind)
        kind = m_sideBar->GroupAreaAt(point);
    if (kind && kind == brgrpPrintNear) {
        recentMenu(globalPosition);
        return;
    }
    // The clicked group and link are kept for the handlers, which run later when a menu entry is
    // chosen.
    m_menuKind = kind;
    m_menuLink = m_sideBar->LinkAt(point);
    // Both a missing group and the fixed group disable the commands that add to a kind.
    const bool libraryKind = !IsFixedKind(m_menuKind);
    btnDelKind->setEnabled(libraryKind);
    btnNewItem->setEnabled(libraryKind);
    btnEditItem->setEnabled(m_menuLink && libraryKind);
    // Deletion stays possible in the fixed group too, under the other label set just below.
    btnDelItem->setEnabled(m_menuLink);
    btnDelItem->setText(IsFixedKind(m_menuKind) ? QStringLiteral("删除常用") : QStringLiteral("删除模板"));
    // Offered only when the library has a fixed kind to copy into.
    btnToFiexd->setEnabled(m_menuLink && libraryKind && !m_library.FixedKind().isNull());
    btnEditName->setEnabled(m_menuKind || m_menuLink);
    btnCopy->setEnabled(m_menuLink);
    btnItemSaveAs->setEnabled(m_menuLink);
    btnInsertItem->setEnabled(libraryKind);
    pmnModalTree->popup(globalPosition);
}

void TfrmMain::btnNewKindClick()
{
    // Each changing command asks libraryChangeable first, so an index that refuses saving is never
    // edited.
    if (!libraryChangeable())
        return;
    QString name;
    if (!askName(QStringLiteral("新增分类"), name))
        return;
    // The group is shown before the index is saved; a failed save is only reported, and the group
    // stays.
    TNavBarGroup *group = AddKindGroup(name);
    group->kind = m_library.AddKind(name);
    saveIndex();
}

void TfrmMain::btnDelKindClick()
{
    if (!libraryChangeable())
        return;
    TNavBarGroup *group = m_menuKind;
    if (!group)
        return;
    // A kind that still holds templates is refused, so no template file loses its entry.
    if (!group->links.isEmpty()) {
        showMessage(QStringLiteral("该分类下存在模板，不能删除该分类！"));
        return;
    }
    // Order: the index entry goes, the index is saved, then the group and every window pointer
    // into it.
    ModalTree::Remove(group->kind);
    saveIndex();
    removeGroup(group);
}

void TfrmMain::btnNewItemClick()
{
    if (!libraryChangeable())
        return;
    TNavBarGroup *group = m_menuKind;
    QString name;
    // The command needs a clicked group to put the template in.
    if (!group || !askName(QStringLiteral("新建模板"), name))
        return;
    m_page->ClearPage();
    // A new form starts on a page the size of a common bill (a third of A4,
    // upright), not on whatever size the last template left behind.
    m_page->setMMWidth(210);
    m_page->setMMHeight(99);
    m_page->setPrintDir(0);
    // NewID gives the file name the entry records and SaveTemplate writes.
    const QString file = NewID();
    const QDomElement item = ModalTree::AddItem(group->kind, name, file);
    saveIndex();
    // The new template exists on disk at once, also if its editing is
    // cancelled.
    SaveTemplate(file);
    m_sideBar->SetExpanded(group, true);
    TNavBarLink *link = AddTemplateLink(group, item);
    m_sideBar->SelectLink(group, link);
    m_current = link;
    EnterEditMode(1);
}

void TfrmMain::btnEditItemClick()
{
    TNavBarLink *link = m_menuLink;
    if (!link)
        return;
    // A link that is not current is opened first, so edit mode acts on this template's page.
    if (link != m_current)
        OpenLink(link);
    EnterEditMode(2);
    // The side bar's selection is set to the edited link.
    m_sideBar->SelectLink(m_sideBar->GroupOf(link), link);
}

void TfrmMain::btnDelItemClick()
{
    if (!libraryChangeable())
        return;
    TNavBarLink *link = m_menuLink;
    if (!link || !confirm(QStringLiteral("您确定删除 ") + link->caption + QStringLiteral(" 吗？"), true))
        return;
    // Deleting a library template also deletes its document file and its fixed copy. Deleting from
    // the fixed group removes only that entry and leaves the file.
    if (!IsFixedKind(m_sideBar->GroupOf(link))) {
        QFile::remove(ModalTree::DocumentPath(ModalTree::File(link->item)));
        const QDomElement copy = m_library.FindFixedCopy(link->item);
        if (!copy.isNull() && m_fixedGroup) {
            for (TNavBarLink *fixedLink : m_fixedGroup->links)
                if (fixedLink->item == copy) {
                    // The page must not go on showing a template that no
                    // longer exists as if it were still open.
                    if (fixedLink == m_current)
                        m_page->ClearPage();
                    removeLink(fixedLink);
                    break;
                }
        }
        if (!copy.isNull())
            ModalTree::Remove(copy);
    }
    ModalTree::Remove(link->item);
    saveIndex();
    // The current link is replaced by a neighbour; any other link is simply removed.
    if (link == m_current)
        deleteCurrentLink(link);
    else
        removeLink(link);
    showFixedGroupWhenUsed();
}

// Picks a neighbour and opens it. Links A,B,C with B current: A is selected and opened. With A
// current, A is removed first and B, now first, is selected. A sole link leaves the group empty,
// nullptr is selected and the page is cleared.
void TfrmMain::deleteCurrentLink(TNavBarLink *link)
{
    TNavBarGroup *group = m_sideBar->GroupOf(link);
    const qsizetype index = group->links.indexOf(link);
    if (index == 0) {
        removeLink(link);
        // value(0) returns nullptr on an empty list, where at(0) would not be allowed.
        m_sideBar->SelectLink(group, group->links.value(0));
    } else {
        m_sideBar->SelectLink(group, group->links.at(index - 1));
        removeLink(link);
    }
    if (group->selected) {
        OpenLink(group->selected);
    } else {
        m_current = nullptr;
        m_page->ClearPage();
    }
}

void TfrmMain::btnToFiexdClick()
{
    if (!libraryChangeable())
        return;
    TNavBarLink *link = m_menuLink;
    // A template that already has a fixed copy is not copied again.
    if (!link || !m_library.FindFixedCopy(link->item).isNull())
        return;
    // A null result means no copy was made, so nothing is saved.
    const QDomElement copy = m_library.AddFixedCopy(m_sideBar->GroupOf(link)->kind, link->item);
    if (copy.isNull())
        return;
    saveIndex();
    // The link is added only when a fixed group is shown; the saved index holds the copy either
    // way.
    if (m_fixedGroup) {
        AddTemplateLink(m_fixedGroup, copy);
        m_sideBar->SetGroupVisible(m_fixedGroup, true);
    }
}

void TfrmMain::btnEditNameClick()
{
    if (!libraryChangeable())
        return;
    TNavBarLink *link = m_menuLink;
    TNavBarGroup *group = m_menuKind;
    if (!link && !group)
        return;
    // A clicked link takes precedence over its group, and the dialog starts with the current
    // caption.
    QString name = link ? link->caption : group->caption;
    if (!askName(QStringLiteral("修改"), name))
        return;
    if (link) {
        ModalTree::Rename(link->item, name);
        m_sideBar->SetCaption(link, name);
    } else {
        ModalTree::Rename(group->kind, name);
        m_sideBar->SetCaption(group, name);
    }
    saveIndex();
}

void TfrmMain::btnItemSaveAsClick()
{
    TNavBarLink *link = m_menuLink;
    if (!link)
        return;
    QFileDialog dlgSaveModal(this, QStringLiteral("导出模板"));
    dlgSaveModal.setObjectName(QStringLiteral("dlgSaveModal"));
    dlgSaveModal.setAcceptMode(QFileDialog::AcceptSave);
    dlgSaveModal.setNameFilter(QStringLiteral("*.xml"));
    dlgSaveModal.setDefaultSuffix(QStringLiteral("xml"));
    // The caption is offered as the file name, and the default suffix adds .xml when none is
    // typed.
    dlgSaveModal.selectFile(link->caption);
    if (dlgSaveModal.exec() != QDialog::Accepted || dlgSaveModal.selectedFiles().isEmpty())
        return;
    const QString source = ModalTree::DocumentPath(ModalTree::File(link->item));
    // With no document file there is nothing to export, and no message is shown.
    if (!QFileInfo(source).isFile())
        return;
    try {
        CopyTemplateFile(source, dlgSaveModal.selectedFiles().constFirst());
    } catch (const QmError &error) {
        showMessage(error.message());
    }
}

void TfrmMain::btnInsertItemClick()
{
    if (!libraryChangeable())
        return;
    TNavBarGroup *group = m_menuKind;
    if (!group)
        return;
    QFileDialog dlgInsertModal(this, QStringLiteral("导入模板"));
    dlgInsertModal.setObjectName(QStringLiteral("dlgInsertModal"));
    dlgInsertModal.setAcceptMode(QFileDialog::AcceptOpen);
    dlgInsertModal.setFileMode(QFileDialog::ExistingFile);
    dlgInsertModal.setNameFilter(QStringLiteral("*.xml"));
    if (dlgInsertModal.exec() != QDialog::Accepted || dlgInsertModal.selectedFiles().isEmpty())
        return;
    const QString path = dlgInsertModal.selectedFiles().constFirst();
    if (!QFileInfo(path).isFile())
        return;
    try {
        // The file is checked before a name is asked for, so an unusable file never reaches the
        // naming dialog.
        CheckImportableTemplate(path);
    } catch (const QmError &error) {
        showMessage(error.message());
        return;
    }
    // The suggested name is the file name without its last suffix: bill.v2.xml gives bill.v2.
    QString name = QFileInfo(path).completeBaseName();
    if (!askName(QStringLiteral("分类：") + group->caption, name))
        return;
    const QString file = NewID();
    // The entry and the saved index come before the copy; if the copy fails, the entry stays
    // without a document file.
    AddTemplateLink(group, ModalTree::AddItem(group->kind, name, file));
    saveIndex();
    try {
        CopyTemplateFile(path, ModalTree::DocumentPath(file));
    } catch (const QmError &error) {
        showMessage(error.message());
    }
}

void TfrmMain::btnCopyClick()
{
    if (!libraryChangeable())
        return;
    TNavBarLink *link = m_menuLink;
    if (!link)
        return;
    TfrmCopyModal dialog(m_library, this);
    // Preselects the clicked kind; with none, a null element is passed.
    dialog.SetKind(m_menuKind ? m_menuKind->kind : QDomElement());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString file = NewID();
    const QDomElement item = ModalTree::AddItem(dialog.Kind(), dialog.Name(), file);
    saveIndex();
    // A copy of a missing document is a new entry that opens empty.
    const QString source = ModalTree::DocumentPath(ModalTree::File(link->item));
    if (!source.isEmpty() && QFileInfo(source).isFile()) {
        try {
            CopyTemplateFile(source, ModalTree::DocumentPath(file));
        } catch (const QmError &error) {
            showMessage(error.message());
        }
    }
    // When no side-bar group shows the chosen kind, no link is added and nothing opens.
    TNavBarGroup *group = groupOfKind(dialog.Kind());
    if (!group)
        return;
    TNavBarLink *copy = AddTemplateLink(group, item);
    m_sideBar->SetExpanded(group, true);
    m_sideBar->SelectLink(group, copy);
    OpenLink(copy);
    if (dialog.EditAtOnce())
        EnterEditMode(1);
}

void TfrmMain::btn1Click()
{
    if (!libraryChangeable())
        return;
    // Only library kinds are offered; the recent-prints and fixed groups are left out.
    QList<TNavBarGroup *> groups;
    for (TNavBarGroup *group : m_sideBar->Groups())
        if (group != brgrpPrintNear && !ModalTree::IsFixed(group->kind))
            groups << group;
    // The callbacks let the dialog remove links and groups through the window, so its pointers
    // into them are cleared as well.
    TfrmDeleteModal dialog(
        m_library, [this](TNavBarLink *link) { removeLink(link); }, [this](TNavBarGroup *group) { removeGroup(group); },
        this);
    dialog.Fill(groups);
    dialog.exec();
}

bool TfrmMain::libraryChangeable()
{
    // An empty refusal means the index may be changed.
    const QString refusal = m_library.SaveRefusal();
    if (refusal.isEmpty())
        return true;
    showMessage(refusal);
    return false;
}

bool TfrmMain::saveIndex()
{
    try {
        // Failures are reported here and turned into false, so callers only test the result.
        m_library.Save();
        return true;
    } catch (const QmError &error) {
        showMessage(error.message());
        return false;
    }
}

bool TfrmMain::askName(const QString &caption, QString &name)
{
    TfrmSave dialog(caption, this);
    dialog.SetText(name);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Only an accepted dialog changes name, and the text is passed through TrimName first.
    name = TrimName(dialog.Text());
    return true;
}

} // namespace qm
