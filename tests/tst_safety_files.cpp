// The program's own files under full disks, interrupted saves and a second
// copy of the program on the same folder; files written as one set.
// Linux-only: full disks are a mounted tmpfs or an rlimit, the second copy a
// forked child.
#include "app/Startup.h"
#include "app/Unt_Main.h"
#include "common/AtomicFile.h"
#include "common/ProgramFolder.h"
#include "common/QmError.h"
#include "common/Settings.h"
#include "common/XmlFile.h"
#include "targets/TargetStore.h"
#include "tests/TestDialogs.h"
#include "tests/TestFileSystem.h"
#include "tests/TestProgramFolder.h"
#include "tests/TestHelpers.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/wait.h>
#include <unistd.h>

using namespace qm;

namespace {


// Returns the file's raw bytes, so a test can compare a file byte for byte with what it held
// before a save.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// On a failed open, QVERIFY returns from this helper and the calling test records the failure. The
// bytes are written as given, with no encoding or line-ending change.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One save of each kind of file the program writes, each well under the
// 16 KB a buffered file collects before its first real write.
void saveOfKind(const QString &kind, const QString &folder)
{
    // Each kind goes through the program's own writer. Cfg.ini goes through WriteIniString, which
    // is given no folder and so relies on the program folder set beforehand. Target.xml goes
    // through a TargetStore, and every other name goes through SaveXmlFile with a ModalTree or
    // PRINT root.
    if (kind == QLatin1String("Cfg.ini")) {
        WriteIniString(QStringLiteral("PrintSet"), QStringLiteral("DefaultPrint"), QString(3000, u'p'));
    } else if (kind == QLatin1String("Target.xml")) {
        // Opening the store and then adding a kind is what makes the store write Target.xml.
        TargetStore store(QDir(folder).filePath(kind));
        store.AddKind(QString(1000, u'对'), KindType::Single);
    } else {
        QDomDocument doc = NewXmlDocument(kind == QLatin1String("ModalTree.xml") ? "ModalTree" : "PRINT");
        doc.documentElement().appendChild(doc.createTextNode(QString(3000, u'x')));
        SaveXmlFile(doc, QDir(folder).filePath(kind));
    }
}

// The files of a folder as "name=bytes", by name; temporary files show too.
QStringList filesIn(const QString &folder)
{
    // Hidden and System are listed too, so dot-named or odd temporary files cannot escape the
    // comparison. Sorting by name makes the list comparable with literal QStringLists.
    QStringList files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        files << name + "=" + QString::fromLatin1(readFile(dir.filePath(name)));
    return files;
}

void writeOldFiles(const QString &folder, const QStringList &names)
{
    // The folder is made first, because the "no folder" row depends on this helper being skipped.
    // Each file gets "old " plus its first letter, so "a.xml" holds "old a", matching the
    // "a.xml=old a" entries that tests expect.
    QDir().mkpath(folder);
    for (const QString &name : names)
        writeFile(QDir(folder).filePath(name), "old " + name.left(1).toLatin1());
}

// Previous content written for every XML kind before a failing save, so the test can check it
// survives byte for byte.
const QByteArray kOldStore = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Target/>\r\n";

} // namespace

class TestSafetyFiles : public QObject {
    Q_OBJECT
private slots:
    // Four kinds times two ways of running out of space gives eight rows.
    void fullDiskFailsTheSaveAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("onTmpfs"); // else: a file size limit
        for (const bool onTmpfs : {true, false})
            for (const char *kind : {"Cfg.ini", "Target.xml", "ModalTree.xml", "Modal/t1.xml"})
                QTest::addRow("%s, %s", kind, onTmpfs ? "full tmpfs" : "size limit") << QString(kind) << onTmpfs;
    }
    void fullDiskFailsTheSaveAndKeepsTheOldFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, onTmpfs);
        // The program folder exists even in tmpfs rows; SmallTmpfs only reports whether it could
        // mount, and the test skips when it could not.
        TestProgramFolder programFolder;
        SmallTmpfs tmpfs;
        if (onTmpfs && !tmpfs.isMounted())
            QSKIP("mounting a tmpfs needs root");
        const QString folder = onTmpfs ? tmpfs.path() : programFolder.path();
        // The program folder is pointed at the chosen folder so that Cfg.ini, which takes no path,
        // lands beside the other kinds.
        SetProgramFolder(folder);
        // Modal is made so that the "Modal/t1.xml" row fails only for lack of space, not for a
        // missing folder.
        QDir(folder).mkpath("Modal");
        const QString path = QDir(folder).filePath(kind);
        const QByteArray old = kind == QLatin1String("Cfg.ini") ? QByteArray("[PrintSet]\r\nOffSetX=3\r\n") : kOldStore;
        writeFile(path, old);
        QString message;
        if (onTmpfs) {
            // The tmpfs is filled only after the old file is written, so it is the new save alone
            // that runs out of room.
            tmpfs.fill();
            message = ErrorOf([&] { saveOfKind(kind, folder); });
        } else {
            // The limit lasts only until the end of this block, so the checks below can read and
            // list files freely. It is set below the size of every save.
            FileSizeLimit limit(1024);
            message = ErrorOf([&] { saveOfKind(kind, folder); });
        }
        // fileName() drops "Modal/", so the t1.xml row expects only "t1.xml" in the message.
        QVERIFY2(message.contains(QFileInfo(kind).fileName()), qPrintable(message));
        // Only the full tmpfs must end with the disk-space wording; the size-limit error text is
        // left open.
        if (onTmpfs)
            QVERIFY2(message.endsWith(QStringLiteral("磁盘空间不足")), qPrintable(message));
        QCOMPARE(readFile(path), old);
        const QFileInfo info(path);
        // Any name that begins with the file's name is matched, so a temporary file left by the
        // failed save would appear as a second entry.
        QCOMPARE(QDir(info.absolutePath()).entryList({info.fileName() + "*"}, QDir::Files | QDir::Hidden),
                 QStringList{info.fileName()});
    }

    void leftoversOfInterruptedSavesAreRemovedAtStart()
    {
        TestProgramFolder folder;
        // A leftover is one of the program's known files plus ".~qm418save-" and exactly six
        // letters. The kept list shows that five characters, a digit, a trailing ".old" or a name
        // the program does not own (Notes.txt, read.me, Logo.png, Other.xml) all keep a file.
        const QStringList leftovers = {"Target.xml.~qm418save-AbCdEf", "ModalTree.xml.~qm418save-qwErTy",
                                       "Cfg.ini.~qm418save-ZZZZZZ",
                                       "Modal/{88129530-C2F3-41B3-8941-1A1C92075BAC}.xml.~qm418save-kLmNoP",
                                       "History/History.xml.~qm418save-XyZabc"};
        // A clerk's own copies beside the program's files, whatever their
        // names look like, and marked files of other names.
        const QStringList kept = {"Target.xml.backup", "Cfg.ini.backup", "ModalTree.xml.before",
                                  "Target.xml.AbCdEf", "Modal/t1.xml.kLmNoP", "History/History.xml.XyZabc",
                                  "Target.xml.~qm418save-AbCdE", "Target.xml.~qm418save-AbCd3f",
                                  "Notes.txt.~qm418save-AbCdEf", "Modal/read.me.~qm418save-AbCdEf",
                                  "Pic/Logo.png.~qm418save-AbCdEf", "Target.xml.~qm418save-AbCdEf.old",
                                  "Other.xml.~qm418save-AbCdEf"};
        // Both sets are written before the start, so the start alone decides which files go.
        for (const QString &name : leftovers + kept)
            folder.write(name, "x");
        std::unique_ptr<TfrmMain> window;
        // AnsweringMessage yields a shown message box as "title|icon|text", as the second-copy
        // test compares. An empty string means the start showed none.
        QCOMPARE(AnsweringMessage([&] { window = StartProgram(*qApp); }), QString());
        QVERIFY(window);
        for (const QString &name : leftovers)
            QVERIFY2(!QFile::exists(folder.path(name)), qPrintable(name));
        for (const QString &name : kept)
            QVERIFY2(QFile::exists(folder.path(name)), qPrintable(name));
    }

    void secondCopyOnOneFolderSaysSoAndBringsNothingUp()
    {
        TestProgramFolder folder;
        std::unique_ptr<TfrmMain> first;
        QCOMPARE(AnsweringMessage([&] { first = StartProgram(*qApp); }), QString());
        QVERIFY(first);
        // The top-level widgets are counted before the refused start, to prove it leaves no window
        // behind.
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        std::unique_ptr<TfrmMain> second;
        const QString message = AnsweringMessage([&] { second = StartProgram(*qApp); });
        QVERIFY(!second);
        // The icon is part of the captured text, so an information box is required, not a warning.
        QCOMPARE(message, QStringLiteral("提示|%1|本软件已经在运行，请使用已打开的窗口。").arg(QMessageBox::Information));
        QCOMPARE(QApplication::topLevelWidgets().size(), before.size());
        // Once the first copy is closed the folder is free again.
        first.reset();
        QCOMPARE(AnsweringMessage([&] { second = StartProgram(*qApp); }), QString());
        QVERIFY(second);
    }

    void lockOnAFullDiskSaysTheDiskIsFull()
    {
        TestProgramFolder programFolder;
        SmallTmpfs tmpfs;
        if (!tmpfs.isMounted())
            QSKIP("mounting a tmpfs needs root");
        SetProgramFolder(tmpfs.path());
        tmpfs.fill();
        std::unique_ptr<TfrmMain> window;
        const QString message = AnsweringMessage([&] { window = StartProgram(*qApp); });
        QVERIFY(!window);
        QVERIFY2(message.startsWith(QStringLiteral("提示|")) && message.contains(QStringLiteral("Qm418Print.lock"))
                     && message.contains(QStringLiteral("磁盘空间不足")) && !message.contains(QStringLiteral("已经在运行")),
                 qPrintable(message));
    }

    void lockOfACopyThatDiedIsTakenOver()
    {
        TestProgramFolder folder;
        // The child takes the lock and leaves through _exit, which runs no destructors. The
        // QLockFile is never unlocked, so the lock file stays behind, owned by a process that then
        // ends. Exit code 0 means the child really held it.
        const pid_t child = fork();
        if (child == 0) {
            QLockFile lock(folder.path("Qm418Print.lock"));
            _exit(lock.tryLock(0) ? 0 : 1);
        }
        int status = 0;
        // Waiting for the child makes sure its process is gone before the start tries the lock.
        QCOMPARE(waitpid(child, &status, 0), child);
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(QFile::exists(folder.path("Qm418Print.lock")));
        std::unique_ptr<TfrmMain> window;
        QCOMPARE(AnsweringMessage([&] { window = StartProgram(*qApp); }), QString());
        QVERIFY(window);
    }

    // Another program (an editor, a copy on another folder's link) changed
    // Target.xml: the store refuses to write over it until it reads it again.
    // A set of a.xml, b.xml and c.xml replacing older files, with one thing
    // in its way.
    void fileSetFailsWhole_data()
    {
        // "named" is matched as a substring of the message; "after" is the folder's listing of
        // "name=bytes" once the attempt is over.
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("named"); // the file the message names; empty: no failure
        QTest::addColumn<QStringList>("after");
        const QStringList old = {"a.xml=old a", "b.xml=old b", "c.xml=old c"};
        QTest::newRow("file size limit at b") << "size limit" << "b.xml" << old;
        QTest::newRow("disk full at b") << "full disk" << "b.xml" << old;
        // No file exists yet, so a failure must name the first file added and leave nothing in the
        // folder.
        QTest::newRow("no folder") << "no folder" << "a.xml" << QStringList();
        QTest::newRow("not a plain name") << "path as name" << "../b.xml" << old;
        // When b.xml is a folder, a.xml has already been replaced and c.xml has not. filesIn lists
        // only files, so the b.xml folder does not appear.
        QTest::newRow("b is a folder") << "folder at b" << "b.xml" << QStringList{"a.xml=new a", "c.xml=old c"};
        QTest::newRow("never committed") << "no commit" << "" << old;
    }
    void fileSetFailsWhole()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, named);
        QFETCH(QStringList, after);
        QTemporaryDir temporary;
        SmallTmpfs tmpfs;
        if (obstacle == "full disk" && !tmpfs.isMounted())
            QSKIP("mounting a tmpfs needs root");
        // The set works in a "set" subfolder, so the "no folder" row can leave it missing and the
        // "path as name" row has a parent to escape into.
        const QString folder = (obstacle == "full disk" ? tmpfs.path() : temporary.path()) + "/set";
        if (obstacle != "no folder")
            writeOldFiles(folder, {"a.xml", "b.xml", "c.xml"});
        if (obstacle == "folder at b") {
            QFile::remove(QDir(folder).filePath("b.xml"));
            // A child inside makes b.xml a folder that is not empty.
            QDir(folder).mkpath("b.xml/inside");
        }
        // Larger than the limit and than the whole small tmpfs.
        const QByteArray newB = "new b" + QByteArray(300000, 'b');
        const QString message = ErrorOf([&] {
            AtomicFileSet set(folder);
            {
                // The limit covers only the adds and is lifted before commit. A size-limit failure
                // therefore has to come from writing during add.
                std::optional<FileSizeLimit> limit;
                if (obstacle == "size limit")
                    limit.emplace(100000);
                set.add("a.xml", "new a");
                set.add(obstacle == "path as name" ? "../b.xml" : "b.xml", newB);
                set.add("c.xml", "new c");
            }
            // Without commit the set goes out of scope unused, and the row expects the old files
            // to be untouched and no message.
            if (obstacle != "no commit")
                set.commit();
        });
        if (named.isEmpty())
            QCOMPARE(message, QString());
        else
            QVERIFY2(message.contains(named), qPrintable(message));
        QCOMPARE(filesIn(folder), after);
        // "../b.xml" resolves from the "set" subfolder into the temporary folder itself, so this
        // shows the path-like name wrote nothing outside.
        QVERIFY(!QFile::exists(temporary.filePath("b.xml")));
    }

    void fileSetReplacesAndAddsTogether()
    {
        QTemporaryDir folder;
        writeOldFiles(folder.path(), {"a.xml"});
        // The mode is owner read-write plus group read, so the check at the end can show that the
        // replacement takes over the old file's mode.
        QFile::setPermissions(folder.filePath("a.xml"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        {
            // Until the commit only temporary files are new, and they are
            // what the start clears away after a crash.
            AtomicFileSet cutShort(folder.path());
            cutShort.add("a.xml", "new a");
            cutShort.add("d.xml", "new d");
            // Three entries: the old a.xml plus one temporary file for each add. d.xml itself does
            // not exist yet.
            QCOMPARE(filesIn(folder.path()).size(), 3);
            // The clean-up runs while cutShort is still alive, as a crash would leave things. The
            // listing after it shows only the old file.
            RemoveInterruptedSaves(folder.path(), {"*.xml"});
            QCOMPARE(filesIn(folder.path()), QStringList{"a.xml=old a"});
        }
        AtomicFileSet set(folder.path());
        set.add("a.xml", "new a");
        set.add("d.xml", "new d");
        // A second add of the same name wins; only "newer a" is committed.
        set.add("a.xml", "newer a");
        set.commit();
        QCOMPARE(filesIn(folder.path()), (QStringList{"a.xml=newer a", "d.xml=new d"}));
        QCOMPARE(QFile::permissions(folder.filePath("a.xml")),
                 QFile::ReadOwner | QFile::ReadUser | QFile::WriteOwner | QFile::WriteUser | QFile::ReadGroup);
    }

    // What a save of a.xml finds in its place: a file keeps its permissions,
    // a symbolic link stays one and what it points to is replaced, and a
    // folder of that name makes the replace fail and stays as it was.
    void saveReplacesWhatItFinds_data()
    {
        // "fails" is whether the atomic write reports an error; "after" lists plain files, read
        // through links.
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("a file") << "file" << false << QStringList{"a.xml=new a", "b.xml=old b"};
        // The link is followed: b.xml receives "new a", and both names read the same bytes.
        QTest::newRow("a symbolic link to b.xml") << "link" << false << QStringList{"a.xml=new a", "b.xml=new a"};
        QTest::newRow("a folder") << "folder" << true << QStringList{"b.xml=old b"};
    }
    void saveReplacesWhatItFinds()
    {
        QFETCH(QString, found);
        QFETCH(bool, fails);
        QFETCH(QStringList, after);
        QTemporaryDir folder;
        const QString path = folder.filePath("a.xml");
        writeOldFiles(folder.path(), {"b.xml"});
        if (found == "file")
            writeOldFiles(folder.path(), {"a.xml"});
        else if (found == "link")
            QVERIFY(QFile::link(folder.filePath("b.xml"), path));
        else
            QVERIFY(QDir(folder.path()).mkpath("a.xml/inside"));
        if (found != "folder")
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        const QFile::Permissions permissions = QFile::permissions(path);
        // permissions is read before the write, so each row checks that what it found keeps its
        // mode.
        const QString message = ErrorOf([&] { WriteFileAtomically(path, "new a"); });
        if (fails)
            QVERIFY2(message.contains("a.xml"), qPrintable(message));
        else
            QCOMPARE(message, QString());
        QCOMPARE(filesIn(folder.path()), after);
        // A link must still be a link after the save; it must not be replaced by a plain file.
        QCOMPARE(QFileInfo(path).isSymLink(), found == "link");
        QCOMPARE(QFile::permissions(path), permissions);
        QCOMPARE(QFileInfo::exists(folder.filePath("a.xml/inside")), found == "folder");
    }

    void storeNoticesTheFileChangedOnDisk()
    {
        TestProgramFolder folder;
        const QString path = folder.path("Target.xml");
        // Both stores open the same file. theirs changes it first, so mine's view is out of date.
        TargetStore mine(path);
        TargetStore theirs(path);
        theirs.AddKind(QStringLiteral("收款人"), KindType::Group);
        const QByteArray written = readFile(path);
        // The refused write must name the file and leave theirs' bytes in place.
        const QString message = ErrorOf([&] { mine.AddKind(QStringLiteral("付款人"), KindType::Group); });
        QVERIFY2(message.contains(QLatin1String("Target.xml")), qPrintable(message));
        QCOMPARE(readFile(path), written);
        // After a reload, mine's addition is written on top of theirs'. A fresh store, both, finds
        // the two kinds.
        mine.reload();
        mine.AddKind(QStringLiteral("付款人"), KindType::Group);
        const TargetStore both(path);
        QVERIFY(!both.FindKind(QStringLiteral("收款人")).isNull());
        QVERIFY(!both.FindKind(QStringLiteral("付款人")).isNull());
        // Its own writes it knows: a second change goes through.
        mine.AddKind(QStringLiteral("银行"), KindType::Single);
        QVERIFY(!TargetStore(path).FindKind(QStringLiteral("银行")).isNull());
    }
};

// QTEST_MAIN builds the application object that the start tests pass as *qApp.
QTEST_MAIN(TestSafetyFiles)
#include "tst_safety_files.moc"
