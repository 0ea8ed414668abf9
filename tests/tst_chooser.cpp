/*
 * Drives the target chooser dialog through real mouse clicks and key presses, and checks both what
 * it shows and what it writes to Target.xml. Each test builds a Chooser, which seeds a fresh
 * program folder's store file from KindSeed values and loads it before any dialog opens. Modal
 * dialogs the chooser brings up are answered by ModalAnswer, NameAnswer or AnsweringMessage
 * objects, which must be set up before the click that brings the dialog up. Afterwards storedKinds
 * reads the file again through its own TargetStore, so the checks see what was saved. They do not
 * see the program's in-memory store.
 */
#include "common/EncodedText.h"
#include "common/XmlFile.h"
#include "objects/Unt_ChooseTarget.h"
#include "objects/Unt_Save.h"
#include "objects/Unt_SetTargetField.h"
#include "targets/TargetStore.h"
#include "tests/TestDialogs.h"
#include "tests/TestProgramFolder.h"
#include "tests/TestSheets.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QTimer>
#include <QFileDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace qm;

namespace {

// Builds the "caption|icon|text" string that AnsweringMessage results are compared with: caption
// 提示 and the Information icon as an integer.
QString message(const QString &text)
{
    return QStringLiteral("提示|%1|%2").arg(int(QMessageBox::Information)).arg(text);
}

// A kind as the store file holds it: type "0" or "1", its fields and records.
struct KindSeed {
    // Kind name, written encoded with EncodeText.
    QString name;
    // Written to the file as given; in the tests "1" kinds appear in the group list and "0" kinds
    // in the history list.
    QString type;
    QStringList fields;
    // One list per record, with values in field order; a record shorter than the fields gets empty
    // values for the rest.
    QList<QStringList> records;
};

// Values are numbered from 1, so numberedRecords(2, 1) gives {{"值1-1"}, {"值2-1"}}; tests use this
// to predict the text of the last record.
QList<QStringList> numberedRecords(int count, int fields)
{
    QList<QStringList> records;
    for (int r = 0; r < count; ++r) {
        QStringList values;
        for (int f = 0; f < fields; ++f)
            values << QStringLiteral("值%1-%2").arg(r + 1).arg(f + 1);
        records << values;
    }
    return records;
}

// An empty text leaves the element without a text node, so a missing value is stored as an empty
// element rather than being left out.
void addText(QDomElement parent, const QString &name, const QString &text)
{
    QDomElement child = parent.ownerDocument().createElement(name);
    if (!text.isEmpty())
        child.appendChild(parent.ownerDocument().createTextNode(text));
    parent.appendChild(child);
}

// Writes Target.xml with the kinds and reads it into the program's store.
void seedStore(const TestProgramFolder &folder, const QList<KindSeed> &kinds)
{
    // The file is column-major: each Value element holds its FieldName followed by one Field per
    // record, in record order. Record r is therefore made of the r-th Field of every Value.
    QDomDocument doc = NewXmlDocument(QStringLiteral("Target"));
    for (const KindSeed &seed : kinds) {
        QDomElement kind = doc.createElement(QStringLiteral("Kind"));
        addText(kind, QStringLiteral("KindName"), EncodeText(seed.name));
        addText(kind, QStringLiteral("Type"), seed.type);
        QDomElement values = doc.createElement(QStringLiteral("Values"));
        for (qsizetype f = 0; f < seed.fields.size(); ++f) {
            QDomElement column = doc.createElement(QStringLiteral("Value"));
            addText(column, QStringLiteral("FieldName"), EncodeText(seed.fields[f]));
            for (const QStringList &record : seed.records)
                addText(column, QStringLiteral("Field"), EncodeText(record.value(f)));
            values.appendChild(column);
        }
        kind.appendChild(values);
        doc.documentElement().appendChild(kind);
    }
    // Saving and then loading keeps the program's store in step with the file before a dialog is
    // created.
    SaveXmlFile(doc, folder.path(QStringLiteral("Target.xml")));
    loadStore();
}

// Group kind used by most tests: three fields and two records, 张三 and 李四.
const KindSeed kPayees{QStringLiteral("收款人"), QStringLiteral("1"),
                       {QStringLiteral("名称"), QStringLiteral("账号"), QStringLiteral("开户行")},
                       {{QStringLiteral("张三"), QStringLiteral("6222001"), QStringLiteral("工商银行")},
                        {QStringLiteral("李四"), QStringLiteral("6222002"), QStringLiteral("建设银行")}}};

// What the store file holds, read afresh: per kind its name, type, fields
// and records.
struct StoredKind {
    QString name;
    QString type;
    QStringList fields;
    QList<QStringList> records;
};

// Opens its own TargetStore on the file, so changes the dialog has not saved do not show up here.
QList<StoredKind> storedKinds(const TestProgramFolder &folder)
{
    TargetStore file(folder.path(QStringLiteral("Target.xml")));
    QList<StoredKind> kinds;
    for (const KindEntry &entry : file.kinds()) {
        StoredKind kind{entry.name, entry.type, {}, {}};
        for (const QDomElement &column : TargetStore::columns(entry.kind))
            kind.fields << TargetStore::columnName(column);
        for (const Record &record : TargetStore::records(entry.kind)) {
            QStringList values;
            for (const QDomElement &field : record)
                values << TargetStore::fieldValue(field);
            kind.records << values;
        }
        kinds << kind;
    }
    return kinds;
}

// Types text key by key into whatever has the focus, as a keyboard (or an
// input method that sends keys) would; QTest::keyClicks knows only ASCII.
void typeText(const QString &text)
{
    // Each character goes as Key_unknown carrying the character as its text, so any Unicode text
    // reaches the focused widget as typed input.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Sent to whatever has focus when called, so a key pressed after an editor opens goes to that
// editor.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

QStringList entries(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Empty when nothing is selected; tests rely on this to check that choosing in one list clears the
// other.
QString selectedName(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

// Answers the name entry with `name` (Enter), noting its caption and preset.
struct NameAnswer {
    // Construct this before the action that opens the name dialog. caption and preset are filled
    // only once that dialog has appeared, and are read before the entry is overwritten with `name`
    // and confirmed with Return.
    explicit NameAnswer(const QString &name)
        : answer([this, name](TfrmSave *dialog) {
              auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("edtValue"));
              caption = dialog->windowTitle();
              preset = edit->text();
              edit->setText(name);
              QTest::keyClick(edit, Qt::Key_Return);
          })
    {
    }
    QString caption;
    QString preset;
    ModalAnswer<TfrmSave> answer;
};

// The chooser on a fresh program folder.
struct Chooser {
    // Declared before dialog, so the dialog is destroyed before the folder it reads from.
    TestProgramFolder folder;
    std::unique_ptr<TfrmChooseTarget> dialog;

    // Seeds the store even with no kinds, so every test starts from a store file with an empty
    // root.
    explicit Chooser(const QList<KindSeed> &kinds = {}) { seedStore(folder, kinds); }

    // Mode, preselected kind and target string are set before show(). The wait for the grid to
    // take focus ensures that the first typed key lands in the grid.
    void open(int mode, const QString &kind = QString(), const QString &target = QString())
    {
        dialog = std::make_unique<TfrmChooseTarget>();
        dialog->SetMode(mode);
        dialog->Preselect(kind.isEmpty() ? QString() : EncodeText(kind));
        dialog->SetTargetStr(target);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QApplication::setActiveWindow(dialog.get());
        QTRY_COMPARE(QApplication::focusWidget(), grid());
    }
    template <typename T = QWidget>
    T *child(const QString &name) const
    {
        return dialog->findChild<T *>(name);
    }
    QListWidget *simple() const { return child<QListWidget>(QStringLiteral("lstSimple")); }
    QListWidget *groups() const { return child<QListWidget>(QStringLiteral("lstKind")); }
    QTableView *grid() const { return child<QTableView>(QStringLiteral("tblTaget")); }
    QAbstractItemModel *rows() const { return grid()->model(); }
    // A cell editor is open in the grid.
    bool editing() const
    {
        QWidget *focused = QApplication::focusWidget();
        return qobject_cast<QLineEdit *>(focused) && grid()->isAncestorOf(focused);
    }
    // Blank rows and an invalid index, such as row -1 when there are no records, both read as an
    // empty string.
    QString cell(int row, int column) const { return rows()->index(row, column).data().toString(); }
    QStringList captions() const
    {
        QStringList names;
        for (int c = 0; c < rows()->columnCount(); ++c)
            names << rows()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return names;
    }
    QAction *tool(const QString &name) const { return child<QAction>(name); }
    // Clicks the toolbar button for the action, so the click goes through the button as a user's
    // would.
    void clickTool(const QString &name) const
    {
        auto *bar = child<QToolBar>(QStringLiteral("tlbTarget"));
        QTest::mouseClick(bar->widgetForAction(tool(name)), Qt::LeftButton);
    }
    // A right click on the entry (or, without one, in the list's empty part)
    // and a click on `item` of the menu that comes up.
    void chooseFromMenu(QListWidget *list, const QString &item, int entry = -1) const
    {
        const QPoint at = entry >= 0 ? list->visualItemRect(list->item(entry)).center()
                                     : QPoint(5, list->viewport()->height() - 5);
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY2(menu, "no menu came up");
        for (QAction *action : menu->actions())
            if (action->text() == item) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        QFAIL(qPrintable(QStringLiteral("no menu item ") + item));
    }
    void clickEntry(QListWidget *list, int entry) const
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(entry)).center());
    }
    // Scrolls first so that visualRect gives a point inside the viewport for rows far down, such
    // as row 124 of 125.
    void clickCell(int row, int column) const
    {
        // The window manager gives the focus back when a dialog on top closes.
        QApplication::setActiveWindow(dialog.get());
        grid()->scrollTo(rows()->index(row, column));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(rows()->index(row, column)).center());
    }
    // A double click is the second click on a cell.
    void doubleClickCell(int row, int column) const
    {
        clickCell(row, column);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(rows()->index(row, column)).center());
    }
    // Where the dialog ended: "open", "ok" or "cancel".
    QString state() const
    {
        if (dialog->isVisible())
            return QStringLiteral("open");
        return dialog->result() == QDialog::Accepted ? QStringLiteral("ok") : QStringLiteral("cancel");
    }
};

// Runs `act` while the field dialog is up, answering what it brings up.
void inFieldDialog(const std::function<void(TfrmSetTargetField *)> &act)
{
    ModalAnswer<TfrmSetTargetField> answer([&](TfrmSetTargetField *fields) {
        act(fields);
        auto *bar = fields->findChild<QToolBar *>(QStringLiteral("tlbField"));
        QTest::mouseClick(bar->widgetForAction(fields->findChild<QAction *>(QStringLiteral("btnExit"))),
                          Qt::LeftButton);
    });
    QTRY_VERIFY(answer.done());
}

void clickFieldTool(TfrmSetTargetField *fields, const QString &name)
{
    auto *bar = fields->findChild<QToolBar *>(QStringLiteral("tlbField"));
    QTest::mouseClick(bar->widgetForAction(fields->findChild<QAction *>(name)), Qt::LeftButton);
}

// Reads the item in column 0 of every row, so every row must have one.
QStringList fieldRows(TfrmSetTargetField *fields)
{
    auto *table = fields->findChild<QTableWidget *>(QStringLiteral("tblField"));
    QStringList names;
    for (int r = 0; r < table->rowCount(); ++r)
        names << table->item(r, 0)->text();
    return names;
}

} // namespace

class TestChooser : public QObject {
    Q_OBJECT
private slots:
    // A group object made the clerk's way: 增加 in the group list, its fields
    // in the field dialog, three records typed into the grid.
    void payeesAreMadeThroughTheDialogs()
    {
        Chooser c;
        c.open(1);
        {
            NameAnswer name(QStringLiteral("收款人"));
            c.chooseFromMenu(c.groups(), QStringLiteral("增加"));
            QCOMPARE(name.caption, QStringLiteral("增加"));
        }
        QCOMPARE(entries(c.groups()), QStringList{QStringLiteral("收款人")});
        QCOMPARE(selectedName(c.groups()), QStringLiteral("收款人"));
        QCOMPARE(c.captions(), QStringList{QStringLiteral("默认字段")});
        QVERIFY(c.tool(QStringLiteral("btnField"))->isEnabled());
        QCOMPARE(storedKinds(c.folder).value(0).type, QStringLiteral("1"));

        QString preset;
        // Queued so that the click happens inside inFieldDialog's wait, after its answer is armed.
        QTimer::singleShot(0, [&] { c.clickTool(QStringLiteral("btnField")); });
        inFieldDialog([&](TfrmSetTargetField *fields) {
            QCOMPARE(fieldRows(fields), QStringList{QStringLiteral("默认字段")});
            {
                NameAnswer name(QStringLiteral("名称"));
                clickFieldTool(fields, QStringLiteral("btnEdit"));
                preset = name.preset;
            }
            for (const QString &field : {QStringLiteral("账号"), QStringLiteral("开户行")}) {
                NameAnswer name(field);
                clickFieldTool(fields, QStringLiteral("btnAdd"));
            }
            QCOMPARE(fieldRows(fields), (QStringList{"名称", "账号", "开户行"}));
        });
        QCOMPARE(preset, QStringLiteral("默认字段"));
        QCOMPARE(c.captions(), (QStringList{"名称", "账号", "开户行"}));

        // Tab moves to the next field, and Return in the last field wraps to the first column of
        // the next row. Three records therefore leave the current cell at (3, 0).
        c.clickCell(0, 0);
        const QList<QStringList> typed{{"张三", "6222001", "工商银行"},
                                       {"李四", "6222002", "建设银行"},
                                       {"王五", "6222003", "农业银行"}};
        for (const QStringList &record : typed) {
            typeText(record[0]);
            pressKey(Qt::Key_Tab);
            typeText(record[1]);
            pressKey(Qt::Key_Return);
            typeText(record[2]);
            pressKey(Qt::Key_Return);
        }
        QCOMPARE(c.grid()->currentIndex(), c.rows()->index(3, 0));
        // The grid still shows 100 rows, padded with blank ones.
        QCOMPARE(c.rows()->rowCount(), 100);
        QCOMPARE(c.cell(2, 2), QStringLiteral("农业银行"));
        const QList<StoredKind> stored = storedKinds(c.folder);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].name, QStringLiteral("收款人"));
        QCOMPARE(stored[0].fields, (QStringList{"名称", "账号", "开户行"}));
        QCOMPARE(stored[0].records, typed);
    }

    void blankRowsFollowTheRecords_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("rows");
        // Up to 99 records the grid shows 100 rows; at 100 and 120 records it shows five rows past
        // the last record, 105 and 125.
        QTest::newRow("none") << 0 << 100;
        QTest::newRow("3") << 3 << 100;
        QTest::newRow("99") << 99 << 100;
        QTest::newRow("100") << 100 << 105;
        QTest::newRow("120") << 120 << 125;
    }
    void blankRowsFollowTheRecords()
    {
        QFETCH(int, records);
        QFETCH(int, rows);
        Chooser c({{QStringLiteral("收款人"), QStringLiteral("1"), {QStringLiteral("名称")}, numberedRecords(records, 1)}});
        c.open(1, QStringLiteral("收款人"));
        QCOMPARE(c.rows()->rowCount(), rows);
        // With no records the check reads row -1, an invalid index, which gives an empty string.
        QCOMPARE(c.cell(records - 1, 0), records ? QStringLiteral("值%1-1").arg(records) : QString());
        QCOMPARE(c.cell(records, 0), QString());
        QCOMPARE(c.grid()->currentIndex(), c.rows()->index(0, 0));
    }

    void newRecordsGoIntoTheFirstBlankRow()
    {
        // Typing in row 3, below the first blank row 2, opens no editor. Typing into row 2 adds a
        // third record whose other fields are empty.
        Chooser c({kPayees});
        c.open(1, QStringLiteral("收款人"));
        c.clickCell(3, 0);
        typeText(QStringLiteral("赵六"));
        QVERIFY(!c.editing());
        QCOMPARE(c.cell(3, 0), QString());
        c.clickCell(2, 1);
        typeText(QStringLiteral("6222009"));
        pressKey(Qt::Key_Tab);
        QCOMPARE(c.cell(2, 1), QStringLiteral("6222009"));
        const QList<StoredKind> stored = storedKinds(c.folder);
        QCOMPARE(stored[0].records.size(), 3);
        QCOMPARE(stored[0].records[2], (QStringList{"", "6222009", ""}));
        // The row below the new record is now the first blank row.
        c.clickCell(3, 0);
        typeText(QStringLiteral("x"));
        QVERIFY(c.editing());
    }

    // 导入记录 first says what it will do: the fields it adds, the records,
    // and those equal to records held, which stay out unless the clerk ticks
    // the box. Nothing changes before the clerk agrees.
    void importingRecordsFromASpreadsheet_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<bool>("agree");
        QTest::addColumn<bool>("withDuplicates");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("done");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<QStringList>>("records");
        const QString newRecord = QStringLiteral("名称,账号\n李四,6222002\n");
        const QString newRecordQuestion =
            QStringLiteral("将把“payees.csv”中的 1 条记录导入“收款人”。\n将新增字段：账号。\n是否导入？");
        QTest::newRow("a new field and record")
            << newRecord << true << false << newRecordQuestion << QStringLiteral("已导入 1 条记录。")
            << QStringList{"名称", "账号"} << QList<QStringList>{{"张三", ""}, {"李四", "6222002"}};
        QTest::newRow("cancelled") << newRecord << false << false << newRecordQuestion << QString()
                                   << QStringList{"名称"} << QList<QStringList>{{"张三"}};
        // 张三 is already held, so of the file's two records one is a duplicate. It is skipped
        // unless the box is ticked, in which case 张三 is stored twice.
        const QString heldAgain = QStringLiteral("名称\n张三\n王五\n");
        const QString heldAgainQuestion =
            QStringLiteral("将把“payees.csv”中的 2 条记录导入“收款人”。\n其中 1 条与已有记录相同，将跳过，"
                           "除非勾选下面一项。\n是否导入？");
        QTest::newRow("a record held is skipped")
            << heldAgain << true << false << heldAgainQuestion
            << QStringLiteral("已导入 1 条记录，跳过 1 条与已有记录相同的记录。") << QStringList{"名称"}
            << QList<QStringList>{{"张三"}, {"王五"}};
        QTest::newRow("or imported when ticked")
            << heldAgain << true << true << heldAgainQuestion << QStringLiteral("已导入 2 条记录。")
            << QStringList{"名称"} << QList<QStringList>{{"张三"}, {"张三"}, {"王五"}};
    }
    void importingRecordsFromASpreadsheet()
    {
        QFETCH(QString, csv);
        QFETCH(bool, agree);
        QFETCH(bool, withDuplicates);
        QFETCH(QString, question);
        QFETCH(QString, done);
        QFETCH(QStringList, captions);
        QFETCH(QList<QStringList>, records);
        Chooser c({{QStringLiteral("收款人"), QStringLiteral("1"), {QStringLiteral("名称")}, {{QStringLiteral("张三")}}}});
        c.folder.write(QStringLiteral("payees.csv"), csv.toUtf8());
        const QByteArray before = c.folder.read(QStringLiteral("Target.xml"));
        c.open(1, QStringLiteral("收款人"));
        ModalAnswer<QFileDialog> chooseFile([&](QFileDialog *files) {
            ChooseFile(files, c.folder.path(QStringLiteral("payees.csv")));
        });
        // The question, then (when agreed) what was done.
        QString asked;
        QString told;
        bool offered = false;
        // The first box is the question and any later one reports what was done; they are told
        // apart by whether the question has been noted yet.
        ModalAnswerEach<QMessageBox> answer([&](QMessageBox *box) {
            if (!asked.isEmpty()) {
                told = box->windowTitle() + u'|' + box->text();
                QTest::keyClick(box, Qt::Key_Enter);
                return;
            }
            asked = box->text();
            offered = box->checkBox() != nullptr;
            if (withDuplicates)
                QTest::mouseClick(box->checkBox(), Qt::LeftButton, {}, QPoint(5, box->checkBox()->height() / 2));
            QTest::keyClick(box, agree ? Qt::Key_Enter : Qt::Key_Escape);
        });
        c.chooseFromMenu(c.groups(), QStringLiteral("导入记录..."), 0);
        QVERIFY(chooseFile.done());
        QCOMPARE(asked, question);
        // The check box is offered only when some records equal those already held, and the
        // question text then mentions 勾选.
        QCOMPARE(offered, question.contains(QStringLiteral("勾选")));
        QCOMPARE(told, done.isEmpty() ? QString() : QStringLiteral("提示|") + done);
        QCOMPARE(c.captions(), captions);
        for (qsizetype r = 0; r < records.size(); ++r)
            for (qsizetype f = 0; f < records[r].size(); ++f)
                QCOMPARE(c.cell(int(r), int(f)), records[r][f]);
        // A cancelled import leaves the store file unchanged byte for byte.
        if (!agree)
            QCOMPARE(c.folder.read(QStringLiteral("Target.xml")), before);
        QCOMPARE(storedKinds(c.folder).first().records, records);
    }

    // A workbook of several sheets asks which one to import.
    void importingAsksForTheSheetOfAWorkbook()
    {
        Chooser c({{QStringLiteral("收款人"), QStringLiteral("1"), {QStringLiteral("名称")}, {{QStringLiteral("张三")}}}});
        XlsxParts parts = WorkbookParts(InlineRow(1, {"名称"}) + InlineRow(2, {"李四"}));
        // Sheet 2 is rewritten to hold 王五, so finding 王五 in row 1 proves that the second sheet was
        // read.
        for (auto &part : parts)
            if (part.first == QLatin1String("xl/worksheets/sheet2.xml"))
                part.second = "<worksheet><sheetData>" + InlineRow(1, {"名称"}) + InlineRow(2, {"王五"})
                    + "</sheetData></worksheet>";
        WriteZip(c.folder.path(QStringLiteral("payees.xlsx")), parts);
        c.open(1, QStringLiteral("收款人"));
        ModalAnswer<QFileDialog> chooseFile([&](QFileDialog *files) {
            ChooseFile(files, c.folder.path(QStringLiteral("payees.xlsx")));
        });
        QStringList offered;
        ModalAnswer<QInputDialog> chooseSheet([&](QInputDialog *sheets) {
            offered = sheets->comboBoxItems();
            auto *names = sheets->findChild<QComboBox *>();
            // Down moves the combo box from the first sheet name to the second, Other.
            QTest::keyClick(names, Qt::Key_Down);
            QTest::keyClick(names, Qt::Key_Enter);
        });
        // The question what the import will do, then what was done.
        QStringList boxes;
        ModalAnswerEach<QMessageBox> answer([&](QMessageBox *box) {
            boxes << box->text();
            QTest::keyClick(box, Qt::Key_Enter);
        });
        c.chooseFromMenu(c.groups(), QStringLiteral("导入记录..."), 0);
        QVERIFY(chooseSheet.done());
        QCOMPARE(offered, (QStringList{QStringLiteral("名单"), QStringLiteral("Other")}));
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[0].contains(QStringLiteral("中的 1 条记录导入“收款人”")), qPrintable(boxes[0]));
        QCOMPARE(boxes[1], QStringLiteral("已导入 1 条记录。"));
        QCOMPARE(c.cell(1, 0), QStringLiteral("王五"));
    }

    void emptyingARecordDeletesItWithoutAsking()
    {
        Chooser c({{QStringLiteral("收款人"), QStringLiteral("1"), {QStringLiteral("名称"), QStringLiteral("账号")},
                    {{QStringLiteral("张三"), QStringLiteral("6222001")}, {QStringLiteral("李四"), QStringLiteral("6222002")}}}});
        c.open(1, QStringLiteral("收款人"));
        // Clearing both fields of the first record deletes it with no message, and 李四 moves up to
        // row 0. The move is waited for with QTRY_COMPARE rather than checked at once.
        const QString shown = AnsweringMessage([&] {
            for (int column : {0, 1}) {
                c.clickCell(0, column);
                pressKey(Qt::Key_F2);
                pressKey(Qt::Key_A, Qt::ControlModifier);
                pressKey(Qt::Key_Backspace);
                pressKey(Qt::Key_Tab);
            }
            QTRY_COMPARE(c.cell(0, 0), QStringLiteral("李四"));
        });
        QCOMPARE(shown, QString());
        QCOMPARE(c.rows()->rowCount(), 100);
        QCOMPARE(storedKinds(c.folder)[0].records,
                 (QList<QStringList>{{QStringLiteral("李四"), QStringLiteral("6222002")}}));
    }

    void editingNeedsAChosenKind()
    {
        Chooser c({kPayees});
        c.open(1, QStringLiteral("收款人"));
        c.clickCell(0, 0);
        typeText(QStringLiteral("王"));
        // The kind loses its selection while the cell is still being edited.
        c.groups()->clearSelection();
        const QString shown = AnsweringMessage([] { pressKey(Qt::Key_Tab); });
        QCOMPARE(shown, message(QStringLiteral("请选择对象后再输入！")));
        QCOMPARE(c.cell(0, 0), QStringLiteral("张三"));
        QCOMPARE(storedKinds(c.folder)[0].records[0][0], QStringLiteral("张三"));
        // Nothing can be typed until a kind is chosen again.
        c.clickCell(1, 0);
        typeText(QStringLiteral("x"));
        QVERIFY(!c.editing());
    }

    void goingOnFromTheLastRowAppendsABlankRow_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("landing");
        // 120 records give 125 rows, so row 124 is the last. Down keeps its column, while Tab or
        // Enter in the last column go to column 0 of the appended row 125.
        QTest::newRow("down arrow") << 1 << int(Qt::Key_Down) << 1;
        QTest::newRow("Tab in the last cell") << 2 << int(Qt::Key_Tab) << 0;
        QTest::newRow("Enter in the last cell") << 2 << int(Qt::Key_Return) << 0;
    }
    void goingOnFromTheLastRowAppendsABlankRow()
    {
        QFETCH(int, column);
        QFETCH(int, key);
        QFETCH(int, landing);
        Chooser c({{kPayees.name, kPayees.type, kPayees.fields, numberedRecords(120, 3)}});
        c.open(1, QStringLiteral("收款人"));
        c.clickCell(124, column);
        pressKey(Qt::Key(key));
        QCOMPARE(c.rows()->rowCount(), 126);
        QCOMPARE(c.grid()->currentIndex(), c.rows()->index(125, landing));
    }

    void renamingAndAddingCompareTheLists()
    {
        Chooser c({{QStringLiteral("付款人"), QStringLiteral("0"), {QStringLiteral("默认字段")}, {}},
                   {QStringLiteral("备用"), QStringLiteral("0"), {QStringLiteral("默认字段")}, {}},
                   kPayees});
        c.open(1);
        // The first history entry is selected when no kind is preselected.
        QCOMPARE(selectedName(c.simple()), QStringLiteral("付款人"));
        {
            // The rename succeeds although a group kind named 收款人 exists: names are compared
            // within the history list only.
            NameAnswer name(QStringLiteral("收款人"));
            c.chooseFromMenu(c.simple(), QStringLiteral("修改"), 0);
            QCOMPARE(name.caption, QStringLiteral("修改"));
            QCOMPARE(name.preset, QStringLiteral("付款人"));
        }
        QCOMPARE(entries(c.simple()), (QStringList{"收款人", "备用"}));
        QCOMPARE(storedKinds(c.folder)[0].name, QStringLiteral("收款人"));

        QString shown = AnsweringMessage([&] {
            NameAnswer name(QStringLiteral("收款人"));
            c.chooseFromMenu(c.simple(), QStringLiteral("修改"), 1);
        });
        QCOMPARE(shown, message(QStringLiteral("该对象已存在，请重新修改！")));
        QCOMPARE(entries(c.simple()), (QStringList{"收款人", "备用"}));

        // The spaces around the name do not stop it from matching 收款人, and the refused add leaves
        // all three kinds stored.
        shown = AnsweringMessage([&] {
            NameAnswer name(QStringLiteral(" 收款人 "));
            c.chooseFromMenu(c.simple(), QStringLiteral("增加"));
        });
        QCOMPARE(shown, message(QStringLiteral("该对象已存在！")));
        QCOMPARE(entries(c.simple()), (QStringList{"收款人", "备用"}));
        QCOMPARE(storedKinds(c.folder).size(), 3);
    }

    // A history object and a group object of the same name each show their
    // own records.
    void sameNamedKindsKeepTheirOwnRecords()
    {
        Chooser c({{QStringLiteral("收款人"), QStringLiteral("0"), {QStringLiteral("默认字段")}, {{QStringLiteral("旧值")}}},
                   kPayees});
        c.open(1);
        // Choosing in one list clears the selection in the other, and btnField is enabled only
        // while a group kind is chosen.
        c.clickEntry(c.groups(), 0);
        QCOMPARE(c.captions(), kPayees.fields);
        QCOMPARE(c.cell(0, 0), QStringLiteral("张三"));
        QCOMPARE(selectedName(c.simple()), QString());
        c.clickEntry(c.simple(), 0);
        QCOMPARE(c.cell(0, 0), QStringLiteral("旧值"));
        QCOMPARE(selectedName(c.groups()), QString());
        QVERIFY(!c.tool(QStringLiteral("btnField"))->isEnabled());
    }

    void toSingleNeedsExactlyOneField_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two fields") << QStringList{"名称", "账号"}
                                    << message(QStringLiteral("单一对象有且只有一个字段，请设置字段后再转化！"));
        QTest::newRow("one field") << QStringList{"名称"} << QString();
    }
    void toSingleNeedsExactlyOneField()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, shown);
        // The group kind is second in the file, so its stored type is read at index 1.
        Chooser c({{QStringLiteral("历史"), QStringLiteral("0"), {QStringLiteral("默认字段")}, {}},
                   {QStringLiteral("收款人"), QStringLiteral("1"), fields, {}}});
        c.open(1, QStringLiteral("收款人"));
        QCOMPARE(AnsweringMessage([&] { c.chooseFromMenu(c.groups(), QStringLiteral("设为单一对象"), 0); }), shown);
        const bool converted = shown.isEmpty();
        QCOMPARE(storedKinds(c.folder)[1].type, converted ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(entries(c.simple()), converted ? (QStringList{"历史", "收款人"}) : QStringList{"历史"});
        QCOMPARE(selectedName(converted ? c.simple() : c.groups()), QStringLiteral("收款人"));
        QCOMPARE(c.tool(QStringLiteral("btnField"))->isEnabled(), !converted);
    }

    void toGroupAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("converted");
        QTest::newRow("OK") << int(Qt::Key_Enter) << true;
        QTest::newRow("Cancel") << int(Qt::Key_Escape) << false;
    }
    void toGroupAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, converted);
        Chooser c({{QStringLiteral("历史"), QStringLiteral("0"), {QStringLiteral("默认字段")}, {}}, kPayees});
        c.open(1);
        const QString shown = AnsweringMessage(
            [&] { c.chooseFromMenu(c.simple(), QStringLiteral("设为组合对象"), 0); }, Qt::Key(answer));
        QCOMPARE(shown, message(QStringLiteral("设为组合对象后将不再自动保存对象，您确定转化吗？")));
        QCOMPARE(storedKinds(c.folder)[0].type, converted ? QStringLiteral("1") : QStringLiteral("0"));
        // When converted, the kind is listed after the existing group entry 收款人 and stays selected
        // there.
        QCOMPARE(entries(c.groups()), converted ? (QStringList{"收款人", "历史"}) : QStringList{"收款人"});
        QCOMPARE(selectedName(converted ? c.groups() : c.simple()), QStringLiteral("历史"));
        QCOMPARE(c.tool(QStringLiteral("btnField"))->isEnabled(), converted);
    }

    void deletingAKindSelectsTheOneBefore()
    {
        const QStringList field{QStringLiteral("默认字段")};
        Chooser c({{"甲", "0", field, {{"甲1"}}}, {"乙", "0", field, {{"乙1"}}}, {"丙", "0", field, {{"丙1"}}}});
        c.open(1);
        // Escape answers No and leaves all three kinds; Enter deletes.
        auto deleteEntry = [&](int entry, Qt::Key answer) {
            return AnsweringMessage([&] { c.chooseFromMenu(c.simple(), QStringLiteral("删除"), entry); }, answer);
        };
        QCOMPARE(deleteEntry(1, Qt::Key_Escape), message(QStringLiteral("您确定删除该对象，以及该对象下所有数据吗？")));
        QCOMPARE(entries(c.simple()), (QStringList{"甲", "乙", "丙"}));
        deleteEntry(1, Qt::Key_Enter);
        QCOMPARE(entries(c.simple()), (QStringList{"甲", "丙"}));
        QCOMPARE(selectedName(c.simple()), QStringLiteral("甲"));
        QCOMPARE(c.cell(0, 0), QStringLiteral("甲1"));
        // Deleting the first entry selects the new first entry, 丙, and shows its record.
        deleteEntry(0, Qt::Key_Enter);
        QCOMPARE(selectedName(c.simple()), QStringLiteral("丙"));
        QCOMPARE(c.cell(0, 0), QStringLiteral("丙1"));
        deleteEntry(0, Qt::Key_Enter);
        QCOMPARE(c.simple()->count(), 0);
        // With no kinds left the grid has no columns but keeps its 100 blank rows.
        QCOMPARE(c.rows()->columnCount(), 0);
        QCOMPARE(c.rows()->rowCount(), 100);
        QCOMPARE(storedKinds(c.folder).size(), 0);
    }

    void toolbarDeleteAsksFirst()
    {
        Chooser c({kPayees});
        c.open(1, QStringLiteral("收款人"));
        // btnDelete removes the record of the current row, whichever column is current.
        c.clickCell(0, 1);
        QCOMPARE(AnsweringMessage([&] { c.clickTool(QStringLiteral("btnDelete")); }, Qt::Key_Escape),
                 message(QStringLiteral("您确认删除当前对象数据吗？")));
        QCOMPARE(storedKinds(c.folder)[0].records.size(), 2);
        AnsweringMessage([&] { c.clickTool(QStringLiteral("btnDelete")); });
        QCOMPARE(c.cell(0, 0), QStringLiteral("李四"));
        QCOMPARE(c.rows()->rowCount(), 100);
        QCOMPARE(storedKinds(c.folder)[0].records, QList<QStringList>{kPayees.records[1]});
        // A blank row holds no record: nothing to ask about.
        c.clickCell(5, 0);
        QCOMPARE(AnsweringMessage([&] { c.clickTool(QStringLiteral("btnDelete")); }), QString());
    }

    void clearEmptiesTheStore()
    {
        Chooser c({{QStringLiteral("历史"), QStringLiteral("0"), {QStringLiteral("默认字段")}, {}},
                   {kPayees.name, kPayees.type, kPayees.fields, numberedRecords(120, 3)}});
        c.open(1, QStringLiteral("收款人"));
        QCOMPARE(AnsweringMessage([&] { c.clickTool(QStringLiteral("btnClear")); }),
                 message(QStringLiteral("您确认清空所有对象吗？")));
        QCOMPARE(c.simple()->count() + c.groups()->count(), 0);
        QCOMPARE(c.rows()->columnCount(), 0);
        // 120 records showed 125 rows, and clearing every kind leaves that row count in place.
        QCOMPARE(c.rows()->rowCount(), 125);
        QVERIFY(!c.tool(QStringLiteral("btnField"))->isEnabled());
        QCOMPARE(storedKinds(c.folder).size(), 0);
    }

    void preselectLooksInTheHistoryListFirst_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("group");
        // A kind held in both lists is found in the history list and the group list stays
        // unselected. An unknown kind selects nothing, so the grid has no columns. No kind selects
        // the first history entry.
        QTest::newRow("in both lists") << "收款人" << "收款人" << "";
        QTest::newRow("group only") << "付款人" << "" << "付款人";
        QTest::newRow("nowhere") << "其他" << "" << "";
        QTest::newRow("none given") << "" << "历史" << "";
    }
    void preselectLooksInTheHistoryListFirst()
    {
        QFETCH(QString, kind);
        QFETCH(QString, history);
        QFETCH(QString, group);
        const QStringList field{QStringLiteral("默认字段")};
        Chooser c({{"历史", "0", field, {}}, {"收款人", "0", field, {}}, {"付款人", "1", field, {}}, {"收款人", "1", field, {}}});
        c.open(0, kind);
        QCOMPARE(selectedName(c.simple()), history);
        QCOMPARE(selectedName(c.groups()), group);
        QCOMPARE(c.rows()->columnCount(), history.isEmpty() && group.isEmpty() ? 0 : 1);
    }

    void choosingHandsBackTheBoundValues_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("account");
        QTest::newRow("确定 on a record") << "确定" << 1 << "李四" << "6222002";
        QTest::newRow("Enter on a record") << "Enter" << 1 << "李四" << "6222002";
        QTest::newRow("double click on a record") << "double click" << 0 << "张三" << "6222001";
        QTest::newRow("确定 on a blank row") << "确定" << 4 << "" << "";
    }
    void choosingHandsBackTheBoundValues()
    {
        QFETCH(QString, how);
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QString, account);
        Chooser c({kPayees});
        // A field the kind lacks chooses nothing; the kind part is not compared.
        c.open(0, QStringLiteral("收款人"),
               EncodeText(QStringLiteral("Qm1:收款人.名称|Qm2:收款人.账号|Qm3:收款人.备注|Qm4:付款人.开户行|")));
        QCOMPARE(c.child<QLabel>(QStringLiteral("lblHint"))->text(), QStringLiteral("回车返回选择的对象，末行 ↓新增。"));
        if (how == QStringLiteral("double click")) {
            c.doubleClickCell(row, 0);
        } else {
            c.clickCell(row, 0);
            if (how == QStringLiteral("确定"))
                QTest::mouseClick(c.child<QPushButton>(QStringLiteral("btnOk")), Qt::LeftButton);
            else
                pressKey(Qt::Key_Return);
        }
        QCOMPARE(c.state(), QStringLiteral("ok"));
        const QList<QPair<QString, QString>> expected{{"Qm1", name}, {"Qm2", account},
                                                      {"Qm4", row == 4 ? QString() : kPayees.records[row][2]}};
        QCOMPARE(c.dialog->ChosenValues(), expected);
    }

    void enterChoosesAlsoFromACellEditor()
    {
        Chooser c({kPayees});
        // Enter in the cell editor both stores 王五 as a third record in blank row 2 and chooses it.
        c.open(0, QStringLiteral("收款人"), EncodeText(QStringLiteral("Qm1:收款人.名称|")));
        c.clickCell(2, 0);
        typeText(QStringLiteral("王五"));
        pressKey(Qt::Key_Return);
        QCOMPARE(c.state(), QStringLiteral("ok"));
        QCOMPARE(c.dialog->ChosenValues(), (QList<QPair<QString, QString>>{{"Qm1", "王五"}}));
        QCOMPARE(storedKinds(c.folder)[0].records.size(), 3);
    }

    void escapeCancels_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("editing");
        QTest::newRow("choosing") << 0 << false;
        QTest::newRow("managing, in a cell editor") << 1 << true;
    }
    void escapeCancels()
    {
        QFETCH(int, mode);
        QFETCH(bool, editing);
        Chooser c({kPayees});
        // With mode 1 the grid is at (0, 0), so typing 王 opens an editor there; Escape cancels
        // both the edit and the dialog.
        c.open(mode, QStringLiteral("收款人"), EncodeText(QStringLiteral("Qm1:收款人.名称|")));
        if (editing)
            typeText(QStringLiteral("王"));
        pressKey(Qt::Key_Escape);
        QCOMPARE(c.state(), QStringLiteral("cancel"));
        QVERIFY(c.dialog->ChosenValues().isEmpty());
        QCOMPARE(storedKinds(c.folder)[0].records[0][0], QStringLiteral("张三"));
    }

    void managingModeEnterGoesOnAndOkCloses()
    {
        Chooser c({kPayees});
        c.open(1, QStringLiteral("收款人"));
        QCOMPARE(c.child<QLabel>(QStringLiteral("lblHint"))->text(), QStringLiteral("回车下一行，末行回车或 ↓新增。"));
        // In mode 1 Return moves to the next cell, (0, 1), instead of closing.
        pressKey(Qt::Key_Return);
        QCOMPARE(c.grid()->currentIndex(), c.rows()->index(0, 1));
        QCOMPARE(c.state(), QStringLiteral("open"));
        // Double click edits here instead of choosing.
        c.doubleClickCell(1, 1);
        QVERIFY(c.editing());
        QTest::mouseClick(c.child<QPushButton>(QStringLiteral("btnOk")), Qt::LeftButton);
        QCOMPARE(c.state(), QStringLiteral("ok"));
    }

    void okWithoutACurrentRowIsRefused()
    {
        Chooser c({kPayees});
        // 其他 is in neither list, so there is no current row and OK is refused with the dialog left
        // open.
        c.open(0, QStringLiteral("其他"), EncodeText(QStringLiteral("Qm1:其他.名称|")));
        const QString shown = AnsweringMessage(
            [&] { QTest::mouseClick(c.child<QPushButton>(QStringLiteral("btnOk")), Qt::LeftButton); });
        QCOMPARE(shown, message(QStringLiteral("您还未选择对象，请选择！")));
        QCOMPARE(c.state(), QStringLiteral("open"));
    }

    void theSelectedRowIsMarked()
    {
        Chooser c({kPayees});
        c.open(1, QStringLiteral("收款人"));
        c.clickCell(1, 0);
        QHeaderView *indicator = c.grid()->verticalHeader();
        // The row header numbers rows from 1.
        QCOMPARE(indicator->model()->headerData(0, Qt::Vertical).toInt(), 1);
        QVERIFY(indicator->width() >= 21);
        const QImage numbers = indicator->grab().toImage();
        // Looks for a strongly red pixel (red above 200, green and blue below 80) within one row's
        // header section; only the current row 1 should have one.
        auto redIn = [&](int row) {
            const int top = indicator->sectionViewportPosition(row);
            for (int y = top; y < top + indicator->sectionSize(row); ++y)
                for (int x = 0; x < numbers.width(); ++x) {
                    const QColor pixel = numbers.pixelColor(x, y);
                    if (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80)
                        return true;
                }
            return false;
        };
        QVERIFY(redIn(1));
        QVERIFY(!redIn(0));
        QVERIFY(!redIn(2));
        const QImage cells = c.grid()->viewport()->grab().toImage();
        const QRect selected = c.grid()->visualRect(c.rows()->index(1, 1));
        // The cells of the selected row are painted in the colour A6CAF0.
        QCOMPARE(cells.pixelColor(selected.left() + 2, selected.center().y()), QColor(0xA6, 0xCA, 0xF0));
    }

    void fieldDialogCommands()
    {
        Chooser c({kPayees});
        c.open(1, QStringLiteral("收款人"));
        QStringList shown;
        QTimer::singleShot(0, [&] { c.clickTool(QStringLiteral("btnField")); });
        inFieldDialog([&](TfrmSetTargetField *fields) {
            auto *table = fields->findChild<QTableWidget *>(QStringLiteral("tblField"));
            // The field dialog opens with row 0, 名称, current.
            QCOMPARE(table->currentRow(), 0);
            shown << AnsweringMessage([&] {
                NameAnswer name(QStringLiteral("账号"));
                // Adding 账号, which exists, is refused. Renaming 名称 to 开户行 is refused, then
                // renaming it to 户名 and adding 备注 succeed.
                clickFieldTool(fields, QStringLiteral("btnAdd"));
            });
            shown << AnsweringMessage([&] {
                NameAnswer name(QStringLiteral("开户行"));
                clickFieldTool(fields, QStringLiteral("btnEdit"));
            });
            {
                NameAnswer name(QStringLiteral("户名"));
                clickFieldTool(fields, QStringLiteral("btnEdit"));
            }
            {
                NameAnswer name(QStringLiteral("备注"));
                clickFieldTool(fields, QStringLiteral("btnAdd"));
            }
            // Row 1 is 账号: Escape keeps it and Enter deletes it.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 0)).center());
            shown << AnsweringMessage([&] { clickFieldTool(fields, QStringLiteral("btnDelete")); }, Qt::Key_Escape);
            shown << AnsweringMessage([&] { clickFieldTool(fields, QStringLiteral("btnDelete")); });
            QCOMPARE(fieldRows(fields), (QStringList{"户名", "开户行", "备注"}));
        });
        QCOMPARE(shown, (QStringList{message(QStringLiteral("该字段名称已存在，请重新设置！")),
                                     message(QStringLiteral("字段名称重复，请重新修改！")),
                                     message(QStringLiteral("您确定删除该字段吗？")),
                                     message(QStringLiteral("您确定删除该字段吗？"))}));
        QCOMPARE(c.captions(), (QStringList{"户名", "开户行", "备注"}));
        const StoredKind stored = storedKinds(c.folder)[0];
        QCOMPARE(stored.fields, (QStringList{"户名", "开户行", "备注"}));
        // Values follow their fields: the 账号 values go with the deleted field, and the new 备注 is
        // empty for each record.
        QCOMPARE(stored.records, (QList<QStringList>{{"张三", "工商银行", ""}, {"李四", "建设银行", ""}}));
    }

    // The store file changed behind the program's back: the change is
    // reported with the file's name, and the dialog goes on showing it.
    void aFailedWriteIsReported()
    {
        Chooser c;
        c.open(1);
        // The store file is replaced with an empty root after the dialog has opened. Adding a kind
        // then shows a message naming Target.xml, while the dialog and the program's store both
        // keep the new kind.
        c.folder.write(QStringLiteral("Target.xml"), "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Target></Target>\n");
        const QString shown = AnsweringMessage([&] {
            NameAnswer name(QStringLiteral("收款人"));
            c.chooseFromMenu(c.groups(), QStringLiteral("增加"));
        });
        QVERIFY2(shown.contains(QStringLiteral("Target.xml")), qPrintable(shown));
        QCOMPARE(entries(c.groups()), QStringList{QStringLiteral("收款人")});
        QCOMPARE(c.captions(), QStringList{QStringLiteral("默认字段")});
        QCOMPARE(TargetStore::kindName(store().FindKind(QStringLiteral("收款人"))), QStringLiteral("收款人"));
    }
};

// QTEST_MAIN creates the QApplication that the widgets and the focus checks here need.
QTEST_MAIN(TestChooser)
#include "tst_chooser.moc"
