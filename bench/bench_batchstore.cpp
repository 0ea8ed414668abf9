// Times a batch of 50 spreadsheet records printed and taken through the
// after-print step (the bound values kept in the data object store, every
// page recorded in the print history), as the batch dialog and the command
// line print them, once beside a store of a few records and once beside a
// store of 50,000 records (about 6.5 MB). Six fields of the page are bound:
// three to a group object, three to a single object that keeps every value
// printed. Goal: the batch takes as long with the large store as with the
// small one, within 2x.
// Run: build/bench/bench_batchstore
#include "app/PrintedRecord.h"
#include "bench/BenchFolder.h"
#include "bench/BenchTiming.h"
#include "common/EncodedText.h"
#include "common/Spreadsheet.h"
#include "controls/TQmControl.h"
#include "library/ModalTree.h"
#include "page/BatchPrint.h"
#include "page/PrintPipeline.h"
#include "page/Unt_Page.h"
#include "rtti/PropertyEngine.h"
#include "targets/TargetStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace qm;

namespace {

constexpr int kRecords = 50;
constexpr int kRuns = 3;
const QStringList kGroupFields = {QStringLiteral("名称"), QStringLiteral("账号"), QStringLiteral("开户行")};
const QStringList kSingleFields = {QStringLiteral("摘要"), QStringLiteral("备注"), QStringLiteral("附言")};

class Unattended : public BatchListener {
public:
    bool Continue(int, int) override { return true; }
    bool SkipRecord(const BadCell &) override { return false; }
};

QByteArray element(const char *name, const QString &text)
{
    return "<" + QByteArray(name) + ">" + text.toLatin1() + "</" + QByteArray(name) + ">";
}

QByteArray kindXml(const QString &name, const char *type, const QStringList &fields, int records)
{
    QByteArray xml = "<Kind>" + element("KindName", EncodeText(name)) + "<Type>" + type + "</Type><Values>";
    for (const QString &field : fields) {
        xml += "<Value>" + element("FieldName", EncodeText(field));
        for (int r = 0; r < records; ++r)
            xml += element("Field", EncodeText(QStringLiteral("%1第%2号单位").arg(field).arg(r)));
        xml += "</Value>";
    }
    return xml + "</Values></Kind>";
}

void writeStore(const QString &path, int groupRecords)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Target>");
    file.write(kindXml(QStringLiteral("收款人"), "1", kGroupFields, groupRecords));
    file.write(kindXml(QStringLiteral("用途"), "0", kSingleFields, 2));
    file.write("</Target>\r\n");
}

// Six edits bound as one group: three to the group object, three to the
// single object.
void fillPage(TfrmPage &page)
{
    page.setMMWidth(210);
    page.setMMHeight(99);
    QList<TQmControl *> edits;
    for (int i = 0; i < 6; ++i)
        edits << page.CreateControl(QStringLiteral("TQmEdit"), QPoint(40 + i % 2 * 380, 20 + i / 2 * 40));
    QString binding;
    for (int i = 0; i < 6; ++i)
        binding += QStringLiteral("%1:%2.%3|")
                       .arg(edits[i]->Name(), i < 3 ? QStringLiteral("收款人") : QStringLiteral("用途"),
                            i < 3 ? kGroupFields[i] : kSingleFields[i - 3]);
    for (TQmControl *edit : edits)
        WritePropertyText(FindProperty(edit, QStringLiteral("Target")), EncodeText(binding), &page);
}

Sheet records(const TfrmPage &page, int run)
{
    Sheet sheet;
    for (const TQmControl *control : page.ControlsInDocumentOrder())
        sheet.header << control->Name();
    for (int r = 0; r < kRecords; ++r) {
        QStringList cells;
        for (int i = 0; i < sheet.header.size(); ++i)
            cells << QStringLiteral("第%1轮%2号-%3").arg(run).arg(r).arg(i);
        sheet.records.append({r + 2, cells, {}});
    }
    return sheet;
}

double batchMs(TfrmPage &page, const QDomElement &item, const QString &pdf, int run)
{
    const BatchRecords batch(page, records(page, run));
    Unattended unattended;
    QElapsedTimer timer;
    timer.start();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const BatchOutcome outcome = PrintRecords(batch, printer, 0, kRecords - 1, unattended);
    AfterPrintedRecords(batch, outcome.printed, item);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    MakeBenchProgramFolder(folder.path());
    QDir(folder.path()).mkpath(QStringLiteral("History"));
    QFile::copy(QStringLiteral(QM_DATA_DIR "/History/History.xml"), folder.filePath(QStringLiteral("History/History.xml")));
    QFile::copy(QStringLiteral(QM_DATA_DIR "/ModalTree.xml"), folder.filePath(QStringLiteral("ModalTree.xml")));
    ModalTree library;
    library.Load();
    const QDomElement item =
        ModalTree::AddItem(library.Kinds().last(), QStringLiteral("批量"), QStringLiteral("BENCH"));
    const QString storePath = folder.filePath(QStringLiteral("Target.xml"));
    const QString pdf = folder.filePath(QStringLiteral("batch.pdf"));

    std::printf("%d records, 6 bound fields, printed to a PDF printer with the after-print step; median of %d runs\n",
                kRecords, kRuns);
    std::printf("%-28s %16s %12s\n", "store", "Target.xml bytes", "batch ms");
    std::vector<double> medians;
    for (const int groupRecords : {2, 50000}) {
        writeStore(storePath, groupRecords);
        loadStore();
        const qint64 bytes = QFile(storePath).size();
        TfrmPage page;
        fillPage(page);
        std::vector<double> times;
        for (int run = 0; run < kRuns; ++run)
            times.push_back(batchMs(page, item, pdf, run));
        medians.push_back(Median(times));
        std::printf("%-28s %16lld %12.1f\n", qPrintable(QStringLiteral("%1 records").arg(groupRecords)),
                    static_cast<long long>(bytes), medians.back());
    }
    const double ratio = medians[1] / medians[0];
    std::printf("large store / small store: %.2fx (goal: within 2x) %s\n", ratio, ratio <= 2 ? "met" : "NOT MET");
    return 0;
}
