#pragma once
#include <QString>
#include <QStringList>

namespace qm {

// Printing for automation, without a window:
//   Qm418Print --print TEMPLATE [--data FILE] [--printer NAME | --pdf OUT.pdf] [--with-form] [--folder DIR]
//   Qm418Print --calibrate TEMPLATE [--printer NAME | --pdf OUT.pdf] [--landscape] [--folder DIR]
// TEMPLATE is "kind/name" as the library shows it, the ID of a library
// template's file (what tells apart two templates of one name), or a template
// file's path.
// With --data every record of the spreadsheet prints one page, its columns
// matched to the fields automatically. A real print takes the after-print
// step for every page; a PDF export does not. A run holds the program folder
// like the window does. --calibrate prints the calibration page on the
// template's paper and orientation instead (--landscape: in landscape);
// nothing is recorded. --folder DIR names another program folder than the
// usual one (ProgramFolderSetup.h).
//   Qm418Print --detect SCAN [--size WxH] --out TEMPLATE.xml [--folder DIR]
// writes a new template document: the scan as its background picture (shown,
// not printed) and the fields the form asks for, proposed from the scan. The
// page is WxH millimetres, or as large as the scan's resolution makes it.

// Exit statuses: done; failed, nothing printed (a message on standard
// error); wrong arguments; printed, but the after-print step (bound values,
// print history) failed, so a script retrying would print the pages twice.
enum CommandLineStatus {
    kCommandLineDone = 0,
    kCommandLineFailed = 1,
    kCommandLineUsage = 2,
    kCommandLinePrintedNotRecorded = 3
};

struct CommandLineOptions {
    QString print;
    QString data;
    QString printer;
    QString pdf;
    QString folder;
    bool withForm = false;
    bool help = false;
    QString calibrate;
    bool landscape = false;
    QString detect;
    QString size;
    QString out;
};

// What a window run is asked for besides Qt's own options: another program
// folder ("--folder DIR") and a backup file (*.QMP, any case) to restore
// from, as a double-click on one in the file manager starts the program.
struct WindowOptions {
    QString folder;
    QString backup;
};

// Whether the arguments (argv) ask for a run without a window: any argument
// but the options Qt takes for the window ("-platform NAME", "-style=NAME",
// "-reverse", ...), one "--folder DIR" and one backup file. So the window
// starts only without arguments or with those, and a mistyped option or one
// without --print is answered with the usage, never by a window that a
// script would wait for.
bool IsCommandLineRun(int argc, char **argv);

// The window's options among the arguments (without the program's name) of
// a run that IsCommandLineRun sends to the window.
WindowOptions ParseWindowArguments(const QStringList &arguments);

// The options of `arguments` (without the program's name). Throws QmError
// with a message in Chinese and English for arguments that do not fit.
CommandLineOptions ParseCommandLine(const QStringList &arguments);

// The --help text, in Chinese and English.
QString CommandLineHelp();

// Runs the arguments (without the program's name) and returns the exit
// status; the help goes to standard output, messages to standard error.
int RunCommandLine(const QStringList &arguments);

} // namespace qm
