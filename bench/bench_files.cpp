// Opens worst-case files of about 1 MB of every kind the program reads (the
// most controls, names or records such a file can hold) and prints how long
// opening or refusing each takes, with the events the opening posted, as the
// median of five runs. A spreadsheet of 100 KB that unpacks to the most
// shared strings a part may hold comes first, with the memory it took.
// Run: build/bench/bench_files
#include "bench/BenchFolder.h"
#include "bench/BenchTiming.h"
#include "common/EncodedText.h"
#include "common/ProgramFolder.h"
#include "common/QmError.h"
#include "common/Settings.h"
#include "common/Spreadsheet.h"
#include "controls/ControlRegistry.h"
#include "library/ModalTree.h"
#include "page/Unt_Page.h"
#include "rtti/ControlDescription.h"
#include "targets/TargetStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace qm;

namespace {

constexpr qsizetype kFileBytes = 1024 * 1024;
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n";

// `root` filled with numbered parts until the file holds about 1 MB.
QByteArray fill(const QByteArray &root, const std::function<QByteArray(int)> &part, const QByteArray &tail = {})
{
    QByteArray doc = kDeclaration + "<" + root + ">";
    for (int i = 0; doc.size() + tail.size() < kFileBytes; ++i)
        doc += part(i);
    return doc + tail + "</" + root + ">\r\n";
}

QByteArray name(int i)
{
    return "Qm" + QByteArray::number(i + 1);
}

// Template bodies. As many edits as a template may hold, each given the
// place before all read so far, their texts filling the megabyte.
QByteArray editsPlacedBackwards(int i)
{
    return "<TQMEDIT><Name>" + name(i) + "</Name><TabOrder>" + QByteArray::number(9999 - i) + "</TabOrder><Text>"
        + QByteArray(42, 'x') + "</Text></TQMEDIT>";
}

QByteArray tinyLabels(int)
{
    return "<TQMLABEL/>";
}

// Each money grid looks for a capitals edit no control is named after.
QByteArray gridsAnsweredByNobody(int i)
{
    return "<TQMCUREDIT><Name>" + name(i) + "</Name><TabOrder>0</TabOrder><ResponseControl>Nobody"
        + QByteArray::number(i) + "</ResponseControl></TQMCUREDIT>";
}

// Checked boxes of one group naming many members, checked one after another.
QByteArray checkedGroupMembers(int i)
{
    QByteArray group;
    for (int k = 0; k < 60; ++k)
        group += name(i - k) + ";";
    return "<TQMCHECK><Name>" + name(i) + "</Name><SynControl>" + group + "</SynControl><Checked>1</Checked></TQMCHECK>";
}

QByteArray oneControlManyProperties()
{
    return fill("PRINT", [](int i) { return QByteArray(i == 0 ? "<TQMLABEL>" : "") + "<Text>x</Text>"; },
                "</TQMLABEL>");
}

QByteArray libraryKinds(int i)
{
    const QByteArray caption = EncodeText(QStringLiteral("分类%1").arg(i)).toLatin1();
    return "<Kind><Caption>" + caption + "</Caption><Item><Caption>" + caption + "</Caption><File>{"
        + QByteArray::number(i) + "}</File></Item></Kind>";
}

QByteArray libraryItemsOfOneKind()
{
    return fill("ModalTree", [](int i) {
        return QByteArray(i == 0 ? "<Kind><Caption>a</Caption>" : "") + "<Item><Caption>" + name(i) + "</Caption><File>"
            + name(i) + "</File></Item>";
    }, "</Kind>");
}

QByteArray storeKinds(int i)
{
    return "<Kind><KindName>" + name(i) + "</KindName><Type>1</Type><Values><Value><FieldName>a</FieldName><Field>b</Field>"
           "</Value></Values></Kind>";
}

QByteArray storeRecordsOfOneKind()
{
    return fill("Target", [](int i) {
        return QByteArray(i == 0 ? "<Kind><KindName>a</KindName><Type>1</Type><Values>" : "")
            + "<Value><FieldName>" + name(i % 8) + "</FieldName>" + QByteArray("<Field>x</Field>").repeated(40) + "</Value>";
    }, "</Values></Kind>");
}

QByteArray longSettings()
{
    QByteArray ini;
    for (int i = 0; ini.size() < kFileBytes; ++i)
        ini += "[Section" + QByteArray::number(i) + "]\r\nKey=" + QByteArray::number(i) + "\r\n";
    return ini + "[PrintSet]\r\nOffSetX=4\r\n";
}

// A workbook whose one sheet points to the first (or the last) of as many
// empty shared strings as the part's limit allows.
QByteArray emptySharedStringsWorkbook(bool last)
{
    const qsizetype count = (kMaxSheetPartBytes - 100) / 5;
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const QByteArray strings = "<sst " + main + ">";
    const QList<QPair<const char *, QByteArray>> parts = {
        {"_rels/.rels", "<Relationships><Relationship Id=\"r1\" Type=\"" + type
                            + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook " + main + " xmlns:r=\"" + type.chopped(1)
                                + "\"><sheets><sheet name=\"a\" r:id=\"r1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"r1\" Type=\"" + type
                                           + "worksheet\" Target=\"s.xml\"/><Relationship Id=\"r2\" Type=\"" + type
                                           + "sharedStrings\" Target=\"t.xml\"/></Relationships>"},
        {"xl/s.xml", "<worksheet " + main + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>"
                         + QByteArray::number(last ? count - 1 : 0)
                         + "</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>x</t></is></c></row></sheetData></worksheet>"},
        {"xl/t.xml", strings + QByteArray("<si/>").repeated(count) + "</sst>"},
    };
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto &part : parts)
        zip_file_add(archive, part.first, zip_source_buffer(archive, part.second.constData(), part.second.size(), 0), 0);
    zip_close(archive);
    zip_stat_t stat;
    zip_source_stat(buffer, &stat);
    QByteArray bytes(qsizetype(stat.size), '\0');
    zip_source_open(buffer);
    zip_source_read(buffer, bytes.data(), stat.size);
    zip_source_close(buffer);
    zip_source_free(buffer);
    return bytes;
}

// Linux lets a process start its peak memory over from what it holds now.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The most memory the process has held since the last reset, in MB.
double peakMemoryMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// Runs `open` five times on the file and prints the median and whether it
// was refused.
void measure(const char *what, const QString &path, const QByteArray &bytes, const std::function<void()> &open)
{
    write(path, bytes);
    std::vector<double> times;
    QString refusal;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        try {
            open();
            QCoreApplication::sendPostedEvents();
        } catch (const QmError &error) {
            refusal = error.message();
        }
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("%-44s %7.2f MB %10.1f ms  %s\n", what, bytes.size() / 1048576.0, Median(times),
                refusal.isEmpty() ? "opened" : "refused");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    MakeBenchProgramFolder(folder.path());

    const QString sheetPath = folder.filePath("list.xlsx");
    for (const bool last : {false, true}) {
        const QByteArray workbook = emptySharedStringsWorkbook(last);
        resetPeakMemory();
        const double before = peakMemoryMB();
        measure(last ? "xlsx: 13 million empty strings, the last used" : "xlsx: 13 million empty strings, the first used",
                sheetPath, workbook, [&] { ReadSpreadsheet(sheetPath); });
        std::printf("%-44s %7.0f MB more at the peak\n", "", peakMemoryMB() - before);
    }

    TfrmPage page;
    const QString templatePath = folder.filePath("Modal/t.xml");
    const auto openTemplate = [&] { page.LoadDocument(templatePath); };
    measure("template: edits placed backwards", templatePath, fill("PRINT", editsPlacedBackwards), openTemplate);
    measure("template: tiny labels", templatePath, fill("PRINT", tinyLabels), openTemplate);
    measure("template: grids answered by nobody", templatePath, fill("PRINT", gridsAnsweredByNobody), openTemplate);
    measure("template: checked group members", templatePath, fill("PRINT", checkedGroupMembers), openTemplate);
    measure("template: one control, many properties", templatePath, oneControlManyProperties(), openTemplate);

    const auto openLibrary = [] {
        ModalTree tree;
        tree.Load();
        for (const QDomElement &kind : tree.Kinds())
            for (const QDomElement &item : ModalTree::Items(kind))
                ModalTree::Caption(item);
    };
    measure("ModalTree.xml: many kinds", ModalTree::FilePath(), fill("ModalTree", libraryKinds), openLibrary);
    measure("ModalTree.xml: many entries of one kind", ModalTree::FilePath(), libraryItemsOfOneKind(), openLibrary);

    const QString storePath = folder.filePath("Target.xml");
    const auto openStore = [&] {
        const TargetStore store(storePath);
        for (const KindEntry &kind : store.kinds())
            TargetStore::records(kind.kind);
    };
    measure("Target.xml: many kinds", storePath, fill("Target", storeKinds), openStore);
    measure("Target.xml: many records of one kind", storePath, storeRecordsOfOneKind(), openStore);

    measure("Cfg.ini: many sections before PrintSet", SettingsPath(), longSettings(), [] { ReadOffSet(true); });
    return 0;
}
