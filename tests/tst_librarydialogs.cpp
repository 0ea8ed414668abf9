// "模板另存为..." and "批量删除" driven from the library menu as the clerk
// does: keys and clicks in the dialogs, the library, its documents and the
// side bar checked after.
#include "app/Unt_CopyModal.h"
#include "app/Unt_DeleteModal.h"
#include "app/Unt_Main.h"
#include "app/Unt_NewNavBarView.h"
#include "common/Settings.h"
#include "library/ModalTree.h"
#include "page/Unt_Page.h"
#include "tests/TestLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qm;

namespace {

// Looks up the batch-delete tree by its object name, so it gives nullptr for a dialog that has no
// such grid.
QTreeWidget *gridOf(QWidget *dialog)
{
    return dialog->findChild<QTreeWidget *>(QStringLiteral("grdDeleteModal"));
}

// Matches the caption exactly, searching children as well as kinds, and takes the first hit in
// tree order. found.value(0) yields nullptr when no row matches, so a mistyped caption surfaces
// later as a null item, not as an out-of-range access.
QTreeWidgetItem *row(QWidget *dialog, const QString &caption)
{
    const QList<QTreeWidgetItem *> found = gridOf(dialog)->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

// A click on the row's box, at the start of the row.
void clickBox(QWidget *dialog, const QString &caption)
{
    // The click goes to the viewport, not the tree, because visualItemRect is given in viewport
    // coordinates. The point is 10 pixels in from the row's left edge, on its vertical middle.
    QTreeWidget *grid = gridOf(dialog);
    const QRect rect = grid->visualItemRect(row(dialog, caption));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 10, rect.center().y()));
}

// The grid as it reads: each row's caption after its box, "[x]", "[ ]" or
// "[-]", templates indented.
QStringList gridShape(QWidget *dialog)
{
    // Gives, for example, "[-]银行" followed by " [x]甲" when only 甲 of 银行 is ticked. Tests compare
    // these strings and not the items, so the same helper serves before and after a deletion.
    QStringList shape;
    QTreeWidget *grid = gridOf(dialog);
    // Any state other than Checked or Unchecked, that is Qt::PartiallyChecked, reads as "[-]".
    const auto mark = [](const QTreeWidgetItem *item) {
        return item->checkState(0) == Qt::Checked ? QStringLiteral("[x]")
               : item->checkState(0) == Qt::Unchecked ? QStringLiteral("[ ]") : QStringLiteral("[-]");
    };
    for (int i = 0; i < grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *kind = grid->topLevelItem(i);
        shape << mark(kind) + kind->text(0);
        for (int j = 0; j < kind->childCount(); ++j)
            shape << QStringLiteral(" ") + mark(kind->child(j)) + kind->child(j)->text(0);
    }
    return shape;
}

// Finds the push button by object name inside the dialog and left-clicks its centre.
void press(QWidget *dialog, const QString &name)
{
    QTest::mouseClick(dialog->findChild<QPushButton *>(name), Qt::LeftButton);
}

} // namespace

// Each test function, and each data row of it, builds its own library with start() and loses it in
// cleanup(), so no test sees files written by another.
class TestLibraryDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<LibraryWindow> m_library;

    TfrmMain *window() const { return m_library->window.get(); }
    TdxSideBar *bar() const { return m_library->bar(); }
    TestProgramFolder &folder() const { return m_library->folder; }

    // Three kinds: 银行 with 甲, 乙 and 丙, 快递 with 丁, and 空 with no templates. fixedCopies names
    // templates that also get a link in the fixed kind 常用模板; with {"甲"} the index reads "*常用模板:甲",
    // with nothing it reads "*常用模板:".
    void start(const QStringList &fixedCopies = {})
    {
        m_library = std::make_unique<LibraryWindow>(
            QList<KindSpec>{{QStringLiteral("银行"), {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}},
                            {QStringLiteral("快递"), {QStringLiteral("丁")}},
                            {QStringLiteral("空"), {}}},
            fixedCopies);
    }

private slots:
    // Runs after every test function and data row, so the next start() begins from a new folder
    // and window.
    void cleanup()
    {
        m_library.reset();
    }

    // ------------------------------------------------------------ save as

    void saveAsCopiesIntoTheChosenKind_data()
    {
        // The rows differ only in whether 立即编辑 (ckbEdit) is ticked before the dialog is accepted.
        QTest::addColumn<bool>("editAtOnce");
        QTest::newRow("opened") << false;
        QTest::newRow("opened for editing") << true;
    }
    void saveAsCopiesIntoTheChosenKind()
    {
        QFETCH(bool, editAtOnce);
        start();
        ModalAnswers answers;
        QStringList offered;
        // The answer runs while the copy dialog is open modally, so its checks and keys act on the
        // live dialog.
        answers.add([&](QWidget *dialog) {
            auto *kinds = dialog->findChild<QComboBox *>(QStringLiteral("cbbKind"));
            for (int i = 0; i < kinds->count(); ++i)
                offered << kinds->itemText(i);
            QCOMPARE(kinds->currentText(), QStringLiteral("银行"));
            QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("edtName"))->hasFocus());
            // What an input method hands over.
            qobject_cast<QLineEdit *>(QApplication::focusWidget())->insert(QStringLiteral(" 乙的副本 "));
            // Tab leaves the name field for the kind box, and Down then moves that box from 银行 to
            // 快递. The copy is therefore expected in 快递.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            if (editAtOnce)
                QTest::mouseClick(dialog->findChild<QCheckBox *>(QStringLiteral("ckbEdit")), Qt::LeftButton);
            // Return in the name field accepts the dialog, whether or not ckbEdit was clicked.
            QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("edtName")), Qt::Key_Return);
        });
        // Runs btnCopy on the 乙 link of 银行; the answer above handles the dialog this opens.
        m_library->chooseOnLink(QStringLiteral("银行"), QStringLiteral("乙"), QStringLiteral("btnCopy"));
        QVERIFY(answers.allUsed());
        // The fixed kind 常用模板 is not offered as a place to save into; only the three ordinary
        // kinds are listed, in library order.
        QCOMPARE(offered, (QStringList{"银行", "快递", "空"}));
        // The copy is appended after 丁 in 快递, and 乙 stays in 银行.
        QCOMPARE(IndexOnDisk(folder()),
                 (QStringList{"*常用模板:", "银行:甲,乙,丙", "快递:丁,乙的副本", "空:"}));
        // The new link becomes the current template, is the selected link of its group, and its
        // group is expanded.
        TNavBarLink *copy = LinkNamed(bar(), QStringLiteral("快递"), QStringLiteral("乙的副本"));
        QVERIFY(copy);
        QCOMPARE(window()->CurrentTemplate(), copy);
        QCOMPARE(bar()->GroupOf(copy)->selected, copy);
        QVERIFY(bar()->GroupOf(copy)->expanded);
        // The copy's document file, named through ModalTree::File of its item, holds the same
        // bytes as 乙's.
        QCOMPARE(folder().read(QStringLiteral("Modal/") + ModalTree::File(copy->item) + QStringLiteral(".xml")),
                 folder().read(QStringLiteral("Modal/乙.xml")));
        // The page keeps showing 乙's content. The copy is the same document, so nothing is
        // reloaded into view.
        QCOMPARE(PageMarker(*window()), QStringLiteral("乙"));
        // The page's edit mode and the window's EditingFlag (1 or 0) both follow the ticked box.
        QCOMPARE(window()->Page()->EditMode(), editAtOnce);
        QCOMPARE(window()->EditingFlag(), editAtOnce ? 1 : 0);
        // Puts the page back into fill mode before cleanup() destroys the window.
        window()->Page()->SetEditMode(false);
    }

    void saveAsRefusals_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        // Started from the fixed kind, the kind box has no choice, and OK must ask for a kind. A
        // name of blanks is trimmed to nothing and is refused. In both cases focus goes back to
        // the field at fault.
        QTest::newRow("no kind from the fixed kind") << "常用模板" << "甲" << "新" << "请选择要另存的分类！" << "cbbKind";
        QTest::newRow("a name of blanks") << "银行" << "甲" << " \t " << "请输入新模板名称！" << "edtName";
    }
    void saveAsRefusals()
    {
        QFETCH(QString, group);
        QFETCH(QString, link);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        // 甲 gets a link in 常用模板, so the first row has a link there to start from.
        start({QStringLiteral("甲")});
        // A snapshot of the index; a refused save must leave it byte for byte the same.
        const QByteArray before = folder().read(QStringLiteral("ModalTree.xml"));
        ModalAnswers answers;
        QString shown;
        QString focusAfter;
        QWidget *copyDialog = nullptr;
        answers.add([&](QWidget *dialog) {
            copyDialog = dialog;
            // The kind box starts empty (-1) when the dialog is opened from the fixed kind, and on
            // its first kind (0, 银行) otherwise.
            QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("cbbKind"))->currentIndex(),
                     group == QStringLiteral("常用模板") ? -1 : 0);
            dialog->findChild<QLineEdit *>(QStringLiteral("edtName"))->setText(name);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        });
        // The second answer is the warning box. PressKey closes it with Return and stores
        // "title|text" in shown.
        answers.add(PressKey(Qt::Key_Return, &shown));
        // The third answer sees the copy dialog again after the warning has closed. It records
        // where the focus went, then cancels with Escape.
        answers.add([&](QWidget *dialog) {
            // The same dialog, still open, with the focus where the fault is.
            QCOMPARE(dialog, copyDialog);
            focusAfter = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        m_library->chooseOnLink(group, link, QStringLiteral("btnCopy"));
        // Polls until all three answers have run, since the later ones fire only after the warning
        // has closed.
        QTRY_VERIFY(answers.allUsed());
        QCOMPARE(shown, QStringLiteral("提示|") + message);
        QCOMPARE(focusAfter, focused);
        QCOMPARE(folder().read(QStringLiteral("ModalTree.xml")), before);
    }

    // "立即编辑" keeps its state in Cfg.ini the moment it changes, so the
    // next save-as (also after a new start) begins with it.
    void editAtOnceIsRemembered()
    {
        start();
        ModalTree library;
        library.Load();
        for (const bool tick : {true, false}) {
            TfrmCopyModal dialog(library, window());
            auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("ckbEdit"));
            QCOMPARE(box->isChecked(), !tick);
            // The dialog is shown so the mouse click lands on a visible box.
            dialog.show();
            QTest::mouseClick(box, Qt::LeftButton);
            QCOMPARE(ReadCopyModalEdit(), tick);
        }
    }

    // ------------------------------------------------------------ batch delete

    // One of three templates makes the kind mixed, all three ticked, one
    // taken back mixed again, none unticked; a mixed kind ticks them all.
    void kindBoxFollowsItsTemplates()
    {
        start();
        ModalAnswers answers;
        QStringList shapes;
        answers.add([&](QWidget *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("批量删除"));
            QTreeWidget *grid = gridOf(dialog);
            // The grid opens with the first kind, 银行, as the current row. Down moves to 甲, and
            // Space ticks it from the keyboard.
            QCOMPARE(grid->currentItem(), grid->topLevelItem(0));
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Space);
            // Only the first four lines, 银行 and its three templates, are kept, since the other
            // kinds never change here.
            shapes << gridShape(dialog).mid(0, 4).join(QLatin1Char('|'));
            clickBox(dialog, QStringLiteral("乙"));
            clickBox(dialog, QStringLiteral("丙"));
            shapes << gridShape(dialog).mid(0, 4).join(QLatin1Char('|'));
            clickBox(dialog, QStringLiteral("乙"));
            shapes << gridShape(dialog).mid(0, 4).join(QLatin1Char('|'));
            // Clicking a mixed kind ticks all its templates; the next click on the ticked kind
            // unticks them all.
            clickBox(dialog, QStringLiteral("银行"));
            shapes << gridShape(dialog).mid(0, 4).join(QLatin1Char('|'));
            clickBox(dialog, QStringLiteral("银行"));
            shapes << gridShape(dialog).mid(0, 4).join(QLatin1Char('|'));
            QTest::keyClick(grid, Qt::Key_Escape);
        });
        // Choosing btn1 at an empty point of the side bar opens the dialog; the title check inside
        // the answer confirms it is 批量删除.
        m_library->choose(EmptyPoint(bar()), QStringLiteral("btn1"));
        QVERIFY(answers.allUsed());
        QCOMPARE(shapes, (QStringList{"[-]银行| [x]甲| [ ]乙| [ ]丙", "[x]银行| [x]甲| [x]乙| [x]丙",
                                      "[-]银行| [x]甲| [ ]乙| [x]丙", "[x]银行| [x]甲| [x]乙| [x]丙",
                                      "[ ]银行| [ ]甲| [ ]乙| [ ]丙"}));
    }

    void deletingTickedRows_data()
    {
        // ticked lists the captions whose boxes are clicked, index is the library index on disk
        // afterwards, and rowsLeft is the grid as it reads once it has been refilled. The fixed
        // kind's 甲 survives in every row.
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("index");
        QTest::addColumn<QStringList>("rowsLeft");
        QTest::newRow("a kind with its templates")
            << QStringList{"银行"} << QStringList{"*常用模板:甲", "快递:丁", "空:"}
            << QStringList{"[ ]快递", " [ ]丁", "[ ]空"};
        QTest::newRow("templates of a kind, the kind stays")
            << QStringList{"甲", "丙"} << QStringList{"*常用模板:甲", "银行:乙", "快递:丁", "空:"}
            << QStringList{"[ ]银行", " [ ]乙", "[ ]快递", " [ ]丁", "[ ]空"};
        QTest::newRow("an empty kind") << QStringList{"空"} << QStringList{"*常用模板:甲", "银行:甲,乙,丙", "快递:丁"}
                                       << QStringList{"[ ]银行", " [ ]甲", " [ ]乙", " [ ]丙", "[ ]快递", " [ ]丁"};
    }
    void deletingTickedRows()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, index);
        QFETCH(QStringList, rowsLeft);
        start({QStringLiteral("甲")});
        // The page shows 甲 by its copy in the fixed kind; open it from its own kind.
        window()->OpenLink(LinkNamed(bar(), QStringLiteral("银行"), QStringLiteral("甲")));
        ModalAnswers answers;
        QString question;
        QStringList left;
        answers.add([&](QWidget *dialog) {
            // No row is ticked when the dialog opens, and the grid begins with 银行.
            QCOMPARE(gridShape(dialog).constFirst(), QStringLiteral("[ ]银行"));
            for (const QString &caption : ticked)
                clickBox(dialog, caption);
            press(dialog, QStringLiteral("btnDelete"));
        });
        // Return answers the confirmation with yes, and its "title|text" is kept for the compare
        // below.
        answers.add(PressKey(Qt::Key_Return, &question));
        // The dialog is still open after the deletion, with the remaining rows unticked. This
        // answer reads it and closes it with Escape.
        answers.add([&](QWidget *dialog) {
            left = gridShape(dialog);
            QTest::keyClick(gridOf(dialog), Qt::Key_Escape);
        });
        m_library->choose(EmptyPoint(bar()), QStringLiteral("btn1"));
        QTRY_VERIFY(answers.allUsed());
        QCOMPARE(question, QStringLiteral("提示|您确定要删除所选的模板吗？"));
        QCOMPARE(IndexOnDisk(folder()), index);
        QCOMPARE(left, rowsLeft);
        // Documents go with their templates; the copy in the fixed kind and
        // its link stay.
        for (const QString &name : {QStringLiteral("甲"), QStringLiteral("丙")})
            QCOMPARE(QFile::exists(folder().path(QStringLiteral("Modal/") + name + QStringLiteral(".xml"))),
                     !ticked.contains(name) && !ticked.contains(QStringLiteral("银行")));
        QCOMPARE(CaptionsOf(window()->FixedKindGroup()), QStringList{QStringLiteral("甲")});
        // A kind's group leaves the side bar only when the kind itself was ticked. Ticking 甲 and 丙
        // keeps 银行 with 乙.
        QCOMPARE(GroupNamed(bar(), QStringLiteral("银行")) != nullptr, !ticked.contains(QStringLiteral("银行")));
        QCOMPARE(GroupNamed(bar(), QStringLiteral("空")) != nullptr, !ticked.contains(QStringLiteral("空")));
        // Deleting the template shown leaves the page as it is, with no
        // current template.
        const bool currentGone = ticked.contains(QStringLiteral("甲")) || ticked.contains(QStringLiteral("银行"));
        // Counterexample: ticking only 空 leaves the current template in place.
        QCOMPARE(window()->CurrentTemplate() == nullptr, currentGone);
        QCOMPARE(PageMarker(*window()), QStringLiteral("甲"));
    }

    void deletingNeedsATickAndAYes_data()
    {
        // Without a tick, btnDelete gives a warning. With 丁 ticked, it asks the question, and
        // Escape declines it. Either way nothing is deleted.
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing ticked") << false << "提示|请选择要删除的模板！";
        QTest::newRow("question cancelled") << true << "提示|您确定要删除所选的模板吗？";
    }
    void deletingNeedsATickAndAYes()
    {
        QFETCH(bool, tick);
        QFETCH(QString, shown);
        start();
        const QByteArray before = folder().read(QStringLiteral("ModalTree.xml"));
        ModalAnswers answers;
        QString message;
        answers.add([&](QWidget *dialog) {
            if (tick)
                clickBox(dialog, QStringLiteral("丁"));
            press(dialog, QStringLiteral("btnDelete"));
        });
        // Escape closes whichever box appears, recording its "title|text"; for the question, this
        // counts as not confirming.
        answers.add(PressKey(Qt::Key_Escape, &message));
        // Back in the grid, btnCancel closes the dialog.
        answers.add([&](QWidget *dialog) { press(dialog, QStringLiteral("btnCancel")); });
        m_library->choose(EmptyPoint(bar()), QStringLiteral("btn1"));
        QTRY_VERIFY(answers.allUsed());
        QCOMPARE(message, shown);
        QCOMPARE(folder().read(QStringLiteral("ModalTree.xml")), before);
        // 丁 keeps its link in 快递, and the index snapshot above shows the file was not rewritten.
        QVERIFY(LinkNamed(bar(), QStringLiteral("快递"), QStringLiteral("丁")));
    }

    // Enter folds and unfolds a kind; typing neither ticks nor searches.
    void keysOfTheGrid()
    {
        start();
        ModalAnswers answers;
        bool foldedByEnter = false;
        bool openedByEnter = false;
        QStringList afterTyping;
        answers.add([&](QWidget *dialog) {
            QTreeWidget *grid = gridOf(dialog);
            // 银行 is the current row when the grid opens, so Return acts on it.
            QTreeWidgetItem *bank = grid->topLevelItem(0);
            QTest::keyClick(grid, Qt::Key_Return);
            foldedByEnter = !bank->isExpanded();
            QTest::keyClick(grid, Qt::Key_Return);
            openedByEnter = bank->isExpanded();
            const QStringList before = gridShape(dialog);
            // Latin letters first, then a key event with code 0 that carries only the text 丁, the
            // way composed input arrives. Neither may tick a box, move the current row, or close
            // the dialog.
            QTest::keyClicks(grid, QStringLiteral("dq"));
            QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("丁"));
            QApplication::sendEvent(grid, &typed);
            afterTyping = gridShape(dialog);
            // One extra line is appended after the grid lines, so the compare below takes only
            // before.size() lines and the last line is checked separately.
            afterTyping << (grid->currentItem() == bank ? QStringLiteral("still on 银行") : QStringLiteral("moved"));
            QVERIFY(dialog->isVisible());
            QCOMPARE(afterTyping.mid(0, before.size()), before);
            QTest::keyClick(grid, Qt::Key_Escape);
        });
        m_library->choose(EmptyPoint(bar()), QStringLiteral("btn1"));
        QVERIFY(answers.allUsed());
        QVERIFY(foldedByEnter);
        QVERIFY(openedByEnter);
        QCOMPARE(afterTyping.last(), QStringLiteral("still on 银行"));
    }
};

QTEST_MAIN(TestLibraryDialogs)
#include "tst_librarydialogs.moc"
