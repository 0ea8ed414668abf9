// Prints 1,000 different values in a row from a template whose edit is bound
// to a single object, as a clerk printing slip after slip, and reports how
// long the after-print step (keeping the value in the data object store,
// which writes Target.xml) takes per print: median, 90th percentile, worst.
// Run: build/bench/bench_binding
#include "bench/BenchFolder.h"
#include "common/EncodedText.h"
#include "controls/TQmControl.h"
#include "page/PrintPipeline.h"
#include "page/Unt_Page.h"
#include "rtti/PropertyEngine.h"
#include "targets/TargetStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qm;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    MakeBenchProgramFolder(dir.path());
    {
        QFile file(dir.path() + "/Target.xml");
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Target><Kind><KindName>" + EncodeText("用途").toLatin1()
                   + "</KindName><Type>0</Type><Values><Value><FieldName>" + EncodeText("默认字段").toLatin1()
                   + "</FieldName></Value></Values></Kind></Target>\r\n");
    }
    loadStore();

    TfrmPage page;
    TQmControl *purpose = page.CreateControl("TQmEdit", QPoint(10, 10));
    WritePropertyText(FindProperty(purpose, "Target"), EncodeText(purpose->Name() + ":用途.默认字段|"), &page);

    constexpr int kPrints = 1000;
    std::vector<double> ms;
    for (int i = 0; i < kPrints; ++i) {
        WritePropertyText(FindProperty(purpose, "Text"), QStringLiteral("第%1号货款").arg(i), &page);
        QElapsedTimer timer;
        timer.start();
        AfterPrint(page);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    const qsizetype stored = TargetStore::fields(TargetStore::columns(store().FindKind("用途")).value(0)).size();
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%d prints of a bound value, %lld values stored, Target.xml %lld bytes at the end\n", kPrints,
                static_cast<long long>(stored), static_cast<long long>(QFile(dir.path() + "/Target.xml").size()));
    std::printf("after-print step: first %.2f ms, last %.2f ms, median %.2f ms, 90th %.2f ms, worst %.2f ms "
                "(target: each under 20 ms)\n",
                ms.front(), ms.back(), sorted[kPrints / 2], sorted[kPrints * 9 / 10], sorted.back());
    return stored == kPrints ? 0 : 1;
}
