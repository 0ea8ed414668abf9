// The calibration read by folding, checked on the paper real printers put
// out, through queues of the test spooler: one without margins and one with
// 10 mm hard margins all round (cups-pdf's driver, its PostScript turned
// into PDF as cups-pdf does, read back with poppler), and a 24-pin
// dot-matrix printer, as the forms are mostly printed on: CUPS's own sample
// driver ("Epson 24-Pin Series", at 180 dots per inch) sending to a printer
// on a local port that the test plays, whose bytes are read back into the
// dots they put on paper. On each, the calibration page is read by its
// fold, the readings entered, and every value of a sample then lands where
// the queue without margins puts it, portrait and landscape.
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
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <functional>
#include <map>
#include <memory>

using namespace qm;

namespace {

const QString kPlain = QStringLiteral("Qm418Plain");
const QString kMargins = QStringLiteral("Qm418Margins");
const QString kDots = QStringLiteral("Qm418Dots");
// cups-pdf's driver, printable to the paper's edge.
const QString kPdfDriver = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
// The PDF queues' paper is read at this resolution.
constexpr int kPdfDpi = 360;
constexpr int kDpi = 180;
// The dot-matrix driver's hard margins (HWMargins 18 points): its raster,
// and so the printer's first dot, starts there.
constexpr double kMarginMM = 18 * 25.4 / 72;
// The sample's values, 5 mm squares, on a 210 x 99 mm form.
const QList<QPointF> kPlaces{{30, 25}, {120, 60}, {185, 80}};

// The PPD `ppd` with hard margins of `points` on every side: for custom
// paper (HWMargins) and for each of its papers (ImageableArea, lower left
// and upper right corner from the lower left).
QByteArray withMargins(const QByteArray &ppd, double points)
{
    QString text = QString::fromLatin1(ppd);
    const QString m = QString::number(points);
    text.replace(QRegularExpression(QStringLiteral("^\\*HWMargins:.*$"), QRegularExpression::MultilineOption),
                 QStringLiteral("*HWMargins: %1 %1 %1 %1").arg(m));
    static const QRegularExpression area(QStringLiteral("^(\\*ImageableArea [^:]*: )\"([0-9. ]+)\"$"),
                                         QRegularExpression::MultilineOption);
    QString result;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : area.globalMatch(text)) {
        const QStringList corners = match.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        result += text.mid(from, match.capturedStart() - from) + match.captured(1)
                  + QStringLiteral("\"%1 %2 %3 %4\"")
                        .arg(corners.value(0).toDouble() + points)
                        .arg(corners.value(1).toDouble() + points)
                        .arg(corners.value(2).toDouble() - points)
                        .arg(corners.value(3).toDouble() - points);
        from = match.capturedEnd();
    }
    return (result + text.mid(from)).toLatin1();
}

double dpiOf(const QImage &paper)
{
    return paper.dotsPerMeterX() * 0.0254;
}

bool near(const QPointF &a, const QPointF &b)
{
    return qAbs(a.x() - b.x()) <= 0.3 && qAbs(a.y() - b.y()) <= 0.3;
}

QString landing(const QPointF &printed, const QPointF &wanted)
{
    return QStringLiteral("printed at %1, %2 instead of %3, %4")
        .arg(printed.x())
        .arg(printed.y())
        .arg(wanted.x())
        .arg(wanted.y());
}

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
    const int side = qRound(25 * dpiOf(upright) / 25.4);
    const QRect corner(0, 0, side, side);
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
    const double perMM = dpiOf(paper) / 25.4;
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
    // The dot-matrix printer: the queue's socket backend connects here and
    // sends the job's bytes.
    QTcpServer m_printer;
    int m_jobs = 0;
    // Where the sample's values land on the queue without margins, once
    // calibrated, by direction.
    std::map<int, QList<QPointF>> m_plainInks;

    // The bytes the dot-matrix printer receives for the next job.
    QByteArray receivedJob()
    {
        if (!m_printer.waitForNewConnection(60000))
            return QByteArray();
        const std::unique_ptr<QTcpSocket> link(m_printer.nextPendingConnection());
        QByteArray bytes;
        while (link->waitForReadyRead(30000))
            bytes += link->readAll();
        return bytes + link->readAll();
    }

    // The paper of the next job on `queue`, as fed and seen from its
    // printed side: the dots the dot-matrix printer makes on a paper of
    // `uprightMM`, or the page of the PostScript the other queues' driver
    // sends, rendered.
    QImage printedPaper(const QString &queue, const QSizeF &uprightMM)
    {
        if (queue == kDots)
            return paperOf(receivedJob(), uprightMM);
        const QStringList jobs = m_spooler->Jobs(++m_jobs);
        if (jobs.size() < m_jobs)
            return QImage();
        const QString pdf = m_drivers.filePath(QStringLiteral("job.pdf"));
        RunTool(QStringLiteral("ps2pdf"), {jobs.at(m_jobs - 1), pdf});
        QImage paper = RenderedPdf(pdf, kPdfDpi);
        paper.setDotsPerMeterX(qRound(kPdfDpi / 0.0254));
        paper.setDotsPerMeterY(qRound(kPdfDpi / 0.0254));
        return paper;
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

    // The clerk folds the calibration page printed on `queue` on the
    // sample's paper and enters the two readings (for landscape, those of
    // the landscape sheet besides the portrait ones); then the sample is
    // printed there, and `inks` are the top-left corners of its values'
    // ink, as the clerk holds the paper to read it.
    void calibrateAndPrint(const QString &queue, int direction, QList<QPointF> &inks)
    {
        PageFixture fixture;
        TfrmPage &page = *fixture.page;
        page.setMMWidth(210);
        page.setMMHeight(99);
        page.setPrintDir(direction);
        for (int i = 0; i < kPlaces.size(); ++i)
            placeSquare(page, QStringLiteral("Qm%1").arg(i + 1), kPlaces[i]);
        const QSizeF upright = PaperForm(page).size(QPageSize::Millimeter);
        const auto print = [&](const std::function<void(QPrinter &)> &job) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setPrinterName(queue);
            job(printer);
        };

        PrinterProfile profile;
        print([&](QPrinter &printer) { PrintCalibrationPage(printer, &page, QPageLayout::Portrait); });
        const QImage portrait = printedPaper(queue, upright);
        const std::optional<double> left = FoldReading(portrait, true, dpiOf(portrait), dpiOf(portrait));
        const std::optional<double> top = FoldReading(portrait, false, dpiOf(portrait), dpiOf(portrait));
        QVERIFY2(left && top, "no scales on the portrait sheet");
        profile.offSetX = std::round(*left * 10) / 10;
        profile.offSetY = std::round(*top * 10) / 10;
        int turn = 0;
        if (direction != 0) {
            print([&](QPrinter &printer) { PrintCalibrationPage(printer, &page); });
            const QImage sheet = printedPaper(queue, upright);
            turn = landscapeTurn(sheet);
            QVERIFY(turn != 0);
            const QImage landscape = sheet.transformed(QTransform().rotate(turn));
            const std::optional<double> across = FoldReading(landscape, true, dpiOf(sheet), dpiOf(sheet));
            const std::optional<double> down = FoldReading(landscape, false, dpiOf(sheet), dpiOf(sheet));
            QVERIFY2(across && down, "no scales on the landscape sheet");
            const QPointF adjustment = LandscapeAdjustment(QPointF(profile.offSetX, profile.offSetY),
                                                           QPointF(std::round(*across * 10) / 10, std::round(*down * 10) / 10));
            profile.abeamX = adjustment.x();
            profile.abeamY = adjustment.y();
        }
        WritePrinterProfile(queue, profile);

        print([&](QPrinter &printer) { PrintPage(page, printer); });
        const QImage printed = printedPaper(queue, upright).transformed(QTransform().rotate(turn));
        for (const QPointF &place : kPlaces) {
            const std::optional<QPointF> ink = inkCorner(printed, QRectF(place - QPointF(4, 4), QSizeF(8, 8)));
            QVERIFY2(ink, qPrintable(QStringLiteral("%1: nothing printed near %2, %3 (offsets %4 %5, adjustment %6 %7)")
                                         .arg(queue)
                                         .arg(place.x())
                                         .arg(place.y())
                                         .arg(profile.offSetX)
                                         .arg(profile.offSetY)
                                         .arg(profile.abeamX)
                                         .arg(profile.abeamY)));
            inks << *ink;
        }
    }

    // Where the values land on the queue without margins once calibrated:
    // at their places, where the form expects them.
    void plainInks(int direction, QList<QPointF> &inks)
    {
        if (!m_plainInks.count(direction)) {
            QList<QPointF> landed;
            calibrateAndPrint(kPlain, direction, landed);
            if (QTest::currentTestFailed())
                return;
            for (int i = 0; i < kPlaces.size(); ++i)
                QVERIFY2(near(landed[i], kPlaces[i]),
                         qPrintable(QStringLiteral("without margins, ") + landing(landed[i], kPlaces[i])));
            m_plainInks[direction] = landed;
        }
        inks = m_plainInks[direction];
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_drivers.isValid());
        const QString made = RunTool(QStringLiteral("ppdc"), {QStringLiteral("-d"), m_drivers.path(),
                                                              QStringLiteral("/usr/share/cups/drv/sample.drv")});
        const QString dots = m_drivers.filePath(QStringLiteral("epson24.ppd"));
        QVERIFY2(QFile::exists(dots), qPrintable(made));
        QVERIFY(QFile::exists(kPdfDriver));
        const QString margined = m_drivers.filePath(QStringLiteral("margins.ppd"));
        QFile marginedFile(margined);
        QVERIFY(marginedFile.open(QIODevice::WriteOnly));
        marginedFile.write(withMargins(ReadBytes(kPdfDriver), 10 * 72 / 25.4));
        marginedFile.close();
        QVERIFY(m_printer.listen(QHostAddress::LocalHost));
        m_spooler = std::make_unique<TestSpooler>();
        m_spooler->AddQueue(kPlain, {QStringLiteral("-P"), kPdfDriver});
        m_spooler->AddQueue(kMargins, {QStringLiteral("-P"), margined});
        m_spooler->AddQueue(kDots, {QStringLiteral("-P"), dots, QStringLiteral("-o"), QStringLiteral("Resolution=180dpi")},
                            QStringLiteral("socket://127.0.0.1:%1/?snmp=false").arg(m_printer.serverPort()));
        // This process prints through the test's scheduler only.
        qputenv("CUPS_SERVER", m_spooler->Environment().value(QStringLiteral("CUPS_SERVER")).toLocal8Bit());
    }

    // Calibrated by the readings of its own sheet, every queue prints the
    // sample's values within 0.3 mm of where the queue without margins
    // prints them (at their places), portrait and landscape.
    void readingsPutEveryValueInPlace_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("direction");
        for (const QString &queue : {kMargins, kDots})
            for (const int direction : {0, 1})
                QTest::addRow("%s %s", qPrintable(queue), direction ? "landscape" : "portrait") << queue << direction;
    }
    void readingsPutEveryValueInPlace()
    {
        QFETCH(QString, queue);
        QFETCH(int, direction);
        QList<QPointF> plain;
        plainInks(direction, plain);
        if (QTest::currentTestFailed())
            return;
        QList<QPointF> inks;
        calibrateAndPrint(queue, direction, inks);
        if (QTest::currentTestFailed())
            return;
        for (int i = 0; i < kPlaces.size(); ++i)
            QVERIFY2(near(inks[i], plain[i]),
                     qPrintable(landing(inks[i], plain[i]) + QStringLiteral(", where the queue without margins prints")));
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
        const QImage printed = printedPaper(kDots, QSizeF(230, 60));
        const std::optional<QPointF> first = inkCorner(printed, QRectF(0, 10, 30, 30));
        const std::optional<QPointF> second = inkCorner(printed, QRectF(195, 10, 35, 30));
        QVERIFY(first && second);
        const double distance = second->x() - first->x();
        QVERIFY2(qAbs(distance - 200.8) <= 25.4 / kDpi, qPrintable(QString::number(distance)));
    }
};

QTEST_MAIN(TestDotMatrix)
#include "tst_dotmatrix.moc"
