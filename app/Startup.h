#pragma once
#include <QString>
#include <QStringList>

#include <memory>

class QApplication;

namespace qm {

class TfrmMain;

// The application title, shown by the system for the whole program.
inline const QString kApplicationTitle = QStringLiteral("QM418票据设计打印软件");

// Templates name Windows fonts ("宋体", "黑体", "楷体_GB2312", "SimSun", ...):
// each is mapped to the closest free face installed here (Song for 宋体, Hei
// for 黑体, Kai for 楷体), for the screen and the printer alike. Documents
// keep the name they have.
void InstallFontSubstitutions();

// Without a desktop that names an icon theme, Qt looks in hicolor, which
// holds no icons for its file dialogs: there the Adwaita theme that setup.sh
// installs is used. A desktop's own theme stays.
void InstallIconTheme();

// Qt's own buttons and dialogs speak Chinese like the rest of the program.
void InstallChineseTranslations(QApplication &app);

// The files the program ships and cannot run without, relative to the program
// folder. The clerk's library, store and history are among them: the program
// never creates them itself, so a missing one means a damaged installation.
QStringList RequiredFiles();

// Throws QmError naming the first required file that is missing or unreadable.
void CheckRequiredFiles();

// Removes what saves cut short left beside the program's own files (the
// library index, the store, Cfg.ini, templates, history and its pictures).
void RemoveLeftoversOfSaves();

// A damaged history must not keep the clerk from printing: History.xml is
// checked as the history reads it (in one pass, holding little of it), and
// one that cannot be read is renamed to "History.xml.damaged-" and the time
// (never deleted), and an empty history takes its place. Returns what the
// clerk is told; empty when the history reads well or is missing (a
// missing one is a damaged installation, as any required file).
QString SetDamagedHistoryAside();

// The program's style sheet from "Skins/Lilian.qss"; throws QmError.
QString LoadStyleSheet();

// What the window and a run from the command line both stand on, in one
// routine so that a page looks and prints alike from either: the Windows
// font names mapped to free faces and the program's own font, the required
// files checked, the field controls registered, the control description,
// the controls' pictures and the data object store read. Throws QmError
// naming the file that cannot be used.
void PrepareProgram();

// Sets the application up (title, translations, fonts, style sheet), calls
// the feedback plug-in in start-up mode and creates the main window. A missing or unreadable required file is reported
// in a message naming it, and no window is made: none comes up half built.
// A damaged history is set aside, with a message, and the start goes on.
// Only one copy runs on a program folder: while another holds it, a message
// says so and nothing else comes up. Leftovers of interrupted saves are
// removed before anything is read. A `chosenFolder` ("--folder") becomes
// the program folder first; one that cannot be used is named in a message.
// An installed copy lays its program folder out once it holds it.
std::unique_ptr<TfrmMain> StartProgram(QApplication &app, const QString &chosenFolder = QString());

// The whole program: set-up, main window, message loop; or, when the
// arguments ask for it, a run from the command line without a window
// (CommandLine.h). Returns the exit code.
int RunProgram(int argc, char **argv);

} // namespace qm
