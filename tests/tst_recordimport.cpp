// Records of a data object kind imported from a spreadsheet.
#include "common/QmError.h"
#include "targets/RecordImport.h"
#include "targets/TargetStore.h"
#include "tests/TestHelpers.h"
#include "tests/TestProgramFolder.h"
#include "tests/TestSheets.h"

#include <QTest>

using namespace qm;

using Records = QList<QStringList>;
// Lets Records be used as a QTest data column.
Q_DECLARE_METATYPE(Records)

namespace {

// Lists column names in the store's order.
QStringList fieldNames(const QDomElement &kind)
{
    QStringList names;
    for (const QDomElement &column : TargetStore::columns(kind))
        names << TargetStore::columnName(column);
    return names;
}

// Lists each record's values in column order, so expected Records follow the field order.
Records recordsOf(const QDomElement &kind)
{
    Records records;
    for (const Record &record : TargetStore::records(kind)) {
        QStringList values;
        for (const QDomElement &field : record)
            values << TargetStore::fieldValue(field);
        records << values;
    }
    return records;
}

} // namespace

// init gives each test a fresh folder with an empty Target.xml and loads it into the global store;
// cleanup removes the folder.
class TestRecordImport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;

    // A kind "收款人" with the fields 名称 and 账号 and one record.
    QDomElement payees()
    {
        TargetStore &target = store();
        // Takes columns(kind).first() below, so this relies on AddKind creating the kind with at
        // least one column.
        QDomElement kind = target.AddKind(QStringLiteral("收款人"), KindType::Group);
        target.renameColumn(TargetStore::columns(kind).first(), QStringLiteral("名称"));
        target.AddColumn(kind, QStringLiteral("账号"));
        const Record record = target.addRecord(kind, TargetStore::columns(kind).first(), QStringLiteral("甲"));
        // Fields follow column order, so index 1 is 账号.
        target.setValue(record.at(1), QStringLiteral("001"));
        return kind;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        // Written before loadStore, so the store starts from this empty target.
        m_folder->write("Target.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Target/>\n");
        loadStore();
    }
    void cleanup()
    {
        m_folder.reset();
    }

    void recordsAreAppendedAndMissingFieldsAdded_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<Records>("records");
        const QStringList fields = {"名称", "账号", "开户行"};
        // The file's column order differs from the store's; the missing field 开户行 is appended; the
        // nameless column and its "x" are dropped; the short row 丙 gets empty values; and the held
        // record 甲 gets an empty value in the new field.
        QTest::newRow("GBK CSV; a column without a name is left out")
            << "list.csv" << GbkCsv({{"名称", "开户行", "账号", ""}, {"乙", "工商银行", "002", "x"}, {"丙", "", "003"}})
            << 2 << fields << Records{{"甲", "001", ""}, {"乙", "002", "工商银行"}, {"丙", "003", ""}};
        // The styled cell 45306 is expected as "2024-01-15", and the long number stays as its full
        // digits; only 开户日期 is added, after the held fields.
        QTest::newRow("Excel with a date and a number")
            << "list.xlsx"
            << [] {
                   QTemporaryDir dir;
                   const QByteArray rows = InlineRow(1, {"开户日期", "账号", "名称"})
                       + "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>45306</v></c><c r=\"B2\"><v>622202020000123</v></c>"
                         "<c r=\"C2\" t=\"inlineStr\"><is><t>乙</t></is></c></row>";
                   WriteZip(dir.filePath("b.xlsx"), WorkbookParts(rows));
                   return ReadBytes(dir.filePath("b.xlsx"));
               }()
            << 1 << QStringList{"名称", "账号", "开户日期"}
            << Records{{"甲", "001", ""}, {"乙", "622202020000123", "2024-01-15"}};
        // With no data rows nothing is imported, yet 地址 is still added.
        QTest::newRow("only the header") << "list.csv" << GbkCsv({{"名称", "地址"}}) << 0
                                         << QStringList{"名称", "账号", "地址"} << Records{{"甲", "001", ""}};
    }
    void recordsAreAppendedAndMissingFieldsAdded()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QFETCH(QStringList, fields);
        QFETCH(Records, records);
        const QDomElement kind = payees();
        m_folder->write(file, bytes);
        // Passing true takes duplicates too; the returned count is the number of rows imported.
        QCOMPARE(ImportRecords(kind, PlanImport(kind, m_folder->path(file)), true), count);
        QCOMPARE(fieldNames(kind), fields);
        QCOMPARE(recordsOf(kind), records);
        // What the file holds is what memory holds.
        const TargetStore reread(m_folder->path("Target.xml"));
        const QDomElement written = reread.FindKind(QStringLiteral("收款人"));
        QCOMPARE(fieldNames(written), fields);
        QCOMPARE(recordsOf(written), records);
    }

    // The plan names the fields an import adds and the records equal to
    // one held or to an earlier row (the fields a row leaves out count as
    // empty); the import leaves those out unless asked. Planning changes
    // nothing.
    void planAndImport_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("newFields");
        QTest::addColumn<QList<bool>>("duplicate");
        QTest::addColumn<bool>("withDuplicates");
        QTest::addColumn<Records>("records");
        const QByteArray rows = GbkCsv({{"账号", "名称"}, {"001", "甲"}, {"002", "乙"}, {"002", "乙"}, {"001", "丙"}});
        // Row 1 equals the held 甲/001 and row 3 repeats row 2; row 4 differs in 名称, so it is not a
        // duplicate.
        QTest::newRow("held and repeated rows left out")
            << rows << QStringList() << QList<bool>{true, false, true, false} << false
            << Records{{"甲", "001"}, {"乙", "002"}, {"丙", "001"}};
        QTest::newRow("or taken when asked") << rows << QStringList() << QList<bool>{true, false, true, false} << true
                                            << Records{{"甲", "001"}, {"甲", "001"}, {"乙", "002"}, {"乙", "002"},
                                                       {"丙", "001"}};
        QTest::newRow("a new field empty in the file")
            << GbkCsv({{"名称", "账号", "地址"}, {"甲", "001", ""}, {"甲", "001", "北京"}}) << QStringList{"地址"}
            << QList<bool>{true, false} << false << Records{{"甲", "001", ""}, {"甲", "001", "北京"}};
        QTest::newRow("a field left out of the file")
            << GbkCsv({{"名称"}, {"甲"}}) << QStringList() << QList<bool>{false} << false
            << Records{{"甲", "001"}, {"甲", ""}};
        // Comparison is case-sensitive, so abc and ABC are both new.
        QTest::newRow("letter case tells values apart")
            << GbkCsv({{"名称", "账号"}, {"abc", "1"}, {"ABC", "1"}}) << QStringList() << QList<bool>{false, false}
            << false << Records{{"甲", "001"}, {"abc", "1"}, {"ABC", "1"}};
    }
    void planAndImport()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, newFields);
        QFETCH(QList<bool>, duplicate);
        QFETCH(bool, withDuplicates);
        QFETCH(Records, records);
        const QDomElement kind = payees();
        m_folder->write("list.csv", bytes);
        const QByteArray before = m_folder->read("Target.xml");
        const ImportPlan plan = PlanImport(kind, m_folder->path("list.csv"));
        QCOMPARE(plan.newFields, newFields);
        QCOMPARE(plan.duplicate, duplicate);
        // Planning must leave the file and the fields untouched.
        QCOMPARE(m_folder->read("Target.xml"), before);
        QCOMPARE(fieldNames(kind), (QStringList{"名称", "账号"}));
        // The first expected record is the held 甲, so imported rows number one fewer.
        QCOMPARE(ImportRecords(kind, plan, withDuplicates), int(records.size() - 1));
        QCOMPARE(recordsOf(TargetStore(m_folder->path("Target.xml")).FindKind(QStringLiteral("收款人"))), records);
    }

    // The chosen sheet of a workbook is imported, not the first.
    void aChosenSheetIsImported()
    {
        const QDomElement kind = payees();
        WriteZip(m_folder->path("list.xlsx"), WorkbookParts(InlineRow(1, {"名称"}) + InlineRow(2, {"乙"})));
        // Sheet 1 is chosen: no records are imported, and the only added field is "wrong sheet".
        QCOMPARE(ImportRecords(kind, PlanImport(kind, m_folder->path("list.xlsx"), 1), false), 0);
        QCOMPARE(fieldNames(kind), (QStringList{"名称", "账号", "wrong sheet"}));
    }

    // An import writes the store once, at the end: changes made while a
    // hold lives stay off the file until SaveStore.
    void changesUnderAHoldWaitForSaveStore()
    {
        QDomElement kind = payees();
        const QByteArray before = m_folder->read("Target.xml");
        {
            // Adds a column 地址 and an empty record whose first field is set, all while the hold
            // lives.
            const TargetStore::SaveHold hold(store());
            store().AddColumn(kind, QStringLiteral("地址"));
            store().setValue(store().addRecord(kind).at(0), QStringLiteral("乙"));
        }
        // Even after the hold ends, the file is unchanged until SaveStore runs.
        QCOMPARE(m_folder->read("Target.xml"), before);
        store().SaveStore();
        QCOMPARE(recordsOf(TargetStore(m_folder->path("Target.xml")).FindKind(QStringLiteral("收款人"))),
                 (Records{{"甲", "001", ""}, {"乙", "", ""}}));
    }

    void badFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // Names that differ only by surrounding spaces count as the same column.
        QTest::newRow("two columns alike") << GbkCsv({{"名称", " 名称 "}, {"乙", "丙"}})
                                           << QStringLiteral("有两列都叫“名称”");
        QTest::newRow("a quote that never ends") << QByteArray("a\n\"b\n") << QStringLiteral("引号没有结束");
    }
    void badFilesChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const QDomElement kind = payees();
        const QByteArray before = m_folder->read("Target.xml");
        m_folder->write("bad.csv", bytes);
        // PlanImport raises the error, and the checks below expect no change to the file, the
        // fields or the single record.
        const QString message = ErrorOf([&] { PlanImport(kind, m_folder->path("bad.csv")); });
        QVERIFY2(message.contains(expected), qPrintable(message));
        QCOMPARE(m_folder->read("Target.xml"), before);
        QCOMPARE(fieldNames(kind), (QStringList{"名称", "账号"}));
        QCOMPARE(TargetStore::records(kind).size(), 1);
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestRecordImport)
#include "tst_recordimport.moc"
