// Backup and restore of the library: the file's layout, the merge rules,
// backup files from outside, failures half way, and the dialog as the clerk
// uses it.
#include "app/Unt_Main.h"
#include "app/Unt_NewNavBarView.h"
#include "common/EncodedText.h"
#include "common/XmlFile.h"
#include "controls/ControlRegistry.h"
#include "controls/TQmControl.h"
#include "library/BackupFile.h"
#include "library/ModalTree.h"
#include "page/TemplateDocument.h"
#include "page/Unt_BackAndRes.h"
#include "rtti/ControlDescription.h"
#include "targets/TargetStore.h"
#include "tests/TestDialogs.h"
#ifdef Q_OS_LINUX
#include "tests/TestFileSystem.h" // the full-disk cases mount a tmpfs and limit the file size
#endif
#include "tests/TestHelpers.h"
#include "tests/TestProgramFolder.h"

#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace qm;

namespace {

// Prefixed to every document these tests write, so byte counts below build on its length: 41 bytes
// with the CRLF. For example, kHeader plus "<Target/>\r\n" (11 bytes) is the 52-byte data-object
// document of the worked example.
const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n";

// One category as writeLibrary lays it out: the caption goes through EncodeText, the id is written
// as given (braces included), and each file name is both the template's File and its encoded
// Caption.
struct LibraryKind {
    QString caption;
    QString id;
    QStringList files; // each template's caption is its file name
};

// A template document of exactly `size` bytes that names `marker`.
QByteArray templateBytes(const QString &marker, int size = 200)
{
    // Pads with 'x' between the marker and the 13-byte tail "--></PRINT>\r\n" so the whole is
    // exactly `size` bytes. For "T1" at the default 200: 41 + 11 + 2 + 1 = 55 bytes before the
    // padding, so 200 - 55 - 13 = 132 x's. The header, marker and tail must fit within `size`.
    QByteArray bytes = kHeader + "<PRINT><!--" + marker.toUtf8() + " ";
    const QByteArray tail = "--></PRINT>\r\n";
    bytes += QByteArray(size - bytes.size() - tail.size(), 'x');
    return bytes + tail;
}

// Wraps the ToGbkBytes form of `text` in an element of that name. Callers pass either EncodeText
// output or plain ids and file names.
QByteArray element(const QByteArray &name, const QString &text)
{
    return "<" + name + ">" + ToGbkBytes(text) + "</" + name + ">";
}

// ModalTree.xml with the fixed kind first, then `kinds`; every template gets
// a document naming it unless `documents` is false.
void writeLibrary(const TestProgramFolder &folder, const QList<LibraryKind> &kinds, bool documents = true)
{
    // The fixed category always comes first, as it would in a real library. None of the expected
    // libraryOnDisk lists include it, because OfferedKinds leaves it out.
    QByteArray xml = kHeader + "<ModalTree><Kind>" + element("Caption", EncodeText(QStringLiteral("常用模板")))
        + "<ID>{FIXED}</ID><IsFixed>1</IsFixed></Kind>";
    for (const LibraryKind &kind : kinds) {
        xml += "<Kind>" + element("Caption", EncodeText(kind.caption)) + element("ID", kind.id);
        for (const QString &file : kind.files) {
            xml += "<Item>" + element("File", file) + element("Caption", EncodeText(file)) + "</Item>";
            // The document's marker is category caption plus file name, for example "银行T1". This
            // lets a test tell which workstation's copy of T1 survived a restore.
            if (documents)
                folder.write("Modal/" + file + ".xml", templateBytes(kind.caption + file));
        }
        xml += "</Kind>";
    }
    // Every call replaces ModalTree.xml whole, so a later call lays out the other workstation's
    // library over the first.
    folder.write("ModalTree.xml", xml + "</ModalTree>\r\n");
}

// Target.xml with single objects of one column "名称" holding `values`.
void writeStore(const TestProgramFolder &folder, const QList<std::pair<QString, QStringList>> &kinds)
{
    // Every kind is written as Type 0, with one Value whose FieldName is 名称 and one Field per
    // value.
    QByteArray xml = kHeader + "<Target>";
    for (const auto &[name, values] : kinds) {
        xml += "<Kind>" + element("KindName", EncodeText(name)) + "<Type>0</Type><Values><Value>"
            + element("FieldName", EncodeText(QStringLiteral("名称")));
        for (const QString &value : values)
            xml += element("Field", EncodeText(value));
        xml += "</Value></Values></Kind>";
    }
    folder.write("Target.xml", xml + "</Target>\r\n");
    // Reloads the global store so that store() afterwards reflects this file. Tests that call
    // writeStore and then store() depend on this.
    loadStore();
}

// Reads ModalTree.xml afresh from the program folder, so a library changed on disk is seen by the
// next call.
ModalTree loadedLibrary()
{
    ModalTree library;
    library.Load();
    return library;
}

void backUp(const QString &path, const BackupRows &rows)
{
    // Writes every ticked row of `rows` to `path`; the progress callback does nothing here.
    BackupWriter(path).Write(rows, [] {});
}

void restore(const QString &path, bool overwrite)
{
    BackupFile backup(path);
    ModalTree library = loadedLibrary();
    // Restores without the dialog: every row the backup offers goes into a freshly loaded library
    // and the global store. CheckTemplateBytes checks each template, as in the program.
    RestoreBackup(backup, OfferedRows(backup.Index(), backup.Targets()),
                  {&library, &store(), CheckTemplateBytes}, overwrite, [] {});
}

// The library file as "caption{ID}:template,template" per category.
QStringList libraryOnDisk(const TestProgramFolder &folder)
{
    // Reads the file as written rather than a ModalTree in memory, so it shows only what a restore
    // put on disk.
    const QDomDocument doc = LoadXmlFile(folder.path("ModalTree.xml"));
    QStringList kinds;
    for (const QDomElement &kind : OfferedKinds(doc)) {
        QStringList items;
        for (const QDomElement &item : TemplatesOf(kind))
            items << ModalTree::File(item) + "=" + ModalTree::Caption(item);
        // The ID keeps its braces, so caption and ID run together as "银行{K1}".
        kinds << ModalTree::Caption(kind) + ChildText(kind, "ID") + ":" + items.join(',');
    }
    return kinds;
}

// The store file as "name:value,value" per data object.
QStringList storeOnDisk(const TestProgramFolder &folder)
{
    QStringList kinds;
    // A separate TargetStore over Target.xml rather than store(), so the result is what reached
    // the disk. Values of all columns are joined in order.
    TargetStore onDisk(folder.path("Target.xml"));
    for (const KindEntry &entry : onDisk.kinds()) {
        QStringList values;
        for (const QDomElement &column : TargetStore::columns(entry.kind))
            for (const QDomElement &field : TargetStore::fields(column))
                values << TargetStore::fieldValue(field);
        kinds << entry.name + ":" + values.join(',');
    }
    return kinds;
}

// Every file below the program folder with its bytes.
QMap<QString, QByteArray> filesBelow(const TestProgramFolder &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden files are included, so a leftover temporary or partial file breaks the before/after
    // comparisons.
    QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keyed by the path relative to the program folder, so two snapshots compare file by file,
        // bytes included.
        files.insert(QDir(folder.path()).relativeFilePath(path), folder.read(QDir(folder.path()).relativeFilePath(path)));
    }
    return files;
}

QByteArray littleEndian32(qint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes += char((quint32(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// A backup file made by hand: `data`, the index, and the index's length
// (or `length` instead).
QByteArray craftedBackup(const QByteArray &data, const QByteArray &index, std::optional<qint32> length = {})
{
    // The last four bytes say how long the index before them is. Passing `length` lets a case lie
    // about it, such as zero, negative or past the file.
    return data + index + littleEndian32(length.value_or(index.size()));
}

QByteArray indexWithItem(const QByteArray &file, const QByteArray &begin, const QByteArray &size,
                         const QByteArray &targets = "<TargetBegin>-1</TargetBegin><TargetSize>-1</TargetSize>")
{
    // Begin and size are raw bytes, so cases can write negatives, non-numbers or an empty Size.
    // The targets default is the -1/-1 pair these cases use when no data-object range is given.
    return kHeader + "<ModalTree><Kind>" + element("Caption", EncodeText("新")) + "<ID>{K9}</ID><IsFixed>0</IsFixed><Item><File>"
        + file + "</File>" + element("Caption", EncodeText("新")) + "<Begin>" + begin + "</Begin><Size>" + size
        + "</Size></Item></Kind>" + targets + "</ModalTree>\r\n";
}

// An index of one category whose templates t0, t1... lie at `ranges`
// ("begin/size" each).
QByteArray indexWithItems(const QList<QByteArray> &ranges,
                          const QByteArray &targets = "<TargetBegin>-1</TargetBegin><TargetSize>-1</TargetSize>")
{
    QByteArray items;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        // Each range is "begin/size". Template i is named t<i> and gets the same caption.
        const QList<QByteArray> range = ranges[i].split('/');
        items += "<Item><File>t" + QByteArray::number(i) + "</File><Caption>QQ==</Caption><Begin>" + range[0]
            + "</Begin><Size>" + range[1] + "</Size></Item>";
    }
    return kHeader + "<ModalTree><Kind>" + element("Caption", EncodeText("新")) + "<ID>{K9}</ID><IsFixed>0</IsFixed>"
        + items + "</Kind>" + targets + "</ModalTree>\r\n";
}

// A template with one field, padded with a comment to about 600 bytes.
QByteArray templateWithField(const QString &marker)
{
    // MMLeft 12.5 is the value the "value that does not fit" case swaps out. The 500 x's let the
    // other cases replace runs of padding.
    return kHeader + "<PRINT><TQMEDIT><Name>Qm1</Name><MMLeft>12.5</MMLeft></TQMEDIT><!--" + marker.toUtf8() + " "
        + QByteArray(500, 'x') + "--></PRINT>\r\n";
}

// The field controls and their description, for as long as it lives: a
// restore reads every template as a page would.
struct DescribedControls {
    // Registers the field controls and loads their description for the object's lifetime. The
    // destructor unloads it, so tests that need it hold one for their whole scope.
    DescribedControls()
    {
        RegisterFieldControls();
        LoadDescription();
    }
    ~DescribedControls() { UnloadDescription(); }
};

// ------------------------------------------------------------------ dialog

template <typename T>
T *part(const QWidget *dialog, const char *name)
{
    // Ends the test program when a named part is missing, so a renamed object fails at once with
    // its name rather than through a null pointer.
    T *found = dialog->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s in the dialog", name);
    return found;
}

QStringList rowsShown(const QTreeWidget *list)
{
    // Each row is its text plus Qt::CheckState as a number (0 unchecked, 1 partly, 2 checked),
    // with its templates in parentheses. For example, "银行1(T10,T22)" is the category partly
    // ticked, T1 unticked and T2 ticked.
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = list->topLevelItem(i);
        QStringList templates;
        for (int k = 0; k < row->childCount(); ++k)
            templates << row->child(k)->text(0) + QString::number(row->child(k)->checkState(0));
        rows << row->text(0) + QString::number(row->checkState(0))
                + (templates.isEmpty() ? QString() : "(" + templates.join(',') + ")");
    }
    return rows;
}

// A click on a row's check box, where the clerk would click.
void clickCheckBox(QTreeWidget *list, QTreeWidgetItem *row)
{
    // Scrolls first so that the row's rectangle lies in the viewport before it is measured.
    list->scrollToItem(row);
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(row);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    // Asks the list's own style where the check indicator of a row with a check box and text would
    // be, so the click lands on the box under any style.
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

// Clicks the path button, answers the file chooser with `path`, and returns
// the message shown meanwhile ("caption|icon|text", empty for none).
QString choosePath(QDialog &dialog, const QString &path)
{
    // Set up before the click because the chooser is modal and the click would not return until it
    // closed. The path is typed into the chooser's name field and Return accepts it.
    ModalAnswer<QFileDialog> pick([&](QFileDialog *chooser) {
        chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
        QTest::keyClick(chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
    });
    const QString message = AnsweringMessage([&] { QTest::mouseClick(part<QToolButton>(&dialog, "btnPath"), Qt::LeftButton); });
    // Only warns: the caller still sees the returned message, and its own checks fail if no path
    // was taken.
    if (!pick.done())
        qWarning("the file chooser did not come up");
    return message;
}

QString clickOK(QDialog &dialog)
{
    // Returns the message the OK click raised as "caption|icon|text", or an empty string when none
    // came up.
    return AnsweringMessage([&] { QTest::mouseClick(part<QPushButton>(&dialog, "btnOK"), Qt::LeftButton); });
}

} // namespace

// Each test starts from a new TestProgramFolder made in init and dropped in cleanup, so no file
// carries over from one test to the next.
class TestBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;

    const TestProgramFolder &folder() const { return *m_folder; }

    // Removes only the files directly in Modal; subfolders are left.
    void removeTemplates() const
    {
        QDir modal(folder().path("Modal"));
        for (const QString &file : modal.entryList(QDir::Files))
            modal.remove(file);
    }

    // The library and store every test starts from.
    void writeStandardLibrary()
    {
        // The layout most tests start from. Expected strings such as "银行2(T12,T22)" and
        // "收款人:张三,李四" follow from it.
        writeLibrary(folder(), {{"银行", "{K1}", {"T1", "T2"}}, {"空分类", "{K2}", {}}});
        writeStore(folder(), {{"收款人", {"张三", "李四"}}, {"用途", {"货款"}}});
    }

private slots:
    void init()
    {
        // Made anew per test, so files written by one test never reach the next.
        m_folder = std::make_unique<TestProgramFolder>();
        // Each test lays out its own library; the shipped samples stay out.
        removeTemplates();
    }
    void cleanup()
    {
        m_folder.reset();
    }

    // The expected layout is the template bytes from offset 0, then the data-object document, then
    // the index, then the 4-byte length of the index.
    void backupLayoutOfTheWorkedExample()
    {
        writeLibrary(folder(), {{"银行", "{K1}", {"T1"}}});
        folder().write("Modal/T1.xml", templateBytes("T1", 1234));
        writeStore(folder(), {{"收款人", {"张三"}}});
        const ModalTree library = loadedLibrary();
        BackupRows rows = OfferedRows(library.Document(), store().document());
        // With the only data object unticked, an empty <Target/> document is still written. It is
        // 52 bytes at offset 1234, right after T1's 1234 bytes.
        rows.targets[0].ticked = false;
        int steps = 0;
        // Counts the progress calls to check their number below.
        BackupWriter(folder().path("b.QMP")).Write(rows, [&] { ++steps; });

        const QByteArray targets = kHeader + "<Target/>\r\n";
        const QByteArray index = kHeader + "<ModalTree><Kind>" + element("Caption", EncodeText("银行"))
            + "<ID>{K1}</ID><IsFixed>0</IsFixed><Item><File>T1</File>" + element("Caption", EncodeText("T1"))
            + "<Begin>0</Begin><Size>1234</Size></Item></Kind><TargetBegin>1234</TargetBegin><TargetSize>52"
              "</TargetSize></ModalTree>\r\n";
        // 52 = the 41-byte header + "<Target/>\r\n".
        QCOMPARE(targets.size(), 52);
        QCOMPARE(folder().read("b.QMP"), templateBytes("T1", 1234) + targets + index + littleEndian32(index.size()));
        // One step per template row, per data-object row, and the data objects.
        QCOMPARE(steps, 3);
    }

    void dataObjectsAreCopiedElementByElement()
    {
        writeLibrary(folder(), {});
        // The kind carries an <Extra> element besides KindName, Type and Values, and one Field is
        // empty.
        folder().write("Target.xml", kHeader + "<Target><Kind><KindName>5pS25qy+5Lq6</KindName><Type>1</Type><Extra>x</Extra>"
                                               "<Values><Value><FieldName>5ZCN</FieldName><Field>5byg</Field><Field/></Value>"
                                               "<Value><FieldName>6LSm</FieldName><Field>MQ==</Field><Field>Mg==</Field>"
                                               "</Value></Values></Kind></Target>\r\n");
        loadStore();
        backUp(folder().path("b.QMP"), OfferedRows(loadedLibrary().Document(), store().document()));
        const BackupFile backup(folder().path("b.QMP"));
        // The expected copy drops <Extra> but keeps the empty <Field/> and every value in order.
        QCOMPARE(SerializeXml(backup.Targets()),
                 kHeader + "<Target><Kind><KindName>5pS25qy+5Lq6</KindName><Type>1</Type><Values><Value>"
                           "<FieldName>5ZCN</FieldName><Field>5byg</Field><Field/></Value><Value><FieldName>6LSm"
                           "</FieldName><Field>MQ==</Field><Field>Mg==</Field></Value></Values></Kind></Target>\r\n");
    }

    void missingTemplateIsRecordedWithSizeZeroAndSkipped()
    {
        writeLibrary(folder(), {{"银行", "{K1}", {"T1", "T2"}}});
        // T2 is listed in the library but has no file at backup time.
        QFile::remove(folder().path("Modal/T2.xml"));
        writeStore(folder(), {});
        backUp(folder().path("b.QMP"), OfferedRows(loadedLibrary().Document(), store().document()));
        const BackupFile backup(folder().path("b.QMP"));
        const QDomElement missing = TemplatesOf(OfferedKinds(backup.Index()).first()).last();
        QCOMPARE(ChildText(missing, "Size"), QStringLiteral("0"));
        // A missing template still gets a Begin: 200, where it would have started after T1's 200
        // bytes.
        QCOMPARE(ChildText(missing, "Begin"), QStringLiteral("200"));

        const QByteArray t1 = folder().read("Modal/T1.xml");
        removeTemplates();
        // Restores into a library holding only the fixed category, with no template files.
        writeLibrary(folder(), {}, false);
        restore(folder().path("b.QMP"), false);
        QCOMPARE(libraryOnDisk(folder()), QStringList{"银行{K1}:T1=T1,T2=T2"});
        QCOMPARE(folder().read("Modal/T1.xml"), t1);
        // The missing template keeps its library entry but gets no file.
        QVERIFY(!QFile::exists(folder().path("Modal/T2.xml")));
    }

    void categoryTickedWithoutTemplates()
    {
        writeStandardLibrary();
        BackupRows rows = OfferedRows(loadedLibrary().Document(), store().document());
        // Unticks every template of the first category, 银行, while the category row stays ticked.
        for (TemplateRow &row : rows.kinds[0].templates)
            row.ticked = false;
        backUp(folder().path("b.QMP"), rows);
        const BackupFile backup(folder().path("b.QMP"));
        QCOMPARE(OfferedKinds(backup.Index()).size(), 2);
        QVERIFY(TemplatesOf(OfferedKinds(backup.Index()).first()).isEmpty());

        writeLibrary(folder(), {{"其他", "{K3}", {}}}, false);
        restore(folder().path("b.QMP"), false);
        // Backup categories are added after the ones already there, each keeping its ID, even when
        // empty.
        QCOMPARE(libraryOnDisk(folder()), (QStringList{"其他{K3}:", "银行{K1}:", "空分类{K2}:"}));
        // The last category added, 空分类, is written as not fixed.
        QCOMPARE(LoadXmlFile(folder().path("ModalTree.xml")).documentElement().lastChildElement().firstChildElement("IsFixed").text(),
                 QStringLiteral("0"));
    }

    // Without overwrite, the category caption, T1's bytes (marker "旧名T1") and 收款人's records stay.
    // With overwrite, all three come from the backup. In both cases T1 keeps its caption 旧模板 and
    // the missing T2 and 用途 are added.
    void overwriteRule_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QStringList>("library");
        QTest::addColumn<QString>("t1");
        QTest::addColumn<QStringList>("store");
        QTest::newRow("kept") << false << QStringList{"旧名{K1}:T1=旧模板,T2=T2", "空分类{K2}:"}
                              << QStringLiteral("旧名T1") << QStringList{"收款人:王五", "用途:货款"};
        QTest::newRow("overwritten") << true << QStringList{"银行{K1}:T1=旧模板,T2=T2", "空分类{K2}:"}
                                     << QStringLiteral("银行T1") << QStringList{"收款人:张三,李四", "用途:货款"};
    }
    void overwriteRule()
    {
        QFETCH(bool, overwrite);
        QFETCH(QStringList, library);
        QFETCH(QString, t1);
        QFETCH(QStringList, store);
        writeStandardLibrary();
        // qm::store() is qualified because QFETCH declared a local named store that hides it.
        backUp(folder().path("b.QMP"), OfferedRows(loadedLibrary().Document(), qm::store().document()));

        // The other workstation: category K1 under another name holding T1
        // under another name, and 收款人 with other records.
        writeLibrary(folder(), {{"旧名", "{K1}", {"T1"}}});
        // Only the encoded caption matches the replacement; the plain File name T1 stays. So the
        // template keeps its file and gets another caption.
        folder().write("ModalTree.xml", folder().read("ModalTree.xml").replace(EncodeText("T1").toLatin1(),
                                                                                 EncodeText("旧模板").toLatin1()));
        // This store has no 用途, so 用途 is restored whether or not overwrite is set.
        writeStore(folder(), {{"收款人", {"王五"}}});
        restore(folder().path("b.QMP"), overwrite);

        QCOMPARE(libraryOnDisk(folder()), library);
        QCOMPARE(folder().read("Modal/T1.xml"), templateBytes(t1));
        QCOMPARE(folder().read("Modal/T2.xml"), templateBytes("银行T2"));
        QCOMPARE(storeOnDisk(folder()), store);
    }

    // A backup's data object goes to the store's object of that name however
    // its encoded name breaks its lines, as every look-up of the store finds
    // it.
    void dataObjectIsFoundByItsName()
    {
        writeStandardLibrary();
        backUp(folder().path("b.QMP"), OfferedRows(loadedLibrary().Document(), qm::store().document()));
        writeStore(folder(), {{"收款人", {"王五"}}});
        // Splits the encoded name with a CRLF after its fourth byte in the file. The restore must
        // still match it to 收款人, so the expected store keeps 王五 and gains no second 收款人.
        const QByteArray name = EncodeText(QStringLiteral("收款人")).toLatin1();
        folder().write("Target.xml", folder().read("Target.xml").replace(name, name.left(4) + "\r\n" + name.mid(4)));
        loadStore();
        restore(folder().path("b.QMP"), false);
        QCOMPARE(storeOnDisk(folder()), (QStringList{"收款人:王五", "用途:货款"}));
    }

    void badBackupIsRefusedWithNothingWritten_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray data(10, 'd');
        const QByteArray good = indexWithItem("T1", "0", "10");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("too short") << QByteArray("abc");
        // The file holds 10 data bytes before the index, but the length claims 11 more than the
        // index, reaching past its start.
        QTest::newRow("length past the file") << craftedBackup(data, good, good.size() + 11);
        QTest::newRow("negative length") << craftedBackup(data, good, -5);
        QTest::newRow("zero length") << craftedBackup(data, good, 0);
        QTest::newRow("index not XML") << craftedBackup(data, "<ModalTree><Kind>");
        QTest::newRow("not a backup index") << craftedBackup(data, kHeader + "<PRINT/>");
        QTest::newRow("stranger in the index") << craftedBackup(data, kHeader + "<ModalTree><PAGE/></ModalTree>");
        QTest::newRow("template past the index") << craftedBackup(data, indexWithItem("T1", "0", "11"));
        QTest::newRow("offset past the index") << craftedBackup(data, indexWithItem("T1", "11", "0"));
        // Near the largest qint64, so begin + size overflows.
        QTest::newRow("offset overflowing") << craftedBackup(data, indexWithItem("T1", "9223372036854775800", "100"));
        QTest::newRow("negative size") << craftedBackup(data, indexWithItem("T1", "0", "-3"));
        QTest::newRow("negative offset") << craftedBackup(data, indexWithItem("T1", "-7", "3"));
        QTest::newRow("size not a number") << craftedBackup(data, indexWithItem("T1", "0", "1a"));
        QTest::newRow("missing size") << craftedBackup(data, indexWithItem("T1", "0", "").replace("<Size></Size>", ""));
        // Data objects at 5..11 run past the 10 data bytes.
        QTest::newRow("data objects past the index")
            << craftedBackup(data, indexWithItem("T1", "0", "10", "<TargetBegin>5</TargetBegin><TargetSize>6</TargetSize>"));
        // The size equals kHeader plus "<PRINT/>", so the range is sound, but the document is not
        // a Target store.
        QTest::newRow("data objects not a store")
            << craftedBackup(kHeader + "<PRINT/>", indexWithItem("T1", "0", "0", "<TargetBegin>0</TargetBegin><TargetSize>"
                                                                     + QByteArray::number(kHeader.size() + 8) + "</TargetSize>"));
        // File names that would put a template outside the Modal folder are refused.
        QTest::newRow("parent folder") << craftedBackup(data, indexWithItem("../evil", "0", "10"));
        QTest::newRow("parent folder alone") << craftedBackup(data, indexWithItem("..", "0", "10"));
        QTest::newRow("absolute") << craftedBackup(data, indexWithItem("/tmp/evil", "0", "10"));
        QTest::newRow("windows folder") << craftedBackup(data, indexWithItem("a\\b", "0", "10"));
        QTest::newRow("drive") << craftedBackup(data, indexWithItem("C:evil", "0", "10"));
        // Ranges that share bytes between templates are refused.
        QTest::newRow("two templates on one range") << craftedBackup(data, indexWithItems({"0/10", "0/10"}));
        QTest::newRow("templates overlapping") << craftedBackup(data, indexWithItems({"0/6", "4/6"}));
        QTest::newRow("template inside another") << craftedBackup(data, indexWithItems({"2/3", "0/10"}));
        const QByteArray targets = kHeader + "<Target/>\r\n";
        // Template 0..11 runs one byte into the data objects starting at 10.
        QTest::newRow("template over the data objects")
            << craftedBackup(data + targets, indexWithItems({"0/11"}, "<TargetBegin>10</TargetBegin><TargetSize>"
                                                                      + QByteArray::number(targets.size()) + "</TargetSize>"));
        // A small file that would write thousands of templates.
        QTest::newRow("2000 templates on one document")
            << craftedBackup(templateBytes("shared", 20000), indexWithItems(QList<QByteArray>(2000, "0/20000")));
    }
    void badBackupIsRefusedWithNothingWritten()
    {
        QFETCH(QByteArray, file);
        writeStandardLibrary();
        folder().write("bad.QMP", file);
        // Taken after bad.QMP is written, so only changes made by the dialog show in the
        // comparison.
        const QMap<QString, QByteArray> before = filesBelow(folder());
        ModalTree library = loadedLibrary();
        TfrmBackAndRes dialog(BackAndResMode::Restore, library, store());

        // Choosing the file already reads and checks it, before OK.
        const QString message = choosePath(dialog, folder().path("bad.QMP"));
        // What the clerk understands first, the detail after it.
        QVERIFY2(message.startsWith("提示|1|备份文件不完整或已损坏。\n") && message.contains("bad.QMP"), qPrintable(message));
        // A refused file leaves no rows and no path, so OK asks for a file again.
        QCOMPARE(part<QTreeWidget>(&dialog, "grdModalTree")->topLevelItemCount(), 0);
        QCOMPARE(part<QTreeWidget>(&dialog, "tblTarget")->topLevelItemCount(), 0);
        QCOMPARE(part<QLineEdit>(&dialog, "edtPath")->text(), QString());
        QCOMPARE(clickOK(dialog), QStringLiteral("提示|1|请选择需要还原的文件！"));
        QCOMPARE(filesBelow(folder()), before);
    }

    void plainNamesAndEmptyNamesAreRestored()
    {
        writeLibrary(folder(), {}, false);
        writeStore(folder(), {});
        const QByteArray data = templateBytes("plain");
        const QByteArray index = kHeader + "<ModalTree><Kind>" + element("Caption", EncodeText("新"))
            + "<ID>{K9}</ID><IsFixed>0</IsFixed><Item><File>{A-1}</File><Caption>QQ==</Caption><Begin>0</Begin><Size>200</Size></Item>"
            "<Item><File></File><Caption>Qg==</Caption><Begin>0</Begin><Size>200</Size></Item></Kind>"
            "<TargetBegin>-1</TargetBegin><TargetSize>-1</TargetSize></ModalTree>";
        folder().write("ok.QMP", craftedBackup(data, index));
        restore(folder().path("ok.QMP"), false);
        // Both entries reach the library, but only {A-1} gets a file: the folder holds no file
        // named for the empty name.
        QCOMPARE(libraryOnDisk(folder()), QStringList{"新{K9}:{A-1}=A,=B"});
        QCOMPARE(folder().read("Modal/{A-1}.xml"), data);
        QCOMPARE(QDir(folder().path("Modal")).entryList(QDir::Files), QStringList{"{A-1}.xml"});
    }

    // The other workstation has T1 and 收款人 already: without "重复时覆盖"
    // they stay, and the clerk is told so and how to replace them.
    void endMessageTellsWhatWasKept_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("message");
        QTest::newRow("kept") << false
                              << "提示|1|还原完成！\n已还原：模板“银行/T2”、对象“用途”\n"
                                 "已存在，保留了原有的：模板“银行/T1”、对象“收款人”\n"
                                 "要换成备份中的，请勾选“重复时覆盖”后再还原一次。";
        QTest::newRow("overwritten") << true
                                     << "提示|1|还原完成！\n已还原：模板“银行/T1”、模板“银行/T2”、对象“收款人”、对象“用途”";
    }
    void endMessageTellsWhatWasKept()
    {
        QFETCH(bool, overwrite);
        QFETCH(QString, message);
        writeStandardLibrary();
        backUp(folder().path("b.QMP"), OfferedRows(loadedLibrary().Document(), store().document()));
        // The other workstation holds K1 under another caption, with T1 and 收款人. The message still
        // names the template by the backup's category caption, 银行/T1.
        writeLibrary(folder(), {{"旧名", "{K1}", {"T1"}}});
        writeStore(folder(), {{"收款人", {"王五"}}});

        ModalTree library = loadedLibrary();
        TfrmBackAndRes dialog(BackAndResMode::Restore, library, store());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A sound backup raises no message when chosen.
        QCOMPARE(choosePath(dialog, folder().path("b.QMP")), QString());
        if (overwrite)
            QTest::mouseClick(part<QCheckBox>(&dialog, "ckbOver"), Qt::LeftButton);
        QCOMPARE(clickOK(dialog), message);
    }

    // Templates damaged in the backup are read as templates before anything
    // is written: they are left out, the files of their names stay, and the
    // end message names them with the reason; the rest goes in.
    void damagedTemplateIsNotWritten_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("reason");
        // QByteArray::replace replaces every occurrence. The 500 x's hold two runs of 200, so 400
        // NUL bytes go in and 100 x's remain.
        QTest::newRow("zeroed bytes") << QByteArray(200, 'x') << QByteArray(200, '\0') << "不是有效的XML文档";
        // The 13-byte tail becomes 13 spaces. The size stays the same but the root element never
        // closes.
        QTest::newRow("cut short") << QByteArray("--></PRINT>\r\n") << QByteArray(13, ' ') << "不是有效的XML文档";
        // Replaces both the opening and the closing tag, so the document stays well-formed XML but
        // its root is not PRINT.
        QTest::newRow("not a template") << QByteArray("PRINT>") << QByteArray("PRINX>") << "不是模板文件";
        // MMLeft becomes "ab.c", which the reason in the message must quote.
        QTest::newRow("value that does not fit") << QByteArray("12.5") << QByteArray("ab.c") << "ab.c";
    }
    void damagedTemplateIsNotWritten()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, reason);
        const DescribedControls described;
        writeLibrary(folder(), {{"银行", "{K1}", {"T1", "T2", "T3"}}});
        writeStore(folder(), {});
        folder().write("Modal/T1.xml", templateWithField("new T1").replace(from, to));
        folder().write("Modal/T2.xml", templateWithField("new T2"));
        folder().write("Modal/T3.xml", templateWithField("new T3").replace(from, to));
        backUp(folder().path("b.QMP"), OfferedRows(loadedLibrary().Document(), store().document()));
        removeTemplates();
        // The other workstation has T1 and T2 but no T3, and overwrite is ticked below. So T1
        // would be replaced and T3 created if they were not damaged.
        writeLibrary(folder(), {{"银行", "{K1}", {"T1", "T2"}}});
        // The file writeLibrary just wrote, kept to show a damaged backup leaves it as it was.
        const QByteArray oldT1 = folder().read("Modal/T1.xml");

        ModalTree library = loadedLibrary();
        TfrmBackAndRes dialog(BackAndResMode::Restore, library, store());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(choosePath(dialog, folder().path("b.QMP")), QString());
        QTest::mouseClick(part<QCheckBox>(&dialog, "ckbOver"), Qt::LeftButton);
        const QStringList message = clickOK(dialog).split('\n');

        // A summary with the count, the restored line and a heading come first; then comes one
        // line per damaged template, T1 then T3.
        QCOMPARE(message.mid(0, 3), (QStringList{"提示|1|还原结束，有 2 项因备份已损坏而没有还原。", "已还原：模板“银行/T2”",
                                                 "没有还原（原有的文件保持不变）："}));
        QCOMPARE(message.size(), 5);
        for (const QString &name : QStringList{"T1", "T3"}) {
            const QString line = message.at(name == QLatin1String("T1") ? 3 : 4);
            QVERIFY2(line.startsWith(QStringLiteral("模板“银行/%1”：备份中的模板文件已损坏。").arg(name))
                         && line.contains(reason),
                     qPrintable(line));
        }
        // Damaged templates do not fail the restore as a whole: the dialog still accepts.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(folder().read("Modal/T1.xml"), oldT1);
        QCOMPARE(folder().read("Modal/T2.xml"), templateWithField("new T2"));
        QVERIFY(!QFile::exists(folder().path("Modal/T3.xml")));
        QCOMPARE(libraryOnDisk(folder()), QStringList{"银行{K1}:T1=T1,T2=T2"});
    }

#ifdef Q_OS_LINUX
    // A restore that would not fit on the disk says so before it writes a
    // single template.
    void restoreChecksTheRoomFirst()
    {
        // Skipped when not root, since the mount needs it.
        SmallTmpfs disk;
        if (!disk.isMounted())
            QSKIP("mounting a tmpfs needs root");
        writeLibrary(folder(), {{"银行", "{K1}", {"T1", "T2"}}});
        // Two templates of 150,000 bytes each, which the check expects not to fit on the small
        // disk.
        folder().write("Modal/T1.xml", templateBytes("T1", 150000));
        folder().write("Modal/T2.xml", templateBytes("T2", 150000));
        writeStore(folder(), {});
        backUp(folder().path("b.QMP"), OfferedRows(loadedLibrary().Document(), store().document()));
        writeLibrary(folder(), {}, false);
        QDir(folder().path("Modal")).removeRecursively();
        // Modal becomes a link to the small disk, so restored templates would land there.
        QVERIFY(QFile::link(disk.path(), folder().path("Modal")));
        const QByteArray index = folder().read("ModalTree.xml");

        ModalTree library = loadedLibrary();
        TfrmBackAndRes dialog(BackAndResMode::Restore, library, store());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(choosePath(dialog, folder().path("b.QMP")), QString());
        const QString message = clickOK(dialog);
        QVERIFY2(message.startsWith("提示|1|还原模板时发生错误！\n磁盘空间不足："), qPrintable(message));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Not even a hidden temporary file was left on the small disk, and the library file is
        // byte for byte as before.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(folder().read("ModalTree.xml"), index);
    }

    // ------------------------------------------------------------ failures

    void failedBackupLeavesNoFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // The folder "nowhere" does not exist, so the file cannot be created. In the other case
        // the 100,000-byte limit falls inside T2's 200,000 bytes, so writing stops part way.
        QTest::newRow("cannot be made") << "nowhere/b.QMP" << "提示|1|无法创建备份文件";
        QTest::newRow("disk full half way") << "b.QMP" << "提示|1|备份时发生错误！\n无法写入备份文件";
    }
    void failedBackupLeavesNoFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        writeStandardLibrary();
        folder().write("Modal/T2.xml", templateBytes("big", 200000));
        ModalTree library = loadedLibrary();
        TfrmBackAndRes dialog(BackAndResMode::Backup, library, store());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(choosePath(dialog, folder().path(path)), QString());
        // Written after the path is chosen, so the failed backup must leave this older file
        // exactly as it is.
        folder().write("b.QMP", "an older backup");
        const QMap<QString, QByteArray> before = filesBelow(folder());
        QString shown;
        {
            // The limit holds only for the OK click, so reading the files afterwards is not
            // limited.
            const FileSizeLimit limit(100000);
            shown = clickOK(dialog);
        }
        QVERIFY2(shown.startsWith(message), qPrintable(shown));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(filesBelow(folder()), before);
    }

    void failedRestoreLeavesNoHalfTemplate()
    {
        writeLibrary(folder(), {{"银行", "{K1}", {"T1", "T2"}}});
        // Larger than the 100,000-byte limit set for the restore, so writing T2 fails.
        folder().write("Modal/T2.xml", templateBytes("new T2", 200000));
        writeStore(folder(), {});
        backUp(folder().path("b.QMP"), OfferedRows(loadedLibrary().Document(), store().document()));
        folder().write("Modal/T1.xml", templateBytes("old T1"));
        folder().write("Modal/T2.xml", templateBytes("old T2"));
        const QByteArray index = folder().read("ModalTree.xml");

        ModalTree library = loadedLibrary();
        TfrmBackAndRes dialog(BackAndResMode::Restore, library, store());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(choosePath(dialog, folder().path("b.QMP")), QString());
        // Overwrite is ticked so that both T1 and T2 would be replaced.
        QTest::mouseClick(part<QCheckBox>(&dialog, "ckbOver"), Qt::LeftButton);
        QString shown;
        {
            const FileSizeLimit limit(100000);
            shown = clickOK(dialog);
        }
        QVERIFY2(shown.startsWith("提示|1|还原模板时发生错误！\n无法保存文件"), qPrintable(shown));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The documents go in together: T2 failed before any went in, so
        // T1 is untouched as well.
        QCOMPARE(folder().read("Modal/T1.xml"), templateBytes("old T1"));
        QCOMPARE(folder().read("Modal/T2.xml"), templateBytes("old T2"));
        // Only the two old files remain, with no temporary copies beside them.
        QCOMPARE(QDir(folder().path("Modal")).entryList(QDir::Files), (QStringList{"T1.xml", "T2.xml"}));
        QCOMPARE(folder().read("ModalTree.xml"), index);
    }
#endif

    // ------------------------------------------------------------ the dialog

    void backupDialogAsTheClerkUsesIt()
    {
        writeStandardLibrary();
        ModalTree library = loadedLibrary();
        TfrmBackAndRes dialog(BackAndResMode::Backup, library, store());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *tabs = part<QTabWidget>(&dialog, "tabs");
        auto *kinds = part<QTreeWidget>(&dialog, "grdModalTree");
        auto *targets = part<QTreeWidget>(&dialog, "tblTarget");
        QCOMPARE(dialog.windowTitle(), QStringLiteral("备份"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("  模板  "));
        QCOMPARE(tabs->tabText(1), QStringLiteral("  对象  "));
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(part<QCheckBox>(&dialog, "ckbOver")->isHidden());
        QCOMPARE(rowsShown(kinds), (QStringList{"银行2(T12,T22)", "空分类2"}));
        QCOMPARE(rowsShown(targets), (QStringList{"收款人2", "用途2"}));

        QTreeWidgetItem *bank = kinds->topLevelItem(0);
        kinds->expandAll();
        // Unticking one template leaves the category partly ticked (1); unticking both leaves it
        // unticked (0). Ticking the category then ticks all its templates again.
        clickCheckBox(kinds, bank->child(0));
        QCOMPARE(rowsShown(kinds).first(), QStringLiteral("银行1(T10,T22)"));
        clickCheckBox(kinds, bank->child(1));
        QCOMPARE(rowsShown(kinds).first(), QStringLiteral("银行0(T10,T20)"));
        clickCheckBox(kinds, bank);
        QCOMPARE(rowsShown(kinds).first(), QStringLiteral("银行2(T12,T22)"));
        // From here T1 and 收款人 are unticked, so the backup should hold T2, the empty 空分类 and 用途
        // only.
        clickCheckBox(kinds, bank->child(0));
        tabs->setCurrentIndex(1);
        clickCheckBox(targets, targets->topLevelItem(0));
        QCOMPARE(rowsShown(targets), (QStringList{"收款人0", "用途2"}));

        // OK without a path refuses, and the dialog stays open.
        QCOMPARE(clickOK(dialog), QStringLiteral("提示|1|请选择备份路径！"));
        QVERIFY(dialog.isVisible());
        QStringList filters;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        ModalAnswer<QFileDialog> look([&](QFileDialog *shown) {
            filters = shown->nameFilters();
            mode = shown->acceptMode();
            QCOMPARE(shown->defaultSuffix(), QStringLiteral("QMP"));
            // The chooser must still ask before an existing file is overwritten.
            QVERIFY(!shown->testOption(QFileDialog::DontConfirmOverwrite));
            // Typed without a suffix, so the default suffix QMP makes it 库.QMP.
            shown->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(folder().path("库"));
            QTest::keyClick(shown->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
        });
        QTest::mouseClick(part<QToolButton>(&dialog, "btnPath"), Qt::LeftButton);
        QVERIFY(look.done());
        QCOMPARE(filters, QStringList{"*.QMP"});
        QCOMPARE(mode, QFileDialog::AcceptSave);
        QCOMPARE(part<QLineEdit>(&dialog, "edtPath")->text(), folder().path("库.QMP"));
        QVERIFY(part<QLineEdit>(&dialog, "edtPath")->isReadOnly());

        QCOMPARE(clickOK(dialog), QStringLiteral("提示|1|备份完成！"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // After a finished backup the progress bar stands at its maximum.
        QCOMPARE(part<QProgressBar>(&dialog, "prgBar")->value(), part<QProgressBar>(&dialog, "prgBar")->maximum());
        const BackupFile backup(folder().path("库.QMP"));
        QStringList packed;
        for (const QDomElement &kind : OfferedKinds(backup.Index())) {
            QStringList files;
            for (const QDomElement &item : TemplatesOf(kind))
                files << ModalTree::File(item);
            packed << ModalTree::Caption(kind) + ":" + files.join(',');
        }
        QCOMPARE(packed, (QStringList{"银行:T2", "空分类:"}));
        QCOMPARE(TargetsOf(backup.Targets()).size(), 1);
        QCOMPARE(TargetStore::kindName(TargetsOf(backup.Targets()).first()), QStringLiteral("用途"));
    }

    void restoreDialogAsTheClerkUsesIt()
    {
        writeStandardLibrary();
        backUp(folder().path("b.QMP"), OfferedRows(loadedLibrary().Document(), store().document()));
        // The workstation holds K1 under another caption with no templates and no template files,
        // and a store with 收款人 only.
        writeLibrary(folder(), {{"旧名", "{K1}", {}}}, false);
        removeTemplates();
        writeStore(folder(), {{"收款人", {"王五"}}});

        ModalTree library = loadedLibrary();
        TfrmBackAndRes dialog(BackAndResMode::Restore, library, store());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *kinds = part<QTreeWidget>(&dialog, "grdModalTree");
        auto *targets = part<QTreeWidget>(&dialog, "tblTarget");
        QCOMPARE(dialog.windowTitle(), QStringLiteral("还原"));
        QVERIFY(part<QCheckBox>(&dialog, "ckbOver")->isVisible());
        QCOMPARE(part<QCheckBox>(&dialog, "ckbOver")->text(), QStringLiteral("重复时覆盖"));
        // No rows show until a backup file is chosen.
        QCOMPARE(kinds->topLevelItemCount() + targets->topLevelItemCount(), 0);
        QCOMPARE(clickOK(dialog), QStringLiteral("提示|1|请选择需要还原的文件！"));

        QCOMPARE(choosePath(dialog, folder().path("b.QMP")), QString());
        QCOMPARE(part<QLineEdit>(&dialog, "edtPath")->text(), folder().path("b.QMP"));
        QCOMPARE(rowsShown(kinds), (QStringList{"银行2(T12,T22)", "空分类2"}));
        QCOMPARE(rowsShown(targets), (QStringList{"收款人2", "用途2"}));
        kinds->expandAll();
        // Unticks T2 and the whole empty category, then ticks overwrite.
        clickCheckBox(kinds, kinds->topLevelItem(0)->child(1));
        clickCheckBox(kinds, kinds->topLevelItem(1));
        QTest::mouseClick(part<QCheckBox>(&dialog, "ckbOver"), Qt::LeftButton);

        QCOMPARE(clickOK(dialog), QStringLiteral("提示|1|还原完成！\n已还原：模板“银行/T1”、对象“收款人”、对象“用途”"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Overwrite gives K1 the backup's caption. Only T1 is listed, and the unticked 空分类 is not
        // added.
        QCOMPARE(libraryOnDisk(folder()), QStringList{"银行{K1}:T1=T1"});
        QCOMPARE(folder().read("Modal/T1.xml"), templateBytes("银行T1"));
        QVERIFY(!QFile::exists(folder().path("Modal/T2.xml")));
        // 收款人 takes the backup's records; 用途 is added.
        QCOMPARE(storeOnDisk(folder()), (QStringList{"收款人:张三,李四", "用途:货款"}));
    }

    void escapeCancels()
    {
        writeStandardLibrary();
        ModalTree library = loadedLibrary();
        TfrmBackAndRes dialog(BackAndResMode::Backup, library, store());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // Escape closes the dialog unaccepted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
    }

    // A restore from the main menu, and one that a backup file given at
    // start asks for (a double-click on it in the file manager): the dialog
    // shows the file, and the library shows afresh after it.
    void restoreShowsTheLibraryAfresh_data()
    {
        QTest::addColumn<bool>("givenAtStart");
        QTest::newRow("from the main menu") << false;
        QTest::newRow("a backup file given at start") << true;
    }
    void restoreShowsTheLibraryAfresh()
    {
        QFETCH(bool, givenAtStart);
        const QString backup = folder().path("b.QMP");
        writeStandardLibrary();
        backUp(backup, OfferedRows(loadedLibrary().Document(), store().document()));
        // Leaves only the fixed category, so the restored categories can only come from the
        // backup.
        writeLibrary(folder(), {}, false);
        // The main window needs the controls, their description and their resources registered
        // before it is made.
        RegisterFieldControls();
        LoadDescription();
        LoadControlResources();
        TfrmMain window;
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAction *back = window.findChild<QAction *>(QStringLiteral("mniBack"));
        QAction *restoreItem = window.findChild<QAction *>(QStringLiteral("mniRestore"));
        QVERIFY(back->isEnabled());
        QVERIFY(restoreItem->isEnabled());

        QString title;
        QString shown;
        // The dialog is modal, so it is answered from here. When the file was given at start the
        // path is already filled, so no chooser is opened.
        ModalAnswer<TfrmBackAndRes> answer([&](TfrmBackAndRes *dialog) {
            title = dialog->windowTitle();
            if (!givenAtStart)
                choosePath(*dialog, backup);
            shown = dialog->findChild<QLineEdit *>(QStringLiteral("edtPath"))->text();
            clickOK(*dialog);
        });
        if (givenAtStart)
            window.RestoreFrom(backup);
        else
            restoreItem->trigger();
        QVERIFY(answer.done());
        QCOMPARE(title, QStringLiteral("还原"));
        QCOMPARE(shown, backup);
        QStringList groups;
        for (const TNavBarGroup *group : window.SideBar()->Groups())
            groups << group->caption + ":" + QString::number(group->links.size());
        // The side bar lists the fixed group, the restored 银行 with its two templates and 空分类, then
        // 最近打印.
        QCOMPARE(groups, (QStringList{"常用模板:0", "银行:2", "空分类:0", "最近打印:0"}));
        // After the restore the window has T1 as its current template.
        QVERIFY(window.CurrentTemplate());
        QCOMPARE(window.CurrentTemplate()->caption, QStringLiteral("T1"));
    }
};

// Creates the application object and runs every private slot in declaration order, with init and
// cleanup around each one.
QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
