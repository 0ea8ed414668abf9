// Drags a selection of 100 controls across a page in edit mode, one mouse
// move at a time, and prints how long each move takes to handle and paint
// (median and worst of 200 moves).
// Run: build/bench/bench_designer
#include "bench/BenchFolder.h"
#include "bench/BenchMouse.h"
#include "common/ProgramFolder.h"
#include "controls/ControlRegistry.h"
#include "controls/TQmControl.h"
#include "designer/PageDesign.h"
#include "designer/Unt_AttrSet.h"
#include "page/Unt_Page.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qm;

// Builds a page of 100 controls in edit mode, presses on the first control and times each of 200
// held-button mouse moves together with the events they trigger.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    MakeBenchProgramFolder(folder.path());

    QWidget view;
    view.resize(1200, 900);
    auto *page = new TfrmPage(&view);
    page->resize(1000, 800);
    auto *panel = new TfrmAttrSet(&view);
    TPageDesign design(page, panel);
    // Even indices make labels and odd ones edits, ten to a row, 90 pixels apart across and 60
    // down; for example i = 23 gives Qm24, an edit at (290, 140).
    for (int i = 0; i < 100; ++i) {
        TQmControl *control = page->NewControl(i % 2 ? QStringLiteral("TQmEdit") : QStringLiteral("TQmLabel"));
        ApplyInitialValues(control, page);
        control->setName(QStringLiteral("Qm%1").arg(i + 1));
        control->setGeometry(20 + i % 10 * 90, 20 + i / 10 * 60, 80, 24);
    }
    view.show();
    page->SetEditMode(true);
    design.mniN2Click();
    app.processEvents();

    TQmControl *grip = page->findChild<TQmControl *>(QStringLiteral("Qm1"));
    // The press point is 5 pixels inside Qm1, the control at (20, 20), mapped to screen
    // coordinates.
    const QPoint start = grip->mapToGlobal(QPoint(5, 5));
    SendMouse(grip, QEvent::MouseButtonPress, start, Qt::LeftButton);
    std::vector<double> times;
    for (int step = 1; step <= 200; ++step) {
        QElapsedTimer timer;
        timer.start();
        // The offsets wrap at 40 and 30, so the pointer stays within a 40 × 30 patch near the
        // start; step 45 moves by (5, 15).
        SendMouse(grip, QEvent::MouseMove, start + QPoint(step % 40, step % 30), Qt::LeftButton);
        // Processing events inside the timed span counts the repaints that the move queued.
        app.processEvents();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    const QPoint moved = grip->pos();
    SendMouse(grip, QEvent::MouseButtonRelease, start, Qt::NoButton);
    // With 200 sorted times, the median is element 100 and the 90th percentile is element 180.
    std::sort(times.begin(), times.end());
    std::printf("selected controls: %d\n", design.Designer()->SelectionCount());
    std::printf("first control dragged to (%d, %d)\n", moved.x(), moved.y());
    std::printf("mouse move ms: median %.2f, 90th %.2f, worst %.2f\n", times[times.size() / 2],
                times[times.size() * 9 / 10], times.back());
    return 0;
}
