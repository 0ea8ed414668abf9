// Linux-only (see TestSpooler.h).
#include "tests/TestSpooler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QFile file(path);
    // A failed open or a short write ends the test program.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    // Permissions are set after closing: the backend gets owner read, write and execute, and the
    // config files owner read and write.
    file.setPermissions(permissions);
}

// The backend writes every job into jobs/ under its number. Mode 0700 makes
// the scheduler run it as root, which may write there.
const char kBackend[] = "#!/bin/sh\n"
                        "[ $# -eq 0 ] && { echo 'direct qmtest \"Unknown\" \"Qm418 test queue\"'; exit 0; }\n"
                        "out=\"${DEVICE_URI#qmtest:}/$(printf %06d \"$1\").pdf\"\n"
                        "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
                        "mv \"$out.part\" \"$out\"\n";

} // namespace

TestSpooler::TestSpooler()
{
    // Checks the effective user id; without root the whole test program ends here.
    if (geteuid() != 0)
        qFatal("the test spooler needs root, as the scheduler runs its backends as root");
    // bin/ becomes the scheduler's ServerBin, and bin/backend holds the backends it may use.
    for (const char *folder : {"spool", "cache", "state", "log", "jobs", "bin/backend"})
        QDir().mkpath(path(QLatin1String(folder)));
    // cupsd runs backends through its own helpers in ServerBin.
    QFile::link(QStringLiteral("/usr/lib/cups/daemon"), path(QStringLiteral("bin/daemon")));
    QFile::link(QStringLiteral("/usr/lib/cups/filter"), path(QStringLiteral("bin/filter")));
    // Printers on the network (socket://) are reached through CUPS's own backend.
    QFile::link(QStringLiteral("/usr/lib/cups/backend/socket"), path(QStringLiteral("bin/backend/socket")));
    // The qmtest backend serves the qmtest: device scheme that the queues below use.
    writeFile(path(QStringLiteral("bin/backend/qmtest")), kBackend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The scheduler listens on a Unix socket inside the temporary folder and allows every request
    // at /.
    writeFile(path(QStringLiteral("cupsd.conf")),
              QStringLiteral("Listen %1\nBrowsing No\nLogLevel warn\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
                  .arg(path(QStringLiteral("cups.sock")))
                  .toUtf8(),
              QFile::ReadOwner | QFile::WriteOwner);
    QString files;
    // ServerRoot maps to the folder itself and every other directive to a path under it, so
    // RequestRoot becomes <folder>/spool. DataDir stays on the system's CUPS data.
    for (const auto &[key, value] : {std::pair{"ServerRoot", "."}, {"RequestRoot", "spool"}, {"CacheDir", "cache"},
                                     {"StateDir", "state"}, {"TempDir", "spool"}, {"ErrorLog", "log/error_log"},
                                     {"AccessLog", "log/access_log"}, {"PageLog", "log/page_log"}, {"ServerBin", "bin"}})
        files += QStringLiteral("%1 %2\n").arg(QLatin1String(key), QLatin1String(value) == QLatin1String(".")
                                                                         ? m_dir.path()
                                                                         : path(QLatin1String(value)));
    files += QStringLiteral("DataDir /usr/share/cups\n");
    writeFile(path(QStringLiteral("cups-files.conf")), files.toUtf8(), QFile::ReadOwner | QFile::WriteOwner);

    m_scheduler.setProcessChannelMode(QProcess::ForwardedChannels);
    // -f keeps cupsd in the foreground, so this QProcess owns it and can terminate it. -c and -s
    // point at the two files just written.
    m_scheduler.start(QStringLiteral("/usr/sbin/cupsd"),
                      {QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("cupsd.conf")),
                       QStringLiteral("-s"), path(QStringLiteral("cups-files.conf"))});
    if (!m_scheduler.waitForStarted())
        qFatal("cupsd does not start: %s", qPrintable(m_scheduler.errorString()));
    // A started process may not yet accept requests, so adding the default queue is retried every
    // 100 ms for up to 30 seconds until lpadmin exits with 0.
    const QDeadlineTimer deadline(30000);
    int added = -1;
    while (added != 0 && !deadline.hasExpired()) {
        QThread::msleep(100);
        QProcess lpadmin;
        lpadmin.setProcessEnvironment(Environment());
        // -m raw makes a queue with no driver, and -E enables it and lets it accept jobs; its
        // device is the jobs/ folder behind the qmtest: scheme.
        lpadmin.start(QStringLiteral("lpadmin"), {QStringLiteral("-p"), Queue(), QStringLiteral("-v"),
                                                  QStringLiteral("qmtest:") + path(QStringLiteral("jobs")),
                                                  QStringLiteral("-E"), QStringLiteral("-m"), QStringLiteral("raw")});
        lpadmin.waitForFinished();
        // A crash counts as -1, so only a normal exit with code 0 ends the loop.
        added = lpadmin.exitStatus() == QProcess::NormalExit ? lpadmin.exitCode() : -1;
    }
    if (added != 0)
        qFatal("the test queue cannot be added to the test scheduler");
}

TestSpooler::~TestSpooler()
{
    // terminate asks cupsd to stop, and the wait lets it finish before the folder goes away.
    m_scheduler.terminate();
    m_scheduler.waitForFinished();
}

void TestSpooler::AddQueue(const QString &name, const QStringList &driver, const QString &device) const
{
    QProcess lpadmin;
    lpadmin.setProcessEnvironment(Environment());
    // An empty device sends the queue's jobs to the same jobs/ folder through the qmtest backend;
    // driver supplies the remaining lpadmin arguments.
    lpadmin.start(QStringLiteral("lpadmin"),
                  QStringList{QStringLiteral("-p"), name, QStringLiteral("-v"),
                              device.isEmpty() ? QStringLiteral("qmtest:") + path(QStringLiteral("jobs")) : device,
                              QStringLiteral("-E")}
                      + driver);
    // A timeout or a non-zero exit ends the test program with lpadmin's error output.
    if (!lpadmin.waitForFinished() || lpadmin.exitCode() != 0)
        qFatal("the queue %s cannot be added: %s", qPrintable(name), lpadmin.readAllStandardError().constData());
}

QProcessEnvironment TestSpooler::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // CUPS_SERVER set to the socket path sends the CUPS command-line tools run in this environment
    // to the test scheduler.
    environment.insert(QStringLiteral("CUPS_SERVER"), path(QStringLiteral("cups.sock")));
    return environment;
}

QStringList TestSpooler::Jobs(int count) const
{
    // Polls jobs/ every 100 ms for up to 30 seconds until at least count PDFs are there. On
    // timeout the jobs found so far are returned, possibly fewer than count.
    const QDeadlineTimer deadline(30000);
    QStringList jobs;
    do {
        jobs.clear();
        const QDir folder(path(QStringLiteral("jobs")));
        // Only *.pdf matches, and the backend renames a .part file only once it is complete, so
        // half-written jobs are never listed. Names are six-digit job numbers, so sorting by name
        // orders the jobs by number: job 7 is 000007.pdf.
        for (const QString &name : folder.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            jobs << folder.filePath(name);
        if (jobs.size() >= count)
            break;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return jobs;
}

QString TestSpooler::path(const QString &relative) const
{
    // Every file the scheduler setup creates lives under m_dir.
    return m_dir.filePath(relative);
}
