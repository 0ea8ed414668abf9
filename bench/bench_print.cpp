// Times what the controls draw on a 600-dpi PDF printer: a page of 30 text
// controls and one money grid, and a page with a 2 MB printed picture. Each
// page is printed several times as a whole job (printer, painter, every
// control's PrintSelf, end of the job); the median is reported.
// Run: build/bench/bench_print
#include "common/ProgramFolder.h"
#include "controls/TQmCurEdit.h"
#include "controls/TQmEdit.h"
#include "controls/TQmImage.h"
#include "controls/TQmLabel.h"
#include "bench/BenchPictures.h"
#include "page/PrintPipeline.h"
#include "page/Unt_Page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qm;

namespace {

// Seven runs give a middle value after sorting: times[7 / 2] = times[3], the fourth smallest.
constexpr int kRuns = 7;

void fillTextPage(TfrmPage &page)
{
    for (int i = 0; i < 30; ++i) {
        // Odd i makes an edit and even i a label, 15 of each. The cast gives both branches of the
        // conditional one pointer type.
        TQmControl *control = i % 2 ? static_cast<TQmControl *>(new TQmEdit(&page)) : new TQmLabel(&page);
        // Three columns 65 mm apart and rows 8 mm apart. The last control, i = 29, sits at left 10
        // + 2·65 = 140 and top 10 + 9·8 = 82, which leaves room for the grid at 90 mm on the 99 mm
        // page.
        control->setMMLeft(10 + i % 3 * 65);
        control->setMMTop(10 + i / 3 * 8);
        control->Font()->setName(QStringLiteral("宋体"));
        control->Font()->setSize(10);
        control->setProperty("Text", QStringLiteral("付款单位 %1 号 ¥12,345.67").arg(i));
    }
    auto *grid = new TQmCurEdit(&page);
    grid->setMMLeft(120);
    grid->setMMTop(90);
    grid->setCurrencySymbol(QStringLiteral("¥"));
    grid->setValue(1234567.89);
}

void fillPicturePage(TfrmPage &page, const QByteArray &jpeg)
{
    auto *image = new TQmImage(&page);
    image->setMMLeft(0);
    image->setMMTop(0);
    // The picture covers the whole page, so every printed pixel comes from the JPEG.
    image->setMMWidth(page.MMWidth());
    image->setMMHeight(page.MMHeight());
    image->setIsPrint(1);
    image->SetPictureBytes(jpeg);
}

double printOnceMs(TfrmPage &page, const QString &pdf)
{
    QElapsedTimer timer;
    // The timer starts before the printer is built, so setting up the printer and ending the job
    // count as part of the print.
    timer.start();
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(600);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Full page, an exact custom size and zero margins make the PDF page match the template's
    // millimetres, 210 × 99, with no offset.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QSizeF(page.MMWidth(), page.MMHeight()), QPageSize::Millimeter,
                                  QStringLiteral("Qm418Print"), QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter(&printer);
    RenderPage(page, painter, printer, PrintJobOf(page));
    // Ending the painter finishes the job inside the timed span.
    painter.end();
    return timer.nsecsElapsed() / 1e6;
}

void report(const char *name, TfrmPage &page, const QString &pdf)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run)
        times.push_back(printOnceMs(page, pdf));
    // The first run is kept before sorting, because sorting would move it among the others.
    const double first = times.front();
    std::sort(times.begin(), times.end());
    std::printf("%-34s %10.1f %10.1f\n", name, first, times[times.size() / 2]);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    // The program folder is set to an empty temporary folder before any page is built.
    SetProgramFolder(folder.path());

    TfrmPage textPage;
    textPage.setMMWidth(210);
    textPage.setMMHeight(99);
    fillTextPage(textPage);

    const QByteArray jpeg = NoisyJpeg(2 * 1024 * 1024, qRgb(0, 0, 0));
    TfrmPage picturePage;
    picturePage.setMMWidth(210);
    picturePage.setMMHeight(99);
    fillPicturePage(picturePage, jpeg);

    std::printf("picture JPEG: %.2f MB; %d runs per page\n", jpeg.size() / 1048576.0, kRuns);
    std::printf("%-34s %10s %10s\n", "page", "first ms", "median ms");
    report("30 text controls + money grid", textPage, folder.filePath("text.pdf"));
    report("2 MB picture", picturePage, folder.filePath("picture.pdf"));
    return 0;
}
