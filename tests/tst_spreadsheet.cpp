// The spreadsheet reader on small CSV texts in both encodings and on Excel
// workbooks the test writes itself.
#include "common/EncodedText.h"
#include "common/Spreadsheet.h"
#include "tests/TestHelpers.h"
#include "tests/TestSheets.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace qm;

using Records = QList<QStringList>;
Q_DECLARE_METATYPE(Records)

namespace {

// Flattens a sheet to the cells of each record in order and drops the row numbers, so the tests
// compare contents and numbering (rowsOf) as separate checks.
Records cellsOf(const Sheet &sheet)
{
    Records records;
    for (const SheetRow &row : sheet.records)
        records << row.cells;
    return records;
}

// Gives the row number each record carries, in record order. The header is row 1, so a plain
// two-record list gives {2, 3}.
QList<int> rowsOf(const Sheet &sheet)
{
    QList<int> rows;
    for (const SheetRow &row : sheet.records)
        rows << row.row;
    return rows;
}

// Takes the parts by value and swaps the bytes of every part with that name. Used to damage one
// part of an otherwise valid workbook. A name that matches no part returns the parts unchanged.
XlsxParts withPart(XlsxParts parts, const QString &name, const QByteArray &bytes)
{
    for (auto &part : parts)
        if (part.first == name)
            part.second = bytes;
    return parts;
}

// Encodes the text as UTF-16 little-endian behind its byte order mark, the form the "Excel's
// Unicode text" row imitates.
QByteArray utf16le(const QString &text)
{
    return QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE)(text);
}

} // namespace

// Each slot writes its inputs into m_dir, which QTemporaryDir removes together with this object,
// so the files never outlive the test run.
class TestSpreadsheet : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the parts as a zip under a new name and returns its path. Passing compressed as false
    // stores the entries, so bytes changed afterwards land inside the XML and not inside
    // compressed data.
    QString writeXlsx(const XlsxParts &parts, bool compressed = true)
    {
        // Static, so the count runs across every call and every slot, including the _data
        // functions. Workbooks built for different rows never overwrite each other.
        static int count = 0;
        // The counter is pre-incremented, so the first workbook is book1.xlsx.
        const QString path = m_dir.filePath(QStringLiteral("book%1.xlsx").arg(++count));
        WriteZip(path, parts, compressed);
        return path;
    }

private slots:
    void csvRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<Records>("records");
        QTest::addColumn<QList<int>>("rows");
        // The expected records. "1,234.50" is a single cell although it holds the separator,
        // because in the text it is quoted.
        const Records payees = {{"张三", "6222 0001", "1,234.50"}, {"李四", "6222 0002", "88"}};
        const QList<QStringList> all = {{"收款人", "账号", "金额"}, payees[0], {"李四", "6222 0002", "88"}};
        // CRLF line ends, with only the amount quoted. The rows below reuse this one text in
        // several encodings.
        const QString quotedAmounts = QStringLiteral("收款人,账号,金额\r\n张三,6222 0001,\"1,234.50\"\r\n李四,6222 0002,88\r\n");
        // The header is row 1, so the two payees are rows 2 and 3.
        QTest::newRow("GBK, comma") << ToGbkBytes(quotedAmounts) << all[0] << payees << QList<int>{2, 3};
        QTest::newRow("UTF-8 without mark") << quotedAmounts.toUtf8() << all[0] << payees << QList<int>{2, 3};
        // The text starts with the UTF-8 byte order mark, and every \r is removed to test LF-only
        // line ends.
        QTest::newRow("UTF-8 with mark, LF only")
            << QByteArray("\xEF\xBB\xBF") + QString(quotedAmounts).remove(u'\r').toUtf8() << all[0] << payees
            << QList<int>{2, 3};
        // Here the amount is unquoted but still holds a comma, so it stays one cell only if the
        // tab is taken as the separator.
        QTest::newRow("GBK, tab separated")
            << ToGbkBytes(QStringLiteral("收款人\t账号\t金额\n张三\t6222 0001\t1,234.50\n李四\t6222 0002\t88\n"))
            << all[0] << payees << QList<int>{2, 3};
        // Excel's Unicode text export: tab separated, CRLF line ends, UTF-16LE with its mark.
        QTest::newRow("UTF-16 as Excel's Unicode text")
            << utf16le(QStringLiteral("收款人\t账号\t金额\r\n张三\t6222 0001\t1,234.50\r\n李四\t6222 0002\t88\r\n"))
            << all[0] << payees << QList<int>{2, 3};
        // Doubled quotes read as one quote, and a quoted CRLF stays inside the cell. The trailing
        // "" leaves 乙 alone in its record. The third record is numbered 3 although it begins on
        // the fourth line, so row numbers count records, not physical lines.
        QTest::newRow("quotes doubled, line break and separator inside")
            << ToGbkBytes(QStringLiteral("名称,地址\r\n\"某某\"\"公司\"\"\",\"北京市\r\n海淀区, 1 号\"\r\n乙,\"\"\r\n"))
            << QStringList{"名称", "地址"}
            << Records{{QStringLiteral("某某\"公司\""), QStringLiteral("北京市\r\n海淀区, 1 号")}, {QStringLiteral("乙")}}
            << QList<int>{2, 3};
        QTest::newRow("empty rows are no records, rows keep their numbers")
            << QByteArray("\r\nname,amount\r\n,\r\nA,1\r\n\r\nB,\r\n") << QStringList{"name", "amount"}
            << Records{{"A", "1"}, {"B"}} << QList<int>{4, 6};
        // The final record still counts without a closing line break, and its quotes are removed.
        QTest::newRow("last line without line break")
            << QByteArray("a,b\n1,\"x\"") << QStringList{"a", "b"} << Records{{"1", "x"}} << QList<int>{2};
        // A quote that does not open a field is kept as an ordinary character.
        QTest::newRow("a quote inside a plain field is a character")
            << QByteArray("a\n5\" pipe\n") << QStringList{"a"} << Records{{"5\" pipe"}} << QList<int>{2};
        // An empty CSV file is no error: no header, no records.
        QTest::newRow("empty file") << QByteArray() << QStringList() << Records() << QList<int>();
    }
    // Every row reuses list.csv, and Truncate clears whatever the previous row wrote.
    void csvRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, header);
        QFETCH(Records, records);
        QFETCH(QList<int>, rows);
        const QString path = m_dir.filePath(QStringLiteral("list.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const Sheet sheet = ReadSpreadsheet(path);
        QCOMPARE(sheet.header, header);
        QCOMPARE(cellsOf(sheet), records);
        QCOMPARE(rowsOf(sheet), rows);
    }

    void xlsxRecords_data()
    {
        // rows is the sheet's row XML. workbookProperties is extra workbook XML, empty unless a
        // row sets the 1904 date system.
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QByteArray>("workbookProperties");
        QTest::addColumn<Records>("records");
        QTest::addColumn<QList<int>>("rowNumbers");
        // The header takes shared strings 0 to 2, which are the first three entries of the list in
        // xlsxRecords.
        const QByteArray header = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                                  "<c r=\"C1\" t=\"s\"><v>2</v></c></row>";
        // Index 3 is 张三 from that list. Index 4 is the rich string xlsxRecords appends, read as
        // its runs joined.
        QTest::newRow("shared strings, plain and in runs")
            << header + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>3</v></c><c r=\"B2\" t=\"s\"><v>4</v></c></row>"
            << QByteArray() << Records{{"张三", "工商银行 北京分行"}} << QList<int>{2};
        // Inline runs are joined into 李四, the missing B2 becomes "", and a t="str" formula cell
        // yields its cached value, not the formula.
        QTest::newRow("inline strings, a formula's text")
            << header + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><r><t>李</t></r><r><t>四</t></r></is></c>"
                        "<c r=\"C2\" t=\"str\"><f>A2&amp;\"\"</f><v>李四</v></c></row>"
            << QByteArray() << Records{{"李四", "", "李四"}} << QList<int>{2};
        // 1.0000000000000001E-2 comes out in its short form "0.01". A boolean 1 becomes TRUE, and
        // an error cell keeps its text.
        QTest::newRow("numbers")
            << header + "<row r=\"2\"><c r=\"A2\"><v>1234.5</v></c><c r=\"B2\"><v>622202020000123</v></c>"
                        "<c r=\"C2\" t=\"n\"><v>1.0000000000000001E-2</v></c></row>"
                        "<row r=\"3\"><c r=\"A3\"><v>-7</v></c><c r=\"B3\" t=\"b\"><v>1</v></c>"
                        "<c r=\"C3\" t=\"e\"><v>#N/A</v></c></row>"
            << QByteArray() << Records{{"1234.5", "622202020000123", "0.01"}, {"-7", "TRUE", "#N/A"}}
            << QList<int>{2, 3};
        // 45306 is 2024-01-15. The time part of 45306.75 is dropped, while 0.5 in C2 stays a
        // number. Serial 61 is 1900-03-01 because the 1900 system counts a 29 February 1900. A
        // t="d" value keeps only its date.
        QTest::newRow("dates: built-in, Chinese custom, with time; a time of day stays a number")
            << header + "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>45306</v></c><c r=\"B2\" s=\"2\"><v>45306.75</v></c>"
                        "<c r=\"C2\" s=\"3\"><v>0.5</v></c></row>"
                        "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>1</v></c><c r=\"B3\" s=\"1\"><v>61</v></c>"
                        "<c r=\"C3\" t=\"d\"><v>2024-02-29T00:00:00</v></c></row>"
            << QByteArray() << Records{{"2024-01-15", "2024-01-15", "0.5"}, {"1900-01-01", "1900-03-01", "2024-02-29"}}
            << QList<int>{2, 3};
        // Under the 1904 system, serial 0 is 1904-01-01, and 43844 (that is, 45306 − 1462) is
        // again 2024-01-15.
        QTest::newRow("dates of the 1904 system")
            << header + "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>0</v></c><c r=\"B2\" s=\"1\"><v>43844</v></c></row>"
            << QByteArray("<workbookPr date1904=\"1\"/>") << Records{{"1904-01-01", "2024-01-15"}} << QList<int>{2};
        // Row 3 keeps its empty A and B before the 5. Row 4 holds only an empty string and is no
        // record. Row 6's single cell sits in column B, so an empty A goes before it.
        QTest::newRow("empty cells and rows: gaps keep their columns")
            << header + "<row r=\"3\"><c r=\"A3\"/><c r=\"C3\"><v>5</v></c></row>"
                        "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t></t></is></c></row>"
                        "<row r=\"6\"><c r=\"B6\" t=\"s\"><v>3</v></c></row>"
            << QByteArray() << Records{{"", "", "5"}, {"", "张三"}} << QList<int>{3, 6};
        // 9007199254740992 (2^53) and smaller whole numbers are written with all their digits.
        // 1.2345678901234567E+19 is beyond that and falls back to 15 significant digits with an
        // exponent.
        QTest::newRow("whole numbers in full as far as numbers hold them exactly")
            << header + "<row r=\"2\"><c r=\"A2\"><v>6222020012345678</v></c><c r=\"B2\"><v>9007199254740992</v></c>"
                        "<c r=\"C2\"><v>1.2345678901234567E+19</v></c></row>"
                        "<row r=\"3\"><c r=\"A3\"><v>-622202001234567</v></c><c r=\"B3\"><v>6.2220200123456784E+15</v></c>"
                        "</row>"
            << QByteArray() << Records{{"6222020012345678", "9007199254740992", "1.23456789012346e+19"},
                                       {"-622202001234567", "6222020012345678"}}
            << QList<int>{2, 3};
        // Cells without an r attribute take the next column, and a row without one takes the next
        // row number: 2 after the header.
        QTest::newRow("cells without references follow each other")
            << header + "<row><c t=\"inlineStr\"><is><t>x</t></is></c><c><v>2</v></c></row>"
            << QByteArray() << Records{{"x", "2"}} << QList<int>{2};
    }
    void xlsxRecords()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QByteArray, workbookProperties);
        QFETCH(Records, records);
        QFETCH(QList<int>, rowNumbers);
        // Shared strings 0 to 3. The loop below adds index 4.
        const QStringList strings = {QStringLiteral("收款人"), QStringLiteral("开户行"), QStringLiteral("备注"),
                                     QStringLiteral("张三")};
        // Builds the workbook parts from the row XML, these shared strings and the extra workbook
        // properties.
        XlsxParts parts = WorkbookParts(rows, strings, workbookProperties);
        // A rich shared string with a phonetic run that is no part of it.
        for (auto &part : parts)
            if (part.first == QLatin1String("xl/sharedStrings.xml"))
                part.second.replace("</sst>", "<si><r><t>工商银行</t></r><r><rPr/><t xml:space=\"preserve\"> 北京分行</t>"
                                              "</r><rPh sb=\"0\" eb=\"1\"><t>ｺｳ</t></rPh></si></sst>");
        const Sheet sheet = ReadSpreadsheet(writeXlsx(parts));
        QCOMPARE(sheet.header, (QStringList{"收款人", "开户行", "备注"}));
        QCOMPARE(cellsOf(sheet), records);
        QCOMPARE(rowsOf(sheet), rowNumbers);
    }

    void badInputIsRefusedWithAMessage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // Writes each workbook to disk and reads it back as bytes. Every row then lands in a file
        // named "bad" with no extension, so the reader can only judge by content.
        const auto workbook = [this](const XlsxParts &parts) { return ReadBytes(writeXlsx(parts)); };
        const QByteArray header = InlineRow(1, {"a"});
        // The message names row 2, where the quote opened, not the line where the text runs out.
        QTest::newRow("a quote that never ends") << QByteArray("a,b\n1,\"open\n2,3\n") << QStringLiteral("第 2 行的引号没有结束");
        // kMaxSheetColumns commas and then x make one cell more than the limit.
        QTest::newRow("a row past the last column")
            << QByteArray("a\n") + QByteArray(kMaxSheetColumns, ',') + "x\n" << QStringLiteral("第 2 行超过 16384 列");
        QTest::newRow("an old Excel file") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") << QStringLiteral("旧版 Excel");
        // The first 300 bytes of a valid workbook, so the archive is cut short.
        QTest::newRow("a damaged archive")
            << workbook(WorkbookParts(header)).left(300) << QStringLiteral("不是有效的 Excel 文件");
        // A sheet with a well-formed DOCTYPE and entity declaration is refused just the same.
        QTest::newRow("a document type declaration")
            << workbook(withPart(WorkbookParts(header), "xl/worksheets/sheet1.xml",
                                 "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaa\">]><w/>"))
            << QStringLiteral("含有文档类型声明");
        QTest::newRow("a shared string that is not there")
            << workbook(WorkbookParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>9</v></c></row>"))
            << QStringLiteral("共享字符串序号“9”超出范围");
        // <v> is closed by </c>, so the sheet XML is not well-formed, and the message gives the
        // line.
        QTest::newRow("malformed sheet XML")
            << workbook(WorkbookParts(header + "<row r=\"2\"><c r=\"A2\"><v>1</c></row>")) << QStringLiteral("格式有误（第 1 行");
        // XFE is one column past XFD, which is column 16384.
        QTest::newRow("a cell reference past column XFD")
            << workbook(WorkbookParts(header + "<row r=\"2\"><c r=\"XFE2\"><v>1</v></c></row>"))
            << QStringLiteral("第 2 行超过 16384 列");
        // Nesting far past the 64-level limit must end in a message, whether it sits in a sheet
        // or, in the next row, in the shared strings.
        QTest::newRow("elements nested 100,000 deep in a cell")
            << workbook(WorkbookParts(header + "<row r=\"2\"><c r=\"A2\"><v>" + QByteArray("<a>").repeated(100000)
                                      + QByteArray("</a>").repeated(100000) + "</v></c></row>"))
            << QStringLiteral("不是有效的 Excel 文件：“xl/worksheets/sheet1.xml”中的元素嵌套超过 64 层");
        QTest::newRow("elements nested 100,000 deep in a shared string")
            << workbook(withPart(WorkbookParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
                                 "xl/sharedStrings.xml",
                                 "<sst><si><t>" + QByteArray("<r>").repeated(100000) + "</t></si></sst>"))
            << QStringLiteral("不是有效的 Excel 文件：“xl/sharedStrings.xml”中的元素嵌套超过 64 层");
        // The row at the largest int value is refused itself, so no number is ever derived for the
        // unnumbered row that follows.
        QTest::newRow("the largest row number, then a row without one")
            << workbook(WorkbookParts(header + "<row r=\"2147483647\"/><row><c r=\"A1\"><v>1</v></c></row>"))
            << QStringLiteral("行号 2147483647 超过了 Excel 的最大行号 1048576");
        // 1048576 is accepted, and the next unnumbered row, counted as 1048577, is refused.
        QTest::newRow("a row after Excel's last row")
            << workbook(WorkbookParts(header + "<row r=\"1048576\"><c><v>1</v></c></row><row><c><v>2</v></c></row>"))
            << QStringLiteral("行号 1048577 超过了 Excel 的最大行号 1048576");
        // A row number too large for an int is reported as invalid, with its text quoted in the
        // message.
        QTest::newRow("a row number that is none")
            << workbook(WorkbookParts(header + "<row r=\"9999999999999999999\"><c><v>1</v></c></row>"))
            << QStringLiteral("行号“9999999999999999999”无效");
        // The length is given because the embedded zero bytes would otherwise cut the literal
        // short: 9 characters × 2 bytes = 18.
        QTest::newRow("UTF-16 without its byte order mark")
            << QByteArray("n\0a\0m\0e\0\r\0\n\0x\0\r\0\n\0", 18) << QStringLiteral("无法识别表格文件");
        QTest::newRow("Latin-1 text, neither UTF-8 nor GBK")
            << QByteArray("Name,City\r\nJos\xE9,S\xE3o Paulo\r\n") << QStringLiteral("无法识别表格文件");
        // The workbook lists no sheets at all.
        QTest::newRow("no sheet")
            << workbook(withPart(WorkbookParts(header), "xl/workbook.xml", "<workbook><sheets/></workbook>"))
            << QStringLiteral("工作簿中没有工作表");
    }
    void badInputIsRefusedWithAMessage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const QString path = m_dir.filePath(QStringLiteral("bad"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const QString message = ErrorOf([&] { ReadSpreadsheet(path); });
        QVERIFY2(message.contains(expected), qPrintable(message));
        // Every refusal names the file it came from.
        QVERIFY2(message.contains(path), qPrintable(message));
    }

    // A file named as a workbook that is none says what it is; named
    // otherwise, text is read as CSV.
    void filesNamedAsWorkbooks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        const QByteArray csv = GbkCsv({{"收款人", "账号"}, {"张三", "6222 0001"}});
        // The message says what the content actually is. The extension check ignores case, as the
        // .XLSX row shows.
        QTest::newRow("CSV text named .xlsx") << "list.xlsx" << csv
                                             << QStringLiteral("名为 Excel 工作簿（.xlsx），实际不是 Excel 工作簿，而是文本");
        QTest::newRow("an empty file named .XLSX") << "list.XLSX" << QByteArray() << QStringLiteral("而是一个空文件");
        QTest::newRow("a PDF named .xlsx") << "list.xlsx" << QByteArray("%PDF-1.4\n\xE2\xE3") << QStringLiteral("而是一个 PDF 文件");
        QTest::newRow("binary named .xlsx") << "list.xlsx" << QByteArray("\x00\x01\xFF\xFE\x80", 5)
                                           << QStringLiteral("而是无法识别的内容");
        // An empty expectation means the text is read as CSV without error.
        QTest::newRow("CSV text named .txt") << "list.txt" << csv << QString();
    }
    void filesNamedAsWorkbooks()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const QString path = m_dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        if (expected.isEmpty()) {
            // One record: 张三 under the header.
            QCOMPARE(ReadSpreadsheet(path).records.size(), 1);
            return;
        }
        // Both the reader and the sheet-name lookup must refuse the file with the same message,
        // and the path in it uses the platform's separators.
        for (const auto &read : std::initializer_list<std::function<void()>>{[&] { ReadSpreadsheet(path); },
                                                                             [&] { SpreadsheetSheetNames(path); }}) {
            const QString message = ErrorOf(read);
            QVERIFY2(message.contains(expected), qPrintable(message));
            QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
        }
    }

    // A workbook names its sheets; any of them is read by its place, the
    // first when none is asked for. A CSV text has no sheet names.
    void sheetsAreNamedAndChosen()
    {
        // The workbook helper writes two sheets; this test sets only the first one's rows.
        const QString book = writeXlsx(WorkbookParts(InlineRow(1, {"收款人"}) + InlineRow(2, {"张三"})));
        const QStringList names = {QStringLiteral("名单"), QStringLiteral("Other")};
        QCOMPARE(SpreadsheetSheetNames(book), names);
        const Sheet first = ReadSpreadsheet(book);
        QCOMPARE(first.sheetNames, names);
        QCOMPARE(first.sheetIndex, 0);
        QCOMPARE(first.header, QStringList{QStringLiteral("收款人")});
        // The second sheet holds the helper's own content, so its header tells it apart from the
        // first.
        const Sheet second = ReadSpreadsheet(book, 1);
        QCOMPARE(second.sheetIndex, 1);
        QCOMPARE(second.header, QStringList{QStringLiteral("wrong sheet")});
        // Index 2 is past both sheets. The message counts from one, hence "第 3 张".
        const QString message = ErrorOf([&] { ReadSpreadsheet(book, 2); });
        QVERIFY2(message.contains(QStringLiteral("没有第 3 张工作表")), qPrintable(message));

        const QString csv = m_dir.filePath(QStringLiteral("list.csv"));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(GbkCsv({{"收款人"}, {"张三"}}));
        file.close();
        // A CSV text has no sheet names, either from the lookup or on the sheet it reads.
        QVERIFY(SpreadsheetSheetNames(csv).isEmpty());
        QVERIFY(ReadSpreadsheet(csv).sheetNames.isEmpty());
    }

    // Number cells of more than 15 digits lost digits in the spreadsheet
    // program; the same digits typed as text, and dates, did not.
    void longNumbersAreMarked()
    {
        // A2 has 15 digits, B2 16, C2 is a shared string of 16 digits, and D2 is −1.5E+16. Row 3
        // holds a date-styled serial and a t="str" text of 16 digits.
        const QByteArray rows = InlineRow(1, {"a", "b", "c", "d"})
            + "<row r=\"2\"><c r=\"A2\"><v>622202001234567</v></c><c r=\"B2\"><v>6222020012345678</v></c>"
              "<c r=\"C2\" t=\"s\"><v>0</v></c><c r=\"D2\" t=\"n\"><v>-1.5E+16</v></c></row>"
              "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>45306</v></c><c r=\"B3\" t=\"str\"><v>6222020012345678</v></c></row>";
        const Sheet sheet = ReadSpreadsheet(writeXlsx(WorkbookParts(rows, {QStringLiteral("6222020012345678")})));
        QCOMPARE(sheet.records.size(), 2);
        QCOMPARE(sheet.records[0].cells.value(2), QStringLiteral("6222020012345678"));
        // Only number cells of more than 15 digits are marked, by zero-based column: B2 (1) and D2
        // (3). A2, with 15 digits, and the text in C2 are not.
        QCOMPARE(sheet.records[0].longNumbers, (QList<int>{1, 3}));
        QVERIFY(sheet.records[1].longNumbers.isEmpty());
    }

    // A part that unpacks beyond the limit is refused.
    void oversizedPartsAreRefused()
    {
        // The archive is compressed, so it stays small while its sheet unpacks to more than
        // kMaxSheetPartBytes.
        const QByteArray rows = InlineRow(1, {"a"}) + QByteArray(kMaxSheetPartBytes, ' ');
        const QString path = writeXlsx(WorkbookParts(rows));
        const QString message = ErrorOf([&] { ReadSpreadsheet(path); });
        QVERIFY2(message.contains(QStringLiteral("解压后超过 64 MB")), qPrintable(message));
    }

    void tooManyCellsAreRefused()
    {
        // 999 commas and an x make 1000 cells a row. 1001 rows then make 1,001,000 cells, just
        // over the million limit.
        const QByteArray row = QByteArray(999, ',') + "x\n";
        const QString message = ErrorOf([&] { ParseCsv(row.repeated(1001), QStringLiteral("big.csv")); });
        QVERIFY2(message.contains(QStringLiteral("单元格超过 1000000 个")), qPrintable(message));
    }

    // Mutated workbooks (stored, so the changes reach the XML) and CSV texts
    // either come in or are refused with a message; never a crash or a hang.
    void mutatedInputNeverCrashes()
    {
        // Holds a shared string, a date-styled cell and a quoted amount, so mutations reach each
        // of these paths.
        const QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>45306</v></c></row>"
            + InlineRow(2, {"张三", "1,234.50"});
        // Stored, not compressed, so a changed byte alters the XML itself instead of breaking a
        // compressed stream.
        const QByteArray book = ReadBytes(writeXlsx(WorkbookParts(rows, {QStringLiteral("收款人")}), false));
        const QByteArray csv = ToGbkBytes(QStringLiteral("收款人,金额\r\n\"张\"\"三\",\"1,234.50\"\r\n李四,88\r\n"));
        // A fixed seed makes every run apply the same mutations, so the round number in a failure
        // is enough to reproduce it.
        QRandomGenerator random(418);
        for (int i = 0; i < 400; ++i) {
            // Odd rounds mutate the workbook, even rounds the CSV text.
            QByteArray bytes = i % 2 ? book : csv;
            for (int flips = 1 + random.bounded(6); flips > 0; --flips) {
                const int at = random.bounded(int(bytes.size()));
                // One time in four the bytes are cut at the chosen place; otherwise a byte there
                // is replaced with a random one.
                if (random.bounded(4) == 0)
                    bytes.truncate(at);
                else if (!bytes.isEmpty())
                    bytes[at] = char(random.bounded(256));
            }
            try {
                // The parser is chosen by the leading "PK" of a zip archive. A mutated start sends
                // the workbook bytes to the CSV parser, which must cope as well.
                const Sheet sheet = bytes.startsWith("PK") ? ParseXlsx(bytes, QStringLiteral("m.xlsx"))
                                                           : ParseCsv(bytes, QStringLiteral("m.csv"));
                // The inputs have only a few rows, so a hundred or more records would mean the
                // parser made records out of nothing.
                QVERIFY(sheet.records.size() < 100);
            } catch (const QmError &error) {
                // Even a refusal must carry a message. The round number in the failure text shows
                // which mutation failed.
                QVERIFY2(!error.message().isEmpty(), qPrintable(QString::number(i)));
            }
        }
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
