#pragma once
// What the CSV and the Excel readers share: rows become a Sheet, and every
// cell is counted against the limits as it is read.
#include "common/Spreadsheet.h"

namespace qm {

class SheetRows {
public:
    explicit SheetRows(QString sourceName) : m_sourceName(std::move(sourceName)) {}

    // Takes one row: the first non-empty one names the columns, empty ones
    // are passed over. Throws QmError once the sheet holds more than
    // kMaxSheetCells cells.
    void Add(int row, QStringList cells, QList<int> longNumbers = {});
    // Throws QmError once `cells` pass kMaxSheetCells.
    void CheckCells(qint64 cells) const;
    // Throws QmError naming the row when a row reaches past kMaxSheetColumns.
    void CheckColumn(int row, qsizetype column) const;
    // Throws QmError for a row number past kMaxSheetRows.
    void CheckRow(qint64 row) const;
    Sheet Take() { return std::move(m_sheet); }

    const QString &SourceName() const { return m_sourceName; }

private:
    QString m_sourceName;
    Sheet m_sheet;
    bool m_hasHeader = false;
    qint64 m_cells = 0;
};

} // namespace qm
