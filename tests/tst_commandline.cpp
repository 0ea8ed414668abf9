// The program run from the command line, as automation runs it: a process
// of the built executable in a temporary program folder.
#include "app/ModalTree.h"
#include "common/InstanceLock.h"
#include "tests/TestPdf.h"
#include "tests/TestProgramFolder.h"
#include "tests/TestSheets.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace qm;

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;

    // The executable beside a copy of data/, with the library kind "银行"
    // holding "进账单" (a slip with a name and a capital amount field).
    void layOutProgramFolder()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        QVERIFY(QFile::copy(QStringLiteral(QM_EXECUTABLE), m_folder->path("Qm418Print")));
        m_folder->write("Modal/T1.xml", ReadBytes(QStringLiteral(QM_SOURCE_DIR "/tests/fixtures/bank_slip.xml")));
        ModalTree library;
        library.Load();
        ModalTree::AddItem(library.AddKind(QStringLiteral("银行")), QStringLiteral("进账单"), QStringLiteral("T1"));
        library.Save();
    }

    Run run(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // No spooler answers: this machine has no printer at all.
        environment.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent/qm418/cups.sock"));
        process.setProcessEnvironment(environment);
        process.start(m_folder->path("Qm418Print"), arguments);
        if (!process.waitForFinished(60000))
            qFatal("the program did not finish");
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

    void exitStatusMessagesAndOutput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("pages");
        const QStringList slip = {"--print", "银行/进账单"};
        const QStringList toPdf = {"--pdf", "OUT"};
        QTest::newRow("help in Chinese and English")
            << QStringList{"--help"} << QByteArray() << 0 << QStringLiteral("用法 / Usage") << QStringList();
        QTest::newRow("an unknown argument") << slip + QStringList{"--frobnicate"} << QByteArray() << 2
                                             << QStringLiteral("不认识的参数“--frobnicate”。\nUnknown argument")
                                             << QStringList();
        QTest::newRow("the form picture goes into PDFs only")
            << slip + QStringList{"--with-form"} << QByteArray() << 2 << QStringLiteral("--with-form 只能和 --pdf 一起使用")
            << QStringList();
        QTest::newRow("printer or PDF, not both") << slip + toPdf + QStringList{"--printer", "P"} << QByteArray() << 2
                                                  << QStringLiteral("--printer 和 --pdf 只能选一个") << QStringList();
        QTest::newRow("no such template") << QStringList{"--print", "银行/汇票"} + toPdf << QByteArray() << 1
                                          << QStringLiteral("找不到模板“银行/汇票”") << QStringList();
        QTest::newRow("a library template into a PDF")
            << slip + toPdf << QByteArray() << 0 << QStringLiteral("已导出 1 页") << QStringList{"中国工商银行进账单"};
        QTest::newRow("a template file by its path")
            << QStringList{"--print", "MODAL"} + toPdf << QByteArray() << 0 << QString() << QStringList{"张三"};
        QTest::newRow("every record one page")
            << slip + QStringList{"--data", "DATA"} + toPdf
            << GbkCsv({{"Qm3", "Qm4"}, {"李四", "1234.5"}, {"王五", "88"}}) << 0 << QStringLiteral("已导出 2 页")
            << QStringList{"李四 壹仟贰佰叁拾肆元伍角", "王五 捌拾捌元整"};
        QTest::newRow("a bad cell prints nothing")
            << slip + QStringList{"--data=DATA"} + toPdf << GbkCsv({{"Qm3", "Qm4"}, {"李四", "1"}, {"王五", "abc"}})
            << 1 << QStringLiteral("第 3 行“Qm4”列的“abc”不是金额，不能填入“Qm4”。") << QStringList();
        QTest::newRow("columns that fit no field")
            << slip + QStringList{"--data", "DATA"} + toPdf << GbkCsv({{"姓名"}, {"李四"}}) << 1
            << QStringLiteral("一个也对不上") << QStringList();
        QTest::newRow("no printer of that name")
            << slip + QStringList{"--printer", "Nope"} << QByteArray() << 1 << QStringLiteral("没有名为“Nope”的打印机")
            << QStringList();
        QTest::newRow("no printer at all") << slip << QByteArray() << 1 << QStringLiteral("没有可用的打印机")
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
        m_folder->write("list.csv", data);
        arguments.replaceInStrings(QStringLiteral("OUT"), pdf);
        arguments.replaceInStrings(QStringLiteral("DATA"), m_folder->path("list.csv"));
        arguments.replaceInStrings(QStringLiteral("MODAL"), m_folder->path("Modal/T1.xml"));
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2((exitCode == 0 ? result.out : result.err).contains(message), qPrintable(result.out + result.err));
        QCOMPARE(QFile::exists(pdf), !pages.isEmpty());
        if (pages.isEmpty())
            return;
        QCOMPARE(PdfPageCount(pdf), pages.size());
        for (int page = 0; page < pages.size(); ++page)
            for (const QString &text : pages[page].split(u' '))
                QVERIFY2(PdfPageText(pdf, page + 1).contains(text), qPrintable(text));
    }

    // The scanned form lies behind the fields only when asked for.
    void withFormDrawsTheFormPicture()
    {
        for (const bool withForm : {false, true}) {
            const QString pdf = m_folder->path(QStringLiteral("form%1.pdf").arg(withForm));
            QStringList arguments = {"--print", "银行/进账单", "--pdf", pdf};
            if (withForm)
                arguments << "--with-form";
            QCOMPARE(run(arguments).exitCode, 0);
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
        m_folder->write("list.csv", GbkCsv({{"Qm3"}, {"No. 1234567890"}}));
        QCOMPARE(run({"--print", "银行/进账单", "--data", m_folder->path("list.csv"), "--pdf", pdf}).exitCode, 0);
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
        m_folder->write("list.csv", GbkCsv({{"Qm3", "Qm4"}, {"李四", "1"}, {QString(40, u'王'), "2"}}));
        const Run result = run({"--print", "银行/进账单", "--data", m_folder->path("list.csv"), "--pdf", pdf});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.err.contains(QStringLiteral("注意：以下字段的内容比字段宽，会印到字段外面：\n第 3 行：")),
                 qPrintable(result.err));
        QVERIFY2(!result.err.contains(QStringLiteral("第 2 行")), qPrintable(result.err));
        QCOMPARE(PdfPageCount(pdf), 2);
    }

    void aRunningWindowHoldsTheFolder()
    {
        const ProgramFolderLock window(m_folder->path());
        QVERIFY(window.isHeld());
        const Run result = run({"--print", "银行/进账单", "--pdf", m_folder->path("out.pdf")});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("已经在这个程序文件夹中运行")), qPrintable(result.err));
        QVERIFY(!QFile::exists(m_folder->path("out.pdf")));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
