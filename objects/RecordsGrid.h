#pragma once
#include "targets/TargetStore.h"

#include <QAbstractTableModel>
#include <QDomElement>
#include <QHeaderView>
#include <QList>
#include <QStringList>
#include <QTableView>

namespace qm {

// The records of one data object kind as the chooser's grid shows them: one
// row per record in record order, keeping the record's "Field" elements, then
// blank rows that hold no record. A kind of ten thousand records opens at
// once because values are decoded only when a cell is shown.
class RecordsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The kind's columns and records, followed by blank rows up to 100 rows,
    // or 5 blank rows once the kind has 100 records or more.
    void load(const QDomElement &kind);
    // No kind: no columns, 100 blank rows.
    void showNothing();
    // No kind, the number of rows kept: every row becomes a blank row.
    void blankEveryRow();

    QDomElement kind() const { return m_kind; }
    bool isBlank(int row) const { return m_rows.value(row).isEmpty(); }
    Record record(int row) const { return m_rows.value(row); }
    // The row holding that record; -1 when none does.
    int rowOf(const Record &record) const;
    QString value(int row, int column) const;
    // The first column captioned `name`; -1 when there is none.
    int columnNamed(const QString &name) const;
    QDomElement storeColumn(int column) const { return m_columns.value(column); }

    // Cells are edited only while a kind is chosen in a kind list.
    void setKindSelected(bool selected) { m_kindSelected = selected; }
    bool kindSelected() const { return m_kindSelected; }

    void appendBlankRow();
    // A blank row becomes the row of a new record.
    void setRecord(int row, const Record &record);
    // A value of the row's record changed in the store.
    void refreshRow(int row);
    // The row goes and a blank row takes its place at the end.
    void removeRecordRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // New records are typed into the first blank row: a blank row below
    // another blank row cannot be edited.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Hands a changed value to cellChanged and keeps nothing itself: what
    // the store makes of it is the dialog's decision.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

signals:
    void cellChanged(int row, int column, const QString &value);

private:
    void resetBlank(qsizetype rows);

    QDomElement m_kind;
    QList<QDomElement> m_columns;
    QStringList m_captions;
    // A record's "Field" elements in column order; empty for a blank row.
    QList<Record> m_rows;
    bool m_kindSelected = false;
};

// The indicator column: row numbers from 1, a selected row's number bold in
// red; at least 21 pixels wide, and wide enough for the largest number.
class IndicatorHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit IndicatorHeader(QWidget *parent);
    void fitNumbers();

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    bool isRowSelected(int logicalIndex) const;
};

// The records grid. Tab, and Enter when it reaches the grid, go to the next
// cell and on to the next row; going on from the last row (Tab or Enter in
// its last cell, the down arrow anywhere in it) appends a blank row.
class RecordsGrid : public QTableView {
    Q_OBJECT
public:
    explicit RecordsGrid(QWidget *parent);
    RecordsModel *records() const { return m_records; }
    // Ends an open cell edit, keeping what was typed.
    void finishEditing();
    // Ends an open cell edit, dropping what was typed.
    void dropEditing();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    RecordsModel *m_records;
    IndicatorHeader *m_indicator;
};

} // namespace qm
