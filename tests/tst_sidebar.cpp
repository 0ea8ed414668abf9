/*
 * Tests TdxSideBar by its painted pixels rather than its internal geometry. The bar is painted
 * over a solid blue background, and Picture scans a grab of it for header bands, which are whiter,
 * link areas, which are fainter, and the dark caption lines inside the areas. Bar owns a temporary
 * program folder, the shown bar and a QDomDocument whose elements back each link; its group() adds
 * a group of numbered links. Clicks, presses, moves and wheel events go to points taken from those
 * bands. The results are checked through group state, the LinkClicked and ContextMenuRequested
 * signals, and the GroupHeaderAt, GroupAreaAt and LinkAt hit tests.
 */
#include "app/Unt_NewNavBarView.h"
#include "tests/TestProgramFolder.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace qm;

// Lets the QVariant arguments QSignalSpy records be read back with value<TNavBarLink *>().
Q_DECLARE_METATYPE(qm::TNavBarLink *)

namespace {

// The bar is looked at as a person would: painted over a plain blue picture,
// the groups' white bands and the captions' ink are found in the pixels, and
// the mouse goes where they are.
const QColor kDesk(0, 0, 255);

// A run of consecutive rows, top and bottom both inclusive. centre() is the integer midpoint: rows
// 10 to 31 give 20.
struct Band {
    bool header;
    int top;
    int bottom;
    int centre() const { return (top + bottom) / 2; }
};

bool isDesk(QRgb pixel)
{
    // Near pure blue counts as background: red and green below 10 and blue above 245.
    return qRed(pixel) < 10 && qGreen(pixel) < 10 && qBlue(pixel) > 245;
}

// Ink: a pixel clearly darker than the white-over-blue of its band (a
// caption; the light selection picture is not ink).
bool isInk(QRgb pixel, QRgb band)
{
    // qGray is a weighted luminance. Ink must be at least 36 levels darker than its band's
    // reference pixel: against a band grey of 200, only pixels below 165 count.
    return qGray(pixel) < qGray(band) - 35;
}

struct Picture {
    QImage image;
    int bandColumn = -1; // a column inside every band, left of any image

    // The grab is turned into RGB32 so pixel() returns plain colours. bandColumn becomes one
    // column right of the leftmost column holding any non-background pixel, which puts sampling
    // just inside the bands' left edge.
    explicit Picture(TdxSideBar &bar) : image(bar.grab().toImage().convertToFormat(QImage::Format_RGB32))
    {
        for (int x = 0; x < image.width() && bandColumn < 0; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (!isDesk(image.pixel(x, y))) {
                    bandColumn = x + 1;
                    break;
                }
    }

    // Headers are the whiter bands, link areas the fainter ones.
    QList<Band> bands() const
    {
        QList<Band> found;
        // Walks down bandColumn, grouping rows into bands. A background row ends a band, and a
        // change between header and link colour on adjacent rows starts a new band.
        for (int y = 0; y < image.height(); ++y) {
            const QRgb pixel = image.pixel(bandColumn, y);
            if (isDesk(pixel))
                continue;
            // A red channel above 120 marks a header, the whiter white-over-blue; link areas blend
            // in less white.
            const bool header = qRed(pixel) > 120;
            if (found.isEmpty() || found.last().header != header || found.last().bottom != y - 1)
                found.append({header, y, y});
            else
                found.last().bottom = y;
        }
        // The rounded corners of a header fade in over a few rows: no band.
        found.removeIf([](const Band &band) { return band.bottom - band.top < 3; });
        return found;
    }
    QList<Band> headers() const
    {
        QList<Band> result;
        for (const Band &band : bands())
            if (band.header)
                result.append(band);
        return result;
    }
    // The caption lines painted in a link area, top to bottom.
    QList<Band> linkLines(const Band &area) const
    {
        // The reference colour for ink is the area's own top-row pixel in bandColumn.
        const QRgb band = image.pixel(bandColumn, area.top);
        QList<Band> lines;
        for (int y = area.top; y <= area.bottom; ++y) {
            bool ink = false;
            // Each row is scanned from bandColumn to three quarters of the width and stops at the
            // first ink pixel. Consecutive inked rows join into one caption line.
            for (int x = bandColumn; x < image.width() * 3 / 4 && !ink; ++x)
                ink = isInk(image.pixel(x, y), band);
            if (!ink)
                continue;
            if (lines.isEmpty() || lines.last().bottom != y - 1)
                lines.append({false, y, y});
            else
                lines.last().bottom = y;
        }
        return lines;
    }
    // The point a third of the way across, at the band's middle row; tests click and probe here.
    QPoint at(const Band &band) const { return QPoint(image.width() / 3, band.centre()); }
};

QImage plainDesk(const QSize &size)
{
    QImage desk(size, QImage::Format_RGB32);
    desk.fill(kDesk);
    return desk;
}

struct Bar {
    TestProgramFolder folder;
    TdxSideBar bar;
    QDomDocument document;

    // 215 pixels wide, with a background the same size as the bar. Waiting for exposure makes
    // later grabs show painted content.
    explicit Bar(int height = 600)
    {
        bar.resize(215, height);
        bar.SetBackground(plainDesk(bar.size()));
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
    }
    // Adds a group, kept at the bottom when asked, with links numbered from 1 after the caption
    // plus a fixed suffix. Each link gets a new Item element from the fixture's document, and the
    // expanded state is set only after all links are in.
    TNavBarGroup *group(const QString &caption, int links, bool expanded = true, bool keptAtBottom = false)
    {
        TNavBarGroup *group = bar.AddGroup(caption, 1, keptAtBottom);
        for (int i = 0; i < links; ++i)
            bar.AddLink(group, caption + QString::number(i + 1) + QStringLiteral("号单"), 3,
                        document.createElement(QStringLiteral("Item")));
        bar.SetExpanded(group, expanded);
        return group;
    }
    Picture picture() { return Picture(bar); }
    // Where the n-th link of the n-th expanded group is painted.
    QPoint linkPoint(int area, int line)
    {
        const Picture shot = picture();
        QList<Band> areas;
        for (const Band &band : shot.bands())
            if (!band.header)
                areas.append(band);
        const QList<Band> lines = shot.linkLines(areas.value(area));
        return lines.isEmpty() ? QPoint(-1, -1) : shot.at(lines.value(line));
    }
};

// Captions in the order Groups() returns, for comparing group order.
QStringList captions(const QList<TNavBarGroup *> &groups)
{
    QStringList result;
    for (const TNavBarGroup *group : groups)
        result << group->caption;
    return result;
}

} // namespace

class TestSideBar : public QObject {
    Q_OBJECT
private slots:
    void groupsKeptAtBottomStayLast_data()
    {
        // A leading "*" is stripped from the caption and marks that group as kept at the bottom.
        QTest::addColumn<QStringList>("added"); // "*" marks a group kept at the bottom
        QTest::addColumn<QStringList>("order");
        QTest::newRow("bottom group first") << QStringList{"*最近打印", "银行", "快递"}
                                            << QStringList{"银行", "快递", "最近打印"};
        QTest::newRow("bottom group between") << QStringList{"银行", "*最近打印", "快递"}
                                              << QStringList{"银行", "快递", "最近打印"};
        QTest::newRow("bottom group last") << QStringList{"银行", "快递", "*最近打印"}
                                           << QStringList{"银行", "快递", "最近打印"};
    }
    // Wherever the kept group is added, Groups() lists it last and the others keep their insertion
    // order.
    void groupsKeptAtBottomStayLast()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, order);
        Bar b;
        for (const QString &name : added)
            b.group(name.startsWith('*') ? name.mid(1) : name, 1, false, name.startsWith('*'));
        QCOMPARE(captions(b.bar.Groups()), order);
        // ... and it is painted last: the lowest header folds the bottom group.
        const Picture shot = b.picture();
        QCOMPARE(shot.headers().size(), order.size());
        // Every group starts folded. Clicking the lowest painted header must unfold the last group
        // in Groups() and no other, which ties painting order to list order.
        QTest::mouseClick(&b.bar, Qt::LeftButton, {}, shot.at(shot.headers().last()));
        QVERIFY(b.bar.Groups().last()->expanded);
        for (int i = 0; i < order.size() - 1; ++i)
            QVERIFY(!b.bar.Groups().at(i)->expanded);
    }

    // A folded group paints only its header band. header is taken once and stays valid because
    // this single group's header does not move when it unfolds.
    void headerClickFoldsAndUnfolds()
    {
        Bar b;
        TNavBarGroup *bank = b.group(QStringLiteral("银行票据"), 3, false);
        const Band header = b.picture().headers().first();
        QCOMPARE(b.picture().bands().size(), 1);

        QTest::mouseClick(&b.bar, Qt::LeftButton, {}, b.picture().at(header));
        QVERIFY(bank->expanded);
        QCOMPARE(b.picture().bands().size(), 2); // header and link area
        QTest::mouseClick(&b.bar, Qt::LeftButton, {}, b.picture().at(header));
        QVERIFY(!bank->expanded);
        QCOMPARE(b.picture().bands().size(), 1);
    }

    // The second group's selection is set first, so the test can show that clicking in the first
    // group leaves it untouched. linkPoint(0, 1) is the second caption line of the first link
    // area.
    void linkClickSelectsInItsGroupAndEmits()
    {
        Bar b;
        TNavBarGroup *bank = b.group(QStringLiteral("银行"), 3);
        TNavBarGroup *post = b.group(QStringLiteral("快递"), 2);
        b.bar.SelectLink(post, post->links.at(1));
        QSignalSpy clicked(&b.bar, &TdxSideBar::LinkClicked);

        QTest::mouseClick(&b.bar, Qt::LeftButton, {}, b.linkPoint(0, 1));
        QCOMPARE(bank->selected, bank->links.at(1));
        QCOMPARE(post->selected, post->links.at(1)); // every group keeps its own selection
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first().first().value<TNavBarLink *>(), bank->links.at(1));

        // A click on the selected link opens it again.
        QTest::mouseClick(&b.bar, Qt::LeftButton, {}, b.linkPoint(0, 1));
        QCOMPARE(clicked.size(), 2);
    }

    // A press and release on different links, then a header press released on a link: neither
    // opens, selects nor folds anything.
    void pressAndReleaseOnDifferentThingsDoNothing()
    {
        Bar b;
        TNavBarGroup *bank = b.group(QStringLiteral("银行"), 3);
        QSignalSpy clicked(&b.bar, &TdxSideBar::LinkClicked);
        const QPoint header = b.picture().at(b.picture().headers().first());
        QTest::mousePress(&b.bar, Qt::LeftButton, {}, b.linkPoint(0, 0));
        QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, b.linkPoint(0, 2));
        QTest::mousePress(&b.bar, Qt::LeftButton, {}, header);
        QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, b.linkPoint(0, 0));
        QVERIFY(clicked.isEmpty());
        QCOMPARE(bank->selected, nullptr);
        QVERIFY(bank->expanded);
    }

    // The bands are the first group's header, its link area and the folded second group's header.
    // Each point must match exactly one of the three hit tests.
    void hitTestsAtPaintedPositions()
    {
        Bar b;
        TNavBarGroup *bank = b.group(QStringLiteral("银行"), 2);
        TNavBarGroup *post = b.group(QStringLiteral("快递"), 1, false);
        const Picture shot = b.picture();
        const QList<Band> bands = shot.bands();
        QCOMPARE(bands.size(), 3);

        const QPoint bankHeader = shot.at(bands.at(0));
        QCOMPARE(b.bar.GroupHeaderAt(bankHeader), bank);
        QCOMPARE(b.bar.GroupAreaAt(bankHeader), nullptr);
        QCOMPARE(b.bar.LinkAt(bankHeader), nullptr);

        const QList<Band> lines = shot.linkLines(bands.at(1));
        QCOMPARE(lines.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(b.bar.LinkAt(shot.at(lines.at(i))), bank->links.at(i));
            QCOMPARE(b.bar.GroupAreaAt(shot.at(lines.at(i))), bank);
            QCOMPARE(b.bar.GroupHeaderAt(shot.at(lines.at(i))), nullptr);
        }
        // Blank space in the link area above the first link: the area, no link.
        const QPoint aboveFirst(shot.at(bands.at(1)).x(), bands.at(1).top);
        QCOMPARE(b.bar.GroupAreaAt(aboveFirst), bank);
        QCOMPARE(b.bar.LinkAt(aboveFirst), nullptr);

        QCOMPARE(b.bar.GroupHeaderAt(shot.at(bands.at(2))), post);
        // Between the groups and below them: nothing.
        for (const QPoint &empty : {QPoint(shot.at(bands.at(2)).x(), bands.at(1).bottom + 1),
                                    QPoint(shot.at(bands.at(2)).x(), bands.at(2).bottom + 10)}) {
            QCOMPARE(b.bar.GroupHeaderAt(empty), nullptr);
            QCOMPARE(b.bar.GroupAreaAt(empty), nullptr);
            QCOMPARE(b.bar.LinkAt(empty), nullptr);
        }
    }

    void rightPressAsksForTheMenu_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("header") << "header";
        QTest::newRow("link") << "link";
        QTest::newRow("empty") << "empty";
    }
    // A right button press and release at a header, a link, or 5 pixels above the bar's bottom.
    // Each must emit ContextMenuRequested once, with the point mapped to global coordinates.
    void rightPressAsksForTheMenu()
    {
        QFETCH(QString, where);
        Bar b;
        TNavBarGroup *bank = b.group(QStringLiteral("银行"), 2);
        QSignalSpy menu(&b.bar, &TdxSideBar::ContextMenuRequested);
        QSignalSpy clicked(&b.bar, &TdxSideBar::LinkClicked);
        const Picture shot = b.picture();
        const QPoint point = where == "header" ? shot.at(shot.headers().first())
                             : where == "link" ? b.linkPoint(0, 1)
                                               : QPoint(100, b.bar.height() - 5);
        QTest::mousePress(&b.bar, Qt::RightButton, {}, point);
        QTest::mouseRelease(&b.bar, Qt::RightButton, {}, point);
        QCOMPARE(menu.size(), 1);
        QCOMPARE(menu.first().first().toPoint(), b.bar.mapToGlobal(point));
        // The right button neither selects, opens nor folds.
        QVERIFY(clicked.isEmpty());
        QCOMPARE(bank->selected, nullptr);
        QVERIFY(bank->expanded);
    }

    // Both groups are folded, so each paints only a header. Hiding the first moves the second
    // header up to the first's old place, and the second's old place then hits nothing.
    void hiddenGroupsTakeNoSpace()
    {
        Bar b;
        b.group(QStringLiteral("常用"), 1, false);
        TNavBarGroup *bank = b.group(QStringLiteral("银行"), 1, false);
        const Band fixedHeader = b.picture().headers().at(0);
        const Band bankHeader = b.picture().headers().at(1);

        b.bar.SetGroupVisible(b.bar.Groups().first(), false);
        const QList<Band> headers = b.picture().headers();
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers.first().top, fixedHeader.top);
        QCOMPARE(b.bar.GroupHeaderAt(b.picture().at(fixedHeader)), bank);
        QCOMPARE(b.bar.GroupHeaderAt(b.picture().at(bankHeader)), nullptr);
    }

    // Removing the selected link clears the selection. Removing an earlier link keeps the same
    // link selected, now at index 1, and removing a later one leaves index 0 selected.
    void removingLinks_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("selectedAfter"); // -1: none
        QTest::newRow("the selected one") << 1 << 1 << -1;
        QTest::newRow("another one before") << 2 << 0 << 1;
        QTest::newRow("another one after") << 0 << 2 << 0;
    }
    void removingLinks()
    {
        QFETCH(int, selected);
        QFETCH(int, removed);
        QFETCH(int, selectedAfter);
        Bar b;
        TNavBarGroup *bank = b.group(QStringLiteral("银行"), 3);
        b.bar.SelectLink(bank, bank->links.at(selected));
        // The pointer rests on the link that goes: nothing may keep it.
        QTest::mouseMove(&b.bar, b.linkPoint(0, removed));
        b.bar.RemoveLink(bank->links.at(removed));
        QCOMPARE(bank->selected, selectedAfter < 0 ? nullptr : bank->links.at(selectedAfter));
        // Two caption lines remain painted. Hovering and clicking the first line afterwards must
        // select the new first link.
        QCOMPARE(b.picture().linkLines(b.picture().bands().at(1)).size(), 2);
        QTest::mouseMove(&b.bar, b.linkPoint(0, 0));
        QTest::mouseClick(&b.bar, Qt::LeftButton, {}, b.linkPoint(0, 0));
        QCOMPARE(bank->selected, bank->links.at(0));
    }

    // Between BeginUpdate and EndUpdate, hit tests already use the new layout: the second group's
    // header answers at the removed first header's position. The picture is checked only after
    // EndUpdate.
    void hitTestsFollowChangesWhileUpdatesAreSuspended()
    {
        Bar b;
        b.group(QStringLiteral("银行"), 1, false);
        TNavBarGroup *post = b.group(QStringLiteral("快递"), 1, false);
        const QPoint first = b.picture().at(b.picture().headers().at(0));
        b.bar.BeginUpdate();
        b.bar.RemoveGroup(b.bar.Groups().first());
        QCOMPARE(b.bar.GroupHeaderAt(first), post);
        b.bar.EndUpdate();
        QCOMPARE(b.picture().headers().size(), 1);
    }

    // The pointer first goes to empty space near the bottom, so the next move enters the link from
    // outside.
    void hotLinkHasAHandAndNoUnderline()
    {
        Bar b;
        b.group(QStringLiteral("银行"), 2);
        const Picture before = b.picture();
        const Band area = before.bands().at(1);
        const Band line = before.linkLines(area).first();

        QTest::mouseMove(&b.bar, QPoint(100, b.bar.height() - 5));
        QTest::mouseMove(&b.bar, before.at(line));
        QCOMPARE(b.bar.cursor().shape(), Qt::PointingHandCursor);
        const QList<Band> hotLines = b.picture().linkLines(area);
        QCOMPARE(hotLines.first().top, line.top);
        // The hot caption's inked rows are the same as before hovering, so nothing is drawn below
        // the text.
        QCOMPARE(hotLines.first().bottom, line.bottom); // no line drawn under the caption

        QTest::mouseMove(&b.bar, QPoint(100, b.bar.height() - 6));
        QCOMPARE(b.bar.cursor().shape(), Qt::ArrowCursor);
    }

    // At 200 pixels high, twenty links overflow the bar. One notch down, a delta of -120, is
    // accepted and moves the header away from its point. Twenty more notches then bring the last
    // caption line into view, where it hits the last link.
    void wheelScrollsATallContent()
    {
        Bar b(200);
        TNavBarGroup *bank = b.group(QStringLiteral("银行"), 20);
        const QPoint top = b.picture().at(b.picture().headers().first());
        QCOMPARE(b.bar.GroupHeaderAt(top), bank);
        QWheelEvent wheel(QPointF(100, 100), b.bar.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&b.bar, &wheel);
        QVERIFY(wheel.isAccepted());
        QCOMPARE(b.bar.GroupHeaderAt(top), nullptr);
        // The last link can be reached.
        for (int i = 0; i < 20; ++i)
            QApplication::sendEvent(&b.bar, &wheel);
        const Picture end = b.picture();
        const QList<Band> lines = end.linkLines(end.bands().last());
        QCOMPARE(b.bar.LinkAt(end.at(lines.last())), bank->links.last());
    }

    // When everything fits, the wheel event is left unaccepted, so it can go on to the parent
    // widget.
    void wheelGoesOnWhenAllFits()
    {
        Bar b;
        b.group(QStringLiteral("银行"), 2);
        QWheelEvent wheel(QPointF(100, 100), b.bar.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&b.bar, &wheel);
        QVERIFY(!wheel.isAccepted());
    }
};

// QTEST_MAIN creates the QApplication the widgets need.
QTEST_MAIN(TestSideBar)
#include "tst_sidebar.moc"
