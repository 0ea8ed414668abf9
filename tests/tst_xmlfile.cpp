/*
 * Tests the XML file layer: NewXmlDocument, SaveXmlFile and SerializeXml write documents,
 * LoadXmlFile and ParseXml read them, and the child helpers read or set element text. Written
 * files start with a GB2312 declaration unless a loaded document carried another, and characters
 * the encoding lacks become numeric references. Failures surface as QmError messages that name the
 * file and, for parse errors, a line as 第N行. Each test makes its own TestProgramFolder, and
 * loadError and saveError turn a thrown QmError into its message, giving an empty string when
 * nothing was thrown.
 */
#include "common/EncodedText.h"
#include "common/QmError.h"
#include "common/XmlFile.h"
#ifdef Q_OS_LINUX
#include "tests/TestFileSystem.h" // the full-disk case limits the file size with rlimit
#endif
#include "tests/TestProgramFolder.h"

#include <QDir>
#include <QStringEncoder>
#include <QTest>

using namespace qm;

namespace {

QString loadError(const QString &path)
{
    try {
        LoadXmlFile(path);
    } catch (const QmError &error) {
        return error.message();
    }
    return QString();
}

QString saveError(const QDomDocument &doc, const QString &path)
{
    try {
        SaveXmlFile(doc, path);
    } catch (const QmError &error) {
        return error.message();
    }
    return QString();
}

QString EncodeBase64(int bytes)
{
    // Fills the buffer with deterministic bytes, the low 8 bits of i*31+7, so every run produces
    // the same Base64 text. EncodeBase64Lines splits it into lines, which the long-text tests
    // count.
    QByteArray data(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        data[i] = char(i * 31 + 7);
    return EncodeBase64Lines(data);
}

} // namespace

class TestXmlFile : public QObject {
    Q_OBJECT
private slots:
    void chineseRoundTrip()
    {
        TestProgramFolder folder;
        QDomDocument doc = NewXmlDocument(QStringLiteral("PRINT"));
        QDomElement label = doc.createElement(QStringLiteral("TQmLabel"));
        // Mixes GBK characters with characters outside it and with markup characters that must be
        // escaped.
        const QString text = QStringLiteral("收款人：张三 😀 𠀋 ∑ A&B <x> \"q\"");
        label.appendChild(doc.createTextNode(text));
        doc.documentElement().appendChild(label);
        QDomElement lines = doc.createElement(QStringLiteral("Lines"));
        // CRLF inside text must come back unchanged.
        lines.appendChild(doc.createTextNode(QStringLiteral("first\r\nsecond\r\n")));
        doc.documentElement().appendChild(lines);
        const QString path = folder.path("Modal/t.xml");
        SaveXmlFile(doc, path);

        const QByteArray bytes = folder.read("Modal/t.xml");
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));
        QVERIFY(bytes.contains("\xCA\xD5\xBF\xEE\xC8\xCB")); // 收款人 as GBK bytes
        QVERIFY(bytes.contains("&#128512;"));                 // the emoji as a reference

        const QDomDocument back = LoadXmlFile(path);
        QCOMPARE(back.documentElement().firstChildElement("TQmLabel").text(), text);
        QCOMPARE(back.documentElement().firstChildElement("Lines").text(), QStringLiteral("first\r\nsecond\r\n"));
        // Saved again, the file is byte for byte the same.
        SaveXmlFile(back, path);
        QCOMPARE(folder.read("Modal/t.xml"), bytes);
    }

    // Only what the encoding lacks becomes a reference, also after such a
    // character.
    void charactersAfterAReferenceStayAsThemselves_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("reference");
        // Each row gives the text and the exact reference bytes expected directly in front of the
        // GBK run.
        QTest::newRow("yen sign first") << QStringLiteral("¥收款人") << QByteArray("&#165;");
        QTest::newRow("emoji between") << QStringLiteral("收款人😀收款人") << QByteArray("&#128512;");
        QTest::newRow("two in a row") << QStringLiteral("¥¥收款人") << QByteArray("&#165;&#165;");
    }
    void charactersAfterAReferenceStayAsThemselves()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, reference);
        QDomDocument doc = NewXmlDocument(QStringLiteral("PRINT"));
        doc.documentElement().appendChild(doc.createTextNode(text));
        const QByteArray bytes = SerializeXml(doc);
        // The GBK run must directly follow the reference, so plain encoding resumes after an
        // unencodable character.
        QVERIFY2(bytes.contains(reference + "\xCA\xD5\xBF\xEE\xC8\xCB"), bytes.constData()); // 收款人 as GBK bytes
        QVERIFY2(!bytes.contains("&#25910;"), bytes.constData());
        // ParseXml must read the bytes back to the original text.
        QCOMPARE(ParseXml(bytes, QStringLiteral("t.xml")).documentElement().text(), text);
    }

    void handWrittenGbkFile()
    {
        TestProgramFolder folder;
        QStringEncoder gbk("GBK");
        // Written with CRLF and indenting as a hand-made file would be, then encoded as GBK even
        // though the declaration says GB2312.
        const QByteArray bytes = gbk.encode(QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<ModalTree>\r\n  <Kind>\r\n    <Caption>银行票据</Caption>\r\n"
            "    <ID>{X}</ID>\r\n  </Kind>\r\n  <Kind><Caption>镕</Caption></Kind>\r\n</ModalTree>\r\n"));
        folder.write("ModalTree.xml", bytes);
        const QDomDocument doc = LoadXmlFile(folder.path("ModalTree.xml"));
        const QDomElement kind = doc.documentElement().firstChildElement();
        // Layout whitespace does not count as children.
        QCOMPARE(kind.childNodes().count(), 2);
        QCOMPARE(kind.firstChildElement("Caption").text(), QStringLiteral("银行票据"));
        // A GBK character beyond GB2312, as Windows writes such files.
        QCOMPARE(kind.nextSiblingElement().text(), QStringLiteral("镕"));
    }

    void keepsLoadedDeclaration()
    {
        TestProgramFolder folder;
        // Declared UTF-8: saving must keep that declaration and write the character as raw UTF-8
        // bytes, not as a reference.
        folder.write("Target.xml", QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Target><K>中</K></Target>"));
        QDomDocument doc = LoadXmlFile(folder.path("Target.xml"));
        SaveXmlFile(doc, folder.path("Target.xml"));
        const QByteArray bytes = folder.read("Target.xml");
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QVERIFY(bytes.contains("<K>\xE4\xB8\xAD</K>"));
    }

    void dropsCharactersXmlForbids()
    {
        TestProgramFolder folder;
        QDomDocument doc = NewXmlDocument(QStringLiteral("R"));
        // \x01 and U+FFFF are not allowed in XML and are dropped on save; the tab is allowed and
        // stays.
        doc.documentElement().appendChild(doc.createTextNode(QStringLiteral("a\x01") + QChar(0xFFFF) + QStringLiteral("b\tc")));
        SaveXmlFile(doc, folder.path("r.xml"));
        QCOMPARE(LoadXmlFile(folder.path("r.xml")).documentElement().text(), QStringLiteral("ab\tc"));
    }

    void refusesBadInput_data()
    {
        // Each row gives the file bytes and a word the message must contain besides the file name.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("not well-formed")
            << QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<PRINT>\n  <TQmEdit>\n</PRINT>\n")
            << QStringLiteral("第4行");
        QTest::newRow("unclosed root") << QByteArray("<PRINT><A></A>") << QStringLiteral("第1行");
        // A DOCTYPE is refused outright, even with a harmless entity, and the message names it.
        QTest::newRow("doctype")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaa\">]><r>&a;</r>")
            << QStringLiteral("DOCTYPE");
        QTest::newRow("undeclared entity") << QByteArray("<r>&nbsp;</r>") << QStringLiteral("第1行");
        QTest::newRow("unknown encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"X-NOPE\"?><r/>") << QStringLiteral("X-NOPE");
        // A GB2312 declaration over bytes the GBK decoder cannot read; the message names the
        // declared encoding.
        QTest::newRow("bytes not GBK")
            << QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?><r>\x81\x20</r>") << QStringLiteral("GB2312");
        // Nests one level past kMaxXmlDepth; the message must mention nesting.
        QTest::newRow("too deep") << (QByteArray("<a>").repeated(kMaxXmlDepth + 1) + QByteArray("</a>").repeated(kMaxXmlDepth + 1))
                                  << QStringLiteral("嵌套");
        // An empty file still gives a message with a line marker.
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("第");
    }
    void refusesBadInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, mentions);
        TestProgramFolder folder;
        folder.write("Modal/bad.xml", bytes);
        const QString message = loadError(folder.path("Modal/bad.xml"));
        // Every refusal must name the file.
        QVERIFY2(message.contains(QLatin1String("bad.xml")), qPrintable(message));
        QVERIFY2(message.contains(mentions), qPrintable(message));
    }

    // Long character data (pictures) takes a faster road through the reader;
    // what comes out must be what the plain road gives.
    void longTextsReadAsShortOnes_data()
    {
        QTest::addColumn<QString>("text");
        const QString base64 = EncodeBase64(8000);
        QTest::newRow("base64 lines") << base64;
        QTest::newRow("bare line feeds") << QString(base64).replace("\r\n", "\n");
        QTest::newRow("references inside") << base64 + "&amp;&#20013;";
        QTest::newRow("chinese text") << QString(3000, u'票') + "\r\n" + QString(3000, u'据');
        QTest::newRow("markup character") << base64 + "a &gt; b";
    }
    void longTextsReadAsShortOnes()
    {
        QFETCH(QString, text);
        TestProgramFolder folder;
        // A 5000-character comment comes before the elements, so long comments are checked too.
        // The same text goes into both A and B, so a second long run after the first is also
        // covered.
        const QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R><!-- " + QString(5000, u'c') + " --><A>" + text
                            + "</A><B>" + text + "</B></R>";
        folder.write("long.xml", xml.toUtf8());
        QDomDocument expected;
        // QDomDocument::setContent serves as the plain reading to compare against.
        QVERIFY(expected.setContent(xml.toUtf8()));
        const QDomDocument doc = LoadXmlFile(folder.path("long.xml"));
        QCOMPARE(doc.documentElement().firstChildElement("A").text(), expected.documentElement().firstChildElement("A").text());
        QCOMPARE(doc.documentElement().firstChildElement("B").text(), expected.documentElement().firstChildElement("B").text());
        // The root's first child is the comment, and its text must match too.
        QCOMPARE(doc.documentElement().firstChild().nodeValue(), expected.documentElement().firstChild().nodeValue());
    }

    void errorAfterLongTextKeepsItsLine()
    {
        TestProgramFolder folder;
        // One break after the opening R tag, the breaks inside the Base64 text, then one break
        // before the B tag.
        folder.write("bad.xml", ("<R>\n<A>" + EncodeBase64(8000) + "</A>\n<B></R>").toUtf8());
        const QString message = loadError(folder.path("bad.xml"));
        const int lines = EncodeBase64(8000).count("\n");
        QVERIFY2(message.contains(QStringLiteral("第%1行").arg(lines + 3)), qPrintable(message));
    }

    // Setting a child's text served the library index, the backup's merge
    // and the store, each with a copy of its own that differed in what an
    // empty text and the old element's attributes became; the one helper
    // must give every former caller the element it read back before.
    void setChildText_data()
    {
        // Each row gives the root before the call, the text for child B, and the root after.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::newRow("missing child appended") << "<R><A>1</A></R>" << "2" << "<R><A>1</A><B>2</B></R>";
        QTest::newRow("child keeps its place") << "<R><B>1</B><A/></R>" << "2" << "<R><B>2</B><A/></R>";
        QTest::newRow("empty text, empty element") << "<R><B>1</B></R>" << "" << "<R><B/></R>";
        QTest::newRow("missing child, empty text") << "<R/>" << "" << "<R><B/></R>";
        QTest::newRow("children replaced, attributes kept") << "<R><B k=\"v\">1<C/></B></R>" << "2"
                                                           << "<R><B k=\"v\">2</B></R>";
        QTest::newRow("first of two") << "<R><B>1</B><B>2</B></R>" << "3" << "<R><B>3</B><B>2</B></R>";
    }

    void setChildText()
    {
        QFETCH(QString, before);
        QFETCH(QString, text);
        QFETCH(QString, after);
        // The markup is ASCII, so the Latin-1 conversion leaves the bytes unchanged.
        const QDomDocument doc = ParseXml("<?xml version=\"1.0\" encoding=\"GB2312\"?>" + before.toLatin1(), "t.xml");
        SetChildText(doc.documentElement(), QStringLiteral("B"), text);
        // Section 1 of the CRLF-split output is the line after the declaration, holding the whole
        // root element.
        QCOMPARE(QString::fromLatin1(SerializeXml(doc)).section(QStringLiteral("\r\n"), 1, 1), after);
    }

    void readsChildren()
    {
        // The text t between elements must not count as a child element, and B holds EncodeText
        // output.
        const QDomDocument doc = ParseXml("<?xml version=\"1.0\" encoding=\"GB2312\"?><R><A>x</A>t<B>"
                                              + EncodeText(QStringLiteral("名称")).toLatin1() + "</B><A>y</A></R>",
                                          "t.xml");
        const QDomElement root = doc.documentElement();
        QCOMPARE(ChildElements(root, QStringLiteral("A")).size(), 2);
        QCOMPARE(ChildElements(root, QStringLiteral("A")).last().text(), QStringLiteral("y"));
        // Counts all element children: two A and one B.
        QCOMPARE(ChildElements(root).size(), 3);
        // ChildText takes the first matching child and gives an empty string when none exists.
        QCOMPARE(ChildText(root, QStringLiteral("A")), QStringLiteral("x"));
        QCOMPARE(ChildText(root, QStringLiteral("C")), QString());
        QCOMPARE(DecodedChildText(root, QStringLiteral("B")), QStringLiteral("名称"));
    }

    void missingFileIsNamed()
    {
        TestProgramFolder folder;
        // Even a missing file produces a message that names it.
        QVERIFY(loadError(folder.path("nothing.xml")).contains(QLatin1String("nothing.xml")));
    }

#ifdef Q_OS_LINUX
    void failedSaveKeepsOldFile()
    {
        TestProgramFolder folder;
        const QString path = folder.path("ModalTree.xml");
        // The folder already holds a ModalTree.xml, and its bytes must be unchanged after the
        // failed save.
        const QByteArray old = folder.read("ModalTree.xml");
        QDomDocument doc = NewXmlDocument(QStringLiteral("ModalTree"));
        doc.documentElement().appendChild(doc.createTextNode(QString(100000, u'x')));
        QString message;
        {
            // The limit is far below the 100000 characters written, so the save fails partway. It
            // lasts only for this block and is lifted before the checks.
            FileSizeLimit limit(4096);
            message = saveError(doc, path);
        }
        QVERIFY2(message.contains(QLatin1String("ModalTree.xml")), qPrintable(message));
        QCOMPARE(folder.read("ModalTree.xml"), old);
        // No temporary file is left behind.
        const QStringList expected = {"ModalTree.xml"};
        // Hidden entries are listed too, so a temporary file beside the target would show up.
        QCOMPARE(QDir(folder.path()).entryList({"ModalTree.xml*"}, QDir::Files | QDir::Hidden), expected);

        // A folder that cannot be made at all (its parent is a plain file).
        message = saveError(doc, folder.path("Target.xml/inner.xml"));
        QVERIFY2(message.contains(QLatin1String("inner.xml")), qPrintable(message));
    }
#endif
};

QTEST_GUILESS_MAIN(TestXmlFile)
#include "tst_xmlfile.moc"
