#pragma once
#include "common/Spreadsheet.h"
#include "page/PrintPipeline.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <optional>

class QPrinter;

namespace qm {

class TfrmPage;
class TQmControl;

// A cell whose text does not fit the control it fills (a word in a money
// field), named as the clerk finds it in the spreadsheet.
struct BadCell {
    int record = 0;
    int row = 0;
    QString column;
    QString text;
    QString control;
    QString expected;

    // "第 5 行“金额”列的“十元”不是金额，不能填入“Qm7”。"
    QString Message() const;
};

// A control of the page that takes a value, and the spreadsheet column that
// fills it (-1 for none).
struct ColumnMatch {
    QPointer<TQmControl> control;
    int column = -1;
};

// The records of a spreadsheet laid onto one page, one after the other: the
// page's controls that take a value, each matched to a column, and the filling
// of one record. A batch print, its preview and the command line fill the page
// through FillRecord and print it through the one render path.
class BatchRecords {
public:
    // Matches every control automatically: a column whose name (blanks
    // aside, letter case ignored) is the control's bound field, or its kind
    // and field as "kind.field", or else the control's Name.
    BatchRecords(TfrmPage &page, Sheet sheet);

    // Another sheet of the workbook, its columns matched anew as above.
    void SetSheet(Sheet sheet);

    TfrmPage &Page() const { return m_page; }
    const Sheet &Table() const { return m_sheet; }
    int Count() const { return int(m_sheet.records.size()); }
    // A column's header, or "第 n 列" for a column without one.
    QString ColumnLabel(int column) const;

    const QList<ColumnMatch> &Matches() const { return m_matches; }
    void SetColumn(int match, int column);
    bool AnyColumnMatched() const;

    // One warning for each column filling a text field that holds number
    // cells of more than 15 digits (the spreadsheet program changed their
    // digits: an account number must be kept as text), naming the rows:
    // "第 3 行“账号”列是数字格式，超过 15 位的数字已被表格软件改动，请把该列设为文本。"
    QStringList LongNumberWarnings() const;

    // The first cell of record `index` (0-based) that its control cannot
    // take: money fields take amounts in figures or capitals, check marks 1,
    // 0, True or False. Nothing when the record fits.
    std::optional<BadCell> CheckRecord(int index) const;
    // Fills record `index` into the matched controls, as the clerk would
    // type each value and leave the field (amounts, capitals and sync groups
    // follow; a year in figures takes the year field's own form), unless
    // CheckRecord finds a bad cell: then nothing is filled
    // and the bad cell is returned. Unmatched controls keep their values.
    std::optional<BadCell> FillRecord(int index) const;

private:
    TfrmPage &m_page;
    Sheet m_sheet;
    QList<ColumnMatch> m_matches;
};

// The values the page's controls hold, to be put back once a batch that
// filled the page is done, change events silent.
class KeptValues {
public:
    explicit KeptValues(const TfrmPage &page);
    void Restore() const;

private:
    QList<QPair<QPointer<TQmControl>, QString>> m_values;
};

// What a running batch asks: the dialog asks the clerk, the command line
// decides by itself.
class BatchListener {
public:
    virtual ~BatchListener() = default;
    // Before each record and once at the end, with the records done so far;
    // false cancels the batch.
    virtual bool Continue(int done, int total) = 0;
    // A record with a bad cell: true skips the record, false stops the batch.
    virtual bool SkipRecord(const BadCell &cell) = 0;
};

// For a warning before a batch prints: one line per record from `first` to
// `last` (0-based) whose values, filled in, print wider than their fields,
// "第 3 行：“收款人.开户行”单行文本（Qm3）", naming those fields. Records
// with a bad cell are left to the batch. The page holds its values as
// before afterwards.
QStringList RecordsWiderThanTheirFields(const BatchRecords &records, int first, int last);

struct BatchOutcome {
    // Records (0-based) on the job's sheets, in order.
    QList<int> printed;
    QList<int> skipped;
    // Cancelled, or stopped at a bad cell: the records before stay printed.
    bool stopped = false;
};

// Records `first` to `last` (0-based, both included) as the sheets of `job`,
// one sheet per record.
BatchOutcome PrintRecords(const BatchRecords &records, PageJob &job, int first, int last, BatchListener &listener);
// The same as one print job on `printer`, ended when this returns.
BatchOutcome PrintRecords(const BatchRecords &records, QPrinter &printer, int first, int last,
                          BatchListener &listener);
// The same into one PDF document at `path` (ExportPdf).
BatchOutcome ExportRecords(const BatchRecords &records, const QString &path, FormPicture form, int first, int last,
                           BatchListener &listener);

} // namespace qm
