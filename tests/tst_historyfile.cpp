// History.xml as the program reads, changes and writes it, checked against
// the general XML reader and a DOM given the same changes.
#include "app/PrintSnapshot.h"
#include "common/AtomicFile.h"
#include "common/EncodedText.h"
#include "common/ProgramFolder.h"
#include "common/XmlFile.h"
#include "controls/TQmControl.h"
#include "controls/TQmImage.h"
#include "library/HistoryFile.h"
#include "library/HistoryPictures.h"
#include "library/ModalTree.h"
#include "library/PrintHistory.h"
#include "page/Unt_Page.h"
#include "tests/TestHelpers.h"
#include "tests/TestPage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace qm;

namespace {

// Moment passed to every add call below; DomHistory writes the same date and time as literal text,
// so both sides agree only while this stays 2024-03-09 08:07:06.
const QDateTime kWhen(QDate(2024, 3, 9), QTime(8, 7, 6));

// Prefixes the GB2312 declaration and a CRLF; rows that check kept bytes look for this exact line
// break after the declaration.
QByteArray declared(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n" + body;
}

// Builds one record with children in the order ItemID, ItemName, File, Date, Time; ItemName is
// EncodeText of the id taken back as Latin-1, and the time is always 10:00:00, so rows differ only
// by id, file and date.
QByteArray record(const QByteArray &itemId, const QByteArray &file, const QByteArray &date = "2024-01-02")
{
    return "<Item><ItemID>" + itemId + "</ItemID><ItemName>" + EncodeText(QString::fromLatin1(itemId)).toLatin1()
           + "</ItemName><File>" + file + "</File><Date>" + date + "</Date><Time>10:00:00</Time></Item>";
}

// Entries are named R0, R1 and so on in file order, so R0 stands first;
// recentListKeepsTheTenNewest relies on that order, and a count of zero gives an empty list.
QByteArray recentEntries(int count)
{
    QByteArray entries;
    for (int i = 0; i < count; ++i)
        entries += "<Item><Caption>QQ==</Caption><File>R" + QByteArray::number(i) + "</File><Date>2024-01-02</Date>"
                   "<Time>10:00:00</Time></Item>";
    return entries;
}

// The same changes on a DOM, as the general reader sees the file.
class DomHistory {
public:
    // Parses as the general reader does, then adds an empty NearHistory and AllHistory under the
    // root where either is missing; when a file has two NearHistory elements, firstChildElement
    // finds the first, so only that one is ever changed.
    explicit DomHistory(const QByteArray &bytes) : m_doc(ParseXml(bytes, QStringLiteral("History.xml")))
    {
        for (const QString &name : {QStringLiteral("NearHistory"), QStringLiteral("AllHistory")})
            if (root().firstChildElement(name).isNull())
                root().appendChild(m_doc.createElement(name));
    }
    QDomElement root() const { return m_doc.documentElement(); }
    // Looks for the kind by its KindID text among AllHistory's children in document order, so with
    // duplicate ids the first wins; kindName is used only when a new Kind is made, which then goes
    // last with KindID before KindName.
    QDomElement kind(const QString &kindId, const QString &kindName)
    {
        QDomElement all = root().firstChildElement(QStringLiteral("AllHistory"));
        for (QDomElement kind = all.firstChildElement(); !kind.isNull(); kind = kind.nextSiblingElement())
            if (ChildText(kind, QStringLiteral("KindID")) == kindId)
                return kind;
        QDomElement kind = m_doc.createElement(QStringLiteral("Kind"));
        SetChildText(kind, QStringLiteral("KindID"), kindId);
        SetChildText(kind, QStringLiteral("KindName"), kindName);
        all.appendChild(kind);
        return kind;
    }
    // ItemName is EncodeText of the id, matching what the test passes to AddHistoryItem, and the
    // date and time are kWhen written out as text.
    void addRecord(QDomElement kind, const QString &itemId, const QString &file)
    {
        QDomElement item = m_doc.createElement(QStringLiteral("Item"));
        SetChildText(item, QStringLiteral("ItemID"), itemId);
        SetChildText(item, QStringLiteral("ItemName"), EncodeText(itemId));
        SetChildText(item, QStringLiteral("File"), file);
        SetChildText(item, QStringLiteral("Date"), QStringLiteral("2024-03-09"));
        SetChildText(item, QStringLiteral("Time"), QStringLiteral("08:07:06"));
        kind.appendChild(item);
    }
    // Collects every element child of the first NearHistory, whatever its tag, to count the list
    // before adding.
    void addRecent(const QString &file)
    {
        QDomElement near = root().firstChildElement(QStringLiteral("NearHistory"));
        QList<QDomElement> entries;
        for (QDomElement entry = near.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement())
            entries << entry;
        // Removes only the last (oldest) entry per call: with R0..R9 present, R9 goes and ten
        // remain; with thirteen present, one goes and thirteen remain, as
        // recentListKeepsTheTenNewest expects of the program.
        if (entries.size() >= 10)
            near.removeChild(entries.last());
        QDomElement item = m_doc.createElement(QStringLiteral("Item"));
        SetChildText(item, QStringLiteral("Caption"), EncodeText(QStringLiteral("新")));
        SetChildText(item, QStringLiteral("File"), file);
        SetChildText(item, QStringLiteral("Date"), QStringLiteral("2024-03-09"));
        SetChildText(item, QStringLiteral("Time"), QStringLiteral("08:07:06"));
        // Inserted before firstChild, a node rather than an element, so the new entry also
        // precedes any text or comment at the start of the list.
        near.insertBefore(item, near.firstChild());
    }
    QByteArray written() const { return SerializeXml(m_doc); }

private:
    // Owns the whole tree; root() and kind() hand out elements of it, so changes made through them
    // show in written().
    QDomDocument m_doc;
};

// What the general reader makes of bytes, written out in one form.
QByteArray asRead(const QByteArray &bytes)
{
    // Reading and writing again puts the history's own bytes in the same form as
    // DomHistory::written(), so quoting, layout and declaration differences do not fail the
    // comparison while content and order still do.
    return SerializeXml(ParseXml(bytes, QStringLiteral("History.xml")));
}

QStringList recentFiles(const HistoryFile &history)
{
    QStringList files;
    // Files come in the order RecentEntries gives them; the tests expect the newest first.
    for (const HistoryFile::RecentEntry &entry : history.RecentEntries())
        files << entry.file;
    return files;
}

// Builds a fixed kind ({FIXED}, IsFixed 1) holding a copy of template T1 that names its own kind
// through KindID and KindCaption, then the {BANK} kind holding T1 itself. Tests take the copy from
// the first Kind and the original from its next sibling, so this order matters.
QDomDocument library()
{
    QDomDocument doc = NewXmlDocument(QStringLiteral("ModalTree"));
    QDomElement fixed = doc.createElement(QStringLiteral("Kind"));
    SetChildText(fixed, QStringLiteral("Caption"), EncodeText(QStringLiteral("常用模板")));
    SetChildText(fixed, QStringLiteral("ID"), QStringLiteral("{FIXED}"));
    SetChildText(fixed, QStringLiteral("IsFixed"), QStringLiteral("1"));
    QDomElement copy = doc.createElement(QStringLiteral("Item"));
    SetChildText(copy, QStringLiteral("KindID"), QStringLiteral("{BANK}"));
    SetChildText(copy, QStringLiteral("KindCaption"), EncodeText(QStringLiteral("银行")));
    SetChildText(copy, QStringLiteral("File"), QStringLiteral("T1"));
    SetChildText(copy, QStringLiteral("Caption"), EncodeText(QStringLiteral("进账单")));
    fixed.appendChild(copy);
    doc.documentElement().appendChild(fixed);
    QDomElement bank = doc.createElement(QStringLiteral("Kind"));
    SetChildText(bank, QStringLiteral("Caption"), EncodeText(QStringLiteral("银行")));
    SetChildText(bank, QStringLiteral("ID"), QStringLiteral("{BANK}"));
    QDomElement item = doc.createElement(QStringLiteral("Item"));
    SetChildText(item, QStringLiteral("File"), QStringLiteral("T1"));
    SetChildText(item, QStringLiteral("Caption"), EncodeText(QStringLiteral("进账单")));
    bank.appendChild(item);
    doc.documentElement().appendChild(bank);
    return doc;
}

} // namespace

// Each _data slot adds columns and rows; the slot of the same name without _data fetches them with
// QFETCH under the same column names and runs once per row.
class TestHistoryFile : public QObject {
    Q_OBJECT

private slots:
    // A print into a kind that exists and one into a new kind, and eleven
    // recent entries: the file reads as a DOM given the same changes, and
    // what the program does not know stays.
    void changesMatchTheSameChangesOnADom_data()
    {
        // Each row is a whole History.xml as bytes, given unchanged to both HistoryFile::Parse and
        // the DOM.
        QTest::addColumn<QByteArray>("file");
        // Parts that stay byte for byte as they were written.
        QTest::addColumn<QByteArrayList>("kept");
        // The shipped file has neither list, so the adds must create both, while the declaration,
        // its CRLF and the opening tag stay as they were.
        QTest::newRow("as shipped") << declared("<History/>") << QByteArrayList{"encoding=\"GB2312\"?>\r\n<History>"};
        // A file as the program writes it: three recent entries and kind {K1} with two records,
        // which, like the closing tag and its CRLF, must survive byte for byte.
        QTest::newRow("as written")
            << declared("<History><NearHistory>" + recentEntries(3) + "</NearHistory><AllHistory><Kind><KindID>{K1}"
                        "</KindID><KindName>5Lit</KindName>" + record("{T1}", "S1") + record("{T2}", "S2")
                        + "</Kind></AllHistory></History>\r\n")
            << QByteArrayList{record("{T1}", "S1") + record("{T2}", "S2"), "</History>\r\n"};
        // Holds a comment before the root, a root attribute, an unknown element with CDATA, a Kind
        // attribute, raw GB2312 bytes, a processing instruction, ten recent entries, a second
        // NearHistory and a comment after the root; each listed piece must appear unchanged, and
        // the first NearHistory, after AllHistory here, is the one both sides change.
        QTest::newRow("laid out, with what the program does not know")
            << declared("<!-- kept -->\r\n<History version=\"2\">\r\n  <Other a='1'>x<![CDATA[<y>]]></Other>\r\n"
                        "  <AllHistory>\r\n    <Kind id=\"k\"><KindID>{K1}</KindID><KindName>\xd2\xf8\xd0\xd0</KindName>\r\n"
                        "      " + record("{T1}", "S1") + "<?note keep?>\r\n    </Kind>\r\n    <!-- between -->\r\n"
                        "  </AllHistory>\r\n  <NearHistory>" + recentEntries(10) + "</NearHistory>\r\n"
                        "  <NearHistory><Item/></NearHistory>\r\n</History>\r\n<!-- after -->\r\n")
            << QByteArrayList{"<!-- kept -->\r\n<History version=\"2\">", "<Other a='1'>x<![CDATA[<y>]]></Other>",
                              "<Kind id=\"k\"><KindID>{K1}</KindID><KindName>\xd2\xf8\xd0\xd0</KindName>", "<?note keep?>",
                              "<!-- between -->", "<NearHistory><Item/></NearHistory>", "</History>\r\n<!-- after -->\r\n"};
        // A UTF-8 file with a byte order mark and a kind without KindName; no bytes are listed as
        // kept, so only the comparison against the DOM applies.
        QTest::newRow("read by the general reader (byte order mark)")
            << QByteArray("\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?><History><AllHistory><Kind>"
                          "<KindID>{K1}</KindID></Kind></AllHistory></History>")
            << QByteArrayList();
    }
    // Both sides get the same calls in the same order: a record under {K1}, which exists or is
    // created, a record under the new kind {K&2}, whose id needs escaping and whose name ends in
    // CRLF, then eleven recent entries.
    void changesMatchTheSameChangesOnADom()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArrayList, kept);
        HistoryFile history = HistoryFile::Parse(file, QStringLiteral("History.xml"));
        DomHistory dom(file);
        // Where {K1} already exists, the name "ignored" must not replace its own; in the shipped
        // file the kind is created with that name on both sides.
        history.AddHistoryItem(history.FindOrAddHistoryKind(QStringLiteral("{K1}"), QStringLiteral("ignored")),
                               QStringLiteral("{T9}"), EncodeText(QStringLiteral("{T9}")), QStringLiteral("S9"), kWhen);
        dom.addRecord(dom.kind(QStringLiteral("{K1}"), QStringLiteral("ignored")), QStringLiteral("{T9}"),
                      QStringLiteral("S9"));
        history.AddHistoryItem(history.FindOrAddHistoryKind(QStringLiteral("{K&2}"), QStringLiteral("5Lit\r\n")),
                               QStringLiteral("{T8}"), EncodeText(QStringLiteral("{T8}")), QStringLiteral("S8"), kWhen);
        dom.addRecord(dom.kind(QStringLiteral("{K&2}"), QStringLiteral("5Lit\r\n")), QStringLiteral("{T8}"),
                      QStringLiteral("S8"));
        // Eleven adds from an empty list leave N10 down to N1, N0 having dropped on the eleventh;
        // from ten existing entries, each add drops one.
        for (int i = 0; i < 11; ++i) {
            history.AddRecentEntry(EncodeText(QStringLiteral("新")), QStringLiteral("N%1").arg(i), kWhen);
            dom.addRecent(QStringLiteral("N%1").arg(i));
        }
        const QByteArray written = history.Bytes();
        // Both outputs go through the general reader's form, so the history must hold the same
        // elements, texts and order as the DOM.
        QCOMPARE(asRead(written), dom.written());
        // Each kept part must be found verbatim, which asRead's rewritten form could not show.
        for (const QByteArray &part : kept)
            QVERIFY2(written.contains(part), part.constData());
    }

    // One KindName mixes an entity, a reference to CR, a literal CRLF, a lone CR, a hexadecimal
    // reference, raw GB2312 bytes, CDATA and a child element, so the expected text shows the
    // reader's rules: literal CRLF and CR become LF, &#13; stays CR, and the child element's text
    // is included.
    void textsReadAsTheXmlReaderReadsThem()
    {
        const QByteArray file = declared(
            "<History><AllHistory><Kind><KindName>a&amp;b&#13;\r\nc\rd&#x4E2D;\xd6\xd0<![CDATA[<e>]]><x>f</x></KindName>"
            "<KindID>{K}</KindID><Item><ItemID>{T}</ItemID><File>S<!-- no -->1</File><Date>2024-1-2</Date></Item>"
            "</Kind></AllHistory></History>");
        const HistoryFile history = HistoryFile::Parse(file, QStringLiteral("History.xml"));
        const QDomElement kind = ParseXml(file, QStringLiteral("History.xml"))
                                     .documentElement()
                                     .firstChildElement(QStringLiteral("AllHistory"))
                                     .firstChildElement(QStringLiteral("Kind"));
        // Kinds come in file order; the file has one.
        const HistoryFile::Kind read = history.Kinds().constFirst();
        QCOMPARE(read.kindName, ChildText(kind, QStringLiteral("KindName")));
        QCOMPARE(read.kindName, QStringLiteral("a&b\r\nc\nd中中<e>f"));
        QCOMPARE(read.kindId, QStringLiteral("{K}"));
        // Records are looked up by the kind's id field, not by its KindID text.
        const HistoryFile::Record first = history.Records(read.id).constFirst();
        // The comment inside File is dropped and the text around it joined, giving S1.
        QCOMPARE(first.file, QStringLiteral("S1"));
        // A record without ItemName reads with an empty name.
        QCOMPARE(first.itemName, QString());
        // ReadHistoryDate accepts the month and day without leading zeros.
        QCOMPARE(ReadHistoryDate(first.date), QDate(2024, 1, 2));
    }

    // The history's scanner and the general reader share their rules for
    // references, encodings, characters and names: a file reads the same
    // through both, or both refuse it with the general reader's message (a
    // null `read`). What reads, the scanner takes in itself: the general
    // reader would have written the attribute in double quotes.
    void sharedRulesReadAsTheXmlReaderReadsThem_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("read");
        // Rows expect this character when the file's bytes or references are read correctly, and a
        // null QString where both readers must refuse the file.
        const QString zhong = QStringLiteral("中");
        const auto row = [](const char *name, const QByteArray &encoding, const QByteArray &text, const QString &read) {
            QTest::newRow(name) << encoding << text << read;
        };
        row("decimal reference", "GB2312", "&#20013;", zhong);
        row("hexadecimal reference", "GB2312", "&#x4E2D;", zhong);
        row("hexadecimal reference, small digits", "GB2312", "&#x4e2d;", zhong);
        // Only a small x opens a hexadecimal reference; the capital form is refused.
        row("hexadecimal reference, capital X", "GB2312", "&#X4E2D;", QString());
        row("reference beyond the BMP", "GB2312", "&#x1F600;", QStringLiteral("😀"));
        row("reference to a private-use character", "GB2312", "&#xE000;&#57345;", QStringLiteral("\uE000\uE001"));
        row("reference to a line break", "GB2312", "a&#13;&#10;b&#9;", QStringLiteral("a\r\nb\t"));
        row("predefined entities", "GB2312", "&amp;&lt;&gt;&quot;&apos;", QStringLiteral("&<>\"'"));
        row("reference to no character", "GB2312", "&#0;", QString());
        row("reference to a control character", "GB2312", "&#x1;", QString());
        row("reference to a surrogate", "GB2312", "&#xD800;", QString());
        row("reference to U+FFFE", "GB2312", "&#65534;", QString());
        row("reference beyond Unicode", "GB2312", "&#x110000;", QString());
        // A reference with more digits than any integer holds is refused, not wrapped to a smaller
        // number.
        row("reference of endless digits", "GB2312", "&#99999999999999999999999;", QString());
        row("reference without digits", "GB2312", "&#;", QString());
        row("hexadecimal reference without digits", "GB2312", "&#x;", QString());
        row("reference without semicolon", "GB2312", "&#20013 ", QString());
        row("entity without semicolon", "GB2312", "&amp ", QString());
        row("entity in capitals", "GB2312", "&AMP;", QString());
        row("undeclared entity", "GB2312", "&nbsp;", QString());
        row("lone ampersand", "GB2312", "a & b", QString());
        row("tab, line feed and DEL", "GB2312", "a\tb\nc\x7f", QStringLiteral("a\tb\nc\x7f"));
        row("control character", "GB2312", "a\x01", QString());
        row("control character in a comment", "GB2312", "a<!-- \x1f -->", QString());
        // The row name says these bytes are GBK, yet the file declares GB2312 and still reads.
        row("GBK, declared GB2312", "GB2312", "\xd6\xd0", zhong);
        row("declared gb2312", "gb2312", "\xd6\xd0", zhong);
        row("declared GBK", "GBK", "\xd6\xd0", zhong);
        row("declared gbk", "gbk", "\xd6\xd0", zhong);
        row("declared CP936", "CP936", "\xd6\xd0", zhong);
        row("declared x-gbk", "x-gbk", "\xd6\xd0", zhong);
        // The extra four bytes form a sequence only GB18030 has, so the declared name must select
        // that full encoding.
        row("declared GB18030", "GB18030", "\xd6\xd0\x81\x30\x81\x30", QStringLiteral("中\u0080"));
        row("declared Windows-936", "Windows-936", "\xd6\xd0", zhong);
        row("bytes that are no GBK", "GB2312", "\x81\x20", QString());
        row("declared UTF-8", "UTF-8", "\xe4\xb8\xad", zhong);
        row("declared utf-8", "utf-8", "\xe4\xb8\xad", zhong);
        row("declared utf8", "utf8", "\xe4\xb8\xad", zhong);
        // With no encoding in the declaration the bytes are read as UTF-8.
        row("no encoding declared", "", "\xe4\xb8\xad", zhong);
        row("bytes that are no UTF-8", "UTF-8", "\xc0\x80", QString());
        row("U+FFFF in UTF-8", "UTF-8", "\xef\xbf\xbf", QString());
        row("unknown encoding", "X-NOPE", "a", QString());
        // Letters, digits, dot, hyphen and underscore in element and attribute names must be
        // accepted, a single-quoted attribute included.
        row("names of every ASCII kind", "GB2312", "<a.b-c_d1 f_2='x'>y</a.b-c_d1>", QStringLiteral("y"));
        row("name starting with a digit", "GB2312", "<1a>y</1a>", QString());
        row("name starting with a hyphen", "GB2312", "<-a>y</-a>", QString());
    }
    // Builds a file whose KindName holds the row's text, under a declaration naming the row's
    // encoding or none when it is empty, and reads it through both readers.
    void sharedRulesReadAsTheXmlReaderReadsThem()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, text);
        QFETCH(QString, read);
        const QByteArray declaration = encoding.isEmpty()
                                           ? QByteArray("<?xml version=\"1.0\"?>")
                                           : "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
        // The root's attribute v='1' is single-quoted, which the general writer would rewrite in
        // double quotes.
        const QByteArray file = declaration + "\r\n<History v='1'><NearHistory/><AllHistory><Kind><KindName>" + text
                                + "</KindName></Kind></AllHistory></History>\r\n";
        const QString path = QStringLiteral("History/History.xml");
        QString general;
        const QString generalError = ErrorOf([&] {
            const QDomElement root = ParseXml(file, path).documentElement();
            general = ChildText(root.firstChildElement(QStringLiteral("AllHistory")).firstChildElement(QStringLiteral("Kind")),
                                QStringLiteral("KindName"));
        });
        HistoryFile history;
        const QString historyError = ErrorOf([&] { history = HistoryFile::Parse(file, path); });
        // ErrorOf gives each reader's message, empty when it read; the two must be identical,
        // refusal or not.
        QCOMPARE(historyError, generalError);
        // A null expected text means this row must be refused.
        QCOMPARE(generalError.isEmpty(), !read.isNull());
        if (read.isNull())
            return;
        QCOMPARE(general, read);
        QCOMPARE(history.Kinds().constFirst().kindName, read);
        // The attribute still in single quotes shows the history kept the root tag's own bytes
        // instead of writing them anew.
        QVERIFY(history.Bytes().contains("v='1'"));
    }

    // What the program writes into the history reads back as the general
    // writer's text does: escaped the same, with what XML forbids left out.
    void writtenTextsReadAsTheXmlWriterWritesThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("markup characters") << QStringLiteral("a&b<c>d\"e'f]]>g");
        QTest::newRow("line breaks") << QStringLiteral("a\r\nb\rc\nd\te");
        QTest::newRow("beyond ASCII") << QStringLiteral("中文 😀 ∑");
        QTest::newRow("references written out") << QStringLiteral("&#20013;&amp;");
        QTest::newRow("private-use characters") << QStringLiteral("\uE000 0\uE001");
        // Control characters and U+FFFE and U+FFFF are not allowed in XML, so both writers are
        // expected to leave them out.
        QTest::newRow("characters XML forbids")
            << QStringLiteral("a\x01") + QChar(0xFFFE) + QStringLiteral("b\x1f") + QChar(0xFFFF) + QStringLiteral("c");
    }
    // General is what the DOM writer and reader make of the text; the history writes the same text
    // as a kind name, item id and item name, then reads its own output.
    void writtenTextsReadAsTheXmlWriterWritesThem()
    {
        QFETCH(QString, text);
        QDomDocument doc = NewXmlDocument(QStringLiteral("R"));
        SetChildText(doc.documentElement(), QStringLiteral("T"), text);
        const QString general = ChildText(ParseXml(SerializeXml(doc), QStringLiteral("R.xml")).documentElement(),
                                          QStringLiteral("T"));
        HistoryFile history = HistoryFile::Parse(declared("<History/>"), QStringLiteral("History.xml"));
        history.AddHistoryItem(history.FindOrAddHistoryKind(QStringLiteral("{K}"), text), text, text,
                               QStringLiteral("S1"), kWhen);
        const QByteArray written = history.Bytes();
        // Every byte written is ASCII, so characters beyond it must go out as references rather
        // than raw GB2312 bytes.
        QVERIFY(std::all_of(written.cbegin(), written.cend(), [](char c) { return uchar(c) < 0x80; }));
        const HistoryFile read = HistoryFile::Parse(written, QStringLiteral("History.xml"));
        // Reading the written bytes and writing them again must give the same bytes, so a second
        // save changes nothing.
        QCOMPARE(read.Bytes(), written);
        const HistoryFile::Kind kind = read.Kinds().constFirst();
        QCOMPARE(kind.kindName, general);
        QCOMPARE(read.Records(kind.id).constFirst().itemId, general);
    }

    void malformedFilesAreRefusedNamingTheFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("unclosed") << declared("<History><AllHistory></History>");
        QTest::newRow("crossed") << declared("<History><A><B></A></B></History>");
        QTest::newRow("two roots") << declared("<History/><History/>");
        QTest::newRow("text after the root") << declared("<History/>x");
        QTest::newRow("unknown entity") << declared("<History>&nbsp;</History>");
        QTest::newRow("reference to no character") << declared("<History>&#0;</History>");
        QTest::newRow("cdata end in text") << declared("<History>]]></History>");
        QTest::newRow("attribute twice") << declared("<History a='1' a='2'/>");
        QTest::newRow("bytes that are no GBK") << declared("<History>\xff\xfe</History>");
        QTest::newRow("control character") << declared("<History>\x01</History>");
        QTest::newRow("document type") << declared("<!DOCTYPE History><History/>");
        // Eighty nested elements lie beyond the depth the reader accepts.
        QTest::newRow("nested too deep") << declared(QByteArray("<a>").repeated(80) + QByteArray("</a>").repeated(80));
        // An empty file has no root and must be refused too.
        QTest::newRow("empty") << QByteArray();
    }
    void malformedFilesAreRefusedNamingTheFile()
    {
        QFETCH(QByteArray, file);
        const QString message = ErrorOf([&] { HistoryFile::Parse(file, QStringLiteral("History/History.xml")); });
        // Only the file name is checked, since the message may give the path in another form.
        QVERIFY2(message.contains(QStringLiteral("History.xml")), qPrintable(message));
    }

    // The side bar and the start-up check read the recent list in one pass
    // over the file: they accept and refuse what a whole reading does, a
    // flaw far into a large file included.
    void recentListAloneReadsAsTheWholeFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        // Two hundred thousand records put any flaw at the end far past the recent list, which a
        // one-pass reader must still reach.
        const QByteArray kind = "<AllHistory><Kind><KindID>{K1}</KindID>" + record("{T1}", "S1").repeated(200000);
        QTest::newRow("as shipped") << declared("<History/>");
        QTest::newRow("recent list after the records")
            << declared("<History><!-- x --><AllHistory><Kind><KindID>{K1}</KindID>" + record("{T1}", "S1")
                        + "</Kind></AllHistory>\r\n<NearHistory>" + recentEntries(4) + "</NearHistory></History>");
        QTest::newRow("read by the general reader (byte order mark)")
            << QByteArray("\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?><History><NearHistory>"
                          + recentEntries(2) + "</NearHistory></History>");
        QTest::newRow("large") << declared("<History><NearHistory>" + recentEntries(3) + "</NearHistory>" + kind
                                           + "</Kind></AllHistory></History>\r\n");
        // Kind is never closed at the end of the large file.
        QTest::newRow("large, unclosed at the end")
            << declared("<History><NearHistory>" + recentEntries(3) + "</NearHistory>" + kind + "</AllHistory></History>");
        // Bytes that are not GBK come after the records.
        QTest::newRow("large, no GBK at the end")
            << declared("<History><NearHistory>" + recentEntries(3) + "</NearHistory>" + kind
                        + "</Kind>\xff\xfe</AllHistory></History>");
        QTest::newRow("unclosed") << declared("<History><AllHistory></History>");
        QTest::newRow("nested too deep") << declared(QByteArray("<a>").repeated(80) + QByteArray("</a>").repeated(80));
        // The two rows sit on either side of the depth limit: 62 wrapping elements are refused, 61
        // read.
        QTest::newRow("a record as written, nested too deep")
            << declared("<History>" + QByteArray("<a>").repeated(62) + record("{T1}", "S1") + QByteArray("</a>").repeated(62)
                        + "</History>");
        QTest::newRow("a record as written, one deeper allowed")
            << declared("<History>" + QByteArray("<a>").repeated(61) + record("{T1}", "S1") + QByteArray("</a>").repeated(61)
                        + "</History>");
        // The flaw is inside a record's File text, so the one-pass reader must check records it
        // does not keep.
        QTest::newRow("a record with a reference to no character")
            << declared("<History><AllHistory><Kind>" + record("{T1}", "S&#0;1") + "</Kind></AllHistory></History>");
        QTest::newRow("a record with a cdata end")
            << declared("<History><AllHistory><Kind>" + record("{T1}", "S]]>1") + "</Kind></AllHistory></History>");
        // A reference to CR, a raw line feed and a tab in a record are allowed and must read.
        QTest::newRow("a record with line breaks")
            << declared("<History><AllHistory><Kind>" + record("{T1}", "S&#13;\n1\t") + "</Kind></AllHistory></History>");
        QTest::newRow("empty") << QByteArray();
    }
    // Writes the row's bytes as the program's history file, then compares a whole reading against
    // LoadRecentEntries on the same file: the same error message, empty when both read, and the
    // same files.
    void recentListAloneReadsAsTheWholeFile()
    {
        QFETCH(QByteArray, file);
        DescribedFolder folder;
        // Removes any history file first, so the folder holds this row's bytes alone.
        QFile::remove(HistoryFile::FilePath());
        folder.write(QStringLiteral("History/History.xml"), file);
        QStringList whole;
        const QString wholeError = ErrorOf([&] { whole = recentFiles(HistoryFile::Parse(file, HistoryFile::FilePath())); });
        QStringList alone;
        const QString aloneError = ErrorOf([&] {
            for (const HistoryFile::RecentEntry &entry : HistoryFile::LoadRecentEntries())
                alone << entry.file;
        });
        QCOMPARE(aloneError, wholeError);
        QCOMPARE(alone, whole);
    }

    void recentListKeepsTheTenNewest_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("empty") << 0 << 1;
        QTest::newRow("nine") << 9 << 10;
        QTest::newRow("ten: the oldest drops") << 10 << 10;
        QTest::newRow("more than ten: one drops per print") << 13 << 13;
    }
    // With R0 up to R(before-1) present, adding NEW puts it first and keeps R0 up to R(after-2):
    // for ten, NEW and R0..R8 remain and R9 drops; for thirteen, NEW and R0..R11 remain.
    void recentListKeepsTheTenNewest()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        HistoryFile history = HistoryFile::Parse(
            declared("<History><NearHistory>" + recentEntries(before) + "</NearHistory></History>"), "History.xml");
        history.AddRecentEntry(EncodeText(QStringLiteral("新")), QStringLiteral("NEW"), kWhen);
        QStringList expected{QStringLiteral("NEW")};
        for (int i = 0; i < after - 1; ++i)
            expected << QStringLiteral("R%1").arg(i);
        QCOMPARE(recentFiles(history), expected);
        const HistoryFile::RecentEntry newest = history.RecentEntries().constFirst();
        // Date and time are kept as separate fields, both taken from kWhen.
        QCOMPARE(newest.date + QLatin1Char(' ') + newest.time, QStringLiteral("2024-03-09 08:07:06"));
        // The caption is stored as given, encoded, and decodes back to the text.
        QCOMPARE(DecodeText(newest.caption), QStringLiteral("新"));
    }

    // A print from the library is recorded once, a print from a copy in the
    // fixed kind twice: under the template's own kind and under the fixed
    // kind, both records naming the one snapshot of the page as printed.
    void printIsRecordedWithItsSnapshot_data()
    {
        QTest::addColumn<bool>("fromCopy");
        QTest::addColumn<QStringList>("kinds");
        // Each expected kind is written as KindID, a colon and the decoded name, in the order the
        // history lists them.
        QTest::newRow("from its kind") << false << QStringList{"{BANK}:银行"};
        QTest::newRow("from the fixed kind") << true << QStringList{"{BANK}:银行", "{FIXED}:常用模板"};
    }
    // Prints a page holding one edit with a text, either from the template in {BANK} or from its
    // copy in the fixed kind, then reads the history back from disk.
    void printIsRecordedWithItsSnapshot()
    {
        QFETCH(bool, fromCopy);
        QFETCH(QStringList, kinds);
        PageFixture fixture;
        PlaceControl(*fixture.page, QStringLiteral("TQmEdit"), QStringLiteral("Qm1"))->setProperty("Text", "填写的值");
        const QDomDocument doc = library();
        const QDomElement fixed = doc.documentElement().firstChildElement(QStringLiteral("Kind"));
        // The copy is the fixed kind's Item, the original the Item of the kind after it.
        const QDomElement entry = (fromCopy ? fixed : fixed.nextSiblingElement()).firstChildElement(QStringLiteral("Item"));

        const QString file = RecordPrint(*fixture.page, entry, kWhen);
        // The snapshot is named by a braced 36-character identifier of capital hexadecimal digits
        // and hyphens.
        QVERIFY(QRegularExpression(QStringLiteral("^\\{[0-9A-F-]{36}\\}$")).match(file).hasMatch());

        const HistoryFile history = HistoryFile::Load();
        QStringList recorded;
        for (const HistoryFile::Kind &kind : history.Kinds()) {
            recorded << kind.kindId + QLatin1Char(':') + DecodeText(kind.kindName);
            const QList<HistoryFile::Record> records = history.Records(kind.id);
            // Each kind holds exactly one record, and all of them name the same snapshot file.
            QCOMPARE(records.size(), 1);
            QCOMPARE(records.first().itemId, QStringLiteral("T1"));
            QCOMPARE(DecodeText(records.first().itemName), QStringLiteral("进账单"));
            QCOMPARE(records.first().file, file);
            QCOMPARE(records.first().date + QLatin1Char(' ') + records.first().time, QStringLiteral("2024-03-09 08:07:06"));
        }
        QCOMPARE(recorded, kinds);
        // The recent list holds the print once, even when it is recorded under two kinds.
        QCOMPARE(recentFiles(history), QStringList{file});
        // The records' children in the order other readers expect.
        const QDomElement kept = LoadXmlFile(HistoryFile::FilePath())
                                     .documentElement()
                                     .firstChildElement(QStringLiteral("AllHistory"))
                                     .firstChildElement(QStringLiteral("Kind"))
                                     .firstChildElement(QStringLiteral("Item"));
        QStringList children;
        for (QDomElement child = kept.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            children << child.tagName();
        // The records' children must keep this order on disk.
        QCOMPARE(children, (QStringList{"ItemID", "ItemName", "File", "Date", "Time"}));

        fixture.page->ClearPage();
        // LoadSnapshot returns an empty string when the page loads without a problem, and the
        // edit's text comes back from the snapshot.
        QCOMPARE(LoadSnapshot(*fixture.page, file), QString());
        QCOMPARE(fixture.page->findChild<TQmControl *>(QStringLiteral("Qm1"))->property("Text").toString(),
                 QStringLiteral("填写的值"));
    }

    // A counter prints one form all day: its picture is kept once, each
    // snapshot naming it, and each snapshot shows it again. Snapshots that
    // carry their picture (written before) show theirs as ever; a picture
    // gone bad keeps only itself from showing.
    void snapshotsShareTheirPicture()
    {
        PageFixture fixture;
        // A 300 by 200 picture; its exact bytes are what the pictures folder and every reload must
        // give back.
        const QByteArray jpeg = SolidJpeg(QSize(300, 200), Qt::darkCyan);
        auto *form = qobject_cast<TQmImage *>(PlaceControl(*fixture.page, QStringLiteral("TQmImage"), QStringLiteral("Qm1")));
        QVERIFY(form->SetPictureBytes(jpeg));
        PlaceControl(*fixture.page, QStringLiteral("TQmEdit"), QStringLiteral("Qm2"))->setProperty("Text", "填写的值");
        const QDomDocument doc = library();
        const QDomElement entry =
            doc.documentElement().firstChildElement(QStringLiteral("Kind")).nextSiblingElement().firstChildElement(
                QStringLiteral("Item"));
        // Two prints of the same page must leave one file in the pictures folder, holding the
        // picture's bytes unchanged.
        const QStringList prints{RecordPrint(*fixture.page, entry, kWhen), RecordPrint(*fixture.page, entry, kWhen)};
        const QStringList kept = QDir(ProgramPath(QStringLiteral("History/Pictures"))).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        const QString stored = ProgramPath(QStringLiteral("History/Pictures/")) + kept.first();
        QCOMPARE(ReadWholeFile(stored), jpeg);
        // A snapshot named WrittenBefore is saved straight from the page, so it carries its
        // picture inside as before.
        fixture.page->SaveDocument(SnapshotPath(QStringLiteral("WrittenBefore")), true);
        // The first 60 characters of the picture's text form stand in for the whole inline picture
        // when searching a snapshot.
        const QByteArray inlined = form->StrImage().left(60).toLatin1();
        const auto shown = [&] { return fixture.page->ControlNamed(QStringLiteral("Qm1")); };
        // The two prints must be packed, smaller than their unpacked document, without the inline
        // picture and naming one picture; WrittenBefore must be plain XML naming none. Each must
        // reload the picture and the text.
        for (const QString &file : prints + QStringList{QStringLiteral("WrittenBefore")}) {
            const bool apart = file != QLatin1String("WrittenBefore");
            QCOMPARE(SnapshotDocument(SnapshotPath(file)).contains(inlined), !apart);
            // Written since pictures are kept apart, a snapshot is kept packed.
            const QByteArray stored = ReadWholeFile(SnapshotPath(file));
            QCOMPARE(stored.startsWith("<?xml"), !apart);
            QVERIFY(!apart || stored.size() < SnapshotDocument(SnapshotPath(file)).size());
            QCOMPARE(SnapshotPictureNames(SnapshotPath(file)).size(), apart ? 1 : 0);
            fixture.page->ClearPage();
            QCOMPARE(LoadSnapshot(*fixture.page, file), QString());
            QCOMPARE(qobject_cast<TQmImage *>(shown())->PictureBytes(), jpeg);
            QCOMPARE(fixture.page->ControlNamed(QStringLiteral("Qm2"))->property("Text").toString(), QStringLiteral("填写的值"));
        }
        // Replacing the kept picture with another image's bytes stands for a picture gone bad.
        WriteFileAtomically(stored, SolidJpeg(QSize(300, 200), Qt::red));
        fixture.page->ClearPage();
        const QString problem = LoadSnapshot(*fixture.page, prints.first());
        // The problem names the damaged picture's file, the image shows nothing, and the edit's
        // text still loads.
        QVERIFY2(problem.contains(kept.first()), qPrintable(problem));
        QVERIFY(qobject_cast<TQmImage *>(shown())->PictureBytes().isEmpty());
        QCOMPARE(fixture.page->ControlNamed(QStringLiteral("Qm2"))->property("Text").toString(), QStringLiteral("填写的值"));
        // Printed again, the sound picture takes the damaged one's place.
        QVERIFY(qobject_cast<TQmImage *>(shown())->SetPictureBytes(jpeg));
        RecordPrint(*fixture.page, entry, kWhen);
        // Printing the sound picture again writes its bytes back over the damaged file.
        QCOMPARE(ReadWholeFile(stored), jpeg);
    }

    // A packed snapshot that does not unpack as written is refused as any
    // unreadable snapshot is, in the XML reader's words; nothing of it
    // reaches the page, and it names no picture.
    void damagedPackedSnapshotIsRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("bytes flipped in the stream") << "flipped";
        QTest::newRow("cut off") << "cut";
        QTest::newRow("claims more than it holds") << "claim";
        QTest::newRow("claims beyond the reader's limit") << "huge claim";
        QTest::newRow("mark alone") << "mark";
    }
    void damagedPackedSnapshotIsRefused()
    {
        QFETCH(QString, damage);
        PageFixture fixture;
        PlaceControl(*fixture.page, QStringLiteral("TQmEdit"), QStringLiteral("Qm1"))->setProperty("Text", "填写的值");
        const QDomDocument doc = library();
        const QDomElement entry =
            doc.documentElement().firstChildElement(QStringLiteral("Kind")).nextSiblingElement().firstChildElement(
                QStringLiteral("Item"));
        // Records one print so a packed snapshot exists on disk to damage.
        const QString file = RecordPrint(*fixture.page, entry, kWhen);
        const QString path = SnapshotPath(file);
        QByteArray stored = ReadWholeFile(path);
        // A packed snapshot does not start with '<', unlike an XML one.
        QVERIFY(!stored.startsWith('<'));
        // The mark, the unpacked size (four bytes, big-endian), the stream.
        const qsizetype mark = stored.size() - qCompress(SnapshotDocument(path), 9).size();
        // Flipped inverts the middle byte; cut drops the last third; claim adds one to the size's
        // third byte, 256 more than the stream holds; huge claim sets the top byte to 0x7f, over
        // two billion bytes; mark keeps the mark alone.
        if (damage == QLatin1String("flipped"))
            stored[stored.size() / 2] = char(~stored.at(stored.size() / 2));
        else if (damage == QLatin1String("cut"))
            stored.chop(stored.size() / 3);
        else if (damage == QLatin1String("claim"))
            stored[mark + 2] = char(stored.at(mark + 2) + 1);
        else if (damage == QLatin1String("huge claim"))
            stored[mark] = char(0x7f);
        else
            stored.truncate(mark);
        // Removes the file so the damaged bytes are written in its place.
        QFile::remove(path);
        WriteFileAtomically(path, stored);
        // Bytes that do not unpack come back from SnapshotDocument as stored, so the load fails
        // with the XML reader's message for those same bytes.
        QCOMPARE(SnapshotDocument(path), stored);
        fixture.page->ClearPage();
        const QString message = ErrorOf([&] { LoadSnapshot(*fixture.page, file); });
        // The message names the snapshot's path in the platform's separators, and must be exactly
        // what the reader gives for the stored bytes.
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
        QCOMPARE(message, ErrorOf([&] { ParseXml(stored, path); }));
        // Nothing from the damaged snapshot reaches the page, and no picture is named by it.
        QVERIFY(fixture.page->ControlsInDocumentOrder().isEmpty());
        QVERIFY(SnapshotPictureNames(path).isEmpty());
    }

    // The file written by another program is read again; what was saved
    // here is used as it is.
    void fileChangedOnDiskIsReadAgain()
    {
        DescribedFolder folder;
        // Saves one entry and loads it back, then replaces the file on disk; the next Load must
        // return the new file's entries, R0 and R1, rather than MINE.
        HistoryFile history = HistoryFile::Load();
        history.AddRecentEntry(QStringLiteral("QQ=="), QStringLiteral("MINE"), kWhen);
        history.Save();
        QCOMPARE(recentFiles(HistoryFile::Load()), QStringList{QStringLiteral("MINE")});
        QFile::remove(HistoryFile::FilePath());
        folder.write(QStringLiteral("History/History.xml"),
                     declared("<History><NearHistory>" + recentEntries(2) + "</NearHistory></History>"));
        QCOMPARE(recentFiles(HistoryFile::Load()), (QStringList{QStringLiteral("R0"), QStringLiteral("R1")}));
    }

    void failedSaveNamesTheFileAndKeepsIt()
    {
        DescribedFolder folder;
        QFile::remove(HistoryFile::FilePath());
        // A folder, with a child inside, stands at the file's path, so the save cannot write
        // there.
        QDir().mkpath(HistoryFile::FilePath() + QStringLiteral("/blocked"));
        const HistoryFile history = HistoryFile::Parse(declared("<History/>"), QStringLiteral("History.xml"));
        const QString message = ErrorOf([&] { history.Save(); });
        // The failure's message names the file, and the folder at its path is left where it was.
        QVERIFY2(message.contains(QStringLiteral("History.xml")), qPrintable(message));
        QVERIFY(QFileInfo(HistoryFile::FilePath()).isDir());
    }

    void snapshotNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("refused");
        // Only a bare identifier is accepted; parent folders, absolute and backslash paths, the
        // index's name in any letter case, and an empty name must be refused.
        QTest::newRow("identifier") << "{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}" << false;
        QTest::newRow("parent folder") << "../ModalTree" << true;
        QTest::newRow("absolute") << "/etc/passwd" << true;
        QTest::newRow("windows path") << "..\\x" << true;
        QTest::newRow("the index itself") << "History" << true;
        QTest::newRow("the index in other letters") << "hiSTory" << true;
        QTest::newRow("empty") << "" << true;
    }
    // An accepted name must give a path directly inside the History folder; a refused one must
    // raise a message.
    void snapshotNamesStayInTheFolder()
    {
        QFETCH(QString, file);
        QFETCH(bool, refused);
        DescribedFolder folder;
        QString path;
        const QString message = ErrorOf([&] { path = SnapshotPath(file); });
        QCOMPARE(!message.isEmpty(), refused);
        if (!refused)
            QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder.path(QStringLiteral("History"))).absoluteFilePath());
    }
};

// Runs every private slot as a test, each _data slot feeding its slot row by row.
QTEST_MAIN(TestHistoryFile)
#include "tst_historyfile.moc"
