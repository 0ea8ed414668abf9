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
#include "tests/TestDialogs.h"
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

        const QList<PdfWord> words = PdfWords(pdf);
        const QStringList lines{QStringLiteral("1、□为2cm*2cm方框"),
                                QStringLiteral("2、测量□的左上角到纸张左边的距离填入“偏移设置”中的左偏移"),
                                QStringLiteral("3、测量□的左上角到纸张上边的距离填入“偏移设置”中的顶偏移"),
                                QStringLiteral("4、单位为毫米")};
        QCOMPARE(words.size(), lines.size());
        double below = 20;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QCOMPARE(words[i].text, lines[i]);
            const QRectF box = words[i].box;
            QVERIFY2(box.height() >= 3 && box.height() <= 6,
                     qPrintable(QStringLiteral("%1: %2 mm tall").arg(i + 1).arg(box.height())));
            QVERIFY2(box.top() >= below,
                     qPrintable(QStringLiteral("%1: top %2 mm, above %3 mm").arg(i + 1).arg(box.top()).arg(below)));
            below = box.bottom();
        }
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
