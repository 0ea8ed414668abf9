/*
 * Lays spreadsheet records onto a page's value-taking controls, then prints or exports them as one
 * sheet per record. BatchRecords matches each control to a header column whenever it is given a
 * sheet. CheckRecord validates a record's matched cells against each control's kind, and
 * FillRecord writes them only when all of them pass. PrintRecords walks a range of records,
 * consulting a BatchListener before each record and on each bad cell, and collects the printed and
 * skipped indices. KeptValues snapshots the page so that a trial fill can be undone with change
 * events silent.
 */
#include "page/BatchPrint.h"

#include "controls/AmountText.h"
#include "controls/Binding.h"
#include "controls/ChineseWording.h"
#include "controls/ControlValue.h"
#include "controls/FieldCaption.h"
#include "controls/TQmBarcode.h"
#include "page/PrintPreview.h"
#include "page/Unt_Page.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace qm {

namespace {

// Money fields take figures (thousands separators allowed) or capitals.
// ReadAmount reads both and gives 0 for anything else, so text it reads as 0
// must be a zero in figures.
bool isAmountText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || ReadAmount(trimmed) != 0)
        return true;
    bool figures = false;
    WithoutCommas(trimmed).toDouble(&figures);
    return figures;
}

// The forms a check mark's Checked takes as text; an empty cell unticks it.
bool isCheckText(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool number = false;
    // toLongLong accepts any whole number, so "2" or "-1" pass as well as 1 and 0, while "1.0"
    // does not.
    trimmed.toLongLong(&number);
    return trimmed.isEmpty() || number || trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
        || trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
}

// What the control expects, in the words of a message; empty when any text
// fits.
QString expectedKind(const TQmControl *control, const QString &text)
{
    // The checks run in this order and the first one that fails names the expectation.
    if (IsAmount(control->Kind()) && !isAmountText(text))
        return QStringLiteral("金额");
    if (control->Kind() == ValueKind::Check && !isCheckText(text))
        return QStringLiteral("勾选值（1、0、True 或 False）");
    if (const auto *barcode = qobject_cast<const TQmBarcode *>(control))
        if (const QString refusal = barcode->RefusalOf(text); !refusal.isEmpty())
            return QStringLiteral("%1 条码能编码的值（%2）")
                .arg(SymbologyName(barcode->Symbology()), refusal.chopped(refusal.endsWith(u'。') ? 1 : 0));
    return QString();
}

// Fields that show any text as it is, digits and all.
bool isTextField(const TQmControl *control)
{
    return control->Kind() == ValueKind::Text || control->Kind() == ValueKind::ListedText;
}

// A year in figures (two or four digits) as the year field shows years: of
// its own length (today's century before two digits) and in capitals where
// it writes capitals, as a year chosen from its list. Other text stays.
QString yearText(const TQmControl *field, const QString &text)
{
    static const QRegularExpression figures(QStringLiteral("^([0-9]{2}|[0-9]{4})$"));
    QString year = text.trimmed();
    // Text of exactly two or four digits after trimming goes on. Anything else, such as "2024年",
    // is returned untrimmed.
    if (!figures.match(year).hasMatch())
        return text;
    if (WritesTwoDigitYears(field))
        year = year.right(2);
    else if (year.size() == 2)
        year = QString::number(QDate::currentDate().year()).left(2) + year;
    return WritesCapitalDates(field) ? YearToCapitals(year) : year;
}

void writeCell(TQmControl *control, const QString &text)
{
    switch (control->Kind()) {
    case ValueKind::Year:
        SetValueText(control, yearText(control, text));
        break;
    case ValueKind::GridAmount:
        // ReadAmount also reads capitals, so the grid receives figures whatever form the cell
        // used.
        SetValueText(control, PlainAmountText(ReadAmount(text)));
        break;
    case ValueKind::Check:
        // CheckRecord has already accepted this text. A blank cell writes 0, which unticks the
        // mark.
        SetValueText(control, text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed());
        break;
    default:
        // Only this branch calls LeaveEdit after writing.
        SetValueText(control, text);
        control->LeaveEdit();
    }
}

// As the clerk types the value and leaves the field: the control's change
// event runs once for the value it ends with, so that capitals and sync
// groups follow. Some controls raise it while the program writes (edits),
// others never do (combos): written silently, it is raised here for all.
void fillControl(TQmControl *control, const QString &text)
{
    {
        // The blocker is scoped to this block, so it has ended before the single Fire below.
        const TQmControl::ChangeEventBlocker quiet(control);
        writeCell(control, text);
    }
    control->OnChange().Fire(control);
}

// Tries names in priority order: the bound field, then "kind.field", then Name. For each name it
// scans every header, and the first name with any match wins, at its leftmost header. A control
// bound to 账号 of kind 收款人 matches " 账号 " before "收款人.账号". Returns -1 when nothing matches.
int automaticColumn(const TQmControl *control, const QStringList &header)
{
    QStringList names;
    const BindingEntry entry = FindBindingEntry(control->Target(), control->Name());
    if (entry.found)
        names << entry.field << entry.kind + u'.' + entry.field;
    names << control->Name();
    for (const QString &name : names)
        for (qsizetype column = 0; column < header.size(); ++column)
            if (!name.isEmpty() && header[column].trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return int(column);
    return -1;
}

QList<TQmControl *> controlsTakingValues(const TfrmPage &page)
{
    QList<TQmControl *> controls;
    // Only controls with a stored value path take part, in document order. That order also fixes
    // the order of the matches and of CheckRecord's scan.
    for (TQmControl *control : page.ControlsInDocumentOrder())
        if (!StoredValuePath(control).isEmpty())
            controls << control;
    return controls;
}

} // namespace

QString BadCell::Message() const
{
    // Fills %2 to %5 in order from the second arg call. Only the spreadsheet row is shown, not the
    // record index.
    return QStringLiteral("第 %1 行“%2”列的“%3”不是%4，不能填入“%5”。").arg(row).arg(column, text, expected, control);
}

BatchRecords::BatchRecords(TfrmPage &page, Sheet sheet)
    : m_page(page)
{
    SetSheet(std::move(sheet));
}

void BatchRecords::SetSheet(Sheet sheet)
{
    m_sheet = std::move(sheet);
    // Rebuilding drops any columns chosen through SetColumn, and matching starts over.
    m_matches.clear();
    for (TQmControl *control : controlsTakingValues(m_page))
        m_matches.append({control, automaticColumn(control, m_sheet.header)});
}

QString BatchRecords::ColumnLabel(int column) const
{
    const QString header = m_sheet.header.value(column).trimmed();
    // Column 2 without a header is labelled "第 3 列", since column is 0-based.
    return header.isEmpty() ? QStringLiteral("第 %1 列").arg(column + 1) : header;
}

void BatchRecords::SetColumn(int match, int column)
{
    // There is no bounds check, so `match` must be an index into Matches().
    m_matches[match].column = column;
}

bool BatchRecords::AnyColumnMatched() const
{
    return std::any_of(m_matches.cbegin(), m_matches.cend(),
                       [](const ColumnMatch &match) { return match.control && match.column >= 0; });
}

QStringList BatchRecords::LongNumberWarnings() const
{
    QList<int> columns;
    for (const ColumnMatch &match : m_matches)
        if (match.control && match.column >= 0 && isTextField(match.control) && !columns.contains(match.column))
            columns << match.column;
    std::sort(columns.begin(), columns.end());
    QStringList warnings;
    for (const int column : columns) {
        QStringList rows;
        for (const SheetRow &record : m_sheet.records)
            if (record.longNumbers.contains(column))
                rows << QString::number(record.row);
        if (rows.isEmpty())
            continue;
        // More than five rows are cut to the first five plus the total: seven rows give "2、3、4、5、6
        // 等 7".
        const qsizetype shown = 5;
        const QString listed = rows.size() <= shown ? rows.join(QStringLiteral("、"))
                                                    : QStringLiteral("%1 等 %2")
                                                          .arg(rows.first(shown).join(QStringLiteral("、")))
                                                          .arg(rows.size());
        warnings << QStringLiteral("第 %1 行“%2”列是数字格式，超过 15 位的数字已被表格软件改动，请把该列设为文本。")
                        .arg(listed, ColumnLabel(column));
    }
    return warnings;
}

std::optional<BadCell> BatchRecords::CheckRecord(int index) const
{
    for (const ColumnMatch &match : m_matches) {
        // Vanished or unmatched controls are skipped. Only the first failing cell in match order
        // is returned.
        if (!match.control || match.column < 0)
            continue;
        const QString text = m_sheet.Cell(index, match.column);
        const QString expected = expectedKind(match.control, text);
        if (!expected.isEmpty())
            return BadCell{index, m_sheet.records.at(index).row, ColumnLabel(match.column), text,
                           match.control->Name(), expected};
    }
    return std::nullopt;
}

std::optional<BadCell> BatchRecords::FillRecord(int index) const
{
    // Every cell is checked before any is written, so a bad record leaves the page untouched.
    if (std::optional<BadCell> bad = CheckRecord(index))
        return bad;
    for (const ColumnMatch &match : m_matches)
        if (match.control && match.column >= 0)
            fillControl(match.control, m_sheet.Cell(index, match.column));
    return std::nullopt;
}

KeptValues::KeptValues(const TfrmPage &page)
{
    for (TQmControl *control : controlsTakingValues(page))
        m_values.append({control, ValueText(control)});
}

void KeptValues::Restore() const
{
    for (const auto &[control, value] : m_values) {
        // A control deleted since the snapshot is skipped.
        if (!control)
            continue;
        // Events are blocked per control, so restoring does not rerun capitals or sync groups.
        const TQmControl::ChangeEventBlocker quiet(control);
        SetValueText(control, value);
    }
}

QStringList RecordsWiderThanTheirFields(const BatchRecords &records, int first, int last)
{
    // Kept before the first fill and restored after the loop. Unmatched controls hold the page's
    // own values throughout.
    const KeptValues kept(records.Page());
    QStringList lines;
    for (int index = first; index <= last; ++index) {
        // A record with a bad cell fills nothing and is not measured.
        if (records.FillRecord(index))
            continue;
        const QList<TQmControl *> wide = FieldsWiderThanTheirBoxes(records.Page());
        if (!wide.isEmpty())
            lines << QStringLiteral("第 %1 行：%2").arg(records.Table().records.at(index).row).arg(FieldCaptions(wide));
    }
    kept.Restore();
    return lines;
}

BatchOutcome PrintRecords(const BatchRecords &records, PageJob &job, int first, int last, BatchListener &listener)
{
    BatchOutcome outcome;
    // Counts both ends: first 2 and last 4 give 3 records.
    const int total = last - first + 1;
    for (int index = first; index <= last; ++index) {
        // Asked with the records done so far. Answering false ends the batch, and the sheets
        // already printed stay.
        if (!listener.Continue(index - first, total)) {
            outcome.stopped = true;
            return outcome;
        }
        if (const std::optional<BadCell> bad = records.FillRecord(index)) {
            // true adds the index to skipped and moves on; false stops the batch.
            if (!listener.SkipRecord(*bad)) {
                outcome.stopped = true;
                return outcome;
            }
            outcome.skipped << index;
            continue;
        }
        job.PrintSheet();
        outcome.printed << index;
    }
    // Reports completion as total of total. Its answer is ignored.
    listener.Continue(total, total);
    return outcome;
}

BatchOutcome PrintRecords(const BatchRecords &records, QPrinter &printer, int first, int last,
                          BatchListener &listener)
{
    PageJob job(records.Page(), printer);
    const BatchOutcome outcome = PrintRecords(records, job, first, last, listener);
    // Finish runs after the loop whatever the outcome, including a stopped batch.
    job.Finish();
    return outcome;
}

BatchOutcome ExportRecords(const BatchRecords &records, const QString &path, FormPicture form, int first, int last,
                           BatchListener &listener)
{
    BatchOutcome outcome;
    // outcome is captured by reference and read after ExportPdf returns. It stays empty if the
    // callback never runs.
    ExportPdf(records.Page(), path, form,
              [&](PageJob &job) { outcome = PrintRecords(records, job, first, last, listener); });
    return outcome;
}

} // namespace qm
