// The program run from the command line, as automation runs it: a process
// of the built executable in a temporary program folder. Linux-only: it
// prints through a CUPS scheduler of its own and fills a mounted tmpfs.
#include "app/CommandLine.h"
#include "common/InstanceLock.h"
#include "common/ProgramFolder.h"
#include "library/HistoryFile.h"
#include "library/ModalTree.h"
#include "library/PrintHistory.h"
#include "tests/TestFileSystem.h"
#include "tests/TestPdf.h"
#include "tests/TestProgramFolder.h"
#include "tests/TestSheets.h"
#include "tests/TestSpooler.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

namespace {

// The result of one run of the program. exitCode stays -1 when the process did not end normally,
// and out and err hold its standard output and standard error decoded as UTF-8.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

// Each test function, and each data row of one, gets a fresh program folder from init(), which
// cleanup() drops again, so no run sees files left by another.
class TestCommandLine : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;

    // The executable beside a copy of data/, with the library kind "银行"
    // holding "进账单" (a slip with a name and a capital amount field).
    void layOutProgramFolder()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        // The copy of the built executable lies in the program folder, and run() starts this copy
        // unless it is given another program.
        QVERIFY(QFile::copy(QStringLiteral(QM_EXECUTABLE), m_folder->path("Qm418Print")));
        // The fixture is stored as Modal/T1.xml, the file that the ID "T1" given to AddItem below
        // refers to.
        m_folder->write("Modal/T1.xml", ReadBytes(QStringLiteral(QM_SOURCE_DIR "/tests/fixtures/bank_slip.xml")));
        // Load, AddItem and Save must come in this order: the spawned program reads the library
        // from disk, so an entry not yet saved would be reported as a missing template.
        ModalTree library;
        library.Load();
        ModalTree::AddItem(library.AddKind(QStringLiteral("银行")), QStringLiteral("进账单"), QStringLiteral("T1"));
        library.Save();
    }

    // Without a spooler given, none answers: the machine has no printer at
    // all. The user's data folder is "xdg" in the program folder.
    Run run(const QStringList &arguments, const TestSpooler *spooler = nullptr, const QString &program = QString())
    {
        QProcess process;
        // A TestSpooler supplies an environment that sends printing to its own scheduler;
        // otherwise the environment of the test process is inherited.
        QProcessEnvironment environment = spooler ? spooler->Environment() : QProcessEnvironment::systemEnvironment();
        // A CUPS socket path that does not exist leaves no printer to find, as the row "no printer
        // at all" expects.
        if (!spooler)
            environment.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent/qm418/cups.sock"));
        // Nor a display, as where scripts run: a run that wanted a window
        // would end at once instead of waiting.
        for (const char *display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(display));
        // Pointing XDG_DATA_HOME into the program folder keeps every run away from the real user's
        // data; anInstalledCopyKeepsItsFilesInTheUsersFolder looks for files under xdg/qm418print.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder->path("xdg"));
        process.setProcessEnvironment(environment);
        // An empty program means the copy that layOutProgramFolder placed in the program folder.
        process.start(program.isEmpty() ? m_folder->path("Qm418Print") : program, arguments);
        // A run gets sixty seconds. qFatal aborts the whole test binary, because a process still
        // running has no exit code or output to compare.
        if (!process.waitForFinished(60000))
            qFatal("the program did not finish");
        // A crash is reported as -1, which no test expects, so it fails the exit code comparison
        // instead of passing as some code.
        return Run{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                   QString::fromUtf8(process.readAllStandardOutput()),
                   QString::fromUtf8(process.readAllStandardError())};
    }

private slots:
    void init()
    {
        layOutProgramFolder();
    }
    void cleanup()
    {
        m_folder.reset();
    }

    // Each row gives arguments with placeholders, the bytes for list.csv, the expected exit code,
    // and a text expected in standard output on success or in standard error otherwise. It also
    // lists one entry per expected PDF page, holding space-separated pieces of that page's text;
    // an empty list means no PDF may exist.
    void exitStatusMessagesAndOutput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("pages");
        // OUT and DATA, like MODAL and ELSEWHERE below, are placeholders that
        // exitStatusMessagesAndOutput replaces with paths in the program folder.
        const QStringList slip = {"--print", "银行/进账单"};
        const QStringList toPdf = {"--pdf", "OUT"};
        QTest::newRow("help in Chinese and English")
            << QStringList{"--help"} << QByteArray() << 0 << QStringLiteral("用法 / Usage") << QStringList();
        // Mistakes in the arguments themselves end with exit code 2, while failures found during
        // the run itself end with 1.
        QTest::newRow("an unknown argument") << slip + QStringList{"--frobnicate"} << QByteArray() << 2
                                             << QStringLiteral("不认识的参数“--frobnicate”。\nUnknown argument")
                                             << QStringList();
        // The message gives the Chinese line first, then the English one, then the usage text.
        QTest::newRow("a mistyped option")
            << QStringList{"--prnt", "银行/进账单"} + toPdf << QByteArray() << 2
            << QStringLiteral("不认识的参数“--prnt”。\nUnknown argument \"--prnt\".\n\n用法 / Usage:") << QStringList();
        QTest::newRow("no verb") << QStringList{"--data", "DATA"} + toPdf << QByteArray() << 2
                                 << QStringLiteral("缺少 --print 模板。") << QStringList();
        // A template name only counts when it follows --print; on its own it is an unknown
        // argument.
        QTest::newRow("a bare template name") << QStringList{"银行/进账单"} << QByteArray() << 2
                                              << QStringLiteral("不认识的参数“银行/进账单”") << QStringList();
        // Options that Qt takes for a window do not turn a run without --print into a valid one.
        QTest::newRow("window options and no verb")
            << QStringList{"-platform", "offscreen"} + toPdf << QByteArray() << 2 << QStringLiteral("缺少 --print 模板。")
            << QStringList();
        QTest::newRow("a window option without its value")
            << QStringList{"-style"} << QByteArray() << 2 << QStringLiteral("不认识的参数“-style”") << QStringList();
        QTest::newRow("the form picture goes into PDFs only")
            << slip + QStringList{"--with-form"} << QByteArray() << 2 << QStringLiteral("--with-form 只能和 --pdf 一起使用")
            << QStringList();
        QTest::newRow("printer or PDF, not both") << slip + toPdf + QStringList{"--printer", "P"} << QByteArray() << 2
                                                  << QStringLiteral("--printer 和 --pdf 只能选一个") << QStringList();
        // A template missing from the library is a failure of the run (1), not a usage error (2).
        QTest::newRow("no such template") << QStringList{"--print", "银行/汇票"} + toPdf << QByteArray() << 1
                                          << QStringLiteral("找不到模板“银行/汇票”") << QStringList();
        QTest::newRow("a library template into a PDF")
            << slip + toPdf << QByteArray() << 0 << QStringLiteral("已导出 1 页") << QStringList{"中国工商银行进账单"};
        // The empty message passes any output, because every string contains the empty string;
        // only the exit code and the page are checked here.
        QTest::newRow("a template file by its path")
            << QStringList{"--print", "MODAL"} + toPdf << QByteArray() << 0 << QString() << QStringList{"张三"};
        // The header row names the fields Qm3 and Qm4, and each later row becomes one page. 1234.5
        // in Qm4 is printed in capital form as 壹仟贰佰叁拾肆元伍角, and 88 as 捌拾捌元整.
        QTest::newRow("every record one page")
            << slip + QStringList{"--data", "DATA"} + toPdf
            << GbkCsv({{"Qm3", "Qm4"}, {"李四", "1234.5"}, {"王五", "88"}}) << 0 << QStringLiteral("已导出 2 页")
            << QStringList{"李四 壹仟贰佰叁拾肆元伍角", "王五 捌拾捌元整"};
        // Counting the header as row 1, "abc" is in row 3. The whole run fails and no PDF is
        // written, even though row 2 is valid; the joined form --data=DATA is also covered.
        QTest::newRow("a bad cell prints nothing")
            << slip + QStringList{"--data=DATA"} + toPdf << GbkCsv({{"Qm3", "Qm4"}, {"李四", "1"}, {"王五", "abc"}})
            << 1 << QStringLiteral("第 3 行“Qm4”列的“abc”不是金额，不能填入“Qm4”。") << QStringList();
        QTest::newRow("columns that fit no field")
            << slip + QStringList{"--data", "DATA"} + toPdf << GbkCsv({{"姓名"}, {"李四"}}) << 1
            << QStringLiteral("一个也对不上") << QStringList();
        QTest::newRow("the help says which sheet is read")
            << QStringList{"--help"} << QByteArray() << 0 << QStringLiteral("Excel 工作簿读取其第一张工作表") << QStringList();
        // The workbook's bytes are written under the name list.csv, like the data of every other
        // row.
        QTest::newRow("a workbook whose rows are on its second sheet")
            << slip + QStringList{"--data", "DATA"} + toPdf
            << [] {
                   QFile book(QStringLiteral(QM_SOURCE_DIR "/tests/fixtures/sheets/rows_on_second_sheet.xlsx"));
                   book.open(QIODevice::ReadOnly);
                   return book.readAll();
               }()
            << 1 << QStringLiteral("的第一张工作表“Sheet1”中没有记录：命令行只读取第一张工作表") << QStringList();
        QTest::newRow("no printer of that name")
            << slip + QStringList{"--printer", "Nope"} << QByteArray() << 1 << QStringLiteral("没有名为“Nope”的打印机")
            << QStringList();
        // With neither --printer nor --pdf the run wants a printer, and run() without a spooler
        // leaves none.
        QTest::newRow("no printer at all") << slip << QByteArray() << 1 << QStringLiteral("没有可用的打印机")
                                           << QStringList();
        QTest::newRow("a program folder that does not exist")
            << slip + toPdf + QStringList{"--folder", "ELSEWHERE"} << QByteArray() << 1
            << QStringLiteral("不存在。\nThe program folder") << QStringList();
        // --folder as the last argument has no value, which is a usage error (2) rather than a
        // missing folder (1).
        QTest::newRow("a program folder without its value")
            << slip + toPdf + QStringList{"--folder"} << QByteArray() << 2 << QStringLiteral("参数 --folder 后面缺少值")
            << QStringList();
    }
    void exitStatusMessagesAndOutput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, data);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(QStringList, pages);
        const QString pdf = m_folder->path("out.pdf");
        // list.csv is written for every row, with no bytes when the row gives no data.
        m_folder->write("list.csv", data);
        // replaceInStrings replaces substrings, so "--data=DATA" becomes "--data=" followed by the
        // full path.
        arguments.replaceInStrings(QStringLiteral("OUT"), pdf);
        arguments.replaceInStrings(QStringLiteral("DATA"), m_folder->path("list.csv"));
        arguments.replaceInStrings(QStringLiteral("MODAL"), m_folder->path("Modal/T1.xml"));
        arguments.replaceInStrings(QStringLiteral("ELSEWHERE"), m_folder->path("elsewhere"));
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, exitCode);
        // On failure both streams are printed, whichever one was searched.
        QVERIFY2((exitCode == 0 ? result.out : result.err).contains(message), qPrintable(result.out + result.err));
        // A PDF must exist exactly when pages are expected, so a failed run that left a partial
        // file is caught.
        QCOMPARE(QFile::exists(pdf), !pages.isEmpty());
        if (pages.isEmpty())
            return;
        QCOMPARE(PdfPageCount(pdf), pages.size());
        // Each space-separated piece must appear on its own page, whose number counts from 1; a
        // run of several records could otherwise pass with the values on the wrong pages.
        for (int page = 0; page < pages.size(); ++page)
            for (const QString &text : pages[page].split(u' '))
                QVERIFY2(PdfPageText(pdf, page + 1).contains(text), qPrintable(text));
    }

    // The window starts without arguments or with the options Qt takes for
    // it; anything else is a run of the command line.
    void windowOrCommandLine_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<bool>("commandLine");
        QTest::newRow("nothing") << QList<QByteArray>{} << false;
        // --folder with its value, and a Qt option such as -reverse, still start the window.
        QTest::newRow("another program folder") << QList<QByteArray>{"--folder", "/srv/bills", "-reverse"} << false;
        // A single backup file ending in .qmp, in any letter case, opens the window with that
        // backup.
        QTest::newRow("a backup file") << QList<QByteArray>{"/home/clerk/备份.QMP"} << false;
        QTest::newRow("a backup file in another folder")
            << QList<QByteArray>{"--folder", "/srv/bills", "backup.qmp"} << false;
        // More than one backup file is no longer a window start.
        QTest::newRow("two backup files") << QList<QByteArray>{"a.qmp", "b.qmp"} << true;
        QTest::newRow("a folder and a print") << QList<QByteArray>{"--folder", "/srv/bills", "--print", "x"} << true;
        QTest::newRow("a folder without its value") << QList<QByteArray>{"--folder"} << true;
        QTest::newRow("the platform") << QList<QByteArray>{"-platform", "xcb"} << false;
        // Qt's options are also recognized when written with two dashes.
        QTest::newRow("double dashes") << QList<QByteArray>{"--platform", "xcb", "--reverse"} << false;
        // -style=Fusion joined with its value starts the window, whereas -platform=xcb below does
        // not.
        QTest::newRow("a joined style") << QList<QByteArray>{"-style=Fusion", "-display", ":1"} << false;
        QTest::newRow("print") << QList<QByteArray>{"--print", "银行/进账单"} << true;
        QTest::newRow("a typo") << QList<QByteArray>{"--prnt", "银行/进账单"} << true;
        QTest::newRow("no verb") << QList<QByteArray>{"--pdf", "out.pdf"} << true;
        QTest::newRow("a file") << QList<QByteArray>{"slip.xml"} << true;
        QTest::newRow("a value missing") << QList<QByteArray>{"-reverse", "-platform"} << true;
        QTest::newRow("a joined platform") << QList<QByteArray>{"-platform=xcb"} << true;
    }
    void windowOrCommandLine()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(bool, commandLine);
        // A name is placed first, where a real main() would see the program's path in argv[0].
        arguments.prepend("Qm418Print");
        QList<char *> argv;
        // The loop takes each element by reference, so data() points into the list's own byte
        // arrays, which stay alive while IsCommandLineRun reads them.
        for (QByteArray &argument : arguments)
            argv << argument.data();
        QCOMPARE(IsCommandLineRun(int(argv.size()), argv.data()), commandLine);
        if (commandLine)
            return;
        // ParseWindowArguments gets the arguments without the program name, as QStrings.
        QStringList given;
        for (const QByteArray &argument : arguments.mid(1))
            given << QString::fromUtf8(argument);
        const WindowOptions window = ParseWindowArguments(given);
        QCOMPARE(window.folder, given.contains("--folder") ? QStringLiteral("/srv/bills") : QString());
        // The expected backup is the first argument containing ".qmp" in any letter case; value(0)
        // gives an empty string when there is none.
        QCOMPARE(window.backup, given.filter(QStringLiteral(".qmp"), Qt::CaseInsensitive).value(0));
    }

    // --folder: the run prints from that folder's library, under its lock.
    void anotherProgramFolder()
    {
        const QString pdf = m_folder->path("out.pdf");
        // "other" holds the shipped data only, so a template can be found only in the folder that
        // --folder names.
        const TestProgramFolder other; // data/ as shipped: the samples, no 银行/进账单
        // The program folder of this test process is set to m_folder's path after "other" has been
        // created.
        SetProgramFolder(m_folder->path());
        m_folder->write("list.csv", GbkCsv({{"名称"}, {"测试甲公司"}}));
        const QStringList elsewhere = {"--data", m_folder->path("list.csv"), "--pdf", pdf, "--folder", other.path()};
        // 银行/进账单 exists only in m_folder's library. Failing to find it shows that the run read the
        // library of "other".
        Run result = run(QStringList{"--print", "银行/进账单"} + elsewhere);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("找不到模板“银行/进账单”")), qPrintable(result.err));
        // The CSV column 名称 fills the sample template of the shipped data.
        const QStringList sample = QStringList{"--print", "示例模板/进账单"} + elsewhere;
        result = run(sample);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(PdfPageText(pdf, 1).contains(QStringLiteral("测试甲公司")));
        // This process holds the lock on "other", as a window would; the same arguments that just
        // succeeded must now fail.
        const ProgramFolderLock window(other.path());
        result = run(sample);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("已经在这个程序文件夹中运行")), qPrintable(result.err));
    }

    // An installed copy: the executable in usr/bin/, the shipped data in
    // usr/share/qm418print/. The user's data folder becomes the program
    // folder, laid out at the first run; the shared folder is only read.
    void anInstalledCopyKeepsItsFilesInTheUsersFolder()
    {
        // The temporary root stands in for an installation prefix with usr/bin and usr/share.
        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.filePath("usr/bin")) && QDir().mkpath(root.filePath("usr/share")));
        QVERIFY(QFile::copy(QStringLiteral(QM_EXECUTABLE), root.filePath("usr/bin/Qm418Print")));
        const TestProgramFolder shared;
        SetProgramFolder(m_folder->path());
        // usr/share/qm418print is a symbolic link to a folder laid out as shipped.
        QVERIFY(QFile::link(shared.path(), root.filePath("usr/share/qm418print")));
        // The shared folder's files, hidden ones included, are listed before the run, so it can be
        // shown afterwards that nothing was written there.
        const QStringList sharedFiles = QDir(shared.path()).entryList(QDir::Files | QDir::Hidden);
        const QString pdf = m_folder->path("out.pdf");
        m_folder->write("list.csv", GbkCsv({{"名称"}, {"测试甲公司"}}));
        // The copy in usr/bin is started, with no spooler.
        const Run result = run({"--print", "示例模板/进账单", "--data", m_folder->path("list.csv"), "--pdf", pdf},
                               nullptr, root.filePath("usr/bin/Qm418Print"));
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY(PdfPageText(pdf, 1).contains(QStringLiteral("测试甲公司")));
        // Because run() sets XDG_DATA_HOME to xdg, the user's program folder is xdg/qm418print.
        const QString users = m_folder->path("xdg/qm418print");
        // Each of these files must have been laid out by the first run, the hidden .qm418-shipped
        // among them.
        for (const char *file : {"RTTI.xml", "ModalTree.xml", "Target.xml", "History/History.xml", "Skins/Lilian.qss",
                                 "Pic/Logo.png", ".qm418-shipped"})
            QVERIFY2(QFileInfo(users + "/" + QLatin1String(file)).isFile(), file);
        QCOMPARE(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden), sharedFiles);
    }

    // Two templates of one name: the run names both, and the ID of a
    // template's file tells which one is meant.
    void twoTemplatesOfOneName()
    {
        // T2.xml holds the same bytes as T1.xml.
        m_folder->write("Modal/T2.xml", m_folder->read("Modal/T1.xml"));
        ModalTree library;
        library.Load();
        // The last kind is taken as 银行, the kind that layOutProgramFolder added.
        ModalTree::AddItem(library.Kinds().last(), QStringLiteral("进账单"), QStringLiteral("T2"));
        library.Save();
        const QString pdf = m_folder->path("out.pdf");
        // An ambiguous name is a usage error (2), and nothing is printed.
        const Run both = run({"--print", "银行/进账单", "--pdf", pdf});
        QCOMPARE(both.exitCode, 2);
        // Both candidates must be listed, each with the native path of its file and its ID.
        for (const char *file : {"T1", "T2"})
            QVERIFY2(both.err.contains(QStringLiteral("银行/进账单    文件 file %1，ID %2")
                                           .arg(QDir::toNativeSeparators(m_folder->path(QStringLiteral("Modal/%1.xml")
                                                                                           .arg(QLatin1String(file)))),
                                                QLatin1String(file))),
                     qPrintable(both.err));
        QVERIFY(!QFile::exists(pdf));
        // The ID T2 alone selects one template, and the run prints one page.
        const Run byId = run({"--print", "T2", "--pdf", pdf});
        QCOMPARE(byId.exitCode, 0);
        QCOMPARE(PdfPageCount(pdf), 1);
    }

    // A library entry whose document cannot be read prints nothing at all.
    void anEntryWithoutItsDocument_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << QStringLiteral("T9");
        // Each row names a file that cannot be read as a document: one that does not exist, a
        // device name, and a 300-character name.
        QTest::newRow("a device name") << QStringLiteral("CON");
        QTest::newRow("too long a name") << QString(300, u'a');
    }
    void anEntryWithoutItsDocument()
    {
        QFETCH(QString, file);
        ModalTree library;
        library.Load();
        // The entry 汇票 in the kind 银行 refers to the unreadable file.
        ModalTree::AddItem(library.Kinds().last(), QStringLiteral("汇票"), file);
        library.Save();
        // The history's bytes before the runs, to prove that they wrote nothing to it.
        const QByteArray history = m_folder->read("History/History.xml");
        const QString pdf = m_folder->path("out.pdf");
        // The empty list runs toward a printer, where none is available; the expected message
        // still concerns the document, not the missing printer.
        for (const QStringList &output : {QStringList{"--pdf", pdf}, QStringList{}}) {
            const Run result = run(QStringList{"--print", "银行/汇票"} + output);
            QCOMPARE(result.exitCode, 1);
            QVERIFY2(result.err.contains(QStringLiteral("模板“银行/汇票”的文件")), qPrintable(result.err));
            QVERIFY2(result.err.contains(QStringLiteral("不存在或无法读取，没有打印。")), qPrintable(result.err));
        }
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(m_folder->read("History/History.xml"), history);
    }

    // A print from the command line is filed under its template's kind, as
    // a print from the window is.
    void aPrintIsRecordedUnderItsKind()
    {
        const TestSpooler spooler;
        const Run result = run({"--print", "银行/进账单", "--printer", TestSpooler::Queue()}, &spooler);
        QCOMPARE(result.exitCode, 0);
        // The spooler must have received exactly one job, and its text must contain the fixture's
        // 张三.
        const QStringList jobs = spooler.Jobs(1);
        QCOMPARE(jobs.size(), 1);
        QVERIFY(PdfText(jobs.first()).contains(QStringLiteral("张三")));
        ModalTree library;
        library.Load();
        const QDomElement bank = library.Kinds().last();
        const HistoryFile history = HistoryFile::Load();
        // The history must hold exactly one kind, whose ID and name are the ID and Caption
        // children of the library's kind.
        QCOMPARE(history.Kinds().size(), 1);
        const HistoryFile::Kind kind = history.Kinds().first();
        QCOMPARE(kind.kindId, ChildText(bank, QStringLiteral("ID")));
        QCOMPARE(kind.kindName, ChildText(bank, QStringLiteral("Caption")));
        // Records are looked up by the history kind's own id. The single record names the entry
        // T1, and its snapshot file must exist.
        const QList<HistoryFile::Record> records = history.Records(kind.id);
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().itemId, QStringLiteral("T1"));
        QVERIFY(QFile::exists(SnapshotPath(records.first().file)));
    }

    // Pages that went out but could not be recorded have a status of their
    // own, so that a script does not print them a second time.
    void printedButNotRecorded()
    {
        SmallTmpfs tmpfs;
        // Mounting needs root, so otherwise the test is skipped instead of failing.
        if (!tmpfs.isMounted())
            QSKIP("mounting a tmpfs needs root");
        // The shipped history is copied onto the tmpfs before History is removed and replaced by a
        // symbolic link to it, so the run's writes to the history land on the small file system.
        QVERIFY(QFile::copy(m_folder->path("History/History.xml"), tmpfs.path("History.xml")));
        QVERIFY(QDir(m_folder->path("History")).removeRecursively());
        QVERIFY(QFile::link(tmpfs.path(), m_folder->path("History")));
        // fill() leaves the tmpfs without room, so saving the history fails after the pages have
        // gone out.
        tmpfs.fill();
        const TestSpooler spooler;
        const Run result = run({"--print", "银行/进账单", "--printer", TestSpooler::Queue()}, &spooler);
        // Exit code 3 separates "printed but not recorded" from failures, after which nothing was
        // printed.
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(result.err.contains(QStringLiteral("已打印 1 页，但打印记录没有保存，请不要重复打印")), qPrintable(result.err));
        QCOMPARE(spooler.Jobs(1).size(), 1);
        // The history must still equal the shipped one, showing that the failed save left the old
        // file in place.
        QCOMPARE(m_folder->read("History/History.xml"), ReadBytes(QStringLiteral(QM_DATA_DIR "/History/History.xml")));
    }

    // A damaged history stops no print: it is set aside under a name of its
    // own, as the window does, and the run says so.
    void aDamagedHistoryIsSetAside()
    {
        // The XML has unclosed elements, so the history cannot be parsed.
        const QByteArray damaged = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<History><NearHistory>";
        m_folder->write("History/History.xml", damaged);
        const Run result = run({"--print", "银行/进账单", "--pdf", m_folder->path("out.pdf")});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.err.contains(QStringLiteral("打印历史无法读取")), qPrintable(result.err));
        // Exactly one file matching History.xml.damaged-* must appear, holding the damaged bytes
        // unchanged.
        const QStringList aside = QDir(m_folder->path("History")).entryList({"History.xml.damaged-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(m_folder->read("History/" + aside.first()), damaged);
        // A new history replaces the damaged one, and the print still produces its page.
        QVERIFY(m_folder->read("History/History.xml") != damaged);
        QCOMPARE(PdfPageCount(m_folder->path("out.pdf")), 1);
    }

    // The scanned form lies behind the fields only when asked for.
    void withFormDrawsTheFormPicture()
    {
        // One pass without --with-form and one with it, each writing its own PDF.
        for (const bool withForm : {false, true}) {
            const QString pdf = m_folder->path(QStringLiteral("form%1.pdf").arg(withForm));
            QStringList arguments = {"--print", "银行/进账单", "--pdf", pdf};
            if (withForm)
                arguments << "--with-form";
            QCOMPARE(run(arguments).exitCode, 0);
            // pdfimages -list prints two header lines and then one line per image, so subtracting
            // 2 counts the images: none without the form, one with it.
            const QStringList images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                           .split(u'\n', Qt::SkipEmptyParts);
            QCOMPARE(images.size() - 2, withForm ? 1 : 0);
        }
    }

    // Without a window a template's Windows font is the same free face as
    // in the window (宋体 a Song face), never the sans face a plain font
    // lookup finds, whose wider digits run out of their boxes.
    void printsInTheFacesTheWindowShows()
    {
        const QString pdf = m_folder->path("out.pdf");
        // A value full of digits shows whether the chosen face's digits fit their boxes.
        m_folder->write("list.csv", GbkCsv({{"Qm3"}, {"No. 1234567890"}}));
        QCOMPARE(run({"--print", "银行/进账单", "--data", m_folder->path("list.csv"), "--pdf", pdf}).exitCode, 0);
        // Spaces are removed from the pdffonts output before searching it, so the font names can
        // be matched as single words; a Song face such as UMing or Noto Serif CJK must be
        // embedded, and DejaVu must not.
        const QString fonts = RunTool(QStringLiteral("pdffonts"), {pdf}).remove(u' ');
        QVERIFY2(fonts.contains(QLatin1String("UMing"), Qt::CaseInsensitive)
                     || fonts.contains(QLatin1String("NotoSerifCJK"), Qt::CaseInsensitive),
                 qPrintable(fonts));
        QVERIFY2(!fonts.contains(QLatin1String("DejaVu"), Qt::CaseInsensitive), qPrintable(fonts));
    }

    // Nobody is there to ask: a value wider than its field is named in a
    // warning, and the run goes on.
    void wideValuesAreNamedAndPrinted()
    {
        const QString pdf = m_folder->path("out.pdf");
        // The header is row 1, so the row with forty 王 is row 3. Only that row must be named in
        // the warning, and both records are still printed as two pages.
        m_folder->write("list.csv", GbkCsv({{"Qm3", "Qm4"}, {"李四", "1"}, {QString(40, u'王'), "2"}}));
        const Run result = run({"--print", "银行/进账单", "--data", m_folder->path("list.csv"), "--pdf", pdf});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.err.contains(QStringLiteral("注意：以下字段的内容比字段宽，会印到字段外面：\n第 3 行：")),
                 qPrintable(result.err));
        QVERIFY2(!result.err.contains(QStringLiteral("第 2 行")), qPrintable(result.err));
        QCOMPARE(PdfPageCount(pdf), 2);
    }

    // A barcode whose value its symbology cannot encode is named with the
    // reason; the page prints without it.
    void aBarcodeThatCannotEncodeIsNamed()
    {
        const QString document = m_folder->path("waybill.xml");
        // A template written by hand: a single barcode field Qm1, whose text its symbology cannot
        // encode, on a 100 by 50 page.
        m_folder->write("waybill.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<PRINT><TQMBARCODE><Name>Qm1</Name>"
                                       "<MMLeft>20</MMLeft><MMTop>20</MMTop><MMWidth>60</MMWidth><MMHeight>20</MMHeight>"
                                       "<Symbology>1</Symbology><Text>69012345678A</Text></TQMBARCODE><PAGE>"
                                       "<MMWidth>100</MMWidth><MMHeight>50</MMHeight><PrintDir>0</PrintDir></PAGE>"
                                       "</PRINT>\r\n");
        const QString pdf = m_folder->path("out.pdf");
        // The template is given by the path of its file, not through the library.
        const Run result = run({"--print", document, "--pdf", pdf});
        QCOMPARE(result.exitCode, 0);
        // Both the named field with its reason and the note that these barcodes are left out must
        // appear; the page still prints.
        QVERIFY2(result.err.contains(QStringLiteral("条码字段“Qm1”的内容“69012345678A”不能打印：EAN-13 条码只能是"))
                     && result.err.contains(QStringLiteral("这些条码不打印")),
                 qPrintable(result.err));
        QCOMPARE(PdfPageCount(pdf), 1);
    }

    void aRunningWindowHoldsTheFolder()
    {
        // This process holds the program folder's lock, as a running window does. The run must
        // then fail with 1 and write no PDF.
        const ProgramFolderLock window(m_folder->path());
        QVERIFY(window.isHeld());
        const Run result = run({"--print", "银行/进账单", "--pdf", m_folder->path("out.pdf")});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("已经在这个程序文件夹中运行")), qPrintable(result.err));
        QVERIFY(!QFile::exists(m_folder->path("out.pdf")));
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application in the test process, so only the
// spawned program deals with windows.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
