/*
 * Runs the program without a window, for automation. ParseCommandLine turns the arguments into
 * CommandLineOptions and rejects combinations that do not fit. run then locks and prepares the
 * program folder, and either writes a template proposed from a scan, prints a calibration page, or
 * prints or exports one template, alone or once per spreadsheet record. IsCommandLineRun and
 * ParseWindowArguments share readWindowArguments, which decides whether the arguments belong to a
 * window run instead. Errors travel as QmError and its two local subclasses, and RunCommandLine
 * maps each to an exit status: messages go to standard error, results to standard output.
 */
#include "app/CommandLine.h"

#include "app/PrintedRecord.h"
#include "app/Startup.h"
#include "common/InstanceLock.h"
#include "common/ProgramFolder.h"
#include "common/ProgramFolderSetup.h"
#include "common/QmError.h"
#include "common/Spreadsheet.h"
#include "controls/FieldCaption.h"
#include "controls/TQmImage.h"
#include "designer/ProposedFields.h"
#include "library/ModalTree.h"
#include "page/BatchPrint.h"
#include "page/PrintPipeline.h"
#include "page/PrintPreview.h"
#include "page/Unt_Page.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>
#include <functional>

namespace qm {

namespace {

// Shared by both parsers: a window run also accepts one "--folder DIR".
const QString kFolderOption = QStringLiteral("--folder");
// The page sizes --detect takes, in millimetres.
constexpr double kSmallestPageMM = 20;
// These bounds also check a size worked out from the scan's resolution; both ends are allowed, so
// 20x1000 passes.
constexpr double kLargestPageMM = 1000;
// Each of these takes a value, either as the next argument or joined by '=' ("--pdf=out.pdf").
// Each may be given only once, and optionField must map every name here to its own field.
const QStringList kValueOptions = {QStringLiteral("--print"), QStringLiteral("--data"), QStringLiteral("--printer"),
                                   QStringLiteral("--pdf"), kFolderOption, QStringLiteral("--calibrate"),
                                   QStringLiteral("--detect"), QStringLiteral("--size"), QStringLiteral("--out")};

// Repeated under every usage error and at the head of --help.
const QString kUsage = QStringLiteral(
    "用法 / Usage:\n"
    "  Qm418Print --print 模板 [--data 表格] [--printer 打印机 | --pdf 输出.pdf] [--with-form] [--folder 文件夹]\n"
    "  Qm418Print --calibrate 模板 [--printer 打印机 | --pdf 输出.pdf] [--landscape] [--folder 文件夹]\n"
    "  Qm418Print --detect 扫描图 [--size 宽x高] --out 模板.xml [--folder 文件夹]\n");

// The options Qt takes for the window, with one or two leading dashes (Qt
// accepts both): those that take the next argument as their value, and
// flags. A window run hands them to QApplication, which consumes them.
const QStringList kWindowValueOptions = {
    QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),   QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"), QStringLiteral("session"),        QStringLiteral("display"),
    QStringLiteral("geometry"), QStringLiteral("title"),              QStringLiteral("icon"),
    QStringLiteral("name"),     QStringLiteral("style"),              QStringLiteral("stylesheet")};
const QStringList kWindowFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("sync"),
                                  QStringLiteral("nograb"), QStringLiteral("dograb")};
// The options Qt also reads joined to their value: "-style=NAME",
// "-stylesheet=FILE", "-qmljsdebugger=...".
const QStringList kWindowJoinedOptions = {QStringLiteral("style"), QStringLiteral("stylesheet"),
                                          QStringLiteral("qmljsdebugger")};

// An error in the arguments: the run stops with the wrong-arguments status.
class ArgumentError : public QmError {
public:
    using QmError::QmError;
};

// Builds the message as the Chinese line, the English line, a blank line, the usage and a pointer
// to --help. As an ArgumentError, RunCommandLine turns it into the wrong-arguments status.
ArgumentError usageError(const QString &chinese, const QString &english)
{
    return ArgumentError(chinese + QStringLiteral("\n") + english + QStringLiteral("\n\n") + kUsage
                         + QStringLiteral("请用 --help 查看全部说明（see --help）。"));
}

// An argument that starts with one or two dashes, without them; empty for
// any other argument.
QString windowOptionName(const QString &argument)
{
    // Three or more dashes give an empty name, which matches no Qt option, so readWindowArguments
    // treats such an argument as a command-line one.
    if (!argument.startsWith(u'-') || argument.startsWith(QLatin1String("---")))
        return QString();
    // For example "--platform" and "-platform" both give "platform", and "-style=Fusion" gives
    // "style=Fusion", which the joined check then splits at its '='.
    return argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
}

bool isBackupFile(const QString &argument)
{
    // The extension check ignores case, so "Backup.QMP" counts; an argument with a leading dash
    // never does.
    return !argument.startsWith(u'-') && argument.endsWith(QLatin1String(".qmp"), Qt::CaseInsensitive);
}

// Takes the window's arguments into `window`; false at the first argument
// that is none of them (or a second folder or backup file).
bool readWindowArguments(const QStringList &arguments, WindowOptions &window)
{
    // The scan stops at the first argument that fits nothing. No arguments at all return true, so
    // a bare start opens the window.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // Only the first "--folder" with a following value is taken. A second one, or one as the
        // last argument, falls through: its name "folder" is in no Qt list, so the run goes to the
        // command line and gets a usage message there.
        if (argument == kFolderOption && i + 1 < arguments.size() && window.folder.isEmpty()) {
            window.folder = arguments[++i];
            continue;
        }
        // A second backup file falls through the same way, because its name has no dash and
        // matches no Qt option.
        if (isBackupFile(argument) && window.backup.isEmpty()) {
            window.backup = argument;
            continue;
        }
        const QString name = windowOptionName(argument);
        const qsizetype equals = name.indexOf(u'=');
        // equals > 0 requires a name before the '=': "-style=Fusion" gives equals 5 and "style",
        // which is accepted, while "-=x" is not.
        if (equals > 0 && kWindowJoinedOptions.contains(name.left(equals)))
            continue;
        if (kWindowFlags.contains(name))
            continue;
        // A Qt value option as the last argument has no value, so it is refused rather than
        // skipped.
        if (kWindowValueOptions.contains(name) && i + 1 < arguments.size()) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

// Only names from kValueOptions reach here (ParseCommandLine checks first), so the final fallback
// stands for "--pdf", the one name left.
QString *optionField(CommandLineOptions &options, const QString &name)
{
    if (name == QLatin1String("--print"))
        return &options.print;
    if (name == QLatin1String("--data"))
        return &options.data;
    if (name == QLatin1String("--printer"))
        return &options.printer;
    if (name == kFolderOption)
        return &options.folder;
    if (name == QLatin1String("--calibrate"))
        return &options.calibrate;
    if (name == QLatin1String("--detect"))
        return &options.detect;
    if (name == QLatin1String("--size"))
        return &options.size;
    if (name == QLatin1String("--out"))
        return &options.out;
    return &options.pdf;
}

// The calibration page takes a template, for its paper, and a printer or
// a PDF file; nothing of a print.
void checkCalibration(const CommandLineOptions &options)
{
    // Both --print and --calibrate name a template, and run would use only the calibration one, so
    // the pair is refused.
    if (!options.print.isEmpty())
        throw usageError(QStringLiteral("--print 和 --calibrate 只能选一个。"),
                         QStringLiteral("Give either --print or --calibrate, not both."));
    if (!options.printer.isEmpty() && !options.pdf.isEmpty())
        throw usageError(QStringLiteral("--printer 和 --pdf 只能选一个。"),
                         QStringLiteral("Give either --printer or --pdf, not both."));
    if (!options.data.isEmpty() || options.withForm)
        throw usageError(QStringLiteral("--calibrate 不能和 --data、--with-form 一起使用。"),
                         QStringLiteral("--calibrate takes neither --data nor --with-form."));
}

// Proposing fields writes a template; it prints nothing.
void checkDetection(const CommandLineOptions &options)
{
    // Every option that prints or chooses paper orientation is refused with --detect; only --size,
    // --out and --folder remain, and --size is checked later by pageSizeFor.
    if (!options.print.isEmpty() || !options.calibrate.isEmpty() || !options.data.isEmpty() || !options.printer.isEmpty()
        || !options.pdf.isEmpty() || options.withForm || options.landscape)
        throw usageError(QStringLiteral("--detect 只能和 --size、--out、--folder 一起使用。"),
                         QStringLiteral("--detect goes with --size, --out and --folder only."));
    if (options.out.isEmpty())
        throw usageError(QStringLiteral("缺少 --out 模板文件。"), QStringLiteral("--out TEMPLATE.xml is missing."));
}

// The order of the checks decides which message a bad combination gets: --help skips all checks,
// --detect has its own rules, --size and --out belong only to --detect, and --calibrate has its
// own rules before --print is required. For example "--print T --with-form --printer P" passes all
// checks up to the last and fails there, since --with-form has no --pdf.
void checkCombination(const CommandLineOptions &options)
{
    if (options.help)
        return;
    if (!options.detect.isEmpty())
        return checkDetection(options);
    if (!options.size.isEmpty() || !options.out.isEmpty())
        throw usageError(QStringLiteral("--size 和 --out 只能和 --detect 一起使用。"),
                         QStringLiteral("--size and --out go with --detect only."));
    if (!options.calibrate.isEmpty())
        return checkCalibration(options);
    if (options.landscape)
        throw usageError(QStringLiteral("--landscape 只能和 --calibrate 一起使用。"),
                         QStringLiteral("--landscape goes with --calibrate only."));
    if (options.print.isEmpty())
        throw usageError(QStringLiteral("缺少 --print 模板。"), QStringLiteral("--print TEMPLATE is missing."));
    // The same exclusive choice that checkCalibration makes, repeated here for the print path.
    if (!options.printer.isEmpty() && !options.pdf.isEmpty())
        throw usageError(QStringLiteral("--printer 和 --pdf 只能选一个。"),
                         QStringLiteral("Give either --printer or --pdf, not both."));
    // The form picture is drawn only into a PDF; a print on paper goes onto the pre-printed form
    // and never draws it.
    if (options.withForm && options.pdf.isEmpty())
        throw usageError(QStringLiteral("--with-form 只能和 --pdf 一起使用：打印到套打纸上时不画底图。"),
                         QStringLiteral("--with-form goes with --pdf only: a print on the pre-printed form leaves "
                                        "the form picture out."));
}

// The pages are on paper, but what a print leaves behind (the bound values,
// the print history) could not be kept: a script must not print them again.
class NotRecorded : public QmError {
public:
    using QmError::QmError;
};

// Takes the after-print step of `pages` printed pages.
void recordPrinted(int pages, const std::function<void()> &record)
{
    // Only the after-print step is guarded; a failure in the printing itself happens before this
    // call and ends with the plain failed status.
    try {
        record();
    } catch (const QmError &error) {
        // The QmError becomes a NotRecorded, which RunCommandLine maps to the printed-not-recorded
        // status, with the page count and the original message kept in the text.
        throw NotRecorded(QStringLiteral("已打印 %1 页，但打印记录没有保存，请不要重复打印：%2\n"
                                         "Printed %1 page(s), but the print was not recorded; do not print again.")
                              .arg(pages)
                              .arg(error.message()));
    }
}

void writeTo(std::FILE *stream, const QString &text)
{
    // Adds a newline only when the text lacks one, so messages that already end a line do not gain
    // a blank line. The text is written as UTF-8 whatever the console's code page.
    std::fputs(qUtf8Printable(text.endsWith(u'\n') ? text : text + u'\n'), stream);
}

// How a library entry is listed to tell it from others of its name.
QString describeEntry(const QDomElement &kind, const QDomElement &entry)
{
    // An empty file means the entry was never saved; otherwise the line shows the document's
    // native path and the file ID, which is what the user can give to pick this entry.
    const QString file = ModalTree::File(entry);
    const QString where = file.isEmpty() ? QStringLiteral("还没有保存过内容（no document yet）")
                                         : QStringLiteral("文件 file %1，ID %2")
                                               .arg(QDir::toNativeSeparators(ModalTree::DocumentPath(file)), file);
    return QStringLiteral("  %1/%2    %3").arg(ModalTree::Caption(kind), ModalTree::Caption(entry), where);
}

// The library entries the argument names: by "kind/name" as the library
// shows it, or by the ID of the template's file. A quick copy shares its
// file with the entry it copies, so an ID names only the entries outside
// the fixed kind.
QList<QDomElement> entriesNamed(const ModalTree &library, const QString &name)
{
    QList<QDomElement> found;
    // Both ways of naming are tested for each entry, and an entry that matches both is added once.
    // Different entries matching by caption and by ID all land in the list and make the name
    // ambiguous.
    for (const QDomElement &kind : library.Kinds())
        for (const QDomElement &entry : ModalTree::Items(kind))
            if (ModalTree::Caption(kind) + u'/' + ModalTree::Caption(entry) == name
                || (!ModalTree::IsFixed(kind) && ModalTree::File(entry) == name))
                found << entry;
    return found;
}

// The template named by the argument: a library entry first, then a file.
// `item` becomes the library entry (null for a file); it lives in `library`,
// which the print history needs to tell the entry's kind.
QString templatePath(const ModalTree &library, const QString &name, QDomElement &item)
{
    // Library entries win over files: a path that also reads as "kind/name" of an entry prints
    // that entry.
    const QList<QDomElement> entries = entriesNamed(library, name);
    // Two or more matches stop the run with an ArgumentError (wrong-arguments status) that lists
    // each one with its ID.
    if (entries.size() > 1) {
        QStringList listed;
        for (const QDomElement &entry : entries)
            listed << describeEntry(entry.parentNode().toElement(), entry);
        throw ArgumentError(QStringLiteral("模板库中有 %1 个模板都是“%2”，请用模板文件的 ID 指定其中一个：\n"
                                           "%2 names %1 templates of the library; give the ID of the one to print:\n%3")
                                .arg(entries.size())
                                .arg(name, listed.join(u'\n')));
    }
    if (entries.size() == 1) {
        const QString file = ModalTree::File(entries.first());
        // The entry exists but has no document yet, so there is nothing to load.
        if (file.isEmpty())
            throw QmError(QStringLiteral("模板“%1”还没有保存过内容。").arg(name));
        const QString path = ModalTree::DocumentPath(file);
        // The window shows an entry without its document as a blank page;
        // printing one would put out an empty sheet and record it.
        if (!QFileInfo(path).isFile())
            throw QmError(QStringLiteral("模板“%1”的文件“%2”不存在或无法读取，没有打印。\n"
                                         "The document of \"%1\" is missing or cannot be read; nothing was printed.")
                              .arg(name, QDir::toNativeSeparators(path)));
        // `item` is set only here; for a plain file path it stays null, and the after-print step
        // then gets no library entry.
        item = entries.first();
        return path;
    }
    // Only an existing regular file is taken; a directory or a missing path falls through to the
    // error.
    if (QFileInfo(name).isFile())
        return name;
    throw QmError(QStringLiteral("找不到模板“%1”：模板库中没有这个“分类/名称”或 ID，也没有这个文件。\n"
                                 "No template \"%1\": neither a \"kind/name\" or ID of the library nor a file.")
                      .arg(name));
}

void openPrinter(QPrinter &printer, const QString &name)
{
    if (name.isEmpty()) {
        // No --printer given: the choice is left to OpenDefaultPrinter.
        OpenDefaultPrinter(printer);
        return;
    }
    for (const QString &installed : QPrinterInfo::availablePrinterNames()) {
        // The comparison ignores case, and the installed name's own spelling is passed to the
        // printer, so "hp laser" selects "HP Laser" if that is installed.
        if (installed.compare(name, Qt::CaseInsensitive) == 0) {
            printer.setPrinterName(installed);
            return;
        }
    }
    // An unknown printer ends the run before any page is sent, with the failed status.
    throw QmError(QStringLiteral("没有名为“%1”的打印机。\nNo printer named \"%1\".").arg(name));
}

// Every record is checked before the first page goes out: an automated run
// prints all of its records or none.
BatchRecords recordsFor(TfrmPage &page, const QString &dataPath)
{
    // Only the first sheet of a workbook is read, which is why an empty first sheet in a workbook
    // of several sheets gets its own message telling the user to move the wanted sheet to the
    // front.
    BatchRecords records(page, ReadSpreadsheet(dataPath));
    const QStringList sheets = records.Table().sheetNames;
    if (records.Count() == 0 && sheets.size() > 1)
        throw QmError(QStringLiteral("表格“%1”的第一张工作表“%2”中没有记录：命令行只读取第一张工作表，"
                                     "请把要打印的工作表移到最前面。")
                          .arg(QDir::toNativeSeparators(dataPath), sheets.first()));
    if (records.Count() == 0)
        throw QmError(QStringLiteral("表格“%1”中没有记录。").arg(QDir::toNativeSeparators(dataPath)));
    // At least one column must match a field; otherwise every page would print with no data in it.
    if (!records.AnyColumnMatched())
        throw QmError(QStringLiteral("表格“%1”的列名与模板的项目一个也对不上：列名应是项目绑定的字段名或项目名称（如 Qm3）。")
                          .arg(QDir::toNativeSeparators(dataPath)));
    // The first bad cell stops the whole run before anything prints, since Unattended never skips
    // a record.
    for (int index = 0; index < records.Count(); ++index)
        if (const std::optional<BadCell> bad = records.CheckRecord(index))
            throw QmError(bad->Message());
    // Warnings about long numbers only go to standard error; they do not stop the print.
    for (const QString &warning : records.LongNumberWarnings())
        writeTo(stderr, QStringLiteral("警告：") + warning);
    return records;
}

// Stands in for the user during a batch: every question about carrying on is answered yes, and no
// record with a bad cell is skipped. recordsFor has already refused any batch that has a bad
// record.
class Unattended : public BatchListener {
public:
    bool Continue(int, int) override { return true; }
    bool SkipRecord(const BadCell &) override { return false; }
};

// Nobody is there to be asked: the run goes on, and the warning stands in
// its output.
void warnOfWideFields(const QStringList &where)
{
    if (!where.isEmpty())
        writeTo(stderr, QStringLiteral("注意：以下字段的内容比字段宽，会印到字段外面：\n%1\n"
                                       "Warning: these values are wider than their fields and print past them.")
                            .arg(where.join(u'\n')));
}

// Prints or exports; returns the number of pages.
int printPages(TfrmPage &page, const CommandLineOptions &options, const QDomElement &item)
{
    // Drawn only with --with-form, which checkCombination allows only with --pdf; the printer
    // branches never pass `form` on.
    const FormPicture form = options.withForm ? FormPicture::Drawn : FormPicture::Left;
    Unattended unattended;
    if (!options.data.isEmpty()) {
        const BatchRecords records = recordsFor(page, options.data);
        // The range is inclusive from 0 to Count() - 1, so every record is printed: with 12
        // records, last is 11.
        const int last = records.Count() - 1;
        warnOfWideFields(RecordsWiderThanTheirFields(records, 0, last));
        // A PDF export skips recordPrinted: nothing is recorded, as the help text says.
        if (!options.pdf.isEmpty())
            return int(ExportRecords(records, options.pdf, form, 0, last, unattended).printed.size());
        QPrinter printer(QPrinter::HighResolution);
        // The printer is looked up only after the records have passed their checks, so a bad
        // spreadsheet fails before a missing printer is reported.
        openPrinter(printer, options.printer);
        const BatchOutcome outcome = PrintRecords(records, printer, 0, last, unattended);
        const int pages = int(outcome.printed.size());
        // The after-print step gets only the records PrintRecords reports as printed, and `pages`
        // counts those same records.
        recordPrinted(pages, [&] { AfterPrintedRecords(records, outcome.printed, item); });
        return pages;
    }
    // Without data the page prints once with the values the template holds, so its wide fields and
    // its barcodes that cannot encode their values are reported here, each as a warning only.
    if (const QList<TQmControl *> wide = FieldsWiderThanTheirBoxes(page); !wide.isEmpty())
        warnOfWideFields({FieldCaptions(wide)});
    if (const QStringList refusals = BarcodeRefusals(page); !refusals.isEmpty())
        writeTo(stderr, QStringLiteral("注意：%1\n这些条码不打印。\nWarning: these barcodes cannot encode their values "
                                       "and print nothing.")
                            .arg(refusals.join(u'\n')));
    if (!options.pdf.isEmpty()) {
        ExportPdf(page, options.pdf, form);
        return 1;
    }
    QPrinter printer(QPrinter::HighResolution);
    openPrinter(printer, options.printer);
    PrintPage(page, printer);
    // A single print is always one page; its after-print step goes through recordPrinted like the
    // batch's.
    recordPrinted(1, [&] { AfterPrintedRecord(page, item); });
    return 1;
}

int printCalibrationPage(const TfrmPage &page, const CommandLineOptions &options)
{
    // Left empty unless --landscape is given, so the orientation is then chosen by the calibration
    // code and not here.
    std::optional<QPageLayout::Orientation> orientation;
    if (options.landscape)
        orientation = QPageLayout::Landscape;
    // Neither branch records anything; both return the done status once the page is out.
    if (!options.pdf.isEmpty()) {
        ExportCalibrationPage(page, options.pdf, orientation);
        writeTo(stdout, QStringLiteral("已导出校准页到“%1”。Exported the calibration page.")
                            .arg(QDir::toNativeSeparators(options.pdf)));
        return kCommandLineDone;
    }
    QPrinter printer(QPrinter::HighResolution);
    openPrinter(printer, options.printer);
    PrintCalibrationPage(printer, &page, orientation);
    writeTo(stdout, QStringLiteral("已打印校准页。Printed the calibration page."));
    return kCommandLineDone;
}

// The page's size in millimetres: "WxH" as given, else the scan's own at
// its resolution. A scan without a believable resolution (most pictures
// without one claim 72 or 96 dots per inch) would make a page of no paper.
QSizeF pageSizeFor(const QImage &scan, const QString &given)
{
    if (!given.isEmpty()) {
        // The separator may be x, X, * or ×. "210x148" splits into "210" and "148" and gives 210
        // by 148 mm. "210" alone gives one part, so both flags stay false and the size is refused.
        const QStringList parts = given.split(QRegularExpression(QStringLiteral("[xX*×]")));
        bool wide = false, high = false;
        const double width = parts.size() == 2 ? parts[0].trimmed().toDouble(&wide) : 0;
        const double height = parts.size() == 2 ? parts[1].trimmed().toDouble(&high) : 0;
        if (!wide || !high || width < kSmallestPageMM || height < kSmallestPageMM || width > kLargestPageMM
            || height > kLargestPageMM)
            throw ArgumentError(QStringLiteral("纸张大小“%1”不对：应写成 宽x高（毫米），如 210x148，每边 %2 到 %3 毫米。\n"
                                               "The size \"%1\" should be WIDTHxHEIGHT in millimetres, such as 210x148, "
                                               "each between %2 and %3.")
                                    .arg(given)
                                    .arg(kSmallestPageMM)
                                    .arg(kLargestPageMM));
        return {width, height};
    }
    // Pixels times 1000 divided by dots per metre gives millimetres. A 2480-pixel width at 300
    // dpi, which is 11811 dots per metre, gives 2480 × 1000 / 11811 ≈ 210 mm. std::max avoids
    // dividing by zero: a missing resolution becomes 1000 mm per pixel, far past the limit.
    const QSizeF size(scan.width() * 1000.0 / std::max(1, scan.dotsPerMeterX()),
                      scan.height() * 1000.0 / std::max(1, scan.dotsPerMeterY()));
    // The same 20 to 1000 mm bounds as a given size. The message rounds to whole millimetres and
    // points to --size.
    if (size.width() < kSmallestPageMM || size.height() < kSmallestPageMM || size.width() > kLargestPageMM
        || size.height() > kLargestPageMM)
        throw ArgumentError(QStringLiteral("扫描图的分辨率给出的纸张大小是 %1x%2 毫米，不像一张票据：请用 --size 宽x高 给出纸张大小。\n"
                                           "At its resolution the scan would be %1x%2 mm; give the paper's size with "
                                           "--size WIDTHxHEIGHT.")
                                .arg(size.width(), 0, 'f', 0)
                                .arg(size.height(), 0, 'f', 0));
    return size;
}

// The scan's bytes as the background picture keeps them: a JPEG as it is,
// any other picture encoded as one.
QByteArray jpegOf(const QString &path, const QImage &scan)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // A file that already starts with the JPEG start-of-image marker is kept byte for byte, so
        // it is not encoded a second time.
        if (bytes.startsWith("\xFF\xD8"))
            return bytes;
    }
    // Any other picture, or a file that cannot be reopened, is encoded from the decoded scan at
    // quality 92. Converting to RGB32 first leaves out any alpha channel, which JPEG cannot hold.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    scan.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 92);
    return bytes;
}

int detectFields(const CommandLineOptions &options)
{
    QImageReader reader(options.detect);
    // Applies the orientation stored in the picture, so width and height, and with them the page
    // size, follow the scan as it should stand.
    reader.setAutoTransform(true);
    const QImage scan = reader.read();
    if (scan.isNull())
        throw QmError(QStringLiteral("无法读取扫描图“%1”：%2\nCannot read the scan.")
                          .arg(QDir::toNativeSeparators(options.detect), reader.errorString()));
    const QSizeF size = pageSizeFor(scan, options.size);
    TfrmPage page;
    page.setMMWidth(size.width());
    page.setMMHeight(size.height());
    // The cast fails if the created control is not a TQmImage; that, or bytes the image refuses,
    // ends the run before any template is written.
    auto *background = qobject_cast<TQmImage *>(page.CreateControl(QStringLiteral("TQmImage"), QPoint()));
    if (!background || !background->SetPictureBytes(jpegOf(options.detect, scan)))
        throw QmError(QStringLiteral("扫描图“%1”无法作为底图保存。\nThe scan cannot be kept as the form picture.")
                          .arg(QDir::toNativeSeparators(options.detect)));
    // The picture sits at the page's corner with the page's own size and is stretched, so each
    // millimetre of the page matches the same place on the scan that the fields are proposed from.
    background->setIsBack(1);
    background->setIsPrint(0);
    background->setStretch(true);
    background->setMMLeft(0);
    background->setMMTop(0);
    background->setMMWidth(size.width());
    background->setMMHeight(size.height());
    // Fields are proposed from the page after the background is set, since the proposal reads that
    // background.
    const QList<TQmControl *> fields = AddProposedFields(page, ProposeFieldsFromBackground(page));
    page.SaveDocument(options.out, false);
    QStringList listed;
    for (const TQmControl *field : fields)
        listed << QStringLiteral("  %1\t%2\t%3,%4 %5x%6 mm")
                      .arg(field->Name(), QString::fromLatin1(field->metaObject()->className()).section(u':', -1))
                      .arg(field->MMLeft())
                      .arg(field->MMTop())
                      .arg(field->MMWidth())
                      .arg(field->MMHeight());
    writeTo(stdout, QStringLiteral("已识别 %1 个字段，模板已写入“%2”（%3x%4 毫米）。\n"
                                   "Proposed %1 field(s); the template is written.\n%5")
                        .arg(fields.size())
                        .arg(QDir::toNativeSeparators(options.out))
                        .arg(size.width(), 0, 'f', 1)
                        .arg(size.height(), 0, 'f', 1)
                        .arg(listed.join(u'\n')));
    // With zero proposed fields the template is still written and the run still counts as done.
    return kCommandLineDone;
}

int run(const CommandLineOptions &options)
{
    // The chosen folder must be set before CreateProgramFolder and the lock, so that both act on
    // it.
    if (!options.folder.isEmpty())
        UseChosenFolder(options.folder);
    CreateProgramFolder();
    // The lock lives until run returns, so the folder stays held for the whole print, as it is
    // while the window is open.
    const ProgramFolderLock lock(ProgramFolder());
    // A lock not held with a problem text means the lock itself failed; not held without one means
    // another copy holds the folder.
    if (!lock.isHeld() && !lock.Problem().isEmpty())
        throw QmError(lock.Problem());
    if (!lock.isHeld())
        throw QmError(QStringLiteral("本软件已经在这个程序文件夹中运行，请关闭后再试。\n"
                                     "Another copy of the program runs on this program folder."));
    // The folder is laid out and tidied only after the lock is held, so these steps never work on
    // a folder that a running window uses.
    LayOutProgramFolder();
    RemoveLeftoversOfSaves();
    // A damaged history does not stop a print; it is set aside as at start-up.
    if (const QString setAside = SetDamagedHistoryAside(); !setAside.isEmpty())
        writeTo(stderr, QStringLiteral("警告：") + setAside);
    PrepareProgram();
    // Proposing fields needs neither the library nor a template, so it returns before the library
    // is loaded.
    if (!options.detect.isEmpty())
        return detectFields(options);
    ModalTree library;
    library.Load();
    QDomElement item;
    const bool calibrating = !options.calibrate.isEmpty();
    // checkCombination makes --calibrate and --print exclusive, so exactly one of the two names
    // the template.
    const QString path = templatePath(library, calibrating ? options.calibrate : options.print, item);
    TfrmPage page;
    page.LoadDocument(path);
    if (calibrating)
        return printCalibrationPage(page, options);
    const int pages = printPages(page, options, item);
    // The page count is reported only after the after-print step; an error at any point before
    // never reaches this message.
    writeTo(stdout, options.pdf.isEmpty()
                        ? QStringLiteral("已打印 %1 页。Printed %1 page(s).").arg(pages)
                        : QStringLiteral("已导出 %1 页到“%2”。Exported %1 page(s).")
                              .arg(pages)
                              .arg(QDir::toNativeSeparators(options.pdf)));
    return kCommandLineDone;
}

} // namespace

bool IsCommandLineRun(int argc, char **argv)
{
    // argv[0], the program's own name, is left out, and each argument is decoded from the local
    // 8-bit encoding.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    WindowOptions window;
    // Any argument that is not a window argument makes this a command-line run, even a mistyped
    // one, which then gets the usage message instead of a window.
    return !readWindowArguments(arguments, window);
}

WindowOptions ParseWindowArguments(const QStringList &arguments)
{
    WindowOptions window;
    // The result of the scan is ignored: this is only meant for arguments IsCommandLineRun has
    // already sent to the window, which all fit.
    readWindowArguments(arguments, window);
    return window;
}

CommandLineOptions ParseCommandLine(const QStringList &arguments)
{
    CommandLineOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString argument = arguments[i];
        const qsizetype equals = argument.indexOf(u'=');
        // Only a "--" option is split at its first '=': "--data=a=b.csv" gives the name "--data"
        // and the value "a=b.csv", while "-h=x" stays whole and is unknown.
        const QString name = argument.startsWith(QLatin1String("--")) && equals > 0 ? argument.left(equals) : argument;
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            options.help = true;
        } else if (name == QLatin1String("--with-form")) {
            options.withForm = true;
        } else if (name == QLatin1String("--landscape")) {
            options.landscape = true;
        } else if (kValueOptions.contains(name)) {
            // A joined value is what follows the '='; otherwise the next argument is used. When
            // there is none, QStringList::value gives an empty string, so "--print" as the last
            // argument, like "--print=", fails as a missing value.
            QString value = name.size() < argument.size() ? argument.mid(equals + 1) : arguments.value(++i);
            if (value.isEmpty())
                throw usageError(QStringLiteral("参数 %1 后面缺少值。").arg(name),
                                 QStringLiteral("%1 needs a value.").arg(name));
            QString *field = optionField(options, name);
            // A value option given twice is refused rather than letting the last one win.
            if (!field->isEmpty())
                throw usageError(QStringLiteral("参数 %1 给了两次。").arg(name),
                                 QStringLiteral("%1 is given twice.").arg(name));
            *field = value;
        } else {
            throw usageError(QStringLiteral("不认识的参数“%1”。").arg(argument),
                             QStringLiteral("Unknown argument \"%1\".").arg(argument));
        }
    }
    // Combinations are checked only after every argument has been read, so their order on the line
    // does not matter.
    checkCombination(options);
    return options;
}

QString CommandLineHelp()
{
    // The exit statuses listed here are the values of CommandLineStatus.
    return kUsage + QStringLiteral(
        "\n"
        "不打开窗口，打印或导出模板库中的一个模板，供自动化使用。\n"
        "Prints or exports a template of the library without opening a window, for automation.\n"
        "\n"
        "  --print 模板      模板库中的“分类/名称”（如 银行/进账单）或模板文件的 ID，或模板文件的路径\n"
        "                    the template: \"kind/name\" as the library shows it, the ID of its file\n"
        "                    (when two templates share a name), or a template file's path\n"
        "  --data 表格       CSV 或 Excel（.xlsx）表格：第一行是列名，每条记录打印一页；\n"
        "                    列按项目绑定的字段名或项目名称（如 Qm3）自动对应模板的项目\n"
        "                    a CSV or Excel (.xlsx) file: the first row names the columns, every\n"
        "                    record prints one page; a column fills the field bound to the data\n"
        "                    object field of its name, or the field of that name (such as Qm3)\n"
        "                    Excel 工作簿读取其第一张工作表 / of a workbook, its first sheet is read\n"
        "  --printer 打印机  打印到这台打印机；不给时用本软件设置的打印机\n"
        "                    the printer to print on; without it, the printer set in the program\n"
        "  --pdf 输出.pdf    不打印，导出为一个 PDF 文件（不计入打印）\n"
        "                    export into one PDF file instead of printing (no print is recorded)\n"
        "  --with-form       PDF 中同时画出模板的底图（仅与 --pdf 一起使用）\n"
        "                    draw the form picture too (with --pdf only)\n"
        "  --folder 文件夹   使用这个程序文件夹（模板库、数据对象、打印历史和设置所在处）；\n"
        "                    不带其他参数时以这个文件夹打开窗口\n"
        "                    the program folder to use (where the library, data objects,\n"
        "                    history and settings are); alone, the window opens on it\n"
        "  --calibrate 模板  不打印模板，在模板的纸张上打印校准页（对折读出偏移）\n"
        "                    print the calibration page on the template's paper instead\n"
        "  --landscape       校准页横打，读数填入横打读数（仅与 --calibrate 一起使用）\n"
        "                    the calibration page in landscape (with --calibrate only)\n"
        "  --detect 扫描图   不打印：从票据的扫描图识别字段，写出一个新模板（扫描图作底图，只显示不打印）\n"
        "                    print nothing: propose the fields of a form's scan and write a new\n"
        "                    template with the scan as its form picture (shown, not printed)\n"
        "  --size 宽x高      新模板的纸张大小（毫米），如 210x148；不给时按扫描图的分辨率计算\n"
        "                    the new template's paper in millimetres; without it, from the\n"
        "                    scan's resolution\n"
        "  --out 模板.xml    --detect 写出的模板文件 / the template file --detect writes\n"
        "  --help            显示本说明 / show this help\n"
        "\n"
        "退出状态 / Exit status:\n"
        "  0  成功 done\n"
        "  1  失败 failed (the reason on standard error)\n"
        "  2  参数错误 wrong arguments\n"
        "  3  已打印但没有记入打印历史，不要重复打印 printed, not recorded: do not print again\n");
}

int RunCommandLine(const QStringList &arguments)
{
    CommandLineOptions options;
    try {
        // Any parse error, including a missing value or an unknown argument, returns the
        // wrong-arguments status before the folder is touched.
        options = ParseCommandLine(arguments);
    } catch (const QmError &error) {
        writeTo(stderr, error.message());
        return kCommandLineUsage;
    }
    // Help is answered only after parsing, so "--help" with an unknown argument still gets the
    // usage error. With valid options, --help wins and nothing runs.
    if (options.help) {
        writeTo(stdout, CommandLineHelp());
        return kCommandLineDone;
    }
    try {
        return run(options);
    } catch (const ArgumentError &error) {
        writeTo(stderr, error.message());
        return kCommandLineUsage;
    } catch (const NotRecorded &error) {
        writeTo(stderr, error.message());
        return kCommandLinePrintedNotRecorded;
    } catch (const QmError &error) {
        writeTo(stderr, error.message());
        return kCommandLineFailed;
    }
}

} // namespace qm
