/*
 * Qt Test cases that drive two designer dialogs with real mouse and key events. The first is the
 * Enter-order dialog, which lists a page's windowed controls in Enter order beside the other
 * controls and moves selected blocks one place. The second is the picture dialog, which loads,
 * clears and returns picture bytes. Each test's init builds a fresh page holding five controls,
 * and cleanup destroys the dialog before the fixture it was given. Modal dialogs are answered from
 * a zero-delay timer that first fires inside their own exec loop.
 */
#include "controls/TQmImage.h"
#include "designer/Unt_SelectImage.h"
#include "designer/Unt_SetTabOrder.h"
#include "page/Unt_Page.h"
#include "tests/TestDialogs.h"
#include "tests/TestPage.h"
#include "tests/TestHelpers.h"

#include <QBuffer>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace qm;

namespace {

// Collects the item texts in row order, so list order can be compared with a plain QStringList.
QStringList names(const QListWidget *list)
{
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    return shown;
}

// Returns the selected rows in ascending order, which is why the expected lists in the data table
// are written ascending.
QList<int> selectedRows(const QListWidget *list)
{
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            rows << i;
    return rows;
}

// Clicks the row's centre on the viewport, where item views take mouse input; the default
// modifiers give a plain click that replaces the selection.
void clickEntry(QListWidget *list, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(row)).center());
}

// A solid picture of a known pixel size, so the pixmap size later shows which picture the dialog
// holds.
QByteArray jpegBytes(const QSize &size)
{
    return SolidJpeg(size, Qt::darkCyan);
}

// Runs the dialog modally and `answer` once it shows; the timer dies with
// the call.
int execAnswering(QDialog &dialog, const std::function<void()> &answer)
{
    // Using the dialog as context drops the pending call if the dialog is destroyed first. Delay 0
    // runs the answer only once exec has started its event loop.
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        answer();
    });
    // Returns the code the answer led to, Accepted or Rejected.
    return dialog.exec();
}

} // namespace

class TestDesignerDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<PageFixture> m_fixture;
    // Points into the current fixture; it is replaced by each init.
    TfrmPage *m_page = nullptr;
    // Receives every control the dialog's pick callback passes, in call order, so a test can check
    // both which control was picked and how many times.
    QList<TQmControl *> m_picked;
    // Kept as a member so the dialog outlives openDialog; each call replaces the previous one.
    std::unique_ptr<TfrmTabOrder> m_dialog;

    TQmControl *control(const QString &name) const { return FindPageControl(m_page->findChild<TQmControl *>(), name); }

    // Three edits, a label and a check mark, the Enter order running
    // Qm3, Qm1, Qm2, Qm5.
    void placeControls()
    {
        // Qm3 is placed after Qm1 and Qm2 and only becomes first through setTabOrder(0). The
        // expected list Qm3, Qm1, Qm2, Qm5 therefore shows the dialog sorting by TabOrder, not by
        // placement.
        for (const auto &[className, name] : {std::pair{"TQmEdit", "Qm1"}, {"TQmEdit", "Qm2"}, {"TQmLabel", "Qm4"},
                                              {"TQmEdit", "Qm3"}, {"TQmCheck", "Qm5"}})
            PlaceControl(*m_page, className, name);
        control("Qm3")->setTabOrder(0);
        m_page->SetEditMode(true);
    }
    TfrmTabOrder &openDialog()
    {
        m_dialog = std::make_unique<TfrmTabOrder>(m_fixture->view.get(), [this](TQmControl *c) { m_picked << c; });
        // Both lists are filled from the page before the window shows.
        m_dialog->FillEnterOrder(m_page);
        m_dialog->show();
        // Makes the dialog the active window, so qWaitForWindowActive succeeds and key events
        // reach it.
        QApplication::setActiveWindow(m_dialog.get());
        return *m_dialog;
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<PageFixture>();
        m_page = m_fixture->page;
        m_picked.clear();
        placeControls();
    }
    void cleanup()
    {
        m_dialog.reset();
        m_fixture.reset();
    }

    void listsWindowedControlsInEnterOrderAndTheOthersBeside()
    {
        QVERIFY(m_page->NameTagOf(control("Qm1")));
        TfrmTabOrder &dialog = openDialog();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.windowTitle(), QString("回车顺序"));
        // The label Qm4 is absent here and appears only in the second list.
        QCOMPARE(names(dialog.lstTabOrder), QStringList({"Qm3", "Qm1", "Qm2", "Qm5"}));
        QCOMPARE(names(dialog.lstLableControl), QStringList{"Qm4"});
        QCOMPARE(dialog.lstTabOrder->currentRow(), 0);
    }

    void selectedBlocksMoveOnePlace_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QList<int>>("stillSelected");
        // In "second and third up", Qm1 and Qm2 at rows 1 and 2 move up as one block: Qm3, Qm1,
        // Qm2, Qm5 becomes Qm1, Qm2, Qm3, Qm5, and the selection follows to rows 0 and 1.
        QTest::newRow("second and third up") << QList<int>{1, 2} << true << 1
                                             << QStringList{"Qm1", "Qm2", "Qm3", "Qm5"} << QList<int>{0, 1};
        // Same block pressed twice: the second press finds the block at row 0 and changes neither
        // order nor selection.
        QTest::newRow("up again at the top") << QList<int>{1, 2} << true << 2
                                             << QStringList{"Qm1", "Qm2", "Qm3", "Qm5"} << QList<int>{0, 1};
        // With row 0 selected nothing moves, not even Qm2 at row 2, which has room above it.
        QTest::newRow("top and third up") << QList<int>{0, 2} << true << 1
                                          << QStringList{"Qm3", "Qm1", "Qm2", "Qm5"} << QList<int>{0, 2};
        // Separate selections move separately: Qm1 swaps with Qm3 and Qm5 swaps with Qm2, giving
        // Qm1, Qm3, Qm5, Qm2 with rows 0 and 2 selected.
        QTest::newRow("two apart up") << QList<int>{1, 3} << true << 1
                                      << QStringList{"Qm1", "Qm3", "Qm5", "Qm2"} << QList<int>{0, 2};
        QTest::newRow("first two down") << QList<int>{0, 1} << false << 1
                                        << QStringList{"Qm2", "Qm3", "Qm1", "Qm5"} << QList<int>{1, 2};
        QTest::newRow("last down") << QList<int>{3} << false << 1 << QStringList{"Qm3", "Qm1", "Qm2", "Qm5"}
                                   << QList<int>{3};
    }
    void selectedBlocksMoveOnePlace()
    {
        QFETCH(QList<int>, selected);
        QFETCH(bool, up);
        QFETCH(int, presses);
        QFETCH(QStringList, order);
        QFETCH(QList<int>, stillSelected);
        TfrmTabOrder &dialog = openDialog();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The first click is plain, replacing the initial current row 0; later rows are added with
        // Ctrl.
        clickEntry(dialog.lstTabOrder, selected.first());
        for (int row : selected.mid(1))
            clickEntry(dialog.lstTabOrder, row, Qt::ControlModifier);
        // Confirms the selection was built as intended before any button is pressed, so a failure
        // points at selection rather than movement.
        QCOMPARE(selectedRows(dialog.lstTabOrder), selected);
        for (int i = 0; i < presses; ++i)
            QTest::mouseClick(up ? dialog.btnUp : dialog.btnDown, Qt::LeftButton);
        QCOMPARE(names(dialog.lstTabOrder), order);
        QCOMPARE(selectedRows(dialog.lstTabOrder), stillSelected);
    }

    void upAndDownServeOnlyTheFocusList()
    {
        TfrmTabOrder &dialog = openDialog();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Selecting a row in the other list disables both move buttons; selecting a row in the
        // Enter-order list enables them again.
        clickEntry(dialog.lstLableControl, 0);
        QVERIFY(!dialog.btnUp->isEnabled());
        QVERIFY(!dialog.btnDown->isEnabled());
        clickEntry(dialog.lstTabOrder, 1);
        QVERIFY(dialog.btnUp->isEnabled());
        QVERIFY(dialog.btnDown->isEnabled());
    }

    void doubleClickPicksTheControlOnThePage_data()
    {
        QTest::addColumn<bool>("focusList");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("picked");
        QTest::newRow("windowed") << true << 2 << "Qm2";
        QTest::newRow("label") << false << 0 << "Qm4";
    }
    void doubleClickPicksTheControlOnThePage()
    {
        QFETCH(bool, focusList);
        QFETCH(int, row);
        QFETCH(QString, picked);
        TfrmTabOrder &dialog = openDialog();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QListWidget *list = focusList ? dialog.lstTabOrder : dialog.lstLableControl;
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // QTest's double click sends no press before it, so a single click first gives the list
        // the event sequence of a real double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        // Exactly one pick, and it is the control named in the row.
        QCOMPARE(m_picked, QList<TQmControl *>{control(picked)});
        // Picking a control leaves the dialog open.
        QVERIFY(dialog.isVisible());
    }

    // Enter closes with OK, and the page's Enter order follows the list.
    void okAfterReorderingMakesEnterFollowTheList()
    {
        // An empty pick callback; the dialog lives on the stack because exec runs here.
        TfrmTabOrder dialog(m_fixture->view.get(), {});
        dialog.FillEnterOrder(m_page);
        const int result = execAnswering(dialog, [&] {
            // Row 3 is Qm5. Two Up presses give Qm3, Qm1, Qm5, Qm2 and then Qm3, Qm5, Qm1, Qm2.
            clickEntry(dialog.lstTabOrder, 3);
            QTest::mouseClick(dialog.btnUp, Qt::LeftButton);
            QTest::mouseClick(dialog.btnUp, Qt::LeftButton);
            QTest::keyClick(dialog.lstTabOrder, Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // The test applies the order itself after acceptance; each control's TabOrder then equals
        // its list row, 0 to 3.
        dialog.ApplyEnterOrder();
        const QStringList expected = {"Qm3", "Qm5", "Qm1", "Qm2"};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(control(expected[i])->TabOrder(), i);

        QApplication::setActiveWindow(m_fixture->view.get());
        QVERIFY(QTest::qWaitForWindowActive(m_fixture->view.get()));
        control("Qm3")->setFocus();
        QStringList visited;
        for (int i = 0; i < expected.size(); ++i) {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            auto *owner = qobject_cast<TQmControl *>(focused);
            // Focus may sit on a child widget inside a control, so the parent is tried as the
            // owner.
            if (!owner)
                owner = qobject_cast<TQmControl *>(focused->parentWidget());
            // A class name is recorded when no owning control is found, so a mismatch prints
            // something readable.
            visited << (owner ? owner->Name() : focused->metaObject()->className());
            // Tab goes to the focused widget, so the next loop pass reads where focus moved.
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);
    }

    void escapeCancelsTheDialog()
    {
        TfrmTabOrder dialog(m_fixture->view.get(), {});
        dialog.FillEnterOrder(m_page);
        const int result = execAnswering(dialog, [&] { QTest::keyClick(dialog.lstTabOrder, Qt::Key_Escape); });
        QCOMPARE(result, int(QDialog::Rejected));
    }

    // The panel's picture row: a copy of the control's picture goes in, and
    // only OK brings the dialog's picture back.
    void clearingTakesEffectOnlyWithOk_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("确定") << true;
        QTest::newRow("Esc") << false;
    }
    void clearingTakesEffectOnlyWithOk()
    {
        QFETCH(bool, ok);
        // Qm6 joins the five controls placed by init.
        auto *image = static_cast<TQmImage *>(PlaceControl(*m_page, "TQmImage", "Qm6"));
        const QByteArray picture = jpegBytes(QSize(40, 30));
        QVERIFY(image->SetPictureBytes(picture));
        TfrmSelectImage dialog(m_fixture->view.get());
        QCOMPARE(dialog.windowTitle(), QString("选择图片"));
        // The dialog receives the control's current bytes; the pixmap check then confirms the 40 ×
        // 30 picture was decoded.
        dialog.setPictureBytes(image->PictureBytes());
        QCOMPARE(dialog.imgBill->pixmap().size(), QSize(40, 30));
        const int result = execAnswering(dialog, [&] {
            QTest::mouseClick(dialog.btnClear, Qt::LeftButton);
            if (ok)
                QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        // Copies the dialog's bytes back only on Accepted, so after Esc the control keeps its own
        // bytes.
        if (result == QDialog::Accepted)
            image->SetPictureBytes(dialog.PictureBytes());
        QCOMPARE(result, ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // Clearing and OK leave an empty byte array; after Esc the original bytes remain.
        QCOMPARE(image->PictureBytes(), ok ? QByteArray() : picture);
    }

    void choosingAFileLoadsItOrSaysWhyNot_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("loads");
        QTest::newRow("JPEG picture") << jpegBytes(QSize(64, 48)) << true;
        QTest::newRow("not a picture") << QByteArray("plain text, no picture") << false;
    }
    void choosingAFileLoadsItOrSaysWhyNot()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, loads);
        // Both rows use the same file name and differ only in content, so whether the file loads
        // depends on its bytes.
        m_fixture->folder.write("scan.jpg", file);
        const QByteArray before = jpegBytes(QSize(20, 10));
        TfrmSelectImage dialog(m_fixture->view.get());
        dialog.setPictureBytes(before);
        QStringList filters;
        ModalAnswer<QFileDialog> pick([&](QFileDialog *chooser) {
            filters = chooser->nameFilters();
            ChooseFile(chooser, m_fixture->folder.path("scan.jpg"));
        });
        // The message text is empty when no message box appeared, which is why its emptiness is
        // compared with loads.
        const QString message = AnsweringMessage([&] { QTest::mouseClick(dialog.btnSelect, Qt::LeftButton); });
        QVERIFY(pick.done());
        QCOMPARE(filters, QStringList({"JPEG Image File (*.jpg)", "JPEG Image File (*.jpeg)"}));
        // When loading fails, both the bytes and the 20 × 10 pixmap set beforehand stay unchanged.
        QCOMPARE(dialog.PictureBytes(), loads ? file : before);
        QCOMPARE(dialog.imgBill->pixmap().size(), loads ? QSize(64, 48) : QSize(20, 10));
        QCOMPARE(message.isEmpty(), loads);
        if (!loads)
            QVERIFY2(message.startsWith("提示|1|") && message.contains("scan.jpg"), qPrintable(message));
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(TestDesignerDialogs)
#include "tst_designerdialogs.moc"
