// A 24-pin dot-matrix printer, as the forms are mostly printed on: a queue
// of the test spooler with CUPS's own sample driver ("Epson 24-Pin Series",
// at 180 dots per inch), whose jobs land as the bytes the printer would
// receive. The bytes are read back into the dots they put on paper; the
// calibration page is read by its fold, the readings entered, and every
// value of a sample then lands at its place, portrait and landscape.
// Linux-only, as CUPS is.
#include "common/Settings.h"
#include "controls/TQmImage.h"
#include "page/CalibrationSheet.h"
#include "page/PrintPipeline.h"
#include "page/Unt_Page.h"
#include "tests/TestFold.h"
#include "tests/TestHelpers.h"
#include "tests/TestPage.h"
#include "tests/TestPdf.h"
#include "tests/TestSheets.h"
#include "tests/TestSpooler.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <memory>

using namespace qm;

namespace {

const QString kDots = QStringLiteral("Qm418Dots");
constexpr int kDpi = 180;
// The driver's hard margins (HWMargins 18 points): its raster, and so the
// printer's first dot, starts there.
constexpr double kMarginMM = 18 * 25.4 / 72;

// The dots the ESC/P bytes of the sample driver put on a paper of `paperMM`
// (as fed, upright): bit images (ESC *) of 24 dots a column, placed by
// carriage returns, absolute moves (ESC $, sixtieths of an inch) and line
// feeds (ESC 3 spacing, 180ths of an inch). What else the driver sends sets
// the printer up and places nothing.
QImage paperOf(const QByteArray &bytes, const QSizeF &paperMM)
{
    QImage paper(qRound(paperMM.width() * kDpi / 25.4), qRound(paperMM.height() * kDpi / 25.4),
                 QImage::Format_Grayscale8);
    paper.fill(255);
    const int margin = qRound(kMarginMM * kDpi / 25.4);
    int x = 0;
    int y = 0;
    int spacing = 30;
    const auto at = [&](qsizetype i) { return i < bytes.size() ? quint8(bytes[i]) : 0; };
    for (qsizetype i = 0; i < bytes.size();) {
        const quint8 c = at(i++);
        if (c == '\r')
            x = 0;
        else if (c == '\n')
            y += spacing;
        if (c != 0x1b)
            continue;
        const char command = char(at(i++));
        if (command == '3') {
            spacing = at(i++);
        } else if (command == '$') {
            x = (at(i) | at(i + 1) << 8) * kDpi / 60;
            i += 2;
        } else if (command == 'C') {
            i += at(i) == 0 ? 2 : 1;
        } else if (QByteArrayLiteral("xUlQN+J").contains(command)) {
            i += 1;
        } else if (command == '*') {
            const int columns = at(i + 1) | at(i + 2) << 8;
            const int perColumn = at(i) >= 32 ? 3 : 1;
            i += 3;
            for (int column = 0; column < columns; ++column, ++x)
                for (int dot = 0; dot < 8 * perColumn; ++dot)
                    if (at(i + column * perColumn + dot / 8) & (0x80 >> dot % 8)
                        && paper.rect().contains(x + margin, y + dot + margin))
                        paper.setPixel(x + margin, y + dot + margin, 0);
            i += columns * perColumn;
        }
    }
    paper.setDotsPerMeterX(qRound(kDpi / 0.0254));
    paper.setDotsPerMeterY(qRound(kDpi / 0.0254));
    return paper;
}

// How the clerk turns the paper to read a landscape print: the way that
// puts the landscape calibration sheet's square (its first ink) at the top
// left, 90 or 270 degrees; 0 when neither does.
int landscapeTurn(const QImage &upright)
{
    const QRect corner(0, 0, qRound(25 * kDpi / 25.4), qRound(25 * kDpi / 25.4));
    for (const int degrees : {90, 270}) {
        const QImage turned = upright.transformed(QTransform().rotate(degrees));
        for (int y = corner.top(); y <= corner.bottom(); ++y)
            for (int x = corner.left(); x <= corner.right(); ++x)
                if (qGray(turned.pixel(x, y)) < 128)
                    return degrees;
    }
    return 0;
}

// The top-left corner of the ink within `search` (millimetres), in
// millimetres; none when there is none.
std::optional<QPointF> inkCorner(const QImage &paper, const QRectF &search)
{
    const double perMM = kDpi / 25.4;
    const QRect area = QRect(qRound(search.left() * perMM), qRound(search.top() * perMM),
                             qRound(search.width() * perMM), qRound(search.height() * perMM))
                           .intersected(paper.rect());
    std::optional<QPointF> corner;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(paper.pixel(x, y)) < 128)
                corner = QPointF(qMin(x / perMM, corner ? corner->x() : 1e9), qMin(y / perMM, corner ? corner->y() : 1e9));
    return corner;
}

} // namespace

class TestDotMatrix : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSpooler> m_spooler;
    QTemporaryDir m_drivers;
    int m_jobs = 0;

    // The bytes of the next job the queue received.
    QByteArray nextJob()
    {
        const QStringList jobs = m_spooler->Jobs(++m_jobs);
        if (jobs.size() < m_jobs)
            return QByteArray();
        return ReadBytes(jobs.at(m_jobs - 1));
    }

    static void placeSquare(TfrmPage &page, const QString &name, const QPointF &mm, double side = 5)
    {
        auto *picture = static_cast<TQmImage *>(PlaceControl(page, QStringLiteral("TQmImage"), name));
        picture->setStretch(true);
        picture->setStrImage(QString::fromLatin1(SolidJpeg(QSize(40, 40), Qt::black).toBase64()));
        picture->setIsPrint(1);
        picture->setMMLeft(mm.x());
        picture->setMMTop(mm.y());
        picture->setMMWidth(side);
        picture->setMMHeight(side);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_drivers.isValid());
        const QString made = RunTool(QStringLiteral("ppdc"), {QStringLiteral("-d"), m_drivers.path(),
                                                              QStringLiteral("/usr/share/cups/drv/sample.drv")});
        const QString ppd = m_drivers.filePath(QStringLiteral("epson24.ppd"));
        QVERIFY2(QFile::exists(ppd), qPrintable(made));
        m_spooler = std::make_unique<TestSpooler>();
        m_spooler->AddQueue(kDots, {QStringLiteral("-P"), ppd, QStringLiteral("-o"), QStringLiteral("Resolution=180dpi")});
        // This process prints through the test's scheduler only.
        qputenv("CUPS_SERVER", m_spooler->Environment().value(QStringLiteral("CUPS_SERVER")).toLocal8Bit());
    }

    // The clerk folds the calibration page printed on the template's paper
    // and enters the two readings (for landscape, those of the landscape
    // sheet besides the portrait ones); the sample then prints within
    // 0.3 mm of where a printer without margins puts it, its places.
    void readingsPutEveryValueInPlace_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("portrait") << 0;
        QTest::newRow("landscape") << 1;
    }
    void readingsPutEveryValueInPlace()
    {
        QFETCH(int, direction);
        PageFixture fixture;
        TfrmPage &page = *fixture.page;
        page.setMMWidth(210);
        page.setMMHeight(99);
        page.setPrintDir(direction);
        const QList<QPointF> places{{30, 25}, {120, 60}, {185, 80}};
        for (int i = 0; i < places.size(); ++i)
            placeSquare(page, QStringLiteral("Qm%1").arg(i + 1), places[i]);
        const QSizeF upright = PaperForm(page).size(QPageSize::Millimeter);
        int turn = 0;
        const auto asPrinted = [&](const QByteArray &bytes) {
            return paperOf(bytes, upright).transformed(QTransform().rotate(turn));
        };

        PrinterProfile profile;
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setPrinterName(kDots);
            PrintCalibrationPage(printer, &page, QPageLayout::Portrait);
        }
        const QImage portrait = paperOf(nextJob(), upright);
        const std::optional<double> left = FoldReading(portrait, true, kDpi, kDpi);
        const std::optional<double> top = FoldReading(portrait, false, kDpi, kDpi);
        QVERIFY2(left && top, "no scales on the portrait sheet");
        profile.offSetX = std::round(*left * 10) / 10;
        profile.offSetY = std::round(*top * 10) / 10;
        if (direction != 0) {
            {
                QPrinter printer(QPrinter::HighResolution);
                printer.setPrinterName(kDots);
                PrintCalibrationPage(printer, &page);
            }
            const QImage sheet = paperOf(nextJob(), upright);
            turn = landscapeTurn(sheet);
            QVERIFY(turn != 0);
            const QImage landscape = sheet.transformed(QTransform().rotate(turn));
            const std::optional<double> across = FoldReading(landscape, true, kDpi, kDpi);
            const std::optional<double> down = FoldReading(landscape, false, kDpi, kDpi);
            QVERIFY2(across && down, "no scales on the landscape sheet");
            const QPointF adjustment = LandscapeAdjustment(QPointF(profile.offSetX, profile.offSetY),
                                                           QPointF(std::round(*across * 10) / 10, std::round(*down * 10) / 10));
            profile.abeamX = adjustment.x();
            profile.abeamY = adjustment.y();
        }
        WritePrinterProfile(kDots, profile);

        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setPrinterName(kDots);
            PrintPage(page, printer);
        }
        const QImage printed = asPrinted(nextJob());
        for (const QPointF &place : places) {
            const std::optional<QPointF> ink = inkCorner(printed, QRectF(place - QPointF(4, 4), QSizeF(8, 8)));
            QVERIFY2(ink, qPrintable(QStringLiteral("nothing printed near %1, %2").arg(place.x()).arg(place.y())));
            QVERIFY2(qAbs(ink->x() - place.x()) <= 0.3 && qAbs(ink->y() - place.y()) <= 0.3,
                     qPrintable(QStringLiteral("%1, %2 printed at %3, %4 (offsets %5 %6, adjustment %7 %8)")
                                    .arg(place.x())
                                    .arg(place.y())
                                    .arg(ink->x())
                                    .arg(ink->y())
                                    .arg(profile.offSetX)
                                    .arg(profile.offSetY)
                                    .arg(profile.abeamX)
                                    .arg(profile.abeamY)));
        }
    }

    // With a scale of 1.004 across, 200 mm between two values print as
    // 200.8 mm, a dot either way.
    void scaleStretchesThePrint()
    {
        PageFixture fixture;
        TfrmPage &page = *fixture.page;
        page.setMMWidth(230);
        page.setMMHeight(60);
        placeSquare(page, QStringLiteral("Qm1"), QPointF(10, 20));
        placeSquare(page, QStringLiteral("Qm2"), QPointF(210, 20));
        WritePrinterProfile(kDots, PrinterProfile{kMarginMM, kMarginMM, 0, 0, 1.004, 1});
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setPrinterName(kDots);
            PrintPage(page, printer);
        }
        const QImage printed = paperOf(nextJob(), QSizeF(230, 60));
        const std::optional<QPointF> first = inkCorner(printed, QRectF(0, 10, 30, 30));
        const std::optional<QPointF> second = inkCorner(printed, QRectF(195, 10, 35, 30));
        QVERIFY(first && second);
        const double distance = second->x() - first->x();
        QVERIFY2(qAbs(distance - 200.8) <= 25.4 / kDpi, qPrintable(QString::number(distance)));
    }
};

QTEST_MAIN(TestDotMatrix)
#include "tst_dotmatrix.moc"
