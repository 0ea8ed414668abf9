// Drags 100 selected controls at 400% over a ruled 2 MB form picture with
// the grid shown and snapping to the grid, to the other controls and to the
// form's rules on, one mouse move at a time; prints the median time a move
// takes to handle and to handle and paint. Goal: a median under 5 ms.
// Finding the form's rules happens once per picture, at the first drag:
// printed apart.
// Run: build/bench/bench_drag
#include "bench/BenchFolder.h"
#include "bench/BenchMouse.h"
#include "bench/BenchPictures.h"
#include "bench/BenchTiming.h"
#include "common/Settings.h"
#include "controls/TQmControl.h"
#include "controls/TQmImage.h"
#include "designer/PageDesign.h"
#include "designer/Snapping.h"
#include "designer/Unt_AttrSet.h"
#include "page/Unt_Page.h"
#include "rtti/PropertyEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <vector>

using namespace qm;

namespace {

constexpr int kMoves = 300;

// The benchmarks' noisy scan with a form's rules on it: every 8 mm down and
// every 23 mm across a 230 × 100 mm slip.
QByteArray ruledScan()
{
    return NoisyJpeg(2'000'000, qRgb(200, 200, 200), [](QImage &scan) {
        QPainter painter(&scan);
        const double perMM = scan.width() / 230.0;
        for (double mm = 8; mm < 100; mm += 8)
            painter.fillRect(QRectF(0, mm * perMM - 1, scan.width(), 2), Qt::black);
        for (double mm = 23; mm < 230; mm += 23)
            painter.fillRect(QRectF(mm * perMM - 1, 0, 2, scan.height()), Qt::black);
    });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    MakeBenchProgramFolder(folder.path());
    WriteDesignerGrid(DesignerGrid{1, true, true});

    QWidget view;
    view.resize(1400, 900);
    auto *page = new TfrmPage(&view);
    auto *panel = new TfrmAttrSet(&view);
    TPageDesign design(page, panel);
    page->setMMWidth(230);
    page->setMMHeight(100);
    const QByteArray scan = ruledScan();
    auto *form = static_cast<TQmImage *>(page->NewControl(QStringLiteral("TQmImage")));
    form->SetPictureBytes(scan);
    form->setName(QStringLiteral("Form"));
    form->setIsBack(1);
    form->setStretch(true);
    form->SetMMBounds(MMRect{0, 0, 230, 100});
    // 100 to drag at the top left, 300 more that stay, across the slip.
    QList<QWidget *> selected;
    for (int i = 0; i < 400; ++i) {
        TQmControl *control = page->NewControl(i % 2 ? QStringLiteral("TQmEdit") : QStringLiteral("TQmLabel"));
        ApplyInitialValues(control, page);
        control->setName(QStringLiteral("Qm%1").arg(i + 1));
        if (i < 100) {
            control->SetMMBounds(MMRect{5.0 + i % 10 * 7, 5.0 + i / 10 * 4, 6, 3});
            selected << control;
        } else {
            control->SetMMBounds(MMRect{80.0 + (i % 15) * 9.7, 3.0 + (i / 15 % 20) * 4.9, 8, 3.5});
        }
    }
    page->SetZoom(4.0);
    view.show();
    while (!view.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    page->SetEditMode(true);
    design.SelectControls(selected);
    view.repaint();

    auto *grip = static_cast<QWidget *>(selected.first());
    const QPoint start = grip->mapToGlobal(QPoint(5, 5));
    QElapsedTimer first;
    first.start();
    SendMouse(grip, QEvent::MouseButtonPress, start, Qt::LeftButton);
    const double pressed = first.nsecsElapsed() / 1e6;
    std::vector<double> handled;
    std::vector<double> painted;
    for (int step = 1; step <= kMoves; ++step) {
        const QPoint to = start + QPoint(step % 97 * 3, step % 41 * 2);
        QElapsedTimer timer;
        timer.start();
        SendMouse(grip, QEvent::MouseMove, to, Qt::LeftButton);
        handled.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
        painted.push_back(timer.nsecsElapsed() / 1e6);
    }
    SendMouse(grip, QEvent::MouseButtonRelease, start, Qt::NoButton);

    std::printf("form picture: %lld bytes; selected: %d of %d controls at %.0f%%\n", qlonglong(scan.size()),
                design.Designer()->SelectionCount(), int(page->findChildren<TQmControl *>().size()),
                page->Zoom() * 100);
    std::printf("press (first drag over this picture: its rules are found): %.1f ms\n", pressed);
    std::printf("mouse move, handled: median %.2f ms (goal: under 5), worst %.2f ms\n", Median(handled),
                *std::max_element(handled.begin(), handled.end()));
    std::printf("mouse move, handled and painted: median %.2f ms, worst %.2f ms\n", Median(painted),
                *std::max_element(painted.begin(), painted.end()));
    return 0;
}
