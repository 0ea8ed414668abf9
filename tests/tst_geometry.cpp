/*
 * Checks the conversions between millimetres and pixels and their two rounding rules. A resolution
 * can be given as a number, taken per axis from an image's dots per metre, or be the fixed 96-dpi
 * screen. Whole pixels round one way and millimetre readings, kept to hundredths, round another.
 */
#include "common/Geometry.h"

#include <QImage>
#include <QTest>

using namespace qm;

class TestGeometry : public QObject {
    Q_OBJECT
private slots:
    void conversions()
    {
        QCOMPARE(MMToPixels(96.0, 25.4), 96.0);
        QCOMPARE(PixelsToMM(96.0, 96.0), 25.4);
        // 10 mm at 600 dpi is 10 × 600 / 25.4 ≈ 236.22 pixels.
        QCOMPARE(MMToPixels(600.0, 10.0), 10.0 * 600.0 * 10.0 / 254.0);
        // Each axis uses its own resolution.
        QImage canvas(10, 10, QImage::Format_RGB32);
        // Dots per metre are whole numbers: 300 dpi becomes 11811, which reads back as about
        // 299.9994 dpi, so results are rounded before comparing.
        canvas.setDotsPerMeterX(qRound(300 / 0.0254));
        canvas.setDotsPerMeterY(qRound(600 / 0.0254));
        QCOMPARE(qRound(MMToPixels(&canvas, Axis::Horizontal, 25.4)), 300);
        QCOMPARE(qRound(MMToPixels(&canvas, Axis::Vertical, 25.4)), 600);
    }

    void screenGeometryRounding()
    {
        // At 96 dots per inch 10 mm is 37.795 pixels: stored as 38, read as 10.05.
        QCOMPARE(ScreenDpi(Axis::Horizontal), 96.0);
        QCOMPARE(MMToScreenPixels(Axis::Horizontal, 10.0), 38);
        QCOMPARE(ScreenPixelsToMMReading(Axis::Horizontal, 38), 10.05);
        QCOMPARE(ScreenPixelsToMMReading(Axis::Vertical, 0), 0.0);
    }

    void roundingRules_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("reading");
        QTest::addColumn<int>("pixel");
        // Pixels round half to even (1.5 and 2.5 both give 2, -2.5 gives -2), while readings round
        // to hundredths with halves away from zero (0.125 gives 0.13, -0.125 gives -0.13).
        QTest::newRow("half pixel up to even") << 1.5 << 1.5 << 2;
        QTest::newRow("half pixel down to even") << 2.5 << 2.5 << 2;
        QTest::newRow("negative half") << -2.5 << -2.5 << -2;
        QTest::newRow("decimal half away") << 0.125 << 0.13 << 0;
        QTest::newRow("negative decimal half away") << -0.125 << -0.13 << 0;
        QTest::newRow("below half") << 10.0449 << 10.04 << 10;
        // 1.005 is held as a double slightly below 1.005, so the reading rounds down to 1.0.
        QTest::newRow("binary just below half") << 1.005 << 1.0 << 1;
    }
    void roundingRules()
    {
        QFETCH(double, value);
        QFETCH(double, reading);
        QFETCH(int, pixel);
        QCOMPARE(RoundMMReading(value), reading);
        QCOMPARE(RoundToPixel(value), pixel);
    }
};

QTEST_MAIN(TestGeometry)
#include "tst_geometry.moc"
