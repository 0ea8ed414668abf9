// The recent prints in the side bar and the print history dialog, driven
// from the main window as the clerk does.
#include "app/Unt_History.h"
#include "app/Unt_Main.h"
#include "app/Unt_NewNavBarView.h"
#include "common/EncodedText.h"
#include "common/ProgramFolder.h"
#include "controls/TQmControl.h"
#include "controls/TQmImage.h"
#include "library/HistoryFile.h"
#include "library/HistoryPictures.h"
#include "page/Unt_Page.h"
#include "tests/TestDialogs.h"
#include "tests/TestHelpers.h"
#include "tests/TestLibrary.h"

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace qm;

namespace {

// One print in a history written for a test: its snapshot is "S" + its
// place in the list and shows `name` + "@" + `date`.
struct Printed {
    // Kind name; prints sharing it are grouped under one Kind element, in the order each kind
    // first appears.
    QString kind;
    QString name;
    QString date;
    // Time defaults to 09:00:00, so only prints that set it show another time in the grid.
    QString time = QStringLiteral("09:00:00");
    // When set, the record names this snapshot and no snapshot file is written, so tests can point
    // records at shared, missing or out-of-folder names.
    QString file = QString();
};

// Writes History/History.xml with `recent` as the NearHistory entries and `prints` grouped by kind
// as AllHistory, and writes a snapshot for each print that has no file of its own.
void writeHistory(const TestProgramFolder &folder, const QList<Printed> &prints, const QStringList &recent = {})
{
    // Every recent entry gets the same caption and the fixed time 2024-05-06 10:11:12, which the
    // hover test reads back as "2024-05-06        10:11".
    QByteArray near;
    for (const QString &file : recent)
        near += "<Item><Caption>" + EncodeText(QStringLiteral("近")).toLatin1() + "</Caption><File>" + file.toUtf8()
                + "</File><Date>2024-05-06</Date><Time>10:11:12</Time></Item>";
    QStringList kinds;
    QMap<QString, QByteArray> records;
    for (qsizetype i = 0; i < prints.size(); ++i) {
        const Printed &print = prints.at(i);
        // Generated snapshot names follow list position: the third print of kPrints is S2.
        const QString file = print.file.isEmpty() ? QStringLiteral("S%1").arg(i) : print.file;
        if (!kinds.contains(print.kind))
            kinds << print.kind;
        // The item id is "T-" plus the first character of the name, so 甲单 and 甲单改名 share T-甲 and
        // count as one template, and the two 丙单 prints share T-丙.
        records[print.kind] += "<Item><ItemID>T-" + EncodeText(print.name.left(1)).toLatin1() + "</ItemID><ItemName>"
                               + EncodeText(print.name).toLatin1() + "</ItemName><File>" + file.toUtf8() + "</File><Date>"
                               + print.date.toUtf8() + "</Date><Time>" + print.time.toUtf8() + "</Time></Item>";
        // Only generated names get a snapshot file; its content is name@date, which is what
        // PageMarker shows when that record is previewed.
        if (print.file.isEmpty())
            folder.write(QStringLiteral("History/") + file + QStringLiteral(".xml"),
                         TemplateDocument(print.name + QLatin1Char('@') + print.date));
    }
    // Kind ids run {K-0}, {K-1}, … in first-appearance order, so the first kind in `prints` is the
    // first kind in the file.
    QByteArray all;
    for (const QString &kind : kinds)
        all += "<Kind><KindID>{K-" + QByteArray::number(kinds.indexOf(kind)) + "}</KindID><KindName>" + EncodeText(kind).toLatin1() + "</KindName>"
               + records[kind] + "</Kind>";
    // An index left by an earlier call, such as the one start() writes, is removed before the new
    // one is written.
    QFile::remove(folder.path(QStringLiteral("History/History.xml")));
    folder.write(QStringLiteral("History/History.xml"),
                 "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<History><NearHistory>" + near
                     + "</NearHistory><AllHistory>" + all + "</AllHistory></History>\r\n");
}

// Both lookups go by object name and give null when the dialog has no such child.
QTreeWidget *treeOf(QWidget *dialog)
{
    return dialog->findChild<QTreeWidget *>(QStringLiteral("tvHistory"));
}

QTableView *gridOf(QWidget *dialog)
{
    return dialog->findChild<QTableView *>(QStringLiteral("tblHistory"));
}

// The grid as it reads: "打印日期 模板名称" per row.
QStringList rowsOf(QWidget *dialog)
{
    // Reads the model rather than the painted cells, so rows scrolled out of view are still
    // listed.
    const QAbstractItemModel *model = gridOf(dialog)->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString() + QLatin1Char(' ') + model->index(row, 1).data().toString();
    return rows;
}

// The tree indented by level: "所有历史", " 银行", "  甲".
QStringList treeShape(QWidget *dialog)
{
    QStringList shape;
    // std::function rather than auto lets the lambda call itself; each level down adds one leading
    // space.
    const std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int level) {
        shape << QString(level, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), level + 1);
    };
    // Only the first top-level item and its descendants are walked.
    walk(treeOf(dialog)->topLevelItem(0), 0);
    return shape;
}

// Follows `path` down from the root by exact item text, taking the first matching child at each
// step; gives null as soon as a step has no match, and the root itself for an empty path.
QTreeWidgetItem *node(QWidget *dialog, const QStringList &path)
{
    QTreeWidgetItem *item = treeOf(dialog)->topLevelItem(0);
    for (const QString &step : path) {
        QTreeWidgetItem *found = nullptr;
        for (int i = 0; i < item->childCount() && !found; ++i)
            if (item->child(i)->text(0) == step)
                found = item->child(i);
        item = found;
        if (!item)
            return nullptr;
    }
    return item;
}

void clickNode(QWidget *dialog, const QStringList &path)
{
    QTreeWidget *tree = treeOf(dialog);
    QTreeWidgetItem *item = node(dialog, path);
    QVERIFY(item);
    // The item is scrolled into view first so visualItemRect gives a point inside the viewport for
    // the click.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

void clickCommand(QWidget *dialog, const QString &name)
{
    // Clicks the toolbar button bound to the action, as a user would, instead of triggering the
    // action directly.
    auto *tools = dialog->findChild<QToolBar *>(QStringLiteral("tlbHistory"));
    QTest::mouseClick(tools->widgetForAction(dialog->findChild<QAction *>(name)), Qt::LeftButton);
}

// Clicks "删除" or "清空" and answers its question with `key`; returns the
// question (empty when none was asked).
QString clickAndAnswer(QWidget *dialog, const QString &name, Qt::Key key = Qt::Key_Enter)
{
    // AnsweringMessage gives the shown box as fields joined by '|' (title, a number, then the
    // text); section(…, 2) keeps everything from the text on.
    const QString shown = AnsweringMessage([&] { clickCommand(dialog, name); }, key);
    return shown.section(QLatin1Char('|'), 2);
}

// Reloads History.xml from disk and lists each kind as "decoded name:file,file" in file order,
// e.g. "银行:S0,S3"; a kind with no records gives "银行:".
QStringList recordsOnDisk()
{
    const HistoryFile history = HistoryFile::Load();
    QStringList records;
    for (const HistoryFile::Kind &kind : history.Kinds()) {
        QStringList files;
        for (const HistoryFile::Record &record : history.Records(kind.id))
            files << record.file;
        records << DecodeText(kind.kindName) + QLatin1Char(':') + files.join(QLatin1Char(','));
    }
    return records;
}

// Snapshot names of the recent entries as saved, in file order.
QStringList recentOnDisk()
{
    QStringList files;
    for (const HistoryFile::RecentEntry &entry : HistoryFile::Load().RecentEntries())
        files << entry.file;
    return files;
}

// S0 银行 甲单, S1 银行 乙单, S2 快递 丙单, S3 银行 甲单改名, S4 快递 丙单; the times 23:59:59 and 00:00:00 and the
// dates 02-29, 03-01, 03-31 and 04-01 sit on the month edges the date search is checked against.
const QList<Printed> kPrints{
    {QStringLiteral("银行"), QStringLiteral("甲单"), QStringLiteral("2024-03-01")},
    {QStringLiteral("银行"), QStringLiteral("乙单"), QStringLiteral("2024-03-31"), QStringLiteral("23:59:59")},
    {QStringLiteral("快递"), QStringLiteral("丙单"), QStringLiteral("2024-02-29")},
    {QStringLiteral("银行"), QStringLiteral("甲单改名"), QStringLiteral("2024-04-01"), QStringLiteral("00:00:00")},
    {QStringLiteral("快递"), QStringLiteral("丙单"), QStringLiteral("2024-03-15")},
};

} // namespace

// Each test builds its own LibraryWindow through start() and cleanup() drops it, so no window or
// test folder object outlives a test function.
class TestHistory : public QObject {
    Q_OBJECT

    std::unique_ptr<LibraryWindow> m_library;

    TfrmMain *window() const { return m_library->window.get(); }
    TdxSideBar *bar() const { return m_library->bar(); }
    TestProgramFolder &folder() const { return m_library->folder; }
    // The side bar's recent-prints group; tests read its visible flag, links, selection and
    // caption.
    TNavBarGroup *recent() const { return window()->RecentGroup(); }
    QAction *action(const QString &name) const { return window()->findChild<QAction *>(name); }

    // The window exists before the history is written, so LoadNearHistory is called afterwards to
    // fill the recent group from the new file.
    void start(const QList<Printed> &prints = {}, const QStringList &recentFiles = {})
    {
        // The library holds one kind, 银行, with templates 甲 and 乙; history kinds such as 快递 need
        // not exist in it.
        m_library = std::make_unique<LibraryWindow>(
            QList<KindSpec>{{QStringLiteral("银行"), {QStringLiteral("甲"), QStringLiteral("乙")}}});
        writeHistory(folder(), prints, recentFiles);
        window()->LoadNearHistory();
    }
    // Puts `text` into page control Qm1, the text PageMarker later reads back, so each print can
    // be told apart.
    void setMarker(const QString &text)
    {
        window()->Page()->findChild<TQmControl *>(QStringLiteral("Qm1"))->setProperty("Text", text);
    }
    // Opens the dialog from the menu and runs `inside` while it is shown.
    void inHistoryDialog(const std::function<void(TfrmHistory *)> &inside)
    {
        // ModalAnswer runs the callback once the modal TfrmHistory is shown; rejecting a dialog
        // still visible ends it, so the trigger() below returns.
        ModalAnswer<TfrmHistory> answer([&](TfrmHistory *dialog) {
            inside(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        action(QStringLiteral("mniHistory"))->trigger();
        // Fails when the dialog never appeared and the callback never ran.
        QVERIFY(answer.done());
    }

private slots:
    void cleanup()
    {
        // QTest calls cleanup after every test function, failed ones included, so each test starts
        // from a fresh window.
        m_library.reset();
    }

    // Eleven prints of two templates: the ten newest stay, newest first,
    // each link opening the snapshot of its own print.
    void recentPrintsKeepTheTenNewestFirst()
    {
        start();
        // With no history the recent group is hidden.
        QVERIFY(!recent()->visible);
        for (int i = 0; i < 11; ++i) {
            // Even runs open 甲 and odd runs 乙, so run 10, the newest, is 甲 and the list starts
            // with 甲.
            const QString name = i % 2 ? QStringLiteral("乙") : QStringLiteral("甲");
            window()->OpenLink(LinkNamed(bar(), QStringLiteral("银行"), name));
            setMarker(QStringLiteral("%1第%2次").arg(name).arg(i));
            window()->RecordPrint();
        }
        QVERIFY(recent()->visible);
        // Runs 10 down to 1 are kept; run 0 is dropped from the side bar and from the file.
        QCOMPARE(CaptionsOf(recent()), (QStringList{"甲", "乙", "甲", "乙", "甲", "乙", "甲", "乙", "甲", "乙"}));
        QCOMPARE(recentOnDisk().size(), 10);
        // Records are not trimmed: 11 files under 银行 join with 10 commas.
        QCOMPARE(recordsOnDisk().constFirst().count(QLatin1Char(',')), 10);
        bar()->SetExpanded(recent(), true);
        // Link 1 is run 9, a 乙 print, so its snapshot carries the marker 乙第9次.
        QTest::mouseClick(bar(), Qt::LeftButton, {}, LinkPoint(bar(), recent()->links.at(1)));
        QCOMPARE(PageMarker(*window()), QStringLiteral("乙第9次"));
        QCOMPARE(recent()->selected, recent()->links.at(1));
        // A snapshot is no template: printing it again records nothing.
        QVERIFY(!window()->CurrentTemplate());
        window()->RecordPrint();
        QCOMPARE(recordsOnDisk().constFirst().count(QLatin1Char(',')), 10);
    }

    // Link 0 is the entry added through HistoryFile with a null time and link 1 the S1 entry
    // written with 2024-05-06 10:11:12; the caption shows date and hours:minutes only while a link
    // with a time is hovered.
    void hoverShowsWhenARecentPrintWasMade()
    {
        start();
        // Rewrites the index after start(), so LoadNearHistory below is needed to pick up the
        // entries.
        writeHistory(folder(), {},
                     {QStringLiteral("S1")});
        HistoryFile history = HistoryFile::Load();
        // The entry with a null QDateTime comes out first in the list, as link 0.
        history.AddRecentEntry(EncodeText(QStringLiteral("无时间")), QStringLiteral("S2"), QDateTime());
        history.Save();
        window()->LoadNearHistory();
        bar()->SetExpanded(recent(), true);
        QTest::mouseMove(bar(), LinkPoint(bar(), recent()->links.at(1)));
        QCOMPARE(recent()->caption, QStringLiteral("2024-05-06        10:11"));
        // Hovering a link of another group leaves the caption as it was.
        QTest::mouseMove(bar(), LinkPoint(bar(), LinkNamed(bar(), QStringLiteral("银行"), QStringLiteral("甲"))));
        QCOMPARE(recent()->caption, QStringLiteral("2024-05-06        10:11"));
        QTest::mouseMove(bar(), LinkPoint(bar(), recent()->links.at(0)));
        QCOMPARE(recent()->caption, QStringLiteral("最近打印"));
        QTest::mouseMove(bar(), LinkPoint(bar(), recent()->links.at(1)));
        // Leaving the bar puts the plain caption back even though the last hover was on a dated
        // link.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(bar(), &leave);
        QCOMPARE(recent()->caption, QStringLiteral("最近打印"));
    }

    void clearingRecentPrintsKeepsTheRecords()
    {
        start(kPrints, {QStringLiteral("S1"), QStringLiteral("S0")});
        const QStringList records = recordsOnDisk();
        // Right-clicking the recent group's header opens pmnPrintNear; inside it btnAllHistory is
        // enabled and btnDelAllNear is clicked.
        ModalAnswer<QMenu> menu([&](QMenu *shown) {
            QCOMPARE(shown->objectName(), QStringLiteral("pmnPrintNear"));
            QVERIFY(action(QStringLiteral("btnAllHistory"))->isEnabled());
            QTest::mouseClick(shown, Qt::LeftButton, {},
                              shown->actionGeometry(action(QStringLiteral("btnDelAllNear"))).center());
        });
        QTest::mouseClick(bar(), Qt::RightButton, {}, HeaderPoint(bar(), recent()));
        // QTRY_VERIFY keeps processing events until the menu callback has run.
        QTRY_VERIFY(menu.done());
        QVERIFY(recent()->links.isEmpty());
        QVERIFY(!recent()->visible);
        QVERIFY(recentOnDisk().isEmpty());
        // Only the recent entries go: the records and the S1 snapshot a recent entry pointed at
        // stay.
        QCOMPARE(recordsOnDisk(), records);
        QVERIFY(QFile::exists(folder().path(QStringLiteral("History/S1.xml"))));
    }

    // The tree names each template as its first record does; the grid
    // shows the records of what is chosen, newest first.
    void dialogShowsKindsTemplatesAndRecordsNewestFirst()
    {
        start(kPrints);
        inHistoryDialog([&](TfrmHistory *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("打印历史"));
            // 甲单 and 甲单改名 share one template id and the node takes the name of its first record,
            // S0's 甲单; 快递 appears though the library has no such kind.
            QCOMPARE(treeShape(dialog), (QStringList{"所有历史", " 银行", "  甲单", "  乙单", " 快递", "  丙单"}));
            // With the root chosen the grid lists all five records across kinds by date and time,
            // newest first.
            QCOMPARE(rowsOf(dialog), (QStringList{"2024-04-01 00:00:00 甲单改名", "2024-03-31 23:59:59 乙单",
                                                  "2024-03-15 09:00:00 丙单", "2024-03-01 09:00:00 甲单",
                                                  "2024-02-29 09:00:00 丙单"}));
            clickNode(dialog, {QStringLiteral("银行")});
            QCOMPARE(rowsOf(dialog), (QStringList{"2024-04-01 00:00:00 甲单改名", "2024-03-31 23:59:59 乙单",
                                                  "2024-03-01 09:00:00 甲单"}));
            // The 甲单 node lists both T-甲 records, the renamed one included.
            clickNode(dialog, {QStringLiteral("银行"), QStringLiteral("甲单")});
            QCOMPARE(rowsOf(dialog), (QStringList{"2024-04-01 00:00:00 甲单改名", "2024-03-01 09:00:00 甲单"}));
            // The focused row is shown in the page.
            QCOMPARE(PageMarker(*window()), QStringLiteral("甲单改名@2024-04-01"));
            // Moving the focus down previews the next record's snapshot at once.
            QTest::keyClick(gridOf(dialog), Qt::Key_Down);
            QCOMPARE(PageMarker(*window()), QStringLiteral("甲单@2024-03-01"));
            clickCommand(dialog, QStringLiteral("btnExit"));
        });
        // Closed without a choice: the current template is back.
        QCOMPARE(PageMarker(*window()), QStringLiteral("甲"));
        QVERIFY(window()->CurrentTemplate());
    }

    void dateSearchIncludesBothEnds_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QStringList>("rows");
        // Both end days count in full: 03-01 09:00 and 03-31 23:59:59 are in, 04-01 00:00:00 is
        // out.
        QTest::newRow("March") << QDate(2024, 3, 1) << QDate(2024, 3, 31)
                               << QStringList{"2024-03-31 23:59:59 乙单", "2024-03-15 09:00:00 丙单",
                                              "2024-03-01 09:00:00 甲单"};
        QTest::newRow("one day") << QDate(2024, 2, 29) << QDate(2024, 2, 29)
                                 << QStringList{"2024-02-29 09:00:00 丙单"};
        // A begin after the end is not swapped, so nothing matches.
        QTest::newRow("ends crossed") << QDate(2024, 4, 1) << QDate(2024, 3, 1) << QStringList();
    }
    void dateSearchIncludesBothEnds()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(QStringList, rows);
        start(kPrints);
        inHistoryDialog([&](TfrmHistory *dialog) {
            // The search dates open on the first and last day of the current month.
            const QDate today = QDate::currentDate();
            QCOMPARE(dialog->findChild<QDateEdit *>(QStringLiteral("dedtBegin"))->date(),
                     QDate(today.year(), today.month(), 1));
            QCOMPARE(dialog->findChild<QDateEdit *>(QStringLiteral("dedtEnd"))->date(),
                     QDate(today.year(), today.month(), today.daysInMonth()));
            // Searching goes by the dates, whatever the tree shows.
            clickNode(dialog, {QStringLiteral("快递")});
            dialog->findChild<QDateEdit *>(QStringLiteral("dedtBegin"))->setDate(begin);
            dialog->findChild<QDateEdit *>(QStringLiteral("dedtEnd"))->setDate(end);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnSearch")), Qt::LeftButton);
            QCOMPARE(rowsOf(dialog), rows);
        });
    }

    void choosingASnapshotOpensItWithoutACurrentTemplate_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("打开") << "button";
        QTest::newRow("double click") << "double click";
    }
    void choosingASnapshotOpensItWithoutACurrentTemplate()
    {
        QFETCH(QString, how);
        start(kPrints);
        inHistoryDialog([&](TfrmHistory *dialog) {
            QTableView *grid = gridOf(dialog);
            // Two steps down from the newest row reach the third: 04-01 甲单改名, 03-31 乙单, then 03-15
            // 丙单, record S4.
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Down);
            if (how == QLatin1String("button")) {
                clickCommand(dialog, QStringLiteral("btnOpen"));
            } else {
                const QPoint row = grid->visualRect(grid->currentIndex()).center();
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row);
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row);
            }
            // Either way the dialog closes once the snapshot is opened.
            QVERIFY(!dialog->isVisible());
        });
        QCOMPARE(PageMarker(*window()), QStringLiteral("丙单@2024-03-15"));
        QVERIFY(!window()->CurrentTemplate());
    }

    // A record goes with its snapshot and its recent entry (in the file and
    // in the side bar); the tree stays as it was.
    void deletingARecord()
    {
        start(kPrints, {QStringLiteral("S1"), QStringLiteral("S4")});
        QCOMPARE(CaptionsOf(recent()).size(), 2);
        inHistoryDialog([&](TfrmHistory *dialog) {
            const QStringList tree = treeShape(dialog);
            // One step down from 甲单改名 is 乙单, record S1, which also has a recent entry.
            QTest::keyClick(gridOf(dialog), Qt::Key_Down);
            QCOMPARE(clickAndAnswer(dialog, QStringLiteral("btnDelete")),
                     QStringLiteral("删除“乙单”于 2024-03-31 23:59:59 的这条打印记录？"));
            QCOMPARE(rowsOf(dialog), (QStringList{"2024-04-01 00:00:00 甲单改名", "2024-03-15 09:00:00 丙单",
                                                  "2024-03-01 09:00:00 甲单", "2024-02-29 09:00:00 丙单"}));
            // 乙单 keeps its tree node though its only record is gone.
            QCOMPARE(treeShape(dialog), tree);
        });
        // The snapshot file, the record, the S1 recent entry and its side bar link all go; S4's
        // entry stays.
        QVERIFY(!QFile::exists(folder().path(QStringLiteral("History/S1.xml"))));
        QCOMPARE(recordsOnDisk(), (QStringList{"银行:S0,S3", "快递:S2,S4"}));
        QCOMPARE(recentOnDisk(), QStringList{QStringLiteral("S4")});
        QCOMPARE(recent()->links.size(), 1);
    }

    void clearingByTheTree_data()
    {
        QTest::addColumn<QStringList>("node");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QStringList>("snapshotsLeft");
        // Clearing the root removes all five records and every snapshot; the first kind, 银行, stays
        // as an empty kind while 快递 leaves the file and the tree.
        QTest::newRow("root: one empty kind is left")
            << QStringList() << "删除全部 5 条打印记录？" << QStringList{"银行:"} << QStringList{"所有历史", " 银行"}
            << QStringList();
        // Clearing the first kind empties it and drops its template nodes but keeps the kind.
        QTest::newRow("the first kind stays, empty")
            << QStringList{"银行"} << "删除“银行”下的全部 3 条打印记录？" << QStringList{"银行:", "快递:S2,S4"}
            << QStringList{"所有历史", " 银行", " 快递", "  丙单"} << QStringList{"S2", "S4"};
        // Clearing another kind removes the kind itself from the file and the tree.
        QTest::newRow("another kind goes")
            << QStringList{"快递"} << "删除“快递”下的全部 2 条打印记录？" << QStringList{"银行:S0,S1,S3"}
            << QStringList{"所有历史", " 银行", "  甲单", "  乙单"} << QStringList{"S0", "S1", "S3"};
        // A template node clears by template id within its kind: S0 and S3, both T-甲, go, S1 乙单
        // stays, and 甲单 leaves the tree.
        QTest::newRow("a template's records")
            << QStringList{"银行", "甲单"} << "删除“甲单”（银行）的全部 2 条打印记录？"
            << QStringList{"银行:S1", "快递:S2,S4"} << QStringList{"所有历史", " 银行", "  乙单", " 快递", "  丙单"}
            << QStringList{"S1", "S2", "S4"};
    }
    void clearingByTheTree()
    {
        QFETCH(QStringList, node);
        QFETCH(QString, question);
        QFETCH(QStringList, records);
        QFETCH(QStringList, tree);
        QFETCH(QStringList, snapshotsLeft);
        // Recent entries S3 and S2 let each row check that a recent entry goes when its snapshot
        // does.
        start(kPrints, {QStringLiteral("S3"), QStringLiteral("S2")});
        inHistoryDialog([&](TfrmHistory *dialog) {
            if (!node.isEmpty())
                clickNode(dialog, node);
            QCOMPARE(clickAndAnswer(dialog, QStringLiteral("btnClear")), question);
            QCOMPARE(treeShape(dialog), tree);
            QVERIFY(rowsOf(dialog).isEmpty());
        });
        QCOMPARE(recordsOnDisk(), records);
        QStringList left;
        // Snapshots are looked up by the generated names S0 to S4.
        for (int i = 0; i < kPrints.size(); ++i)
            if (QFile::exists(folder().path(QStringLiteral("History/S%1.xml").arg(i))))
                left << QStringLiteral("S%1").arg(i);
        QCOMPARE(left, snapshotsLeft);
        QStringList recentLeft;
        // Expected recent entries are S3 then S2, less those whose snapshot was deleted; the side
        // bar shows as many links.
        for (const QString &file : {QStringLiteral("S3"), QStringLiteral("S2")})
            if (snapshotsLeft.contains(file))
                recentLeft << file;
        QCOMPARE(recentOnDisk(), recentLeft);
        QCOMPARE(recent()->links.size(), recentLeft.size());
    }

    // History.xml is anyone's to edit: a snapshot name that reaches out of
    // History/ (or names the index) is refused when opened and no file
    // outside is deleted with its record.
    void snapshotNamesFromTheFileStayInTheFolder()
    {
        // The first record's file climbs out of History/, the second names History, the index
        // itself; neither gets a snapshot written, since both set a file.
        start({{QStringLiteral("银行"), QStringLiteral("甲单"), QStringLiteral("2024-03-01"), QStringLiteral("09:00:00"),
                QStringLiteral("../ModalTree")},
               {QStringLiteral("银行"), QStringLiteral("乙单"), QStringLiteral("2024-02-01"), QStringLiteral("09:00:00"),
                QStringLiteral("History")}},
              {QStringLiteral("../ModalTree")});
        bar()->SetExpanded(recent(), true);
        // Opening the recent link shows a message starting 提示|1| that names the path, and the page
        // stays on 甲.
        QString shown = AnsweringMessage(
            [&] { QTest::mouseClick(bar(), Qt::LeftButton, {}, LinkPoint(bar(), recent()->links.first())); });
        QVERIFY2(shown.startsWith(QStringLiteral("提示|1|")) && shown.contains(QStringLiteral("../ModalTree")),
                 qPrintable(shown));
        QCOMPARE(PageMarker(*window()), QStringLiteral("甲"));
        // The preview shows nothing for it; opening it says why.
        shown = AnsweringMessage([&] {
            // The newest record is the 03-01 one naming ../ModalTree, so the preview on opening
            // leaves the page marker empty.
            inHistoryDialog([&](TfrmHistory *dialog) {
                QCOMPARE(PageMarker(*window()), QString());
                clickCommand(dialog, QStringLiteral("btnOpen"));
            });
        });
        QVERIFY2(shown.startsWith(QStringLiteral("提示|1|")) && shown.contains(QStringLiteral("../ModalTree")),
                 qPrintable(shown));
        // Clearing everything with the default Enter answer removes both records but leaves
        // ModalTree.xml, outside History/, in place.
        inHistoryDialog([&](TfrmHistory *dialog) { clickAndAnswer(dialog, QStringLiteral("btnClear")); });
        QVERIFY(QFile::exists(folder().path(QStringLiteral("ModalTree.xml"))));
        QCOMPARE(recordsOnDisk(), QStringList{"银行:"});
    }

    // "删除" and "清空" name what goes and ask first; cancelled, nothing goes.
    void deletingIsCancelledByItsQuestion_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("node");
        QTest::addColumn<QString>("question");
        // With no node chosen the focus is on the newest record, 甲单改名.
        QTest::newRow("删除") << "btnDelete" << QStringList()
                              << "删除“甲单改名”于 2024-04-01 00:00:00 的这条打印记录？";
        QTest::newRow("清空 all") << "btnClear" << QStringList() << "删除全部 5 条打印记录？";
        QTest::newRow("清空 a template") << "btnClear" << QStringList{"快递", "丙单"}
                                         << "删除“丙单”（快递）的全部 2 条打印记录？";
    }
    void deletingIsCancelledByItsQuestion()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, node);
        QFETCH(QString, question);
        start(kPrints, {QStringLiteral("S3")});
        const QStringList records = recordsOnDisk();
        inHistoryDialog([&](TfrmHistory *dialog) {
            if (!node.isEmpty())
                clickNode(dialog, node);
            const QStringList rows = rowsOf(dialog);
            const QStringList tree = treeShape(dialog);
            // Escape cancels the question; rows and tree read as before.
            QCOMPARE(clickAndAnswer(dialog, command, Qt::Key_Escape), question);
            QCOMPARE(rowsOf(dialog), rows);
            QCOMPARE(treeShape(dialog), tree);
        });
        QCOMPARE(recordsOnDisk(), records);
        QCOMPARE(recentOnDisk(), QStringList{QStringLiteral("S3")});
        // All five snapshots survive, checked by name.
        for (int i = 0; i < kPrints.size(); ++i)
            QVERIFY(QFile::exists(folder().path(QStringLiteral("History/S%1.xml").arg(i))));
    }

    void clearingCountsInFull()
    {
        QList<Printed> prints;
        // Each record names its own R file, so no snapshot is written for any of the 1234.
        for (int i = 0; i < 1234; ++i)
            prints << Printed{QStringLiteral("银行"), QStringLiteral("甲单"), QStringLiteral("2024-03-01"),
                              QStringLiteral("09:00:00"), QStringLiteral("R%1").arg(i)};
        start(prints);
        inHistoryDialog([&](TfrmHistory *dialog) {
            // Escape keeps the records; the count in the question is grouped with a thousands
            // separator.
            QCOMPARE(clickAndAnswer(dialog, QStringLiteral("btnClear"), Qt::Key_Escape),
                     QStringLiteral("删除全部 1,234 条打印记录？"));
        });
    }

    // A print from a fixed copy has two records naming one snapshot: the
    // snapshot stays while a record names it.
    void sharedSnapshotGoesWithItsLastRecord()
    {
        // Kinds 常用 and 银行 each hold a record naming Shared; the snapshot is written by hand below,
        // since a set file gets none.
        start({{QStringLiteral("常用"), QStringLiteral("甲单"), QStringLiteral("2024-03-01"), QStringLiteral("09:00:00"),
                QStringLiteral("Shared")},
               {QStringLiteral("银行"), QStringLiteral("甲单"), QStringLiteral("2024-03-01"), QStringLiteral("09:00:00"),
                QStringLiteral("Shared")}});
        folder().write(QStringLiteral("History/Shared.xml"), TemplateDocument(QStringLiteral("共享")));
        inHistoryDialog([&](TfrmHistory *dialog) {
            // With 常用 chosen the focused row is its only record, so 删除 removes that one.
            clickNode(dialog, {QStringLiteral("常用")});
            clickAndAnswer(dialog, QStringLiteral("btnDelete"));
        });
        QVERIFY(QFile::exists(folder().path(QStringLiteral("History/Shared.xml"))));
        // The remaining 银行 record still previews the shared snapshot.
        inHistoryDialog([&](TfrmHistory *dialog) {
            QCOMPARE(rowsOf(dialog), QStringList{"2024-03-01 09:00:00 甲单"});
            QCOMPARE(PageMarker(*window()), QStringLiteral("共享"));
            clickAndAnswer(dialog, QStringLiteral("btnDelete"));
        });
        QVERIFY(!QFile::exists(folder().path(QStringLiteral("History/Shared.xml"))));
        // Deleting records keeps both kinds, now empty.
        QCOMPARE(recordsOnDisk(), (QStringList{"常用:", "银行:"}));
    }

    // Pictures kept apart go with the last snapshot naming them.
    void deletingRecordsRemovesPicturesNoSnapshotNeeds()
    {
        start({{QStringLiteral("银行"), QStringLiteral("甲单"), QStringLiteral("2024-03-01"), QStringLiteral("09:00:00"),
                QStringLiteral("P1")},
               {QStringLiteral("银行"), QStringLiteral("甲单"), QStringLiteral("2024-03-02"), QStringLiteral("09:00:00"),
                QStringLiteral("P2")}});
        // KeepHistoryPicture stores the JPEG apart from the snapshots and returns the name a
        // snapshot's HistoryPicture element refers to.
        const QByteArray jpeg = SolidJpeg(QSize(200, 100), Qt::darkGreen);
        const QString picture = KeepHistoryPicture(jpeg);
        // Both snapshots get an image control Qm9 with an empty StrImage and the HistoryPicture
        // reference, inserted just before the PAGE element.
        for (const QString &file : {QStringLiteral("P1"), QStringLiteral("P2")})
            folder().write(QStringLiteral("History/") + file + QStringLiteral(".xml"),
                           TemplateDocument(file).replace("<PAGE>", "<TQMIMAGE><Name>Qm9</Name><StrImage/><HistoryPicture>"
                                                                        + picture.toLatin1() + "</HistoryPicture></TQMIMAGE><PAGE>"));
        // Where the kept picture is expected: History/Pictures/<name>.jpg under the program
        // folder.
        const QString stored = ProgramPath(QStringLiteral("History/Pictures/")) + picture + QStringLiteral(".jpg");
        inHistoryDialog([&](TfrmHistory *dialog) {
            // The newest record, P2 of 03-02, is previewed first and deleted first.
            QCOMPARE(PageMarker(*window()), QStringLiteral("P2"));
            clickAndAnswer(dialog, QStringLiteral("btnDelete"));
            // P1 still refers to the picture, so its file stays.
            QVERIFY(QFile::exists(stored));
            // The preview of the other print shows the picture.
            QCOMPARE(PageMarker(*window()), QStringLiteral("P1"));
            QCOMPARE(qobject_cast<TQmImage *>(window()->Page()->ControlNamed(QStringLiteral("Qm9")))->PictureBytes(), jpeg);
            clickAndAnswer(dialog, QStringLiteral("btnDelete"));
        });
        // With P1's record gone no snapshot refers to the picture and its file is removed.
        QVERIFY(!QFile::exists(stored));
    }

    // A record whose snapshot is gone says so when opened, from the recent
    // prints or from the dialog.
    void missingSnapshotSaysSoWhenOpened_data()
    {
        QTest::addColumn<bool>("fromRecent");
        QTest::newRow("recent prints") << true;
        QTest::newRow("history dialog") << false;
    }
    void missingSnapshotSaysSoWhenOpened()
    {
        QFETCH(bool, fromRecent);
        // The record and the recent entry both name Gone, and since the file is set no Gone.xml
        // snapshot is written.
        start({{QStringLiteral("银行"), QStringLiteral("甲单"), QStringLiteral("2024-03-01"), QStringLiteral("09:00:00"),
                QStringLiteral("Gone")}},
              {QStringLiteral("Gone")});
        const QString shown = AnsweringMessage([&] {
            if (fromRecent) {
                bar()->SetExpanded(recent(), true);
                QTest::mouseClick(bar(), Qt::LeftButton, {}, LinkPoint(bar(), recent()->links.first()));
            } else {
                inHistoryDialog([&](TfrmHistory *dialog) { clickCommand(dialog, QStringLiteral("btnOpen")); });
            }
        });
        QVERIFY2(shown.startsWith(QStringLiteral("提示|1|")) && shown.contains(QStringLiteral("已不存在"))
                     && shown.contains(QStringLiteral("Gone.xml")),
                 qPrintable(shown));
        // Whichever way it was opened, the page is left empty and no template is current.
        QCOMPARE(PageMarker(*window()), QString());
        QVERIFY(!window()->CurrentTemplate());
    }

    // While a template is designed the dialog only looks after the history:
    // the design stays in the page.
    void designingKeepsThePage()
    {
        start(kPrints);
        window()->Page()->SetEditMode(true);
        // Command states are refreshed after entering edit mode so the menu action reflects it.
        window()->UpdateCommandStates();
        QVERIFY(action(QStringLiteral("mniHistory"))->isEnabled());
        inHistoryDialog([&](TfrmHistory *dialog) {
            // Opening a snapshot is disabled while designing.
            QVERIFY(!dialog->findChild<QAction *>(QStringLiteral("btnOpen"))->isEnabled());
            // Neither moving the focus nor double-clicking a row replaces the design: the dialog
            // stays open and the page keeps 甲.
            QTest::keyClick(gridOf(dialog), Qt::Key_Down);
            const QPoint row = gridOf(dialog)->visualRect(gridOf(dialog)->currentIndex()).center();
            QTest::mouseClick(gridOf(dialog)->viewport(), Qt::LeftButton, {}, row);
            QTest::mouseDClick(gridOf(dialog)->viewport(), Qt::LeftButton, {}, row);
            QVERIFY(dialog->isVisible());
        });
        QCOMPARE(PageMarker(*window()), QStringLiteral("甲"));
        QVERIFY(window()->Page()->EditMode());
        QVERIFY(window()->CurrentTemplate());
        window()->Page()->SetEditMode(false);
    }
};

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
