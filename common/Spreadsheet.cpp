#include "common/Spreadsheet.h"

#include "common/QmError.h"
#include "common/SheetRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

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

// The bytes as text through `decoder` when they decode without a fault;
// nothing otherwise. A NUL character is no part of a text file (UTF-16
// without its byte order mark is full of them), and a replacement character
// stands where a decoder met bytes it could not read.
std::optional<QString> decoded(const QByteArray &bytes, QStringDecoder decoder)
{
    const QString text = decoder(bytes);
    if (decoder.hasError() || text.contains(QChar(0)) || text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return text;
}

// Excel writes CSV in the system's code page (GBK here) and "Unicode text"
// as UTF-16 with a byte order mark; other programs write UTF-8. Text that is
// valid UTF-8 is taken as UTF-8: GBK text of any length almost never is.
// Nothing for bytes that are text in none of them.
std::optional<QString> decodedText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decoded(bytes.mid(3), QStringDecoder(QStringConverter::Utf8));
    if (bytes.startsWith("\xFF\xFE"))
        return decoded(bytes.mid(2), QStringDecoder(QStringConverter::Utf16LE));
    if (bytes.startsWith("\xFE\xFF"))
        return decoded(bytes.mid(2), QStringDecoder(QStringConverter::Utf16BE));
    if (std::optional<QString> text = decoded(bytes, QStringDecoder(QStringConverter::Utf8)))
        return text;
    return decoded(bytes, QStringDecoder("GB18030"));
}

QString decodeCsv(const QByteArray &bytes, const QString &sourceName)
{
    std::optional<QString> text = decodedText(bytes);
    if (!text)
        throw QmError(QStringLiteral("无法识别表格文件“%1”的编码：它不是 UTF-8 或 GBK 编码的文本。"
                                     "请在表格软件中把它另存为 CSV（UTF-8 或 GBK）或 .xlsx 后再使用。")
                          .arg(shown(sourceName)));
    return *std::move(text);
}

// A file named as an Excel workbook whose content is none: what it is, in
// the clerk's words.
QmError notAWorkbook(const QByteArray &bytes, const QString &path)
{
    QString content;
    if (bytes.isEmpty())
        content = QStringLiteral("一个空文件");
    else if (bytes.startsWith("%PDF"))
        content = QStringLiteral("一个 PDF 文件");
    else if (decodedText(bytes))
        content = QStringLiteral("文本（如 CSV 表格或网页）；若是 CSV 表格，请把扩展名改为 .csv 后再选");
    else
        content = QStringLiteral("无法识别的内容");
    return QmError(QStringLiteral("文件“%1”名为 Excel 工作簿（.%2），实际不是 Excel 工作簿，而是%3。")
                       .arg(shown(path), QFileInfo(path).suffix(), content));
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

void SheetRows::Add(int row, QStringList cells, QList<int> longNumbers)
{
    if (isEmptyRow(cells))
        return;
    m_cells += std::max<qsizetype>(cells.size(), 1);
    CheckCells(m_cells);
    if (!m_hasHeader) {
        m_hasHeader = true;
        m_sheet.header = std::move(cells);
        return;
    }
    m_sheet.records.append(SheetRow{row, std::move(cells), std::move(longNumbers)});
}

void SheetRows::CheckCells(qint64 cells) const
{
    if (cells > kMaxSheetCells)
        throw QmError(QStringLiteral("表格文件“%1”的单元格超过 %2 个，不予读取。")
                          .arg(shown(m_sourceName))
                          .arg(kMaxSheetCells));
}

void SheetRows::CheckRow(qint64 row) const
{
    if (row > kMaxSheetRows)
        throw QmError(QStringLiteral("表格文件“%1”不是有效的 Excel 文件：行号 %2 超过了 Excel 的最大行号 %3。")
                          .arg(shown(m_sourceName))
                          .arg(row)
                          .arg(kMaxSheetRows));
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
    const QString text = decodeCsv(bytes, sourceName);
    SheetRows rows(sourceName);
    CsvParser(text, rows).Run();
    return rows.Take();
}

namespace {

// The file's bytes, read with a cap rather than by the size the file
// claims: a device or a file still growing has no size worth trusting.
QByteArray spreadsheetBytes(const QString &path)
{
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
    return bytes;
}

bool isWorkbook(const QByteArray &bytes)
{
    return bytes.startsWith("PK\x03\x04");
}

// Refuses what cannot be read as a table: the binary workbook of Excel
// 97-2003 (a compound document), and a file named as a workbook that is
// none (Excel would not open it either).
void checkNotWorkbook(const QByteArray &bytes, const QString &path)
{
    if (bytes.startsWith("\xD0\xCF\x11\xE0"))
        throw QmError(QStringLiteral("表格文件“%1”是旧版 Excel（.xls）文件，请在 Excel 中另存为 .xlsx 或 CSV 后再使用。")
                          .arg(shown(path)));
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("xlsm"), Qt::CaseInsensitive) == 0)
        throw notAWorkbook(bytes, path);
}

} // namespace

Sheet ReadSpreadsheet(const QString &path, int sheet)
{
    const QByteArray bytes = spreadsheetBytes(path);
    if (isWorkbook(bytes))
        return ParseXlsx(bytes, path, sheet);
    checkNotWorkbook(bytes, path);
    return ParseCsv(bytes, path);
}

QStringList SpreadsheetSheetNames(const QString &path)
{
    const QByteArray bytes = spreadsheetBytes(path);
    if (isWorkbook(bytes))
        return XlsxSheetNames(bytes, path);
    checkNotWorkbook(bytes, path);
    return {};
}

} // namespace qm
