/*
 * Shows the library's kinds and their templates as a two-level tree of check boxes and deletes
 * whatever is ticked. Fill builds the rows and records in m_groups and m_links which navigation
 * group or link each row stands for. btnDeleteClick walks the tree from the end: it deletes ticked
 * templates through deleteTemplate, deletes whole kinds whose box is fully ticked, calls
 * removeLink and removeGroup for each, then saves the library once. An event filter on the tree
 * limits which keys reach it.
 */
#include "app/Unt_DeleteModal.h"

#include "app/Unt_NewNavBarView.h"
#include "common/HintBox.h"
#include "common/QmError.h"
#include "library/ModalTree.h"

#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace qm {

namespace {

// Rows of a comfortable height, without the dotted focus frame.
class GridRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Rows are at least 20 pixels high; taller hints are kept.
        size.setHeight(std::max(size.height(), 20));
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Clearing HasFocus keeps the focus rectangle from being drawn on the current row.
        option->state &= ~QStyle::State_HasFocus;
    }
};

// Only these keys reach the tree; the event filter swallows every other key.
bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

} // namespace

TfrmDeleteModal::TfrmDeleteModal(ModalTree &library, RemoveLink removeLink, RemoveGroup removeGroup, QWidget *parent)
    : QDialog(parent), m_library(library), m_removeLink(std::move(removeLink)), m_removeGroup(std::move(removeGroup))
{
    setObjectName(QStringLiteral("frmDeleteModal"));
    setWindowTitle(QStringLiteral("批量删除"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    setFixedSize(599, 393);

    auto *hint = new QLabel(QStringLiteral("提示：模板删除后不能恢复，请谨慎使用本功能。"), this);
    hint->setGeometry(12, 8, 575, 20);
    grdDeleteModal = new QTreeWidget(this);
    grdDeleteModal->setObjectName(QStringLiteral("grdDeleteModal"));
    grdDeleteModal->setGeometry(12, 32, 575, 310);
    grdDeleteModal->setHeaderHidden(true);
    grdDeleteModal->setStyleSheet(QStringLiteral("QTreeView { border: none; }"));
    grdDeleteModal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDeleteModal->setSelectionMode(QAbstractItemView::SingleSelection);
    // The delegate is parented to the tree, so it is deleted together with the tree.
    grdDeleteModal->setItemDelegate(new GridRows(grdDeleteModal));
    grdDeleteModal->header()->setStretchLastSection(true);
    // Lets eventFilter see the tree's key presses before the tree handles them.
    grdDeleteModal->installEventFilter(this);
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setGeometry(416, 354, 75, 25);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(508, 354, 75, 25);
    // Enter opens and closes kinds; it never deletes.
    btnDelete->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmDeleteModal::btnDeleteClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmDeleteModal::Fill(const QList<TNavBarGroup *> &groups)
{
    for (TNavBarGroup *group : groups) {
        auto *kindRow = new QTreeWidgetItem(grdDeleteModal, {group->caption});
        // Auto-tristate ties a kind's box to its templates: ticking the kind ticks them all, and
        // ticking only some of them shows the kind as partially checked.
        kindRow->setFlags(kindRow->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        kindRow->setCheckState(0, Qt::Unchecked);
        // Both maps translate a row into the item to delete, and btnDeleteClick and deleteTemplate
        // take entries out of them as rows go.
        m_groups.insert(kindRow, group);
        for (TNavBarLink *link : group->links) {
            auto *templateRow = new QTreeWidgetItem(kindRow, {link->caption});
            templateRow->setFlags(templateRow->flags() | Qt::ItemIsUserCheckable);
            templateRow->setCheckState(0, Qt::Unchecked);
            m_links.insert(templateRow, link);
        }
    }
    grdDeleteModal->expandAll();
    // An empty group list leaves no current item.
    if (QTreeWidgetItem *first = grdDeleteModal->topLevelItem(0))
        grdDeleteModal->setCurrentItem(first);
    grdDeleteModal->setFocus();
}

// Space ticks, Enter opens and closes a kind, arrows move; typing neither
// edits nor searches.
bool TfrmDeleteModal::eventFilter(QObject *watched, QEvent *event)
{
    // Any other object or event type gets the dialog's default handling.
    if (watched != grdDeleteModal || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        QTreeWidgetItem *row = grdDeleteModal->currentItem();
        // Enter only opens and closes kind rows, which have no parent. It is consumed on template
        // rows as well, so it reaches no button.
        if (row && !row->parent())
            row->setExpanded(!row->isExpanded());
        return true;
    }
    // Returning true swallows the key, so a typed letter starts no keyboard search.
    return !isNavigationKey(key->key());
}

void TfrmDeleteModal::btnDeleteClick()
{
    bool anyTicked = false;
    // A partially checked kind counts, because at least one of its templates is ticked.
    for (int i = 0; i < grdDeleteModal->topLevelItemCount(); ++i)
        anyTicked = anyTicked || grdDeleteModal->topLevelItem(i)->checkState(0) != Qt::Unchecked;
    if (!anyTicked) {
        ShowHint(this, QStringLiteral("请选择要删除的模板！"));
        return;
    }
    if (!AskHint(this, QStringLiteral("您确定要删除所选的模板吗？")))
        return;
    // Kinds and templates are walked from the end, so deleting a row does not shift the rows not
    // yet visited.
    for (int i = grdDeleteModal->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *kindRow = grdDeleteModal->topLevelItem(i);
        // The state is read before the templates are deleted, so it still reflects what the clerk
        // ticked.
        const Qt::CheckState state = kindRow->checkState(0);
        if (state == Qt::Unchecked)
            continue;
        for (int j = kindRow->childCount() - 1; j >= 0; --j)
            if (kindRow->child(j)->checkState(0) == Qt::Checked)
                deleteTemplate(kindRow->child(j));
        // A partially ticked kind keeps its row and its library entry, and loses only its ticked
        // templates.
        if (state != Qt::Checked)
            continue;
        TNavBarGroup *group = m_groups.take(kindRow);
        // By this point every template of the kind has already been removed through
        // deleteTemplate.
        ModalTree::Remove(group->kind);
        m_removeGroup(group);
        delete kindRow;
    }
    // The library is saved once after all removals. When saving fails the rows are already gone
    // and only the message is shown.
    try {
        m_library.Save();
    } catch (const QmError &error) {
        ShowHint(this, error.message());
    }
}

void TfrmDeleteModal::deleteTemplate(QTreeWidgetItem *row)
{
    // take() removes the row from the map before the row itself is deleted.
    TNavBarLink *link = m_links.take(row);
    try {
        QFile::remove(ModalTree::DocumentPath(ModalTree::File(link->item)));
    } catch (const QmError &) {
        // A name that is not a plain file name names no document of the
        // library (the index refuses such names when it is read).
    }
    // The entry leaves the library and the navigation bar even when the file name was refused
    // above.
    ModalTree::Remove(link->item);
    m_removeLink(link);
    // Deleting the item also removes it from its kind row in the tree.
    delete row;
}

} // namespace qm
