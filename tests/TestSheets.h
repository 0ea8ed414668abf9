/*
 * Builds spreadsheet input for the suites. WorkbookParts assembles the XML parts of a minimal
 * two-sheet xlsx workbook, InlineRow makes its rows, and WriteZip packs the parts into a file;
 * CsvText and GbkCsv give CSV text and its GBK bytes. The workbook lists the sheet 名单 first and
 * points it at sheet1.xml, while sheet2 holds only the text "wrong sheet", so a reader that takes
 * the wrong sheet shows it at once.
 */
#pragma once
// Spreadsheets the suites make themselves: Excel workbooks written with
// libzip from their XML parts, CSV text in either encoding.
#include "common/EncodedText.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <zip.h>

using XlsxParts = QList<QPair<QString, QByteArray>>;

// Writes the parts as a zip archive; stored parts (not compressed) let a
// fuzzing test's mutations reach the XML.
inline void WriteZip(const QString &path, const XlsxParts &parts, bool compressed = true)
{
    int error = 0;
    // ZIP_TRUNCATE replaces any archive that already exists at path.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        qFatal("cannot create %s", qPrintable(path));
    for (const auto &part : parts) {
        // With a freep of 0, libzip does not free the buffer, and it reads the data only at
        // zip_close, so the parts must stay alive until then; the caller's list does.
        zip_source_t *source = zip_source_buffer(archive, part.second.constData(), zip_uint64_t(part.second.size()), 0);
        const zip_int64_t index = zip_file_add(archive, part.first.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            qFatal("cannot add %s", qPrintable(part.first));
        // Compression is set per entry after it is added. A failed add has already ended the
        // program before this line.
        zip_set_file_compression(archive, zip_uint64_t(index), compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // Nothing reaches the disk until zip_close, so write errors surface only here.
    if (zip_close(archive) != 0)
        qFatal("cannot write %s", qPrintable(path));
}

inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

inline QByteArray XmlEscaped(const QString &text)
{
    // Escapes <, >, & and double quotes, so the result fits in element text and attribute values,
    // then encodes it as UTF-8.
    return text.toHtmlEscaped().toUtf8();
}

// The parts of a workbook with one sheet as Excel writes them: `rows` are
// the <row> elements of its sheetData. Shared strings are listed in order;
// cell format 1 shows dates (built-in format 14), 2 a custom Chinese date,
// 3 a time of day.
inline XlsxParts WorkbookParts(const QByteArray &rows, const QStringList &sharedStrings = {},
                               const QByteArray &workbookProperties = QByteArray())
{
    // These namespace strings are spliced into several parts; relType is a prefix to which each
    // relationship's type name is appended.
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray relNs = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    const QByteArray relType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QByteArray strings = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><sst " + main + ">";
    for (const QString &text : sharedStrings)
        strings += "<si><t xml:space=\"preserve\">" + XmlEscaped(text) + "</t></si>";
    strings += "</sst>";
    // workbook.xml.rels lists rId8 before rId7 and gives the styles target as an absolute path, so
    // a reader that maps relationships by position or takes only relative targets gets the wrong
    // part. workbookProperties goes straight before the sheets element.
    return {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + relType + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook " + main + " " + relNs + ">" + workbookProperties +
         "<sheets><sheet name=\"名单\" sheetId=\"1\" r:id=\"rId7\"/><sheet name=\"Other\" sheetId=\"2\" r:id=\"rId8\"/>"
         "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId8\" Type=\"" + relType + "worksheet\" Target=\"worksheets/sheet2.xml\"/>"
         "<Relationship Id=\"rId7\" Type=\"" + relType + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"" + relType + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "<Relationship Id=\"rId4\" Type=\"" + relType + "styles\" Target=\"/xl/styles.xml\"/></Relationships>"},
        {"xl/styles.xml",
         "<?xml version=\"1.0\"?><styleSheet " + main + "><numFmts count=\"2\">"
         "<numFmt numFmtId=\"176\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
         "<numFmt numFmtId=\"177\" formatCode=\"[$-804]hh:mm:ss\"/></numFmts>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
         "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/>"
         "<xf numFmtId=\"176\" applyNumberFormat=\"1\"/><xf numFmtId=\"177\" applyNumberFormat=\"1\"/></cellXfs>"
         "</styleSheet>"},
        {"xl/sharedStrings.xml", strings},
        {"xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\"?><worksheet " + main + " " + relNs + "><sheetData>" + rows + "</sheetData></worksheet>"},
        {"xl/worksheets/sheet2.xml",
         "<?xml version=\"1.0\"?><worksheet " + main + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>"
         "wrong sheet</t></is></c></row></sheetData></worksheet>"},
    };
}

// One row of inline strings, from column A on.
inline QByteArray InlineRow(int row, const QStringList &cells)
{
    // Column letters come from 'A' plus the cell's index, so row 2 with cells {x, y} gives A2 and
    // B2.
    QByteArray xml = "<row r=\"" + QByteArray::number(row) + "\">";
    for (int c = 0; c < cells.size(); ++c)
        xml += "<c r=\"" + QByteArray(1, char('A' + c)) + QByteArray::number(row) + "\" t=\"inlineStr\"><is><t>"
            + XmlEscaped(cells.at(c)) + "</t></is></c>";
    return xml + "</row>";
}

// A CSV text of rows, comma separated, each row ended by CR LF.
inline QString CsvText(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows)
        text += row.join(u',') + QStringLiteral("\r\n");
    return text;
}

inline QByteArray GbkCsv(const QList<QStringList> &rows)
{
    // The same text as CsvText, converted to GBK bytes by the project's encoder.
    return qm::ToGbkBytes(CsvText(rows));
}
