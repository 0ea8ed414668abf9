#pragma once
#include "controls/PrintCanvas.h"

#include <QPageSize>
#include <QString>

#include <functional>

class QPainter;
class QPaintDevice;
class QPrinter;

namespace qm {

class TfrmPage;
class TQmControl;

// The name of the custom paper the page prints on: exactly the template's size.
inline const QString kPaperFormName = QStringLiteral("Qm418Print");
inline const QString kNoPrinterMessage = QStringLiteral("没有可用的打印机，请先安装打印机。");

// The printer jobs go to until another is chosen: at first the system's
// default printer, then the one the last print or the print prompt's list
// made current. Empty when no printer is installed at all.
QString CurrentPrinterName();
void SetCurrentPrinter(const QString &name);

// Makes the printer named by [PrintSet] "DefaultPrint" current (letter case
// ignored); an empty or no longer installed name means the system's default.
// Throws QmError when no printer is installed.
void SelectDefaultPrinter();

// Millimetres in tenths, halves rounded to even (2100.8 -> 2101, 997.5 -> 998).
int TenthsOfMillimetre(double mm);

// The paper form for the page: the template's size in tenths of a millimetre,
// width and height swapped when the page prints landscape (the form is fed in
// upright and the drawing turned onto it).
QPageSize PaperForm(const TfrmPage &page);

// The constants of one job printing `page`: the page's offsets and print
// direction, and the landscape fine adjustment as Cfg.ini holds it now.
PrintJob PrintJobOf(const TfrmPage &page);

// The render path: draws the page's controls in document order onto
// `painter`, open on `device`, by the job's constants; pictures not meant for
// paper stay off. It only draws: no value is kept and nothing recorded, so a
// print, a preview and an export draw the same. `afterEach`, when given, runs
// after each control has drawn (what it drew can be measured there). Throws
// QmError when a control cannot print.
void RenderPage(const TfrmPage &page, QPainter &painter, QPaintDevice &device, const PrintJob &job,
                const std::function<void(TQmControl &)> &afterEach = {});

// Prints the page on the printer named by "DefaultPrint". Throws QmError when
// no printer is installed or a control cannot print; the job is ended then too.
void PrintPage(TfrmPage &page);
// Prints the page on `printer` as it was prepared (tests hand a PDF
// printer): the paper form, the page's orientation for the job, one job
// rendering the page from the corner of the printer's printable area. The
// printer's orientation is as before when this returns or throws.
void PrintPage(TfrmPage &page, QPrinter &printer);

// What a real print leaves behind once the job is done: each printed control
// that is bound to a data object keeps its value there (SaveBoundValue). The
// main window adds the print history.
void AfterPrint(TfrmPage &page);

// The calibration page on the current printer, its own paper and orientation.
// Throws QmError when no printer is installed.
void PrintCalibrationPage();
// Draws the 20 mm square at the drawing origin, the corner of the printer's
// printable area, and the four lines telling the clerk what to measure.
void PrintCalibrationPage(QPrinter &printer);

// Lets the data object binding keep the value the control just printed.
void SaveBoundValue(TQmControl &control);

} // namespace qm
