// Times what the clerk waits for when a template shows and when its zoom
// changes: the first paint of a page of 1,000 and of 10,000 controls (the
// documents' limit), in fill and in edit mode, and a zoom step on a page of
// 1,000 controls over a 2 MB form picture. Each figure is the median of a
// few runs: opening the template (clearing the page before and reading the
// document), switching to edit mode where asked, then painting the whole
// view once. Between two runs the event loop turns, as it does in the
// program between two templates or two zoom steps.
// Goals: 10,000 controls paint in at most 12 times the time of 1,000; a
// zoom step takes under 100 ms.
// Run: build/bench/bench_view
#include "bench/BenchFolder.h"
#include "bench/BenchPictures.h"
#include "bench/BenchTiming.h"
#include "controls/TQmControl.h"
#include "controls/TQmImage.h"
#include "designer/PageDesign.h"
#include "designer/Unt_AttrSet.h"
#include "page/TemplateDocument.h"
#include "page/Unt_Page.h"
#include "rtti/PropertyEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <vector>

using namespace qm;

namespace {

constexpr int kRuns = 3;

// What the program does between two of the clerk's steps: the requests that
// building, zooming and painting queued are handled.
void TurnEventLoop()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A page of `count` fields in rows over a form as a clerk lays them out:
// edits and labels side by side, overlapping where the page is full.
struct Bench {
    QWidget view;
    TfrmPage *page;
    TfrmAttrSet *panel;
    std::unique_ptr<TPageDesign> design;
    QTemporaryDir folder;

    Bench()
        : page(new TfrmPage(&view))
        , panel(new TfrmAttrSet(&view))
        , design(std::make_unique<TPageDesign>(page, panel))
    {
        view.resize(1400, 900);
        view.show();
        // Only a window on the screen paints.
        while (!view.windowHandle()->isExposed())
            QCoreApplication::processEvents();
    }

    void fill(int count, const QByteArray &picture)
    {
        page->ClearPage();
        page->setMMWidth(230);
        page->setMMHeight(100);
        if (!picture.isEmpty()) {
            auto *back = static_cast<TQmImage *>(page->NewControl(QStringLiteral("TQmImage")));
            back->SetPictureBytes(picture);
            back->setIsBack(1);
            back->setStretch(true);
            back->SetMMBounds(MMRect{0, 0, 230, 100});
        }
        for (int i = 0; i < count; ++i) {
            TQmControl *control = page->NewControl(i % 2 ? QStringLiteral("TQmEdit") : QStringLiteral("TQmLabel"));
            ApplyInitialValues(control, page);
            control->setName(QStringLiteral("Qm%1").arg(i + 1));
            control->SetMMBounds(MMRect{5.0 + (i % 20) * 11, 5.0 + (i / 20 % 45) * 2, 20, 5});
        }
    }

    // A template document of `count` controls, written once.
    QString document(int count)
    {
        const QString path = folder.filePath(QStringLiteral("bench%1.xml").arg(count));
        if (!QFile::exists(path)) {
            fill(count, QByteArray());
            WriteTemplateDocument(*page, path, false);
        }
        return path;
    }

    // Milliseconds from opening the template to the end of its first paint;
    // `painting` gets the part the paint took.
    double firstPaint(int count, bool editing, double *painting = nullptr)
    {
        const QString path = document(count);
        page->SetEditMode(false);
        TurnEventLoop();
        QElapsedTimer timer;
        timer.start();
        page->LoadDocument(path);
        page->SetEditMode(editing);
        const qint64 built = timer.nsecsElapsed();
        // The program's first paint: the repaints the new page queued, then
        // the paint.
        QCoreApplication::sendPostedEvents();
        view.repaint();
        const double total = timer.nsecsElapsed() / 1e6;
        if (painting)
            *painting = total - built / 1e6;
        TurnEventLoop();
        return total;
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    MakeBenchProgramFolder(folder.path());
    Bench bench;

    for (const bool editing : {false, true}) {
        std::vector<double> medians;
        for (const int count : {1000, 10000}) {
            std::vector<double> times;
            std::vector<double> paints;
            for (int run = 0; run < kRuns; ++run) {
                double painting = 0;
                times.push_back(bench.firstPaint(count, editing, &painting));
                paints.push_back(painting);
            }
            const double median = Median(times);
            medians.push_back(median);
            std::printf("%s mode, first paint of %5d controls: %8.1f ms (the paint itself %.1f ms)\n",
                        editing ? "edit" : "fill", count, median, Median(paints));
        }
        std::printf("%s mode, 10,000 against 1,000: %.1f times (goal: at most 12)\n", editing ? "edit" : "fill",
                    medians[1] / medians[0]);
    }

    bench.page->SetEditMode(false);
    bench.fill(1000, NoisyJpeg(2'000'000, qRgb(200, 200, 200)));
    bench.page->SetEditMode(true);
    bench.view.repaint();
    std::vector<double> steps;
    for (int run = 0; run < 2 * kRuns; ++run) {
        TurnEventLoop();
        QElapsedTimer timer;
        timer.start();
        bench.page->SetZoom(run % 2 ? 1.0 : 1.25);
        bench.view.repaint();
        steps.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("zoom step, 1,000 controls over a 2 MB picture: %.1f ms (goal: under 100)\n", Median(steps));
    return 0;
}
