// Crafted and damaged input: what the readers of templates, the library index
// and Cfg.ini refuse, and what they must read exactly as it is written.
#include "common/EncodedText.h"
#include "common/QmError.h"
#include "common/SafeName.h"
#include "common/Settings.h"
#include "common/Spreadsheet.h"
#include "common/XmlFile.h"
#include "controls/TQmControl.h"
#include "library/ModalTree.h"
#include "page/TemplateDocument.h"
#include "page/Unt_Page.h"
#include "rtti/ControlDescription.h"
#include "targets/TargetStore.h"
#include "tests/TestHelpers.h"
#include "tests/TestPage.h"
#include "tests/TestProgramFolder.h"

#include <QDir>
#include <QTest>

using namespace qm;

namespace {


QString longText()
{
    // 5000 characters serve as the long text that the rows below expect the reader to set aside
    // and restore.
    return QString(5000, u'A');
}

QByteArray templateWith(const QByteArray &controls)
{
    // The given bytes are inserted raw before the PAGE element, so tests can inject malformed or
    // hostile markup. The page is always 210 by 99 mm.
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<PRINT>" + controls
           + "<PAGE><MMWidth>210</MMWidth><MMHeight>99</MMHeight></PAGE></PRINT>\r\n";
}

} // namespace

class TestSafetyReaders : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init before each test function and each of its data rows, so every row writes
    // into a fresh folder.
    void init()
    {
        m_folder = std::make_unique<DescribedFolder>();
    }
    void cleanup()
    {
        m_folder.reset();
    }

    // The reader takes long texts out behind private-use placeholders; the
    // same characters in the content, as references or written out, are
    // content, and texts in comments and CDATA sections stay as they are.
    void placeholderCharactersAreContent_data()
    {
        QTest::addColumn<QString>("xml");
        const QString text = longText();
        // Each row puts a placeholder-shaped sequence (U+E000, a number, U+E001) into A while B
        // holds a long text. A must still read as written, not as some other text.
        QTest::newRow("hex references, index 0") << "<R><A>&#xE000;0&#xE001;</A><B>" + text + "</B></R>";
        QTest::newRow("hex references, index beyond") << "<R><A>&#xe000;99&#xE001;</A><B>" + text + "</B></R>";
        QTest::newRow("decimal references") << "<R><B>" + text + "</B><A>&#57344;0&#57345;</A></R>";
        QTest::newRow("padded references") << "<R><A>&#x0000E000;-1&#x00E001;</A><B>" + text + "</B></R>";
        QTest::newRow("written out") << "<R><A>" + QString(QChar(0xE000)) + "0" + QChar(0xE001) + "</A><B>" + text + "</B></R>";
        QTest::newRow("long text in a comment") << "<R><!-- > " + text + " < --><A>x</A><B>" + text + "</B></R>";
        QTest::newRow("long text in CDATA") << "<R><A><![CDATA[>" + text + "<]]></A><B>" + text + "</B></R>";
        // A quoted '>' inside an attribute must not be taken as the end of the tag.
        QTest::newRow("quoted > in a tag") << "<R><A k=\">\">" + text + "</A><B>" + text + "</B></R>";
    }
    void placeholderCharactersAreContent()
    {
        QFETCH(QString, xml);
        m_folder->write("r.xml", xml.toUtf8());
        QDomDocument expected;
        // The plain Qt parse of the same bytes is the reference; LoadXmlFile must give the same
        // texts.
        QVERIFY(expected.setContent(xml.toUtf8()));
        const QDomDocument doc = LoadXmlFile(m_folder->path("r.xml"));
        const QDomElement root = doc.documentElement();
        QCOMPARE(root.firstChildElement("A").text(), expected.documentElement().firstChildElement("A").text());
        QCOMPARE(root.firstChildElement("B").text(), expected.documentElement().firstChildElement("B").text());
        QCOMPARE(root.firstChild().nodeValue(), expected.documentElement().firstChild().nodeValue());
    }

    // A document type counts only as markup.
    void documentTypeOnlyAsMarkup_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("refused");
        // The first three rows hold "<!DOCTYPE" only as text, in a comment, CDATA or an escaped
        // attribute, and must load. The last two hold real markup.
        QTest::newRow("in a comment") << QByteArray("<?xml version=\"1.0\"?><!-- <!DOCTYPE r> --><r/>") << false;
        QTest::newRow("in CDATA") << QByteArray("<r><![CDATA[<!DOCTYPE r>]]></r>") << false;
        QTest::newRow("in an attribute") << QByteArray("<r a='&lt;!DOCTYPE r>'/>") << false;
        QTest::newRow("after a comment") << QByteArray("<!-- x --><!DOCTYPE r><r/>") << true;
        // The '>' inside the comment must not end it early. The document type after it, with an
        // internal entity, must still be found and refused.
        QTest::newRow("after a comment holding >") << QByteArray("<!-- a > b --><!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>") << true;
    }
    void documentTypeOnlyAsMarkup()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, refused);
        m_folder->write("r.xml", xml);
        const QString message = ErrorOf([&] { LoadXmlFile(m_folder->path("r.xml")); });
        // A refusal is recognised by the word DOCTYPE; any other message counts as a wrong
        // failure.
        QCOMPARE(message.contains(QLatin1String("DOCTYPE")), refused);
        QCOMPARE(message.isEmpty(), !refused);
    }

    void tooManyAttributesAreRefused()
    {
        QByteArray tag = "<r";
        // i runs from 0 to kMaxXmlAttributes inclusive, giving one attribute over the limit. Each
        // value is "=", so counting '=' signs would double-count.
        for (int i = 0; i <= kMaxXmlAttributes; ++i)
            tag += " a" + QByteArray::number(i) + "=\"=\"";
        m_folder->write("r.xml", tag + "/>");
        const QString message = ErrorOf([&] { LoadXmlFile(m_folder->path("r.xml")); });
        QVERIFY2(message.contains("r.xml") && message.contains(QString::number(kMaxXmlAttributes)), qPrintable(message));
        // The value "=" has no space, so the last space is the one before the last attribute.
        // Cutting there leaves exactly kMaxXmlAttributes, which must load.
        m_folder->write("r.xml", tag.left(tag.lastIndexOf(' ')) + "/>");
        QCOMPARE(LoadXmlFile(m_folder->path("r.xml")).documentElement().attributes().count(), kMaxXmlAttributes);
    }

    // Thousands of empty columns beside one long one would list as a grid
    // far larger than the file.
    void storeWithRaggedColumnsIsRefused()
    {
        // The kind name goes through EncodeText as the program writes it; Type 1 is used as
        // written.
        const QByteArray kind = "<Kind><KindName>" + EncodeText("收款人").toLatin1() + "</KindName><Type>1</Type><Values>";
        const QByteArray longColumn = "<Value><FieldName>QQ==</FieldName>" + QByteArray("<Field/>").repeated(2000) + "</Value>";
        // One column of 2000 fields beside 2000 empty columns would make a grid of 2001 columns by
        // 2000 rows.
        m_folder->write("Target.xml", "<Target>" + kind + longColumn + QByteArray("<Value/>").repeated(2000) + "</Values></Kind></Target>");
        const QString message = ErrorOf([&] { TargetStore store(m_folder->path("Target.xml")); });
        // The refusal names both the file and the kind, so the kind name must be decoded before
        // the message is made.
        QVERIFY2(message.contains("Target.xml") && message.contains(QStringLiteral("收款人")), qPrintable(message));
        // Columns of one length are what the program writes, however many.
        m_folder->write("Target.xml", "<Target>" + kind + longColumn.repeated(40) + "</Values></Kind></Target>");
        const TargetStore store(m_folder->path("Target.xml"));
        // Forty columns of 2000 fields each give 2000 records: one per field position, not one per
        // column.
        QCOMPARE(TargetStore::records(store.kinds().constFirst().kind).size(), 2000);
    }

    void plainFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("identifier") << "{88129530-C2F3-41B3-8941-1A1C92075BAC}" << true;
        QTest::newRow("chinese") << "进账单" << true;
        // Dots inside a name are allowed; only the whole names "." and ".." are refused.
        QTest::newRow("dots inside") << "a..b" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("parent") << ".." << false;
        QTest::newRow("current") << "." << false;
        QTest::newRow("up and over") << "../Target" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("sub folder") << "a/b" << false;
        // Backslashes and drive prefixes are refused even on Linux, where neither is a separator.
        QTest::newRow("backslash") << "..\\Target" << false;
        QTest::newRow("drive") << "C:Target" << false;
        QTest::newRow("line break") << "a\nb" << false;
    }
    void plainFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(IsPlainFileName(name), plain);
        // PathInFolder must refuse exactly the names IsPlainFileName refuses, and the message
        // quotes the name.
        const QString error = ErrorOf([&] { PathInFolder(m_folder->path("Modal"), name, ".xml"); });
        QCOMPARE(error.isEmpty(), plain);
        if (!plain)
            QVERIFY2(error.contains(name), qPrintable(error));
    }

    // An index entry whose "File" would lead out of Modal/ is reported by
    // its name, and no path is made from it.
    void libraryEntryLeavingModalIsRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("parent") << "../Target";
        QTest::newRow("absolute") << "/tmp/x";
        QTest::newRow("dot dot") << "..";
    }
    void libraryEntryLeavingModalIsRefused()
    {
        QFETCH(QString, file);
        // Captions are encoded with EncodeText as the program writes them. File holds the bad
        // value raw, so the check sees it exactly as given.
        const QByteArray index = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<ModalTree><Kind><Caption>"
                                 + EncodeText("常用").toLatin1() + "</Caption><IsFixed>1</IsFixed></Kind><Kind><Caption>"
                                 + EncodeText("银行").toLatin1() + "</Caption><Item><File>" + file.toUtf8()
                                 + "</File><Caption>" + EncodeText("进账单").toLatin1() + "</Caption></Item></Kind></ModalTree>";
        m_folder->write("ModalTree.xml", index);
        ModalTree tree;
        const QString message = ErrorOf([&] { tree.Load(); });
        // The message names both the item's caption and the bad file value.
        QVERIFY2(message.contains(QStringLiteral("进账单")) && message.contains(file), qPrintable(message));
        // What did not load whole is never saved over.
        QCOMPARE(ErrorOf([&] { tree.Save(); }), message);
        QCOMPARE(m_folder->read("ModalTree.xml"), index);
        QVERIFY(ErrorOf([&] { ModalTree::DocumentPath(file); }).contains(file));
        // An empty name gives an empty path, not an error.
        QCOMPARE(ModalTree::DocumentPath(QString()), QString());
        // A plain name resolves to Modal/<name>.xml in the test's folder.
        QCOMPARE(ModalTree::DocumentPath("t1"), m_folder->path("Modal/t1.xml"));
    }

    void documentRefusedNamingFileAndName_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("root not PRINT")
            << QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?><Target><TQMLABEL><Name>Qm1</Name></TQMLABEL></Target>")
            << "Target";
        // The clash is reported on the later control, Qm1 as the third one.
        QTest::newRow("two controls of one name")
            << templateWith("<TQMLABEL><Name>Qm1</Name></TQMLABEL><TQMEDIT><Name>Qm2</Name></TQMEDIT><TQMEDIT><Name>Qm1</Name></TQMEDIT>")
            << "Qm1";
        QTest::newRow("names differing in case")
            << templateWith("<TQMLABEL><Name>Payee</Name></TQMLABEL><TQMLABEL><Name>PAYEE</Name></TQMLABEL>") << "PAYEE";
        QTest::newRow("names alike once case is folded")
            << templateWith("<TQMLABEL><Name>&#931;</Name></TQMLABEL><TQMLABEL><Name>&#962;</Name></TQMLABEL>")
            << QStringLiteral("ς");
        QTest::newRow("more controls than any form")
            << templateWith(QByteArray("<TQMLABEL/>").repeated(kMaxDocumentControls + 1))
            << QString::number(kMaxDocumentControls);
    }
    void documentRefusedNamingFileAndName()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, mentions);
        m_folder->write("Modal/bad.xml", document);
        TfrmPage page;
        const QString message = ErrorOf([&] { page.LoadDocument(m_folder->path("Modal/bad.xml")); });
        QVERIFY2(message.contains("bad.xml") && message.contains(mentions), qPrintable(message));
        // A refused document leaves the page with no controls at all, not a part of them.
        QVERIFY(page.ControlsInDocumentOrder().isEmpty());
    }

    // Children that reach the name property in other spellings do not rename
    // a control: a document that loads saves and loads again, names kept.
    void documentReadIsWrittenAndReadAgain_data()
    {
        QTest::addColumn<QByteArray>("second");
        // Each row adds a second child that spells the name property another way. In the "NAME"
        // row, a rename would make Qm2 a second Qm1 by case, which is refused on the next load.
        QTest::newRow("second name element") << QByteArray("<Name>Qm1</Name>");
        QTest::newRow("name element in other case") << QByteArray("<NAME>qm1</NAME>");
        QTest::newRow("name through a path") << QByteArray("<x.Name>Qm1</x.Name>");
    }
    void documentReadIsWrittenAndReadAgain()
    {
        QFETCH(QByteArray, second);
        m_folder->write("Modal/t.xml",
                        templateWith("<TQMLABEL><Name>Qm1</Name></TQMLABEL><TQMEDIT><Name>Qm2</Name>" + second + "</TQMEDIT>"));
        const auto names = [](const TfrmPage &page) {
            QStringList names;
            for (const TQmControl *control : page.ControlsInDocumentOrder())
                names << control->Name();
            return names;
        };
        TfrmPage page;
        page.LoadDocument(m_folder->path("Modal/t.xml"));
        QCOMPARE(names(page), (QStringList{"Qm1", "Qm2"}));
        page.SaveDocument(m_folder->path("Modal/t.xml"), false);
        TfrmPage again;
        // Loading again after the save must give no message, so the save did not write two names
        // for one control.
        QCOMPARE(ErrorOf([&] { again.LoadDocument(m_folder->path("Modal/t.xml")); }), QString());
        QCOMPARE(names(again), (QStringList{"Qm1", "Qm2"}));
    }

    // Numbers that no page, control or font can have stop the document with
    // the message for a bad number, naming the text.
    void absurdNumbersAreRefused_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("huge width") << QByteArray("<TQMLABEL><Name>Qm1</Name><MMWidth>1e308</MMWidth></TQMLABEL>") << "1e308" << "MMWidth";
        QTest::newRow("infinite left") << QByteArray("<TQMLABEL><Name>Qm1</Name><MMLeft>inf</MMLeft></TQMLABEL>") << "inf" << "MMLeft";
        QTest::newRow("not a number") << QByteArray("<TQMEDIT><Name>Qm1</Name><MMTop>nan</MMTop></TQMEDIT>") << "nan" << "MMTop";
        QTest::newRow("combo of 16777215 mm")
            << QByteArray("<TQMEDITCOMBOBOX><Name>Qm1</Name><MMHeight>16777215</MMHeight></TQMEDITCOMBOBOX>") << "16777215" << "MMHeight";
        // 1000 mm still reads (see saneNumbersStillRead) and 1001.5 is refused, so the bound lies
        // between them.
        QTest::newRow("just over a metre") << QByteArray("<TQMMEMO><Name>Qm1</Name><MMWidth>1001.5</MMWidth></TQMMEMO>") << "1001.5" << "MMWidth";
        QTest::newRow("lowest font size")
            << QByteArray("<TQMLABEL><Name>Qm1</Name><Font.Size>-2147483648</Font.Size></TQMLABEL>") << "-2147483648" << "Font.Size";
        QTest::newRow("font height") << QByteArray("<TQMLABEL><Name>Qm1</Name><Font.Height>-99999</Font.Height></TQMLABEL>") << "-99999" << "Font.Height";
        QTest::newRow("pixel width") << QByteArray("<TQMEDIT><Name>Qm1</Name><Width>2147483647</Width></TQMEDIT>") << "2147483647" << "Width";
        // 4294967296 is one past the range of a 32-bit unsigned integer, so a narrowing read would
        // wrap it.
        QTest::newRow("beyond int") << QByteArray("<TQMEDIT><Name>Qm1</Name><TabOrder>4294967296</TabOrder></TQMEDIT>") << "4294967296" << "TabOrder";
        QTest::newRow("page offset") << QByteArray("<PAGE><OffSetX>-1e300</OffSetX></PAGE>") << "-1e300" << "OffSetX";
    }
    void absurdNumbersAreRefused()
    {
        QFETCH(QByteArray, control);
        QFETCH(QString, text);
        QFETCH(QString, field);
        m_folder->write("Modal/bad.xml", templateWith(control));
        TfrmPage page;
        const QString message = ErrorOf([&] { page.LoadDocument(m_folder->path("Modal/bad.xml")); });
        // The bad text is quoted in the message's bad-number wording.
        QVERIFY2(message.contains(QStringLiteral("“%1”不是有效的").arg(text)), qPrintable(message));
        // The clerk learns where: the file, the control and the property.
        const QString owner = control.startsWith("<PAGE>") ? QStringLiteral("页面") : QStringLiteral("“Qm1”");
        QVERIFY2(message.contains("bad.xml") && message.contains(owner) && message.contains("“" + field + "”"),
                 qPrintable(message));
        // Whatever controls remain on the page stay within 4000 pixels either way.
        for (const TQmControl *c : page.ControlsInDocumentOrder())
            QVERIFY(c->width() <= 4000 && c->height() <= 4000);
    }

    // A restore reads each template document of a backup before it becomes a
    // file: it refuses what opening the file would refuse, in the same words,
    // and lets through what opens.
    void restoreCheckReadsAsOpeningDoes_data()
    {
        // Reuses every row of the numbers test, with the same control, text and field columns. The
        // two added rows leave text and field empty, since only control is read here.
        absurdNumbersAreRefused_data();
        QTest::newRow("not well-formed") << QByteArray("<TQMLABEL><Name>Qm1</Name>") << QString();
        QTest::newRow("sane") << QByteArray("<TQMMEMO><Name>Qm1</Name><MMWidth>1000</MMWidth></TQMMEMO>") << QString();
    }
    void restoreCheckReadsAsOpeningDoes()
    {
        QFETCH(QByteArray, control);
        const QByteArray document = templateWith(control);
        m_folder->write("Modal/t.xml", document);
        TfrmPage page;
        const QString opening = ErrorOf([&] { page.LoadDocument(m_folder->path("Modal/t.xml")); });
        // Only the "sane" row opens without a message.
        QCOMPARE(opening.isEmpty(), QTest::currentDataTag() == QLatin1String("sane"));
        // The check is given the bytes and the path the file would have, and must produce the very
        // message that opening produced, path included.
        QCOMPARE(ErrorOf([&] { CheckTemplateBytes(document, m_folder->path("Modal/t.xml")); }), opening);
    }

    void saneNumbersStillRead()
    {
        // The bounds themselves, 1000 and -1000 mm, must read, along with a 72-point font.
        m_folder->write("Modal/ok.xml", templateWith("<TQMMEMO><Name>Qm1</Name><MMWidth>1000</MMWidth><MMLeft>-1000</MMLeft>"
                                                     "<Font.Size>72</Font.Size></TQMMEMO>"));
        TfrmPage page;
        page.LoadDocument(m_folder->path("Modal/ok.xml"));
        QCOMPARE(page.ControlsInDocumentOrder().constFirst()->MMWidth(), 1000.0);
        // A metre saved is read again.
        page.SaveDocument(m_folder->path("Modal/ok.xml"), false);
        page.LoadDocument(m_folder->path("Modal/ok.xml"));
        QCOMPARE(page.ControlsInDocumentOrder().constFirst()->MMWidth(), 1000.0);
    }

    void absurdOffsetsInCfgReadAsDefault_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("offset");
        // Out-of-range values fall back to 5.0 for OffSetX; the sane row reads -12.5.
        QTest::newRow("huge") << "1e308" << 5.0;
        QTest::newRow("infinite") << "-inf" << 5.0;
        QTest::newRow("beyond a metre") << "1001.5" << 5.0;
        QTest::newRow("sane") << "-12.5" << -12.5;
    }
    void absurdOffsetsInCfgReadAsDefault()
    {
        QFETCH(QString, value);
        QFETCH(double, offset);
        m_folder->write("Cfg.ini", ("[PrintSet]\r\nOffSetX=" + value + "\r\nAbeamY=" + value + "\r\n").toLatin1());
        QCOMPARE(ReadOffSet(true), offset);
        // The 5.0 in the offset column also marks the rows read as default. There AbeamY must give
        // 0.0; for "-12.5" both keys give -12.5.
        QCOMPARE(ReadAbeam(false), offset == 5.0 ? 0.0 : offset);
    }

    // Crafted spreadsheets kept beside the suites: refused with a message
    // saying what is wrong with the file, or read whole (every sheet).
    void craftedSpreadsheets_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("elements nested 100,000 deep in a cell")
            << "nested_cell.xlsx" << QStringLiteral("不是有效的 Excel 文件：“xl/worksheets/sheet1.xml”中的元素嵌套超过 64 层");
        QTest::newRow("elements nested 100,000 deep in a shared string")
            << "nested_shared_string.xlsx" << QStringLiteral("不是有效的 Excel 文件：“xl/sharedStrings.xml”中的元素嵌套超过 64 层");
        QTest::newRow("the largest row number, then a row without one")
            << "row_number_overflow.xlsx" << QStringLiteral("行号 2147483647 超过了 Excel 的最大行号 1048576");
        QTest::newRow("text named as a workbook")
            << "text_named_as_workbook.xlsx" << QStringLiteral("实际不是 Excel 工作簿，而是文本");
        QTest::newRow("text neither UTF-8 nor GBK") << "neither_gbk_nor_utf8.csv" << QStringLiteral("无法识别表格文件");
        // The last two rows must read whole, with no message.
        QTest::newRow("a million empty shared strings") << "empty_shared_strings.xlsx" << QString();
        QTest::newRow("the rows on the second sheet") << "rows_on_second_sheet.xlsx" << QString();
    }
    void craftedSpreadsheets()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        // The files are read from the source tree through QM_SOURCE_DIR, not from the build
        // folder.
        const QString path = QStringLiteral(QM_SOURCE_DIR "/tests/fixtures/sheets/") + file;
        if (!expected.isEmpty()) {
            const QString message = ErrorOf([&] { ReadSpreadsheet(path); });
            QVERIFY2(message.contains(expected), qPrintable(message));
            // The message names the file in the platform's own separators.
            QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
            return;
        }
        const QStringList sheets = SpreadsheetSheetNames(path);
        // Every sheet must read without error before the last one is checked.
        for (int sheet = 0; sheet < sheets.size(); ++sheet)
            ReadSpreadsheet(path, sheet);
        // size() is a qsizetype, so it is narrowed to the int index that ReadSpreadsheet takes.
        // For a one-sheet file the last sheet is the first.
        const Sheet last = ReadSpreadsheet(path, int(sheets.size()) - 1);
        QCOMPARE(last.header, QStringList{QStringLiteral("收款人")});
        QCOMPARE(last.records.size(), 1);
        QCOMPARE(last.records[0].cells, QStringList{QStringLiteral("张三")});
    }

private:
    // Remade by init and dropped by cleanup for each row, so no row sees another's files.
    std::unique_ptr<DescribedFolder> m_folder;
};

QTEST_MAIN(TestSafetyReaders)
#include "tst_safety_readers.moc"
