/*
 * Implements the choose dialog. The left side holds two kind lists, split by the type each kind
 * has in the store, and the right side holds a RecordsGrid whose RecordsModel shows the selected
 * kind's records. Selecting an entry in either list clears the other list and loads that entry's
 * kind. Context menus add, delete, rename, convert and import kinds, and every grid edit is
 * written to the store through changeStore. In choosing mode, Enter or a double click runs
 * btnOkClick, which reads the current row through the binding string set by SetTargetStr; that
 * string must be set before exec, and ChosenValues is read after accept.
 */
#include "objects/Unt_ChooseTarget.h"

#include "common/EncodedText.h"
#include "common/QmError.h"
#include "common/Spreadsheet.h"
#include "controls/Binding.h"
#include "objects/ObjectDialogs.h"
#include "objects/RecordsGrid.h"
#include "objects/Unt_SetTargetField.h"
#include "targets/RecordImport.h"
#include "targets/TargetStore.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <optional>

namespace qm {

namespace {

// The first hint is shown in managing mode (1); the second is shown for any other mode.
const QString kHintManaging = QStringLiteral("回车下一行，末行回车或 ↓新增。");
const QString kHintChoosing = QStringLiteral("回车返回选择的对象，末行 ↓新增。");

// addEntry stores each entry's kind element under Qt::UserRole. An item without that data yields a
// null QDomElement.
QDomElement kindOf(const QListWidgetItem *entry)
{
    return entry->data(Qt::UserRole).value<QDomElement>();
}

// Names are compared exactly, so a difference in case or blanks makes them distinct. The except
// argument lets a rename ignore the entry's own current name.
bool hasEntryNamed(const QListWidget *list, const QString &name, const QListWidgetItem *except = nullptr)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i) != except && list->item(i)->text() == name)
            return true;
    return false;
}

// What the store appended last: a kind, or a record's fields. Taken from the
// document, so it is at hand also when writing the change failed.
QDomElement lastKind()
{
    // Requires a non-empty kinds list, because constLast on an empty list is undefined. It is
    // called only right after AddKind.
    return store().kinds().constLast().kind;
}

// Takes the last field of each column, in column order, so the Record holds one field per column.
// It matches the new record only when the newest record's field is last in every column of the
// kind.
Record lastRecord(const QDomElement &kind)
{
    Record record;
    for (const QDomElement &column : TargetStore::columns(kind))
        record.append(TargetStore::fields(column).constLast());
    return record;
}

// The group box becomes a pane of the splitter. The list fills the box inside 2-pixel margins and
// asks for a custom menu, which buildKindMenu wires.
QListWidget *kindList(const char *name, const QString &caption, QSplitter *splitter)
{
    auto *group = new QGroupBox(caption, splitter);
    auto *list = new QListWidget(group);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(list);
    return list;
}

// The button is created without a parent; adding it to the bottom layout in buildLayout makes the
// dialog its parent.
QPushButton *dialogButton(const char *name, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(75, 25);
    // Enter is the records grid's or, in choosing mode, 确定's.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The order is required: buildLayout creates m_records, lblHint and m_enterChooses before
// fillKindLists, showNothing and SetMode use them. The grid keeps the showNothing state until
// Preselect or a click selects an entry.
TfrmChooseTarget::TfrmChooseTarget(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChooseTarget"));
    setWindowTitle(QStringLiteral("选择对象"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(1003, 565);
    buildLayout();
    fillKindLists();
    m_records->showNothing();
    SetMode(0);
}

void TfrmChooseTarget::buildLayout()
{
    tlbTarget = new QToolBar(this);
    tlbTarget->setObjectName(QStringLiteral("tlbTarget"));
    btnDelete = toolButton(tlbTarget, "btnDelete", QStringLiteral("删除"));
    btnClear = toolButton(tlbTarget, "btnClear", QStringLiteral("清空"));
    btnExit = toolButton(tlbTarget, "btnExit", QStringLiteral("退出"));
    tlbTarget->addSeparator();
    btnField = toolButton(tlbTarget, "btnField", QStringLiteral("字段"));
    // lstSelectionChanged enables 字段 only while a group entry is selected.
    btnField->setEnabled(false);
    connect(btnDelete, &QAction::triggered, this, &TfrmChooseTarget::btnDeleteClick);
    connect(btnClear, &QAction::triggered, this, &TfrmChooseTarget::btnClearClick);
    // This still runs the reject override below, because reject is virtual, so a half-typed cell
    // is dropped here as well.
    connect(btnExit, &QAction::triggered, this, &QDialog::reject);
    connect(btnField, &QAction::triggered, this, &TfrmChooseTarget::btnFieldClick);

    // A splitter sets its own size limits from its lists: the left side's
    // width is kept by a panel around it.
    auto *pnlLeft = new QWidget;
    pnlLeft->setFixedWidth(185);
    auto *lists = new QSplitter(Qt::Vertical, pnlLeft);
    // Neither kind list can be dragged down to zero height.
    lists->setChildrenCollapsible(false);
    auto *leftLayout = new QVBoxLayout(pnlLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(lists);
    lstSimple = kindList("lstSimple", QStringLiteral("历史记录对象"), lists);
    lstKind = kindList("lstKind", QStringLiteral("基本信息对象"), lists);
    pmnSimple = buildKindMenu(lstSimple, QStringLiteral("pmnSimple"));
    pmnSimple->addAction(QStringLiteral("设为组合对象"), this, &TfrmChooseTarget::mniToGroupClick);
    pmnKind = buildKindMenu(lstKind, QStringLiteral("pmnKind"));
    pmnKind->addAction(QStringLiteral("设为单一对象"), this, &TfrmChooseTarget::mniToSingleClick);
    pmnKind->addAction(QStringLiteral("导入记录..."), this, &TfrmChooseTarget::mniImportClick);
    // The lambda captures the list, so one handler serves both lists and knows which one fired.
    for (QListWidget *list : {lstSimple, lstKind})
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list] { lstSelectionChanged(list); });

    tblTaget = new RecordsGrid(this);
    tblTaget->setObjectName(QStringLiteral("tblTaget"));
    // The model belongs to the grid. Each committed cell edit reaches tblTagetValidate through
    // cellChanged.
    m_records = tblTaget->records();
    connect(m_records, &RecordsModel::cellChanged, this, &TfrmChooseTarget::tblTagetValidate);
    // A double click chooses only in mode 0. In mode 1, SetMode makes a double click start a cell
    // edit instead.
    connect(tblTaget, &QAbstractItemView::doubleClicked, this, &TfrmChooseTarget::tblTagetDblClick);

    lblHint = new QLabel;
    lblHint->setObjectName(QStringLiteral("lblHint"));
    btnOk = dialogButton("btnOk", QStringLiteral("确定"));
    btnCancel = dialogButton("btnCancel", QStringLiteral("取消"));
    connect(btnOk, &QPushButton::clicked, this, &TfrmChooseTarget::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *centre = new QHBoxLayout;
    centre->addWidget(pnlLeft);
    // Stretch factor 1 gives the grid all the spare width beside the fixed 185-pixel left panel.
    centre->addWidget(tblTaget, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblHint, 1);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 8);
    layout->addWidget(tlbTarget);
    layout->addLayout(centre, 1);
    layout->addLayout(bottom);

    // The dialog sees Enter and Esc before the control that has the focus,
    // a cell editor included.
    m_enterChooses = new QShortcut(this);
    // SetMode enables this shortcut only in choosing mode; in managing mode Enter reaches the grid
    // and moves to the next row.
    m_enterChooses->setKeys({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    connect(m_enterChooses, &QShortcut::activated, this, &TfrmChooseTarget::btnOkClick);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);
}

// The menu both kind lists share; each list adds its conversion after it.
QMenu *TfrmChooseTarget::buildKindMenu(QListWidget *list, const QString &name)
{
    // The menu is parented to its list, so it is deleted with the list. Each action lambda
    // captures that list, so the shared actions work on the list whose menu was opened.
    auto *menu = new QMenu(list);
    menu->setObjectName(name);
    menu->addAction(QStringLiteral("增加"), this, [this, list] { mniAddClick(list); });
    menu->addAction(QStringLiteral("删除"), this, [this, list] { mniDeleteClick(list); });
    menu->addAction(QStringLiteral("修改"), this, [this, list] { mniEditClick(list); });
    connect(list, &QWidget::customContextMenuRequested, menu,
            [list, menu](const QPoint &at) { menu->popup(list->viewport()->mapToGlobal(at)); });
    return menu;
}

void TfrmChooseTarget::fillKindLists()
{
    // Kinds of type "0" go to the history list and every other type goes to the group list. Both
    // lists keep store order.
    for (const KindEntry &entry : store().kinds())
        addEntry(entry.type == QStringLiteral("0") ? lstSimple : lstKind, entry.kind);
}

QListWidgetItem *TfrmChooseTarget::addEntry(QListWidget *list, const QDomElement &kind)
{
    // Constructing the item with the list as parent appends it at the end of that list.
    auto *entry = new QListWidgetItem(TargetStore::kindName(kind), list);
    entry->setData(Qt::UserRole, QVariant::fromValue(kind));
    return entry;
}

QListWidgetItem *TfrmChooseTarget::selectedEntry(QListWidget *list) const
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    // The lists use SingleSelection, so there is at most one selected item.
    return selected.isEmpty() ? nullptr : selected.first();
}

QListWidget *TfrmChooseTarget::listOfType(KindType type) const
{
    return type == KindType::Single ? lstSimple : lstKind;
}

// ------------------------------------------------------------ interface

void TfrmChooseTarget::Preselect(const QString &encodedKind)
{
    // An empty name selects the first history entry. If the history list is empty, nothing is
    // selected, the group list is not tried, and the grid stays empty.
    if (encodedKind.isEmpty()) {
        if (lstSimple->count() > 0)
            selectEntry(lstSimple->item(0));
        return;
    }
    // The name is decoded, and the history list is searched before the group list. If no entry
    // matches, the selection and the grid stay as they were.
    const QString name = DecodeText(encodedKind);
    for (QListWidget *list : {lstSimple, lstKind})
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == name) {
                selectEntry(list->item(i));
                return;
            }
}

void TfrmChooseTarget::SetMode(int mode)
{
    // Only mode 0 enables Enter-to-choose. Any other value besides 1 gets the choosing hint, but
    // Enter does not choose and a double click does not start an edit.
    m_mode = mode;
    lblHint->setText(mode == 1 ? kHintManaging : kHintChoosing);
    m_enterChooses->setEnabled(mode == 0);
    // Typing or the edit key starts a cell edit in both modes. A double click edits only in
    // managing mode, because in choosing mode it picks the row.
    QAbstractItemView::EditTriggers triggers = QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed;
    if (mode == 1)
        triggers |= QAbstractItemView::DoubleClicked;
    tblTaget->setEditTriggers(triggers);
}

void TfrmChooseTarget::SetTargetStr(const QString &encodedTarget)
{
    // The string is kept encoded here; btnOkClick decodes it.
    m_targetStr = encodedTarget;
}

QList<QPair<QString, QString>> TfrmChooseTarget::ChosenValues() const
{
    return m_chosen;
}

void TfrmChooseTarget::reject()
{
    // The open editor is dropped before closing, so its text never reaches cellChanged or the
    // store.
    tblTaget->dropEditing();
    QDialog::reject();
}

void TfrmChooseTarget::showEvent(QShowEvent *event)
{
    // The first cell becomes current after the base class shows the dialog. If the clerk presses
    // Enter at once in choosing mode, btnOkClick returns row 0.
    QDialog::showEvent(event);
    if (m_records->rowCount() > 0 && m_records->columnCount() > 0)
        tblTaget->setCurrentIndex(m_records->index(0, 0));
    tblTaget->setFocus();
}

// ------------------------------------------------------------ kind lists

// Selects the entry and loads its records, also when it was selected before.
void TfrmChooseTarget::selectEntry(QListWidgetItem *entry)
{
    // The blocker stops itemSelectionChanged from loading the records a first time. The explicit
    // call that follows loads them exactly once, including for an entry that was already selected.
    QListWidget *list = entry->listWidget();
    {
        const QSignalBlocker quiet(list);
        list->setCurrentItem(entry);
    }
    lstSelectionChanged(list);
}

// The records shown are those of the entry selected last; the other list
// gives up its selection. Editing and 字段 follow what is selected.
void TfrmChooseTarget::lstSelectionChanged(QListWidget *list)
{
    // When nothing is selected, for example after a clear, no records load, but the two flags
    // below are still updated.
    if (QListWidgetItem *entry = selectedEntry(list)) {
        QListWidget *other = list == lstSimple ? lstKind : lstSimple;
        // Blocking the other list stops its clearSelection from re-entering this method.
        const QSignalBlocker quiet(other);
        other->clearSelection();
        loadRecords(kindOf(entry));
    }
    // tblTagetValidate refuses input while this flag is false.
    m_records->setKindSelected(selectedEntry(lstSimple) || selectedEntry(lstKind));
    // Only a group kind has fields that can be set, so 字段 depends on lstKind alone.
    btnField->setEnabled(selectedEntry(lstKind) != nullptr);
}

// The entry's own kind, not the first kind of its name: a history object and
// a group object may share a name.
void TfrmChooseTarget::loadRecords(const QDomElement &kind)
{
    m_records->load(kind);
}

namespace {

// What an import will do, asked before anything changes: the records, the
// fields it adds, and the records equal to ones held, which stay out unless
// the clerk ticks the box for them.
bool askToImport(QWidget *parent, const ImportPlan &plan, const QString &kindName, bool &withDuplicates)
{
    QStringList lines{QStringLiteral("将把“%1”中的 %2 条记录导入“%3”。")
                          .arg(QFileInfo(plan.path).fileName(), QString::number(plan.Rows()), kindName)};
    // The fields line appears only when the sheet names fields the kind lacks.
    if (!plan.newFields.isEmpty())
        lines << QStringLiteral("将新增字段：%1。").arg(plan.newFields.join(QStringLiteral("、")));
    if (plan.Duplicates() > 0)
        lines << QStringLiteral("其中 %1 条与已有记录相同，将跳过，除非勾选下面一项。").arg(plan.Duplicates());
    lines << QStringLiteral("是否导入？");
    const QString question = lines.join(u'\n');
    // With no duplicates the clerk gets a plain yes/no question, and withDuplicates stays false.
    if (plan.Duplicates() == 0)
        return AskHint(parent, question);
    return AskHint(parent, question, QStringLiteral("与已有记录相同的 %1 条也导入").arg(plan.Duplicates()),
                   withDuplicates);
}

// The sheet of a workbook to import, asked when it has several; nothing
// when the clerk cancels.
std::optional<int> chooseSheet(QWidget *parent, const QString &path)
{
    const QStringList sheets = SpreadsheetSheetNames(path);
    // A file with fewer than two sheet names, such as a CSV file, imports sheet 0 without asking.
    if (sheets.size() < 2)
        return 0;
    bool chosen = false;
    const QString sheet = QInputDialog::getItem(parent, QStringLiteral("导入记录"),
                                                QStringLiteral("工作簿中有 %1 张工作表，请选择要导入的一张：").arg(sheets.size()),
                                                sheets, 0, false, &chosen);
    if (!chosen)
        return std::nullopt;
    // getItem runs with editing off, so the chosen text is one of the sheet names and indexOf
    // finds its position.
    return int(sheets.indexOf(sheet));
}

} // namespace

// A group object takes the records of a spreadsheet whose first row names
// the fields; a single object collects its values by itself.
void TfrmChooseTarget::mniImportClick()
{
    // Only a selected group entry can import.
    QListWidgetItem *entry = selectedEntry(lstKind);
    if (!entry)
        return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("导入记录"), QString(),
                                                      QStringLiteral("表格文件 (*.csv *.txt *.xlsx);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    const QDomElement kind = kindOf(entry);
    // A QmError raised while choosing the sheet, planning or importing is shown as a hint rather
    // than escaping the slot.
    try {
        const std::optional<int> sheet = chooseSheet(this, path);
        if (!sheet)
            return;
        const ImportPlan plan = PlanImport(kind, path, *sheet);
        bool withDuplicates = false;
        if (!askToImport(this, plan, TargetStore::kindName(kind), withDuplicates))
            return;
        const int added = ImportRecords(kind, plan, withDuplicates);
        // The plan's rows minus the records added gives the count skipped. For example, 10 rows
        // with 7 added report 3 skipped.
        const int skipped = plan.Rows() - added;
        ShowHint(this, skipped == 0 ? QStringLiteral("已导入 %1 条记录。").arg(added)
                                    : QStringLiteral("已导入 %1 条记录，跳过 %2 条与已有记录相同的记录。")
                                          .arg(added)
                                          .arg(skipped));
    } catch (const QmError &error) {
        ShowHint(this, error.message());
    }
    // The kind reloads after a success and after an error, but not after a cancel, because each
    // cancel returns earlier.
    loadRecords(kind);
}

void TfrmChooseTarget::mniAddClick(QListWidget *list)
{
    // An empty result means the clerk gave no name.
    const QString name = askObjectName(this, QStringLiteral("增加"));
    if (name.isEmpty())
        return;
    // A new name must be absent from both lists.
    if (hasEntryNamed(lstKind, name) || hasEntryNamed(lstSimple, name)) {
        ShowHint(this, QStringLiteral("该对象已存在！"));
        return;
    }
    const KindType type = list == lstSimple ? KindType::Single : KindType::Group;
    changeStore(this, [&] { store().AddKind(name, type); });
    // The new entry is selected, which loads its records into the grid.
    selectEntry(addEntry(list, lastKind()));
}

void TfrmChooseTarget::mniDeleteClick(QListWidget *list)
{
    QListWidgetItem *entry = selectedEntry(list);
    if (!entry || !AskHint(this, QStringLiteral("您确定删除该对象，以及该对象下所有数据吗？")))
        return;
    // The row is read before the item is deleted, so a neighbour can be selected afterwards.
    const int row = list->row(entry);
    changeStore(this, [&] { store().deleteKind(kindOf(entry)); });
    {
        const QSignalBlocker quiet(list);
        // The blocker keeps the selection handler from running while the selected item is being
        // destroyed.
        delete entry;
    }
    if (list->count() > 0) {
        // The entry above takes the selection: deleting row 3 selects row 2, and deleting row 0
        // selects the new row 0.
        selectEntry(list->item(qMax(0, row - 1)));
        return;
    }
    // With the list empty, the grid is emptied, and the call below updates the input flag and 字段
    // for having no selection.
    m_records->showNothing();
    lstSelectionChanged(list);
}

void TfrmChooseTarget::mniEditClick(QListWidget *list)
{
    QListWidgetItem *entry = selectedEntry(list);
    if (!entry)
        return;
    // The dialog opens with the entry's current name.
    const QString name = askObjectName(this, QStringLiteral("修改"), entry->text());
    if (name.isEmpty())
        return;
    // Only the entry's own list is checked for a clash here.
    if (hasEntryNamed(list, name, entry)) {
        ShowHint(this, QStringLiteral("该对象已存在，请重新修改！"));
        return;
    }
    changeStore(this, [&] { store().renameKind(kindOf(entry), name); });
    // The item keeps the same kind element; only its shown name changes.
    entry->setText(name);
}

void TfrmChooseTarget::mniToGroupClick()
{
    QListWidgetItem *entry = selectedEntry(lstSimple);
    if (!entry || !AskHint(this, QStringLiteral("设为组合对象后将不再自动保存对象，您确定转化吗？")))
        return;
    moveEntry(entry, KindType::Group);
}

void TfrmChooseTarget::mniToSingleClick()
{
    QListWidgetItem *entry = selectedEntry(lstKind);
    if (!entry)
        return;
    // The grid holds the records of this selected group entry. Conversion needs exactly one
    // column; 0 or 2 columns are refused.
    if (m_records->columnCount() != 1) {
        ShowHint(this, QStringLiteral("单一对象有且只有一个字段，请设置字段后再转化！"));
        return;
    }
    moveEntry(entry, KindType::Single);
}

// The kind takes the type; its entry goes to the end of that type's list and
// is selected there.
void TfrmChooseTarget::moveEntry(QListWidgetItem *entry, KindType type)
{
    // The kind is copied out before the entry is deleted, because deleting the item frees its
    // data.
    const QDomElement kind = kindOf(entry);
    changeStore(this, [&] { store().setKindType(kind, type); });
    {
        const QSignalBlocker quiet(entry->listWidget());
        delete entry;
    }
    // The entry is re-added at the end of the target list, and selectEntry reloads its records.
    selectEntry(addEntry(listOfType(type), kind));
}

// ------------------------------------------------------------ toolbar

void TfrmChooseTarget::btnDeleteClick()
{
    // There is nothing to delete when no cell is current or the current row is a blank row.
    const int row = tblTaget->currentIndex().row();
    if (row < 0 || m_records->isBlank(row))
        return;
    if (!AskHint(this, QStringLiteral("您确认删除当前对象数据吗？")))
        return;
    deleteRecord(m_records->record(row));
}

void TfrmChooseTarget::btnClearClick()
{
    if (!AskHint(this, QStringLiteral("您确认清空所有对象吗？")))
        return;
    // After the store is cleared, both lists are emptied silently. The final call, with nothing
    // selected, blocks input and disables 字段.
    changeStore(this, [] { store().clear(); });
    for (QListWidget *list : {lstSimple, lstKind}) {
        const QSignalBlocker quiet(list);
        list->clear();
    }
    m_records->blankEveryRow();
    lstSelectionChanged(lstSimple);
}

void TfrmChooseTarget::btnFieldClick()
{
    QListWidgetItem *entry = selectedEntry(lstKind);
    if (!entry)
        return;
    const QDomElement kind = kindOf(entry);
    TfrmSetTargetField fields(kind, this);
    fields.exec();
    // The kind reloads however the field dialog closed, because its columns may have changed.
    loadRecords(kind);
}

// ------------------------------------------------------------ records

void TfrmChooseTarget::btnOkClick()
{
    // Committing the open editor can emit cellChanged, so tblTagetValidate runs before any value
    // is read below.
    tblTaget->finishEditing();
    // A record that the edit emptied goes before the dialog closes.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // In managing mode 确定 only closes the dialog; m_chosen stays as it was.
    if (m_mode == 1) {
        accept();
        return;
    }
    const int row = tblTaget->currentIndex().row();
    if (row < 0) {
        ShowHint(this, QStringLiteral("您还未选择对象，请选择！"));
        return;
    }
    m_chosen.clear();
    // Each decoded binding entry whose field names a grid column adds a pair of the control and
    // the current row's value in that column. Other entries are skipped, and an empty binding
    // still accepts with no values.
    for (const BindingEntry &entry : ReadBindingList(DecodeText(m_targetStr)))
        if (const int column = m_records->columnNamed(entry.field); column >= 0)
            m_chosen.append({entry.control, m_records->value(row, column)});
    accept();
}

void TfrmChooseTarget::tblTagetDblClick()
{
    if (m_mode == 0)
        btnOkClick();
}

// A value typed into a record row changes the record; one typed into the
// first blank row makes a new record. Emptying the last value of a record
// deletes the record, once the edit has ended.
void TfrmChooseTarget::tblTagetValidate(int row, int column, const QString &value)
{
    // Typing without a selected kind only shows a hint; nothing is stored.
    if (!m_records->kindSelected()) {
        ShowHint(this, QStringLiteral("请选择对象后再输入！"));
        return;
    }
    // The loop stops at the first value found. With columns A and B, emptying A while B holds a
    // value keeps the record and goes on to setValue.
    bool rowHasValue = !value.isEmpty();
    for (int other = 0; other < m_records->columnCount() && !rowHasValue; ++other)
        rowHasValue = other != column && !m_records->value(row, other).isEmpty();
    if (!rowHasValue) {
        // Deletion is queued so it runs after the editor's commit has finished. The record is
        // captured by value, and deleteRecord looks its row up again.
        if (!m_records->isBlank(row))
            QMetaObject::invokeMethod(this, [this, record = m_records->record(row)] { deleteRecord(record); },
                                      Qt::QueuedConnection);
        return;
    }
    // A value typed into the blank row creates a record in the store. setRecord then ties the row
    // to the fields that record was given.
    if (m_records->isBlank(row)) {
        const QDomElement kind = m_records->kind();
        changeStore(this, [&] { store().addRecord(kind, m_records->storeColumn(column), value); });
        m_records->setRecord(row, lastRecord(kind));
        return;
    }
    // The record's entry for the column is the store field whose value changes.
    changeStore(this, [&] { store().setValue(m_records->record(row).value(column), value); });
    m_records->refreshRow(row);
}

void TfrmChooseTarget::deleteRecord(const Record &record)
{
    // rowOf returns -1 when the record's row is already gone, for example after an earlier queued
    // deletion, and the method then does nothing.
    const int row = m_records->rowOf(record);
    if (row < 0)
        return;
    changeStore(this, [&] { store().deleteRecord(record); });
    m_records->removeRecordRow(row);
}

} // namespace qm
