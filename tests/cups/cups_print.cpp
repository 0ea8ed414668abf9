// Prints a small page through the program's own print command (F5 on the
// main window, prompt switched off) on the printer that [PrintSet]
// "DefaultPrint" names, in a temporary program folder. Usage:
//   cups_print PRINTER
// Prints "size WIDTH HEIGHT" (the template's millimetres), one "value LEFT
// TOP WIDTH HEIGHT" line per printed value (the millimetre box on paper its
// ink must fall into) and one "blank ..." box that must stay empty, on
// standard output; exits non-zero when the program showed a message instead
// of printing.
#include "app/Unt_Main.h"
#include "common/Settings.h"
#include "controls/TQmControl.h"
#include "controls/ControlRegistry.h"
#include "rtti/ControlDescription.h"
#include "page/Unt_Page.h"
#include "targets/TargetStore.h"
#include "tests/TestDialogs.h"
#include "tests/TestPage.h"
#include "tests/TestProgramFolder.h"

#include <QApplication>
#include <QTest>
#include <QTextStream>

using namespace qm;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: cups_print PRINTER\n";
        return 2;
    }
    TestProgramFolder folder;
    // Written in another letter case: the printer is found regardless.
    WriteDefaultPrint(QString::fromLocal8Bit(argv[1]).toLower());
    WritePrintSwitch(QStringLiteral("Print"), false);
    RegisterFieldControls();
    LoadDescription();
    LoadControlResources();
    LoadStore();

    TfrmMain window;
    window.show();
    TfrmPage *page = window.Page();
    page->setMMWidth(210);
    page->setMMHeight(99);
    const QStringList values{QStringLiteral("QM418CUPS"), QStringLiteral("12345.67")};
    for (int i = 0; i < values.size(); ++i) {
        TQmControl *edit = PlaceControl(*page, QStringLiteral("TQmEdit"), QStringLiteral("Qm%1").arg(i + 1));
        edit->setProperty("Text", values.at(i));
        edit->setMMLeft(30 + 60 * i);
        edit->setMMTop(30 + 20 * i);
    }

    const QString shown = AnsweringMessage([&] { QTest::keyClick(&window, Qt::Key_F5); });
    if (!shown.isEmpty()) {
        QTextStream(stderr) << "the program answered with a message instead of printing: " << shown << "\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "size " << page->MMWidth() << " " << page->MMHeight() << "\n";
    // A value prints at its place less the offsets (5 mm by default), a
    // little to the right and below by its class's own correction.
    for (int i = 0; i < values.size(); ++i)
        out << "value " << 30 + 60 * i - page->OffSetX() << " " << 30 + 20 * i - page->OffSetY() - 2 << " 45 12\n";
    out << "blank 150 75 50 15\n";
    return 0;
}
