#include "app/Startup.h"

#include "app/Plaudo.h"
#include "app/Unt_Main.h"
#include "common/AtomicFile.h"
#include "common/ProgramFolder.h"
#include "common/QmError.h"
#include "common/XmlFile.h"
#include "controls/ControlRegistry.h"
#include "controls/TQmControl.h"
#include "designer/Editors.h"
#include "rtti/ControlDescription.h"
#include "targets/TargetStore.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTranslator>

namespace qm {

namespace {

const QString kStyleSheet = QStringLiteral("Skins/Lilian.qss");

// Installed families to stand in for each Windows font, best first.
const QStringList kSerifFamilies = {
    QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL SungtiL GB"),
    QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Droid Sans Fallback")};
const QStringList kSansFamilies = {
    QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
    QStringLiteral("Droid Sans Fallback"), QStringLiteral("Noto Serif CJK SC")};
const QStringList kKaiFamilies = {
    QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL KaitiM GB"), QStringLiteral("Noto Serif CJK SC"),
    QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC")};

QString requiredFileProblem(const QString &relative)
{
    const QString path = ProgramPath(relative);
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("缺少程序文件“%1”。").arg(QDir::toNativeSeparators(path));
    try {
        if (relative.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) {
            LoadXmlFile(path);
        } else if (relative.startsWith(QLatin1String("Pic/")) || relative.startsWith(QLatin1String("DeskImage/"))) {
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

void reportStartFailure(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("提示"),
                    message + QStringLiteral("\n请重新安装本软件。"), QMessageBox::Ok);
    box.exec();
}

} // namespace

void InstallFontSubstitutions()
{
    const QStringList installed = QFontDatabase::families();
    const auto present = [&](const QStringList &wanted) {
        QStringList found;
        for (const QString &family : wanted)
            if (installed.contains(family, Qt::CaseInsensitive))
                found << family;
        return found;
    };
    const QStringList serif = present(kSerifFamilies);
    const QStringList sans = present(kSansFamilies);
    const QStringList kai = present(kKaiFamilies);
    for (const char *name : {"宋体", "新宋体", "SimSun", "NSimSun", "仿宋", "仿宋_GB2312", "FangSong", "FangSong_GB2312"})
        QFont::insertSubstitutions(QString::fromUtf8(name), serif);
    for (const char *name : {"黑体", "SimHei", "微软雅黑", "Microsoft YaHei", "幼圆", "YouYuan"})
        QFont::insertSubstitutions(QString::fromUtf8(name), sans);
    for (const char *name : {"楷体", "楷体_GB2312", "KaiTi", "KaiTi_GB2312", "隶书", "LiSu"})
        QFont::insertSubstitutions(QString::fromUtf8(name), kai);
}

void InstallChineseTranslations(QApplication &app)
{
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
                         QStringLiteral("History/History.xml"),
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
    for (const QString &relative : RequiredFiles())
        if (const QString problem = requiredFileProblem(relative); !problem.isEmpty())
            throw QmError(problem);
}

QString LoadStyleSheet()
{
    return QString::fromUtf8(ReadWholeFile(ProgramPath(kStyleSheet)));
}

std::unique_ptr<TfrmMain> StartProgram(QApplication &app)
{
    QApplication::setApplicationName(kApplicationTitle);
    InstallChineseTranslations(app);
    InstallFontSubstitutions();
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    try {
        CheckRequiredFiles();
        app.setStyleSheet(LoadStyleSheet());
        RegisterFieldControls();
        RegisterEditorKinds();
        LoadDescription();
        LoadControlResources();
        LoadStore();
    } catch (const QmError &error) {
        reportStartFailure(error.message());
        return nullptr;
    }
    // No window of the program exists yet, so the plug-in gets none.
    CallFeedbackPlugin(0, FeedbackMode::StartUp);
    return std::make_unique<TfrmMain>();
}

int RunProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::unique_ptr<TfrmMain> main = StartProgram(app);
    if (!main)
        return 1;
    // Where no window manager maximises it, the window still fills the
    // screen's work area.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        main->setGeometry(screen->availableGeometry());
    main->showMaximized();
    return app.exec();
}

} // namespace qm
