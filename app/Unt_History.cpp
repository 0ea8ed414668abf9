/*
 * Builds the print history dialog: a tree of history kinds and their templates on the left, a grid
 * of print records on the right, both fed from one HistoryFile read when the dialog is made.
 * loadRecords turns every record into a HistoryRow kept per kind and counts how many records name
 * each snapshot; fillTree builds nodes from those rows, and choosing a node or pressing 搜索
 * rebuilds the grid through fillGrid. 删除 and 清空 take records out of the in-memory lists, the
 * HistoryFile and the recent entries together, release each snapshot whose last record went, and
 * end with save, which also deletes the pictures collected meanwhile.
 */
#include "app/Unt_History.h"

#include "common/EncodedText.h"
#include "common/HintBox.h"
#include "common/QmError.h"
#include "library/HistoryPictures.h"
#include "library/PrintHistory.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace qm {

namespace {

// Column order of HistoryRows; ColumnCount comes after the last real column, so it counts them
// (4).
enum Column { DateColumn, NameColumn, TimeColumn, FileColumn, ColumnCount };

// A kind node keeps its kind id under kKindRole and a template node its itemId under kItemIdRole;
// fillGrid and clearQuestion tell the two apart by the node's depth below m_root.
constexpr int kKindRole = Qt::UserRole;
constexpr int kItemIdRole = Qt::UserRole + 1;

QString printedAt(const HistoryRow &row)
{
    // When either value could not be parsed, the raw texts from the file are joined instead, so an
    // unreadable record still shows what the file holds; otherwise the text is "yyyy-MM-dd
    // HH:mm:ss".
    if (!row.date.isValid() || !row.time.isValid())
        return row.dateText + QLatin1Char(' ') + row.timeText;
    return row.date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + row.time.toString(QStringLiteral("HH:mm:ss"));
}

bool newerThan(const HistoryRow &a, const HistoryRow &b)
{
    // Sort order for fillGrid: the later date first, and on equal dates the later time first; rows
    // equal in both stay in their incoming order under stable_sort.
    if (a.date != b.date)
        return a.date > b.date;
    return a.time > b.time;
}

// A date edit for whole days whose calendar offers today.
QDateEdit *dateEdit(const QString &name, const QDate &date, QWidget *parent)
{
    auto *edit = new QDateEdit(date, parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    // The edit gets a calendar of its own so that a today button can be added to that calendar's
    // layout.
    auto *calendar = new QCalendarWidget(edit);
    calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    edit->setCalendarWidget(calendar);
    auto *today = new QPushButton(QStringLiteral("今天"), calendar);
    today->setObjectName(QStringLiteral("btnToday"));
    calendar->layout()->addWidget(today);
    // A click on a day closes the calendar and takes the day; so does this.
    QObject::connect(today, &QPushButton::clicked, calendar, [calendar] { emit calendar->clicked(QDate::currentDate()); });
    return edit;
}

// "1,234": a count the clerk reads at a glance.
QString countText(qsizetype count)
{
    return QLocale(QLocale::Chinese, QLocale::China).toString(qlonglong(count));
}

} // namespace

// ------------------------------------------------------------ rows

void HistoryRows::SetRows(QList<HistoryRow> rows)
{
    // A reset rather than row signals, since the whole list is replaced; the view loses its
    // current index, which is why fillGrid sets it again.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void HistoryRows::RemoveRowAt(int row)
{
    // Precondition: row indexes m_rows; the begin/end pair lets the view drop just that row.
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

int HistoryRows::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows or columns.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HistoryRows::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // The index is trusted to come from this model's current rows.
    const HistoryRow &row = m_rows.at(index.row());
    // Only the date column is centred; every role other than display then yields nothing.
    if (role == Qt::TextAlignmentRole && index.column() == DateColumn)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case DateColumn:
        return printedAt(row);
    case NameColumn:
        return row.name;
    case TimeColumn:
        // Like printedAt, falls back to the raw time text when the time could not be parsed; the
        // default case serves FileColumn.
        return row.time.isValid() ? row.time.toString(QStringLiteral("HH:mm:ss")) : row.timeText;
    default:
        return row.file;
    }
}

QVariant HistoryRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    static const QStringList captions{QStringLiteral("打印日期"), QStringLiteral("模板名称"), QStringLiteral("打印时间"),
                                      QStringLiteral("文件")};
    // value() gives an empty caption for a section outside the four.
    return captions.value(section);
}

// ------------------------------------------------------------ dialog

TfrmHistory::TfrmHistory(RemoveRecent removeRecent, Preview preview, QWidget *parent)
    : QDialog(parent), m_removeRecent(std::move(removeRecent)), m_preview(std::move(preview)),
      m_history(HistoryFile::Load())
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("打印历史"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    // The splitter sizes below are taken from this fixed width of 796.
    setFixedSize(796, 482);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // createTools adds its bar to this layout, so the layout must exist first, and the bar lands
    // above the splitter added later.
    createTools();
    createTree();
    createGrid();

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(4, 4, 4, 4);
    auto *strip = new QHBoxLayout;
    const QDate today = QDate::currentDate();
    // The range starts on the month's first day and ends on its last, taken from daysInMonth, so a
    // search covers the current month.
    dedtBegin = dateEdit(QStringLiteral("dedtBegin"), QDate(today.year(), today.month(), 1), right);
    dedtEnd = dateEdit(QStringLiteral("dedtEnd"), QDate(today.year(), today.month(), today.daysInMonth()), right);
    auto *btnSearch = new QPushButton(QStringLiteral("搜索"), right);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setAutoDefault(false);
    strip->addWidget(new QLabel(QStringLiteral("查询"), right));
    strip->addWidget(dedtBegin);
    strip->addWidget(new QLabel(QStringLiteral("-"), right));
    strip->addWidget(dedtEnd);
    strip->addWidget(btnSearch);
    strip->addStretch();
    rightLayout->addLayout(strip);
    rightLayout->addWidget(tblHistory);
    rightLayout->addWidget(new QLabel(QStringLiteral("双击返回选中的历史记录"), right));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(tvHistory);
    splitter->addWidget(right);
    // The tree gets 209 pixels and the grid the remaining 587 of the fixed width; the tree cannot
    // be collapsed away.
    splitter->setSizes({209, 796 - 209});
    splitter->setCollapsible(0, false);
    layout->addWidget(splitter);

    connect(btnSearch, &QPushButton::clicked, this, &TfrmHistory::btnSearchClick);
    // loadRecords must come first: fillTree reads m_records, and its setCurrentItem on the root
    // fires currentItemChanged, which fills the grid with every record.
    loadRecords();
    fillTree();
}

void TfrmHistory::createTools()
{
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("tlbHistory"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto command = [&](const QString &name, const QString &caption, void (TfrmHistory::*handler)()) {
        QAction *action = tools->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    btnOpen = command(QStringLiteral("btnOpen"), QStringLiteral("打开"), &TfrmHistory::btnOpenClick);
    btnDelete = command(QStringLiteral("btnDelete"), QStringLiteral("删除"), &TfrmHistory::btnDeleteClick);
    btnClear = command(QStringLiteral("btnClear"), QStringLiteral("清空"), &TfrmHistory::btnClearClick);
    btnExit = command(QStringLiteral("btnExit"), QStringLiteral("退出"), &QDialog::reject);
    // Opening needs a preview callback; without one 打开 stays disabled, and btnOpenClick checks the
    // same.
    btnOpen->setEnabled(bool(m_preview));
    layout()->addWidget(tools);
}

void TfrmHistory::createTree()
{
    tvHistory = new QTreeWidget(this);
    tvHistory->setObjectName(QStringLiteral("tvHistory"));
    tvHistory->setHeaderHidden(true);
    tvHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvHistory->setStyleSheet(QStringLiteral("QTreeView::item { height: 20px; }"));
    // The choice stays marked while the grid has the focus.
    QPalette palette = tvHistory->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    tvHistory->setPalette(palette);
    connect(tvHistory, &QTreeWidget::currentItemChanged, this, &TfrmHistory::tvHistoryChange);
}

void TfrmHistory::createGrid()
{
    tblHistory = new QTableView(this);
    tblHistory->setObjectName(QStringLiteral("tblHistory"));
    m_rows = new HistoryRows(tblHistory);
    tblHistory->setModel(m_rows);
    tblHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    tblHistory->setWordWrap(false);
    tblHistory->verticalHeader()->hide();
    // Rows of one height: a grid of a hundred thousand records lays out at once.
    tblHistory->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tblHistory->verticalHeader()->setDefaultSectionSize(20);
    QHeaderView *header = tblHistory->horizontalHeader();
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    // Only the name column stretches; time and file stay in the model but are hidden.
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header->resizeSection(DateColumn, 160);
    // The indicator only shows the order: header clicks are off, and fillGrid does the sorting
    // itself.
    header->setSortIndicatorShown(true);
    header->setSortIndicator(DateColumn, Qt::DescendingOrder);
    tblHistory->setColumnHidden(TimeColumn, true);
    tblHistory->setColumnHidden(FileColumn, true);
    // The selection model exists only after setModel, so this connect must follow it.
    connect(tblHistory->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmHistory::tblHistoryFocusedRecordChanged);
    // A double click takes the same path as 打开.
    connect(tblHistory, &QTableView::doubleClicked, this, &TfrmHistory::btnOpenClick);
}

QString TfrmHistory::decodedName(const QString &encoded)
{
    // Decodes each distinct encoded name once: a name repeated over thousands of records costs one
    // DecodeText call, and insert hands back the iterator to the new entry.
    auto known = m_names.constFind(encoded);
    if (known == m_names.cend())
        known = m_names.insert(encoded, DecodeText(encoded));
    return *known;
}

void TfrmHistory::loadRecords()
{
    for (const HistoryFile::Kind &kind : m_history.Kinds()) {
        // operator[] creates an empty list for a kind without records, so every kind has an entry
        // in m_records.
        QList<HistoryRow> &rows = m_records[kind.id];
        for (const HistoryFile::Record &record : m_history.Records(kind.id)) {
            rows << HistoryRow{kind.id,          record.id,  record.itemId,
                               decodedName(record.itemName), record.file, ReadHistoryDate(record.date),
                               ReadHistoryTime(record.time), record.date, record.time};
            // Two records naming one snapshot leave a count of 2 here, which releaseSnapshot
            // counts down.
            ++m_snapshotUses[record.file];
        }
    }
}

void TfrmHistory::fillTree()
{
    m_root = new QTreeWidgetItem(tvHistory, {QStringLiteral("所有历史")});
    for (const HistoryFile::Kind &kind : m_history.Kinds()) {
        auto *kindNode = new QTreeWidgetItem(m_root, {decodedName(kind.kindName)});
        kindNode->setData(0, kKindRole, kind.id);
        // One node per template, named as its first record names it.
        QSet<QString> seen;
        for (const HistoryRow &row : std::as_const(m_records[kind.id])) {
            if (seen.contains(row.itemId))
                continue;
            seen.insert(row.itemId);
            auto *templateNode = new QTreeWidgetItem(kindNode, {row.name});
            templateNode->setData(0, kItemIdRole, row.itemId);
        }
    }
    m_root->setExpanded(true);
    tvHistory->setCurrentItem(m_root);
}

void TfrmHistory::fillGrid(bool byDate)
{
    const QTreeWidgetItem *chosen = tvHistory->currentItem();
    QList<HistoryFile::Id> kinds;
    const QTreeWidgetItem *templateNode = nullptr;
    // A date search or the root takes every kind; a kind node takes its own; any deeper node is a
    // template whose parent holds the kind.
    if (byDate || chosen == m_root) {
        for (const HistoryFile::Kind &kind : m_history.Kinds())
            kinds << kind.id;
    } else if (chosen && chosen->parent() == m_root) {
        kinds << chosen->data(0, kKindRole).toULongLong();
    } else if (chosen) {
        templateNode = chosen;
        kinds << chosen->parent()->data(0, kKindRole).toULongLong();
    }
    const QDate begin = dedtBegin->date();
    const QDate end = dedtEnd->date();
    const QString itemId = templateNode ? templateNode->data(0, kItemIdRole).toString() : QString();
    QList<HistoryRow> rows;
    for (const HistoryFile::Id kind : std::as_const(kinds)) {
        const QList<HistoryRow> &records = m_records[kind];
        // Each kind's rows are walked last to first, so among rows with equal date and time the
        // later one in the file stays first after the stable sort.
        for (auto row = records.crbegin(); row != records.crend(); ++row) {
            // In a search the tree choice is ignored and both ends count: with begin on the 1st
            // and end on the 31st, a row dated the 31st is shown; a row with an unreadable date
            // never matches.
            const bool shown = byDate ? row->date.isValid() && begin <= row->date && row->date <= end
                                      : !templateNode || row->itemId == itemId;
            if (shown)
                rows << *row;
        }
    }
    std::stable_sort(rows.begin(), rows.end(), newerThan);
    m_rows->SetRows(rows);
    // Focusing the first row fires currentRowChanged, so the newest record is previewed at once.
    if (!rows.isEmpty())
        tblHistory->setCurrentIndex(m_rows->index(0, DateColumn));
}

void TfrmHistory::tvHistoryChange()
{
    fillGrid(false);
}

void TfrmHistory::btnSearchClick()
{
    fillGrid(true);
}

QString TfrmHistory::FocusedFile() const
{
    const QModelIndex current = tblHistory->currentIndex();
    // The file is read from the model's row list, not from the hidden column.
    return current.isValid() ? m_rows->Rows().at(current.row()).file : QString();
}

void TfrmHistory::tblHistoryFocusedRecordChanged()
{
    // An invalid current index, as right after a reset, previews nothing.
    if (m_preview && tblHistory->currentIndex().isValid())
        m_preview(FocusedFile());
}

void TfrmHistory::btnOpenClick()
{
    // The dialog closes accepted; the caller can still read the focused record through
    // FocusedFile.
    if (m_preview && tblHistory->currentIndex().isValid())
        accept();
}

void TfrmHistory::btnDeleteClick()
{
    const QModelIndex current = tblHistory->currentIndex();
    if (!current.isValid())
        return;
    // A copy, because RemoveRowAt below drops the row this would refer to.
    const HistoryRow row = m_rows->Rows().at(current.row());
    if (!AskHint(this, QStringLiteral("删除“%1”于 %2 的这条打印记录？").arg(row.name, printedAt(row))))
        return;
    // The recent entries are dropped while m_history still holds the record; grid, snapshot, file
    // records and in-memory list follow, and save writes it all once.
    m_removeRecent(row.file, m_history);
    m_rows->RemoveRowAt(current.row());
    releaseSnapshot(row.file);
    m_history.RemoveRecords(row.kind, {row.record});
    m_records[row.kind].removeIf([&](const HistoryRow &kept) { return kept.record == row.record; });
    save();
}

// A print from a fixed copy has two records naming one snapshot: the file
// goes with the last record that names it.
void TfrmHistory::releaseSnapshot(const QString &file)
{
    auto uses = m_snapshotUses.find(file);
    // Counts down the uses: with two records naming a file, the first deletion leaves 1 and
    // returns; the second reaches 0, drops the entry and deletes the file.
    if (uses != m_snapshotUses.end() && --*uses > 0)
        return;
    if (uses != m_snapshotUses.end())
        m_snapshotUses.erase(uses);
    try {
        const QString path = SnapshotPath(file);
        // The pictures a snapshot names are collected before the file goes, since afterwards it
        // can no longer be read; save deletes them.
        for (const QString &picture : SnapshotPictureNames(path))
            m_unneededPictures.insert(picture);
        QFile::remove(path);
    } catch (const QmError &) {
        // A name that reaches outside History/ names no snapshot of ours:
        // the record goes, no file does.
    }
}

void TfrmHistory::removeRecords(HistoryFile::Id kind, const std::function<bool(const HistoryRow &)> &goes)
{
    QList<HistoryRow> &records = m_records[kind];
    // Ids are gathered so the HistoryFile removes all of them in a single call.
    QSet<HistoryFile::Id> gone;
    for (auto row = records.crbegin(); row != records.crend(); ++row) {
        if (!goes(*row))
            continue;
        m_removeRecent(row->file, m_history);
        releaseSnapshot(row->file);
        gone.insert(row->record);
    }
    m_history.RemoveRecords(kind, gone);
    records.removeIf([&](const HistoryRow &row) { return gone.contains(row.record); });
}

// What 清空 takes with the chosen node, asked before anything goes.
QString TfrmHistory::clearQuestion(const QTreeWidgetItem *chosen) const
{
    qsizetype count = 0;
    if (chosen == m_root) {
        // For the root the question counts every record of every kind.
        for (const QList<HistoryRow> &records : m_records)
            count += records.size();
        return count ? QStringLiteral("删除全部 %1 条打印记录？").arg(countText(count)) : QString();
    }
    if (chosen->parent() == m_root) {
        count = m_records.value(chosen->data(0, kKindRole).toULongLong()).size();
        return count ? QStringLiteral("删除“%1”下的全部 %2 条打印记录？").arg(chosen->text(0), countText(count))
                     : QString();
    }
    const QString itemId = chosen->data(0, kItemIdRole).toString();
    for (const HistoryRow &row : m_records.value(chosen->parent()->data(0, kKindRole).toULongLong()))
        count += row.itemId == itemId;
    return count ? QStringLiteral("删除“%1”（%2）的全部 %3 条打印记录？")
                       .arg(chosen->text(0), chosen->parent()->text(0), countText(count))
                 : QString();
}

void TfrmHistory::btnClearClick()
{
    QTreeWidgetItem *chosen = tvHistory->currentItem();
    if (!chosen)
        return;
    // An empty question means no record is there, so clearing goes ahead without asking and still
    // removes the nodes.
    if (const QString question = clearQuestion(chosen); !question.isEmpty() && !AskHint(this, question))
        return;
    const QList<HistoryFile::Kind> kinds = m_history.Kinds();
    // The first kind in the file is kept: its records go but the kind and its node remain, while
    // every other kind is removed; with no kinds, first is 0.
    const HistoryFile::Id first = kinds.isEmpty() ? 0 : kinds.first().id;
    // Blocks currentItemChanged while nodes are deleted, so no fillGrid runs on a half-emptied
    // tree; the grid is emptied at the end instead.
    const QSignalBlocker blocker(tvHistory);
    if (chosen == m_root) {
        for (auto kind = kinds.crbegin(); kind != kinds.crend(); ++kind) {
            removeRecords(kind->id, [](const HistoryRow &) { return true; });
            if (kind->id != first)
                m_history.RemoveKind(kind->id);
        }
        // Every root child but the first is deleted, then the first is emptied; this relies on
        // fillTree adding kind nodes in the order of Kinds().
        while (m_root->childCount() > 1)
            delete m_root->takeChild(m_root->childCount() - 1);
        if (QTreeWidgetItem *kept = m_root->child(0))
            qDeleteAll(kept->takeChildren());
    } else if (chosen->parent() == m_root) {
        const HistoryFile::Id kind = chosen->data(0, kKindRole).toULongLong();
        removeRecords(kind, [](const HistoryRow &) { return true; });
        if (kind == first) {
            qDeleteAll(chosen->takeChildren());
        } else {
            m_history.RemoveKind(kind);
            delete chosen;
        }
    } else {
        const HistoryFile::Id kind = chosen->parent()->data(0, kKindRole).toULongLong();
        const QString itemId = chosen->data(0, kItemIdRole).toString();
        removeRecords(kind, [&](const HistoryRow &row) { return row.itemId == itemId; });
        delete chosen;
    }
    // The grid is emptied rather than refilled, whatever was cleared.
    m_rows->SetRows({});
    save();
}

void TfrmHistory::save()
{
    // std::exchange hands over the collected names and leaves the set empty for the next round; a
    // failing save only shows a hint.
    RemoveUnneededHistoryPictures(std::exchange(m_unneededPictures, {}));
    try {
        m_history.Save();
    } catch (const QmError &error) {
        ShowHint(this, error.message());
    }
}

} // namespace qm
