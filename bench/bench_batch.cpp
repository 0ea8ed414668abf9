// Times a batch of 1,000 records printed from a spreadsheet into one PDF: each
// record filled onto a page of 20 text fields and a money grid with its
// capitals, then drawn on its own sheet. Reports a single page's export, the
// whole batch, and what each further record costs on top (target: under
// 10 ms per page), for the PDF export and for the printer path (a PDF
// printer at 600 dpi).
// Run: build/bench/bench_batch
#include "bench/BenchFolder.h"
#include "common/Spreadsheet.h"
#include "page/BatchPrint.h"
#include "page/PrintPipeline.h"
#include "page/Unt_Page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qm;

namespace {

constexpr int kRecords = 1000;
constexpr int kTextFields = 20;
constexpr int kRuns = 5;

class Unattended : public BatchListener {
public:
    bool Continue(int, int) override { return true; }
    bool SkipRecord(const BadCell &) override { return false; }
};

void fillPage(TfrmPage &page)
{
    page.setMMWidth(210);
    page.setMMHeight(99);
    for (int i = 0; i < kTextFields; ++i)
        page.CreateControl(QStringLiteral("TQmEdit"), QPoint(40 + i % 2 * 380, 20 + i / 2 * 30));
    TQmControl *grid = page.CreateControl(QStringLiteral("TQmCurEdit"), QPoint(400, 330));
    TQmControl *capitals = page.CreateControl(QStringLiteral("TQmEdit"), QPoint(40, 330));
    grid->setProperty("ResponseControl", capitals->Name());
}

// Columns named after the fields (so they match by name) and the amount.
Sheet records(const TfrmPage &page)
{
    Sheet sheet;
    for (int i = 0; i < kTextFields; ++i)
        sheet.header << page.ControlsInDocumentOrder().at(i)->Name();
    sheet.header << page.ControlsInDocumentOrder().at(kTextFields)->Name();
    for (int r = 0; r < kRecords; ++r) {
        QStringList cells;
        for (int i = 0; i < kTextFields; ++i)
            cells << QStringLiteral("收款单位%1-%2").arg(r).arg(i);
        cells << QString::number(1000 + r * 12.34, 'f', 2);
        sheet.records.append({r + 2, cells, {}});
    }
    return sheet;
}

template <typename Action>
double medianMs(Action action)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        action();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void preparePdfPrinter(QPrinter &printer, const QString &pdf)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(600);
}

void report(const char *name, double single, double batch)
{
    const double perPage = (batch - single) / (kRecords - 1);
    std::printf("%-22s %12.1f %12.1f %16.2f   %s\n", name, single, batch, perPage,
                perPage < 10 ? "under 10 ms" : "OVER 10 ms");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    MakeBenchProgramFolder(folder.path());

    TfrmPage page;
    fillPage(page);
    const BatchRecords batch(page, records(page));
    Unattended unattended;
    const QString pdf = folder.filePath(QStringLiteral("batch.pdf"));

    const double singleExport = medianMs([&] {
        batch.FillRecord(0);
        ExportPdf(page, pdf, FormPicture::Left);
    });
    const double batchExport = medianMs([&] { ExportRecords(batch, pdf, FormPicture::Left, 0, kRecords - 1, unattended); });

    const double singlePrint = medianMs([&] {
        QPrinter printer(QPrinter::HighResolution);
        preparePdfPrinter(printer, pdf);
        batch.FillRecord(0);
        PrintPage(page, printer);
    });
    const double batchPrint = medianMs([&] {
        QPrinter printer(QPrinter::HighResolution);
        preparePdfPrinter(printer, pdf);
        PrintRecords(batch, printer, 0, kRecords - 1, unattended);
    });

    std::printf("%d records of %d text fields and a money grid with capitals; median of %d runs\n", kRecords,
                kTextFields, kRuns);
    std::printf("%-22s %12s %12s %16s\n", "path", "1 page ms", "batch ms", "ms per record");
    report("PDF export", singleExport, batchExport);
    report("printer (PDF, 600 dpi)", singlePrint, batchPrint);
    return 0;
}
