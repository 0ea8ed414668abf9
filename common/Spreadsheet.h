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
    // Columns whose cell is an Excel number of more than 15 digits: Excel
    // keeps only 15 significant digits of a number, so the digits of a long
    // account number typed into such a cell were changed as it was typed.
    QList<int> longNumbers;
};

struct Sheet {
    QStringList header;
    QList<SheetRow> records;
    // The names of a workbook's sheets in its order, and which one was read;
    // no names for a CSV text.
    QStringList sheetNames;
    int sheetIndex = 0;

    // The cell of record `record` in column `column`; empty beyond the row.
    QString Cell(qsizetype record, qsizetype column) const;
};

// A spreadsheet is input from outside: files, the uncompressed parts of an
// Excel file and the number of cells are bounded, so that a damaged or
// hostile file is refused before it takes the memory of the machine.
constexpr qint64 kMaxSheetFileBytes = 64ll * 1024 * 1024;
constexpr qint64 kMaxSheetPartBytes = 64ll * 1024 * 1024;
constexpr qint64 kMaxSheetCells = 1000000;
// Excel's own limits: column "XFD", row 1048576.
constexpr int kMaxSheetColumns = 16384;
constexpr int kMaxSheetRows = 1048576;

// Reads a CSV text (comma or tab separated) or an Excel workbook (.xlsx,
// sheet `sheet` of it, 0 for the first), told apart by the file's content.
// Throws QmError with a message naming the file for a file that cannot be
// read, is too large or is malformed, for a file named .xlsx that holds
// something else (saying what), and for text in an encoding other than
// UTF-8, UTF-16 or GBK.
Sheet ReadSpreadsheet(const QString &path, int sheet = 0);
// The names of a workbook's sheets in its order; none for a CSV text.
// Throws QmError as ReadSpreadsheet does for a file it cannot read.
QStringList SpreadsheetSheetNames(const QString &path);

// The same for bytes already read; `sourceName` names them in messages.
// CSV bytes may be UTF-8 (with or without a byte order mark), UTF-16 with a
// byte order mark, or GBK/GB18030; quoted fields take separators, doubled
// quotes and line breaks.
Sheet ParseCsv(const QByteArray &bytes, const QString &sourceName);
Sheet ParseXlsx(const QByteArray &bytes, const QString &sourceName, int sheet = 0);
QStringList XlsxSheetNames(const QByteArray &bytes, const QString &sourceName);

} // namespace qm
