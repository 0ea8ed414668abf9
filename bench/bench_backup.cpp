// Backs up and restores libraries of 100 and 1,000 templates of 50 KB in ten
// categories, with twenty data objects, and prints the median time of three
// runs of each beside two copies of the same bytes: a plain copy (the
// template files appended to one file for the backup, the bytes read from
// the backup into one file each for the restore) and a durable copy, the same
// written the way the program writes every file (a temporary file flushed to
// disk, then renamed). A ratio is the operation's throughput over a copy's.
// The work lets pending events run after every step, as the dialog does; a
// restore replaces every template, each read as a template first (on a page,
// hence the widget application).
// Run: build/bench/bench_backup
#include "common/AtomicFile.h"
#include "common/EncodedText.h"
#include "common/ProgramFolder.h"
#include "common/XmlFile.h"
#include "library/BackupFile.h"
#include "library/ModalTree.h"
#include "page/TemplateDocument.h"
#include "targets/TargetStore.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace qm;

namespace {

constexpr int kTemplateBytes = 50 * 1000;
constexpr int kKinds = 10;
constexpr int kTargets = 20;
constexpr int kRuns = 3;
const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n";

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray read(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QByteArray encoded(const QString &text)
{
    return EncodeText(text).toLatin1();
}

QString templateName(int i)
{
    return QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0'));
}

// The library of `count` templates in `folder`, with the store.
void makeLibrary(const QString &folder, int count)
{
    QDir(folder).mkpath("Modal");
    QByteArray index = kHeader + "<ModalTree><Kind><Caption>" + encoded("常用模板") + "</Caption><ID>{F}</ID><IsFixed>1</IsFixed></Kind>";
    for (int k = 0; k < kKinds; ++k) {
        index += "<Kind><Caption>" + encoded(QStringLiteral("分类%1").arg(k)) + "</Caption><ID>{K" + QByteArray::number(k) + "}</ID>";
        for (int i = k; i < count; i += kKinds) {
            const QString name = templateName(i);
            index += "<Item><File>" + name.toLatin1() + "</File><Caption>" + encoded(name) + "</Caption></Item>";
            QByteArray document = kHeader + "<PRINT><PAGE><MMWidth>210</MMWidth></PAGE><!--";
            document += QByteArray(kTemplateBytes - document.size() - 12, char('a' + i % 26)) + "--></PRINT>\r\n";
            write(folder + "/Modal/" + name + ".xml", document);
        }
        index += "</Kind>";
    }
    write(folder + "/ModalTree.xml", index + "</ModalTree>\r\n");

    QByteArray store = kHeader + "<Target>";
    for (int t = 0; t < kTargets; ++t) {
        store += "<Kind><KindName>" + encoded(QStringLiteral("对象%1").arg(t)) + "</KindName><Type>0</Type><Values><Value><FieldName>"
            + encoded("名称") + "</FieldName>";
        for (int r = 0; r < 50; ++r)
            store += "<Field>" + encoded(QStringLiteral("记录%1").arg(r)) + "</Field>";
        store += "</Value></Values></Kind>";
    }
    write(folder + "/Target.xml", store + "</Target>\r\n");
}

double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char *what, int count, qint64 bytes, double operationMs, double plainMs, double durableMs)
{
    std::printf("%-8s %5d templates %5.1f MB %8.1f ms %6.1f MB/s | plain copy %7.1f ms, ratio %.2f"
                " | durable copy %7.1f ms, ratio %.2f\n",
                what, count, bytes / 1e6, operationMs, bytes / 1e3 / operationMs, plainMs, plainMs / operationMs, durableMs,
                durableMs / operationMs);
}

void measure(int count)
{
    QTemporaryDir from;
    QTemporaryDir to;
    makeLibrary(from.path(), count);
    const QString backupPath = to.filePath("library.QMP");
    const ProgressStep step = [] { QApplication::processEvents(); };

    SetProgramFolder(from.path());
    const QDomDocument library = LoadXmlFile(from.path() + "/ModalTree.xml");
    const TargetStore source(from.path() + "/Target.xml");
    const BackupRows rows = OfferedRows(library, source.document());
    const double backupMs = medianMs([&] { BackupWriter(backupPath).Write(rows, step); });
    const auto appendTemplates = [&](QFileDevice &out) {
        for (int i = 0; i < count; ++i)
            out.write(read(from.path() + "/Modal/" + templateName(i) + ".xml"));
    };
    const double backupPlainMs = medianMs([&] {
        QFile out(to.filePath("copy.bin"));
        out.open(QIODevice::WriteOnly);
        appendTemplates(out);
    });
    const double backupDurableMs = medianMs([&] {
        QSaveFile out(to.filePath("copy.bin"));
        out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        appendTemplates(out);
        out.commit();
    });
    report("backup", count, QFile(backupPath).size(), backupMs, backupPlainMs, backupDurableMs);

    // The restore goes into a library of its own that already holds every
    // template, so that each run replaces them all.
    QTemporaryDir into;
    makeLibrary(into.path(), count);
    SetProgramFolder(into.path());
    BackupFile backup(backupPath);
    ModalTree target;
    target.Load();
    TargetStore store(into.path() + "/Target.xml");
    const RestoreInto place{&target, &store, CheckTemplateBytes};
    const BackupRows offered = OfferedRows(backup.Index(), backup.Targets());
    const double restoreMs = medianMs([&] { RestoreBackup(backup, offered, place, true, step); });
    QDir(to.path()).mkpath("copies");
    const auto copyTemplates = [&](const std::function<void(const QString &, const QByteArray &)> &writeFile) {
        QFile in(backupPath);
        in.open(QIODevice::ReadOnly);
        for (int i = 0; i < count; ++i)
            writeFile(to.filePath("copies/" + templateName(i) + ".xml"), in.read(kTemplateBytes));
    };
    const double restorePlainMs = medianMs([&] { copyTemplates(write); });
    const double restoreDurableMs = medianMs(
        [&] { copyTemplates([](const QString &path, const QByteArray &bytes) { WriteFileAtomically(path, bytes); }); });
    report("restore", count, qint64(count) * kTemplateBytes, restoreMs, restorePlainMs, restoreDurableMs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int count : {100, 1000})
        measure(count);
    return 0;
}
