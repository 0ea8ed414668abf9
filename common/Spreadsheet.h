#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qm {

// Lists the clerk keeps in a spreadsheet (payees, amounts, dates) are read as
// one table: the first non-empty row names the columns, every further
// non-empty row is a record. Cells hold the text the spreadsheet shows:
// numbers in plain decimals, cells formatted as dates as yyyy-MM-dd.

// A record with its row number as the spreadsheet shows it (the header is
// row 1 when it is the first row), so that messages name the row the clerk
// can find.
struct SheetRow {
    int row = 0;
    QStringList cells;
};

struct Sheet {
    QStringList header;
    QList<SheetRow> records;

    // The cell of record `record` in column `column`; empty beyond the row.
    QString Cell(qsizetype record, qsizetype column) const;
};

// A spreadsheet is input from outside: files, the uncompressed parts of an
// Excel file and the number of cells are bounded, so that a damaged or
// hostile file is refused before it takes the memory of the machine.
constexpr qint64 kMaxSheetFileBytes = 64ll * 1024 * 1024;
constexpr qint64 kMaxSheetPartBytes = 64ll * 1024 * 1024;
constexpr qint64 kMaxSheetCells = 1000000;
// Excel's own limit: column "XFD".
constexpr int kMaxSheetColumns = 16384;

// Reads a CSV text (comma or tab separated) or an Excel workbook (.xlsx,
// its first sheet), told apart by the file's content. Throws QmError with a
// message naming the file for a file that cannot be read, is too large or is
// malformed.
Sheet ReadSpreadsheet(const QString &path);

// The same for bytes already read; `sourceName` names them in messages.
// CSV bytes may be UTF-8 (with or without a byte order mark), UTF-16 with a
// byte order mark, or GBK/GB18030; quoted fields take separators, doubled
// quotes and line breaks.
Sheet ParseCsv(const QByteArray &bytes, const QString &sourceName);
Sheet ParseXlsx(const QByteArray &bytes, const QString &sourceName);

} // namespace qm
