/*
 * Drives the page designer end to end with simulated mouse, keyboard and clipboard input. Each
 * test places controls on a fresh page in edit mode, acts on them as a clerk would, then checks
 * the selection, grab handles, property panel, name tags, undo stack and saved document. init
 * builds a PageFixture, a TfrmAttrSet panel and a TPageDesign over the page, then turns edit mode
 * on, which creates the designer hook every test reaches through designer(). The private helpers
 * find panel editors by property path, handles by position and name tags by control, and
 * document() turns the page into text so a change and its undo can be compared. Modal dialogs and
 * message boxes are answered through ModalAnswer, ModalAnswers and AnsweringMessage, so no test
 * waits for a person.
 */
#include "controls/TQmCheck.h"
#include "controls/TQmCurEdit.h"
#include "controls/TQmEdit.h"
#include "controls/TQmControl.h"
#include "controls/ControlValue.h"
#include "common/Settings.h"
#include "designer/DesignClipboard.h"
#include "designer/DesignHookUtils.h"
#include "designer/ObjectList.h"
#include "designer/Editors.h"
#include "designer/ListEditors.h"
#include "designer/Unt_SelectImage.h"
#include "designer/Unt_SetTabOrder.h"
#include "designer/PageDesign.h"
#include "designer/Snapping.h"
#include "designer/Unt_AttrSet.h"
#include "page/PrintPipeline.h"
#include "page/TDrawPanel.h"
#include "page/TemplateDocument.h"
#include "rtti/ControlDescription.h"
#include "tests/TestDialogs.h"
#include "page/Unt_Page.h"
#include "common/EncodedText.h"
#include "common/XmlFile.h"
#include "rtti/PropertyEngine.h"
#include "tests/TestPage.h"
#include "tests/TestHelpers.h"
#include "tests/TestMouse.h"
#include "tests/TestPdf.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QMimeData>
#include <QTextStream>
#include <QTreeWidget>
#include <QBuffer>
#include <QUndoStack>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QPointer>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace qm;

// One Qt Test case: each private slot is a test, a slot ending in _data supplies its rows, and
// init and cleanup run around every test, so every test starts on an empty page with a new panel
// and designer.
class TestDesigner : public QObject {
    Q_OBJECT

    std::unique_ptr<PageFixture> m_fixture;
    // Pointers set by init for the current test: the page comes from the fixture and the panel is
    // parented to the fixture's view. They are not reset in cleanup because init assigns all three
    // again before the next test uses them.
    TfrmPage *m_page = nullptr;
    TfrmAttrSet *m_panel = nullptr;
    TPageDesign *m_design = nullptr;

    // Null whenever the page is out of edit mode, as editModeAttachesAndDetaches checks, so
    // callers reach the designer through here each time instead of keeping the pointer.
    TDesignerHook *designer() const { return m_design->Designer(); }

    // The panel's editor of the row that edits `path` of the shown control.
    QWidget *editorOf(const QString &path) const
    {
        // The panel keeps no map from path to editor: each editor's row element is read back and
        // its Property child compared to the path, e.g. "Font.Size" or "MMLeft".
        for (QWidget *editor : m_panel->Editors())
            if (m_panel->RowOf(editor).firstChildElement("Property").text() == path)
                return editor;
        // Null when the shown control, or group, has no row for the path; tests rely on this to
        // check that rows are left out.
        return nullptr;
    }

    // PlaceControl adds the control under the given class and name; the geometry is set afterwards
    // in screen pixels, so its millimetre bounds follow from the page's scale.
    TQmControl *place(const QString &className, const QString &name, const QRect &bounds)
    {
        TQmControl *control = PlaceControl(*m_page, className, name);
        control->setGeometry(bounds);
        return control;
    }

    // The designer's handle list also holds hidden handles, e.g. the other seven while one handle
    // is dragged, so counts are taken on the visible ones alone.
    QList<TGrabHandle *> visibleHandles() const
    {
        QList<TGrabHandle *> shown;
        for (TGrabHandle *handle : designer()->Handles().Handles())
            if (handle->isVisible())
                shown << handle;
        return shown;
    }

    // Positions are the designer's numbering: position 0 sits two pixels up and left of a
    // control's top left corner, and a page shows three handles. Returns null when the control has
    // no handle at that position.
    TGrabHandle *handleAt(const QWidget *control, int position) const
    {
        for (TGrabHandle *handle : designer()->Handles().HandlesOf(control))
            if (handle->Position() == position)
                return handle;
        return nullptr;
    }

    // Keys go to the page itself, where the designer reads arrows, Delete and the clipboard keys;
    // a key given to an inner editor widget would not pass through the same path.
    void pressKey(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(m_page, Qt::Key(key), modifiers);
    }

    void rightClick(const QPoint &at)
    {
        // The event goes to the innermost widget under the point, e.g. an edit's inner line edit,
        // just as a real click would, so the designer has to catch it there rather than on the
        // control.
        QWidget *target = widgetAt(m_page, at);
        mouseTo(m_page, target, QEvent::MouseButtonPress, at, Qt::RightButton);
        mouseTo(m_page, target, QEvent::MouseButtonRelease, at, Qt::RightButton);
    }

    // The panel's name edit, as the clerk types in it.
    QLineEdit *nameEdit() const
    {
        QWidget *editor = editorOf("Name");
        // A row editor may be a wrapper whose focus proxy is the line edit; with no such proxy the
        // editor itself is cast, and the result is null if neither is a QLineEdit.
        return qobject_cast<QLineEdit *>(editor && editor->focusProxy() ? editor->focusProxy() : editor);
    }

    void typeName(const QString &name)
    {
        QLineEdit *edit = nameEdit();
        edit->setFocus();
        // Selecting all first makes the first keystroke replace the current name instead of adding
        // to it.
        edit->selectAll();
        QTest::keyClicks(edit, name);
    }

    // The page's window takes the keys, as the program's window does: the
    // commands' keys work in the active window only.
    void activate()
    {
        m_fixture->view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_fixture->view.get()));
        // Page focus makes Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+D sent to the page reach the designer's
        // commands.
        m_page->setFocus();
    }

    QString tagText(const QWidget *control) const
    {
        const auto tag = m_page->NameTagOf(control);
        // A fixed marker text, so a missing tag fails a comparison with a readable value instead
        // of dereferencing null.
        return tag ? tag->Text : QStringLiteral("(no tag)");
    }

private slots:
    void init()
    {
        RegisterEditorKinds();
        m_fixture = std::make_unique<PageFixture>();
        m_page = m_fixture->page;
        m_page->resize(800, 600);
        // These drags land where the pointer alone puts them: snapping
        // has a suite of its own (tst_snapping).
        WriteDesignerGrid(DesignerGrid{1, false, false});
        // The panel is parented to the fixture's view; TPageDesign joins page and panel, and edit
        // mode is turned on only after both exist, since that step attaches the designer that the
        // QVERIFY below expects.
        m_panel = new TfrmAttrSet(m_fixture->view.get());
        m_design = new TPageDesign(m_page, m_panel);
        m_page->SetEditMode(true);
        QVERIFY(designer());
    }
    void cleanup()
    {
        // Destroying the fixture ends the page and its view, with the panel parented to it; init
        // builds all of them again for the next test.
        m_fixture.reset();
    }

    void editModeAttachesAndDetaches()
    {
        QVERIFY(m_panel->isVisible());
        // Leaving edit mode removes the designer hook and hides the panel; the edit placed after
        // this receives keys through its inner widget as normal.
        m_page->SetEditMode(false);
        QVERIFY(!designer());
        QVERIFY(!m_panel->isVisible());
        // Outside edit mode the controls take their input again.
        TQmControl *edit = place("TQmEdit", "Qm1", QRect(10, 10, 100, 24));
        QTest::keyClicks(edit->Inner(), "ab");
        QCOMPARE(edit->property("Text").toString(), QString("ab"));
    }

    void inputNeverReachesControls()
    {
        // Two edits placed while the designer is active; typing into their inner widgets, even the
        // one given focus, must leave Text empty, because the designer takes all input in edit
        // mode.
        TQmControl *edit = place("TQmEdit", "Qm1", QRect(10, 10, 100, 24));
        TQmControl *added = place("TQmEdit", "Qm2", QRect(10, 60, 100, 24));
        edit->Inner()->setFocus();
        QTest::keyClicks(edit->Inner(), "ab");
        QTest::keyClicks(added->Inner(), "cd");
        QCOMPARE(edit->property("Text").toString(), QString());
        QCOMPARE(added->property("Text").toString(), QString());
        // A left click on an edit selects it, shows it in the panel and gives it eight handles,
        // one per corner and one per edge middle.
        click(m_page, centreOf(edit));
        QCOMPARE(designer()->Selection(), QList<QWidget *>{edit});
        QCOMPARE(m_panel->ShownControl(), edit);
        QCOMPARE(visibleHandles().size(), 8);
    }

    // Controls placed while editing are built after the designer hooked the
    // page; a click on their middle still selects them, whatever inner
    // widgets (a memo's scrolling viewport) they are made of.
    void aClickSelectsEveryPlacedControl_data()
    {
        QTest::addColumn<QString>("className");
        for (const char *name : {"TQmEdit", "TQmMemo", "TQmEditComboBox", "TQmYear", "TQmCurEdit", "TQmCheck",
                                 "TQmLabel", "TQmImage"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void aClickSelectsEveryPlacedControl()
    {
        QFETCH(QString, className);
        TQmControl *control = place(className, "Qm1", QRect(40, 40, 120, 60));
        // The page is selected first, so the following click has to change the selection and
        // cannot pass just because the control was already selected.
        click(m_page, QPoint(500, 500));
        click(m_page, centreOf(control));
        QCOMPARE(designer()->Selection(), QList<QWidget *>{control});
        QCOMPARE(m_panel->ShownControl(), control);
    }

    void clickOnThePageSelectsItWithThreeHandles()
    {
        // A click on empty page space selects the page; it gets only three handles, as its top
        // left corner stays fixed and cannot be moved.
        click(m_page, QPoint(500, 500));
        QCOMPARE(designer()->Selection(), QList<QWidget *>{m_page});
        QCOMPARE(m_panel->ShownControl(), m_page);
        QCOMPARE(visibleHandles().size(), 3);
    }

    void shiftClicksMakeAMultipleSelection()
    {
        TQmControl *a = place("TQmLabel", "Qm1", QRect(10, 10, 60, 20));
        TQmControl *b = place("TQmEdit", "Qm2", QRect(100, 10, 60, 24));
        // Two controls under Shift show no single control in the panel; each gets only its four
        // corner handles (even positions), all with the arrow cursor, marking them as indicators
        // that do not resize.
        click(m_page, centreOf(a));
        click(m_page, centreOf(b), Qt::ShiftModifier);
        QCOMPARE(designer()->Selection(), (QList<QWidget *>{a, b}));
        QVERIFY(!m_panel->ShownControl());
        const QList<TGrabHandle *> shown = visibleHandles();
        QCOMPARE(shown.size(), 8);
        for (TGrabHandle *handle : shown) {
            QCOMPARE(handle->Position() % 2, 0);
            QCOMPARE(handle->cursor().shape(), Qt::ArrowCursor);
        }
        // Shift takes a control out again; with fewer than two left the
        // release selects the control under the pointer alone.
        click(m_page, centreOf(b), Qt::ShiftModifier);
        QCOMPARE(designer()->Selection(), QList<QWidget *>{b});
        QCOMPARE(m_panel->ShownControl(), b);
        // A Shift click on the only selected control leaves it selected: the release picks the
        // control under the pointer when fewer than two remain.
        click(m_page, centreOf(b), Qt::ShiftModifier);
        QCOMPARE(designer()->Selection(), QList<QWidget *>{b});
    }

    void draggingMovesTheWholeSelection()
    {
        TQmControl *a = place("TQmEdit", "Qm1", QRect(10, 10, 60, 24));
        TQmControl *b = place("TQmLabel", "Qm2", QRect(100, 50, 60, 20));
        click(m_page, centreOf(a));
        click(m_page, centreOf(b), Qt::ShiftModifier);
        // Dragging b by (30,17) moves both: a from (10,10) to (40,27) and b from (100,50) to
        // (130,67). The rulers mark the dragged control's new corner, 130 and 67, and a's tag sits
        // directly above a's new corner.
        drag(m_page, centreOf(b), centreOf(b) + QPoint(30, 17));
        QCOMPARE(a->pos(), QPoint(40, 27));
        QCOMPARE(b->pos(), QPoint(130, 67));
        QCOMPARE(designer()->SelectionCount(), 2);
        QVERIFY(!m_panel->ShownControl());
        QCOMPARE(m_page->HorizontalRuler()->Marker(), 130);
        QCOMPARE(m_page->VerticalRuler()->Marker(), 67);
        QCOMPARE(m_page->NameTagOf(a)->Geometry.topLeft(), QPoint(40, 27 - m_page->NameTagOf(a)->Geometry.height()));
    }

    // A tag shows on the page on its control's top left corner with the
    // control's name, through a drag, a rename, their undoing and a zoom.
    void nameTagsFollowDragRenameUndoAndZoom()
    {
        // CreateNameTags runs after placing, so the tag exists before the drag; the lambda checks
        // the tag text, that its bottom left is one pixel above the control, and the tag colour
        // painted at its top left.
        TQmControl *a = place("TQmEdit", "Qm1", QRect(40, 60, 60, 24));
        m_page->CreateNameTags();
        const auto tagShows = [&](const QString &name) {
            const auto tag = m_page->NameTagOf(a);
            return tag && tag->Text == name && tag->Geometry.bottomLeft() == a->pos() - QPoint(0, 1)
                && m_page->grab().toImage().pixel(tag->Geometry.topLeft()) == qRgb(166, 202, 240);
        };
        QVERIFY(tagShows("Qm1"));
        // A drag of (50,30) from (40,60) puts a at (90,90); the old tag spot at (40,46) must no
        // longer show the tag colour, so the move repaints where the tag was.
        drag(m_page, centreOf(a), centreOf(a) + QPoint(50, 30));
        QCOMPARE(a->pos(), QPoint(90, 90));
        QVERIFY(tagShows("Qm1"));
        QVERIFY(m_page->grab().toImage().pixel(40, 46) != qRgb(166, 202, 240));
        QVERIFY(m_design->RenameControl(a, "Payee"));
        QVERIFY(tagShows("Payee"));

        QUndoStack *steps = m_design->UndoStack();
        // Undo runs newest first: the first step takes back the rename, the second takes back the
        // drag to (40,60), and two redos bring both back.
        steps->undo();
        QVERIFY(tagShows("Qm1"));
        steps->undo();
        QCOMPARE(a->pos(), QPoint(40, 60));
        QVERIFY(tagShows("Qm1"));
        steps->redo();
        steps->redo();
        QVERIFY(tagShows("Payee"));
        // At zoom 2 the control at 90 pixels lands near 180, so the check against 150 shows that
        // zooming moved it, and the tag must follow.
        m_page->SetZoom(2.0);
        QVERIFY(a->x() > 150);
        QVERIFY(tagShows("Payee"));
    }

    void draggingNeverMovesThePageAndStaysOnIt()
    {
        TQmControl *a = place("TQmEdit", "Qm1", QRect(10, 10, 60, 24));
        const QPoint pagePlace = m_page->pos();
        // A drag that starts on empty page space does not move the page, whose position is taken
        // before the drag.
        drag(m_page, QPoint(400, 400), QPoint(300, 300));
        QCOMPARE(m_page->pos(), pagePlace);
        // A selected page leaves the selection when a control is dragged.
        click(m_page, centreOf(a), Qt::ShiftModifier);
        QCOMPARE(designer()->SelectionCount(), 2);
        // Page and control are both selected here; dragging the control takes the page out and
        // leaves the control as the only selection.
        drag(m_page, centreOf(a), centreOf(a) + QPoint(5, 5));
        QCOMPARE(designer()->Selection(), QList<QWidget *>{a});
        // The pointer is held on the page: a drag far beyond its left edge
        // stops at the edge.
        const int grip = centreOf(a).x();
        // After the 5 pixel move a stands at x 15. The pointer is held at page x 0, so the control
        // moves by 0 minus grip and its left ends at 15 minus grip.
        drag(m_page, centreOf(a), QPoint(-500, centreOf(a).y()));
        QCOMPARE(a->x(), 15 - grip);
    }

    void handleDragsApplyInStepsOfTwo_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QRect>("expected");
        // Position 7 moves the left edge: moving it 10 right shrinks the width from 30 to 20 and
        // puts x at 110. Position 3 moves the right edge and the other rows work on it.
        QTest::newRow("left edge 10 right") << 7 << QList<int>{10} << QRect(110, 100, 20, 24);
        QTest::newRow("one pixel waits") << 3 << QList<int>{1} << QRect(100, 100, 30, 24);
        // Moves count from the press point: a single pixel is not applied, but a total of two
        // pixels is, so width 30 becomes 32.
        QTest::newRow("two single pixels apply") << 3 << QList<int>{1, 1} << QRect(100, 100, 32, 24);
        QTest::newRow("never below two pixels") << 3 << QList<int>{-29} << QRect(100, 100, 30, 24);
        // Minus 29 would leave width 1, below the two pixel floor, and is refused. The next move
        // is read from the same press point, so -29 then +2 gives -27 and a width of 3.
        QTest::newRow("last point stays when refused") << 3 << QList<int>{-29, 2} << QRect(100, 100, 3, 24);
    }
    void handleDragsApplyInStepsOfTwo()
    {
        QFETCH(int, position);
        QFETCH(QList<int>, steps);
        QFETCH(QRect, expected);
        TQmControl *edit = place("TQmLabel", "Qm1", QRect(100, 100, 30, 24));
        click(m_page, centreOf(edit));
        TGrabHandle *handle = handleAt(edit, position);
        QVERIFY(handle && handle->isVisible());
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        // Once a handle is pressed the other handles hide, or all of them do; the release must
        // bring all eight back.
        QVERIFY(visibleHandles().isEmpty() || visibleHandles() == QList<TGrabHandle *>{handle});
        QPoint at = start;
        for (int dx : steps) {
            at.rx() += dx;
            // A move is sent with no button changing but the left button held, matching a real
            // drag; QTest has no helper for a move with a button held.
            QMouseEvent move(QEvent::MouseMove, at, handle->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(handle, &move);
        }
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
        QCOMPARE(edit->geometry(), expected);
        QCOMPARE(visibleHandles().size(), 8);
    }

    void checkMarksAreNotResizedByHandlesButByKeys()
    {
        TQmControl *check = place("TQmCheck", "Qm1", QRect(100, 100, 20, 20));
        click(m_page, centreOf(check));
        // A check mark's handles carry the arrow cursor and a 20 pixel drag on handle 3 leaves the
        // width at 20, while Shift+Right still widens it by one grid step in millimetres.
        TGrabHandle *handle = handleAt(check, 3);
        QCOMPARE(handle->cursor().shape(), Qt::ArrowCursor);
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(1, 1));
        QMouseEvent move(QEvent::MouseMove, QPoint(21, 1), handle->mapToGlobal(QPoint(21, 1)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(21, 1));
        QCOMPARE(check->width(), 20);
        const double width = check->MMWidth();
        pressKey(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(check->MMWidth(), RoundMMReading(width + m_design->Grid()->Step()));
    }

    // Ctrl+arrow moves a tenth of a millimetre at any zoom, and wins over
    // Shift; Shift+arrow sizes and a plain arrow moves by the grid step.
    void keysMoveAndResizeInMillimetres()
    {
        // a starts only 2 pixels wide, narrower than one grid step; that is the case the
        // Shift+Left step below has to refuse.
        TQmControl *a = place("TQmLabel", "Qm1", QRect(10, 10, 2, 20));
        TQmControl *b = place("TQmLabel", "Qm2", QRect(50, 10, 40, 20));
        TQmControl *c = place("TQmLabel", "Qm3", QRect(90, 40, 40, 20));
        click(m_page, centreOf(a));
        click(m_page, centreOf(b), Qt::ShiftModifier);
        click(m_page, centreOf(c), Qt::ShiftModifier);
        const double step = m_design->Grid()->Step();
        const MMRect was[3] = {a->MMBounds(), b->MMBounds(), c->MMBounds()};
        // Ctrl+Right moves every selected control 0.1 mm, rounded as a reading; the rulers then
        // mark c, the last control added to the selection.
        pressKey(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(a->MMLeft(), RoundMMReading(was[0].left + 0.1));
        QCOMPARE(b->MMLeft(), RoundMMReading(was[1].left + 0.1));
        QCOMPARE(c->MMLeft(), RoundMMReading(was[2].left + 0.1));
        QCOMPARE(m_page->HorizontalRuler()->Marker(), c->x());
        QCOMPARE(m_page->VerticalRuler()->Marker(), c->y());
        // With Ctrl and Shift held Ctrl wins: a moves down 0.1 mm and keeps its height.
        pressKey(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(a->MMTop(), RoundMMReading(was[0].top + 0.1));
        QCOMPARE(a->MMHeight(), was[0].height);
        pressKey(Qt::Key_Right);
        QCOMPARE(a->MMLeft(), RoundMMReading(was[0].left + 0.1 + step));
        // Never narrower than one step.
        pressKey(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(a->MMWidth(), was[0].width);
        QCOMPARE(b->MMWidth(), RoundMMReading(was[1].width - step));
        pressKey(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(a->MMWidth(), RoundMMReading(was[0].width + step));
    }

    void theSelectedPageIsNeverMovedByKeys()
    {
        click(m_page, QPoint(500, 500));
        const QRect before = m_page->geometry();
        // With the page selected, Ctrl+arrow, Shift+arrow and Delete all leave its geometry alone.
        pressKey(Qt::Key_Right, Qt::ControlModifier);
        pressKey(Qt::Key_Right, Qt::ShiftModifier);
        pressKey(Qt::Key_Delete, {});
        QCOMPARE(m_page->geometry(), before);
    }

    void deleteTakesTheControlsAndLeavesThePage()
    {
        TQmControl *a = place("TQmEdit", "Qm1", QRect(10, 10, 60, 24));
        TQmControl *b = place("TQmLabel", "Qm2", QRect(100, 50, 60, 20));
        TQmControl *kept = place("TQmLabel", "Qm3", QRect(100, 150, 60, 20));
        m_page->CreateNameTags();
        // The bottom left of a's tag is a point inside the tag; its colour is checked before and
        // after the delete to show the tag is erased from the screen.
        const QPoint inTagOfA = m_page->NameTagOf(a)->Geometry.bottomLeft();
        QCOMPARE(m_page->grab().toImage().pixel(inTagOfA), qRgb(166, 202, 240));
        click(m_page, QPoint(500, 500));
        click(m_page, centreOf(a), Qt::ShiftModifier);
        click(m_page, centreOf(b), Qt::ShiftModifier);
        // Page plus two controls make three; Delete takes only the controls, so the selection is
        // empty and no handles stay, not even the page's.
        QCOMPARE(designer()->SelectionCount(), 3);
        pressKey(Qt::Key_Delete, {});
        QCOMPARE(designer()->SelectionCount(), 0);
        QVERIFY(designer()->Handles().Handles().isEmpty());
        QCOMPARE(m_page->ControlsInDocumentOrder(), QList<TQmControl *>{kept});
        QVERIFY(!m_panel->ShownControl());
        QVERIFY(m_page->NameTagOf(kept));
        QVERIFY(m_page->grab().toImage().pixel(inTagOfA) != qRgb(166, 202, 240));
        // Deleted controls are freed through deleteLater; only after the deferred deletes run does
        // the page hold one TQmControl child.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_page->findChildren<TQmControl *>().size(), 1);
    }

    void rightClickOpensTheMenuAndSelectsNothing()
    {
        TQmControl *a = place("TQmEdit", "Qm1", QRect(10, 10, 60, 24));
        // A right click opens the pmTabOrder menu without selecting the control; the menu is
        // hidden at the end so it is not left open.
        rightClick(centreOf(a));
        QVERIFY(m_design->pmTabOrder()->isVisible());
        QCOMPARE(designer()->SelectionCount(), 0);
        m_design->pmTabOrder()->hide();
    }

    // The menu is a window of the page's own, not a control: it takes its
    // own clicks and keys, is never selected or deleted, and once it has
    // closed the designer goes on as before.
    void theMenuIsUsedAndClosed_data()
    {
        QTest::addColumn<QString>("way");
        // The first two rows choose mniN1 and mniN2, found by object name; the other two close the
        // menu with Escape or a click outside it.
        for (const char *way : {"回车顺序", "全选", "Esc", "click outside"})
            QTest::newRow(way) << QString::fromUtf8(way);
    }
    void theMenuIsUsedAndClosed()
    {
        QFETCH(QString, way);
        TQmControl *a = place("TQmEdit", "Qm1", QRect(10, 10, 60, 24));
        TQmControl *b = place("TQmEdit", "Qm2", QRect(10, 60, 60, 24));
        // A QPointer becomes null if the menu is destroyed, so the later QVERIFY(menu) shows that
        // Delete did not delete it.
        const QPointer<QMenu> menu = m_design->pmTabOrder();
        rightClick(centreOf(a));
        QVERIFY(menu->isVisible());
        // Delete while the menu is open takes nothing, also with the mouse
        // held on an item: the menu is no control and is never selected.
        const auto deleteTakesNothing = [this, &menu] {
            QTest::keyClick(menu, Qt::Key_Delete);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(menu);
            QVERIFY(menu->isVisible());
            QCOMPARE(designer()->SelectionCount(), 0);
            QCOMPARE(m_page->ControlsInDocumentOrder().size(), 2);
        };
        // The item is pressed, Delete is tried while the button is held, and only then is it
        // released, which fires the action.
        const auto choose = [&menu, &deleteTakesNothing](const char *item) {
            const QPoint at = menu->actionGeometry(menu->findChild<QAction *>(QString::fromLatin1(item))).center();
            QTest::mousePress(menu, Qt::LeftButton, {}, at);
            deleteTakesNothing();
            QTest::mouseRelease(menu, Qt::LeftButton, {}, at);
        };
        if (way == "回车顺序") {
            // The answer runs when the dialog opens: it makes row 1 current, moves it up and
            // accepts, so b goes from enter order 1 to 0.
            ModalAnswer<TfrmTabOrder> answer([](TfrmTabOrder *dialog) {
                dialog->lstTabOrder->setCurrentRow(1);
                dialog->btnUpClick();
                dialog->accept();
            });
            choose("mniN1");
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY(answer.done());
            QCOMPARE(b->TabOrder(), 0);
        } else if (way == "全选") {
            choose("mniN2");
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(designer()->Selection(), (QList<QWidget *>{a, b}));
        } else {
            deleteTakesNothing();
            if (QTest::currentTestFailed())
                return;
            if (way == "Esc")
                QTest::keyClick(menu, Qt::Key_Escape);
            else // Qt hands a click anywhere to the open menu.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->mapFromGlobal(m_page->mapToGlobal(QPoint(500, 400))));
        }
        // Whichever way it closed, the designer must still work: a right click reopens the menu, a
        // page click selects the page, a click selects b and an arrow moves it by one grid step.
        QTRY_VERIFY(!menu->isVisible());

        rightClick(centreOf(b));
        QVERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        click(m_page, QPoint(500, 400));
        QCOMPARE(designer()->Selection(), QList<QWidget *>{m_page});
        click(m_page, centreOf(b));
        QCOMPARE(designer()->Selection(), QList<QWidget *>{b});
        const double left = b->MMLeft();
        pressKey(Qt::Key_Right);
        QCOMPARE(b->MMLeft(), RoundMMReading(left + m_design->Grid()->Step()));
    }

    void selectAllLeavesPicturesOut()
    {
        TQmControl *a = place("TQmEdit", "Qm1", QRect(10, 10, 60, 24));
        TQmControl *b = place("TQmCheck", "Qm2", QRect(100, 50, 20, 20));
        // The image covers the whole page and is lowered beneath the others; mniN2 selects all
        // controls except pictures, so only a and b are selected.
        place("TQmImage", "Qm3", QRect(0, 0, 800, 600))->lower();
        m_design->mniN2Click();
        QCOMPARE(designer()->Selection(), (QList<QWidget *>{a, b}));
        // b is deleted directly; select all then finds a alone, and the panel shows it because a
        // single control is selected.
        delete b;
        m_design->mniN2Click();
        QCOMPARE(designer()->Selection(), QList<QWidget *>{a});
        QCOMPARE(m_panel->ShownControl(), a);
    }

    void toolButtonsPlaceControls()
    {
        // The panel's class buttons are named tbtn followed by the class name in capitals; a click
        // arms the button and the next page click places that class there.
        QToolButton *edits = m_panel->findChild<QToolButton *>("tbtnTQMEDIT");
        QVERIFY(edits);
        edits->click();
        click(m_page, QPoint(200, 100));
        QList<TQmControl *> placed = m_page->ControlsInDocumentOrder();
        QCOMPARE(placed.size(), 1);
        // The new control's top left is the click point (200,100); it gets the first free name,
        // has its change handler bound, becomes the selection, and the button is released.
        QCOMPARE(placed[0]->pos(), QPoint(200, 100));
        QCOMPARE(placed[0]->Name(), QString("Qm1"));
        QVERIFY(placed[0]->OnChange().IsBound());
        QCOMPARE(designer()->Selection(), QList<QWidget *>{placed[0]});
        QCOMPARE(m_panel->ShownControl(), placed[0]);
        QVERIFY(m_panel->PressedToolEntry().isNull());

        // With Ctrl held the class button stays pressed for the next ones.
        edits->click();
        // With the Ctrl state set the button stays armed, so two clicks place Qm2 and Qm3; enter
        // order counts from zero, so the third control has 2.
        m_page->ControlKeyState(true);
        click(m_page, QPoint(200, 200));
        click(m_page, QPoint(200, 300));
        QCOMPARE(m_page->ControlsInDocumentOrder().size(), 3);
        QCOMPARE(m_page->ControlsInDocumentOrder().last()->Name(), QString("Qm3"));
        QCOMPARE(m_page->ControlsInDocumentOrder().last()->TabOrder(), 2);
        // A placed label shows its name until the clerk gives it words.
        m_page->ControlKeyState(false);
        m_panel->findChild<QToolButton *>("tbtnTQMLABEL")->click();
        click(m_page, QPoint(400, 100));
        // Placing a label fills its Text with its own name, Qm4, so it shows something on the
        // page.
        QCOMPARE(m_panel->ShownControl()->property("Text").toString(), QString("Qm4"));
        m_page->ControlKeyState(true);
        edits->click();
        QVERIFY(!m_panel->PressedToolEntry().isNull());
        // Releasing Ctrl releases a button that was armed while Ctrl was held.
        m_page->ControlKeyState(false);
        QVERIFY(m_panel->PressedToolEntry().isNull());
    }

    void rulerClickAndClearingShowThePage()
    {
        TQmControl *a = place("TQmEdit", "Qm1", QRect(10, 10, 60, 24));
        click(m_page, centreOf(a));
        m_page->ShowRulers(true);
        // A click on the horizontal ruler selects the page and shows it in the panel, replacing
        // the selected control.
        QTest::mouseClick(m_page->HorizontalRuler(), Qt::LeftButton);
        QCOMPARE(designer()->Selection(), QList<QWidget *>{m_page});
        QCOMPARE(m_panel->ShownControl(), m_page);
        click(m_page, centreOf(a));
        // Clearing the page leaves nothing selected, but the panel falls back to showing the page.
        m_page->ClearPage();
        QCOMPARE(designer()->SelectionCount(), 0);
        QCOMPARE(m_panel->ShownControl(), m_page);
    }

    void handlesFollowMillimetreWrites()
    {
        TQmControl *a = place("TQmEdit", "Qm1", QRect(10, 10, 60, 24));
        click(m_page, centreOf(a));
        // A write in millimetres moves the control and its handles at once; handle 0 sits two
        // pixels up and left of the new corner.
        a->setMMLeft(50);
        QCOMPARE(handleAt(a, 0)->pos(), a->pos() - QPoint(2, 2));
        // The page's own handles follow its size.
        click(m_page, QPoint(500, 500));
        // Changing the page's width in millimetres moves its handle 3 to two pixels inside its new
        // right edge.
        m_page->setMMWidth(100);
        QCOMPARE(handleAt(m_page, 3)->x(), m_page->x() + m_page->width() - 2);
    }

    // ---- the property panel ----

    void rowsStandInReverseAndTabRunsFromTheTop()
    {
        TQmControl *a = place("TQmEdit", "Qm1", QRect(10, 10, 60, 24));
        TQmControl *b = place("TQmEdit", "Qm2", QRect(10, 60, 60, 24));
        click(m_page, centreOf(a));
        const QList<QWidget *> editors = m_panel->Editors();
        // The class entry's PropertyEdit children are the rows; rows without an Editer child get
        // no editor, so only those with one are taken as first and last.
        const QDomElement rows = FindClassEntry("TQmEdit").firstChildElement("PropertyEdit");
        QDomElement firstRow, lastRow;
        for (QDomElement row = rows.firstChildElement(); !row.isNull(); row = row.nextSiblingElement()) {
            if (row.firstChildElement("Editer").isNull())
                continue;
            if (firstRow.isNull())
                firstRow = row;
            lastRow = row;
        }
        // Editors() starts with the description's last editable row and ends with its first: the
        // rows stand in reverse order.
        QCOMPARE(m_panel->RowOf(editors.first()).tagName(), lastRow.tagName());
        QCOMPARE(m_panel->RowOf(editors.last()).tagName(), firstRow.tagName());
        QApplication::setActiveWindow(m_fixture->view.get());
        editors[0]->setFocus();
        // Tab from the first editor must reach the second, or a widget inside it when the editor
        // is a compound.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        QVERIFY(next == editors[1] || editors[1]->isAncestorOf(next));
        QCOMPARE(editorOf("Name")->property("Text").toString(), QString("Qm1"));
        // Showing the same control again keeps its rows; another one and
        // back builds them anew.
        const QPointer<QWidget> kept = editors.first();
        // A click on the control already shown keeps its editors; going to b and back to a
        // rebuilds them, and the old editor is gone once deferred deletes run.
        click(m_page, centreOf(a));
        QVERIFY(kept);
        click(m_page, centreOf(b));
        click(m_page, centreOf(a));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!kept);
        QCOMPARE(editorOf("Name")->property("Text").toString(), QString("Qm1"));
    }

    void editingARowWritesTheControlAndDraggingShowsInTheRow()
    {
        TQmControl *a = place("TQmEdit", "Qm1", QRect(10, 10, 60, 24));
        m_page->CreateNameTags();
        click(m_page, centreOf(a));
        QWidget *left = editorOf("MMLeft");
        QVERIFY(left);
        auto *spin = qobject_cast<QAbstractSpinBox *>(left);
        spin->setFocus();
        spin->selectAll();
        // Typing into the MMLeft spin box writes each keystroke to the control: "30" puts x at 30
        // mm in screen pixels, and the name tag and handle 0 follow.
        QTest::keyClicks(spin, "30");
        QCOMPARE(a->x(), MMToScreenPixels(Axis::Horizontal, 30));
        QCOMPARE(m_page->NameTagOf(a)->Geometry.x(), a->x());
        QCOMPARE(handleAt(a, 0)->x(), a->x() - 2);
        // A drag shows in the row without the row writing it back.
        drag(m_page, centreOf(a), centreOf(a) + QPoint(9, 0));
        QCOMPARE(left->property("Value").toDouble(), a->MMLeft());
        QCOMPARE(a->x(), MMToScreenPixels(Axis::Horizontal, 30) + 9);
    }

    // Several selected controls show the rows they all have; a row whose
    // values differ is blank; an edit goes to all of them as one step.
    void severalSelectedAreEditedTogether()
    {
        TQmControl *a = place("TQmEdit", "Qm1", QRect(10, 10, 60, 24));
        TQmControl *b = place("TQmEdit", "Qm2", QRect(10, 60, 60, 24));
        TQmControl *label = place("TQmLabel", "Qm3", QRect(200, 60, 60, 20));
        // The two edits differ in ShrinkToFit and font size and match in MMLeft, as both start at
        // x 10; these give the blank and non-blank rows checked below.
        a->setProperty("ShrinkToFit", 1);
        b->setProperty("ShrinkToFit", 0);
        WritePropertyText(FindProperty(a, "Font.Size"), "9", m_page);
        WritePropertyText(FindProperty(b, "Font.Size"), "12", m_page);
        click(m_page, centreOf(a));
        const int singleRows = int(m_panel->Editors().size());
        click(m_page, centreOf(b), Qt::ShiftModifier);
        QVERIFY(!m_panel->ShownControl());
        QCOMPARE(m_panel->ShownGroup(), (QList<QObject *>{a, b}));
        // Rows naming one control alone are left out.
        for (const char *own : {"Name", "Target", "SynControl"})
            QVERIFY2(!editorOf(own), own);
        QVERIFY(m_panel->Editors().size() < singleRows);
        QWidget *size = editorOf("Font.Size");
        QWidget *shrink = editorOf("ShrinkToFit");
        QVERIFY(size && shrink);
        QVERIFY(ShowsBlank(size));
        QVERIFY(ShowsBlank(shrink));
        QCOMPARE(qobject_cast<QAbstractSpinBox *>(size)->text().trimmed(), QString());
        QCOMPARE(qobject_cast<QComboBox *>(shrink)->currentText(), QString());
        QVERIFY(!ShowsBlank(editorOf("MMLeft")));
        QCOMPARE(editorOf("MMLeft")->property("Value").toDouble(), a->MMLeft());

        auto *spin = qobject_cast<QAbstractSpinBox *>(size);
        spin->setFocus();
        spin->selectAll();
        // The typed size goes to both controls as one undo step; undoing it restores each
        // control's own value, 9 and 12.
        QTest::keyClicks(spin, "14");
        QCOMPARE(ReadPropertyText(FindProperty(a, "Font.Size")), QString("14"));
        QCOMPARE(ReadPropertyText(FindProperty(b, "Font.Size")), QString("14"));
        QCOMPARE(m_design->UndoStack()->count(), 1);
        QCOMPARE(m_design->UndoStack()->undoText(), QString("修改属性"));
        m_design->UndoStack()->undo();
        QCOMPARE(ReadPropertyText(FindProperty(a, "Font.Size")), QString("9"));
        QCOMPARE(ReadPropertyText(FindProperty(b, "Font.Size")), QString("12"));
        // The rows stay on the two controls, blank again.
        QCOMPARE(m_panel->ShownGroup(), (QList<QObject *>{a, b}));
        QVERIFY(ShowsBlank(editorOf("Font.Size")));

        // An edit and a label share fewer rows; one of them alone shows as
        // before, every row.
        click(m_page, centreOf(label), Qt::ShiftModifier);
        QCOMPARE(m_panel->ShownGroup().size(), 3);
        QVERIFY(editorOf("MMTop"));
        QVERIFY(!editorOf("ShrinkToFit"));
        click(m_page, QPoint(500, 500));
        click(m_page, centreOf(b));
        QCOMPARE(m_panel->ShownControl(), b);
        QVERIFY(m_panel->ShownGroup().isEmpty());
        QCOMPARE(int(m_panel->Editors().size()), singleRows);
    }

    // ---- clipboard ----

    // Copied controls paste into another template with every property and
    // their binding, under new names that the binding follows; the
    // clipboard holds them as a template document and as text.
    void copyAndPasteCarryTheBinding()
    {
        activate();
        // The binding names Qm1, Qm2 and Qm9; Qm9 belongs to no copied control, so its entry is
        // dropped when pasting.
        const QString binding = EncodeText("Qm1:收款人.名称|Qm2:收款人.账号|Qm9:收款人.开户行|");
        TQmControl *name = place("TQmEdit", "Qm1", QRect(40, 40, 120, 24));
        TQmControl *account = place("TQmEdit", "Qm2", QRect(40, 80, 120, 24));
        place("TQmLabel", "Qm3", QRect(300, 40, 60, 20));
        for (TQmControl *bound : {name, account})
            WritePropertyText(FindProperty(bound, "Target"), binding, m_page);
        WritePropertyText(FindProperty(account, "Font.Size"), "15", m_page);
        click(m_page, centreOf(name));
        click(m_page, centreOf(account), Qt::ShiftModifier);
        // Copying adds no undo step; the clipboard holds the controls under their own MIME type
        // and the same XML as text.
        QTest::keyClick(m_page, Qt::Key_C, Qt::ControlModifier);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasFormat(kControlsMimeType));
        QVERIFY(data->text().contains("<TQMEDIT>"));
        QVERIFY(m_design->UndoStack()->count() == 0);
        const QDomDocument copied = PageToDocument(*m_page, false);
        const QPointF nameCorner(name->MMLeft(), name->MMTop());
        const QPoint between = account->pos() - name->pos();

        // Another template, whose own names the pasted controls avoid.
        m_page->ClearPage();
        TQmControl *own = place("TQmEdit", "Qm1", QRect(10, 300, 80, 24));
        m_page->CreateNameTags();
        // The pointer sits at (200,150) on the page, so the pasted group's top left lands there
        // and the pair keep their distance from each other.
        QCursor::setPos(m_page->mapToGlobal(QPoint(200, 150)));
        QTest::keyClick(m_page, Qt::Key_V, Qt::ControlModifier);
        const QList<QWidget *> pasted = designer()->Selection();
        QCOMPARE(pasted.size(), 2);
        auto *newName = qobject_cast<TQmControl *>(pasted[0]);
        auto *newAccount = qobject_cast<TQmControl *>(pasted[1]);
        QCOMPARE(newName->Name(), QString("Qm2"));
        QCOMPARE(newAccount->Name(), QString("Qm3"));
        QCOMPARE(own->Name(), QString("Qm1"));
        const QString pastedBinding = DecodeText(newName->Target());
        QCOMPARE(pastedBinding, QString("Qm2:收款人.名称|Qm3:收款人.账号|"));
        QCOMPARE(newAccount->Target(), newName->Target());
        QCOMPARE(ReadPropertyText(FindProperty(newAccount, "Font.Size")), QString("15"));
        // The top left corner of the two lies at the pointer.
        QCOMPARE(newName->pos(), QPoint(200, 150));
        QCOMPARE(newAccount->pos() - newName->pos(), between);
        QVERIFY(m_page->NameTagOf(newName));
        QCOMPARE(m_design->UndoStack()->undoText(), QString("粘贴控件"));

        // Apart from names, binding, place and Enter order, the copies are
        // the originals.
        const auto comparable = [](QDomElement element) {
            for (const char *path : {"Name", "Target", "MMLeft", "MMTop", "TabOrder"})
                for (QDomElement child : ChildElements(element, path))
                    element.removeChild(child);
            QString text;
            QTextStream stream(&text);
            element.save(stream, 0);
            return text;
        };
        const QDomDocument now = PageToDocument(*m_page, false);
        const QList<QDomElement> before = ChildElements(copied.documentElement(), "TQMEDIT");
        QList<QDomElement> after = ChildElements(now.documentElement(), "TQMEDIT");
        // The first TQMEDIT is the page's own Qm1, so it is removed before comparing with the two
        // copied edits.
        after.removeFirst();
        QCOMPARE(after.size(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(comparable(after[i]), comparable(before[i]));

        // Text alone, as another program hands it on, pastes too; without
        // the pointer on the page a step from where the controls stood.
        auto *text = new QMimeData;
        text->setText(data->text());
        QGuiApplication::clipboard()->setMimeData(text);
        // The clipboard now carries only text and the pointer is off the page at (-50,-50), so the
        // paste goes one grid step right and down from where the first copied control stood, and
        // takes the next free name, Qm4.
        QCursor::setPos(m_page->mapToGlobal(QPoint(-50, -50)));
        QTest::keyClick(m_page, Qt::Key_V, Qt::ControlModifier);
        auto *again = qobject_cast<TQmControl *>(designer()->Selected(0));
        QCOMPARE(again->Name(), QString("Qm4"));
        QCOMPARE(again->x(), MMToScreenPixels(Axis::Horizontal, nameCorner.x() + m_design->Grid()->Step()));
        QCOMPARE(again->y(), MMToScreenPixels(Axis::Vertical, nameCorner.y() + m_design->Grid()->Step()));
        QCOMPARE(m_design->UndoStack()->count(), 2);
    }

    void cutIsOneStepBack()
    {
        activate();
        place("TQmEdit", "Qm1", QRect(20, 20, 80, 24));
        TQmControl *b = place("TQmLabel", "Qm2", QRect(200, 20, 60, 20));
        TQmControl *c = place("TQmEdit", "Qm3", QRect(20, 80, 80, 24));
        m_page->CreateNameTags();
        const QString before = document();
        click(m_page, centreOf(b));
        click(m_page, centreOf(c), Qt::ShiftModifier);
        // Ctrl+X copies and deletes as one undo step; undo restores the page text exactly, and a
        // later paste avoids Qm1 to Qm3, giving Qm4 and Qm5.
        QTest::keyClick(m_page, Qt::Key_X, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_page->ControlsInDocumentOrder().size(), 1);
        QCOMPARE(designer()->SelectionCount(), 0);
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(kControlsMimeType));
        QCOMPARE(m_design->UndoStack()->count(), 1);
        QCOMPARE(m_design->UndoStack()->undoText(), QString("剪切控件"));
        m_design->UndoStack()->undo();
        QCOMPARE(document(), before);
        // What was cut pastes back under new names.
        QTest::keyClick(m_page, Qt::Key_V, Qt::ControlModifier);
        QStringList names;
        for (QWidget *pasted : designer()->Selection())
            names << qobject_cast<TQmControl *>(pasted)->Name();
        QCOMPARE(names, (QStringList{"Qm4", "Qm5"}));
    }

    // A duplicate takes the smallest free names, a step away from the
    // originals, and becomes the selection; the clipboard stays as it was.
    void duplicatesTakeFreeNames()
    {
        activate();
        TQmControl *a = place("TQmEdit", "Qm1", QRect(20, 20, 80, 24));
        TQmControl *c = place("TQmEdit", "Qm3", QRect(20, 80, 80, 24));
        // The text on the clipboard is checked afterwards: duplicating does not go through the
        // clipboard.
        QGuiApplication::clipboard()->setText("kept");
        m_page->CreateNameTags();
        const QString before = document();
        click(m_page, centreOf(a));
        click(m_page, centreOf(c), Qt::ShiftModifier);
        // Qm1 and Qm3 exist, so the copies take Qm2 and then Qm4, the smallest free names, each
        // one grid step away from its original, shown together in the panel.
        QTest::keyClick(m_page, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(designer()->SelectionCount(), 2);
        auto *first = qobject_cast<TQmControl *>(designer()->Selected(0));
        auto *second = qobject_cast<TQmControl *>(designer()->Selected(1));
        QCOMPARE(first->Name(), QString("Qm2"));
        QCOMPARE(second->Name(), QString("Qm4"));
        QCOMPARE(first->x(), MMToScreenPixels(Axis::Horizontal, a->MMLeft() + m_design->Grid()->Step()));
        QCOMPARE(second->y(), MMToScreenPixels(Axis::Vertical, c->MMTop() + m_design->Grid()->Step()));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("kept"));
        QCOMPARE(m_panel->ShownGroup(), (QList<QObject *>{first, second}));
        QCOMPARE(m_design->UndoStack()->undoText(), QString("创建副本"));
        m_design->UndoStack()->undo();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(document(), before);
    }

    // What the clipboard holds comes from outside: what the template reader
    // refuses is named and the page stays as it was.
    void refusedClipboardsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("told");
        const QByteArray own(kControlsMimeType);
        QTest::newRow("words") << QByteArray("text/plain") << QByteArray("收款人") << "剪贴板中没有可以粘贴的控件";
        // The first two controls are not closed correctly, so the XML is not well-formed.
        QTest::newRow("not well-formed") << own << QByteArray("<PRINT><TQMEDIT><Name>Qm1</Name></PRINT>")
                                         << "无法粘贴";
        // The XML declares a document type with an entity; the reader refuses such input.
        QTest::newRow("document type")
            << own << QByteArray("<!DOCTYPE PRINT [<!ENTITY a \"aaaa\">]><PRINT><TQMLABEL><Text>&a;</Text></TQMLABEL></PRINT>")
            << "无法粘贴";
        QTest::newRow("other root") << QByteArray("text/plain") << QByteArray("<ModalTree><Kind/></ModalTree>")
                                    << "无法粘贴";
        // Qm1 and qm1 differ only in letter case, and names are compared without case, so they
        // count as one name twice.
        QTest::newRow("one name twice")
            << own << QByteArray("<PRINT><TQMEDIT><Name>Qm1</Name></TQMEDIT><TQMEDIT><Name>qm1</Name></TQMEDIT></PRINT>")
            << "无法粘贴";
        QTest::newRow("no controls") << own << QByteArray("<PRINT><PAGE><MMWidth>10</MMWidth></PAGE></PRINT>")
                                     << "剪贴板中没有可以粘贴的控件";
        // MMWidth holds a word where a number is needed; the whole paste is refused, including the
        // valid first control.
        QTest::newRow("value that does not fit")
            << own << QByteArray("<PRINT><TQMEDIT><Name>Qm1</Name></TQMEDIT><TQMEDIT><Name>Qm2</Name>"
                                 "<MMWidth>wide</MMWidth></TQMEDIT></PRINT>")
            << "无法粘贴";
    }
    void refusedClipboardsChangeNothing()
    {
        activate();
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, content);
        QFETCH(QString, told);
        place("TQmEdit", "Qm1", QRect(20, 20, 80, 24));
        m_page->CreateNameTags();
        const QString before = document();
        auto *data = new QMimeData;
        data->setData(QString::fromLatin1(format), content);
        QGuiApplication::clipboard()->setMimeData(data);
        // AnsweringMessage closes the message box and returns its text; the refusal must name the
        // expected reason, and the page text and undo stack must stay as before.
        const QString message = AnsweringMessage([&] { QTest::keyClick(m_page, Qt::Key_V, Qt::ControlModifier); });
        QVERIFY2(message.startsWith("提示|1|" + told), qPrintable(message));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(document(), before);
        QCOMPARE(m_design->UndoStack()->count(), 0);
    }

    // ---- object list ----

    void theObjectListFollowsAndRenames()
    {
        activate();
        // The list is built before the controls exist; turning edit mode off and on makes it read
        // the page as it now stands.
        TfrmObjectList list(m_design, m_fixture->view.get());
        TQmControl *a = place("TQmEdit", "Qm1", QRect(20, 20, 80, 24));
        TQmControl *label = place("TQmLabel", "Qm2", QRect(200, 20, 60, 20));
        TQmControl *c = place("TQmEdit", "Qm3", QRect(20, 80, 80, 24));
        WritePropertyText(FindProperty(a, "Target"), EncodeText("Qm1:收款人.名称|"), m_page);
        label->setProperty("Text", "收款人全称");
        m_page->CreateNameTags();
        // Edit mode began before the list: it shows what a step leaves.
        m_page->SetEditMode(false);
        m_page->SetEditMode(true);
        QVERIFY(list.isVisibleTo(m_fixture->view.get()));
        QTreeWidget *rows = list.List();
        QCOMPARE(rows->topLevelItemCount(), 3);
        const auto row = [](QTreeWidgetItem *item) {
            return QStringList{item->text(0), item->text(1), item->text(2)};
        };
        // Columns are name, class caption, and the binding field of the control or, for a label,
        // its text.
        QCOMPARE(row(list.ItemOf(a)), (QStringList{"Qm1", "单行文本", "收款人.名称"}));
        QCOMPARE(row(list.ItemOf(label)), (QStringList{"Qm2", "标签", "收款人全称"}));

        // From the list to the page, and back.
        const QRect cRow = rows->visualItemRect(list.ItemOf(c));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, cRow.center());
        QCOMPARE(designer()->Selection(), QList<QWidget *>{c});
        QCOMPARE(m_panel->ShownControl(), c);
        // Ctrl+click on a row adds to the selection; a click on the page then selects the matching
        // row alone.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          rows->visualItemRect(list.ItemOf(a)).center());
        QCOMPARE(designer()->SelectionCount(), 2);
        QCOMPARE(m_panel->ShownGroup().size(), 2);
        click(m_page, centreOf(label));
        QCOMPARE(rows->selectedItems(), QList<QTreeWidgetItem *>{list.ItemOf(label)});

        // A double click renames: a name another control has is refused.
        const auto rename = [&](TQmControl *control, const QString &name) {
            const QRect at = rows->visualItemRect(list.ItemOf(control));
            // A double click is the second click on a row.
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at.center());
            QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at.center());
            auto *edit = rows->viewport()->findChild<QLineEdit *>();
            QVERIFY(edit);
            edit->selectAll();
            QTest::keyClicks(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
        };
        // Renaming the label to qm3 matches Qm3 apart from letter case and is refused; the name,
        // list row and undo stack stay unchanged.
        QString message = AnsweringMessage([&] {
            rename(label, "qm3");
            // The edit ends, then the rename runs, each after the event.
            QTest::qWait(100);
        });
        QCOMPARE(message, QString("提示|1|名称“qm3”已被其他控件使用，请换一个名称。"));
        QCOMPARE(label->Name(), QString("Qm2"));
        QCOMPARE(list.ItemOf(label)->text(0), QString("Qm2"));
        QCOMPARE(m_design->UndoStack()->count(), 0);
        // An accepted rename is one undo step; the list row and name tag follow it and its undo.
        // QTRY_COMPARE waits because the rename runs after the edit's event.
        rename(label, "Payee");
        QTRY_COMPARE(label->Name(), QString("Payee"));
        QCOMPARE(list.ItemOf(label)->text(0), QString("Payee"));
        QCOMPARE(tagText(label), QString("Payee"));
        QCOMPARE(m_design->UndoStack()->count(), 1);
        m_design->UndoStack()->undo();
        QCOMPARE(label->Name(), QString("Qm2"));
        QCOMPARE(list.ItemOf(label)->text(0), QString("Qm2"));
        // Leaving edit mode hides the list too.
        m_page->SetEditMode(false);
        QVERIFY(!list.isVisibleTo(m_fixture->view.get()));
    }

    void syncGroupsAreEditedInTheCheckList()
    {
        TQmControl *a = place("TQmEdit", "Qm1", QRect(10, 10, 60, 24));
        TQmControl *b = place("TQmEdit", "Qm2", QRect(10, 60, 60, 24));
        TQmControl *c = place("TQmMemo", "Qm3", QRect(10, 110, 60, 40));
        place("TQmLabel", "Qm4", QRect(200, 110, 60, 20));
        click(m_page, centreOf(a));
        // The label is not offered: the check list holds the two edits and the memo, three items.
        auto *list = qobject_cast<TcxCheckComboBox *>(editorOf("SynControl"));
        QVERIFY(list);
        QCOMPARE(list->itemCount(), 3);
        // Setting the group on the shown control writes the same text to every member.
        list->setText("Qm1;Qm2;Qm3");
        QCOMPARE(a->SynControl(), QString("Qm1;Qm2;Qm3"));
        QCOMPARE(b->SynControl(), QString("Qm1;Qm2;Qm3"));
        QCOMPARE(c->SynControl(), QString("Qm1;Qm2;Qm3"));
        // Unchecking all leaves every former member and the shown control
        // outside any group.
        list->setText(QString());
        // Clearing the text ungroups all three former members; processEvents lets the change reach
        // them.
        QCoreApplication::processEvents();
        QCOMPARE(a->SynControl(), QString());
        QCOMPARE(b->SynControl(), QString());
        QCOMPARE(c->SynControl(), QString());
    }

    void yearGroupsListYearsOnly()
    {
        // A year's group offers only years: the shown one and Qm2, while the month is left out.
        TQmControl *year = place("TQmYear", "Qm1", QRect(10, 10, 60, 24));
        place("TQmYear", "Qm2", QRect(10, 60, 60, 24));
        place("TQmMonth", "Qm3", QRect(10, 110, 60, 24));
        click(m_page, centreOf(year));
        auto *list = qobject_cast<TcxCheckComboBox *>(editorOf("SynControl"));
        QVERIFY(list);
        QCOMPARE(list->itemCount(), 2);
        QCOMPARE(list->itemText(1), QString("Qm2"));
    }

    // The check list of a sync group offers the fields of the shown one's
    // group: edits, memos, combos and date parts join a group of edits,
    // every other group takes only its own kind.
    void syncGroupListsOfferTheGroupsKind_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("offered");
        const QStringList texts = {"Qm1", "Qm2", "Qm3", "Qm4", "Qm5", "Qm6", "Qm11"};
        QTest::newRow("edit") << "Qm1" << texts;
        QTest::newRow("combo") << "Qm3" << texts;
        QTest::newRow("memo") << "Qm2" << texts;
        QTest::newRow("money edit") << "Qm11" << texts;
        QTest::newRow("year") << "Qm4" << QStringList{"Qm4"};
        QTest::newRow("month") << "Qm5" << QStringList{"Qm5"};
        QTest::newRow("day") << "Qm6" << QStringList{"Qm6"};
        QTest::newRow("money grid") << "Qm7" << QStringList{"Qm7"};
        QTest::newRow("check") << "Qm8" << QStringList{"Qm8"};
    }
    void syncGroupListsOfferTheGroupsKind()
    {
        QFETCH(QString, shown);
        QFETCH(QStringList, offered);
        const QStringList classes = {"TQmEdit", "TQmMemo",    "TQmEditComboBox", "TQmYear",  "TQmMonth", "TQmDay",
                                     "TQmCurEdit", "TQmCheck", "TQmLabel",       "TQmImage", "TQmEdit"};
        for (int i = 0; i < classes.size(); ++i)
            place(classes[i], QStringLiteral("Qm%1").arg(i + 1), QRect(10 + i % 4 * 150, 10 + i / 4 * 80, 60, 24));
        // Qm11 is an edit with MoneyChange set, which still joins the group of edits, as the money
        // edit row shows.
        m_page->ControlNamed("Qm11")->setProperty("MoneyChange", 1);
        click(m_page, centreOf(m_page->ControlNamed(shown)));
        auto *list = qobject_cast<TcxCheckComboBox *>(editorOf("SynControl"));
        QVERIFY(list);
        QStringList names;
        for (int i = 0; i < list->itemCount(); ++i)
            names << list->itemText(i);
        QCOMPARE(names, offered);
    }

    void offsetsShowOnlyWhileThePageIsShown()
    {
        TQmControl *a = place("TQmEdit", "Qm1", QRect(10, 10, 60, 24));
        click(m_page, QPoint(500, 500));
        // The offsets reach the OffSetX and OffSetY rows while the page is shown; with a control
        // shown they change nothing the panel displays.
        m_panel->ShowOffsets(7.5, -1);
        QCOMPARE(editorOf("OffSetX")->property("Value").toDouble(), 7.5);
        QCOMPARE(editorOf("OffSetY")->property("Value").toDouble(), -1.0);
        click(m_page, centreOf(a));
        m_panel->ShowOffsets(1, 2);
        QCOMPARE(m_panel->ShownControl(), a);
    }

    void unknownEditorRowsAndMissingIconsAreSkipped()
    {
        QDomElement entry = FindClassEntry("TQmEdit");
        // A row naming an editor kind that does not exist is added to the TQmEdit entry, and its
        // icon is pointed at a missing file, before a new panel reads the description.
        QDomElement row = Description().createElement("Broken");
        QDomElement editer = Description().createElement("Editer");
        editer.appendChild(Description().createTextNode("TNoSuchEditor"));
        row.appendChild(editer);
        entry.firstChildElement("PropertyEdit").appendChild(row);
        entry.firstChildElement("ToolIco").firstChild().setNodeValue("Missing.png");
        TfrmAttrSet panel(m_fixture->view.get());
        // Only the edit's button loses its icon; the label's still loads.
        QVERIFY(panel.findChild<QToolButton *>("tbtnTQMEDIT")->icon().isNull());
        QVERIFY(!panel.findChild<QToolButton *>("tbtnTQMLABEL")->icon().isNull());
        TQmControl *a = place("TQmEdit", "Qm1", QRect(10, 10, 60, 24));
        panel.SetPage(m_page);
        panel.ShowProperties(a);
        QVERIFY(!panel.Editors().isEmpty());
        for (QWidget *editor : panel.Editors())
            QVERIFY(panel.RowOf(editor).tagName() != QLatin1String("Broken"));
    }

    void enterOrderFromTheMenu()
    {
        TQmControl *a = place("TQmEdit", "Qm1", QRect(10, 10, 60, 24));
        TQmControl *b = place("TQmEdit", "Qm2", QRect(10, 60, 60, 24));
        QCOMPARE(b->TabOrder(), 1);
        ModalAnswer<TfrmTabOrder> answer([](TfrmTabOrder *dialog) {
            dialog->lstTabOrder->setCurrentRow(1);
            dialog->btnUpClick();
            dialog->accept();
        });
        // The ModalAnswer makes row 1 current, moves it up and accepts, swapping the two edits'
        // enter order.
        m_design->mniN1Click();
        QVERIFY(answer.done());
        QCOMPARE(b->TabOrder(), 0);
        QCOMPARE(a->TabOrder(), 1);
    }

    // A form designed from nothing with every class, saved and opened again,
    // is the same document and prints the same picture.
    void designedFormComesBackIdentical()
    {
        const QDomElement root = Description().documentElement();
        int row = 0;
        // One control of each class, skipping the cursor button, three per row 250 pixels apart,
        // with rows 60 apart.
        for (QToolButton *button : m_panel->ToolButtons()) {
            if (button->objectName() == QLatin1String("tbtnCursor"))
                continue;
            button->click();
            click(m_page, QPoint(20 + row % 3 * 250, 20 + row / 3 * 60));
            ++row;
        }
        QCOMPARE(m_page->ControlsInDocumentOrder().size(), row);
        QVERIFY(row >= 10);
        for (TQmControl *control : m_page->ControlsInDocumentOrder()) {
            const QString path = StoredValuePath(control);
            // Each control gets a stored value that matches its kind: a number for Value, 1 for
            // Checked, otherwise its own name.
            SetValueText(control, path == "Value" ? "1234.5" : path == "Checked" ? "1" : control->Name());
        }
        const QDomDocument saved = PageToDocument(*m_page, true);

        TfrmPage reopened;
        // The saved document, loaded into a new page, must write the same text and paint the same
        // picture, both on screen and through PDF.
        DocumentToPage(reopened, saved);
        QCOMPARE(PageToDocument(reopened, true).toString(), saved.toString());
        QCOMPARE(printed(*m_page), printed(reopened));
        QTemporaryDir output;
        const QImage designed = printedPdf(*m_page, output.filePath("designed"));
        QImage blank(designed.size(), designed.format());
        blank.fill(Qt::white);
        // Comparing against blank white shows that the PDF really contains the drawn controls, so
        // the equality below has content.
        QVERIFY(designed != blank);
        QCOMPARE(designed, printedPdf(reopened, output.filePath("reopened")));
    }

    // ---- names ----

    // Every control answers to a name of its own: a name another control has
    // (in any letter case) is refused with a word to the clerk, and the name
    // tag reads each accepted name at once.
    void namesStayUnique_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told");
        // Each row types a name that must be refused with this message: one taken, one taken in
        // another letter case, or empty.
        QTest::newRow("taken") << "Qm5" << "提示|名称“Qm5”已被其他控件使用，请换一个名称。";
        QTest::newRow("taken in other letters") << "qM5" << "提示|名称“qM5”已被其他控件使用，请换一个名称。";
        QTest::newRow("empty") << "" << "提示|控件名称不能为空，已恢复为“Qm1”。";
    }
    void namesStayUnique()
    {
        QFETCH(QString, typed);
        QFETCH(QString, told);
        TQmControl *taken = place("TQmEdit", "Qm5", QRect(20, 80, 80, 24));
        m_page->CreateNameTags();
        m_panel->findChild<QToolButton *>("tbtnTQMEDIT")->click();
        click(m_page, QPoint(200, 100));
        auto *added = qobject_cast<TQmControl *>(m_panel->ShownControl());
        QVERIFY(added);
        QCOMPARE(added->Name(), QString("Qm1"));

        QString message;
        ModalAnswers answers;
        // The answer presses Enter on the message box and stores its text in message.
        answers.add(PressKey(Qt::Key_Enter, &message));
        typeName(typed);
        // An empty string types nothing, so Backspace clears the selected name.
        if (typed.isEmpty())
            QTest::keyClick(nameEdit(), Qt::Key_Backspace);
        QTest::keyClick(nameEdit(), Qt::Key_Return);
        QTRY_VERIFY(!message.isEmpty());
        QCOMPARE(message, told);
        QCOMPARE(added->Name(), QString("Qm1"));
        QCOMPARE(nameEdit()->text(), QString("Qm1"));
        QCOMPARE(taken->Name(), QString("Qm5"));
        QCOMPARE(tagText(added), QString("Qm1"));
        QCOMPARE(tagText(taken), QString("Qm5"));
        // What was typed on the way came back: only the placing is a step.
        QCOMPARE(m_design->UndoStack()->count(), 1);

        // An accepted name is applied as typed, with no Return, and is a second step; undoing it
        // then the placing leaves only Qm5.
        typeName("Payee");
        QCOMPARE(added->Name(), QString("Payee"));
        QCOMPARE(tagText(added), QString("Payee"));
        QCOMPARE(m_design->UndoStack()->count(), 2);
        m_design->UndoStack()->undo();
        QCOMPARE(added->Name(), QString("Qm1"));
        QCOMPARE(tagText(added), QString("Qm1"));
        QCOMPARE(taken->Name(), QString("Qm5"));
        m_design->UndoStack()->undo();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_page->ControlsInDocumentOrder(), QList<TQmControl *>{taken});
        QCOMPARE(taken->Name(), QString("Qm5"));
    }

    // Controls name other controls: a binding group, a sync group, a money
    // grid and the edit spelling out its amount. A rename in the panel
    // carries over to all of them and undo takes it back there too; pasted
    // copies of a grid and its edit name each other.
    void aRenameCarriesOverToWhatNamesTheControl()
    {
        activate();
        auto *grid = qobject_cast<TQmCurEdit *>(place("TQmCurEdit", "Qm1", QRect(20, 20, 200, 30)));
        auto *words = qobject_cast<TQmEdit *>(place("TQmEdit", "Qm2", QRect(20, 80, 200, 24)));
        TQmControl *payee = place("TQmEdit", "Qm3", QRect(20, 130, 120, 24));
        TQmControl *account = place("TQmEdit", "Qm4", QRect(20, 170, 120, 24));
        TQmControl *copy = place("TQmEdit", "Qm5", QRect(20, 210, 120, 24));
        // The grid names the edit that spells its amount; after the undos below the edit names the
        // grid back in MoneyEdit.
        grid->setResponseControl("Qm2");
        // The edit shows figures rather than capitals: a rename keeps that.
        words->setMoneyChange(2);
        // payee and account share this binding, and payee is in a sync group with copy.
        const QString binding = EncodeText("Qm3:收款人.名称|Qm4:收款人.账号|");
        for (TQmControl *bound : {payee, account})
            bound->setTarget(binding);
        for (TQmControl *synced : {payee, copy})
            synced->setSynControl("Qm3;Qm5");
        m_page->CreateNameTags();

        const auto rename = [&](TQmControl *control, const QString &name) {
            click(m_page, centreOf(control));
            typeName(name);
            QCOMPARE(control->Name(), name);
        };
        rename(payee, "Payee");
        rename(grid, "Amount");
        rename(words, "Words");
        // Renaming Qm3 to Payee rewrites the binding and sync texts; the other names stay, and the
        // grid and edit follow their renames.
        for (TQmControl *bound : {payee, account})
            QCOMPARE(DecodeText(bound->Target()), QString("Payee:收款人.名称|Qm4:收款人.账号|"));
        QCOMPARE(copy->SynControl(), QString("Payee;Qm5"));
        QCOMPARE(payee->SynControl(), QString("Payee;Qm5"));
        QCOMPARE(grid->ResponseControl(), QString("Words"));
        QCOMPARE(words->MoneyEdit(), QString("Amount"));
        QCOMPARE(words->MoneyChange(), 2);

        // Undoing every step brings back all the old names in the places that named them.
        while (m_design->UndoStack()->canUndo())
            m_design->UndoStack()->undo();
        QCOMPARE(DecodeText(account->Target()), QString("Qm3:收款人.名称|Qm4:收款人.账号|"));
        QCOMPARE(copy->SynControl(), QString("Qm3;Qm5"));
        QCOMPARE(grid->ResponseControl(), QString("Qm2"));
        QCOMPARE(words->MoneyEdit(), QString("Qm1"));
        QCOMPARE(words->MoneyChange(), 2);

        click(m_page, centreOf(grid));
        click(m_page, centreOf(words), Qt::ShiftModifier);
        // The grid and edit are copied and pasted together; the copies get new names and name each
        // other, not the originals.
        QTest::keyClick(m_page, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(m_page, Qt::Key_V, Qt::ControlModifier);
        const QList<QWidget *> pasted = designer()->Selection();
        QCOMPARE(pasted.size(), 2);
        auto *newGrid = qobject_cast<TQmCurEdit *>(pasted[0]);
        auto *newWords = qobject_cast<TQmEdit *>(pasted[1]);
        QVERIFY(newGrid && newWords);
        QCOMPARE(newGrid->ResponseControl(), newWords->Name());
        QCOMPARE(newWords->MoneyEdit(), newGrid->Name());
    }

    // ---- undo and redo ----

    // Taking back the placing of a control, which is selected then, takes
    // its handles too; bringing it back selects nothing.
    void undoingAPlacedControlLeavesNoHandles()
    {
        // After placing, the control is selected with eight handles; undo removes it and its
        // handles, and redo brings it back unselected.
        m_panel->findChild<QToolButton *>("tbtnTQMEDIT")->click();
        click(m_page, QPoint(200, 100));
        QCOMPARE(designer()->SelectionCount(), 1);
        QCOMPARE(visibleHandles().size(), 8);
        m_design->UndoStack()->undo();
        QVERIFY(m_page->ControlsInDocumentOrder().isEmpty());
        QCOMPARE(designer()->SelectionCount(), 0);
        QVERIFY(designer()->Handles().Handles().isEmpty());
        m_design->UndoStack()->redo();
        QCOMPARE(m_page->ControlsInDocumentOrder().size(), 1);
        QVERIFY(designer()->Handles().Handles().isEmpty());
    }

    void everyChangeIsOneStepBackAndForth_data()
    {
        QTest::addColumn<QString>("change");
        // Each row is one kind of change that must be exactly one undo step.
        for (const char *change : {"place", "delete", "drag", "handle", "ctrl key", "shift key", "typing",
                                   "enter order", "picture"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void everyChangeIsOneStepBackAndForth()
    {
        QFETCH(QString, change);
        TQmControl *a = place("TQmEdit", "Qm1", QRect(20, 20, 80, 24));
        place("TQmLabel", "Qm2", QRect(200, 20, 60, 20));
        place("TQmEdit", "Qm3", QRect(20, 80, 80, 24));
        TQmControl *picture = place("TQmImage", "Qm4", QRect(300, 200, 60, 40));
        m_page->CreateNameTags();
        const QString before = document();
        QUndoStack *steps = m_design->UndoStack();
        QCOMPARE(steps->count(), 0);
        click(m_page, centreOf(a));
        if (change == "place") {
            m_panel->findChild<QToolButton *>("tbtnTQMCUREDIT")->click();
            click(m_page, QPoint(400, 300));
        } else if (change == "delete") {
            // (210,30) lies inside the label Qm2 at (200,20,60,20), so a and the label are deleted
            // together.
            click(m_page, QPoint(210, 30), Qt::ShiftModifier);
            pressKey(Qt::Key_Delete, {});
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else if (change == "drag") {
            drag(m_page, centreOf(a), centreOf(a) + QPoint(33, 21));
        } else if (change == "handle") {
            // Handle 4 is dragged by (10,6), from (1,1) to (11,7) in the handle's own coordinates.
            TGrabHandle *handle = handleAt(a, 4);
            QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(1, 1));
            QMouseEvent move(QEvent::MouseMove, QPoint(11, 7), handle->mapToGlobal(QPoint(11, 7)), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(handle, &move);
            QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(11, 7));
        } else if (change == "ctrl key") {
            pressKey(Qt::Key_Right, Qt::ControlModifier);
        } else if (change == "shift key") {
            pressKey(Qt::Key_Down, Qt::ShiftModifier);
        } else if (change == "typing") {
            auto *name = qobject_cast<QLineEdit *>(editorOf("Name")->focusProxy() ? editorOf("Name")->focusProxy()
                                                                                    : editorOf("Name"));
            QVERIFY(name);
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, "Payee");
            QCOMPARE(a->Name(), QString("Payee"));
        } else if (change == "enter order") {
            ModalAnswer<TfrmTabOrder> answer([](TfrmTabOrder *dialog) {
                dialog->lstTabOrder->setCurrentRow(1);
                dialog->btnUpClick();
                dialog->accept();
            });
            m_design->mniN1Click();
        } else if (change == "picture") {
            click(m_page, centreOf(picture));
            // The answer gives the dialog an 8 by 8 red JPEG and accepts it; SelectImg is the
            // panel handler that opens the dialog for the shown picture.
            ModalAnswer<TfrmSelectImage> answer([](TfrmSelectImage *dialog) {
                dialog->setPictureBytes(SolidJpeg(QSize(8, 8), Qt::red));
                dialog->accept();
            });
            EventArgs args;
            m_panel->RunHandler("SelectImg", m_panel, args);
        }
        const QString after = document();
        QVERIFY(after != before);
        QCOMPARE(steps->count(), 1);
        QVERIFY(steps->undoText().size() > 0);
        steps->undo();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Undo must give back exactly the page text from before; after a drag undo the horizontal
        // ruler also marks a's restored x.
        QCOMPARE(document(), before);
        if (change == "drag")
            QCOMPARE(m_page->HorizontalRuler()->Marker(), a->x());
        steps->redo();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(document(), after);
        // Leaving edit mode forgets the steps.
        m_page->SetEditMode(false);
        QCOMPARE(steps->count(), 0);
    }

    // What the clerk types is what the template keeps and prints, whichever
    // screen pixel it falls on: 34.00 mm is no whole pixel at 96 dpi.
    void typedMillimetresSurviveSaveReloadAndPrint()
    {
        TQmControl *a = place("TQmEdit", "Qm1", QRect(10, 10, 60, 24));
        a->setProperty("Text", QStringLiteral("W34"));
        click(m_page, centreOf(a));
        auto *spin = qobject_cast<QAbstractSpinBox *>(editorOf("MMLeft"));
        QVERIFY(spin);
        spin->setFocus();
        spin->selectAll();
        // 34 mm is 128.5 pixels at 96 dpi; the typed value must stay exactly 34.0 and not become a
        // pixel rounded back to millimetres.
        QTest::keyClicks(spin, "34.00");
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(a->MMLeft(), 34.0);
        QTemporaryDir folder;
        const QString path = folder.filePath("T.xml");
        m_page->SaveDocument(path, true);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("<MMLeft>34</MMLeft>"));
        m_page->LoadDocument(path);
        a = m_page->findChild<TQmControl *>("Qm1");
        QCOMPARE(a->MMLeft(), 34.0);
        // Zero offsets so the PDF places the field at its own MMLeft; the word must start within
        // 0.05 mm of 35.
        m_page->setOffSetX(0);
        m_page->setOffSetY(0);
        const QString pdf = folder.filePath("T.pdf");
        ExportPdf(*m_page, pdf, FormPicture::Left);
        // The text starts 1 mm inside the field's left edge.
        QVERIFY2(qAbs(PdfWordBox(pdf, 1, "W34").left() - 35.0) < 0.05,
                 qPrintable(QString::number(PdfWordBox(pdf, 1, "W34").left())));
    }

    // A drag moves the millimetres by the pixels at the zoom: the same drag
    // at 200% moves half as far on paper. Ctrl+arrow moves a tenth of a
    // millimetre at any zoom.
    void draggingAtTwiceTheZoomMovesHalfTheMillimetres()
    {
        TQmControl *a = place("TQmEdit", "Qm1", QRect(10, 10, 60, 24));
        // Each run resets the control to 20 mm and 10 mm and sets the zoom before the same 40 by
        // 20 pixel drag.
        const auto dragged = [&](double zoom) {
            a->setMMLeft(20);
            a->setMMTop(10);
            m_page->SetZoom(zoom);
            drag(m_page, centreOf(a), centreOf(a) + QPoint(40, 20));
            return QPointF(a->MMLeft() - 20, a->MMTop() - 10);
        };
        const QPointF full = dragged(1.0);
        const QPointF twice = dragged(2.0);
        // 40 pixels at zoom 1 is over 10 mm; at zoom 2 the same drag must be half of that, within
        // 0.011 mm, to allow for rounding the readings.
        QVERIFY(full.x() > 10);
        QVERIFY2(qAbs(twice.x() - full.x() / 2) <= 0.011 && qAbs(twice.y() - full.y() / 2) <= 0.011,
                 qPrintable(QStringLiteral("%1,%2 %3,%4").arg(full.x()).arg(full.y()).arg(twice.x()).arg(twice.y())));
        // The pixel x must equal the page scale's pixels for the stored millimetres at the current
        // zoom.
        QCOMPARE(a->x(), m_page->Scale().Pixels(Axis::Horizontal, a->MMLeft()));
        const double left = a->MMLeft();
        pressKey(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(a->MMLeft(), RoundMMReading(left + 0.1));
        // Undo gives the millimetres back, not pixels of another zoom.
        m_design->UndoStack()->undo();
        QCOMPARE(a->MMLeft(), left);
    }

private:
    // The page as text without its stored values, compared before and after a change and its undo.
    QString document() const { return PageToDocument(*m_page, false).toString(); }

    // The page printed to a PDF file and read back as a picture by poppler.
    static QImage printedPdf(TfrmPage &page, const QString &base)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(base + ".pdf");
        // The PDF is printed at 300 dpi; pdftoppm with -singlefile writes base.png at 150 dpi, and
        // qFatal stops the run if that fails or gives no picture.
        printer.setResolution(300);
        PrintPage(page, printer);
        QProcess render;
        render.start("pdftoppm", {"-r", "150", "-png", "-singlefile", base + ".pdf", base});
        if (!render.waitForFinished(30000) || render.exitCode() != 0)
            qFatal("pdftoppm failed");
        QImage image(base + ".png");
        if (image.isNull())
            qFatal("no picture from pdftoppm");
        return image;
    }

    static QImage printed(TfrmPage &page)
    {
        // Twice the page size, white background, painted by RenderPage with the page's own print
        // job, so two pages can be compared pixel by pixel.
        QImage image(page.size() * 2, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        RenderPage(page, painter, image, PrintJobOf(page));
        return image;
    }
};

// QTEST_MAIN builds the application and runs every test slot; the moc include is needed because
// this Q_OBJECT class is declared in this file.
QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
