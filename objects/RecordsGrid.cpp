/*
 * Shows one data object kind's records in an editable table. RecordsModel holds the kind's column
 * elements and each record's Field elements, and decodes a value only when a cell is read. Edits
 * go out through cellChanged instead of being stored; the dialog changes the store and then calls
 * setRecord or refreshRow. IndicatorHeader numbers the rows and draws a selected row's number
 * itself, fitting its width again on each reset or insert. RecordsGrid wires these together and
 * adds a blank row when the cursor moves past the last row.
 */
#include "objects/RecordsGrid.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

namespace qm {

namespace {

constexpr qsizetype kShownRows = 100;
constexpr qsizetype kBlankRowsPastShown = 5;

// The selected row's ground: Delphi's clSkyBlue.
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Enter in a cell editor keeps the value and goes on to the next cell, as Tab
// does (Qt's own delegate would only close the editor). Esc is left to the
// dialog, which closes on it, also from a cell editor.
class RecordsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Keeping the Escape override from the base filter stops it from being accepted there, so
        // the dialog's Esc still fires while a cell is being edited.
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            return false;
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(event))) {
            // Commits before closing so the typed text reaches setData; EditNextItem then moves on
            // as Tab would.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

} // namespace

// ------------------------------------------------------------ RecordsModel

void RecordsModel::load(const QDomElement &kind)
{
    // A full reset is needed, since the columns, captions and row count all change together.
    beginResetModel();
    m_kind = kind;
    m_columns = TargetStore::columns(kind);
    m_captions.clear();
    for (const QDomElement &column : m_columns)
        m_captions.append(TargetStore::columnName(column));
    m_rows = TargetStore::records(kind);
    const qsizetype records = m_rows.size();
    // For 30 records the list grows by 70 to 100 rows; for 250 records it grows by 5 to 255.
    m_rows.resize(records + (records >= kShownRows ? kBlankRowsPastShown : kShownRows - records));
    endResetModel();
}

void RecordsModel::showNothing()
{
    resetBlank(kShownRows);
}

void RecordsModel::blankEveryRow()
{
    resetBlank(m_rows.size());
}

void RecordsModel::resetBlank(qsizetype rows)
{
    // Dropping the kind drops its columns too, so the grid shows only empty, numbered rows.
    beginResetModel();
    m_kind = QDomElement();
    m_columns.clear();
    m_captions.clear();
    m_rows = QList<Record>(rows);
    endResetModel();
}

int RecordsModel::rowOf(const Record &record) const
{
    // A linear search over every row, so it costs one comparison per row on a large kind.
    return int(m_rows.indexOf(record));
}

QString RecordsModel::value(int row, int column) const
{
    // Rows and columns out of range do not fail here: QList::value gives a default element, which
    // is passed on to fieldValue.
    return TargetStore::fieldValue(m_rows.value(row).value(column));
}

int RecordsModel::columnNamed(const QString &name) const
{
    return int(m_captions.indexOf(name));
}

void RecordsModel::appendBlankRow()
{
    // The new row's index is the current count, so it lands after every row, blank ones included.
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(Record());
    endInsertRows();
}

void RecordsModel::setRecord(int row, const Record &record)
{
    // `row` must be an existing row. The row count stays the same, so a dataChanged signal is
    // enough.
    m_rows[row] = record;
    refreshRow(row);
}

void RecordsModel::refreshRow(int row)
{
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void RecordsModel::removeRecordRow(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // Adding a blank row after each removal keeps the total row count, so the grid keeps its
    // padded length.
    appendBlankRow();
}

int RecordsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordsModel::data(const QModelIndex &index, int role) const
{
    // The edit role gives the same decoded text as the display role, so an editor opens with the
    // value shown.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return value(index.row(), index.column());
}

QVariant RecordsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    return m_captions.value(section);
}

Qt::ItemFlags RecordsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const int row = index.row();
    // Row 0 is editable whenever a kind is selected. Any other row is locked only when it and the
    // row above are both blank. With records in rows 0 to 9, rows 0 to 10 are editable and rows
    // from 11 on are not.
    if (index.isValid() && m_kindSelected && !(row > 0 && isBlank(row) && isBlank(row - 1)))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool RecordsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    // An unchanged value emits nothing and returns false, so leaving a cell without changing it
    // causes no store write.
    if (text == this->value(index.row(), index.column()))
        return false;
    emit cellChanged(index.row(), index.column(), text);
    return true;
}

// ------------------------------------------------------------ IndicatorHeader

IndicatorHeader::IndicatorHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    setSectionsClickable(true);
    setHighlightSections(true);
    // The row height follows the font: one text line plus 8 pixels.
    setDefaultSectionSize(fontMetrics().height() + 8);
}

void IndicatorHeader::fitNumbers()
{
    QFont bold = font();
    bold.setBold(true);
    // Measures in bold, as a selected number is drawn, and measures 1 when there are no rows. With
    // 255 rows, "255" is measured, 6 is added, and the width is at least 21.
    const int widest = QFontMetrics(bold).horizontalAdvance(QString::number(qMax(1, count())));
    setFixedWidth(qMax(21, widest + 6));
}

bool IndicatorHeader::isRowSelected(int logicalIndex) const
{
    // Without a selection model, no row counts as selected.
    return selectionModel() && selectionModel()->isRowSelected(logicalIndex, QModelIndex());
}

// A selected row's number is drawn here, not by the style, which would take
// the skin's text colour.
void IndicatorHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    if (isRowSelected(logicalIndex))
        option->text.clear();
}

void IndicatorHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (!isRowSelected(logicalIndex))
        return;
    painter->save();
    // The style may leave the painter clipped to nothing.
    painter->setClipRect(rect);
    QFont bold = font();
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(Qt::red);
    // Draws logicalIndex + 1 so it matches headerData's numbering.
    painter->drawText(rect, Qt::AlignCenter, QString::number(logicalIndex + 1));
    painter->restore();
}

// ------------------------------------------------------------ RecordsGrid

RecordsGrid::RecordsGrid(QWidget *parent)
    : QTableView(parent)
    , m_records(new RecordsModel(this))
    , m_indicator(new IndicatorHeader(this))
{
    setVerticalHeader(m_indicator);
    setModel(m_records);
    // The delegate is parented to the grid, which deletes it; setItemDelegate does not take
    // ownership.
    setItemDelegate(new RecordsDelegate(this));
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setSortingEnabled(false);
    setTabKeyNavigation(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionsMovable(false);
    // The widget's own sheet wins over the skin's selection colours.
    setStyleSheet(QStringLiteral("QTableView { selection-background-color: %1; selection-color: black; }")
                      .arg(kSkyBlue.name()));
    // A reset or new rows can add a digit to the largest row number, so the width is fitted again.
    // The call below fits it for the model as first built.
    connect(m_records, &QAbstractItemModel::modelReset, m_indicator, &IndicatorHeader::fitNumbers);
    connect(m_records, &QAbstractItemModel::rowsInserted, m_indicator, &IndicatorHeader::fitNumbers);
    m_indicator->fitNumbers();
}

void RecordsGrid::finishEditing()
{
    if (QWidget *editor = indexWidget(currentIndex())) {
        // commitData reaches setData, which only emits cellChanged; the store is changed by
        // whatever handles that signal.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void RecordsGrid::dropEditing()
{
    if (QWidget *editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

QModelIndex RecordsGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    const int lastRow = m_records->rowCount() - 1;
    // MoveNext from the last column is the move that Tab and Enter make from the last cell.
    const bool fromLastCell = cursorAction == MoveNext && current.column() == m_records->columnCount() - 1;
    if (current.isValid() && current.row() == lastRow && (cursorAction == MoveDown || fromLastCell)) {
        m_records->appendBlankRow();
        // Down keeps the column, while Tab or Enter from the last cell starts the new row at
        // column 0; the view then makes this index current as usual.
        return m_records->index(lastRow + 1, fromLastCell ? 0 : current.column());
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void RecordsGrid::keyPressEvent(QKeyEvent *event)
{
    if (!isEnter(event)) {
        QTableView::keyPressEvent(event);
        return;
    }
    // Enter goes through moveCursor, so it shares Tab's move, including the row added at the end.
    const QModelIndex next = moveCursor(MoveNext, event->modifiers());
    if (next.isValid())
        setCurrentIndex(next);
}

} // namespace qm
