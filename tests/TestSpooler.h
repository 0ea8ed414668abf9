#pragma once
// A print spooler of the test's own: a CUPS scheduler on a socket in a
// temporary folder, with one raw queue whose jobs land as files there. A
// program started with Environment() prints through it as through any CUPS
// server, and what Qt sends (a PDF) comes out unchanged, to be read back
// with TestPdf.h. Needs cupsd (./setup.sh installs it) and root, as CI runs.
// Linux-only, as CUPS is.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TestSpooler {
public:
    // Starts the scheduler and adds the queue; a failure ends the test
    // program with the reason.
    TestSpooler();
    ~TestSpooler();
    TestSpooler(const TestSpooler &) = delete;
    TestSpooler &operator=(const TestSpooler &) = delete;

    static QString Queue() { return QStringLiteral("Qm418TestQueue"); }
    // Adds a queue `name` whose jobs land in the same folder, through the
    // printer driver lpadmin's `driver` arguments give ("-P", a PPD, and
    // options): what lands is then what the printer would receive. With a
    // `device` URI (such as socket://127.0.0.1:PORT) they go there instead.
    void AddQueue(const QString &name, const QStringList &driver, const QString &device = QString()) const;
    // The system environment speaking to this scheduler only.
    QProcessEnvironment Environment() const;
    // The files of the jobs printed so far, oldest first, once `count` of
    // them are there (waiting up to 30 s for the scheduler).
    QStringList Jobs(int count) const;

private:
    QString path(const QString &relative) const;

    QTemporaryDir m_dir;
    QProcess m_scheduler;
};
