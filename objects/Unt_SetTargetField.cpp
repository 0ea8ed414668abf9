/*
 * Builds the 字段设置 dialog for one kind element: a toolbar of add, delete, rename and exit actions
 * above a one-column table with one row per column element of the kind. Each row's item carries
 * its QDomElement under Qt::UserRole, so columnOf returns the element that a row stands for. Each
 * action asks the clerk for a name and checks it against the kind's columns. It then writes
 * through changeStore and updates the table to match.
 */
#include "objects/Unt_SetTargetField.h"

#include "objects/ObjectDialogs.h"
#include "targets/TargetStore.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace qm {

namespace {

// Another column of the kind with that name.
bool otherColumnNamed(const QDomElement &kind, const QDomElement &column, const QString &name)
{
    // Compares elements, not names alone, so the column being renamed is excluded. Keeping its
    // current name is therefore not a duplicate.
    for (const QDomElement &other : TargetStore::columns(kind))
        if (other != column && TargetStore::columnName(other) == name)
            return true;
    return false;
}

} // namespace

TfrmSetTargetField::TfrmSetTargetField(const QDomElement &kind, QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("frmSetTargetField"));
    setWindowTitle(QStringLiteral("字段设置"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(537, 364);

    tlbField = new QToolBar(this);
    tlbField->setObjectName(QStringLiteral("tlbField"));
    btnAdd = toolButton(tlbField, "btnAdd", QStringLiteral("增加"));
    btnDelete = toolButton(tlbField, "btnDelete", QStringLiteral("删除"));
    btnEdit = toolButton(tlbField, "btnEdit", QStringLiteral("修改"));
    tlbField->addSeparator();
    btnExit = toolButton(tlbField, "btnExit", QStringLiteral("退出"));
    connect(btnAdd, &QAction::triggered, this, &TfrmSetTargetField::btnAddClick);
    connect(btnDelete, &QAction::triggered, this, &TfrmSetTargetField::btnDeleteClick);
    connect(btnEdit, &QAction::triggered, this, &TfrmSetTargetField::btnEditClick);
    connect(btnExit, &QAction::triggered, this, &QDialog::accept);

    tblField = new QTableWidget(0, 1, this);
    tblField->setObjectName(QStringLiteral("tblField"));
    tblField->horizontalHeader()->hide();
    tblField->verticalHeader()->hide();
    // Rows are 8 pixels taller than the font's line height: a 12-pixel line gives 20-pixel rows.
    tblField->verticalHeader()->setDefaultSectionSize(tblField->fontMetrics().height() + 8);
    tblField->horizontalHeader()->setStretchLastSection(true);
    // Names change only through btnEditClick, which goes to the store first. Editing a cell
    // directly would bypass the store.
    tblField->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblField->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblField->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(tlbField);
    layout->addWidget(tblField, 1);

    for (const QDomElement &column : TargetStore::columns(kind))
        addRow(column);
    // With no columns no cell is current. The delete and edit handlers then see row -1 and do
    // nothing.
    if (tblField->rowCount() > 0)
        tblField->setCurrentCell(0, 0);
    tblField->setFocus();
}

void TfrmSetTargetField::addRow(const QDomElement &column)
{
    const int row = tblField->rowCount();
    tblField->insertRow(row);
    auto *cell = new QTableWidgetItem(TargetStore::columnName(column));
    // The element travels with the item, so the handlers reach the store's node without a name
    // lookup, and a name lookup would break after a rename.
    cell->setData(Qt::UserRole, QVariant::fromValue(column));
    tblField->setItem(row, 0, cell);
}

QDomElement TfrmSetTargetField::columnOf(int row) const
{
    // Every row comes from addRow, which always sets an item in column 0.
    return tblField->item(row, 0)->data(Qt::UserRole).value<QDomElement>();
}

void TfrmSetTargetField::btnAddClick()
{
    const QString name = askObjectName(this, QStringLiteral("增加"));
    // An empty name ends the add with nothing changed.
    if (name.isEmpty())
        return;
    // A name that is already taken leaves both the store and the table untouched.
    if (!TargetStore::FindColumn(m_kind, name).isNull()) {
        ShowHint(this, QStringLiteral("该字段名称已存在，请重新设置！"));
        return;
    }
    changeStore(this, [&] { store().AddColumn(m_kind, name); });
    // Taken from the document: at hand also when writing the change failed.
    addRow(TargetStore::columns(m_kind).constLast());
    // Selects the new last row, so a following rename or delete acts on it.
    tblField->setCurrentCell(tblField->rowCount() - 1, 0);
}

void TfrmSetTargetField::btnDeleteClick()
{
    const int row = tblField->currentRow();
    if (row < 0 || !AskHint(this, QStringLiteral("您确定删除该字段吗？")))
        return;
    // columnOf runs inside the lambda, before removeRow deletes the row's item.
    changeStore(this, [&] { store().deleteColumn(columnOf(row)); });
    tblField->removeRow(row);
}

void TfrmSetTargetField::btnEditClick()
{
    const int row = tblField->currentRow();
    if (row < 0)
        return;
    // Taken before the name dialog opens, so that the duplicate check can exclude this very
    // column.
    const QDomElement column = columnOf(row);
    const QString name = askObjectName(this, QStringLiteral("修改"), tblField->item(row, 0)->text());
    if (name.isEmpty())
        return;
    if (otherColumnNamed(m_kind, column, name)) {
        ShowHint(this, QStringLiteral("字段名称重复，请重新修改！"));
        return;
    }
    changeStore(this, [&] { store().renameColumn(column, name); });
    // The table text follows only after the store call.
    tblField->item(row, 0)->setText(name);
}

} // namespace qm
