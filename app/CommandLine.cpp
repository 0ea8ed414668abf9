#include "app/CommandLine.h"

#include "app/ModalTree.h"
#include "app/PrintedRecord.h"
#include "app/Startup.h"
#include "common/InstanceLock.h"
#include "common/ProgramFolder.h"
#include "common/QmError.h"
#include "common/Spreadsheet.h"
#include "controls/FieldCaption.h"
#include "page/BatchPrint.h"
#include "page/PrintPipeline.h"
#include "page/PrintPreview.h"
#include "page/Unt_Page.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>

namespace qm {

namespace {

const QStringList kValueOptions = {QStringLiteral("--print"), QStringLiteral("--data"), QStringLiteral("--printer"),
                                   QStringLiteral("--pdf")};

QmError usageError(const QString &chinese, const QString &english)
{
    return QmError(chinese + QStringLiteral("\n") + english + QStringLiteral("\n请用 --help 查看用法（see --help）。"));
}

QString *optionField(CommandLineOptions &options, const QString &name)
{
    if (name == QLatin1String("--print"))
        return &options.print;
    if (name == QLatin1String("--data"))
        return &options.data;
    if (name == QLatin1String("--printer"))
        return &options.printer;
    return &options.pdf;
}

void checkCombination(const CommandLineOptions &options)
{
    if (options.help)
        return;
    if (options.print.isEmpty())
        throw usageError(QStringLiteral("缺少 --print 模板。"), QStringLiteral("--print TEMPLATE is missing."));
    if (!options.printer.isEmpty() && !options.pdf.isEmpty())
        throw usageError(QStringLiteral("--printer 和 --pdf 只能选一个。"),
                         QStringLiteral("Give either --printer or --pdf, not both."));
    if (options.withForm && options.pdf.isEmpty())
        throw usageError(QStringLiteral("--with-form 只能和 --pdf 一起使用：打印到套打纸上时不画底图。"),
                         QStringLiteral("--with-form goes with --pdf only: a print on the pre-printed form leaves "
                                        "the form picture out."));
}

void writeTo(std::FILE *stream, const QString &text)
{
    std::fputs(qUtf8Printable(text.endsWith(u'\n') ? text : text + u'\n'), stream);
}

// The template named by the argument: a library entry "kind/name" first,
// then a file. `item` becomes the library entry (null for a file).
QString templatePath(const QString &name, QDomElement &item)
{
    ModalTree library;
    library.Load();
    for (const QDomElement &kind : library.Kinds()) {
        for (const QDomElement &entry : ModalTree::Items(kind)) {
            if (ModalTree::Caption(kind) + u'/' + ModalTree::Caption(entry) != name)
                continue;
            if (ModalTree::File(entry).isEmpty())
                throw QmError(QStringLiteral("模板“%1”还没有保存过内容。").arg(name));
            item = entry;
            return ModalTree::DocumentPath(ModalTree::File(entry));
        }
    }
    if (QFileInfo(name).isFile())
        return name;
    throw QmError(QStringLiteral("找不到模板“%1”：模板库中没有这个“分类/名称”，也没有这个文件。\n"
                                 "No template \"%1\": neither a \"kind/name\" of the library nor a file.")
                      .arg(name));
}

void openPrinter(QPrinter &printer, const QString &name)
{
    if (name.isEmpty()) {
        OpenDefaultPrinter(printer);
        return;
    }
    for (const QString &installed : QPrinterInfo::availablePrinterNames()) {
        if (installed.compare(name, Qt::CaseInsensitive) == 0) {
            printer.setPrinterName(installed);
            return;
        }
    }
    throw QmError(QStringLiteral("没有名为“%1”的打印机。\nNo printer named \"%1\".").arg(name));
}

// Every record is checked before the first page goes out: an automated run
// prints all of its records or none.
BatchRecords recordsFor(TfrmPage &page, const QString &dataPath)
{
    BatchRecords records(page, ReadSpreadsheet(dataPath));
    if (records.Count() == 0)
        throw QmError(QStringLiteral("表格“%1”中没有记录。").arg(QDir::toNativeSeparators(dataPath)));
    if (!records.AnyColumnMatched())
        throw QmError(QStringLiteral("表格“%1”的列名与模板的项目一个也对不上：列名应是项目绑定的字段名或项目名称（如 Qm3）。")
                          .arg(QDir::toNativeSeparators(dataPath)));
    for (int index = 0; index < records.Count(); ++index)
        if (const std::optional<BadCell> bad = records.CheckRecord(index))
            throw QmError(bad->Message());
    return records;
}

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
    const FormPicture form = options.withForm ? FormPicture::Drawn : FormPicture::Left;
    Unattended unattended;
    if (!options.data.isEmpty()) {
        const BatchRecords records = recordsFor(page, options.data);
        const int last = records.Count() - 1;
        warnOfWideFields(RecordsWiderThanTheirFields(records, 0, last));
        if (!options.pdf.isEmpty())
            return int(ExportRecords(records, options.pdf, form, 0, last, unattended).printed.size());
        QPrinter printer(QPrinter::HighResolution);
        openPrinter(printer, options.printer);
        const BatchOutcome outcome = PrintRecords(records, printer, 0, last, unattended);
        AfterPrintedRecords(records, outcome.printed, item);
        return int(outcome.printed.size());
    }
    if (const QList<TQmControl *> wide = FieldsWiderThanTheirBoxes(page); !wide.isEmpty())
        warnOfWideFields({FieldCaptions(wide)});
    if (!options.pdf.isEmpty()) {
        ExportPdf(page, options.pdf, form);
        return 1;
    }
    QPrinter printer(QPrinter::HighResolution);
    openPrinter(printer, options.printer);
    PrintPage(page, printer);
    AfterPrintedRecord(page, item);
    return 1;
}

int run(const CommandLineOptions &options)
{
    const ProgramFolderLock lock(ProgramFolder());
    if (!lock.isHeld())
        throw QmError(QStringLiteral("本软件已经在这个程序文件夹中运行，请关闭后再试。\n"
                                     "Another copy of the program runs on this program folder."));
    RemoveLeftoversOfSaves();
    PrepareProgram();
    QDomElement item;
    const QString path = templatePath(options.print, item);
    TfrmPage page;
    page.LoadDocument(path);
    const int pages = printPages(page, options, item);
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
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--print" || argument.startsWith("--print=") || argument == "--help" || argument == "-h")
            return true;
    }
    return false;
}

CommandLineOptions ParseCommandLine(const QStringList &arguments)
{
    CommandLineOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString argument = arguments[i];
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = argument.startsWith(QLatin1String("--")) && equals > 0 ? argument.left(equals) : argument;
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            options.help = true;
        } else if (name == QLatin1String("--with-form")) {
            options.withForm = true;
        } else if (kValueOptions.contains(name)) {
            QString value = name.size() < argument.size() ? argument.mid(equals + 1) : arguments.value(++i);
            if (value.isEmpty())
                throw usageError(QStringLiteral("参数 %1 后面缺少值。").arg(name),
                                 QStringLiteral("%1 needs a value.").arg(name));
            QString *field = optionField(options, name);
            if (!field->isEmpty())
                throw usageError(QStringLiteral("参数 %1 给了两次。").arg(name),
                                 QStringLiteral("%1 is given twice.").arg(name));
            *field = value;
        } else {
            throw usageError(QStringLiteral("不认识的参数“%1”。").arg(argument),
                             QStringLiteral("Unknown argument \"%1\".").arg(argument));
        }
    }
    checkCombination(options);
    return options;
}

QString CommandLineHelp()
{
    return QStringLiteral(
        "用法 / Usage:\n"
        "  Qm418Print --print 模板 [--data 表格] [--printer 打印机 | --pdf 输出.pdf] [--with-form]\n"
        "\n"
        "不打开窗口，打印或导出模板库中的一个模板，供自动化使用。\n"
        "Prints or exports a template of the library without opening a window, for automation.\n"
        "\n"
        "  --print 模板      模板库中的“分类/名称”（如 银行/进账单），或模板文件的路径\n"
        "                    the template: \"kind/name\" as the library shows it, or a template file's path\n"
        "  --data 表格       CSV 或 Excel（.xlsx）表格：第一行是列名，每条记录打印一页；\n"
        "                    列按项目绑定的字段名或项目名称（如 Qm3）自动对应模板的项目\n"
        "                    a CSV or Excel (.xlsx) file: the first row names the columns, every\n"
        "                    record prints one page; a column fills the field bound to the data\n"
        "                    object field of its name, or the field of that name (such as Qm3)\n"
        "  --printer 打印机  打印到这台打印机；不给时用本软件设置的打印机\n"
        "                    the printer to print on; without it, the printer set in the program\n"
        "  --pdf 输出.pdf    不打印，导出为一个 PDF 文件（不计入打印）\n"
        "                    export into one PDF file instead of printing (no print is recorded)\n"
        "  --with-form       PDF 中同时画出模板的底图（仅与 --pdf 一起使用）\n"
        "                    draw the form picture too (with --pdf only)\n"
        "  --help            显示本说明 / show this help\n"
        "\n"
        "退出状态 / Exit status: 0 成功 done, 1 失败 failed (message on standard error), 2 参数错误 wrong arguments\n");
}

int RunCommandLine(const QStringList &arguments)
{
    CommandLineOptions options;
    try {
        options = ParseCommandLine(arguments);
    } catch (const QmError &error) {
        writeTo(stderr, error.message());
        return kCommandLineUsage;
    }
    if (options.help) {
        writeTo(stdout, CommandLineHelp());
        return kCommandLineDone;
    }
    try {
        return run(options);
    } catch (const QmError &error) {
        writeTo(stderr, error.message());
        return kCommandLineFailed;
    }
}

} // namespace qm
