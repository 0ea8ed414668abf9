/*
 * Tests for TargetStore, which reads and writes Target.xml: a list of kinds, each with a name, a
 * type and columns of fields. Most tests build a hand-indented store with kindXml and storeXml and
 * write it into a fresh program folder. They then act through one TargetStore and read the file
 * back with a second, fresh store (tableOnDisk) to see what was really saved. The tests expect
 * every change method to write the file at once, to keep the change in memory if the write fails,
 * and to name Target.xml in any error. The last test covers the program-wide store that loadStore
 * and store() give.
 */
#include "common/EncodedText.h"
#include "common/ProgramFolder.h"
#include "common/QmError.h"
#include "targets/TargetStore.h"
#include "tests/TestProgramFolder.h"
#include "tests/TestHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTest>

using namespace qm;

namespace {

// A kind's columns as a file holds them: each the field name, then the values
// of the records.
using Columns = QList<QStringList>;

// Builds one element as text; `text` goes in unescaped, which is enough here because callers pass
// encoded texts or tags built by this helper.
QString element(const QString &name, const QString &text)
{
    return QStringLiteral("<%1>%2</%1>").arg(name, text);
}

// A null `type` leaves the "Type" element out.
QString kindXml(const QString &name, const QString &type, const Columns &columns)
{
    // Each column becomes a Value element: a FieldName, then one Field per record, all passed
    // through EncodeText. The type text is written raw.
    QString values;
    for (const QStringList &column : columns) {
        QString value = element(QStringLiteral("FieldName"), EncodeText(column.first()));
        for (const QString &field : column.mid(1))
            value += element(QStringLiteral("Field"), EncodeText(field));
        values += element(QStringLiteral("Value"), value);
    }
    // Children come in the order KindName, Type, Values; renameAndRetype expects the store to keep
    // that same order.
    return element(QStringLiteral("Kind"), element(QStringLiteral("KindName"), EncodeText(name))
                                               + (type.isNull() ? QString() : element(QStringLiteral("Type"), type))
                                               + element(QStringLiteral("Values"), values));
}

// Indented by hand: our own writes are not, so a file without this indentation
// has been written by the store.
QByteArray storeXml(const QStringList &kinds)
{
    // Each kind is put on its own line after two spaces, which yields the kHandIndented marker
    // whenever there is at least one kind.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Target>\r\n");
    for (const QString &kind : kinds)
        xml += QStringLiteral("  ") + kind + QStringLiteral("\r\n");
    return (xml + QStringLiteral("</Target>\r\n")).toUtf8();
}

// Found only in files storeXml made with at least one kind. storeValue checks that it is gone,
// which shows that the store rewrote the file.
const QByteArray kHandIndented = "\r\n  <Kind>";

// A kind as the clerk sees it in the grid: the column names, then one line per
// record; "-" where a column has no field for the record.
QStringList table(const QDomElement &kind)
{
    QStringList names;
    for (const QDomElement &column : TargetStore::columns(kind))
        names << TargetStore::columnName(column);
    // The first line holds the column names joined by '|'.
    QStringList lines{names.join(u'|')};
    for (const Record &record : TargetStore::records(kind)) {
        QStringList values;
        for (const QDomElement &field : record)
            values << (field.isNull() ? QStringLiteral("-") : TargetStore::fieldValue(field));
        lines << values.join(u'|');
    }
    return lines;
}

// What a fresh run of the program reads from the file.
QStringList tableOnDisk(const TestProgramFolder &folder, const QString &kindName)
{
    // A new store on the same path reads only what was saved, not what the store under test holds
    // in memory.
    const TargetStore fresh(folder.path("Target.xml"));
    const QDomElement kind = fresh.FindKind(kindName);
    // A missing kind gives one marker line, so it cannot be mistaken for an empty table.
    return kind.isNull() ? QStringList{QStringLiteral("(no kind)")} : table(kind);
}

QStringList kindNames(const TargetStore &store)
{
    QStringList names;
    for (const KindEntry &entry : store.kinds())
        names << entry.name;
    return names;
}


// The program folder with a store that holds no kind yet: the shipped one
// holds the sample templates' data objects.
struct EmptyStoreFolder : TestProgramFolder {
    // Runs after the TestProgramFolder constructor has set up the folder, so it replaces the
    // shipped Target.xml.
    EmptyStoreFolder() { write("Target.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Target/>\n"); }
};

// 28 two-byte characters plus 3 more: 56 + 6 = 62 GBK bytes. Base64 turns these into 84
// characters, more than one 76-character line, so the encoded text wraps onto two lines.
const QString kLongName = QString(28, QChar(u'票')) + QStringLiteral("据名称");  // 62 GBK bytes: two lines

} // namespace

class TestTargetStore : public QObject {
    Q_OBJECT
private slots:
    // A null name finds nothing either, even in an empty store.
    void emptyStoreListsNothing()
    {
        EmptyStoreFolder folder;
        TargetStore store(folder.path("Target.xml"));
        QVERIFY(store.kinds().isEmpty());
        QVERIFY(store.FindKind(QStringLiteral("收款人")).isNull());
        QVERIFY(store.FindKind(QString()).isNull());
    }

    void kindNameOf57BytesKeepsItsLineBreak()
    {
        EmptyStoreFolder folder;
        // 28 two-byte characters plus one ASCII letter: 57 GBK bytes, which is exactly one full
        // 76-character base64 line.
        const QString name = QString(28, QChar(u'票')) + QLatin1Char('X');
        const QByteArray gbk = QStringEncoder("GBK").encode(name);
        QCOMPARE(gbk.size(), 57);
        // A temporary store is enough: AddKind saves before the temporary is destroyed, so the
        // fresh store below sees the kind.
        TargetStore(folder.path("Target.xml")).AddKind(name, KindType::Group);

        const TargetStore fresh(folder.path("Target.xml"));
        const QDomElement kind = fresh.FindKind(name);
        QVERIFY(!kind.isNull());
        // The saved name is the base64 of the GBK bytes with the trailing CR LF kept. Reading the
        // name back still gives the plain text.
        QCOMPARE(kind.firstChildElement("KindName").text(), QString::fromLatin1(gbk.toBase64()) + QStringLiteral("\r\n"));
        QCOMPARE(kindNames(fresh), QStringList{name});
    }

    void namesRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("chinese") << QStringLiteral("收款人");
        QTest::newRow("two lines") << kLongName;
        // Holds characters that GBK cannot encode; the row checks that they still come back
        // unchanged.
        QTest::newRow("beyond GBK") << QStringLiteral("客户😀𠀋");
        QTest::newRow("inner blank") << QStringLiteral("中国 银行");
    }
    void namesRoundTrip()
    {
        QFETCH(QString, name);
        EmptyStoreFolder folder;
        TargetStore store(folder.path("Target.xml"));
        const QDomElement kind = store.AddKind(name, KindType::Single);
        // The new kind has one default column. Renaming it and adding a record with the same text
        // runs the name through the kind, column and field encodings.
        store.renameColumn(TargetStore::columns(kind).first(), name);
        store.addRecord(kind, TargetStore::columns(kind).first(), name);

        const TargetStore fresh(folder.path("Target.xml"));
        QCOMPARE(kindNames(fresh), QStringList{name});
        const QDomElement found = fresh.FindKind(name);
        QVERIFY(!TargetStore::FindColumn(found, name).isNull());
        // One header line and one record line, both the name.
        QCOMPARE(table(found), (QStringList{name, name}));
    }

    // Other programs break the encoded text differently; the same name must
    // still be found and the same value not stored twice.
    void lookupsIgnoreLineBreakForm_data()
    {
        QTest::addColumn<QString>("lineBreak");
        QTest::newRow("CR LF kept as references") << QStringLiteral("&#13;&#10;");
        QTest::newRow("raw CR LF") << QStringLiteral("\r\n");
        QTest::newRow("bare LF") << QStringLiteral("\n");
        QTest::newRow("no break") << QString();
    }
    void lookupsIgnoreLineBreakForm()
    {
        QFETCH(QString, lineBreak);
        EmptyStoreFolder folder;
        // One column named kLongName holding one record with the same text. Its encoded texts are
        // long enough to carry line breaks.
        QString kind = kindXml(kLongName, QStringLiteral("0"), {{kLongName, kLongName}});
        // Rewrites every CR LF in the kind, which here can come only from the encoded texts, into
        // the row's line-break form.
        kind.replace(QStringLiteral("\r\n"), lineBreak);
        folder.write("Target.xml", storeXml({kind}));

        TargetStore store(folder.path("Target.xml"));
        const QDomElement found = store.FindKind(kLongName);
        QVERIFY(!found.isNull());
        QVERIFY(!TargetStore::FindColumn(found, kLongName).isNull());
        // The value is already held, so the store must not add it again: the table still shows
        // only one record line.
        store.StoreValue(kLongName, kLongName, kLongName, true);
        QCOMPARE(tableOnDisk(folder, kLongName), (QStringList{kLongName, kLongName}));
    }

    void lookupsAndLetterCase()
    {
        EmptyStoreFolder folder;
        QString kind = kindXml(QStringLiteral("收款人"), QStringLiteral("1"), {{QStringLiteral("账号")}});
        // Lowering the letters of the encoded text gives a different value, since base64 letter
        // case carries bits. Exact lookups must then miss.
        kind.replace(EncodeText(QStringLiteral("收款人")), EncodeText(QStringLiteral("收款人")).toLower());
        kind.replace(EncodeText(QStringLiteral("账号")), EncodeText(QStringLiteral("账号")).toLower());
        // A second kind is listed first, so the lowered kind is entry 1 of kinds().
        folder.write("Target.xml", storeXml({kindXml(QStringLiteral("收款"), "1", {}), kind}));

        TargetStore store(folder.path("Target.xml"));
        // Kinds are found by exactly their encoded name only.
        QVERIFY(store.FindKind(QStringLiteral("收款人")).isNull());
        const QDomElement found = store.kinds().at(1).kind;
        QVERIFY(TargetStore::FindColumn(found, QStringLiteral("账号")).isNull());
        // With CaseInsensitive, the lowered encoded column name still matches, and the match is
        // the kind's first Value element.
        QCOMPARE(TargetStore::FindColumn(found, QStringLiteral("账号"), Qt::CaseInsensitive),
                 found.firstChildElement("Values").firstChildElement("Value"));
        // A different character with a similar look is not merged by the case-insensitive compare.
        QVERIFY(TargetStore::FindColumn(found, QStringLiteral("帐号"), Qt::CaseInsensitive).isNull());
    }

    void addKindForms_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("columns");
        // Form 0 and form 1 both add one column named 默认字段; form 0 gets type "0" and form 1 gets
        // type "1".
        QTest::newRow("history object") << 0 << "0" << QStringList{QStringLiteral("默认字段")};
        QTest::newRow("group object") << 1 << "1" << QStringList{QStringLiteral("默认字段")};
        // An automatic kind gets type "1" and a single column with an empty name.
        QTest::newRow("automatic") << 2 << "1" << QStringList{QString()};
    }
    void addKindForms()
    {
        QFETCH(int, form);
        QFETCH(QString, type);
        QFETCH(QStringList, columns);
        EmptyStoreFolder folder;
        // A kind that is already there shows that the new kind is appended after it.
        folder.write("Target.xml", storeXml({kindXml(QStringLiteral("甲"), "1", {})}));
        TargetStore store(folder.path("Target.xml"));
        const QString name = QStringLiteral("收款人");
        if (form == 2)
            store.addKindAutomatic(name);
        else
            store.AddKind(name, form == 0 ? KindType::Single : KindType::Group);

        const TargetStore fresh(folder.path("Target.xml"));
        QCOMPARE(kindNames(fresh), (QStringList{QStringLiteral("甲"), name}));
        QCOMPARE(fresh.kinds().at(1).type, type);
        // No records, so the table is just the header line.
        QCOMPARE(tableOnDisk(folder, name), columns);
    }

    void typeTextOfEveryKind()
    {
        EmptyStoreFolder folder;
        // Kind a has no Type element, kind b an empty one; both read as "0". Any other text is
        // reported as it stands.
        folder.write("Target.xml", storeXml({kindXml("a", QString(), {}), kindXml("b", QStringLiteral(""), {}), kindXml("c", "1", {}),
                                             kindXml("d", "0", {}), kindXml("e", "2", {})}));
        QStringList types;
        for (const KindEntry &entry : TargetStore(folder.path("Target.xml")).kinds())
            types << entry.name + entry.type;
        // Each entry is the kind name followed by its type text.
        QCOMPARE(types, (QStringList{"a0", "b0", "c1", "d0", "e2"}));
    }

    void addColumnKeepsColumnsAligned_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        // Every record already present gets an empty field in the new column, not a missing one:
        // "a1|" rather than "a1|-".
        QTest::newRow("three records")
            << kindXml("k", "1", {{"A", "a1", "a2", "a3"}}) << QStringList{"A|B", "a1|", "a2|", "a3|"};
        QTest::newRow("no columns") << kindXml("k", "1", {}) << QStringList{"B"};
        QTest::newRow("no Values element")
            << QStringLiteral("<Kind><KindName>%1</KindName><Type>1</Type></Kind>").arg(EncodeText("k"))
            << QStringList{"B"};
        // The first column tells how many records there are.
        QTest::newRow("first column shorter")
            << kindXml("k", "1", {{"A"}, {"C", "c1"}}) << QStringList{"A|C|B", "-|c1|-"};
    }
    void addColumnKeepsColumnsAligned()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        EmptyStoreFolder folder;
        folder.write("Target.xml", storeXml({kind}));
        TargetStore store(folder.path("Target.xml"));
        // AddColumn returns the new Value element and saves the kind.
        const QDomElement column = store.AddColumn(store.FindKind("k"), "B");
        QCOMPARE(TargetStore::columnName(column), QStringLiteral("B"));
        QCOMPARE(tableOnDisk(folder, "k"), expected);
    }

    void deleteColumnKeepsOtherPositions()
    {
        EmptyStoreFolder folder;
        // C's second value is empty, so after the delete, row 2 must show an empty field and not a
        // shifted value.
        folder.write("Target.xml", storeXml({kindXml("k", "1", {{"A", "a1", "a2", "a3"}, {"B", "b1", "b2", "b3"},
                                                                 {"C", "c1", "", "c3"}})}));
        TargetStore store(folder.path("Target.xml"));
        store.deleteColumn(TargetStore::FindColumn(store.FindKind("k"), "B"));
        // The other columns keep their record positions: c3 stays in row 3 beside a3.
        QCOMPARE(tableOnDisk(folder, "k"), (QStringList{"A|C", "a1|c1", "a2|", "a3|c3"}));
    }

    void deleteRecordRemovesItFromEveryColumn()
    {
        EmptyStoreFolder folder;
        folder.write("Target.xml", storeXml({kindXml("k", "1", {{"A", "a1", "a2", "a3"}, {"B", "b1", "b2", "b3"}})}));
        TargetStore store(folder.path("Target.xml"));
        // Record 1 is the second record (a2, b2); it goes from both columns.
        store.deleteRecord(TargetStore::records(store.FindKind("k")).at(1));
        QCOMPARE(tableOnDisk(folder, "k"), (QStringList{"A|B", "a1|b1", "a3|b3"}));
    }

    void addRecordAndSetValue()
    {
        EmptyStoreFolder folder;
        folder.write("Target.xml", storeXml({kindXml("k", "1", {{"A", "a1"}, {"B", "b1"}, {"C", "c1"}})}));
        TargetStore store(folder.path("Target.xml"));
        const QDomElement kind = store.FindKind("k");
        // The value goes into column B and the other columns get empty fields. A Record holds its
        // fields in column order, so at(2) is C.
        const Record added = store.addRecord(kind, TargetStore::FindColumn(kind, "B"), QStringLiteral("新值"));
        store.setValue(added.at(2), QStringLiteral("丙"));
        // Setting an empty value keeps the field, empty, in its place.
        store.setValue(TargetStore::records(kind).at(0).at(0), QString());
        QCOMPARE(tableOnDisk(folder, "k"), (QStringList{"A|B|C", "|b1|c1", "|新值|丙"}));
        // A blank record as the grid's first blank row makes it.
        store.addRecord(kind);
        QCOMPARE(tableOnDisk(folder, "k"), (QStringList{"A|B|C", "|b1|c1", "|新值|丙", "||"}));
    }

    void renameAndRetype()
    {
        EmptyStoreFolder folder;
        // A kind written by hand without name and type.
        folder.write("Target.xml", storeXml({QStringLiteral("<Kind><Values>%1</Values></Kind>")
                                                 .arg(element("Value", element("FieldName", EncodeText("A"))
                                                                           + element("Field", EncodeText("a1"))))}));
        TargetStore store(folder.path("Target.xml"));
        const QDomElement kind = store.kinds().at(0).kind;
        // The type is set before the name, yet the check below expects KindName to come first.
        store.setKindType(kind, KindType::Group);
        store.renameKind(kind, QStringLiteral("收款人"));
        store.renameColumn(TargetStore::FindColumn(kind, "A"), QStringLiteral("名称"));

        const TargetStore fresh(folder.path("Target.xml"));
        const QDomElement renamed = fresh.FindKind(QStringLiteral("收款人"));
        QCOMPARE(TargetStore::kindType(renamed), QStringLiteral("1"));
        QStringList order;
        for (QDomElement child = renamed.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            order << child.tagName();
        QCOMPARE(order, (QStringList{"KindName", "Type", "Values"}));
        QCOMPARE(table(renamed), (QStringList{"名称", "a1"}));
    }

    void deleteKindAndClear()
    {
        EmptyStoreFolder folder;
        folder.write("Target.xml", storeXml({kindXml("a", "0", {{"A", "1"}}), kindXml("b", "1", {})}));
        TargetStore store(folder.path("Target.xml"));
        store.deleteKind(store.FindKind("a"));
        // deleteKind has already saved: a fresh store sees only b.
        QCOMPARE(kindNames(TargetStore(folder.path("Target.xml"))), QStringList{"b"});
        store.AddKind("c", KindType::Single);
        // clear removes every kind, and also the one just added, and saves.
        store.clear();
        QVERIFY(TargetStore(folder.path("Target.xml")).kinds().isEmpty());
    }

    void storeValue_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("storing");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("expected");
        const QString history = QStringLiteral("户名");
        const QString group = QStringLiteral("收款人");
        const QString name = QStringLiteral("名称");
        const QStringList stored{"名称|备注", "张三|老客户", "李四|"};
        // Kind 户名 has type "0": a value it already holds is not added again.
        QTest::newRow("value held") << history << name << "张三" << true << "0" << stored;
        QTest::newRow("new value") << history << name << "赵六" << true << "0" << (stored + QStringList{"赵六|"});
        // A single space counts as a value and is added as a new record.
        QTest::newRow("blank is a value") << history << name << " " << true << "0" << (stored + QStringList{" |"});
        QTest::newRow("new field")
            << history << "电话" << "123" << true << "0" << QStringList{"名称|备注|电话", "张三|老客户|", "李四||", "||123"};
        // An empty value is never stored.
        QTest::newRow("empty value") << history << name << "" << true << "0" << stored;
        QTest::newRow("storing off") << history << name << "赵六" << false << "0" << stored;
        // Kind 收款人 has type "1" and keeps only its own record 王五.
        QTest::newRow("group object") << group << name << "赵六" << true << "1" << QStringList{"名称", "王五"};
        // An unknown kind is created like addKindAutomatic's: type "1", one unnamed column, and
        // the value itself not stored.
        QTest::newRow("unknown kind") << "新对象" << name << "赵六" << true << "1" << QStringList{QString()};
    }
    void storeValue()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, storing);
        QFETCH(QString, type);
        QFETCH(QStringList, expected);
        EmptyStoreFolder folder;
        folder.write("Target.xml",
                     storeXml({kindXml(QStringLiteral("户名"), "0", {{"名称", "张三", "李四"}, {"备注", "老客户", ""}}),
                               kindXml(QStringLiteral("收款人"), "1", {{"名称", "王五"}})}));
        TargetStore store(folder.path("Target.xml"));
        store.StoreValue(kind, field, value, storing);

        // Every row expects the file to be saved, even when no value is added.
        QVERIFY2(!folder.read("Target.xml").contains(kHandIndented), "the store was not written");
        QCOMPARE(tableOnDisk(folder, kind), expected);
        QCOMPARE(TargetStore::kindType(TargetStore(folder.path("Target.xml")).FindKind(kind)), type);
    }

    // A printed value is kept unless the column holds its encoded text
    // exactly: in the encoded form letter case carries the value ("abc" is
    // "YWJj", "abI" is "YWJJ"). Only the line breaks that other writers put
    // into encoded texts do not count.
    void storeValueComparesEncodedTextsExactly_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("added");
        // Only the case of the encoded letters differs, so the texts differ and the value is
        // added.
        QTest::newRow("encoded letter case differs") << EncodeText(QStringLiteral("abc")) << "abI" << true;
        QTest::newRow("plain letter case differs") << EncodeText(QStringLiteral("Zhang")) << "ZHANG" << true;
        QTest::newRow("the same value") << EncodeText(QStringLiteral("abc")) << "abc" << false;
        // The held text is abc's encoded form with a line break inside; with the break ignored it
        // matches, so nothing is added.
        QTest::newRow("line breaks apart") << QStringLiteral("YW\nJj") << "abc" << false;
    }
    void storeValueComparesEncodedTextsExactly()
    {
        QFETCH(QString, held);
        QFETCH(QString, value);
        QFETCH(bool, added);
        EmptyStoreFolder folder;
        QString kind = kindXml(QStringLiteral("户名"), "0", {{"名称", "Zhang"}});
        // Puts the row's held text in place of the encoded "Zhang" field.
        kind.replace(EncodeText(QStringLiteral("Zhang")), held);
        folder.write("Target.xml", storeXml({kind}));
        TargetStore(folder.path("Target.xml")).StoreValue(QStringLiteral("户名"), QStringLiteral("名称"), value, true);

        const TargetStore fresh(folder.path("Target.xml"));
        QStringList texts;
        for (const QDomElement &field : TargetStore::fields(TargetStore::FindColumn(fresh.FindKind("户名"), "名称")))
            texts << field.text();
        // An added value is appended as a second field holding its encoded text after the held
        // one.
        QCOMPARE(texts, added ? (QStringList{held, EncodeText(value)}) : QStringList{held});
    }

    void keepsDeclarationAndWritesUnindented()
    {
        EmptyStoreFolder folder;
        // A declaration other than the one storeXml writes, with a different encoding name and
        // standalone.
        folder.write("Target.xml", "<?xml version=\"1.0\" encoding=\"GBK\" standalone=\"yes\"?>\n<Target>\n</Target>\n");
        TargetStore(folder.path("Target.xml")).AddKind("k", KindType::Single);
        const QByteArray bytes = folder.read("Target.xml");
        QVERIFY2(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GBK\" standalone=\"yes\"?>"), bytes.constData());
        // The body after the declaration is written without indentation or line breaks, and the
        // new kind gets type "0" and one default column.
        QVERIFY2(bytes.contains("<Target><Kind><KindName>aw==</KindName><Type>0</Type><Values><Value>"
                                "<FieldName>xKzIz9fWts4=</FieldName></Value></Values></Kind></Target>"),
                 bytes.constData());
    }

    void unusableFileIsNamedAndLeftAlone_data()
    {
        // A null array means the file is removed; an empty one means a file of zero bytes.
        QTest::addColumn<QByteArray>("bytes");  // null: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("malformed") << QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Target><Kind></Target>");
        QTest::newRow("not a store") << QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<ModalTree/>");
    }
    void unusableFileIsNamedAndLeftAlone()
    {
        QFETCH(QByteArray, bytes);
        EmptyStoreFolder folder;
        QFile::remove(folder.path("Target.xml"));
        if (!bytes.isNull())
            folder.write("Target.xml", bytes);
        // The constructor fails with an error naming the file, which ErrorOf returns as text.
        const QString message = ErrorOf([&] { (void)TargetStore(folder.path("Target.xml")); });
        QVERIFY2(message.contains(QLatin1String("Target.xml")), qPrintable(message));
        // A missing file is not created and a bad file is not touched.
        QCOMPARE(QFile::exists(folder.path("Target.xml")), !bytes.isNull());
        QCOMPARE(folder.read("Target.xml"), bytes.isNull() ? QByteArray() : bytes);
    }

    void reloadReadsTheFileAgain()
    {
        EmptyStoreFolder folder;
        TargetStore store(folder.path("Target.xml"));
        // A second store adds the kind to the file; the first store does not see it until reload.
        TargetStore(folder.path("Target.xml")).AddKind(QStringLiteral("收款人"), KindType::Group);
        QVERIFY(store.FindKind(QStringLiteral("收款人")).isNull());
        store.reload();
        QVERIFY(!store.FindKind(QStringLiteral("收款人")).isNull());

        // An unfinished document: reload fails, names the file, and keeps what was loaded before.
        folder.write("Target.xml", "<Target><Kind>");
        const QString message = ErrorOf([&] { store.reload(); });
        QVERIFY2(message.contains(QLatin1String("Target.xml")), qPrintable(message));
        QVERIFY(!store.FindKind(QStringLiteral("收款人")).isNull());
    }

    void failedSaveKeepsTheChangeInMemory()
    {
        EmptyStoreFolder folder;
        TargetStore store(folder.path("Target.xml"));
        // A folder in place of the file: the rename cannot replace it, also for root.
        QFile::remove(folder.path("Target.xml"));
        QDir(folder.path()).mkdir("Target.xml");
        // The save fails and names the file, but the new kind stays in memory.
        const QString message = ErrorOf([&] { store.AddKind(QStringLiteral("收款人"), KindType::Single); });
        QVERIFY2(message.contains(QLatin1String("Target.xml")), qPrintable(message));
        QVERIFY(!store.FindKind(QStringLiteral("收款人")).isNull());

        QDir(folder.path()).rmdir("Target.xml");
        // SaveStore writes the kinds held in memory once the path can be written again.
        store.SaveStore();
        // The kind saved here is the one added while the write failed, with its default column.
        QCOMPARE(tableOnDisk(folder, QStringLiteral("收款人")), QStringList{QStringLiteral("默认字段")});
    }

    void programStoreFollowsTheProgramFolder()
    {
        EmptyStoreFolder first;
        // loadStore loads the program store from the current program folder, and store() returns
        // that store.
        loadStore();
        TargetStore &programStore = store();
        programStore.AddKind(QStringLiteral("收款人"), KindType::Group);
        // Changes through the program store reach the first folder's file.
        QCOMPARE(kindNames(TargetStore(first.path("Target.xml"))), QStringList{QStringLiteral("收款人")});

        EmptyStoreFolder second;
        loadStore();
        // Loading again keeps the same object and points it at the second folder's file.
        QCOMPARE(&store(), &programStore);
        QCOMPARE(QFileInfo(programStore.path()), QFileInfo(second.path("Target.xml")));
        // The second folder's store is empty, so what the first folder held is gone from memory.
        QVERIFY(programStore.kinds().isEmpty());

        // A file that cannot be used keeps what was loaded.
        programStore.addKindAutomatic(QStringLiteral("乙"));
        // A file whose root is not Target makes loadStore fail, and the kind added in memory after
        // the second load stays.
        second.write("Target.xml", "<ModalTree/>");
        QVERIFY(ErrorOf([] { loadStore(); }).contains(QLatin1String("Target.xml")));
        QVERIFY(!store().FindKind(QStringLiteral("乙")).isNull());
    }
};

// No widget is made, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestTargetStore)
#include "tst_targetstore.moc"
