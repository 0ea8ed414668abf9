#include "common/Geometry.h"
#include "common/Settings.h"
#include "controls/TQmControl.h"
#include "controls/TQmImage.h"
#include "designer/DesignHookUtils.h"
#include "designer/Editors.h"
#include "designer/PageDesign.h"
#include "designer/Unt_AttrSet.h"
#include "page/TDrawPanel.h"
#include "page/TemplateDocument.h"
#include "page/Unt_Page.h"
#include "tests/TestMouse.h"
#include "tests/TestPage.h"

#include <QAction>
#include <QMenu>
#include <QRubberBand>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

#include <memory>

using namespace qm;

namespace {

// Millimetres that land on whole screen pixels at 96 dpi (6.35 mm = 24
// pixels), so a reading shows exactly what was written.
constexpr double u = 6.35;

QRectF mmBox(const TQmControl *control)
{
    return QRectF(control->MMLeft(), control->MMTop(), control->MMWidth(), control->MMHeight());
}

} // namespace

class TestArrange : public QObject {
    Q_OBJECT

    std::unique_ptr<PageFixture> m_fixture;
    TfrmPage *m_page = nullptr;
    TfrmAttrSet *m_panel = nullptr;
    TPageDesign *m_design = nullptr;

    TDesignerHook *designer() const { return m_design->Designer(); }

    TQmControl *place(const QString &className, const QString &name, const QRect &bounds)
    {
        TQmControl *control = PlaceControl(*m_page, className, name);
        control->setGeometry(bounds);
        return control;
    }

    TQmControl *placeMM(const QString &className, const QString &name, const QRectF &mm)
    {
        TQmControl *control = PlaceControl(*m_page, className, name);
        control->setMMWidth(mm.width());
        control->setMMHeight(mm.height());
        control->setMMLeft(mm.left());
        control->setMMTop(mm.top());
        return control;
    }

    // The scanned form: a picture behind everything, filling the page.
    TQmControl *placeForm()
    {
        TQmControl *form = place("TQmImage", "Form", m_page->rect());
        form->setProperty("IsBack", 1);
        return form;
    }

    QAction *action(const char *name) const
    {
        auto *found = m_design->findChild<QAction *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no action %s", name);
        return found;
    }

    QColor handleColour(const QWidget *control) const
    {
        const QList<TGrabHandle *> handles = designer()->Handles().HandlesOf(control);
        return handles.isEmpty() ? QColor() : handles.first()->grab().toImage().pixelColor(1, 1);
    }

private slots:
    void initTestCase()
    {
        RegisterEditorKinds();
    }
    void init()
    {
        m_fixture = std::make_unique<PageFixture>();
        m_page = m_fixture->page;
        m_page->resize(800, 600);
        // These drags land where the pointer alone puts them: snapping
        // has a suite of its own (tst_snapping).
        WriteDesignerGrid(DesignerGrid{1, false, false});
        m_panel = new TfrmAttrSet(m_fixture->view.get());
        m_design = new TPageDesign(m_page, m_panel);
        m_page->SetEditMode(true);
        QVERIFY(designer());
        m_fixture->view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_fixture->view.get()));
        QCOMPARE(ScreenDpi(Axis::Horizontal), 96.0);
    }
    void cleanup()
    {
        m_fixture.reset();
    }

    // ---- selection ----

    // A frame dragged on the empty page (or on the form lying over it)
    // selects the controls it encloses whole; the one nearest where it began
    // is the key control.
    void aFrameSelectsWhatItEncloses_data()
    {
        QTest::addColumn<bool>("onForm");
        QTest::newRow("on the page") << false;
        QTest::newRow("on the form") << true;
    }
    void aFrameSelectsWhatItEncloses()
    {
        QFETCH(bool, onForm);
        TQmControl *form = onForm ? placeForm() : nullptr;
        TQmControl *a = place("TQmEdit", "Qm1", QRect(100, 100, 80, 24));
        TQmControl *b = place("TQmLabel", "Qm2", QRect(200, 150, 60, 20));
        TQmControl *half = place("TQmEdit", "Qm3", QRect(280, 100, 80, 24));
        TQmControl *c = place("TQmCheck", "Qm4", QRect(150, 300, 24, 24));
        if (form)
            form->lower();

        // The frame shows while it is dragged.
        QWidget *ground = widgetAt(m_page, QPoint(90, 90));
        QCOMPARE(ground, form ? static_cast<QWidget *>(form) : m_page);
        mouseTo(m_page, ground, QEvent::MouseButtonPress, QPoint(90, 90));
        QMouseEvent move(QEvent::MouseMove, ground->mapFrom(m_page, QPoint(300, 200)),
                         ground->mapToGlobal(ground->mapFrom(m_page, QPoint(300, 200))), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(ground, &move);
        QVERIFY(designer()->Band());
        QVERIFY(designer()->Band()->isVisible());
        QCOMPARE(designer()->Band()->geometry(), QRect(QPoint(90, 90), QPoint(300, 200)).normalized());
        mouseTo(m_page, ground, QEvent::MouseButtonRelease, QPoint(300, 200));
        QVERIFY(!designer()->Band());
        QCOMPARE(designer()->SelectionCount(), 2);
        QVERIFY(designer()->IsSelected(a) && designer()->IsSelected(b));
        QCOMPARE(designer()->KeyControl(), a);
        QVERIFY(!m_panel->ShownControl());
        // Nothing moved, nothing to take back.
        QCOMPARE(a->pos(), QPoint(100, 100));
        QCOMPARE(m_design->UndoStack()->count(), 0);
        if (form)
            QCOMPARE(form->pos(), QPoint(0, 0));

        // With Shift or Ctrl a frame adds to the selection.
        drag(m_page, QPoint(140, 290), QPoint(190, 340), Qt::ControlModifier);
        QCOMPARE(designer()->SelectionCount(), 3);
        QVERIFY(designer()->IsSelected(a) && designer()->IsSelected(b));
        QCOMPARE(designer()->KeyControl(), c);
        QVERIFY(!designer()->IsSelected(half));

        // A frame round nothing selects the page, as a click does.
        drag(m_page, QPoint(500, 400), QPoint(600, 500));
        QCOMPARE(designer()->Selection(), QList<QWidget *>{m_page});
        QCOMPARE(m_panel->ShownControl(), m_page);
        // One control alone shows in the panel.
        drag(m_page, QPoint(140, 290), QPoint(190, 340));
        QCOMPARE(designer()->Selection(), QList<QWidget *>{c});
        QCOMPARE(m_panel->ShownControl(), c);
        // A click on the ground selects it, as before.
        click(m_page, QPoint(600, 500));
        QCOMPARE(designer()->Selection(), QList<QWidget *>{form ? static_cast<QWidget *>(form) : m_page});
        // The form once selected is dragged, not framed.
        if (form) {
            drag(m_page, QPoint(600, 500), QPoint(610, 505));
            QCOMPARE(form->pos(), QPoint(10, 5));
        }
    }

    // Shift or Ctrl with a click adds a control or takes it out; the one
    // clicked last is the key control, in black; Esc lets all go.
    void clicksWithKeysPickTheControlsAndTheKey()
    {
        TQmControl *a = place("TQmEdit", "Qm1", QRect(20, 20, 80, 24));
        TQmControl *b = place("TQmLabel", "Qm2", QRect(20, 80, 60, 20));
        TQmControl *c = place("TQmEdit", "Qm3", QRect(20, 140, 80, 24));
        click(m_page, centreOf(a));
        click(m_page, centreOf(b), Qt::ControlModifier);
        click(m_page, centreOf(c), Qt::ShiftModifier);
        QCOMPARE(designer()->Selection(), (QList<QWidget *>{a, b, c}));
        QCOMPARE(designer()->KeyControl(), c);
        QCOMPARE(handleColour(c), QColor(Qt::black));
        QVERIFY(handleColour(a) != QColor(Qt::black));

        // A click on a member keeps the selection and makes it the key.
        click(m_page, centreOf(a));
        QCOMPARE(designer()->SelectionCount(), 3);
        QCOMPARE(designer()->KeyControl(), a);
        QCOMPARE(handleColour(a), QColor(Qt::black));
        QVERIFY(handleColour(c) != QColor(Qt::black));
        QVERIFY(!m_panel->ShownControl());

        // Ctrl takes one out, also a label.
        click(m_page, centreOf(b), Qt::ControlModifier);
        QCOMPARE(designer()->Selection(), (QList<QWidget *>{c, a}));
        // Shift or Ctrl on the empty page leaves the selection alone.
        click(m_page, QPoint(500, 500), Qt::ControlModifier);
        QCOMPARE(designer()->Selection(), (QList<QWidget *>{c, a}));

        QTest::keyClick(m_page, Qt::Key_Escape);
        QCOMPARE(designer()->SelectionCount(), 0);
        QVERIFY(designer()->Handles().Handles().isEmpty());
        QCOMPARE(m_panel->ShownControl(), m_page);
        QVERIFY(!action("actBringToFront")->isEnabled());
    }

    // With a class button pressed and Ctrl held the button stays for the
    // next control: a Ctrl click places, it picks nothing.
    void ctrlClicksPlaceWhileAClassButtonIsPressed()
    {
        TQmControl *a = place("TQmEdit", "Qm1", QRect(20, 20, 80, 24));
        click(m_page, centreOf(a));
        m_panel->findChild<QToolButton *>("tbtnTQMLABEL")->click();
        m_page->ControlKeyState(true);
        click(m_page, QPoint(300, 300), Qt::ControlModifier);
        click(m_page, QPoint(300, 400), Qt::ControlModifier);
        m_page->ControlKeyState(false);
        QCOMPARE(m_page->ControlsInDocumentOrder().size(), 3);
        QCOMPARE(designer()->SelectionCount(), 1);
        QVERIFY(!designer()->IsSelected(a));
    }

    // ---- arrangement ----

    // Three controls: a label, a check mark (which keeps its size) and the
    // key control, an edit, clicked last. Each arrangement is one step with
    // its name, taken back whole.
    void arrangementsFollowTheKeyControl_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<QRectF>>("boxes");
        QTest::addColumn<QList<QRectF>>("expected");
        const QList<QRectF> spread{QRectF(u, u, 6 * u, 2 * u), QRectF(5 * u, 3 * u, 2 * u, 4 * u),
                                   QRectF(2 * u, 6 * u, 4 * u, 4 * u)};
        const auto moved = [&spread](QPointF first, QPointF second) {
            return QList<QRectF>{QRectF(first * u, spread[0].size()), QRectF(second * u, spread[1].size()), spread[2]};
        };
        QTest::newRow("左对齐") << "actAlignLeft" << spread << moved({2, 1}, {2, 3});
        QTest::newRow("右对齐") << "actAlignRight" << spread << moved({0, 1}, {4, 3});
        QTest::newRow("顶端对齐") << "actAlignTop" << spread << moved({1, 6}, {5, 6});
        QTest::newRow("底端对齐") << "actAlignBottom" << spread << moved({1, 8}, {5, 6});
        QTest::newRow("水平居中对齐") << "actAlignCentreX" << spread << moved({1, 1}, {3, 3});
        QTest::newRow("垂直居中对齐") << "actAlignCentreY" << spread << moved({1, 7}, {5, 6});
        // Equal gaps between neighbours by position; the outermost stay, the
        // key moves when it lies between them.
        QTest::newRow("横向等距")
            << "actDistributeX" << QList<QRectF>{QRectF(u, u, 2 * u, u), QRectF(12 * u, u, 2 * u, 2 * u), QRectF(4 * u, 3 * u, u, u)}
            << QList<QRectF>{QRectF(u, u, 2 * u, u), QRectF(12 * u, u, 2 * u, 2 * u), QRectF(7 * u, 3 * u, u, u)};
        QTest::newRow("纵向等距")
            << "actDistributeY" << QList<QRectF>{QRectF(u, u, u, u), QRectF(2 * u, 7 * u, 2 * u, 2 * u), QRectF(3 * u, 5 * u, u, u)}
            << QList<QRectF>{QRectF(u, u, u, u), QRectF(2 * u, 7 * u, 2 * u, 2 * u), QRectF(3 * u, 4 * u, u, u)};
        const auto sized = [&spread](QSizeF first) {
            return QList<QRectF>{QRectF(spread[0].topLeft(), first * u), spread[1], spread[2]};
        };
        QTest::newRow("同宽") << "actSameWidth" << spread << sized({4, 2});
        QTest::newRow("同高") << "actSameHeight" << spread << sized({6, 4});
        QTest::newRow("同大小") << "actSameSize" << spread << sized({4, 4});
    }
    void arrangementsFollowTheKeyControl()
    {
        QFETCH(QString, command);
        QFETCH(QList<QRectF>, boxes);
        QFETCH(QList<QRectF>, expected);
        const QList<TQmControl *> controls{placeMM("TQmLabel", "Qm1", boxes[0]), placeMM("TQmCheck", "Qm2", boxes[1]),
                                           placeMM("TQmEdit", "Qm3", boxes[2])};
        m_page->CreateNameTags();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(mmBox(controls[i]), boxes[i]);
        // The key is clicked last; the frame picks the first two.
        drag(m_page, QPoint(1, 1), QPoint(799, 599));
        QCOMPARE(designer()->SelectionCount(), 3);
        click(m_page, centreOf(controls[2]));
        QCOMPARE(designer()->KeyControl(), controls[2]);
        QAction *arrange = action(command.toLatin1().constData());
        QVERIFY(arrange->isEnabled());
        QTest::keySequence(m_page, arrange->shortcut());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(mmBox(controls[i]), expected[i]);
        // Tags and handles follow.
        QCOMPARE(m_page->NameTagOf(controls[0])->Geometry.x(), controls[0]->x());
        const TGrabHandle *corner = designer()->Handles().HandlesOf(controls[0]).first();
        QCOMPARE(corner->pos(), controls[0]->pos() - QPoint(2, 2));

        QUndoStack *steps = m_design->UndoStack();
        QCOMPARE(steps->count(), 1);
        QCOMPARE(steps->undoText(), arrange->text());
        steps->undo();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(mmBox(controls[i]), boxes[i]);
        steps->redo();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(mmBox(controls[i]), expected[i]);
    }

    // The tool bar and the page's menu offer the same steps; a single
    // control has nothing to line up with.
    void theToolBarAndTheMenuArrangeToo_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("tool bar") << false;
        QTest::newRow("menu") << true;
    }
    void theToolBarAndTheMenuArrangeToo()
    {
        QFETCH(bool, fromMenu);
        TQmControl *a = placeMM("TQmEdit", "Qm1", QRectF(u, u, 4 * u, u));
        TQmControl *b = placeMM("TQmEdit", "Qm2", QRectF(3 * u, 4 * u, 2 * u, u));
        QToolBar *bar = m_design->ArrangeBar();
        QVERIFY(bar->isVisible());
        bar->resize(bar->sizeHint());
        QAction *left = action("actAlignLeft");
        click(m_page, centreOf(a));
        QVERIFY(!left->isEnabled());
        QVERIFY(action("actBringToFront")->isEnabled());
        click(m_page, centreOf(b), Qt::ShiftModifier);
        QVERIFY(left->isEnabled());
        QVERIFY(!action("actDistributeX")->isEnabled());
        if (fromMenu) {
            QWidget *ground = widgetAt(m_page, QPoint(500, 500));
            mouseTo(m_page, ground, QEvent::MouseButtonPress, QPoint(500, 500), Qt::RightButton);
            mouseTo(m_page, ground, QEvent::MouseButtonRelease, QPoint(500, 500), Qt::RightButton);
            QMenu *menu = m_design->pmTabOrder();
            QVERIFY(menu->isVisible());
            auto *align = menu->findChild<QMenu *>("mnuAlign");
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(align->menuAction()).center());
            QTRY_VERIFY(align->isVisible());
            QTest::mouseClick(align, Qt::LeftButton, {}, align->actionGeometry(left).center());
            QTRY_VERIFY(!menu->isVisible());
        } else {
            QTest::mouseClick(bar->widgetForAction(left), Qt::LeftButton);
        }
        QCOMPARE(b->MMLeft(), 3 * u);
        QCOMPARE(a->MMLeft(), 3 * u);
        QCOMPARE(a->MMTop(), u);
        QCOMPARE(designer()->SelectionCount(), 2);
        QCOMPARE(m_page->HorizontalRuler()->Marker(), b->x());
        QCOMPARE(m_design->UndoStack()->undoText(), QString("左对齐"));
        // Outside edit mode the bar and its keys are gone.
        m_page->SetEditMode(false);
        QVERIFY(!bar->isVisible());
    }

    // Front and back within a control's layer: the form lowest, labels and
    // pictures above it, the windowed fields above them; one step each, kept
    // in the document.
    void frontAndBackKeepTheLayers_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("toFront");
        QTest::addColumn<QStringList>("stack");
        // Placed from the bottom: Form, L1, L2, E1, E2.
        QTest::newRow("edit to front") << "E1" << true << QStringList{"Form", "L1", "L2", "E2", "E1"};
        QTest::newRow("edit to back") << "E2" << false << QStringList{"Form", "L1", "L2", "E2", "E1"};
        QTest::newRow("label to front") << "L1" << true << QStringList{"Form", "L2", "L1", "E1", "E2"};
        QTest::newRow("label to back") << "L2" << false << QStringList{"Form", "L2", "L1", "E1", "E2"};
        QTest::newRow("two to front") << "L1 E1" << true << QStringList{"Form", "L2", "L1", "E2", "E1"};
        QTest::newRow("form to front") << "Form" << true << QStringList{"Form", "L1", "L2", "E1", "E2"};
    }
    void frontAndBackKeepTheLayers()
    {
        QFETCH(QString, selected);
        QFETCH(bool, toFront);
        QFETCH(QStringList, stack);
        placeForm();
        place("TQmLabel", "L1", QRect(20, 20, 200, 40));
        place("TQmLabel", "L2", QRect(30, 30, 200, 40));
        place("TQmEdit", "E1", QRect(40, 40, 200, 24));
        place("TQmEdit", "E2", QRect(50, 50, 200, 24));
        m_page->CreateNameTags();
        const PageOrder start = PageOrder::Of(*m_page);
        QCOMPARE(start.stack, (QStringList{"Form", "L1", "L2", "E1", "E2"}));
        designer()->ClearSelection();
        for (const QString &name : selected.split(' '))
            designer()->Select(m_page->ControlNamed(name));
        m_page->setFocus();
        QTest::keyClick(m_page, toFront ? Qt::Key_BracketRight : Qt::Key_BracketLeft,
                        Qt::ControlModifier);
        QCOMPARE(PageOrder::Of(*m_page).stack, stack);
        // Name tags stay on top of every control.
        QVERIFY(m_page->NameTagOf(m_page->ControlNamed("E1")));
        QVERIFY(m_page->children().indexOf(m_page->findChild<QWidget *>("nameTags"))
                > m_page->children().indexOf(m_page->ControlNamed(stack.last())));
        // A label placed later still goes below the fields.
        TQmControl *later = m_page->CreateControl("TQmLabel", QPoint(300, 300));
        const QStringList withLater = PageOrder::Of(*m_page).stack;
        QVERIFY(withLater.indexOf(later->Name()) < withLater.indexOf("E1"));
        QVERIFY(withLater.indexOf(later->Name()) < withLater.indexOf("E2"));
        m_page->RemoveNameTag(later);
        delete later;

        QUndoStack *steps = m_design->UndoStack();
        QCOMPARE(steps->count(), stack == start.stack ? 0 : 1);
        if (steps->count() == 0)
            return;
        QCOMPARE(steps->undoText(), QString(toFront ? "置于顶层" : "置于底层"));
        const QStringList written = PageOrder::Of(DocumentPage(PageToDocument(*m_page, false))).stack;
        QCOMPARE(written, stack);
        steps->undo();
        QCOMPARE(PageOrder::Of(*m_page).stack, start.stack);
    }

private:
    // A second page read from a document, to see what a saved template keeps.
    TfrmPage &DocumentPage(const QDomDocument &document)
    {
        m_saved = std::make_unique<TfrmPage>();
        DocumentToPage(*m_saved, document);
        return *m_saved;
    }
    std::unique_ptr<TfrmPage> m_saved;
};

QTEST_MAIN(TestArrange)
#include "tst_arrange.moc"
