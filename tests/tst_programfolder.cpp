// Which folder a copy of the program keeps its files in (a build's folder,
// an installed copy's per-user folder, a folder named by --folder) and how
// an installed copy lays the user's folder out from the shared data.
#include "common/ProgramFolder.h"
#include "common/ProgramFolderSetup.h"
#include "tests/TestHelpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below `folder`, by its relative path.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

class TestProgramFolderChoice : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;

    QString at(const QString &relative) const { return m_root.filePath(relative); }

    // A shared data folder as the package installs it: a copy of data/.
    QString shipped()
    {
        const QString folder = at("usr/share/qm418print");
        for (const QString &relative : filesBelow(QStringLiteral(QM_DATA_DIR)))
            writeFile(folder + "/" + relative, readFile(QStringLiteral(QM_DATA_DIR "/") + relative));
        return folder;
    }

private slots:
    void init()
    {
        QVERIFY(m_root.isValid());
    }
    void cleanup()
    {
        QDir(m_root.path()).removeRecursively();
        QDir().mkpath(m_root.path());
    }

    // The executable's place tells the mode: the shipped data beside it is a
    // build's program folder; the shared data folder beside its bin/ is an
    // installed copy, whose program folder is the user's own.
    void theModeFollowsTheExecutablesPlace_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("installed");
        QTest::newRow("a build's program folder") << QStringList{"usr/bin/RTTI.xml"} << false;
        QTest::newRow("an installed copy") << QStringList{"usr/share/qm418print/RTTI.xml"} << true;
        QTest::newRow("a build folder beside an installation")
            << QStringList{"usr/bin/RTTI.xml", "usr/share/qm418print/RTTI.xml"} << false;
        QTest::newRow("neither: the missing files are named at the start") << QStringList{} << false;
        QTest::newRow("shared data without the control description")
            << QStringList{"usr/share/qm418print/Cfg.ini"} << false;
    }
    void theModeFollowsTheExecutablesPlace()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, installed);
        QDir().mkpath(at("usr/bin"));
        for (const QString &file : files)
            writeFile(at(file), "<x/>");
        const FolderChoice choice = ChooseProgramFolder(at("usr/bin"), at("home/.local/share/qm418print"));
        QCOMPARE(choice.mode, installed ? FolderMode::Installed : FolderMode::Portable);
        QCOMPARE(choice.folder, installed ? at("home/.local/share/qm418print") : at("usr/bin"));
        QCOMPARE(choice.shipped, installed ? at("usr/share/qm418print") : QString());
    }

    void aChosenFolderMustBeAWritableFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("a folder") << "library" << QString();
        QTest::newRow("no such folder") << "nowhere" << QStringLiteral("不存在");
        QTest::newRow("a file") << "library/Cfg.ini" << QStringLiteral("不是文件夹");
        QTest::newRow("read-only") << "readonly" << QStringLiteral("不能写入");
    }
    void aChosenFolderMustBeAWritableFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, message);
        writeFile(at("library/Cfg.ini"), "");
        QDir().mkpath(at("readonly"));
        QFile::setPermissions(at("readonly"), QFile::ReadOwner | QFile::ExeOwner);
        if (folder == "readonly" && QFileInfo(at("readonly")).isWritable())
            QSKIP("this user may write into any folder (root)");
        SetProgramFolder(at("before"));
        const QString error = ErrorOf([&] { UseChosenFolder(at(folder)); });
        QFile::setPermissions(at("readonly"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY2(message.isEmpty() ? error.isEmpty() : error.contains(message), qPrintable(error));
        QCOMPARE(ProgramFolder(), message.isEmpty() ? at(folder) : at("before"));
    }

    // The first start copies everything shipped; the clerk's folders exist
    // even where the shipped data hold no file in them.
    void theFirstStartLaysTheFolderOut()
    {
        const QString from = shipped();
        const QString to = at("home/qm418print");
        LayOutProgramFolder(from, to);
        QStringList expected = filesBelow(from);
        expected.removeAll("Modal/.keep");
        expected << ".qm418-shipped";
        expected.sort();
        QCOMPARE(filesBelow(to), expected);
        for (const QString &relative : filesBelow(from))
            if (relative != "Modal/.keep")
                QCOMPARE(readFile(to + "/" + relative), readFile(from + "/" + relative));
        QVERIFY(QFileInfo(to + "/History").isDir());
        QVERIFY(QFileInfo(to + "/Modal").isDir());
    }

    // Later starts (a newer package among them) bring what is missing and
    // refresh the program's own files the user left alone; a file the user
    // changed stays, and the clerk's own files are never replaced.
    void laterStartsNeverOverwriteWhatTheUserChanged()
    {
        const QString from = shipped();
        const QString to = at("home/qm418print");
        LayOutProgramFolder(from, to);
        writeFile(to + "/Pic/Logo.png", "the user's logo");
        writeFile(to + "/Modal/mine.xml", "the user's template");
        QVERIFY(QFile::remove(to + "/Skins/Lilian.qss"));
        const QByteArray usersLibrary = readFile(to + "/ModalTree.xml");
        writeFile(from + "/RTTI.xml", "newer description");
        writeFile(from + "/Pic/Logo.png", "newer logo");
        writeFile(from + "/ModalTree.xml", "newer samples");
        writeFile(from + "/Pic/New.png", "a new picture");

        LayOutProgramFolder(from, to);
        QCOMPARE(readFile(to + "/RTTI.xml"), QByteArray("newer description"));
        QCOMPARE(readFile(to + "/Pic/New.png"), QByteArray("a new picture"));
        QCOMPARE(readFile(to + "/Skins/Lilian.qss"), readFile(from + "/Skins/Lilian.qss"));
        QCOMPARE(readFile(to + "/Pic/Logo.png"), QByteArray("the user's logo"));
        QCOMPARE(readFile(to + "/ModalTree.xml"), usersLibrary);
        QCOMPARE(readFile(to + "/Modal/mine.xml"), QByteArray("the user's template"));

        // The user's logo stays through the next package too.
        writeFile(from + "/Pic/Logo.png", "newest logo");
        LayOutProgramFolder(from, to);
        QCOMPARE(readFile(to + "/Pic/Logo.png"), QByteArray("the user's logo"));
    }

    // A folder laid out before by other means (a build's folder named with
    // --folder) has no record of what was laid out: whatever differs from
    // the shipped data counts as the user's.
    void aFolderWithoutARecordKeepsWhatDiffers()
    {
        const QString from = shipped();
        const QString to = at("build/Qm418Print");
        writeFile(to + "/RTTI.xml", "a build's own description");
        LayOutProgramFolder(from, to);
        QCOMPARE(readFile(to + "/RTTI.xml"), QByteArray("a build's own description"));
        QCOMPARE(readFile(to + "/Target.xml"), readFile(from + "/Target.xml"));
    }
};

QTEST_GUILESS_MAIN(TestProgramFolderChoice)
#include "tst_programfolder.moc"
