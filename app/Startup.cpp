/*
 * Brings the program up either as a windowless command-line run or with its main window.
 * StartProgram keeps a strict order: title, translations and icon theme; the program folder chosen
 * and created; the folder lock taken before anything in the folder is laid out, cleaned or read;
 * leftovers of cut-short saves removed; a damaged history set aside; then PrepareProgram, the
 * style sheet, the editors and the target dialog. Each failure shows a message and yields no
 * window, which RunProgram turns into exit code 1. The lock then lives on as a child of the main
 * window.
 */
#include "app/Startup.h"

#include "app/CommandLine.h"
#include "app/Plaudo.h"
#include "app/Unt_Main.h"
#include "common/AtomicFile.h"
#include "common/HintBox.h"
#include "common/InstanceLock.h"
#include "common/ProgramFolder.h"
#include "common/ProgramFolderSetup.h"
#include "common/QmError.h"
#include "common/XmlFile.h"
#include "controls/ControlRegistry.h"
#include "controls/TQmControl.h"
#include "designer/Editors.h"
#include "library/HistoryFile.h"
#include "objects/TargetChoice.h"
#include "rtti/ControlDescription.h"
#include "targets/TargetStore.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

namespace qm {

namespace {

const QString kStyleSheet = QStringLiteral("Skins/Lilian.qss");
// requiredFileProblem compares against this to give the history its own reader.
const QString kHistory = QStringLiteral("History/History.xml");

// The free faces that stand in for the Windows fonts templates name, best
// first: a Song (Ming) face for the Song styles, a Hei face for the plain
// strokes, a Kai face for the brush styles. setup.sh installs the AR PL and
// WenQuanYi faces; the Noto faces win where a machine has them. Every list
// ends in faces of the other styles, so that text still keeps to one CJK
// face (its Latin letters and line metrics included) where the right style
// is missing.
const QStringList kSongFamilies = {
    QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL SungtiL GB"),
    QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Droid Sans Fallback")};
const QStringList kHeiFamilies = {
    QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
    QStringLiteral("Droid Sans Fallback"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN")};
const QStringList kKaiFamilies = {
    QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL KaitiM GB"), QStringLiteral("Noto Serif CJK SC"),
    QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC")};

// The Windows Chinese fonts by their Chinese and English names. 仿宋 is a
// Song style; 隶书 has no free face and comes closest in Kai; 幼圆 is a
// rounded Hei.
const char *const kSongFonts[] = {"宋体", "新宋体", "SimSun", "NSimSun", "仿宋", "仿宋_GB2312", "FangSong",
                                  "FangSong_GB2312", "华文宋体", "STSong", "华文中宋", "STZhongsong", "华文仿宋",
                                  "STFangsong", "细明体", "MingLiU", "新细明体", "PMingLiU"};
const char *const kHeiFonts[] = {"黑体", "SimHei", "微软雅黑", "Microsoft YaHei", "幼圆", "YouYuan", "华文黑体",
                                 "STHeiti", "华文细黑", "STXihei", "等线", "DengXian", "微软正黑体",
                                 "Microsoft JhengHei"};
const char *const kKaiFonts[] = {"楷体", "楷体_GB2312", "KaiTi", "KaiTi_GB2312", "华文楷体", "STKaiti", "标楷体",
                                 "DFKai-SB", "隶书", "LiSu", "华文隶书", "STLiti"};

// Returns an empty text when the file is usable, otherwise the message to show. A QmError thrown
// by any of the readers becomes that message.
QString requiredFileProblem(const QString &relative)
{
    const QString path = ProgramPath(relative);
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("缺少程序文件“%1”。").arg(QDir::toNativeSeparators(path));
    // The history test must come first: History.xml also ends in ".xml" and would otherwise be
    // parsed as a whole document.
    try {
        // Checked as the history reads it, in one pass holding little of it.
        if (relative == kHistory)
            HistoryFile::LoadRecentEntries();
        else if (relative.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) {
            LoadXmlFile(path);
        } else if (relative.startsWith(QLatin1String("Pic/")) || relative.startsWith(QLatin1String("DeskImage/"))) {
            // A picture counts as readable only when it decodes; errorString gives the reader's
            // reason.
            QImageReader reader(path);
            if (reader.read().isNull())
                return QStringLiteral("程序文件“%1”无法读取：%2。")
                    .arg(QDir::toNativeSeparators(path), reader.errorString());
        } else {
            ReadWholeFile(path);
        }
    } catch (const QmError &error) {
        return error.message();
    }
    return QString();
}

void reportAlreadyRunning()
{
    ShowHint(nullptr, QStringLiteral("本软件已经在运行，请使用已打开的窗口。"));
}

void reportStartFailure(const QString &message)
{
    ShowHint(nullptr, message + QStringLiteral("\n请重新安装本软件。"), QMessageBox::Critical);
}

} // namespace

// Each Windows name in a group gets that group's wanted faces, in their order of preference,
// narrowed to those installed (matched in any case). With none installed, the list handed over is
// empty.
void InstallFontSubstitutions()
{
    // This asks the font database, so it needs the application object to exist; PrepareProgram
    // calls it after RunProgram has made one.
    const QStringList installed = QFontDatabase::families();
    const auto substitute = [&](const auto &windowsNames, const QStringList &wanted) {
        QStringList present;
        for (const QString &family : wanted)
            if (installed.contains(family, Qt::CaseInsensitive))
                present << family;
        for (const char *name : windowsNames)
            QFont::insertSubstitutions(QString::fromUtf8(name), present);
    };
    substitute(kSongFonts, kSongFamilies);
    substitute(kHeiFonts, kHeiFamilies);
    substitute(kKaiFonts, kKaiFamilies);
}

void InstallIconTheme()
{
    const QString platformTheme = QIcon::themeName();
    // An empty name or hicolor means no usable desktop theme; any other name is kept.
    if (platformTheme.isEmpty() || platformTheme == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

void InstallChineseTranslations(QApplication &app)
{
    // The application is the parent and deletes it. A translator that fails to load is simply not
    // installed.
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

QStringList RequiredFiles()
{
    QStringList files = {kStyleSheet,
                         QStringLiteral("DeskImage/Desk1.jpg"),
                         QStringLiteral("RTTI.xml"),
                         QStringLiteral("ModalTree.xml"),
                         kHistory,
                         QStringLiteral("Target.xml")};
    for (const char *picture : {"Logo.png", "Title.png", "Min1.png", "Min2.png", "Max1.png", "Max2.png", "Res1.png",
                                "Res2.png", "Close1.png", "Close2.png", "Save.png", "Save2.png", "Cancel.png",
                                "Cancel2.png", "Print.png", "Print2.png", "History.png", "History2.png", "Zero.png",
                                "Zero2.png", "Target.png", "000.png", "002.jpg", "Side0.png", "Side1.png",
                                "Side2.png", "Side3.png"})
        files << QStringLiteral("Pic/") + QLatin1String(picture);
    return files;
}

void CheckRequiredFiles()
{
    // The check stops at the first problem, so a second broken file shows up only on the next
    // start.
    for (const QString &relative : RequiredFiles())
        if (const QString problem = requiredFileProblem(relative); !problem.isEmpty())
            throw QmError(problem);
}

void RemoveLeftoversOfSaves()
{
    RemoveInterruptedSaves(ProgramFolder(), {QStringLiteral("ModalTree.xml"), QStringLiteral("Target.xml"),
                                             QStringLiteral("Cfg.ini")});
    RemoveInterruptedSaves(ProgramPath(QStringLiteral("Modal")), {QStringLiteral("*.xml")});
    // Besides the XML files, the history's checked-mark file is cleaned, using its bare file name
    // as the pattern.
    RemoveInterruptedSaves(ProgramPath(QStringLiteral("History")),
                           {QStringLiteral("*.xml"), QFileInfo(HistoryFile::CheckedMarkPath()).fileName()});
    RemoveInterruptedSaves(ProgramPath(QStringLiteral("History/Pictures")), {QStringLiteral("*.jpg")});
}

QString SetDamagedHistoryAside()
{
    // A missing history is not treated as damage here; CheckRequiredFiles reports it later as a
    // missing file.
    if (!QFileInfo(HistoryFile::FilePath()).isFile())
        return QString();
    QString problem;
    try {
        HistoryFile::LoadRecentEntries();
        return QString();
    } catch (const QmError &error) {
        problem = error.message();
    }
    const QString path = HistoryFile::FilePath();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    // A second damaged file within the same second gets a counter: History.xml.damaged-<stamp>-2,
    // then -3, and so on.
    for (int i = 2; QFileInfo::exists(aside); ++i)
        aside = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(i);
    QFile damaged(path);
    // If the rename fails, the damaged file stays in place and nothing is written over it.
    if (!damaged.rename(aside))
        return QStringLiteral("打印历史无法读取：%1\n它也无法改名保存（%2），本次打印将不会记入打印历史。")
            .arg(problem, damaged.errorString());
    try {
        // The new history holds only an empty History root, and it is written only after the old
        // file was moved aside.
        WriteFileAtomically(path, "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<History/>\r\n");
    } catch (const QmError &error) {
        return QStringLiteral("打印历史无法读取：%1\n原文件已改名保存为“%2”，但新的打印历史无法建立：%3")
            .arg(problem, QDir::toNativeSeparators(aside), error.message());
    }
    return QStringLiteral("打印历史无法读取：%1\n原文件已改名保存为“%2”，打印历史从空白重新开始。")
        .arg(problem, QDir::toNativeSeparators(aside));
}

QString LoadStyleSheet()
{
    return QString::fromUtf8(ReadWholeFile(ProgramPath(kStyleSheet)));
}

void PrepareProgram()
{
    // Substitutions go in before the application font is set, so the Song name here already maps
    // to an installed face.
    InstallFontSubstitutions();
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    // The files are checked before anything below reads them, so a broken installation is reported
    // by file rather than failing midway.
    CheckRequiredFiles();
    RegisterFieldControls();
    LoadDescription();
    LoadControlResources();
    loadStore();
}

std::unique_ptr<TfrmMain> StartProgram(QApplication &app, const QString &chosenFolder)
{
    QApplication::setApplicationName(kApplicationTitle);
    InstallChineseTranslations(app);
    InstallIconTheme();
    try {
        // A chosen folder is adopted before the folder is created, so the creation and everything
        // after it use that folder.
        if (!chosenFolder.isEmpty())
            UseChosenFolder(chosenFolder);
        CreateProgramFolder();
    } catch (const QmError &error) {
        ShowHint(nullptr, error.message(), QMessageBox::Critical);
        return nullptr;
    }
    // The lock is taken before the folder is laid out or any file in it is touched, so a second
    // copy changes nothing.
    auto lock = std::make_unique<ProgramFolderLock>(ProgramFolder());
    if (!lock->isHeld()) {
        // A lock that is not held but has a problem text failed for its own reason; with no text,
        // another copy holds the folder.
        if (const QString problem = lock->Problem(); !problem.isEmpty())
            ShowHint(nullptr, problem);
        else
            reportAlreadyRunning();
        return nullptr;
    }
    try {
        LayOutProgramFolder();
    } catch (const QmError &error) {
        ShowHint(nullptr, error.message(), QMessageBox::Critical);
        return nullptr;
    }
    RemoveLeftoversOfSaves();
    if (const QString setAside = SetDamagedHistoryAside(); !setAside.isEmpty())
        ShowHint(nullptr, setAside);
    try {
        PrepareProgram();
        app.setStyleSheet(LoadStyleSheet());
        RegisterEditorKinds();
        InstallChooseTargetDialog();
    } catch (const QmError &error) {
        // Failures from here on get the reinstall advice appended; the earlier folder and lock
        // failures show their message alone.
        reportStartFailure(error.message());
        return nullptr;
    }
    // No window of the program exists yet, so the plug-in gets none.
    CallFeedbackPlugin(0, FeedbackMode::StartUp);
    auto window = std::make_unique<TfrmMain>();
    // The folder stays locked for as long as the main window lives.
    lock.release()->setParent(window.get());
    return window;
}

int RunProgram(int argc, char **argv)
{
    // This is decided before any QApplication exists, since the platform variable is read when the
    // application is constructed. A platform the user has already set is left alone.
    if (IsCommandLineRun(argc, argv)) {
        // No window comes up, so no display is needed either.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        // mid(1) drops the program's own name from the arguments.
        return RunCommandLine(QApplication::arguments().mid(1));
    }
    QApplication app(argc, argv);
    // The desktop entry's name, so that the desktop shows the entry's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("qm418print"));
    const WindowOptions options = ParseWindowArguments(QApplication::arguments().mid(1));
    const std::unique_ptr<TfrmMain> main = StartProgram(app, options.folder);
    if (!main)
        return 1;
    // Where no window manager maximises it, the window still fills the
    // screen's work area.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        main->setGeometry(screen->availableGeometry());
    main->showMaximized();
    if (!options.backup.isEmpty())
        QTimer::singleShot(0, main.get(), [&main, &options] { main->RestoreFrom(options.backup); });
    return app.exec();
}

} // namespace qm
