#include "app/Unt_Main.h"
#include "common/QmError.h"
#include "common/Settings.h"
#include "controls/PrintCanvas.h"
#include "controls/TQmControl.h"
#include "controls/TQmImage.h"
#include "page/PrintPipeline.h"
#include "page/Unt_Page.h"
#include "page/Unt_PrintDlg.h"
#include "targets/TargetStore.h"
#include "page/CalibrationSheet.h"
#include "tests/TestDialogs.h"
#include "tests/TestFold.h"
#include "tests/TestPage.h"
#include "tests/TestPdf.h"
#include "tests/TestProgramFolder.h"
#include "tests/TestHelpers.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace qm;

namespace {

constexpr double kPointMM = 25.4 / 72;

// A control whose printing fails, as a control with a broken value would.
class FailingControl : public TQmControl {
    Q_OBJECT
public:
    using TQmControl::TQmControl;
    void PrintSelf(PrintCanvas *) override { throw QmError(QStringLiteral("无法打印")); }
};

// The page's top-left part as pdftoppm renders it.
QImage rendered(const QString &pdf, int dpi, const QSize &part = QSize(3000, 1500))
{
    const QString stem = pdf + QStringLiteral(".page");
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                     QStringLiteral("-W"), QString::number(part.width()), QStringLiteral("-H"),
                                     QString::number(part.height()), QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".pgm"));
}

bool hasInk(const QImage &image, const QRect &wanted)
{
    const QRect area = wanted.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}



enum class PromptAction { None, Escape, Ok, NotShowThenCancel };

} // namespace

Q_DECLARE_METATYPE(PromptAction)

class TestPrintPipeline : public QObject {
    Q_OBJECT

    std::unique_ptr<PageFixture> m_fixture;
    TfrmPage *m_page = nullptr;
    QTemporaryDir m_output;

    QString pdfPath(const QString &name) const { return m_output.filePath(name + QStringLiteral(".pdf")); }

    // A PDF printer at 600 dots per inch whose layout carries margins, as a
    // print dialog may leave them. They are no printer's: a PDF writer can
    // print to the paper's edge, so its printable area's corner, where every
    // print starts, is the paper's corner.
    void preparePdfPrinter(QPrinter &printer, const QString &pdf)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(600);
        printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    }

    TQmControl *placeEdit(const QString &name, const QString &text, double left, double top)
    {
        TQmControl *edit = PlaceControl(*m_page, QStringLiteral("TQmEdit"), name);
        edit->setProperty("Text", text);
        edit->setMMLeft(left);
        edit->setMMTop(top);
        return edit;
    }

private slots:
    void initTestCase()
    {
        // No spooler answers: this machine has no printer at all.
        qputenv("CUPS_SERVER", QByteArray("/nonexistent/qm418/cups.sock"));
        QVERIFY(m_output.isValid());
    }
    void init()
    {
        m_fixture = std::make_unique<PageFixture>();
        m_page = m_fixture->page;
        LoadControlResources();
    }
    void cleanup()
    {
        m_fixture.reset();
    }

    void paperFormIsTheTemplateSizeInTenths_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QSizeF>("form");
        QTest::newRow("portrait 210.08 x 99.75") << 210.08 << 99.75 << 0 << QSizeF(210.1, 99.8);
        QTest::newRow("landscape: width and height swap") << 210.08 << 99.75 << 1 << QSizeF(99.8, 210.1);
        QTest::newRow("a half goes to the even tenth") << 86.25 << 95.25 << 0 << QSizeF(86.2, 95.2);
    }
    void paperFormIsTheTemplateSizeInTenths()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, direction);
        QFETCH(QSizeF, form);
        m_page->setMMWidth(width);
        m_page->setMMHeight(height);
        m_page->setPrintDir(direction);
        QCOMPARE(m_page->MMWidth(), width);
        const QPageSize size = PaperForm(*m_page);
        QCOMPARE(size.name(), QStringLiteral("Qm418Print"));
        QCOMPARE(size.size(QPageSize::Millimeter), form);
    }

    void printedPageHasTheTemplateSizeAndValues_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QPageLayout::Orientation>("before");
        QTest::newRow("portrait on a landscape printer") << 0 << QPageLayout::Landscape;
        QTest::newRow("landscape on a portrait printer") << 1 << QPageLayout::Portrait;
    }
    void printedPageHasTheTemplateSizeAndValues()
    {
        QFETCH(int, direction);
        QFETCH(QPageLayout::Orientation, before);
        m_page->setMMWidth(210.08);
        m_page->setMMHeight(99.75);
        m_page->setPrintDir(direction);
        placeEdit(QStringLiteral("Qm1"), QStringLiteral("ABC123"), 20, 30);
        placeEdit(QStringLiteral("Qm2"), QStringLiteral("收款人甲"), 60, 50);

        const QString pdf = pdfPath(QStringLiteral("page%1").arg(direction));
        QPrinter printer(QPrinter::HighResolution);
        preparePdfPrinter(printer, pdf);
        printer.setPageOrientation(before);
        PrintPage(*m_page, printer);

        // The drawing runs along the template; Qt writes the PDF page in
        // whole points, so half a point is added to the tenth's rounding.
        const QSizeF page = PdfPageSize(pdf);
        const double tolerance = 0.1 + kPointMM / 2;
        QVERIFY2(qAbs(page.width() - 210.08) <= tolerance, qPrintable(QString::number(page.width())));
        QVERIFY2(qAbs(page.height() - 99.75) <= tolerance, qPrintable(QString::number(page.height())));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("ABC123")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("收款人甲")), qPrintable(text));
        // Nothing of the job's set-up stays for the next one but the form.
        QCOMPARE(printer.pageLayout().orientation(), before);
        QCOMPARE(printer.pageLayout().pageSize().name(), QStringLiteral("Qm418Print"));
    }

    void picturesPrintOnlyWhenMeantForPaper_data()
    {
        QTest::addColumn<int>("isPrint");
        QTest::addColumn<bool>("ink");
        QTest::newRow("background picture (IsPrint 0)") << 0 << false;
        QTest::newRow("picture to print (IsPrint 1)") << 1 << true;
    }
    void picturesPrintOnlyWhenMeantForPaper()
    {
        QFETCH(int, isPrint);
        QFETCH(bool, ink);
        m_page->setMMWidth(150);
        m_page->setMMHeight(100);
        auto *picture = qobject_cast<TQmImage *>(PlaceControl(*m_page, QStringLiteral("TQmImage"), "Qm1"));
        picture->setStretch(true);
        picture->setStrImage(QString::fromLatin1(SolidJpeg(QSize(60, 40), Qt::black).toBase64()));
        picture->setMMLeft(50);
        picture->setMMTop(40);
        picture->setMMWidth(40);
        picture->setMMHeight(30);
        picture->setIsPrint(isPrint);
        m_page->CreateNameTags();

        const QString pdf = pdfPath(QStringLiteral("picture%1").arg(isPrint));
        QPrinter printer(QPrinter::HighResolution);
        preparePdfPrinter(printer, pdf);
        PrintPage(*m_page, printer);

        // At 72 dots per inch a pixel is a point; the picture's middle lies
        // 20 mm and 15 mm into it, less the offsets of 5 mm.
        const QImage image = rendered(pdf, 72);
        const QPoint middle(qRound(65 / kPointMM), qRound(50 / kPointMM));
        QCOMPARE(hasInk(image, QRect(middle - QPoint(10, 10), QSize(21, 21))), ink);
        // The name tags stay off paper.
        QVERIFY(!PdfText(pdf).contains(QStringLiteral("Qm1")));
    }

    void jobEndsWhenAControlFails()
    {
        m_page->setMMWidth(100);
        m_page->setMMHeight(80);
        placeEdit(QStringLiteral("Qm1"), QStringLiteral("BEFORE1"), 10, 10);
        new FailingControl(m_page);

        const QString pdf = pdfPath(QStringLiteral("failing"));
        QPrinter printer(QPrinter::HighResolution);
        preparePdfPrinter(printer, pdf);
        QVERIFY_THROWS_EXCEPTION(QmError, PrintPage(*m_page, printer));
        QVERIFY(printer.printerState() != QPrinter::Active);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        // The job was closed: the file is a whole PDF with what came first.
        QVERIFY(PdfText(pdf).contains(QStringLiteral("BEFORE1")));
    }

    // The square's outer corner is the drawing origin and its sides a
    // visible line; the four lines below it are text of a readable size
    // that never overlaps, whatever the printer's resolution.
    void calibrationPageReadsAlikeAtEveryResolution_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("300 dpi") << 300;
        QTest::newRow("600 dpi") << 600;
        QTest::newRow("1200 dpi") << 1200;
    }
    void calibrationPageReadsAlikeAtEveryResolution()
    {
        QFETCH(int, dpi);
        const QString pdf = pdfPath(QStringLiteral("calibration%1").arg(dpi));
        QPrinter printer(QPrinter::HighResolution);
        preparePdfPrinter(printer, pdf);
        printer.setResolution(dpi);
        PrintCalibrationPage(printer);

        // Read at 600 dots per inch: 20 mm are 472 pixels, 0 to 471. Along
        // the middle row and column only the square's sides are inked.
        const QImage image = rendered(pdf, 600);
        const int inside = 236;
        const auto inked = [&](bool alongX, int at) {
            return qGray(alongX ? image.pixel(at, inside) : image.pixel(inside, at)) < 250;
        };
        for (const bool alongX : {true, false}) {
            QList<int> ink;
            for (int at = 0; at < 480; ++at)
                if (inked(alongX, at))
                    ink << at;
            QVERIFY(!ink.isEmpty());
            QVERIFY2(ink.first() <= 1 && qAbs(ink.last() - 471) <= 1,
                     qPrintable(QStringLiteral("%1..%2").arg(ink.first()).arg(ink.last())));
            int side = 0;
            while (inked(alongX, ink.first() + side))
                ++side;
            const double sideMM = side * 25.4 / 600;
            QVERIFY2(sideMM >= 0.2 && sideMM <= 0.5, qPrintable(QStringLiteral("side %1 mm").arg(sideMM)));
        }

        // The instruction under the square, in lines of a readable size
        // that never overlap; the scales read 0 on a PDF, which reaches
        // the paper's edge.
        const QStringList lines{QStringLiteral("校准页：不用尺子读出偏移"),
                                QStringLiteral("1、左右对折，两边对齐：折痕在上方刻度上的读数为左偏移。"),
                                QStringLiteral("2、上下对折，两边对齐：折痕在右侧刻度上的读数为顶偏移。"),
                                QStringLiteral("3、折痕与斜线相交在第几条细线，小数点后就是几。"),
                                QStringLiteral("4、两个读数填入“偏移量设置”的左偏移和顶偏移。"),
                                QStringLiteral("5、用尺量得两条长度不符时，按量得长度修正比例。")};
        double below = 20;
        for (const QString &line : lines) {
            const QRectF box = PdfWordBox(pdf, 0, line);
            QVERIFY2(box.height() >= 3 && box.height() <= 6,
                     qPrintable(QStringLiteral("%1: %2 mm tall").arg(line).arg(box.height())));
            QVERIFY2(box.top() >= below,
                     qPrintable(QStringLiteral("%1: top %2 mm, above %3 mm").arg(line).arg(box.top()).arg(below)));
            below = box.bottom();
        }
        // Read at 300 dots per inch: a whole sheet at 600 is more than
        // QImage loads.
        const QImage paper = RenderedPdf(pdf, 300);
        for (const bool across : {true, false}) {
            const std::optional<double> reading = FoldReading(paper, across, 300, 300);
            // A pixel of the picture and the page's whole points off a tenth.
            QVERIFY2(reading && qAbs(*reading) <= 0.15, qPrintable(QString::number(reading.value_or(99))));
        }
    }

    // A printer draws from the corner of its printable area, wherever that
    // lies, and may feed a little long: the crease of the folded sheet
    // reads the corner's distance from the paper's edges, to a tenth of a
    // millimetre, at a dot-matrix printer's coarse resolution too, and with
    // the printer's scale correction the stretch does not change it.
    void foldedSheetReadsTheOffsets_data()
    {
        QTest::addColumn<QPointF>("corner");
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<QPointF>("dpi");
        QTest::addColumn<double>("stretch");
        QTest::newRow("to the edge") << QPointF(0, 0) << QSizeF(210, 99) << QPointF(600, 600) << 1.0;
        QTest::newRow("10 mm margins") << QPointF(10, 10) << QSizeF(210, 99) << QPointF(600, 600) << 1.0;
        QTest::newRow("uneven, small paper") << QPointF(4.2, 17.75) << QSizeF(180.5, 90) << QPointF(300, 300) << 1.0;
        QTest::newRow("outside the paper") << QPointF(-2.5, 24.3) << QSizeF(297, 210) << QPointF(600, 600) << 1.0;
        QTest::newRow("dot matrix 360 x 180") << QPointF(6.35, 8.8) << QSizeF(210, 99) << QPointF(360, 180) << 1.0;
        QTest::newRow("feeding 0.4 % long") << QPointF(6.35, 8.8) << QSizeF(210, 99) << QPointF(600, 600) << 1.004;
    }
    void foldedSheetReadsTheOffsets()
    {
        QFETCH(QPointF, corner);
        QFETCH(QSizeF, paper);
        QFETCH(QPointF, dpi);
        QFETCH(double, stretch);
        QImage sheet(qRound(paper.width() * dpi.x() / 25.4), qRound(paper.height() * dpi.y() / 25.4),
                     QImage::Format_RGB32);
        sheet.setDotsPerMeterX(qRound(dpi.x() / 0.0254));
        sheet.setDotsPerMeterY(qRound(dpi.y() / 0.0254));
        sheet.fill(Qt::white);
        {
            QPainter painter(&sheet);
            painter.translate(corner.x() * dpi.x() / 25.4, corner.y() * dpi.y() / 25.4);
            painter.scale(stretch, stretch);
            DrawCalibrationSheet(painter, sheet, paper, QPointF(1 / stretch, 1 / stretch), false, 40);
        }
        const std::optional<double> left = FoldReading(sheet, true, dpi.x(), dpi.y());
        const std::optional<double> top = FoldReading(sheet, false, dpi.x(), dpi.y());
        QVERIFY2(left && top, "no scale found");
        QVERIFY2(qAbs(*left - corner.x()) <= 0.1 && qAbs(*top - corner.y()) <= 0.1,
                 qPrintable(QStringLiteral("read %1 %2").arg(*left).arg(*top)));
    }

    // The landscape sheet's readings give the adjustment that puts a
    // landscape value where a portrait one lands: a printer with 10 mm
    // margins all round needs -20 mm down.
    void landscapeReadingsGiveTheAdjustment()
    {
        QCOMPARE(LandscapeAdjustment(QPointF(10, 10), QPointF(10, 10)), QPointF(0, -20));
        QCOMPARE(LandscapeAdjustment(QPointF(6, 8.8), QPointF(4.7, 6)), QPointF(8.8 - 4.7, -6 - 6));
    }

    // A printer's scale stretches every distance from the drawing origin:
    // 200 mm between two values print as 200.8 mm with 1.004, along the
    // portrait paper's width the scale x, in landscape the scale y.
    void scaleStretchesDistances_data()
    {
        QTest::addColumn<bool>("rotated");
        QTest::addColumn<QPointF>("scale");
        QTest::newRow("portrait") << false << QPointF(1.004, 1);
        QTest::newRow("landscape") << true << QPointF(1, 1.004);
    }
    void scaleStretchesDistances()
    {
        QFETCH(bool, rotated);
        QFETCH(QPointF, scale);
        m_page->setMMWidth(230);
        m_page->setMMHeight(60);
        for (const double left : {10.0, 210.0}) {
            auto *picture = static_cast<TQmImage *>(
                PlaceControl(*m_page, QStringLiteral("TQmImage"), QStringLiteral("Qm%1").arg(int(left))));
            picture->setStretch(true);
            picture->setStrImage(QString::fromLatin1(SolidJpeg(QSize(40, 40), Qt::black).toBase64()));
            picture->setIsPrint(1);
            picture->setMMLeft(left);
            picture->setMMTop(20);
            picture->setMMWidth(5);
            picture->setMMHeight(5);
        }
        constexpr int dpi = 600;
        QImage paper(qRound(230 * dpi / 25.4), qRound(60 * dpi / 25.4), QImage::Format_RGB32);
        paper.setDotsPerMeterX(qRound(dpi / 0.0254));
        paper.setDotsPerMeterY(qRound(dpi / 0.0254));
        paper.fill(Qt::white);
        {
            QPainter painter(&paper);
            const PrintJob job{0, 0, rotated, 0, 0, scale.x(), scale.y()};
            RenderPage(*m_page, painter, paper, job);
        }
        const QList<double> edges = InkRuns(paper, true, qRound(22 * dpi / 25.4));
        QCOMPARE(edges.size(), 2);
        const double distance = (edges[1] - edges[0]) * 25.4 / dpi;
        QVERIFY2(qAbs(distance - 200.8) <= 0.05, qPrintable(QString::number(distance)));
    }

    // Which calibration a job prints by: a printer's own profile; without
    // one the workstation's offsets (the page's) where Cfg.ini holds them,
    // else the driver's corner, 5 and 5 where no driver answers; a printer
    // without a name (a PDF) the page's.
    void jobTakesThePrintersCalibration_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QPointF>("offsets");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("calibrated");
        const QByteArray profile = "[Printer Ghost]\r\nOffSetX=3.5\r\nOffSetY=6\r\nScaleX=1.004\r\n";
        QTest::newRow("own profile") << "ghost" << QByteArray("[PrintSet]\r\nOffSetX=1\r\n" + profile)
                                     << QPointF(3.5, 6) << 1.004 << true;
        QTest::newRow("workstation offsets") << "Other" << QByteArray("[PrintSet]\r\nOffSetX=1\r\n" + profile)
                                             << QPointF(7, 8) << 1.0 << true;
        QTest::newRow("nothing: driver, none") << "Other" << profile << QPointF(5, 5) << 1.0 << false;
        QTest::newRow("PDF printer") << "" << profile << QPointF(7, 8) << 1.0 << false;
    }
    void jobTakesThePrintersCalibration()
    {
        QFETCH(QString, printer);
        QFETCH(QByteArray, ini);
        QFETCH(QPointF, offsets);
        QFETCH(double, scale);
        QFETCH(bool, calibrated);
        m_fixture->folder.write("Cfg.ini", ini);
        m_page->setOffSetX(7);
        m_page->setOffSetY(8);
        const PrintJob job = PrintJobOf(*m_page, printer);
        QCOMPARE(QPointF(job.offSetX, job.offSetY), offsets);
        QCOMPARE(job.scaleX, scale);
        QCOMPARE(PrinterIsCalibrated(printer), calibrated);
    }

    // On the paper form and orientation of the template shown, where its
    // offsets apply; with none shown, on the printer's current paper.
    void calibrationPageTakesTheShownTemplatesPaper_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QSizeF>("paper");
        QTest::newRow("no template") << false << 0 << QSizeF(148, 210);
        QTest::newRow("portrait template") << true << 0 << QSizeF(180.5, 90);
        QTest::newRow("landscape template") << true << 1 << QSizeF(180.5, 90);
    }
    void calibrationPageTakesTheShownTemplatesPaper()
    {
        QFETCH(bool, shown);
        QFETCH(int, direction);
        QFETCH(QSizeF, paper);
        m_page->setMMWidth(180.5);
        m_page->setMMHeight(90);
        m_page->setPrintDir(direction);
        const QString pdf = pdfPath(QStringLiteral("calibration-paper"));
        QPrinter printer(QPrinter::HighResolution);
        preparePdfPrinter(printer, pdf);
        printer.setPageSize(QPageSize(QPageSize::A5));
        PrintCalibrationPage(printer, shown ? m_page : nullptr);
        const QSizeF page = PdfPageSize(pdf);
        const double tolerance = 0.1 + kPointMM / 2;
        QVERIFY2(qAbs(page.width() - paper.width()) <= tolerance && qAbs(page.height() - paper.height()) <= tolerance,
                 qPrintable(QStringLiteral("%1 x %2 mm").arg(page.width()).arg(page.height())));
    }

    // ---------------------------------------------------- the commands

    void promptDecidesWhetherToPrint_data()
    {
        QTest::addColumn<bool>("askFirst");
        QTest::addColumn<PromptAction>("action");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<bool>("askNext");
        QTest::newRow("Esc cancels") << true << PromptAction::Escape << false << true;
        QTest::newRow("确定 prints") << true << PromptAction::Ok << true << true;
        QTest::newRow("不再提示 and 取消: nothing printed, not asked again")
            << true << PromptAction::NotShowThenCancel << false << false;
        QTest::newRow("switched off: prints at once") << false << PromptAction::None << true << false;
    }
    void promptDecidesWhetherToPrint()
    {
        QFETCH(bool, askFirst);
        QFETCH(PromptAction, action);
        QFETCH(bool, printed);
        QFETCH(bool, askNext);
        WritePrintSwitch(QStringLiteral("Print"), askFirst);
        loadStore();
        TfrmMain window;
        window.resize(1000, 700);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // With no printer installed, an attempt to print ends in the
        // message: it shows whether the command went on to print.
        bool asked = false;
        const QString shown = AnsweringMessage([&] {
            ModalAnswer<TfrmPrintDlg> prompt([&](TfrmPrintDlg *dialog) {
                asked = true;
                QCOMPARE(dialog->windowTitle(), QStringLiteral("提示"));
                if (action == PromptAction::Escape)
                    QTest::keyClick(dialog, Qt::Key_Escape);
                else if (action == PromptAction::Ok)
                    QTest::mouseClick(dialog->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
                else {
                    QTest::mouseClick(dialog->findChild<QCheckBox *>("ckbNotShow"), Qt::LeftButton);
                    QTest::mouseClick(dialog->findChild<QPushButton *>("btnCancel"), Qt::LeftButton);
                }
            });
            QTest::keyClick(&window, Qt::Key_F5);
        });
        QCOMPARE(asked, askFirst);
        QCOMPARE(!shown.isEmpty(), printed);
        if (printed)
            QCOMPARE(shown, QStringLiteral("提示|1|没有可用的打印机，请先安装打印机。"));
        QCOMPARE(ReadPrintSwitch(QStringLiteral("Print")), askNext);
        QCOMPARE(window.findChild<QAction *>("mniShowDlg")->isChecked(), askNext);

        bool askedNext = false;
        AnsweringMessage([&] {
            ModalAnswer<TfrmPrintDlg> prompt([&](TfrmPrintDlg *dialog) {
                askedNext = true;
                dialog->reject();
            });
            window.findChild<QAction *>("mniPrint")->trigger();
        });
        QCOMPARE(askedNext, askNext);
    }

    void promptPreselectsTheDefaultPrinter_data()
    {
        QTest::addColumn<QString>("defaultPrint");
        QTest::addColumn<QString>("systemDefault");
        QTest::addColumn<QString>("selected");
        QTest::newRow("same case") << "Beta" << "" << "Beta";
        QTest::newRow("other case") << "gAMMA" << "" << "Gamma";
        QTest::newRow("the system's default first") << "Beta" << "Gamma" << "Gamma";
        QTest::newRow("neither: the first") << "" << "" << "Alpha";
        QTest::newRow("the last used is gone") << "Delta" << "" << "Alpha";
    }
    void promptPreselectsTheDefaultPrinter()
    {
        QFETCH(QString, defaultPrint);
        QFETCH(QString, systemDefault);
        QFETCH(QString, selected);
        WriteDefaultPrint(defaultPrint);
        QStringList written;
        TfrmPrintDlg dialog(
            QStringLiteral("PrintZero"), [&](const QString &key, bool value) { written << key + "=" + QString::number(value); },
            {"Alpha", "Beta", "Gamma"}, systemDefault);
        auto *list = dialog.findChild<QComboBox *>("cbbPrintList");
        QCOMPARE(list->currentText(), selected);
        QCOMPARE(ReadDefaultPrint(), defaultPrint);

        // A new choice is written at once, before the dialog closes.
        dialog.show();
        list->setFocus();
        QTest::keyClick(list, selected == QLatin1String("Alpha") ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(ReadDefaultPrint(), list->currentText());
        QVERIFY(ReadDefaultPrint() != selected);

        QTest::mouseClick(dialog.findChild<QCheckBox *>("ckbNotShow"), Qt::LeftButton);
        QCOMPARE(written, QStringList{"PrintZero=0"});
    }

    // 确定 prints on the printer the list shows, also when it was preselected
    // and never touched: it is kept as the last used.
    void promptPrintsOnThePrinterItShows()
    {
        WriteDefaultPrint(QStringLiteral("Beta"));
        TfrmPrintDlg dialog(QStringLiteral("Print"), [](const QString &, bool) {}, {"Alpha", "Beta", "Gamma"},
                            QStringLiteral("Gamma"));
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(ReadDefaultPrint(), QStringLiteral("Gamma"));
    }

    // A printer without a calibration is named so in the prompt, with the
    // calibration page a click away; the printer is then current and
    // nothing else is printed.
    void promptOffersTheCalibrationPageOfAnUncalibratedPrinter()
    {
        WritePrinterProfile(QStringLiteral("Beta"), PrinterProfile{});
        TfrmPrintDlg dialog(QStringLiteral("Print"), [](const QString &, bool) {}, {"Alpha", "Beta"},
                            QStringLiteral("Beta"));
        dialog.OfferCalibration();
        dialog.show();
        auto *note = dialog.findChild<QLabel *>("lblNotCalibrated");
        auto *calibrate = dialog.findChild<QPushButton *>("btnCalibrate");
        QVERIFY(!note->isVisible() && !calibrate->isVisible());
        auto *list = dialog.findChild<QComboBox *>("cbbPrintList");
        list->setCurrentIndex(list->findText(QStringLiteral("Alpha")));
        QVERIFY(note->isVisible() && calibrate->isVisible());
        QTRY_VERIFY(dialog.rect().contains(calibrate->geometry()));
        QTest::mouseClick(calibrate, Qt::LeftButton);
        QCOMPARE(dialog.result(), TfrmPrintDlg::Calibrate);
        QCOMPARE(ReadDefaultPrint(), QStringLiteral("Alpha"));
    }

    void noPrinterSaysSoForBothCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("打印") << "mniPrint";
        QTest::newRow("打印基准点") << "mniPrintZero";
    }
    void noPrinterSaysSoForBothCommands()
    {
        QFETCH(QString, command);
        WritePrintSwitch(QStringLiteral("Print"), false);
        WritePrintSwitch(QStringLiteral("PrintZero"), false);
        loadStore();
        TfrmMain window;
        window.show();
        const QString shown = AnsweringMessage([&] { window.findChild<QAction *>(command)->trigger(); });
        QCOMPARE(shown, QStringLiteral("提示|1|没有可用的打印机，请先安装打印机。"));
        // Nothing was printed, so there is nothing to measure either.
        QVERIFY(!QApplication::activeModalWidget());
    }

};

QTEST_MAIN(TestPrintPipeline)
#include "tst_printpipeline.moc"
