#include "app/Startup.h"
#include "app/Unt_Main.h"
#include "tests/TestDialogs.h"
#include "tests/TestProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QMessageBox>
#include <QTest>

using namespace qm;

namespace {

// Starts the program while answering the message box it may show; returns
// the box's "caption|icon|text" (empty when none came up).
QString startAnsweringMessage(std::unique_ptr<TfrmMain> &window)
{
    return AnsweringMessage([&window] { window = StartProgram(*qApp); });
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
        QVERIFY2(message.startsWith(QStringLiteral("提示|")), qPrintable(message));
        QVERIFY2(message.contains(QFileInfo(file).fileName()), qPrintable(message));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
