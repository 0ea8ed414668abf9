// Times one huge spreadsheet cell filled into a field and printed: a 4 MB
// cell into a multi-line field, a 10 MB cell into a one-line field and
// into a drop-down, each filled as a batch fills a record (BatchRecords)
// and shown (laid out and painted as the window paints it), then exported
// to a PDF. Goal: any cell up to the reader's limit fills
// in under 0.5 s. Each case runs in a process of its own, so that its peak
// memory is its own; a case still running after two minutes is stopped.
// Run: build/bench/bench_fill
#include "bench/BenchFolder.h"
#include "common/Spreadsheet.h"
#include "page/BatchPrint.h"
#include "page/PrintPipeline.h"
#include "page/Unt_Page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace qm;

namespace {

struct Case {
    const char *name;
    const char *className;
    double mmWidth;
    double mmHeight;
    qsizetype characters;
};

const Case kCases[] = {
    {"multi-line, 4 MB", "TQmMemo", 80, 30, 4'000'000},
    {"one-line, 10 MB", "TQmEdit", 60, 6, 10'000'000},
    {"drop-down, 10 MB", "TQmEditComboBox", 60, 6, 10'000'000},
};
constexpr int kTimeoutMs = 120'000;

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Words of a payee's name and account, a line break now and then.
QString hugeCell(qsizetype characters)
{
    const QString piece = QStringLiteral("收款单位名称 ABC-12345 开户银行 ");
    QString cell;
    cell.reserve(characters);
    for (qsizetype line = 0; cell.size() < characters; ++line) {
        cell += piece;
        if (line % 4 == 3)
            cell += u'\n';
    }
    cell.truncate(characters);
    return cell;
}

int runCase(const Case &one)
{
    QTemporaryDir folder;
    MakeBenchProgramFolder(folder.path());
    TfrmPage page;
    page.setMMWidth(210);
    page.setMMHeight(99);
    TQmControl *field = page.CreateControl(QString::fromLatin1(one.className), QPoint(40, 40));
    field->setMMWidth(one.mmWidth);
    field->setMMHeight(one.mmHeight);
    Sheet sheet;
    sheet.header << field->Name();
    sheet.records.append({2, {hugeCell(one.characters)}, {}});
    const BatchRecords records(page, sheet);
    const long before = peakMegabytes();

    QElapsedTimer timer;
    timer.start();
    records.FillRecord(0);
    // As the window shows it: laid out and painted.
    field->grab();
    const double fill = timer.nsecsElapsed() / 1e6;
    timer.restart();
    ExportPdf(page, folder.filePath(QStringLiteral("cell.pdf")), FormPicture::Left);
    const double print = timer.nsecsElapsed() / 1e6;
    std::printf("%-18s %12.1f %10.1f %10ld   %s\n", one.name, fill, print, peakMegabytes() - before,
                fill < 500 ? "under 0.5 s" : "OVER 0.5 s");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 2)
        return runCase(kCases[arguments.at(1).toInt()]);

    std::printf("%-18s %12s %10s %10s\n", "cell", "fill+show ms", "PDF ms", "peak MB");
    std::fflush(stdout);
    for (int index = 0; index < int(std::size(kCases)); ++index) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QApplication::applicationFilePath(), {QString::number(index)});
        if (!child.waitForFinished(kTimeoutMs)) {
            child.kill();
            child.waitForFinished();
            std::printf("%-18s not done after %d s\n", kCases[index].name, kTimeoutMs / 1000);
        }
        std::fflush(stdout);
    }
    return 0;
}
