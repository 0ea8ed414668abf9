#include "library/HistoryFile.h"
#include "app/Startup.h"
#include "app/Unt_Main.h"
#include "common/AtomicFile.h"
#include "tests/TestDialogs.h"
#include "common/ProgramFolder.h"
#include "tests/TestProgramFolder.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QFileInfo>
#include <QFontInfo>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

using namespace qm;

namespace {

// Starts the program while answering the message box it may show; returns
// the box's "caption|icon|text" (empty when none came up).
QString startAnsweringMessage(std::unique_ptr<TfrmMain> &window)
{
    return AnsweringMessage([&window] { window = StartProgram(*qApp); });
}

// How large the button draws its icon: the part of the button that changes
// when the icon is taken away.
QSize iconArea(QToolButton *button)
{
    const QImage with = button->grab().toImage();
    const QIcon icon = button->icon();
    button->setIcon(QIcon());
    const QImage without = button->grab().toImage();
    button->setIcon(icon);
    QRect changed;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    return changed.size();
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void startsWithShippedFiles()
    {
        TestProgramFolder folder;
        std::unique_ptr<TfrmMain> window;
        QCOMPARE(startAnsweringMessage(window), QString());
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Qm418套打"));
        QCOMPARE(QApplication::applicationName(), QStringLiteral("QM418票据设计打印软件"));
        QVERIFY(!window->deskImage().isNull());
        QVERIFY(!qApp->styleSheet().isEmpty());
        // Windows font names land on an installed CJK font.
        const QString family = QFontInfo(QFont(QStringLiteral("宋体"))).family();
        QVERIFY2(family.contains(QLatin1String("CJK")) || family.contains(QLatin1String("WenQuanYi"))
                     || family.contains(QLatin1String("AR PL")),
                 qPrintable(family));
        QCOMPARE(QApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }

    // "--folder DIR": the window starts on DIR; a DIR that is not there is
    // named, and no window comes up.
    void startsOnTheChosenFolder()
    {
        const TestProgramFolder chosen;
        const TestProgramFolder before; // the program folder until the choice
        std::unique_ptr<TfrmMain> window;
        QCOMPARE(AnsweringMessage([&] { window = StartProgram(*qApp, chosen.path()); }), QString());
        QVERIFY(window);
        QCOMPARE(ProgramFolder(), chosen.path());
        QVERIFY(QFile::exists(chosen.path("Qm418Print.lock")));
        window.reset();
        const QString message = AnsweringMessage([&] { window = StartProgram(*qApp, chosen.path("nowhere")); });
        QVERIFY2(message.contains(QStringLiteral("不存在")), qPrintable(message));
        QVERIFY(!window);
    }

    // Each Windows font name of a template shows in the free face of its
    // style: Song, Hei or Kai.
    void windowsFontsShowInTheirStyle_data()
    {
        QTest::addColumn<QString>("windowsName");
        QTest::addColumn<QStringList>("faces");
        const QStringList song{"Noto Serif CJK SC", "AR PL UMing CN"};
        const QStringList hei{"Noto Sans CJK SC", "WenQuanYi Micro Hei", "WenQuanYi Zen Hei"};
        const QStringList kai{"AR PL UKai CN"};
        QTest::newRow("宋体") << "宋体" << song;
        QTest::newRow("NSimSun") << "NSimSun" << song;
        QTest::newRow("FangSong_GB2312") << "FangSong_GB2312" << song;
        QTest::newRow("黑体") << "黑体" << hei;
        QTest::newRow("Microsoft YaHei") << "Microsoft YaHei" << hei;
        QTest::newRow("楷体_GB2312") << "楷体_GB2312" << kai;
        QTest::newRow("KaiTi") << "KaiTi" << kai;
        QTest::newRow("隶书") << "隶书" << kai;
    }
    void windowsFontsShowInTheirStyle()
    {
        QFETCH(QString, windowsName);
        QFETCH(QStringList, faces);
        InstallFontSubstitutions();
        const QString family = QFontInfo(QFont(windowsName)).family();
        QVERIFY2(faces.contains(family), qPrintable(family));
    }

    // The import, export and picture dialogs are Qt's file dialog under the
    // program's style sheet: each tool button shows its icon, from the icon
    // theme, at a size one can see.
    void fileDialogButtonsShowTheirIcons()
    {
        TestProgramFolder folder;
        std::unique_ptr<TfrmMain> window;
        QCOMPARE(startAnsweringMessage(window), QString());
        QFileDialog dialog(window.get(), QStringLiteral("导入模板"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const char *name : {"backButton", "forwardButton", "toParentButton", "newFolderButton"}) {
            auto *button = dialog.findChild<QToolButton *>(QLatin1String(name));
            QVERIFY2(button, name);
            QVERIFY2(QIcon::hasThemeIcon(button->icon().name()), name);
            const QSize drawn = iconArea(button);
            QVERIFY2(drawn.width() >= 12 && drawn.height() >= 12,
                     qPrintable(QStringLiteral("%1: %2x%3").arg(name).arg(drawn.width()).arg(drawn.height())));
        }
    }

    void missingOrBrokenFileStopsTheStart_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content"); // null: the file is removed
        QTest::newRow("missing picture") << "Pic/Close2.png" << QByteArray();
        QTest::newRow("broken picture") << "Pic/Logo.png" << QByteArray("not a picture");
        QTest::newRow("missing desk") << "DeskImage/Desk1.jpg" << QByteArray();
        QTest::newRow("missing style sheet") << "Skins/Lilian.qss" << QByteArray();
        QTest::newRow("malformed library") << "ModalTree.xml" << QByteArray("<ModalTree><Kind></ModalTree>");
        QTest::newRow("missing history") << "History/History.xml" << QByteArray();
        QTest::newRow("missing store") << "Target.xml" << QByteArray();
        QTest::newRow("malformed store") << "Target.xml" << QByteArray("<Target><Kind></Target>");
        QTest::newRow("missing control description") << "RTTI.xml" << QByteArray();
        QTest::newRow("missing marker") << "Pic/Target.png" << QByteArray();
    }
    void missingOrBrokenFileStopsTheStart()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        TestProgramFolder folder;
        if (content.isNull())
            QVERIFY(QFile::remove(folder.path(file)));
        else
            folder.write(file, content);
        std::unique_ptr<TfrmMain> window;
        const QString message = startAnsweringMessage(window);
        QVERIFY(!window);
        // The one grave message: the Critical icon, in the same 提示 box.
        QVERIFY2(message.startsWith(QStringLiteral("提示|%1|").arg(QMessageBox::Critical))
                     && message.endsWith(QStringLiteral("\n请重新安装本软件。")),
                 qPrintable(message));
        QVERIFY2(message.contains(QFileInfo(file).fileName()), qPrintable(message));
    }

    // A history that cannot be read does not keep the clerk from printing:
    // the program starts, says so, keeps the damaged file under a new name
    // and begins an empty history.
    void damagedHistoryIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("unclosed") << QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<History><Kind></History>");
        QTest::newRow("zeroed") << QByteArray(200, '\0');
        QTest::newRow("bytes that are no GBK")
            << QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<History>\xff\xfe</History>");
        QTest::newRow("cut off") << QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<History><NearHis");
    }
    void damagedHistoryIsSetAside()
    {
        QFETCH(QByteArray, content);
        TestProgramFolder folder;
        QFile::remove(folder.path(QStringLiteral("History/History.xml")));
        folder.write(QStringLiteral("History/History.xml"), content);
        std::unique_ptr<TfrmMain> window;
        const QString message = startAnsweringMessage(window);
        QVERIFY(window);
        const QStringList aside =
            QDir(folder.path(QStringLiteral("History"))).entryList({QStringLiteral("History.xml.damaged-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QVERIFY2(message.startsWith(QStringLiteral("提示|1|打印历史无法读取")) && message.contains(aside.first())
                     && !message.contains(QStringLiteral("重新安装")),
                 qPrintable(message));
        QFile kept(folder.path(QStringLiteral("History/") + aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        QVERIFY(HistoryFile::Load().Kinds().isEmpty());
        QVERIFY(HistoryFile::LoadRecentEntries().isEmpty());
    }

    // A history unchanged since the program wrote it (or last checked it
    // whole) is not checked whole at start: the fingerprint kept beside it
    // says so. Whatever else changed it is checked and found, even at the
    // same size. A history with a flaw past its recent list shows which:
    // with a matching fingerprint the start reads the recent list alone.
    void historyIsCheckedAtStartUnlessUnchanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("checked");
        QTest::newRow("written here, flaw behind the recent list, fingerprint matching") << "marked" << false;
        QTest::newRow("no fingerprint") << "unmarked" << true;
        QTest::newRow("written anew by another program") << "rewritten" << true;
        QTest::newRow("bytes flipped in place, modified time changed") << "flipped" << true;
        QTest::newRow("bytes flipped in place, modified time put back") << "flipped, time kept" << true;
    }
    void historyIsCheckedAtStartUnlessUnchanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, checked);
        TestProgramFolder folder;
        const QString path = folder.path(QStringLiteral("History/History.xml"));
        const QByteArray recent = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<History><NearHistory><Item>"
                                  "<Caption>QQ==</Caption><File>R0</File><Date>2024-03-09</Date><Time>08:07:06</Time>"
                                  "</Item></NearHistory><AllHistory><Kind><KindID>K</KindID>";
        const QByteArray sound = recent + "</Kind></AllHistory></History>\r\n";
        const QByteArray flawed = recent + "</Kund></AllHistory></History>\r\n";
        QCOMPARE(flawed.size(), sound.size());
        QFile::remove(path);
        if (change == QLatin1String("marked") || change == QLatin1String("unmarked")) {
            folder.write(QStringLiteral("History/History.xml"), flawed);
        } else {
            HistoryFile::Parse(sound, path).Save();
            QVERIFY(QFile::exists(HistoryFile::CheckedMarkPath()));
        }
        // Another program's change comes later than the program's own write.
        QTest::qSleep(20);
        if (change == QLatin1String("rewritten")) {
            QFile::remove(path);
            folder.write(QStringLiteral("History/History.xml"), flawed);
        } else if (change.startsWith(QLatin1String("flipped"))) {
            const QDateTime modified = QFileInfo(path).lastModified();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(sound.indexOf("</Kind></All") + 3));
            QCOMPARE(file.write("u"), 1);
            file.close();
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(change.endsWith(QLatin1String("kept")) ? modified : modified.addSecs(60),
                                     QFileDevice::FileModificationTime));
            file.close();
            QCOMPARE(QFileInfo(path).size(), sound.size());
        } else if (change == QLatin1String("marked")) {
            // As the program records it after writing the file.
            const QFileInfo info(path);
            const auto ms = [](const QDateTime &time) { return QByteArray::number(time.toMSecsSinceEpoch()); };
            WriteFileAtomically(HistoryFile::CheckedMarkPath(),
                                QByteArray::number(info.size()) + ' ' + ms(info.lastModified()) + ' '
                                    + ms(info.metadataChangeTime()) + ' '
                                    + (info.birthTime().isValid() ? ms(info.birthTime()) : "0") + '\n');
        }
        QCOMPARE(ReadWholeFile(path), flawed);
        std::unique_ptr<TfrmMain> window;
        const QString message = startAnsweringMessage(window);
        QVERIFY(window);
        const QStringList aside =
            QDir(folder.path(QStringLiteral("History"))).entryList({QStringLiteral("History.xml.damaged-*")}, QDir::Files);
        QCOMPARE(aside.size(), checked ? 1 : 0);
        QCOMPARE(message.startsWith(QStringLiteral("提示|1|打印历史无法读取")), checked);
        if (!checked) {
            QCOMPARE(message, QString());
            QCOMPARE(HistoryFile::LoadRecentEntries().size(), 1);
            QCOMPARE(HistoryFile::LoadRecentEntries().first().file, QStringLiteral("R0"));
        }
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
