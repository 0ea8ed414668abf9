// Prints through the program's own commands in a temporary program folder.
// Linux-only, as the CUPS test that runs it.
// Usage:
//   cups_print calibrate PRINTER
//       "打印基准点" with the template shown: the printer chosen in the
//       prompt, the calibration page on the template's paper; the offset
//       dialog that follows is left with 取消. Prints "size WIDTH HEIGHT"
//       (the template's millimetres) and "pixel MM", the printer's device
//       pixel.
//   cups_print print PRINTER [OFFSETX OFFSETY]
//       F5 on a small page, on the printer [PrintSet] "DefaultPrint" names,
//       the prompt switched off. With offsets, they are first entered in the
//       offset dialog ("偏移量设置") as the clerk enters the margins measured
//       on the calibration page.
// "print" writes "size WIDTH HEIGHT" (the template's millimetres), one "value
// LEFT TOP WIDTH HEIGHT" line per printed text (the millimetre box on paper
// its ink must fall into), one "blank ..." box that must stay empty, one
// "place ..." line per printed black picture (the millimetre rectangle on
// paper its ink must cover exactly) and "pixel MM". Without offsets the
// printer is taken to have no margins, so everything lands at its place less
// the default offsets; with offsets, they are the printer's margins, so
// everything lands at its own place. Exits non-zero when the program showed
// a message instead of printing.
#include "app/Unt_Main.h"
#include "common/Settings.h"
#include "controls/ControlRegistry.h"
#include "controls/TQmControl.h"
#include "controls/TQmImage.h"
#include "page/PrintPipeline.h"
#include "page/Unt_Page.h"
#include "page/Unt_PageOffSet.h"
#include "page/Unt_PrintDlg.h"
#include "rtti/ControlDescription.h"
#include "targets/TargetStore.h"
#include "tests/TestDialogs.h"
#include "tests/TestPage.h"
#include "tests/TestProgramFolder.h"
#include "tests/TestHelpers.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTextStream>

using namespace qm;

namespace {

int usage()
{
    QTextStream(stderr) << "usage: cups_print calibrate PRINTER | cups_print print PRINTER [OFFSETX OFFSETY]\n";
    return 2;
}

// Runs a command of the window; a message box instead of the printout ends
// the run.
bool runCommand(const std::function<void()> &command)
{
    const QString shown = AnsweringMessage(command);
    if (!shown.isEmpty())
        QTextStream(stderr) << "the program answered with a message instead of printing: " << shown << "\n";
    return shown.isEmpty();
}

void typeInto(QDoubleSpinBox *field, double value)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, field->locale().toString(value, 'f', 2));
}

void enterOffsets(TfrmMain &window, double x, double y)
{
    ModalAnswer<TfrmOffSet> answer([&](TfrmOffSet *dialog) {
        typeInto(dialog->findChild<QDoubleSpinBox *>(QStringLiteral("edtOffSetX")), x);
        typeInto(dialog->findChild<QDoubleSpinBox *>(QStringLiteral("edtOffSetY")), y);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    window.findChild<QAction *>(QStringLiteral("mniOffSet"))->trigger();
}


void placePicture(TfrmPage &page, const QString &name, const QRectF &mm)
{
    auto *picture = static_cast<TQmImage *>(PlaceControl(page, QStringLiteral("TQmImage"), name));
    picture->setStretch(true);
    picture->setStrImage(QString::fromLatin1(SolidJpeg(QSize(40, 40), Qt::black).toBase64()));
    picture->setIsPrint(1);
    picture->setMMLeft(mm.left());
    picture->setMMTop(mm.top());
    picture->setMMWidth(mm.width());
    picture->setMMHeight(mm.height());
}

// The printer's device pixel in millimetres, at the resolution the print
// pipeline asks for.
double devicePixelMM(const QString &printerName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    return 25.4 / printer.resolution();
}

const QStringList kValues{QStringLiteral("QM418CUPS"), QStringLiteral("12345.67")};
const QList<QRectF> kPictures{QRectF(20, 70, 25, 12), QRectF(160, 15, 18, 18)};

// The template printed and calibrated for: a custom form, its values and
// black pictures.
void showTemplate(TfrmPage &page)
{
    page.setMMWidth(210);
    page.setMMHeight(99);
    for (int i = 0; i < kValues.size(); ++i) {
        TQmControl *edit = PlaceControl(page, QStringLiteral("TQmEdit"), QStringLiteral("Qm%1").arg(i + 1));
        edit->setProperty("Text", kValues.at(i));
        edit->setMMLeft(30 + 60 * i);
        edit->setMMTop(30 + 20 * i);
    }
    for (int i = 0; i < kPictures.size(); ++i)
        placePicture(page, QStringLiteral("Qm%1").arg(kValues.size() + i + 1), kPictures.at(i));
}

int printPage(TfrmMain &window, const QStringList &offsets)
{
    const bool calibrated = offsets.size() == 2;
    if (calibrated)
        enterOffsets(window, offsets.at(0).toDouble(), offsets.at(1).toDouble());
    TfrmPage *page = window.Page();
    showTemplate(*page);

    if (!runCommand([&] { QTest::keyClick(&window, Qt::Key_F5); }))
        return 1;
    const QPointF shift = calibrated ? QPointF() : QPointF(page->OffSetX(), page->OffSetY());
    QTextStream out(stdout);
    out << "size " << page->MMWidth() << " " << page->MMHeight() << "\n";
    // A text prints a little to the right and below its place, by its
    // class's own correction.
    for (int i = 0; i < kValues.size(); ++i)
        out << "value " << 30 + 60 * i - shift.x() << " " << 30 + 20 * i - shift.y() - 2 << " 45 12\n";
    out << "blank 150 75 50 15\n";
    for (const QRectF &mm : kPictures)
        out << "place " << mm.left() - shift.x() << " " << mm.top() - shift.y() << " " << mm.width() << " "
            << mm.height() << "\n";
    out << "pixel " << devicePixelMM(CurrentPrinterName()) << "\n";
    return 0;
}

// The calibration page goes to the current printer, so the printer is
// chosen in the prompt's list first; it takes the paper of the template
// shown, the one printed.
int printCalibrationPage(TfrmMain &window, const QString &printerName)
{
    ModalAnswer<TfrmPrintDlg> prompt([&](TfrmPrintDlg *dialog) {
        auto *list = dialog->findChild<QComboBox *>(QStringLiteral("cbbPrintList"));
        list->setCurrentIndex(list->findText(printerName));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    ModalAnswer<TfrmOffSet> leave([](TfrmOffSet *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
    });
    TfrmPage *page = window.Page();
    showTemplate(*page);
    if (!runCommand([&] { window.findChild<QAction *>(QStringLiteral("mniPrintZero"))->trigger(); }))
        return 1;
    QTextStream out(stdout);
    out << "size " << page->MMWidth() << " " << page->MMHeight() << "\n";
    out << "pixel " << devicePixelMM(CurrentPrinterName()) << "\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    const bool calibrate = arguments.size() == 2 && arguments.at(0) == QLatin1String("calibrate");
    const bool print = (arguments.size() == 2 || arguments.size() == 4) && arguments.at(0) == QLatin1String("print");
    if (!calibrate && !print)
        return usage();
    TestProgramFolder folder;
    // Written in another letter case: the printer is found regardless.
    WriteDefaultPrint(arguments.at(1).toLower());
    WritePrintSwitch(QStringLiteral("Print"), false);
    RegisterFieldControls();
    LoadDescription();
    LoadControlResources();
    loadStore();

    TfrmMain window;
    window.show();
    return calibrate ? printCalibrationPage(window, arguments.at(1)) : printPage(window, arguments.mid(2));
}
