/*
 * Drives the main window the way a user does, with clicks, keys, wheel and enter/leave events, and
 * checks its layout, menus, command states, settings written to the ini file, field navigation,
 * help links, dialogs and the feedback plugin. Each test calls start() or startWithFields(), which
 * build a fresh program folder and run the registration and loading steps before a TfrmMain is
 * shown. cleanup() then drops the window before the folder. Modal dialogs and popup menus are
 * answered by ModalAnswer callbacks, which are set up before the click that opens them because
 * that click blocks until the dialog closes. URL openings are caught by UrlRecorder instead of
 * reaching the desktop.
 */
#include "app/Startup.h"
#include "app/TImageBtn.h"
#include "app/Unt_History.h"
#include "app/Unt_BatchPrint.h"
#include "app/Unt_Main.h"
#include "app/Unt_NewNavBarView.h"
#include "common/Settings.h"
#include "controls/ControlValue.h"
#include "controls/TQmControl.h"
#include "controls/ControlRegistry.h"
#include "objects/Unt_ChooseTarget.h"
#include "rtti/ControlDescription.h"
#include "page/Unt_Page.h"
#include "targets/TargetStore.h"
#include "tests/TestDialogs.h"
#include "tests/TestProgramFolder.h"

#include <QApplication>
#include <QDesktopServices>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

using namespace qm;

namespace {

// Records what the program opens through the desktop services with one
// scheme, for as long as it lives.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Registers this object as the desktop-services handler for the scheme; opening a URL with
    // that scheme then calls the slot named "open" and does not start an external program.
    explicit UrlRecorder(const QString &scheme)
        : m_scheme(scheme)
    {
        QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Unregisters the scheme, so URLs opened after this recorder is gone are not routed to a
    // deleted object.
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(m_scheme); }
    // URLs in the order they were opened; duplicates are kept, so two openings of the help give
    // two entries.
    QList<QUrl> opened;

private:
    QString m_scheme;
public slots:
    void open(const QUrl &url) { opened << url; }
};


// The document of a template whose fields lie far apart: Qm2 only comes into
// sight by scrolling.
QByteArray fieldsDocument()
{
    // Builds one control element: tag cls, name Qm<number>, left 10, width 40, height 8, with the
    // given top and tab order.
    const auto edit = [](const char *cls, int number, int top, int order) {
        return QStringLiteral("<%1><Name>Qm%2</Name><MMLeft>10</MMLeft><MMTop>%3</MMTop><MMWidth>40</MMWidth>"
                              "<MMHeight>8</MMHeight><TabOrder>%4</TabOrder></%1>")
            .arg(QLatin1String(cls))
            .arg(number)
            .arg(top)
            .arg(order);
    };
    // Qm1 (top 10, order 0), Qm2 (top 300, order 1) and memo Qm3 (top 20, order 2) on a page of
    // 150 by 320. The contents are plain ASCII, so the UTF-8 bytes are also valid under the
    // encoding the header names.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<PRINT>") + edit("TQMEDIT", 1, 10, 0)
            + edit("TQMEDIT", 2, 300, 1) + edit("TQMMEMO", 3, 20, 2)
            + QStringLiteral("<PAGE><MMWidth>150</MMWidth><MMHeight>320</MMHeight></PAGE></PRINT>"))
        .toUtf8();
}

// One fixed kind and one ordinary kind holding one item whose File is T1. It pairs with the
// Modal/T1.xml that startWithFields writes.
QByteArray libraryWithOneTemplate()
{
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<ModalTree><Kind><Caption>s6PTw8SjsOU=</Caption>"
           "<ID>{F}</ID><IsFixed>1</IsFixed></Kind><Kind><Caption>0vjQ0A==</Caption><ID>{K}</ID>"
           "<Item><File>T1</File><Caption>0vjQ0A==</Caption></Item></Kind></ModalTree>";
}

// Loads a picture from the folder's Pic directory as an image, so button pictures can be compared
// pixel for pixel.
QImage shipped(const TestProgramFolder &folder, const QString &picture)
{
    return QPixmap(folder.path(QStringLiteral("Pic/") + picture)).toImage();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;
    // Declared after m_folder, so the window is destroyed first even without cleanup(); cleanup()
    // resets them in that same order.
    std::unique_ptr<TfrmMain> m_window;

    // The folder is created first, then controls are registered and the description, resources and
    // store are loaded. showWindow() comes after all of these.
    void prepareFolder()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        RegisterFieldControls();
        LoadDescription();
        LoadControlResources();
        loadStore();
    }
    // Waits until the window is active, because key clicks and focus checks in the tests go to the
    // active window.
    void showWindow()
    {
        m_window = std::make_unique<TfrmMain>();
        m_window->resize(1000, 700);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    void start()
    {
        prepareFolder();
        showWindow();
    }
    // The library and T1's document are written before the window is built. The fields tests find
    // Qm1 to Qm3 on the page right after showWindow(), without opening anything.
    void startWithFields()
    {
        prepareFolder();
        m_folder->write(QStringLiteral("ModalTree.xml"), libraryWithOneTemplate());
        m_folder->write(QStringLiteral("Modal/T1.xml"), fieldsDocument());
        showWindow();
    }

    // Searching with findChild means QAction and QMenu children are found as well as widgets;
    // nullptr comes back when the name is absent.
    template <typename T = QWidget>
    T *child(const QString &name) const
    {
        return m_window->findChild<T *>(name);
    }
    TQmControl *field(const QString &name) const { return m_window->Page()->findChild<TQmControl *>(name); }
    // Walks up from the focus widget through its parents, so focus inside an inner editor of a
    // field still names the field. It returns an empty string when no field holds focus.
    QString focusedField() const
    {
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (auto *control = qobject_cast<TQmControl *>(w))
                return control->Name();
        return QString();
    }

    // Opens a menu of the title bar by clicking its button and clicks the
    // item in the menu that drops down.
    void chooseFromMenu(const QString &button, const QString &item)
    {
        // The answer is set up before the click, since the menu pops up as a popup and the click
        // does not return until it closes. It then clicks the centre of the action's place in that
        // menu.
        QAction *action = child<QAction>(item);
        QVERIFY(action);
        ModalAnswer<> answer([action](QWidget *popup) {
            auto *menu = qobject_cast<QMenu *>(popup);
            QVERIFY(menu);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        });
        QTest::mouseClick(child<QToolButton>(button), Qt::LeftButton);
        QTRY_VERIFY(answer.done());
    }

private slots:
    void cleanup()
    {
        m_window.reset();
        m_folder.reset();
        // Clears the plugin log variable, so the feedback-plugin tests do not leak their log path
        // into later tests.
        qunsetenv("QM_PLAUDO_LOG");
    }

    void hitTestFollowsTheTable_data()
    {
        // Bounds 100,50 800×600: right edge 900, bottom 650 (exclusive).
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<HitArea>("area");
        QTest::newRow("bottom-right corner") << QPoint(899, 649) << HitArea::BottomRight;
        QTest::newRow("bottom-right corner, inner end") << QPoint(898, 648) << HitArea::BottomRight;
        QTest::newRow("top-left corner") << QPoint(100, 50) << HitArea::TopLeft;
        // The top-left corner reaches 3 pixels down but only 2 across. The top-right corner
        // reports Right, and the right edge is 2 pixels wide (898 and 899).
        QTest::newRow("top-left corner reaches T+3") << QPoint(102, 53) << HitArea::TopLeft;
        QTest::newRow("below the top-left corner") << QPoint(102, 54) << HitArea::Left;
        QTest::newRow("bottom-left corner") << QPoint(101, 648) << HitArea::BottomLeft;
        QTest::newRow("top-right corner sizes the right edge") << QPoint(899, 50) << HitArea::Right;
        QTest::newRow("one pixel inside the top-right corner") << QPoint(898, 51) << HitArea::Right;
        QTest::newRow("right edge") << QPoint(898, 300) << HitArea::Right;
        QTest::newRow("bottom edge") << QPoint(500, 648) << HitArea::Bottom;
        QTest::newRow("bottom edge beside the corner") << QPoint(897, 649) << HitArea::Bottom;
        QTest::newRow("left edge") << QPoint(102, 300) << HitArea::Left;
        QTest::newRow("top edge reaches T+2 only") << QPoint(500, 52) << HitArea::Top;
        QTest::newRow("below the top edge") << QPoint(500, 53) << HitArea::Client;
        QTest::newRow("beside the top-left corner") << QPoint(103, 53) << HitArea::Client;
        QTest::newRow("inside the right edge") << QPoint(897, 300) << HitArea::Client;
        QTest::newRow("middle") << QPoint(500, 300) << HitArea::Client;
    }
    void hitTestFollowsTheTable()
    {
        QFETCH(QPoint, point);
        QFETCH(HitArea, area);
        // The point is given in the same coordinates as the bounds rectangle.
        QCOMPARE(WMNCHitTest(point.x(), point.y(), QRect(100, 50, 800, 600)), area);
    }

    void windowIsLaidOutAsTheFormSays()
    {
        start();
        QVERIFY(m_window->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Qm418套打"));
        QCOMPARE(m_window->minimumSize(), QSize(800, 600));
        // The restored window has a 1-pixel border.
        QCOMPARE(child("pnlTitle")->geometry(), QRect(1, 1, 998, 55));
        QCOMPARE(child("imgLogo")->geometry(), QRect(0, 0, 335, 55));
        QCOMPARE(child("dxSideBar")->geometry(), QRect(1, 56, 215, 643));
        // The status area with the zoom takes the bottom 22 pixels below the view.
        QCOMPARE(child("pnlView")->geometry(), QRect(216, 56, 783, 621));
        QCOMPARE(child("pnlStatus")->geometry(), QRect(216, 677, 783, 22));
        QCOMPARE(m_window->Page()->parentWidget(), child("pnlView"));

        // The caption buttons are 30 wide and 32 apart, counted from the right, and the toolbar
        // ends exactly where btnMin begins.
        QCOMPARE(child("btnClose")->geometry(), QRect(966, 2, 30, 22));
        QCOMPARE(child("btnMaxRestore")->geometry(), QRect(934, 2, 30, 22));
        QCOMPARE(child("btnMin")->geometry(), QRect(902, 2, 30, 22));
        const QWidget *menuBar = child<QToolBar>("tlbMain");
        QCOMPARE(menuBar->geometry().right() + 1, 902);
        QCOMPARE(menuBar->y(), 2);

        // The icons start at the toolbar's left edge, 24 pixels wide with 14 pixels between them,
        // all at y 27.
        int left = menuBar->x();
        const QStringList hints{"保存", "取消", "打印", "打印基准点", "打印历史"};
        const QStringList icons{"imgSave", "imgCancel", "imgPrint", "imgPrintZero", "imgHistory"};
        for (int i = 0; i < icons.size(); ++i) {
            const QWidget *icon = child(icons[i]);
            QCOMPARE(icon->geometry(), QRect(left, 27, 24, 24));
            QCOMPARE(icon->toolTip(), hints[i]);
            QCOMPARE(icon->cursor().shape(), Qt::PointingHandCursor);
            left += 24 + 14;
        }

        const QStringList labels{"lblF1", "lblF2", "lblF3"};
        const QStringList texts{"F1：帮助", "F2：选择对象", "F5：打印"};
        const QList<int> above{130, 110, 90};
        for (int i = 0; i < labels.size(); ++i) {
            const auto *label = child<QLabel>(labels[i]);
            QCOMPARE(label->text(), texts[i]);
            // For lblF1 this is (683, 491): 100 pixels in from the view's right edge and 130 above
            // its bottom.
            QCOMPARE(label->pos(), QPoint(783 - 100, 621 - above[i]));
        }
    }

    void backgroundIsOneContinuousDeskPicture()
    {
        start();
        // The desk picture is stretched over the whole window, and the view shows the part that
        // lies under it. A view pixel is compared with the stretched picture at the same window
        // position.
        const QImage desk = m_window->deskImage().scaled(m_window->size(), Qt::IgnoreAspectRatio,
                                                         Qt::SmoothTransformation);
        // A point of the view area shows the desk picture's pixel there.
        const QWidget *view = child("pnlView");
        const QImage shown = child<QLabel>("imgView")->pixmap().toImage();
        QCOMPARE(shown.size(), view->size());
        const QPoint inView(300, 500);
        const QColor expected = desk.pixelColor(view->pos() + inView);
        const QColor actual = shown.pixelColor(inView);
        // A difference of up to 11 in red and blue is allowed, so smoothing differences between
        // the two scalings do not fail the test.
        QVERIFY2(qAbs(expected.red() - actual.red()) < 12 && qAbs(expected.blue() - actual.blue()) < 12,
                 qPrintable(expected.name() + " " + actual.name()));
    }

    void menuHoldsTheCommandsInOrder()
    {
        start();
        // Lists a menu's actions as it reads: "-" for a separator, and "[v]" after checkable
        // items.
        const auto describe = [this](const QString &name) {
            QStringList items;
            for (const QAction *action : child<QMenu>(name)->actions())
                items << (action->isSeparator() ? QStringLiteral("-")
                                                : action->text() + (action->isCheckable() ? "[v]" : ""));
            return items;
        };
        QStringList buttons;
        // Only buttons visible within the window count, in the order findChildren returns them.
        for (const QToolButton *button : child<QToolBar>("tlbMain")->findChildren<QToolButton *>())
            if (button->isVisibleTo(m_window.get()))
                buttons << button->text();
        QCOMPARE(buttons, (QStringList{"文件", "打印", "设置", "帮助"}));
        QCOMPARE(describe("mnuFile"),
                 (QStringList{"保存", "取消", "-", "撤销", "重做", "-", "备份", "还原", "-", "刷新"}));
        QCOMPARE(describe("mnuPrint"),
                 (QStringList{"打印", "打印预览", "导出PDF...", "批量打印...", "打印基准点", "-", "打印历史"}));
        QCOMPARE(describe("mnuSet"), (QStringList{"打印前提示[v]", "打印基准点前提示[v]", "隐藏操作树[v]", "-",
                                                  "对象设置", "偏移量设置"}));
        QCOMPARE(describe("mnuHelp"), (QStringList{"关于", "帮助", "客户反馈"}));
    }

    // "批量打印..." asks for a spreadsheet and opens the batch dialog on the
    // template shown, its first record on the page; closing it gives the
    // page back as it was.
    void batchPrintWorksOnTheShownTemplate()
    {
        startWithFields();
        // A header row naming Qm2 and Qm3 and one record, A,B. The CRLF line ends are part of the
        // input.
        m_folder->write(QStringLiteral("list.csv"), QByteArray("Qm2,Qm3\r\nA,B\r\n"));
        ModalAnswer<QFileDialog> chooseFile([&](QFileDialog *files) {
            ChooseFile(files, m_folder->path("list.csv"));
        });
        QStringList seen;
        ModalAnswer<TfrmBatchPrint> batch([&](TfrmBatchPrint *dialog) {
            for (int match = 0; match < 3; ++match)
                seen << dialog->ColumnChooser(match)->currentText();
            // While the dialog is open, the page shows the first record in Qm2 and Qm3.
            seen << ValueText(field("Qm2")) << ValueText(field("Qm3"));
            dialog->reject();
        });
        child<QAction>("mniBatchPrint")->trigger();
        QVERIFY(batch.done());
        QCOMPARE(seen, (QStringList{"（不填）", "Qm2", "Qm3", "A", "B"}));
        // After reject, Qm2 is empty again, as it was before the dialog.
        QCOMPARE(ValueText(field("Qm2")), QString());
    }

    void commandStatesFollowTheMode_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QString>("savePicture");
        // Names are listed in menu order, mnuFile to mnuHelp, because the test collects them in
        // that order.
        QTest::newRow("fill mode") << false << QStringList{"mniBack", "mniRestore", "mniRefresh", "mniPrint",
                                                           "mniPreview", "mniExportPdf", "mniBatchPrint",
                                                           "mniPrintZero", "mniHistory", "mniShowDlg", "mniShowZeroDlg",
                                                           "mniShowTree", "mniN4", "mniOffSet", "mniN7", "mniN8", "mniN9"}
                                   << "Save2.png";
        QTest::newRow("edit mode") << true << QStringList{"mniSave", "mniCancel", "mniHistory", "mniShowDlg",
                                                          "mniShowZeroDlg", "mniShowTree", "mniN4", "mniOffSet", "mniN7",
                                                          "mniN8", "mniN9"}
                                   << "Save.png";
    }
    void commandStatesFollowTheMode()
    {
        QFETCH(bool, editing);
        QFETCH(QStringList, enabled);
        QFETCH(QString, savePicture);
        start();
        // The mode is set directly on the page, and UpdateCommandStates is then called so the
        // menus and buttons catch up before they are read.
        m_window->Page()->SetEditMode(editing);
        m_window->UpdateCommandStates();
        QStringList actual;
        for (const char *menu : {"mnuFile", "mnuPrint", "mnuSet", "mnuHelp"})
            for (const QAction *action : child<QMenu>(menu)->actions())
                if (!action->isSeparator() && action->isEnabled())
                    actual << action->objectName();
        QCOMPARE(actual, enabled);
        QCOMPARE(m_window->SideBar()->isEnabled(), !editing);
        const auto *save = child<TImageBtn>("imgSave");
        QCOMPARE(save->isEnabled(), editing);
        // The enabled state and the picture are both checked: Save.png in edit mode, Save2.png in
        // fill mode.
        QCOMPARE(save->Picture().toImage(), shipped(*m_folder, savePicture));
        QCOMPARE(child<TImageBtn>("imgCancel")->Picture().toImage(),
                 shipped(*m_folder, editing ? "Cancel.png" : "Cancel2.png"));
        QCOMPARE(child("imgPrint")->isEnabled(), !editing);
        QCOMPARE(child("imgPrintZero")->isEnabled(), !editing);
        QCOMPARE(child<TImageBtn>("imgPrint")->Picture().toImage(),
                 shipped(*m_folder, editing ? "Print2.png" : "Print.png"));
        QCOMPARE(child<TImageBtn>("imgPrintZero")->Picture().toImage(),
                 shipped(*m_folder, editing ? "Zero2.png" : "Zero.png"));
        // The history can be looked at in either mode.
        QVERIFY(child("imgHistory")->isEnabled());
        QCOMPARE(child<TImageBtn>("imgHistory")->Picture().toImage(), shipped(*m_folder, "History.png"));
    }

    void printSwitchesAreWrittenAtOnce_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("key");
        // Each item is paired with its key under [PrintSet] in the ini file.
        QTest::newRow("打印前提示") << "mniShowDlg" << "Print";
        QTest::newRow("打印基准点前提示") << "mniShowZeroDlg" << "PrintZero";
    }
    void printSwitchesAreWrittenAtOnce()
    {
        QFETCH(QString, item);
        QFETCH(QString, key);
        start();
        // The switch starts ticked. One choice writes "0" at once, and the next choice writes "1"
        // again.
        QVERIFY(child<QAction>(item)->isChecked());
        chooseFromMenu(QStringLiteral("btnSet"), item);
        QVERIFY(!child<QAction>(item)->isChecked());
        QCOMPARE(ReadIniString(QStringLiteral("PrintSet"), key), QStringLiteral("0"));
        chooseFromMenu(QStringLiteral("btnSet"), item);
        QCOMPARE(ReadIniString(QStringLiteral("PrintSet"), key), QStringLiteral("1"));
    }

    void hiddenSideBarStaysHiddenAtTheNextStart()
    {
        start();
        // Ticking 隐藏操作树 hides the side bar and moves the view to x 1, just inside the border.
        // Tree/Show holds "1" while the tree is hidden.
        chooseFromMenu(QStringLiteral("btnSet"), QStringLiteral("mniShowTree"));
        QVERIFY(m_window->SideBar()->isHidden());
        QCOMPARE(child("pnlView")->x(), 1);
        QCOMPARE(ReadIniString(QStringLiteral("Tree"), QStringLiteral("Show")), QStringLiteral("1"));

        // A new window on the same folder must read Tree/Show back, hiding the bar and ticking the
        // item.
        m_window.reset();
        showWindow();
        QVERIFY(m_window->SideBar()->isHidden());
        QVERIFY(child<QAction>("mniShowTree")->isChecked());
        QCOMPARE(child("pnlView")->x(), 1);

        chooseFromMenu(QStringLiteral("btnSet"), QStringLiteral("mniShowTree"));
        QVERIFY(!m_window->SideBar()->isHidden());
        // Showing the bar again moves the view back to x 216 and writes "0".
        QCOMPARE(child("pnlView")->x(), 216);
        QCOMPARE(ReadIniString(QStringLiteral("Tree"), QStringLiteral("Show")), QStringLiteral("0"));
    }

    void enterAndTabWalkTheFieldsWithWrapping_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }
    void enterAndTabWalkTheFieldsWithWrapping()
    {
        QFETCH(int, key);
        startWithFields();
        field(QStringLiteral("Qm1"))->setFocus();
        QCOMPARE(focusedField(), QStringLiteral("Qm1"));
        QStringList visited;
        // With tab orders 0, 1 and 2, four presses from Qm1 visit Qm2, Qm3, Qm1 and Qm2, wrapping
        // after the last field.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            // Lets the focus change and the scrolling it causes settle before the field and its
            // position are read.
            QCoreApplication::processEvents();
            visited << focusedField();
            if (visited.last() == QLatin1String("Qm2")) {
                // The far field is scrolled into the view area.
                const QWidget *view = child("pnlView");
                // Qm2 lies at top 300 on the page, so it is inside the view only if the view
                // scrolled to it.
                const QRect shown(field(QStringLiteral("Qm2"))->mapTo(view, QPoint(0, 0)),
                                  field(QStringLiteral("Qm2"))->size());
                QVERIFY2(view->rect().contains(shown), qPrintable(QStringLiteral("%1,%2").arg(shown.y()).arg(view->height())));
            }
        }
        QCOMPARE(visited, (QStringList{"Qm2", "Qm3", "Qm1", "Qm2"}));
    }

    void ctrlEnterStaysInAMultiLineField()
    {
        startWithFields();
        field(QStringLiteral("Qm3"))->setFocus();
        // Ctrl+Return keeps focus in memo Qm3. A plain Return then wraps to Qm1, since Qm3 is last
        // in the tab order.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(focusedField(), QStringLiteral("Qm3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focusedField(), QStringLiteral("Qm1"));
    }

    void ctrlEnterBreaksTheLineOfAMultiLineField_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void ctrlEnterBreaksTheLineOfAMultiLineField()
    {
        QFETCH(int, key);
        startWithFields();
        TQmControl *memo = field(QStringLiteral("Qm3"));
        memo->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cd"));
        // Text joins the two lines with a newline, and DelimitedText joins them with a comma.
        QCOMPARE(memo->property("Text").toString(), QStringLiteral("ab\ncd"));
        QCOMPARE(memo->property("DelimitedText").toString(), QStringLiteral("ab,cd"));
        // Enter alone still moves on and leaves the text as it is.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(focusedField(), QStringLiteral("Qm1"));
        QCOMPARE(memo->property("Text").toString(), QStringLiteral("ab\ncd"));
    }

    // Ctrl is pressed inside a field, yet the page's KeepTool turns on. It turns off again on
    // release.
    void ctrlKeyIsRelayedToThePage()
    {
        startWithFields();
        field(QStringLiteral("Qm1"))->setFocus();
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Control);
        QVERIFY(m_window->Page()->KeepTool());
        // At release, the modifier state still carries Ctrl, as it does for a real key release.
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control, Qt::ControlModifier);
        QVERIFY(!m_window->Page()->KeepTool());
    }

    void wheelScrollsThePage()
    {
        startWithFields();
        QScrollBar *vertical = nullptr;
        // The last visible vertical scroll bar in the view is used.
        for (QScrollBar *bar : child("pnlView")->findChildren<QScrollBar *>())
            if (bar->orientation() == Qt::Vertical && bar->isVisible())
                vertical = bar;
        QVERIFY(vertical);
        const int before = vertical->value();
        const auto wheel = [this](int delta) {
            QWidget *target = field(QStringLiteral("Qm1"));
            const QPointF local(5, 5);
            // The wheel event goes to the field, not the scroll area, so it must be passed on to
            // the page.
            QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &event);
        };
        // -120 is one notch toward the user and scrolls down. +120 must return to the exact
        // starting value.
        wheel(-120);
        QVERIFY(vertical->value() > before);
        wheel(120);
        QCOMPARE(vertical->value(), before);
    }

    void helpOpensFromF1AndTheMenu()
    {
        start();
        // Both F1 and the 帮助 item must open Help.html from the program folder as a file URL,
        // giving two equal entries.
        UrlRecorder recorder(QStringLiteral("file"));
        QTest::keyClick(m_window.get(), Qt::Key_F1);
        chooseFromMenu(QStringLiteral("btnHelp"), QStringLiteral("mniN8"));
        const QUrl help = QUrl::fromLocalFile(m_folder->path(QStringLiteral("Help.html")));
        QCOMPARE(recorder.opened, (QList<QUrl>{help, help}));
    }

    // A menu button whose menu closes with the pointer elsewhere goes dark.
    // While a menu is open it holds the mouse, and the button is not told
    // that the pointer left it: here the pointer is on the page while the
    // button still takes itself to be under it.
    void menuButtonsGoDarkWhenTheirMenuCloses_data()
    {
        QTest::addColumn<QString>("button");
        for (const char *button : {"btnPrint", "btnSet", "btnFile", "btnHelp"})
            QTest::newRow(button) << QString::fromLatin1(button);
    }
    void menuButtonsGoDarkWhenTheirMenuCloses()
    {
        QFETCH(QString, button);
        start();
        auto *menuButton = child<QToolButton>(button);
        // The real cursor sits on the page. A synthetic move over the button then makes the button
        // take itself to be under the mouse.
        QCursor::setPos(m_window->Page()->mapToGlobal(QPoint(100, 100)));
        QTest::mouseMove(m_window->windowHandle(), m_window->mapFromGlobal(menuButton->mapToGlobal(QPoint(5, 5))));
        QTRY_VERIFY(menuButton->underMouse());
        // The menu is closed with Escape, so no click ever leaves the button.
        ModalAnswer<QMenu> answer([](QMenu *menu) { QTest::keyClick(menu, Qt::Key_Escape); });
        QTest::mouseClick(menuButton, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(answer.done());
        QVERIFY(!menuButton->underMouse());
    }

    // The help's part on the history window names each of its commands as
    // the window shows it.
    void helpNamesTheHistoryCommandsAsTheyRead()
    {
        start();
        QStringList commands;
        // Collects the history toolbar's action texts and the search button's text, five in all,
        // then closes the dialog.
        ModalAnswer<TfrmHistory> answer([&commands](TfrmHistory *dialog) {
            for (const QAction *action : dialog->findChild<QToolBar *>(QStringLiteral("tlbHistory"))->actions())
                commands << action->text();
            commands << dialog->findChild<QPushButton *>(QStringLiteral("btnSearch"))->text();
            dialog->reject();
        });
        chooseFromMenu(QStringLiteral("btnPrint"), QStringLiteral("mniHistory"));
        QTRY_VERIFY(answer.done());
        QCOMPARE(commands.size(), 5);
        QFile file(m_folder->path(QStringLiteral("Help.html")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString help = QString::fromUtf8(file.readAll());
        // The part runs from the 打印历史窗口 heading to the next </ul>. If there is none, indexOf gives
        // -1, the length turns negative, and mid takes the rest of the text.
        const qsizetype from = help.indexOf(QStringLiteral("<h3>打印历史窗口</h3>"));
        QVERIFY(from >= 0);
        const QString part = help.mid(from, help.indexOf(QStringLiteral("</ul>"), from) - from);
        for (const QString &command : std::as_const(commands))
            QVERIFY2(part.contains(QStringLiteral("<span class=\"ui\">%1</span>").arg(command)), qPrintable(command));
    }

    void aboutBoxShowsVersionAndOpensTheHelp()
    {
        start();
        UrlRecorder recorder(QStringLiteral("file"));
        QString title;
        QStringList lines;
        // The popup answer clicks 关于 (mniN7) in the help menu.
        ModalAnswer<> menu([&](QWidget *popup) {
            auto *items = qobject_cast<QMenu *>(popup);
            QTest::mouseClick(items, Qt::LeftButton, {}, items->actionGeometry(child<QAction>("mniN7")).center());
        });
        // The about box opens modally from the menu choice, so a 20 ms timer polls for it. The
        // empty-title check makes it act only once.
        QTimer about;
        about.setInterval(20);
        connect(&about, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!box || !title.isEmpty())
                return;
            title = box->windowTitle();
            for (const QLabel *label : box->findChildren<QLabel *>())
                lines << label->text();
            // Clicking lblWeb must open the shipped Help.html, which the recorder checks below; OK
            // then closes the box.
            QTest::mouseClick(box->findChild<QLabel *>(QStringLiteral("lblWeb")), Qt::LeftButton);
            QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        });
        about.start();
        QTest::mouseClick(child<QToolButton>("btnHelp"), Qt::LeftButton);
        QTRY_VERIFY(!title.isEmpty());
        QCOMPARE(title, QStringLiteral("关于本软件"));
        QVERIFY(lines.contains(QStringLiteral("QM418票据设计打印软件")));
        QVERIFY(lines.contains(QStringLiteral("版本 3.0 [13L27]")));
        // No maker or web site is made up: the link leads to the help
        // shipped beside the program.
        QVERIFY(lines.contains(QStringLiteral("票据、凭证套打与模板设计")));
        QVERIFY(lines.contains(QStringLiteral("Help.html")));
        for (const QString &line : lines)
            QVERIFY2(!line.contains(QLatin1String("www")) && !line.contains(QStringLiteral("公司")), qPrintable(line));
        QCOMPARE(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(m_folder->path(QStringLiteral("Help.html")))});
    }

    void closingAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("Cancel keeps the window") << int(QMessageBox::Cancel) << false;
        QTest::newRow("OK closes and leaves edit mode") << int(QMessageBox::Ok) << true;
    }
    void closingAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        start();
        // In edit mode the close button asks first. OK closes the window and leaves edit mode,
        // while Cancel keeps both.
        m_window->Page()->SetEditMode(true);
        QString asked;
        ModalAnswer<> box([&](QWidget *modal) {
            auto *message = qobject_cast<QMessageBox *>(modal);
            QVERIFY(message);
            asked = message->windowTitle() + QLatin1Char('|') + message->text();
            // The question must carry the Information icon.
            QVERIFY(message->icon() == QMessageBox::Information);
            QTest::mouseClick(message->button(QMessageBox::StandardButton(answer)), Qt::LeftButton);
        });
        QTest::mouseClick(child("btnClose"), Qt::LeftButton);
        QCOMPARE(asked, QStringLiteral("提示|您确定退出本系统吗？"));
        QCOMPARE(m_window->isVisible(), !closed);
        QCOMPARE(m_window->Page()->EditMode(), !closed);
    }

    void titleDoubleClickSwitchesMaximised()
    {
        start();
        m_window->showMaximized();
        QTRY_VERIFY(m_window->isMaximized());
        auto *button = child<TImageBtn>("btnMaxRestore");
        // Maximised, the button shows Res1.png and the window has no margins. Restored, it shows
        // Max1.png with the 1-pixel border.
        QCOMPARE(button->Picture().toImage(), shipped(*m_folder, "Res1.png"));
        QCOMPARE(m_window->contentsMargins(), QMargins());

        // A double-click on the title picture switches between maximised and restored each time.
        QTest::mouseDClick(child("imgTitle"), Qt::LeftButton, {}, QPoint(500, 20));
        QTRY_VERIFY(!m_window->isMaximized());
        QCOMPARE(button->Picture().toImage(), shipped(*m_folder, "Max1.png"));
        QCOMPARE(m_window->contentsMargins(), QMargins(1, 1, 1, 1));

        QTest::mouseDClick(child("imgTitle"), Qt::LeftButton, {}, QPoint(500, 20));
        QTRY_VERIFY(m_window->isMaximized());
        QCOMPARE(m_window->contentsMargins(), QMargins());
    }

    void captionButtonsShowTheirHotPictures()
    {
        start();
        auto *close = child<TImageBtn>("btnClose");
        // Enter shows the hot picture Close2.png, and Leave brings back Close1.png. Both events
        // are sent straight to the button.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), close->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(close, &enter);
        QCOMPARE(close->Picture().toImage(), shipped(*m_folder, "Close2.png"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(close, &leave);
        QCOMPARE(close->Picture().toImage(), shipped(*m_folder, "Close1.png"));
    }

    void feedbackPluginIsCalledAtStartAndFromTheMenu()
    {
        prepareFolder();
        // QM_TEST_PLAUDO is the path of a test plugin. It is copied in as Plaudo.so, and the
        // plugin writes each call to the log named by QM_PLAUDO_LOG.
        QVERIFY(QFile::copy(QStringLiteral(QM_TEST_PLAUDO), m_folder->path(QStringLiteral("Plaudo.so"))));
        const QString log = m_folder->path(QStringLiteral("plaudo.log"));
        qputenv("QM_PLAUDO_LOG", log.toLocal8Bit());
        m_window = StartProgram(*qApp);
        QVERIFY(m_window);
        // One call is logged at program start, before the window is shown. The 客户反馈 item (mniN9)
        // adds a second line.
        QCOMPARE(m_folder->read(QStringLiteral("plaudo.log")), QByteArray("mode=1 window=none customer=\n"));
        m_window->resize(1000, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        chooseFromMenu(QStringLiteral("btnHelp"), QStringLiteral("mniN9"));
        QCOMPARE(m_folder->read(QStringLiteral("plaudo.log")),
                 QByteArray("mode=1 window=none customer=\nmode=0 window=set customer=\n"));
    }

    void unusablePluginIsSkippedSilently_data()
    {
        // Three unusable cases: no file, a file holding text, and a real library without ShowForm
        // (the offscreen platform plugin).
        QTest::addColumn<QString>("library"); // empty: no file at all
        QTest::newRow("missing library") << QString();
        QTest::newRow("not a library") << QStringLiteral("-");
        QTest::newRow("library without ShowForm")
            << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqoffscreen.so");
    }
    void unusablePluginIsSkippedSilently()
    {
        QFETCH(QString, library);
        prepareFolder();
        if (library == QLatin1String("-"))
            m_folder->write(QStringLiteral("Plaudo.so"), "no library");
        else if (!library.isEmpty())
            QVERIFY(QFile::copy(library, m_folder->path(QStringLiteral("Plaudo.so"))));
        QString shown;
        // Closes any modal that appears and records its title. The test passes only if nothing
        // appears at start or from 客户反馈.
        ModalAnswer<> anyBox([&](QWidget *modal) {
            shown = modal->windowTitle();
            modal->close();
        });
        m_window = StartProgram(*qApp);
        QVERIFY(m_window);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        child<QAction>("mniN9")->trigger();
        // Lets a box queued by the trigger show up before the title is checked.
        QCoreApplication::processEvents();
        QCOMPARE(shown, QString());
    }

    // 对象设置 opens the data objects for keeping, in either mode.
    void objectSettingsOpensTheChooser()
    {
        start();
        QString hint;
        ModalAnswer<TfrmChooseTarget> answer([&hint](TfrmChooseTarget *dialog) {
            hint = dialog->findChild<QLabel *>("lblHint")->text();
            dialog->reject();
        });
        // 对象设置 is triggered directly, and the chooser's hint label must read as given.
        child<QAction>("mniN4")->trigger();
        QVERIFY(answer.done());
        QCOMPARE(hint, QString("回车下一行，末行回车或 ↓新增。"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
