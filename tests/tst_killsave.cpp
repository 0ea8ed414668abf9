// A copy of the program killed in the middle of saving: each file it writes
// is afterwards the old or the new version, whole, and what the cut-short
// save left behind is gone after the next start's clean-up. Linux-only:
// the copy is a forked child.
#include "app/Startup.h"
#include "common/ProgramFolder.h"
#include "common/Settings.h"
#include "common/XmlFile.h"
#include "targets/TargetStore.h"
#include "tests/TestProgramFolder.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace qm;

namespace {

// Twelve kills per data row. Each kill comes after its own random pause, so the saves are cut
// short at different points.
constexpr int kKillsPerKind = 12;

// Two complete versions of each file; a save writes them by turns.
QString version(int turn)
{
    // Turn 0 gives 2000 copies of '旧' and turn 1 gives 5000 copies of '新'. Because the lengths
    // differ, a file cut off part way matches neither version.
    return QString(2000 + 3000 * (turn % 2), turn % 2 ? u'新' : u'旧');
}

// Cfg.ini is written through the settings call, which takes no path. Target.xml is written by
// adding a kind through TargetStore. Every other kind is written as a PRINT document that holds
// the version as its text.
void save(const QString &kind, const QString &path, int turn)
{
    if (kind == QLatin1String("Cfg.ini")) {
        WriteIniString(QStringLiteral("PrintSet"), QStringLiteral("DefaultPrint"), version(turn));
    } else if (kind == QLatin1String("Target.xml")) {
        TargetStore store(path);
        store.AddKind(version(turn), KindType::Single);
    } else {
        QDomDocument doc = NewXmlDocument(QStringLiteral("PRINT"));
        doc.documentElement().appendChild(doc.createTextNode(version(turn)));
        SaveXmlFile(doc, path);
    }
}

// Cfg.ini is read back through the settings reader, not through path. For Target.xml the last
// kind's name must be one of the two versions. For the others it is the root element's text.
bool isWholeVersion(const QString &kind, const QString &path)
{
    if (kind == QLatin1String("Cfg.ini")) {
        const QString value = ReadDefaultPrint();
        return value == version(0) || value == version(1);
    }
    const QDomDocument doc = LoadXmlFile(path);
    if (kind == QLatin1String("Target.xml")) {
        const QList<KindEntry> kinds = TargetStore(path).kinds();
        return !kinds.isEmpty() && (kinds.last().name == version(0) || kinds.last().name == version(1));
    }
    return doc.documentElement().text() == version(0) || doc.documentElement().text() == version(1);
}

} // namespace

class TestKillSave : public QObject {
    Q_OBJECT
private slots:
    void killedSaveLeavesAWholeFile_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"Cfg.ini", "Target.xml", "ModalTree.xml", "Modal/t1.xml", "History/History.xml"})
            QTest::newRow(kind) << QString(kind);
    }
    void killedSaveLeavesAWholeFile()
    {
        QFETCH(QString, kind);
        TestProgramFolder folder;
        const QString path = folder.path(kind);
        save(kind, path, 0);
        // The fixed seed makes the same pauses on every run, so a failing kill number can be
        // repeated.
        QRandomGenerator random(418);
        for (int kill = 0; kill < kKillsPerKind; ++kill) {
            // The child never leaves this loop. It saves turn 1, 2, 3 and on, in turns, until the
            // parent kills it.
            const pid_t child = fork();
            if (child == 0)
                for (int turn = 1;; ++turn)
                    save(kind, path, turn);
            // bounded(40) gives 0 to 39, so the pause is 5 to 44 ms.
            QTest::qSleep(5 + random.bounded(40));
            ::kill(child, SIGKILL);
            int status = 0;
            // The child is reaped before the file is read, so no write can still be running during
            // the check.
            QCOMPARE(waitpid(child, &status, 0), child);
            // Reading a torn file may throw. The throw becomes a test failure that shows its
            // message, not an aborted run.
            try {
                QVERIFY2(isWholeVersion(kind, path), qPrintable(QString::number(kill)));
            } catch (const std::exception &error) {
                QFAIL(error.what());
            }
            // After the clean-up, no name that starts with the file's name and a dot may be left
            // beside it, hidden names included.
            RemoveLeftoversOfSaves();
            const QFileInfo info(path);
            QCOMPARE(QDir(info.absolutePath()).entryList({info.fileName() + ".*"}, QDir::Files | QDir::Hidden), QStringList());
        }
    }
};

// Nothing here shows widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestKillSave)
#include "tst_killsave.moc"
