#include "common/Geometry.h"
#include "common/Settings.h"
#include "controls/TQmControl.h"
#include "controls/TQmImage.h"
#include "designer/DesignHookUtils.h"
#include "designer/Editors.h"
#include "designer/PageDesign.h"
#include "designer/Snapping.h"
#include "designer/Unt_AttrSet.h"
#include "page/Unt_Page.h"
#include "tests/TestMouse.h"
#include "tests/TestHelpers.h"
#include "tests/TestPage.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolBar>
#include <QUndoStack>

#include <memory>

using namespace qm;

namespace {

// A ruled form of 200 × 100 mm at 10 pixels a millimetre: rules 0.3 mm
// thick across the page at 30 and 70 mm from the top, and down it at 60
// and 140 mm from the left.
QByteArray ruledForm()
{
    QImage image(2000, 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const int y : {300, 700})
        painter.fillRect(0, y - 1, 2000, 3, Qt::black);
    for (const int x : {600, 1400})
        painter.fillRect(x - 1, 0, 3, 1000, Qt::black);
    painter.end();
    return JpegOf(image);
}

} // namespace

class TestSnapping : public QObject {
    Q_OBJECT

    std::unique_ptr<PageFixture> m_fixture;
    TfrmPage *m_page = nullptr;
    TfrmAttrSet *m_panel = nullptr;
    TPageDesign *m_design = nullptr;

    TDesignerHook *designer() const { return m_design->Designer(); }
    DesignGrid *grid() const { return m_design->Grid(); }

    TQmControl *placeMM(const QString &className, const QString &name, const MMRect &mm)
    {
        TQmControl *control = PlaceControl(*m_page, className, name);
        control->SetMMBounds(mm);
        return control;
    }

    QPoint pixels(const QPointF &mm) const
    {
        const ViewScale scale = m_page->Scale();
        return QPoint(int(std::lround(mm.x() * scale.PixelsPerMM(Axis::Horizontal))),
                      int(std::lround(mm.y() * scale.PixelsPerMM(Axis::Vertical))));
    }

    QAction *action(const char *name) const
    {
        auto *found = m_design->findChild<QAction *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no action %s", name);
        return found;
    }

    QWidget *editorOf(const QString &path) const
    {
        for (QWidget *editor : m_panel->Editors())
            if (m_panel->RowOf(editor).firstChildElement("Property").text() == path)
                return editor;
        return nullptr;
    }

private slots:
    void init()
    {
        RegisterEditorKinds();
        m_fixture = std::make_unique<PageFixture>();
        m_page = m_fixture->page;
        m_page->setMMWidth(200);
        m_page->setMMHeight(100);
        m_panel = new TfrmAttrSet(m_fixture->view.get());
        m_design = new TPageDesign(m_page, m_panel);
        m_page->SetEditMode(true);
        QVERIFY(designer());
        m_fixture->view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_fixture->view.get()));
    }
    void cleanup()
    {
        m_fixture.reset();
    }

    // A field dragged near a rule of the scanned form lands on it, at any
    // zoom, unless Alt is held or the rule is beyond the snapping distance.
    void aDraggedFieldLandsOnTheFormsRules_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("offMM");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<bool>("snaps");
        QTest::newRow("100%, 0.8 mm off") << 1.0 << 0.8 << false << true;
        QTest::newRow("400%, 0.25 mm off") << 4.0 << 0.25 << false << true;
        QTest::newRow("400%, 0.8 mm off: too far") << 4.0 << 0.8 << false << false;
        QTest::newRow("Alt drags freely") << 1.0 << 0.8 << true << false;
    }
    void aDraggedFieldLandsOnTheFormsRules()
    {
        QFETCH(double, zoom);
        QFETCH(double, offMM);
        QFETCH(bool, alt);
        QFETCH(bool, snaps);
        auto *form = static_cast<TQmImage *>(PlaceControl(*m_page, "TQmImage", "Form"));
        QVERIFY(form->SetPictureBytes(ruledForm()));
        form->setStretch(true);
        form->setIsBack(1);
        form->SetMMBounds(MMRect{0, 0, 200, 100});
        TQmControl *field = placeMM("TQmEdit", "Qm1", MMRect{20, 20, 30, 8});
        m_page->SetZoom(zoom);
        // Its left edge towards the rule at 60 mm, its top towards 30 mm.
        const QPoint from = centreOf(field);
        drag(m_page, from, from + pixels(QPointF(40 - offMM, 10 - offMM)), alt ? Qt::AltModifier : Qt::NoModifier);
        if (snaps) {
            QVERIFY2(qAbs(field->MMLeft() - 60) <= 0.1, qPrintable(QString::number(field->MMLeft())));
            QVERIFY2(qAbs(field->MMTop() - 30) <= 0.1, qPrintable(QString::number(field->MMTop())));
        } else {
            QVERIFY2(qAbs(field->MMLeft() - (60 - offMM)) <= 0.3, qPrintable(QString::number(field->MMLeft())));
            QVERIFY2(qAbs(field->MMTop() - (30 - offMM)) <= 0.3, qPrintable(QString::number(field->MMTop())));
        }
        QCOMPARE(m_design->UndoStack()->undoText(), QString("移动控件"));
        m_design->UndoStack()->undo();
        QCOMPARE(field->MMBounds(), (MMRect{20, 20, 30, 8}));
    }

    // Another control's edge holds a dragged one, with a guide line across
    // the page while the mouse is down; a dragged handle's edge snaps too.
    void editsSnapToAnotherControlWithAGuide()
    {
        TQmControl *moved = placeMM("TQmEdit", "Qm1", MMRect{20, 20, 30, 8});
        placeMM("TQmEdit", "Qm2", MMRect{80, 50, 30, 8});
        const QPoint from = centreOf(moved);
        QWidget *grabber = widgetAt(m_page, from);
        mouseTo(m_page, grabber, QEvent::MouseButtonPress, from);
        const QPoint to = from + pixels(QPointF(59.2, 15));
        mouseTo(m_page, grabber, QEvent::MouseMove, to);
        QCOMPARE(moved->MMLeft(), 80.0);
        QWidget *guide = grid()->Guide(Axis::Horizontal);
        QVERIFY(guide);
        QCOMPARE(guide->geometry(), QRect(m_page->Scale().Pixels(Axis::Horizontal, 80), 0, 1, m_page->height()));
        QVERIFY(!grid()->Guide(Axis::Vertical));
        mouseTo(m_page, grabber, QEvent::MouseButtonRelease, to);
        QVERIFY(!grid()->Guide(Axis::Horizontal));
        QCOMPARE(moved->MMLeft(), 80.0);

        // The right handle dragged to 1 mm past the other's centre.
        TGrabHandle *right = nullptr;
        for (TGrabHandle *handle : designer()->Handles().HandlesOf(moved))
            if (handle->Position() == 3)
                right = handle;
        QVERIFY(right && right->isVisible());
        const QPoint start = right->rect().center();
        QTest::mousePress(right, Qt::LeftButton, {}, start);
        const QPoint end = start + QPoint(pixels(QPointF(-14, 0)).x(), 0);
        QMouseEvent move(QEvent::MouseMove, end, right->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(right, &move);
        QVERIFY(grid()->Guide(Axis::Horizontal));
        QTest::mouseRelease(right, Qt::LeftButton, {}, end);
        QCOMPARE(moved->MMLeft() + moved->MMWidth(), 95.0);
        QCOMPARE(m_design->UndoStack()->undoText(), QString("调整大小"));
        QVERIFY(!grid()->Guide(Axis::Horizontal));
    }

    // With the grid shown, edges land on its lines; it lies behind the
    // controls and shows in edit mode only.
    void theShownGridHoldsDraggedEdges()
    {
        TQmControl *moved = placeMM("TQmLabel", "Qm1", MMRect{20, 20, 30, 8});
        grid()->SetStep(5);
        action("actShowGrid")->trigger();
        QWidget *layer = grid()->Layer();
        QVERIFY(layer && layer->isVisible());
        QVERIFY(m_page->children().indexOf(layer) < m_page->children().indexOf(moved));
        const QPoint from = centreOf(moved);
        drag(m_page, from, from + pixels(QPointF(14.2, 9.3)));
        QCOMPARE(moved->MMLeft(), 35.0);
        QCOMPARE(moved->MMTop(), 30.0);
        // Guides show only for controls, not for grid lines.
        QVERIFY(!grid()->Guide(Axis::Horizontal));
        m_page->SetEditMode(false);
        QVERIFY(!layer->isVisible());
    }

    // Arrow keys move by the grid step, Ctrl+arrow by 0.1 mm, Shift+arrow
    // sizes; a run of presses is one step back; a multiple selection's
    // panel shows where the keys put it.
    void keysMoveAndSizeByTheStep()
    {
        TQmControl *a = placeMM("TQmEdit", "Qm1", MMRect{20, 20, 30, 8});
        TQmControl *b = placeMM("TQmEdit", "Qm2", MMRect{60, 20, 30, 8});
        grid()->SetStep(2);
        click(m_page, centreOf(a));
        click(m_page, centreOf(b), Qt::ShiftModifier);
        QCOMPARE(designer()->SelectionCount(), 2);
        QUndoStack *undo = m_design->UndoStack();
        const int steps = undo->count();
        QTest::keyClick(m_page, Qt::Key_Down);
        QCOMPARE(a->MMTop(), 22.0);
        QCOMPARE(b->MMTop(), 22.0);
        QWidget *top = editorOf("MMTop");
        QVERIFY(top);
        QCOMPARE(top->property("Value").toDouble(), 22.0);
        QTest::keyClick(m_page, Qt::Key_Right);
        QTest::keyClick(m_page, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(a->MMLeft(), 22.1);
        QCOMPARE(b->MMLeft(), 62.1);
        QCOMPARE(undo->count(), steps + 1);
        QCOMPARE(undo->undoText(), QString("移动控件"));
        QTest::keyClick(m_page, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(a->MMWidth(), 32.0);
        QCOMPARE(undo->undoText(), QString("调整大小"));
        undo->undo();
        QCOMPARE(a->MMWidth(), 30.0);
        undo->undo();
        QCOMPARE(a->MMBounds(), (MMRect{20, 20, 30, 8}));
        QCOMPARE(b->MMBounds(), (MMRect{60, 20, 30, 8}));
    }

    // The step, the grid shown and snapping are the workstation's: chosen
    // on the bar and in the menu, they are there again after a restart, and
    // Cfg.ini keeps its other lines.
    void theGridSettingsSurviveARestart()
    {
        WriteDefaultPrint("Office");
        auto *steps = m_design->ArrangeBar()->findChild<QComboBox *>("cmbGridStep");
        QVERIFY(steps);
        QCOMPARE(steps->currentText(), QString("1 毫米"));
        QTest::keyClick(steps, Qt::Key_Down);
        QCOMPARE(grid()->Step(), 2.0);
        QTest::mouseClick(m_design->ArrangeBar()->widgetForAction(action("actShowGrid")), Qt::LeftButton);
        auto *menu = m_design->pmTabOrder()->findChild<QMenu *>("mnuGrid");
        QVERIFY(menu);
        QVERIFY(menu->actions().contains(action("actSnap")));
        action("actSnap")->trigger();
        QCOMPARE(ReadDesignerGrid(), (DesignerGrid{2, true, false}));
        QCOMPARE(ReadDefaultPrint(), QString("Office"));

        delete m_design;
        m_design = new TPageDesign(m_page, m_panel);
        QCOMPARE(grid()->Settings(), (DesignerGrid{2, true, false}));
        QCOMPARE(m_design->ArrangeBar()->findChild<QComboBox *>("cmbGridStep")->currentText(), QString("2 毫米"));
        QVERIFY(action("actShowGrid")->isChecked());
        QVERIFY(!action("actSnap")->isChecked());
        QVERIFY(grid()->Layer() && grid()->Layer()->isVisible());
    }
};

QTEST_MAIN(TestSnapping)
#include "tst_snapping.moc"
