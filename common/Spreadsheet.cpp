#include "common/Spreadsheet.h"

#include "common/EncodedText.h"
#include "common/QmError.h"
#include "common/SheetRows.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace qm {

namespace {

QString shown(const QString &sourceName)
{
    return QDir::toNativeSeparators(sourceName);
}

bool isEmptyRow(const QStringList &cells)
{
    return std::all_of(cells.cbegin(), cells.cend(), [](const QString &cell) { return cell.trimmed().isEmpty(); });
}

void dropTrailingEmptyCells(QStringList &cells)
{
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
}

// Excel writes CSV in the system's code page (GBK here) and "Unicode text"
// as UTF-16 with a byte order mark; other programs write UTF-8. Text that is
// valid UTF-8 is taken as UTF-8: GBK text of any length almost never is.
QString decodeCsv(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE)(bytes.mid(2));
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? FromGbkBytes(bytes) : text;
}

// Tab separated when the first line holds more tabs than commas.
QChar separatorOf(const QString &text)
{
    qsizetype commas = 0;
    qsizetype tabs = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u'\t')
            ++tabs;
    }
    return tabs > commas ? QChar(u'\t') : QChar(u',');
}

// Reads records the way spreadsheets write them: a field that starts with a
// double quote runs to the closing one, two double quotes inside standing
// for one; separators and line breaks inside it belong to the field.
class CsvParser {
public:
    CsvParser(const QString &text, SheetRows &rows)
        : m_text(text), m_rows(rows), m_separator(separatorOf(text)) {}

    void Run()
    {
        for (qsizetype i = 0; i < m_text.size(); ++i) {
            const QChar c = m_text[i];
            if (m_inQuotes)
                i = quotedCharacter(i);
            else if (c == u'"' && m_field.isEmpty() && !m_quotedField)
                m_inQuotes = m_quotedField = true;
            else if (c == m_separator)
                endField();
            else if (c == u'\r' || c == u'\n')
                i = endRecord(i);
            else
                m_field += c;
        }
        if (m_inQuotes)
            throw QmError(QStringLiteral("表格文件“%1”第 %2 行的引号没有结束。")
                              .arg(shown(m_rows.SourceName()))
                              .arg(m_row));
        if (!m_field.isEmpty() || !m_cells.isEmpty() || m_quotedField)
            endRecord(m_text.size());
    }

private:
    qsizetype quotedCharacter(qsizetype i)
    {
        if (m_text[i] != u'"') {
            m_field += m_text[i];
            return i;
        }
        if (i + 1 < m_text.size() && m_text[i + 1] == u'"') {
            m_field += u'"';
            return i + 1;
        }
        m_inQuotes = false;
        return i;
    }

    void endField()
    {
        m_rows.CheckColumn(m_row, m_cells.size());
        m_cells << m_field;
        m_field.clear();
        m_quotedField = false;
    }

    qsizetype endRecord(qsizetype i)
    {
        endField();
        dropTrailingEmptyCells(m_cells);
        m_rows.Add(m_row, m_cells);
        m_cells.clear();
        ++m_row;
        // A CR LF pair ends one record.
        return i + 1 < m_text.size() && m_text[i] == u'\r' && m_text[i + 1] == u'\n' ? i + 1 : i;
    }

    const QString &m_text;
    SheetRows &m_rows;
    const QChar m_separator;
    QStringList m_cells;
    QString m_field;
    int m_row = 1;
    bool m_inQuotes = false;
    bool m_quotedField = false;
};

} // namespace

QString Sheet::Cell(qsizetype record, qsizetype column) const
{
    return records.value(record).cells.value(column);
}

void SheetRows::Add(int row, QStringList cells)
{
    if (isEmptyRow(cells))
        return;
    m_cells += std::max<qsizetype>(cells.size(), 1);
    if (m_cells > kMaxSheetCells)
        throw QmError(QStringLiteral("表格文件“%1”的单元格超过 %2 个，不予读取。")
                          .arg(shown(m_sourceName))
                          .arg(kMaxSheetCells));
    if (!m_hasHeader) {
        m_hasHeader = true;
        m_sheet.header = std::move(cells);
        return;
    }
    m_sheet.records.append(SheetRow{row, std::move(cells)});
}

void SheetRows::CheckColumn(int row, qsizetype column) const
{
    if (column >= kMaxSheetColumns)
        throw QmError(QStringLiteral("表格文件“%1”第 %2 行超过 %3 列，不予读取。")
                          .arg(shown(m_sourceName))
                          .arg(row)
                          .arg(kMaxSheetColumns));
}

Sheet ParseCsv(const QByteArray &bytes, const QString &sourceName)
{
    const QString text = decodeCsv(bytes);
    SheetRows rows(sourceName);
    CsvParser(text, rows).Run();
    return rows.Take();
}

Sheet ReadSpreadsheet(const QString &path)
{
    // Read with a cap rather than by the size the file claims: a device or
    // a file still growing has no size worth trusting.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw QmError(QStringLiteral("无法读取文件“%1”：%2").arg(shown(path), file.errorString()));
    const QByteArray bytes = file.read(kMaxSheetFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw QmError(QStringLiteral("无法读取文件“%1”：%2").arg(shown(path), file.errorString()));
    if (bytes.size() > kMaxSheetFileBytes)
        throw QmError(QStringLiteral("表格文件“%1”超过 %2 MB，不予读取。")
                          .arg(shown(path))
                          .arg(kMaxSheetFileBytes / (1024 * 1024)));
    if (bytes.startsWith("PK\x03\x04"))
        return ParseXlsx(bytes, path);
    // The binary workbook of Excel 97-2003 (a compound document).
    if (bytes.startsWith("\xD0\xCF\x11\xE0"))
        throw QmError(QStringLiteral("表格文件“%1”是旧版 Excel（.xls）文件，请在 Excel 中另存为 .xlsx 或 CSV 后再使用。")
                          .arg(shown(path)));
    return ParseCsv(bytes, path);
}

} // namespace qm
