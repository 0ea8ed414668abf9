/*
 * Checks TfrmPage as shown in a PageFixture's view: how millimetre sizes become pixels at 96 per
 * inch, how the rulers draw ticks, numbers, the red offset line and the black marker, where rulers
 * and scroll bars sit as view and page change size, and how the wheel, scroll-into-view, edit-mode
 * name tags and hints, saving and loading, deferred combo changes, new-control naming and lookup
 * by name behave. init builds a fresh fixture before each test and cleanup destroys it, so no
 * control or file outlives a test. Drawing is checked on grabbed images, pixel by pixel, through
 * the helpers below.
 */
#include "controls/TQmControl.h"
#include "rtti/PropertyEngine.h"
#include "page/TDrawPanel.h"
#include "page/Unt_Page.h"
#include "tests/TestPage.h"
#include "tests/TestProgramFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace qm;

namespace {

// Ruler thickness and scroll-bar thickness in pixels, as the tests expect the page to lay them
// out.
constexpr int kRuler = 19;
constexpr int kBar = 17;

// Places a control by class name, then moves it to page pixel coordinates.
TQmControl *place(TfrmPage &page, const QString &className, const QString &name, int left = 0, int top = 0)
{
    TQmControl *c = PlaceControl(page, className, name);
    c->move(left, top);
    return c;
}

bool isBlack(const QImage &image, int x, int y)
{
    // Exact colour matches, so an anti-aliased grey pixel counts as neither black nor white.
    return image.pixel(x, y) == qRgb(0, 0, 0);
}

bool isWhite(const QImage &image, int x, int y)
{
    return image.pixel(x, y) == qRgb(255, 255, 255);
}

bool hasInk(const QImage &image, const QRect &wanted)
{
    // Clipped to the image first, so a rectangle running past the ruler's edge reads only the part
    // inside; any pixel darker than mid-grey counts as ink.
    const QRect area = wanted.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

// The tick of a ruler along its run: how many pixels from the outer edge are
// black at `at`, the rest of the first 8 pixels being white.
int tickLength(const QImage &ruler, bool horizontal, int at)
{
    // Walks inward from the outer edge, down column `at` on the horizontal ruler or along row `at`
    // on the vertical one; capped at 8, so a longer tick reads as 8.
    int length = 0;
    while (length < 8 && (horizontal ? isBlack(ruler, at, length) : isBlack(ruler, length, at)))
        ++length;
    return length;
}

} // namespace

class TestPage : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test gets a fresh fixture; cleanup destroys it again.
        m_fixture = std::make_unique<PageFixture>();
        m_page = m_fixture->page;
    }
    void cleanup()
    {
        m_fixture.reset();
    }

    void pageSizeInMillimetres()
    {
        m_page->setMMWidth(210);
        m_page->setMMHeight(297);
        // At 96 pixels per inch 210 mm is 793.7 pixels, rounded to 794, and 297 mm is 1122.5,
        // rounded to 1123; the millimetre sizes read back exactly, not converted back from the
        // pixels.
        QCOMPARE(m_page->width(), 794);
        QCOMPARE(m_page->MMWidth(), 210.0);
        QCOMPARE(m_page->height(), 1123);
        QCOMPARE(m_page->MMHeight(), 297.0);
        // The rulers run along the whole page.
        QCOMPARE(m_page->HorizontalRuler()->width(), kRuler + 794);
        // The horizontal ruler is kRuler wider than the page because it also covers the corner
        // above the vertical ruler.
        QCOMPARE(m_page->VerticalRuler()->height(), 1123);
    }

    void rulerTicksAndNumbers_data()
    {
        QTest::addColumn<int>("mm");
        QTest::addColumn<int>("tick");
        QTest::addColumn<bool>("number");
        // Ticks are 6 pixels at each centimetre, 4 at each half and 2 at every other millimetre;
        // numbers stand at the centimetres, except at 0.
        QTest::newRow("0 mm: a tick, no number") << 0 << 6 << false;
        QTest::newRow("1 mm") << 1 << 2 << false;
        QTest::newRow("4 mm") << 4 << 2 << false;
        QTest::newRow("5 mm") << 5 << 4 << false;
        QTest::newRow("10 mm: number 1") << 10 << 6 << true;
        QTest::newRow("15 mm") << 15 << 4 << false;
        QTest::newRow("20 mm") << 20 << 6 << true;
        QTest::newRow("100 mm") << 100 << 6 << true;
        QTest::newRow("136 mm") << 136 << 2 << false;
    }
    void rulerTicksAndNumbers()
    {
        QFETCH(int, mm);
        QFETCH(int, tick);
        QFETCH(bool, number);
        m_page->setMMWidth(180);
        m_page->setMMHeight(150);
        // The red offset line falls at column qRound(12.5 * 96 / 25.4) + 19 = 66 and the marker at
        // 519, clear of every sampled tick, the farthest being 136 mm at column 533.
        m_page->setOffSetX(12.5);
        m_page->setOffSetY(12.5);
        m_page->ShowRulers(true);
        m_page->HorizontalRuler()->SetMarker(500);
        m_page->VerticalRuler()->SetMarker(500);
        const QImage horizontal = m_page->HorizontalRuler()->grab().toImage();
        const QImage vertical = m_page->VerticalRuler()->grab().toImage();
        QCOMPARE(horizontal.height(), kRuler);
        QCOMPARE(vertical.width(), kRuler);

        // 96 pixels per inch: 3.78 pixels per millimetre, 0 mm where the
        // page begins.
        const int x = qRound(mm * 96 / 25.4) + kRuler;
        // Example: 10 mm is 37.8 pixels, rounded to 38, which is column 57 on the horizontal
        // ruler; the vertical ruler starts level with the page, so its row is just 38.
        const int y = qRound(mm * 96 / 25.4);
        QCOMPARE(tickLength(horizontal, true, x), tick);
        QCOMPARE(tickLength(vertical, false, y), tick);
        // The pixel just past the tick is white, so the tick ends exactly there.
        QVERIFY(isWhite(horizontal, x, tick));
        QVERIFY(isWhite(vertical, tick, y));
        // The number is looked for below the tick, 5 pixels to each side of it, from row 7 to the
        // ruler's inner edge.
        const QRect belowTick(x - 5, 7, 11, kRuler - 7);
        const QRect besideTick(7, y - 5, kRuler - 7, 11);
        QCOMPARE(hasInk(horizontal, belowTick), number);
        QCOMPARE(hasInk(vertical, besideTick), number);
    }

    void rulerNumberIsTheCentimetre()
    {
        m_page->setMMWidth(100);
        m_page->ShowRulers(true);
        // The marker at column 319 keeps clear of the compared columns 45 to 69.
        m_page->HorizontalRuler()->SetMarker(300);
        const QImage ruler = m_page->HorizontalRuler()->grab().toImage();
        // The "1" of 10 mm, centred on the unrounded place of its tick, its
        // top at 6.
        const QFont font = m_page->HorizontalRuler()->font();
        // 10 * 96 / 25.4 + 19 = 56.795, kept unrounded; the digit's left edge is that minus half
        // its advance, truncated, plus one.
        const double tick = 10 * 96 / 25.4 + kRuler;
        const int left = int(tick - QFontMetrics(font).horizontalAdvance(QStringLiteral("1")) / 2.0) + 1;
        QImage expected(ruler.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            painter.setFont(font);
            painter.drawText(QRect(left, 6, 40, 20), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("1"));
        }
        // The strip of rows 6 to 18 and columns 45 to 69 must match the reference drawing pixel
        // for pixel, so font, position and anti-aliasing all have to agree.
        for (int y = 6; y < kRuler; ++y)
            for (int x = 45; x < 70; ++x)
                QCOMPARE(ruler.pixel(x, y), expected.pixel(x, y));
    }

    void rulerLines_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("marker");
        QTest::newRow("offset 12.5 mm, marker 100") << 12.5 << 100;
        QTest::newRow("offset 5 mm, marker 250") << 5.0 << 250;
        QTest::newRow("offset 33.3 mm, marker 7") << 33.3 << 7;
    }
    void rulerLines()
    {
        QFETCH(double, offset);
        QFETCH(int, marker);
        m_page->setMMWidth(150);
        m_page->setMMHeight(150);
        m_page->ShowRulers(true);
        m_page->setOffSetX(offset);
        m_page->setOffSetY(offset);
        m_page->HorizontalRuler()->SetMarker(marker);
        m_page->VerticalRuler()->SetMarker(marker);
        // Offsets and markers are set first, then the rulers repainted before grabbing.
        m_page->RepaintRulers();
        const QImage horizontal = m_page->HorizontalRuler()->grab().toImage();
        const QImage vertical = m_page->VerticalRuler()->grab().toImage();
        // Examples: 12.5 mm gives 47 pixels, 5 mm gives 19 and 33.3 mm gives 126; on the
        // horizontal ruler these, like the marker, are shifted by kRuler.
        const int red = qRound(offset * 96 / 25.4);
        // Both lines must run the ruler's full thickness, so every row across it is checked.
        for (int across = 0; across < kRuler; ++across) {
            QCOMPARE(horizontal.pixel(red + kRuler, across), qRgb(255, 0, 0));
            QCOMPARE(vertical.pixel(across, red), qRgb(255, 0, 0));
            QVERIFY(isBlack(horizontal, marker + kRuler, across));
            QVERIFY(isBlack(vertical, across, marker));
        }
    }

    void rulersShowOnTheViewAndOutliveClearing()
    {
        m_page->setMMWidth(100);
        m_page->setMMHeight(80);
        place(*m_page, "TQmEdit", "Qm1");
        m_page->ShowRulers(true);
        QVERIFY(m_page->RulersShown());
        // Showing the rulers moves the page kRuler in from the view's top-left to make room for
        // them.
        QCOMPARE(m_page->pos(), QPoint(kRuler, kRuler));
        TDrawPanel *horizontal = m_page->HorizontalRuler();
        TDrawPanel *vertical = m_page->VerticalRuler();
        // The rulers belong to the view, not to the page, which is why ClearPage below leaves them
        // standing.
        QCOMPARE(horizontal->parentWidget(), m_fixture->view.get());
        QCOMPARE(vertical->parentWidget(), m_fixture->view.get());
        QVERIFY(horizontal->isVisible() && vertical->isVisible());
        QCOMPARE(horizontal->geometry(), QRect(0, 0, kRuler + m_page->width(), kRuler));
        QCOMPARE(vertical->geometry(), QRect(0, kRuler, kRuler, m_page->height()));

        // QPointer turns null if the ruler is deleted, so it tells whether ClearPage freed it.
        QPointer<TDrawPanel> survivor = horizontal;
        m_page->ClearPage();
        QVERIFY(survivor);
        QVERIFY(survivor->isVisible());

        // Hiding only hides the rulers and moves the page back to the corner.
        m_page->ShowRulers(false);
        QVERIFY(!m_page->RulersShown());
        QVERIFY(horizontal->isHidden() && vertical->isHidden());
        QCOMPARE(m_page->pos(), QPoint(0, 0));
    }

    void comboChangeRunsAfterTheChoiceIsHandled()
    {
        // Counts handler runs; HandlerNames lists the one name EventBinding::Bind refers to below.
        struct Receiver : QObject, HandlerReceiver {
            int runs = 0;
            QStringList HandlerNames() const override { return {QStringLiteral("NotifyEvent")}; }
            void RunHandler(const QString &, QObject *, EventArgs &) override { ++runs; }
        } receiver;
        TQmControl *combo = place(*m_page, "TQmEditComboBox", "Qm1");
        combo->setOnChange(EventBinding::Bind(&receiver, QStringLiteral("NotifyEvent")));
        // Posting defers the change: nothing runs until the event loop turns, which QTRY_COMPARE
        // spins until the count reaches 1.
        m_page->PostComboChange(combo);
        QCOMPARE(receiver.runs, 0);
        QTRY_COMPARE(receiver.runs, 1);

        // A combo freed before its turn comes is passed over.
        m_page->PostComboChange(combo);
        delete combo;
        // The wait gives the queued change its chance to run; the count staying at 1 shows it
        // never reached the deleted combo.
        QTest::qWait(20);
        QCOMPARE(receiver.runs, 1);
    }

    void newControlName_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("expected");
        // The rows expect the lowest positive number not yet used, e.g. Qm1, Qm2 and Qm4 leave 3;
        // a tail that is not a plain number, as in QmA or Qmx2, uses nothing, and a number counts
        // whatever two letters precede it, so Ab1 takes 1.
        QTest::newRow("empty page") << QStringList{} << "Qm1";
        QTest::newRow("gap") << QStringList{"Qm1", "Qm2", "Qm4"} << "Qm3";
        QTest::newRow("no gap") << QStringList{"Qm1", "Qm2", "Qm3"} << "Qm4";
        QTest::newRow("first free") << QStringList{"Qm2", "Qm3"} << "Qm1";
        QTest::newRow("unordered") << QStringList{"Qm3", "Qm1"} << "Qm2";
        QTest::newRow("rest not a number") << QStringList{"QmA", "Qm1", "Qmx2"} << "Qm2";
        QTest::newRow("any prefix counts") << QStringList{"Ab1", "Qm2"} << "Qm3";
    }
    void newControlName()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, expected);
        for (const QString &name : names)
            place(*m_page, "TQmEdit", name);
        QCOMPARE(m_page->NewControlName(), expected);
    }

    void scrollBarsFollowTheView_data()
    {
        QTest::addColumn<QSize>("view");
        QTest::addColumn<bool>("rulers");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QPoint>("unscrolled");
        // Page 400 × 300 pixels.
        QTest::newRow("view larger") << QSize(500, 400) << false << false << false << QPoint(0, 0);
        QTest::newRow("view narrower") << QSize(300, 400) << false << true << false << QPoint(0, 0);
        QTest::newRow("view shorter") << QSize(500, 200) << false << false << true << QPoint(0, 0);
        QTest::newRow("view smaller") << QSize(300, 200) << false << true << true << QPoint(0, 0);
        // Without rulers a bar appears when the page is wider or taller than the view; rulers add
        // 19, so 400 + 19 = 419 overflows a 410-wide view and 300 + 19 = 319 a 310-high one, and
        // the page rests at (19, 19).
        QTest::newRow("rulers make it too wide") << QSize(410, 400) << true << true << false
                                                 << QPoint(kRuler, kRuler);
        QTest::newRow("rulers make it too tall") << QSize(500, 310) << true << false << true
                                                 << QPoint(kRuler, kRuler);
        QTest::newRow("rulers, view larger") << QSize(500, 400) << true << false << false
                                             << QPoint(kRuler, kRuler);
    }
    void scrollBarsFollowTheView()
    {
        QFETCH(QSize, view);
        QFETCH(bool, rulers);
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        QFETCH(QPoint, unscrolled);
        m_page->resize(400, 300);
        m_page->ShowRulers(rulers);
        m_fixture->view->resize(view);
        // Called after resizing the view so the page lays out its bars again.
        m_page->ViewResized();
        QScrollBar *hbar = m_page->HorizontalScrollBar();
        QScrollBar *vbar = m_page->VerticalScrollBar();
        QCOMPARE(hbar->isVisible(), horizontal);
        QCOMPARE(vbar->isVisible(), vertical);
        QCOMPARE(m_page->pos(), unscrolled);
        // Scrolled to the end, the page's far edges meet the view's edges or
        // the other bar beside them.
        const int rightEdge = view.width() - (vertical ? kBar : 0);
        const int bottomEdge = view.height() - (horizontal ? kBar : 0);
        if (horizontal) {
            // Along the view's bottom, kBar high; among these rows only view smaller, which shows
            // both bars, has a view under 300 high, and there the bar is 16 pixels shorter.
            QCOMPARE(hbar->geometry(), QRect(0, view.height() - kBar,
                                             view.height() < 300 ? view.width() - 16 : view.width(), kBar));
            // Example, rulers make it too wide: at the end page x + 400 = 410, so x = 10, and the
            // horizontal ruler keeps kRuler to its left, at -9.
            hbar->setValue(hbar->maximum());
            QCOMPARE(m_page->x() + m_page->width(), rightEdge);
            if (rulers)
                QCOMPARE(m_page->HorizontalRuler()->x(), m_page->x() - kRuler);
        }
        if (vertical) {
            // Down the right edge, the full view height, kBar wide.
            QCOMPARE(vbar->geometry(), QRect(view.width() - kBar, 0, kBar, view.height()));
            vbar->setValue(vbar->maximum());
            QCOMPARE(m_page->y() + m_page->height(), bottomEdge);
            if (rulers)
                QCOMPARE(m_page->VerticalRuler()->y(), m_page->y());
        }
        // Both back at 0 return the page to where it started, (19, 19) with rulers.
        hbar->setValue(0);
        vbar->setValue(0);
        QCOMPARE(m_page->pos(), unscrolled);
    }

    void viewGrowingBackPutsThePageHome()
    {
        m_page->resize(400, 300);
        m_fixture->view->resize(300, 200);
        m_page->ViewResized();
        // Scroll values move the page by their negative: 50 and 40 put it at (-50, -40).
        m_page->HorizontalScrollBar()->setValue(50);
        m_page->VerticalScrollBar()->setValue(40);
        QCOMPARE(m_page->pos(), QPoint(-50, -40));
        m_fixture->view->resize(600, 500);
        // Once the view holds the whole page the bars hide and the page returns to the corner,
        // though they were left scrolled.
        m_page->ViewResized();
        QVERIFY(m_page->HorizontalScrollBar()->isHidden());
        QVERIFY(m_page->VerticalScrollBar()->isHidden());
        QCOMPARE(m_page->pos(), QPoint(0, 0));
    }

    void pageResizeRelaysTheBars()
    {
        m_fixture->view->resize(500, 400);
        m_page->resize(400, 300);
        QVERIFY(m_page->HorizontalScrollBar()->isHidden());
        // No ViewResized here: a change to the page's size updates the bars by itself; 210 mm is
        // 794 pixels, wider than the 500-pixel view.
        m_page->setMMWidth(210);
        QVERIFY(m_page->HorizontalScrollBar()->isVisible());
    }

    void wheelScrollsTwoPixels()
    {
        m_page->resize(400, 300);
        m_fixture->view->resize(500, 200);
        m_page->ViewResized();
        // Only the vertical bar shows: the 400-wide page fits the 500 view, the 300-high page does
        // not fit 200. Each step moves 2 pixels, down twice to -4, then up once to -2.
        m_page->WheelScroll(true);
        QCOMPARE(m_page->y(), -2);
        QCOMPARE(m_page->VerticalScrollBar()->value(), 2);
        m_page->WheelScroll(true);
        m_page->WheelScroll(false);
        QCOMPARE(m_page->y(), -2);
        // Two steps up from -2 stop at 0: the first reaches the top and the second is held there.
        m_page->WheelScroll(false);
        m_page->WheelScroll(false);
        QCOMPARE(m_page->y(), 0);
    }

    void wheelNeedsTheVerticalBar()
    {
        m_page->resize(400, 300);
        m_fixture->view->resize(300, 400); // only the horizontal bar
        m_page->ViewResized();
        m_page->HorizontalScrollBar()->setValue(30);
        // With no vertical bar the wheel moves nothing, and the horizontal position set before is
        // kept.
        m_page->WheelScroll(true);
        QCOMPARE(m_page->pos(), QPoint(-30, 0));
    }

    void scrollIntoView_data()
    {
        QTest::addColumn<bool>("rulers");
        QTest::addColumn<bool>("innerWidget");
        QTest::newRow("control") << false << false;
        QTest::newRow("its edit field, as the focus sees it") << false << true;
        QTest::newRow("with rulers") << true << false;
    }
    void scrollIntoView()
    {
        QFETCH(bool, rulers);
        QFETCH(bool, innerWidget);
        m_page->resize(800, 600);
        m_page->ShowRulers(rulers);
        m_fixture->view->resize(300, 200);
        m_page->ViewResized();
        TQmControl *far = place(*m_page, "TQmEdit", "Qm1", 600, 450);
        TQmControl *near = place(*m_page, "TQmEdit", "Qm2", 10, 10);
        // With both bars shown the view leaves 283 × 183 pixels for the page.
        const QRect visible(0, 0, 300 - kBar, 200 - kBar);

        // The inner widget, which is what the focus reports, must bring its control into view just
        // as the control itself does.
        m_page->ScrollIntoView(innerWidget ? far->Inner() : far);
        // Checked in view coordinates: the far control at (600, 450) must lie wholly in the
        // visible area after scrolling.
        QVERIFY(visible.contains(QRect(far->mapTo(m_fixture->view.get(), QPoint(0, 0)), far->size())));

        // Scrolling back to a control near the top-left returns both bars to 0.
        m_page->ScrollIntoView(innerWidget ? near->Inner() : near);
        QCOMPARE(m_page->HorizontalScrollBar()->value(), 0);
        QCOMPARE(m_page->VerticalScrollBar()->value(), 0);
        QCOMPARE(m_page->pos(), rulers ? QPoint(kRuler, kRuler) : QPoint(0, 0));
    }

    void scrollIntoViewLeavesAVisibleControl()
    {
        m_page->resize(800, 600);
        m_fixture->view->resize(300, 200);
        m_page->ViewResized();
        TQmControl *edit = place(*m_page, "TQmEdit", "Qm1", 100, 80);
        // At (100, 80) the control already lies inside the 283 × 183 visible area, so nothing
        // scrolls.
        m_page->ScrollIntoView(edit);
        QCOMPARE(m_page->pos(), QPoint(0, 0));
    }

    void editModeIsEnteredOnce()
    {
        TQmControl *edit = place(*m_page, "TQmEdit", "Qm1", 40, 60);
        // Records each EditModeChanged; takeFirst removes the signal it checks, so isEmpty
        // afterwards shows no further emission.
        QSignalSpy changes(m_page, &TfrmPage::EditModeChanged);
        m_page->SetEditMode(true);
        QVERIFY(m_page->EditMode());
        QCOMPARE(changes.takeFirst().at(0).toBool(), true);
        const auto tag = m_page->NameTagOf(edit);
        const QString hint = edit->Hint();
        QVERIFY(tag);

        // Entering again emits nothing and leaves the tag's geometry and the hint as they were.
        m_page->SetEditMode(true);
        QVERIFY(changes.isEmpty());
        QCOMPARE(m_page->NameTagOf(edit)->Geometry, tag->Geometry);
        QCOMPARE(edit->Hint(), hint);

        m_page->SetEditMode(false);
        QCOMPARE(changes.takeFirst().at(0).toBool(), false);
        m_page->SetEditMode(false);
        QVERIFY(changes.isEmpty());
    }

    void nameTagsSitOnTheControls_data()
    {
        // Each row runs the same checks on one control class.
        QTest::addColumn<QString>("className");
        QTest::newRow("edit") << "TQmEdit";
        QTest::newRow("label") << "TQmLabel";
        QTest::newRow("combo") << "TQmEditComboBox";
        QTest::newRow("money grid") << "TQmCurEdit";
        QTest::newRow("check mark") << "TQmCheck";
    }
    void nameTagsSitOnTheControls()
    {
        QFETCH(QString, className);
        m_page->setMMWidth(100);
        m_page->setMMHeight(60);
        TQmControl *control = place(*m_page, className, "Qm7", 120, 90);
        m_page->SetEditMode(true);
        const auto tag = m_page->NameTagOf(control);
        QVERIFY(tag);
        QCOMPARE(tag->Text, QString("Qm7"));
        // The tag sits right above the control: QRect::bottom is top + height - 1, so bottom + 1
        // equals the control's top, 90.
        QCOMPARE(tag->Geometry.x(), 120);
        QCOMPARE(tag->Geometry.bottom() + 1, 90);
        QVERIFY(tag->Geometry.height() > 0);
        QVERIFY(!control->Hint().isEmpty());

        const QImage picture = m_page->grab(tag->Geometry).toImage();
        // The tag's top-left pixel carries its fill colour, and some pixel inside it must be
        // strongly red, red above 200 and green below 100.
        QCOMPARE(picture.pixel(0, 0), qRgb(166, 202, 240));
        bool redText = false;
        for (int y = 0; y < picture.height() && !redText; ++y)
            for (int x = 0; x < picture.width() && !redText; ++x)
                redText = qRed(picture.pixel(x, y)) > 200 && qGreen(picture.pixel(x, y)) < 100;
        QVERIFY(redText);
    }

    void leavingEditModeRemovesTagsAndHints()
    {
        TQmControl *first = place(*m_page, "TQmEdit", "Qm1", 10, 30);
        TQmControl *second = place(*m_page, "TQmLabel", "Qm2", 10, 80);
        m_page->SetEditMode(true);
        const auto tag = m_page->NameTagOf(first);
        QVERIFY(tag);
        // The tag's fill shows on the page grab in edit mode and must be gone after leaving it.
        QCOMPARE(m_page->grab().toImage().pixel(tag->Geometry.topLeft()), qRgb(166, 202, 240));
        m_page->SetEditMode(false);
        QVERIFY(first->Hint().isEmpty());
        QVERIFY(second->Hint().isEmpty());
        QVERIFY(!m_page->NameTagOf(first));
        QVERIFY(m_page->grab().toImage().pixel(tag->Geometry.topLeft()) != qRgb(166, 202, 240));
    }

    void aHintFromElsewhereIsNoTag()
    {
        TQmControl *first = place(*m_page, "TQmEdit", "Qm1", 10, 30);
        TQmControl *second = place(*m_page, "TQmEdit", "Qm2", 10, 80);
        m_page->SetEditMode(true);
        // Tags are removed and only first's is rebuilt; second is then given first's hint before
        // all tags are made again.
        m_page->RemoveNameTags();
        m_page->UpdateNameTag(first, true);
        second->setHint(first->Hint());
        m_page->CreateNameTags();
        // A copied hint does not pass for a tag: second gets its own tag named Qm2 and a hint of
        // its own, and first's tag keeps Qm1.
        QVERIFY(m_page->NameTagOf(second));
        QVERIFY(second->Hint() != first->Hint());
        QCOMPARE(m_page->NameTagOf(second)->Text, QString("Qm2"));
        QCOMPARE(m_page->NameTagOf(first)->Text, QString("Qm1"));
    }

    void updateNameTagFollowsTheControl()
    {
        TQmControl *edit = place(*m_page, "TQmEdit", "Qm1", 10, 30);
        TQmControl *other = place(*m_page, "TQmEdit", "Qm2", 20, 40);
        m_page->SetEditMode(true);
        // The tag of the control placed later starts at a higher Level.
        QVERIFY(m_page->NameTagOf(other)->Level > m_page->NameTagOf(edit)->Level);
        edit->move(200, 150);
        edit->setName("Qm9");
        // After moving and renaming, the update makes the tag follow the new place and name and
        // lifts it above the other tag.
        m_page->UpdateNameTag(edit, true);
        const auto tag = m_page->NameTagOf(edit);
        QCOMPARE(tag->Geometry.x(), 200);
        QCOMPARE(tag->Geometry.bottom() + 1, 150);
        QCOMPARE(tag->Text, QString("Qm9"));
        // Over every control, the first among the tags.
        QCOMPARE(m_page->children().last()->objectName(), QString("nameTags"));
        QVERIFY(tag->Level > m_page->NameTagOf(other)->Level);

        // A control without a tag gets one; the page itself has none.
        TQmControl *later = place(*m_page, "TQmEdit", "Qm3", 50, 50);
        m_page->UpdateNameTag(later, false);
        QVERIFY(m_page->NameTagOf(later));
        // The page itself is passed and must get no tag.
        m_page->UpdateNameTag(m_page, true);
        QVERIFY(!m_page->NameTagOf(m_page));
    }

    // The tags lie on the page and grow with it: a tag near the far corner
    // still shows after zooming in, with the name the control got since.
    void nameTagsFollowZoomAndRename()
    {
        m_page->setMMWidth(100);
        m_page->setMMHeight(60);
        TQmControl *edit = place(*m_page, "TQmEdit", "Qm1", 300, 200);
        m_page->SetEditMode(true);
        // Zooming to 2 carries the control from x 300 past 500 and its tag with it; the rename
        // after the zoom reaches the tag without an UpdateNameTag call.
        m_page->SetZoom(2.0);
        edit->setName("Qm5");
        const auto tag = m_page->NameTagOf(edit);
        QVERIFY(tag);
        QCOMPARE(tag->Text, QString("Qm5"));
        const QPoint corner = tag->Geometry.topLeft();
        // The tag's top-left sits one tag height above the control's top-left, at the zoomed
        // position.
        QCOMPARE(corner, edit->pos() - QPoint(0, tag->Geometry.height()));
        QVERIFY(edit->x() > 500);
        QCOMPARE(m_page->grab().toImage().pixel(corner), qRgb(166, 202, 240));
    }

    // A page on the screen is rebuilt out of sight: once the template is
    // read it shows again, its first field has the focus, and in edit mode
    // every control carries its tag.
    void aShownPageComesBackWithFocusAndTags()
    {
        // The view must be the active window for the focus checks below to hold.
        m_fixture->view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_fixture->view.get()));
        place(*m_page, "TQmEdit", "Qm1", 10, 30);
        place(*m_page, "TQmLabel", "Qm2", 10, 60);
        place(*m_page, "TQmEdit", "Qm3", 10, 90);
        const QString path = m_fixture->folder.path("Modal/t.xml");
        // Saved to the fixture folder, then loaded back onto the same page.
        m_page->SaveDocument(path, false);
        QTest::mouseMove(m_page, QPoint(300, 300));

        m_page->LoadDocument(path);
        QVERIFY(m_page->isVisible());
        TQmControl *first = m_page->ControlNamed("Qm1");
        QVERIFY(first->isVisible());
        // Focus lands inside Qm1, the first field; Tab then passes over the label Qm2 to Qm3.
        QVERIFY(first->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(m_page->ControlNamed("Qm3")->isAncestorOf(QApplication::focusWidget()));

        m_page->SetEditMode(true);
        // Loaded again in edit mode: all three controls, the label included, come back with tags.
        m_page->LoadDocument(path);
        QVERIFY(m_page->isVisible());
        // Each const char* item is converted to a QString for its pass.
        for (const QString name : {"Qm1", "Qm2", "Qm3"}) {
            const auto tag = m_page->NameTagOf(m_page->ControlNamed(name));
            QVERIFY(tag);
            QCOMPARE(tag->Text, name);
        }
    }

    void editModeClearsComboSelections()
    {
        TQmControl *combo = place(*m_page, "TQmEditComboBox", "Qm1", 10, 10);
        QLineEdit *field = qobject_cast<QComboBox *>(combo->Inner())->lineEdit();
        field->setText("工商银行");
        field->selectAll();
        QVERIFY(field->hasSelectedText());
        // Entering edit mode drops the combo's text selection but keeps the text.
        m_page->SetEditMode(true);
        QVERIFY(!field->hasSelectedText());
        QCOMPARE(field->text(), QString("工商银行"));
    }

    void savingRemovesTagsAndLoadingInEditModeMakesThem()
    {
        TQmControl *edit = place(*m_page, "TQmEdit", "Qm1", 10, 30);
        edit->setMMLeft(10);
        m_page->SetEditMode(true);
        const QString path = m_fixture->folder.path("Modal/t.xml");
        // Saving clears tags and hints, so no Hint element reaches the file.
        m_page->SaveDocument(path, false);
        QVERIFY(!m_page->NameTagOf(edit));
        QVERIFY(edit->Hint().isEmpty());
        QVERIFY(!m_fixture->folder.read("Modal/t.xml").contains("<Hint>"));

        m_page->LoadDocument(path);
        // Looked up afresh by name among the page's direct children after each load.
        auto *loaded = m_page->findChild<TQmControl *>("Qm1", Qt::FindDirectChildrenOnly);
        QVERIFY(loaded);
        const auto tag = m_page->NameTagOf(loaded);
        QVERIFY(tag);
        // Loading in edit mode makes tags at once, at the loaded control's x.
        QCOMPARE(tag->Geometry.x(), loaded->x());

        m_page->SetEditMode(false);
        // Out of edit mode, loading makes no tags.
        m_page->LoadDocument(path);
        loaded = m_page->findChild<TQmControl *>("Qm1", Qt::FindDirectChildrenOnly);
        QVERIFY(!m_page->NameTagOf(loaded));
    }

    // Controls find each other by name through the page, which keeps the
    // names as they change.
    void controlsAreFoundByTheirCurrentName()
    {
        TQmControl *a = PlaceControl(*m_page, "TQmEdit", "Qm1");
        TQmControl *b = PlaceControl(*m_page, "TQmEdit", "Qm2");
        // Lookup goes through the page from any control on it and ignores letter case.
        QCOMPARE(FindPageControl(b, "qm1"), a);
        a->setName("Payee");
        // After a rename only the new name finds the control.
        QVERIFY(!FindPageControl(b, "Qm1"));
        QCOMPARE(FindPageControl(b, "PAYEE"), a);
        // Names alike but for letter case: the first in stacking order.
        TQmControl *c = PlaceControl(*m_page, "TQmEdit", "payee");
        // a was placed before c and is found first; raising a puts c ahead of it.
        QCOMPARE(FindPageControl(b, "Payee"), a);
        a->raise();
        QCOMPARE(FindPageControl(b, "Payee"), c);
        delete c;
        // With c deleted, a is found again.
        QCOMPARE(FindPageControl(b, "payee"), a);
        // Taken off the page, a is no longer found; with no parent left, the test deletes it
        // itself.
        a->setParent(nullptr);
        QVERIFY(!FindPageControl(b, "Payee"));
        delete a;
    }

private:
    std::unique_ptr<PageFixture> m_fixture;
    // Borrowed from the fixture; valid between init and cleanup.
    TfrmPage *m_page = nullptr;
};

// Generates main with a QApplication for these widget tests; the moc include supplies the Q_OBJECT
// code for a class defined in a .cpp file.
QTEST_MAIN(TestPage)
#include "tst_page.moc"
