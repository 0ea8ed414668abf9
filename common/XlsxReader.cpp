// The Excel reader: an .xlsx workbook is a zip archive of XML parts. The
// first sheet of the workbook is read with the shared strings it points into
// and the cell formats that tell dates from numbers.
#include "common/QmError.h"
#include "common/SheetRows.h"
#include "common/Spreadsheet.h"
#include "common/XmlFile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qm {

namespace {

QString shown(const QString &sourceName)
{
    return QDir::toNativeSeparators(sourceName);
}

QmError badWorkbook(const QString &sourceName, const QString &reason)
{
    return QmError(QStringLiteral("表格文件“%1”不是有效的 Excel 文件：%2").arg(shown(sourceName), reason));
}

QmError partTooLarge(const QString &sourceName, const QString &part)
{
    return QmError(QStringLiteral("表格文件“%1”中的“%2”解压后超过 %3 MB，不予读取。")
                       .arg(shown(sourceName), part)
                       .arg(kMaxSheetPartBytes / (1024 * 1024)));
}

// One part of the archive, unpacked chunk by chunk as it is read, its size
// capped whatever its header claims: a reader that has what it needs stops
// before the rest is ever unpacked.
class PartStream {
public:
    PartStream(zip_file_t *file, QString sourceName, QString part)
        : m_file(file, zip_fclose), m_sourceName(std::move(sourceName)), m_part(std::move(part)) {}

    // The next chunk; empty at the end of the part.
    QByteArray Next()
    {
        QByteArray chunk(64 * 1024, Qt::Uninitialized);
        const zip_int64_t got = zip_fread(m_file.get(), chunk.data(), zip_uint64_t(chunk.size()));
        if (got < 0)
            throw badWorkbook(m_sourceName, QString::fromLocal8Bit(zip_file_strerror(m_file.get())));
        m_read += got;
        if (m_read > kMaxSheetPartBytes)
            throw partTooLarge(m_sourceName, m_part);
        chunk.truncate(qsizetype(got));
        return chunk;
    }

private:
    std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> m_file;
    QString m_sourceName;
    QString m_part;
    qint64 m_read = 0;
};

// The archive held in memory.
class Archive {
public:
    Archive(const QByteArray &bytes, const QString &sourceName) : m_sourceName(sourceName)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (source)
            m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!m_zip) {
            const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
            zip_error_fini(&error);
            if (source)
                zip_source_free(source);
            throw badWorkbook(m_sourceName, reason);
        }
        zip_error_fini(&error);
    }
    ~Archive() { zip_discard(m_zip); }
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    // The part to be read; null when the archive has no such part.
    std::unique_ptr<PartStream> Open(const QString &name) const
    {
        const QByteArray utf8 = name.toUtf8();
        const zip_int64_t index = zip_name_locate(m_zip, utf8.constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return nullptr;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
            && stat.size > zip_uint64_t(kMaxSheetPartBytes))
            throw partTooLarge(m_sourceName, name);
        zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!file)
            throw badWorkbook(m_sourceName, QString::fromLocal8Bit(zip_strerror(m_zip)));
        return std::make_unique<PartStream>(file, m_sourceName, name);
    }

private:
    QString m_sourceName;
    zip_t *m_zip = nullptr;
};

// A reader over one part, fed as it unpacks, that refuses document type
// declarations (the workbook formats have none) and nesting deeper than any
// workbook part goes, and reports malformed XML with its place. Every token
// passes through step(), so no element of a hostile part is followed
// further down than kMaxXmlDepth levels.
class PartReader : public QXmlStreamReader {
public:
    PartReader(std::unique_ptr<PartStream> stream, QString sourceName, QString part)
        : m_stream(std::move(stream)), m_sourceName(std::move(sourceName)), m_part(std::move(part)) {}

    // The next start or end element; false at the end of the part.
    bool NextElement()
    {
        for (;;) {
            const TokenType token = step();
            if (token == StartElement || token == EndElement)
                return true;
            if (token == EndDocument)
                return false;
        }
    }
    bool StartOf(QStringView element) const { return isStartElement() && name() == element; }
    bool EndOf(QStringView element) const { return isEndElement() && name() == element; }
    QString Attribute(const char *attribute) const
    {
        return attributes().value(QLatin1StringView(attribute)).toString();
    }

    // Passes over the rest of the current element, up to its end.
    void Skip()
    {
        for (int open = 1; open > 0;) {
            if (!NextElement())
                throw Fail(QStringLiteral("元素没有结束"));
            open += isStartElement() ? 1 : -1;
        }
    }

    // The text of the current element's "t" descendants, phonetic runs left
    // out: a shared string or an inline string, plain or in formatted runs.
    QString RunsText()
    {
        const QString element = name().toString();
        QString text;
        while (NextElement() && !EndOf(element)) {
            if (StartOf(u"rPh"))
                Skip();
            else if (StartOf(u"t"))
                text += ElementText();
        }
        return text;
    }
    // The text of the current element, its children's text included.
    QString ElementText()
    {
        QString text;
        for (int open = 1; open > 0;) {
            const TokenType token = step();
            if (token == EndDocument)
                throw Fail(QStringLiteral("元素没有结束"));
            if (token == Characters || token == EntityReference)
                text += this->text();
            else if (token == StartElement)
                ++open;
            else if (token == EndElement)
                --open;
        }
        return text;
    }

    QmError Fail(const QString &reason) const
    {
        return QmError(QStringLiteral("表格文件“%1”中的“%2”格式有误（第 %3 行第 %4 列）：%5")
                           .arg(shown(m_sourceName), m_part)
                           .arg(lineNumber())
                           .arg(columnNumber())
                           .arg(reason));
    }

private:
    // The next token, more of the part added while the reader runs out of
    // it. Throws for malformed XML; once at the end, stays there.
    TokenType step()
    {
        if (m_ended)
            return EndDocument;
        TokenType token = readNext();
        while (token == Invalid && error() == PrematureEndOfDocumentError && m_stream) {
            const QByteArray chunk = m_stream->Next();
            if (chunk.isEmpty())
                m_stream.reset();
            else
                addData(chunk);
            token = readNext();
        }
        if (token == Invalid)
            throw Fail(errorString());
        m_ended = token == EndDocument;
        if (token == DTD)
            throw Fail(QStringLiteral("含有文档类型声明"));
        if (token == StartElement && ++m_depth > kMaxXmlDepth)
            throw badWorkbook(m_sourceName, QStringLiteral("“%1”中的元素嵌套超过 %2 层").arg(m_part).arg(kMaxXmlDepth));
        if (token == EndElement)
            --m_depth;
        return token;
    }

    std::unique_ptr<PartStream> m_stream;
    QString m_sourceName;
    QString m_part;
    int m_depth = 0;
    bool m_ended = false;
};

// The folder of a part ("xl" for "xl/workbook.xml").
QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// A relationship's target as a part name: absolute ones start at the
// archive's root, others at the folder of the part that points to them.
QString partName(const QString &from, const QString &target)
{
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    const QString folder = folderOf(from);
    return QDir::cleanPath(folder.isEmpty() ? target : folder + u'/' + target);
}

struct Relationship {
    QString type;
    QString target;
};

// The relationships of `part` by their ids ("xl/_rels/workbook.xml.rels").
QHash<QString, Relationship> relationshipsOf(const Archive &archive, const QString &part, const QString &sourceName)
{
    const QString folder = folderOf(part);
    const QString relsName = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/")
        + part.mid(folder.isEmpty() ? 0 : folder.size() + 1) + QStringLiteral(".rels");
    QHash<QString, Relationship> relationships;
    std::unique_ptr<PartStream> stream = archive.Open(relsName);
    if (!stream)
        return relationships;
    PartReader reader(std::move(stream), sourceName, relsName);
    while (reader.NextElement())
        if (reader.StartOf(u"Relationship") && reader.Attribute("TargetMode") != QLatin1String("External"))
            relationships.insert(reader.Attribute("Id"),
                                 {reader.Attribute("Type"), partName(part, reader.Attribute("Target"))});
    return relationships;
}

QString targetOfType(const QHash<QString, Relationship> &relationships, QStringView typeEnd, const QString &fallback)
{
    for (const Relationship &relationship : relationships)
        if (relationship.type.endsWith(typeEnd))
            return relationship.target;
    return fallback;
}

// A number format shows a date when it writes years, days or months; an "m"
// beside hours or seconds is minutes. Quoted text, escaped characters and
// bracketed parts (colours, conditions, locales) say nothing.
bool isDateFormatCode(const QString &code)
{
    QString bare;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype close = code.indexOf(u'"', i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else {
            bare += c.toLower();
        }
    }
    if (bare.contains(u'y') || bare.contains(u'd'))
        return true;
    return bare.contains(u'm') && !bare.contains(u'h') && !bare.contains(u's');
}

// The built-in formats that show dates, the Chinese ones among them.
bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54)
        || id == 57 || id == 58;
}

// For each cell format index: whether it shows a date.
QList<bool> dateFormatsOf(const Archive &archive, const QString &sourceName, const QString &part)
{
    QList<bool> dates;
    std::unique_ptr<PartStream> stream = archive.Open(part);
    if (!stream)
        return dates;
    QHash<int, bool> customIsDate;
    bool inCellFormats = false;
    PartReader reader(std::move(stream), sourceName, part);
    while (reader.NextElement()) {
        if (reader.StartOf(u"numFmt")) {
            customIsDate.insert(reader.Attribute("numFmtId").toInt(), isDateFormatCode(reader.Attribute("formatCode")));
        } else if (reader.StartOf(u"cellXfs")) {
            inCellFormats = true;
        } else if (reader.EndOf(u"cellXfs")) {
            inCellFormats = false;
        } else if (inCellFormats && reader.StartOf(u"xf")) {
            const int id = reader.Attribute("numFmtId").toInt();
            dates << customIsDate.value(id, isBuiltInDateFormat(id));
        }
    }
    return dates;
}

// Up to 2^53 every whole number has a number of its own; beyond, numbers
// skip whole numbers.
constexpr double kLargestExactWhole = 9007199254740992.0;

// Plain decimals as the clerk typed them: whole numbers in full as far as a
// number holds them exactly (account and card numbers of 16 digits among
// them), others with up to 15 significant digits.
QString numberText(const QString &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return value;
    if (number == std::floor(number) && std::fabs(number) <= kLargestExactWhole)
        return QString::number(qint64(number));
    return QString::number(number, 'g', 15);
}

// Excel keeps 15 significant digits of a number: a number of more digits
// lost the ones past them as it was typed.
bool isLongNumber(const QString &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) && std::fabs(number) >= 1e15;
}

// Excel counts days from 1899-12-31 as day 1 and takes 1900 for a leap
// year, so from day 61 on the count runs from 1899-12-30; workbooks of the
// 1904 system count from 1904-01-01. The time of day is left out.
QString dateText(const QString &value, bool date1904)
{
    bool ok = false;
    const double serial = value.toDouble(&ok);
    // Beyond 9999-12-31 no calendar date: the number stays.
    if (!ok || serial < 0 || serial > 2958465)
        return numberText(value);
    const qint64 days = qint64(std::floor(serial));
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    return epoch.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
}

// "B7" as the 0-based column 1; -1 when the reference has no letters.
int columnOfReference(const QString &reference)
{
    int column = 0;
    qsizetype letters = 0;
    while (letters < reference.size() && letters < 4 && reference[letters].isLetter()) {
        const char16_t c = reference[letters].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return -1;
        column = column * 26 + (c - u'A' + 1);
        ++letters;
    }
    return letters == 0 ? -1 : column - 1;
}

struct WorkbookParts {
    QStringList sheetNames;
    // The parts of the sheets, in the order of their names.
    QStringList sheets;
    QString sharedStrings;
    QList<bool> dateFormats;
    bool date1904 = false;
};

// A cell as the sheet holds it: its text, or the index of the shared string
// that is its text.
struct SheetCell {
    int column = 0;
    QString text;
    qint64 shared = -1;
    bool longNumber = false;
};

struct SheetLine {
    int row = 0;
    QList<SheetCell> cells;
};

// The shared strings of `indexes` (sorted, none twice). The strings no cell
// of the sheet points to are passed over unkept, and reading (and
// unpacking) ends at the last one needed: what the sheet takes is bounded by
// its own cells, whatever number of strings the part lists.
QHash<qint64, QString> sharedStringsOf(const Archive &archive, const QString &sourceName, const QString &part,
                                       const QList<qint64> &indexes)
{
    QHash<qint64, QString> strings;
    if (indexes.isEmpty())
        return strings;
    std::unique_ptr<PartStream> stream = archive.Open(part);
    if (!stream)
        return strings;
    PartReader reader(std::move(stream), sourceName, part);
    qsizetype next = 0;
    for (qint64 index = 0; next < indexes.size() && reader.NextElement();) {
        if (!reader.StartOf(u"si"))
            continue;
        if (index == indexes.at(next)) {
            strings.insert(index, reader.RunsText());
            ++next;
        } else {
            reader.Skip();
        }
        ++index;
    }
    return strings;
}

class SheetReader {
public:
    SheetReader(const WorkbookParts &parts, const QString &sheet, std::unique_ptr<PartStream> stream, SheetRows &rows)
        : m_parts(parts), m_reader(std::move(stream), rows.SourceName(), sheet), m_rows(rows) {}

    // Reads the sheet's cells; shared strings stay indexes until Finish.
    void Run()
    {
        while (m_reader.NextElement()) {
            if (m_reader.StartOf(u"row"))
                readRow();
        }
    }

    // The shared strings the cells point to, sorted.
    QList<qint64> SharedIndexes() const
    {
        QList<qint64> indexes;
        for (const SheetLine &line : m_lines)
            for (const SheetCell &cell : line.cells)
                if (cell.shared >= 0)
                    indexes << cell.shared;
        std::sort(indexes.begin(), indexes.end());
        indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
        return indexes;
    }

    // Puts the shared strings into their cells and hands the rows on.
    void Finish(const QHash<qint64, QString> &strings)
    {
        for (const SheetLine &line : std::as_const(m_lines)) {
            QStringList cells;
            QList<int> longNumbers;
            for (const SheetCell &cell : line.cells) {
                const QString text = cell.shared < 0 ? cell.text : sharedString(strings, line.row, cell.shared);
                if (text.isEmpty())
                    continue;
                while (cells.size() <= cell.column)
                    cells << QString();
                cells[cell.column] = text;
                if (cell.longNumber)
                    longNumbers << cell.column;
            }
            m_rows.Add(line.row, cells, longNumbers);
        }
    }

private:
    void readRow()
    {
        const QString number = m_reader.Attribute("r");
        bool ok = true;
        const qint64 row = number.isEmpty() ? qint64(m_row) + 1 : number.toLongLong(&ok);
        if (!ok || row < 1)
            throw m_reader.Fail(QStringLiteral("行号“%1”无效").arg(number));
        m_rows.CheckRow(row);
        m_row = int(row);
        SheetLine line{m_row, {}};
        int column = -1;
        while (m_reader.NextElement() && !m_reader.EndOf(u"row")) {
            if (!m_reader.StartOf(u"c"))
                continue;
            const QString reference = m_reader.Attribute("r");
            const int referenced = reference.isEmpty() ? column + 1 : columnOfReference(reference);
            if (referenced < 0)
                throw m_reader.Fail(QStringLiteral("单元格位置“%1”无效").arg(reference));
            column = referenced;
            m_rows.CheckColumn(m_row, column);
            SheetCell cell = readCell();
            if (cell.text.isEmpty() && cell.shared < 0)
                continue;
            cell.column = column;
            m_rows.CheckCells(++m_cells);
            line.cells << cell;
        }
        if (!line.cells.isEmpty())
            m_lines << line;
    }

    SheetCell readCell()
    {
        const QString type = m_reader.Attribute("t");
        const int format = m_reader.Attribute("s").toInt();
        QString value;
        QString inlineText;
        while (m_reader.NextElement() && !m_reader.EndOf(u"c")) {
            if (m_reader.StartOf(u"v"))
                value = m_reader.ElementText();
            else if (m_reader.StartOf(u"is"))
                inlineText = m_reader.RunsText();
            else if (m_reader.isStartElement())
                m_reader.Skip();
        }
        if (type == QLatin1String("s"))
            return SheetCell{0, QString(), sharedIndex(value)};
        SheetCell cell{0, cellText(type, format, value, inlineText)};
        cell.longNumber = isNumberType(type) && !m_parts.dateFormats.value(format) && isLongNumber(value);
        return cell;
    }

    static bool isNumberType(const QString &type) { return type.isEmpty() || type == QLatin1String("n"); }

    QString cellText(const QString &type, int format, const QString &value, const QString &inlineText) const
    {
        if (type == QLatin1String("inlineStr"))
            return inlineText;
        if (type == QLatin1String("b"))
            return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (type == QLatin1String("str") || type == QLatin1String("e"))
            return value;
        if (type == QLatin1String("d"))
            return QDateTime::fromString(value, Qt::ISODate).date().toString(QStringLiteral("yyyy-MM-dd"));
        if (value.isEmpty())
            return value;
        return m_parts.dateFormats.value(format) ? dateText(value, m_parts.date1904) : numberText(value);
    }

    qint64 sharedIndex(const QString &value) const
    {
        bool ok = false;
        const qint64 index = value.toLongLong(&ok);
        if (!ok || index < 0)
            throw m_reader.Fail(QStringLiteral("共享字符串序号“%1”无效").arg(value));
        return index;
    }

    QString sharedString(const QHash<qint64, QString> &strings, int row, qint64 index) const
    {
        const auto found = strings.constFind(index);
        if (found == strings.cend())
            throw badWorkbook(m_rows.SourceName(),
                              QStringLiteral("第 %1 行的共享字符串序号“%2”超出范围").arg(row).arg(index));
        return *found;
    }

    const WorkbookParts &m_parts;
    PartReader m_reader;
    SheetRows &m_rows;
    QList<SheetLine> m_lines;
    qint64 m_cells = 0;
    int m_row = 0;
};

// The workbook's sheets and what they need, found through the package's
// relationships as Excel writes them.
WorkbookParts workbookParts(const Archive &archive, const QString &sourceName)
{
    const QString workbook =
        targetOfType(relationshipsOf(archive, QString(), sourceName), u"/officeDocument", QStringLiteral("xl/workbook.xml"));
    std::unique_ptr<PartStream> stream = archive.Open(workbook);
    if (!stream)
        throw badWorkbook(sourceName, QStringLiteral("缺少工作簿“%1”").arg(workbook));
    const QHash<QString, Relationship> relationships = relationshipsOf(archive, workbook, sourceName);

    WorkbookParts parts;
    PartReader reader(std::move(stream), sourceName, workbook);
    while (reader.NextElement()) {
        if (reader.StartOf(u"workbookPr")) {
            const QString date1904 = reader.Attribute("date1904");
            parts.date1904 = date1904 == QLatin1String("1") || date1904 == QLatin1String("true");
        } else if (reader.StartOf(u"sheet")) {
            // The relationship id is the one attribute of a namespace.
            QString sheet;
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                    sheet = relationships.value(attribute.value().toString()).target;
            const QString name = reader.Attribute("name");
            if (sheet.isEmpty())
                throw badWorkbook(sourceName, QStringLiteral("找不到工作表“%1”").arg(name));
            parts.sheetNames << name;
            parts.sheets << sheet;
        }
    }
    if (parts.sheets.isEmpty())
        throw badWorkbook(sourceName, QStringLiteral("工作簿中没有工作表"));
    parts.sharedStrings = targetOfType(relationships, u"/sharedStrings", QString());
    const QString styles = targetOfType(relationships, u"/styles", QString());
    parts.dateFormats = dateFormatsOf(archive, sourceName, styles);
    return parts;
}

} // namespace

Sheet ParseXlsx(const QByteArray &bytes, const QString &sourceName, int sheetIndex)
{
    const Archive archive(bytes, sourceName);
    const WorkbookParts parts = workbookParts(archive, sourceName);
    if (sheetIndex < 0 || sheetIndex >= parts.sheets.size())
        throw badWorkbook(sourceName, QStringLiteral("没有第 %1 张工作表").arg(sheetIndex + 1));
    const QString &part = parts.sheets.at(sheetIndex);
    std::unique_ptr<PartStream> sheet = archive.Open(part);
    if (!sheet)
        throw badWorkbook(sourceName, QStringLiteral("缺少工作表“%1”").arg(part));
    SheetRows rows(sourceName);
    SheetReader reader(parts, part, std::move(sheet), rows);
    reader.Run();
    reader.Finish(sharedStringsOf(archive, sourceName, parts.sharedStrings, reader.SharedIndexes()));
    Sheet read = rows.Take();
    read.sheetNames = parts.sheetNames;
    read.sheetIndex = sheetIndex;
    return read;
}

QStringList XlsxSheetNames(const QByteArray &bytes, const QString &sourceName)
{
    const Archive archive(bytes, sourceName);
    return workbookParts(archive, sourceName).sheetNames;
}

} // namespace qm
