// Recent prints and the print history in the main window: the recent prints
// group with its menu and hover caption, recording a print, and the history
// dialog's effect on the page.
#include "app/Unt_Main.h"

#include "app/PrintSnapshot.h"
#include "app/Unt_History.h"
#include "app/Unt_NewNavBarView.h"
#include "common/EncodedText.h"
#include "common/QmError.h"
#include "common/XmlFile.h"
#include "library/HistoryFile.h"
#include "library/PrintHistory.h"
#include "page/Unt_Page.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace qm {

namespace {

// The resting caption of the recent-prints group. Hovering a link replaces it with a date and
// time, and the mouse leaving restores it.
const QString kRecentCaption = QStringLiteral("最近打印");

// Adds a child element named name holding text. QDomElement is a handle, so even though it is
// passed by value the change lands in the shared document.
void appendText(QDomElement parent, const QString &name, const QString &text)
{
    QDomElement child = parent.ownerDocument().createElement(name);
    child.appendChild(parent.ownerDocument().createTextNode(text));
    parent.appendChild(child);
}

} // namespace

void TfrmMain::createRecentMenu()
{
    // The menu is parented to the window; its two entries call back into this window's handlers.
    pmnPrintNear = new QMenu(this);
    pmnPrintNear->setObjectName(QStringLiteral("pmnPrintNear"));
    btnAllHistory = addMenuItem(pmnPrintNear, QStringLiteral("btnAllHistory"), QStringLiteral("所有历史"),
                                &TfrmMain::btnAllHistoryClick);
    btnDelAllNear = addMenuItem(pmnPrintNear, QStringLiteral("btnDelAllNear"), QStringLiteral("清除最近打印"),
                                &TfrmMain::btnDelAllNearClick);
}

void TfrmMain::recentMenu(const QPoint &globalPosition)
{
    // Re-evaluated at each popup, so the entry follows the page's current edit mode.
    btnAllHistory->setEnabled(!m_page->EditMode());
    pmnPrintNear->popup(globalPosition);
}

void TfrmMain::LoadNearHistory()
{
    QList<HistoryFile::RecentEntry> entries;
    try {
        // A failed read returns before anything is touched, so the group keeps showing its
        // previous links.
        entries = HistoryFile::LoadRecentEntries();
    } catch (const QmError &error) {
        showMessage(error.message());
        return;
    }
    // BeginUpdate and EndUpdate bracket the removal and the re-adding, so the side bar updates
    // once for the whole rebuild.
    m_sideBar->BeginUpdate();
    // The old links go before the document is replaced, so no link is left holding an item from
    // the discarded document.
    removeRecentLinks();
    m_recentDoc = NewXmlDocument(QStringLiteral("NearHistory"));
    for (const HistoryFile::RecentEntry &entry : std::as_const(entries)) {
        QDomElement item = m_recentDoc.createElement(QStringLiteral("Item"));
        appendText(item, QStringLiteral("Caption"), entry.caption);
        appendText(item, QStringLiteral("File"), entry.file);
        appendText(item, QStringLiteral("Date"), entry.date);
        appendText(item, QStringLiteral("Time"), entry.time);
        m_recentDoc.documentElement().appendChild(item);
        // The caption is stored in the item as read from the file; only the text shown on the link
        // is decoded.
        m_sideBar->AddLink(brgrpPrintNear, DecodeText(entry.caption), 3, item);
    }
    // The group is hidden whenever the history has no recent entries.
    m_sideBar->SetGroupVisible(brgrpPrintNear, !brgrpPrintNear->links.isEmpty());
    m_sideBar->EndUpdate();
}

void TfrmMain::removeRecentLinks()
{
    // The loop walks a copy, because removeLink takes each link out of the group's own list while
    // the loop runs.
    for (TNavBarLink *link : QList<TNavBarLink *>(brgrpPrintNear->links))
        removeLink(link);
}

void TfrmMain::RecordPrint()
{
    // Nothing is recorded when no template link is current, for example while a recent print is
    // shown, since OpenLink clears m_current then.
    if (!m_current)
        return;
    try {
        qm::RecordPrint(*m_page, m_current->item);
    } catch (const QmError &error) {
        showMessage(error.message());
        return;
    }
    // The list is read back from the history file, so the new print appears at once in the group.
    LoadNearHistory();
}

void TfrmMain::showSnapshot(const QString &file)
{
    try {
        const QString path = SnapshotPath(file);
        // The page is cleared before the message, so it does not go on showing the earlier
        // document under it.
        if (!QFileInfo::exists(path)) {
            m_page->ClearPage();
            showMessage(QStringLiteral("这条打印记录的快照“%1”已不存在，无法打开。").arg(QDir::toNativeSeparators(path)));
            return;
        }
        // LoadSnapshot reports a problem it could get past as text, where empty means success;
        // failures that stop the load arrive as a QmError.
        if (const QString problem = LoadSnapshot(*m_page, file); !problem.isEmpty())
            showMessage(problem);
    } catch (const QmError &error) {
        showMessage(error.message());
    }
}

// What cannot be shown (a snapshot gone, unreadable or wrongly named) shows
// as an empty page, a picture gone from the store as a page without it:
// moving through the grid raises no message.
void TfrmMain::previewSnapshot(const QString &file)
{
    try {
        LoadSnapshot(*m_page, file);
    } catch (const QmError &) {
        // Any failed load leaves an empty page instead of the previous preview.
        m_page->ClearPage();
    }
}

void TfrmMain::RemoveRecentEntries(const QString &file, HistoryFile &history)
{
    // The history file is changed first, then the side bar. Links are matched on their File text,
    // ignoring case.
    history.RemoveRecentEntries(file);
    const QList<TNavBarLink *> links = brgrpPrintNear->links;
    // The walk runs over a copy, so removeLink may shrink the real list without disturbing the
    // loop.
    for (auto link = links.crbegin(); link != links.crend(); ++link)
        if (ChildText((*link)->item, QStringLiteral("File")).compare(file, Qt::CaseInsensitive) == 0)
            removeLink(*link);
    m_sideBar->SetGroupVisible(brgrpPrintNear, !brgrpPrintNear->links.isEmpty());
}

void TfrmMain::btnAllHistoryClick()
{
    // While a template is designed the dialog only looks after the history:
    // neither its preview nor its choice may replace the design.
    const bool designing = m_page->EditMode();
    std::unique_ptr<TfrmHistory> dialog;
    try {
        dialog = std::make_unique<TfrmHistory>(
            [this](const QString &file, HistoryFile &history) { RemoveRecentEntries(file, history); },
            designing ? TfrmHistory::Preview() : [this](const QString &file) { previewSnapshot(file); }, this);
    } catch (const QmError &error) {
        showMessage(error.message());
        return;
    }
    // The dialog's previews may have replaced the page, so each outcome below must decide what the
    // page shows afterwards.
    const bool opened = dialog->exec() == QDialog::Accepted;
    if (designing)
        return;
    // On acceptance, the chosen snapshot is shown with no recent link selected and no current
    // template, so a later RecordPrint records nothing.
    if (opened) {
        m_sideBar->SelectLink(brgrpPrintNear, nullptr);
        m_current = nullptr;
        showSnapshot(dialog->FocusedFile());
    } else if (brgrpPrintNear->selected) {
        OpenLink(brgrpPrintNear->selected);
    } else if (m_current) {
        OpenLink(m_current);
    }
}

void TfrmMain::btnDelAllNearClick()
{
    try {
        // The file is cleared and saved before the side bar changes; if that fails, the links stay
        // as they were.
        HistoryFile history = HistoryFile::Take();
        history.ClearRecentEntries();
        history.Save();
    } catch (const QmError &error) {
        showMessage(error.message());
        return;
    }
    m_sideBar->BeginUpdate();
    removeRecentLinks();
    m_sideBar->SetGroupVisible(brgrpPrintNear, false);
    m_sideBar->EndUpdate();
}

void TfrmMain::dxSideBarLinkHotTrack(TNavBarLink *link)
{
    // Hovering a link of another group changes nothing. A null link, meaning the pointer is over
    // no link, resets the caption.
    if (link && m_sideBar->GroupOf(link) != brgrpPrintNear)
        return;
    QString caption = kRecentCaption;
    if (link) {
        const QDate date = ReadHistoryDate(ChildText(link->item, QStringLiteral("Date")));
        const QTime time = ReadHistoryTime(ChildText(link->item, QStringLiteral("Time")));
        // The caption changes only when both fields parse: the date in yyyy-MM-dd form, eight
        // spaces, then the time as HH:mm. Otherwise the resting caption stays.
        if (date.isValid() && time.isValid())
            caption = date.toString(QStringLiteral("yyyy-MM-dd")) + QString(8, QLatin1Char(' '))
                      + time.toString(QStringLiteral("HH:mm"));
    }
    // The text is compared first, so repeated calls with the same text leave the side bar alone.
    if (brgrpPrintNear->caption != caption)
        m_sideBar->SetCaption(brgrpPrintNear, caption);
}

void TfrmMain::dxSideBarMouseLeave()
{
    // Checked first, so leaving while the caption is already at rest does nothing.
    if (brgrpPrintNear->caption != kRecentCaption)
        m_sideBar->SetCaption(brgrpPrintNear, kRecentCaption);
}

} // namespace qm
