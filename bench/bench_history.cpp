// Records prints into print histories of 1,000, 10,000 and 100,000 records
// and opens the history dialog on the largest, printing the time of each
// step: the first print after start (History.xml read from disk), the
// prints after it (the file kept in memory), the start-up reading of the
// recent list, and the dialog shown with every record in its grid.
// Then, each in a process of its own: the program's start (window shown)
// over an empty history and histories of 100,000 and 1,000,000 records,
// with the process's peak memory; and how much History/ grows per print of
// a sample template.
// Run: build/bench/bench_history
#include "app/PrintSnapshot.h"
#include "app/Startup.h"
#include "app/Unt_History.h"
#include "app/Unt_Main.h"
#include "bench/BenchFolder.h"
#include "bench/BenchTiming.h"
#include "common/AtomicFile.h"
#include "common/EncodedText.h"
#include "common/NewID.h"
#include "common/ProgramFolder.h"
#include "common/XmlFile.h"
#include "library/HistoryFile.h"
#include "library/ModalTree.h"
#include "page/Unt_Page.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qm;

namespace {

constexpr int kKinds = 20;
constexpr int kTemplates = 200;

// A history as the program writes it: `records` prints of 200 templates
// spread over 20 kinds, ten recent entries.
QByteArray historyFile(int records)
{
    QList<QByteArray> templates;
    for (int t = 0; t < kTemplates; ++t)
        templates << NewID().toLatin1();
    const auto encoded = [](const QString &name) { return EncodeText(name).toLatin1().replace("\r", "&#13;"); };
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<History><NearHistory>";
    for (int i = 0; i < 10; ++i)
        doc += "<Item><Caption>" + encoded(QStringLiteral("进账单")) + "</Caption><File>" + NewID().toLatin1()
               + "</File><Date>2024-05-06</Date><Time>10:11:12</Time></Item>";
    doc += "</NearHistory><AllHistory>";
    for (int k = 0; k < kKinds; ++k) {
        doc += "<Kind><KindID>{KIND-" + QByteArray::number(k) + "}</KindID><KindName>"
               + encoded(QStringLiteral("银行单据%1").arg(k)) + "</KindName>";
        for (int i = k; i < records; i += kKinds)
            doc += "<Item><ItemID>" + templates[i % kTemplates] + "</ItemID><ItemName>"
                   + encoded(QStringLiteral("中国工商银行进账单%1").arg(i % kTemplates)) + "</ItemName><File>"
                   + NewID().toLatin1() + "</File><Date>2024-" + QByteArray::number(1 + i % 12).rightJustified(2, '0')
                   + "-15</Date><Time>09:30:00</Time></Item>";
        doc += "</Kind>";
    }
    return doc + "</AllHistory></History>\r\n";
}

QDomElement libraryEntry(QDomDocument &library)
{
    library = NewXmlDocument(QStringLiteral("ModalTree"));
    QDomElement kind = library.createElement(QStringLiteral("Kind"));
    const auto child = [&](QDomElement parent, const QString &name, const QString &text) {
        QDomElement element = library.createElement(name);
        element.appendChild(library.createTextNode(text));
        parent.appendChild(element);
    };
    child(kind, QStringLiteral("Caption"), EncodeText(QStringLiteral("银行单据3")));
    child(kind, QStringLiteral("ID"), QStringLiteral("{KIND-3}"));
    QDomElement item = library.createElement(QStringLiteral("Item"));
    child(item, QStringLiteral("File"), NewID());
    child(item, QStringLiteral("Caption"), EncodeText(QStringLiteral("中国工商银行进账单")));
    kind.appendChild(item);
    library.documentElement().appendChild(kind);
    return item;
}

double millisecondsOf(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

// The process's own peak ("VmHWM"): the kernel's maximum resident size
// would count the benchmark that forked it as well.
long peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A program folder laid out as the build lays it out: everything data/ ships.
void copyShippedFiles(const QString &to)
{
    const QDir from(QStringLiteral(QM_DATA_DIR));
    QDirIterator files(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString target = to + QLatin1Char('/') + from.relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(path, target);
    }
}

qint64 bytesUnder(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        bytes += files.fileInfo().size();
    }
    return bytes;
}

// In a process of its own: starts the program on `folder` and shows its
// window; prints the milliseconds and the process's peak memory.
int startOnce(QApplication &app, const QString &folder)
{
    SetProgramFolder(folder);
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<TfrmMain> window = StartProgram(app);
    if (!window)
        return 1;
    window->show();
    QCoreApplication::processEvents();
    std::printf("%.1f %ld\n", timer.nsecsElapsed() / 1e6, peakMegabytes());
    return 0;
}

// In a process of its own: prints the first sample template 100 times and
// prints how many bytes History/ grew by per print.
int snapshotGrowth(const QString &folder)
{
    SetProgramFolder(folder);
    PrepareProgram();
    const QDomDocument library = LoadXmlFile(ModalTree::FilePath());
    QDomElement entry;
    for (QDomElement kind = library.documentElement().firstChildElement(QStringLiteral("Kind"));
         !kind.isNull() && entry.isNull(); kind = kind.nextSiblingElement(QStringLiteral("Kind")))
        entry = kind.firstChildElement(QStringLiteral("Item"));
    TfrmPage page;
    page.LoadDocument(ModalTree::DocumentPath(ModalTree::File(entry)));
    const qint64 before = bytesUnder(ProgramPath(QStringLiteral("History")));
    constexpr int prints = 100;
    for (int i = 0; i < prints; ++i)
        RecordPrint(page, entry);
    const qint64 after = bytesUnder(ProgramPath(QStringLiteral("History")));
    std::printf("%d prints of \"%s\" (template %lld bytes): History/ grew %.1f KB per print\n", prints,
                qPrintable(DecodeText(ChildText(entry, QStringLiteral("Caption")))),
                QFileInfo(ModalTree::DocumentPath(ModalTree::File(entry))).size(), (after - before) / 1024.0 / prints);
    return 0;
}

// The first start checks History.xml whole and records its fingerprint;
// the starts after it find the file unchanged and read the recent list.
void startUpFigures()
{
    std::printf("\n%9s %9s %16s %18s %14s\n", "records", "file MB", "first start ms", "later starts ms",
                "peak RSS MB");
    for (int records : {0, 100000, 1000000}) {
        QTemporaryDir folder;
        copyShippedFiles(folder.path());
        const QByteArray bytes = historyFile(records);
        WriteFileAtomically(folder.filePath(QStringLiteral("History/History.xml")), bytes);
        std::vector<double> times;
        long peak = 0;
        for (int run = 0; run < 4; ++run) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start"), folder.path()});
            child.waitForFinished(-1);
            const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
            if (child.exitCode() != 0 || figures.size() != 2) {
                std::printf("%9d: the program did not start\n", records);
                break;
            }
            times.push_back(figures.at(0).toDouble());
            peak = std::max(peak, figures.at(1).toLong());
        }
        if (times.size() == 4)
            std::printf("%9d %9.1f %16.1f %18.1f %14ld\n", records, bytes.size() / 1048576.0, times.front(),
                        Median({times.begin() + 1, times.end()}), peak);
    }
    QTemporaryDir folder;
    copyShippedFiles(folder.path());
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--snapshots"), folder.path()});
    child.waitForFinished(-1);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--start"))
        return startOnce(app, arguments.at(2));
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--snapshots"))
        return snapshotGrowth(arguments.at(2));
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("--start-up")) {
        startUpFigures();
        return 0;
    }
    QTemporaryDir folder;
    MakeBenchProgramFolder(folder.path());
    QDir(folder.path()).mkpath(QStringLiteral("History"));

    TfrmPage page;
    for (int i = 0; i < 10; ++i)
        page.CreateControl(QStringLiteral("TQmEdit"), QPoint(20, 20 + 30 * i))->setProperty("Text", QStringLiteral("值%1").arg(i));
    QDomDocument library;
    const QDomElement entry = libraryEntry(library);

    std::printf("%9s %9s %16s %16s %16s %12s\n", "records", "file MB", "read recent ms", "first print ms",
                "next prints ms", "peak RSS MB");
    for (int records : {1000, 10000, 100000}) {
        const QByteArray bytes = historyFile(records);
        QFile file(HistoryFile::FilePath());
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        const double readRecent = millisecondsOf([] { HistoryFile::Load().RecentEntries(); });
        // As after a fresh start of another program: nothing in memory.
        QFile::remove(HistoryFile::FilePath());
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        const double first = millisecondsOf([&] { RecordPrint(page, entry); });
        std::vector<double> next;
        for (int i = 0; i < 20; ++i)
            next.push_back(millisecondsOf([&] {
                RecordPrint(page, entry);
                HistoryFile::Load().RecentEntries();
            }));
        std::printf("%9d %9.1f %16.1f %16.1f %16.1f %12ld\n", records, bytes.size() / 1048576.0, readRecent, first,
                    Median(next), peakMegabytes());
    }

    // The dialog as the clerk opens it after printing: every record in the
    // grid, newest first, the newest previewed in the page; painted once.
    int rows = 0;
    const auto openDialog = [&] {
        TfrmHistory dialog([](const QString &, HistoryFile &) {},
                           [&](const QString &file) { LoadSnapshot(page, file); });
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            std::printf("the dialog was never shown\n");
        QCoreApplication::processEvents();
        rows = dialog.findChild<QTableView *>(QStringLiteral("tblHistory"))->model()->rowCount();
    };
    std::vector<double> opening;
    for (int i = 0; i < 5; ++i)
        opening.push_back(millisecondsOf(openDialog));
    std::printf("history dialog with %d rows shown: %.1f ms (median of 5)\n", rows, Median(opening));
    // Changed on disk by someone else: read again.
    const QByteArray bytes = ReadWholeFile(HistoryFile::FilePath());
    QFile::remove(HistoryFile::FilePath());
    QFile file(HistoryFile::FilePath());
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    std::printf("the same, History.xml read from disk first: %.1f ms, peak RSS %ld MB\n", millisecondsOf(openDialog),
                peakMegabytes());
    startUpFigures();
    return 0;
}
