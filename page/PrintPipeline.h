#pragma once
#include "common/Settings.h"
#include "controls/PrintCanvas.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QString>

#include <functional>
#include <optional>

class QPaintDevice;
class QPagedPaintDevice;
class QPdfWriter;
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
// SelectDefaultPrinter, then points `printer` at the current printer.
void OpenDefaultPrinter(QPrinter &printer);

// Millimetres in tenths, halves rounded to even (2100.8 -> 2101, 997.5 -> 998).
int TenthsOfMillimetre(double mm);

// The paper form for the page: the template's size in tenths of a millimetre,
// width and height swapped when the page prints landscape (the form is fed in
// upright and the drawing turned onto it).
QPageSize PaperForm(const TfrmPage &page);

// What the driver of the installed printer `printerName` reports for
// `paper` fed upright: its portrait offsets are the corner of the printable
// area, and its landscape adjustment moves the portrait offsets onto the
// corner of the landscape printable area (by the landscape placement rule).
// The offsets are 5 and 5 where the driver reports nothing (no such printer).
PrinterProfile DriverProfile(const QString &printerName, const QPageSize &paper);

// The calibration the printer prints by on `paper`: its own profile; without
// one the workstation's offsets where Cfg.ini holds them (a workstation
// calibrated before profiles), else what its driver reports (DriverProfile).
// `calibrated`, when given, tells whether the printer has either of the first two.
PrinterProfile ProfileOf(const QString &printerName, const QPageSize &paper, bool *calibrated = nullptr);

// Whether the printer prints by a calibration: its own profile, or the
// workstation's offsets where Cfg.ini holds them.
bool PrinterIsCalibrated(const QString &printerName);

// The constants of one job printing `page` on the printer named
// `printerName` (by default the current printer): the print direction and
// the printer's calibration (ProfileOf). A printer without a name (a PDF
// printer), or one without a profile on a workstation that holds offsets,
// prints by the page's offsets and [PrintSet]'s landscape adjustment.
PrintJob PrintJobOf(const TfrmPage &page);
PrintJob PrintJobOf(const TfrmPage &page, const QString &printerName);

// Whether a PDF shows the form's picture (the template's background) behind
// the values; a printout never does, the paper already carries the form.
enum class FormPicture { Left, Drawn };

// The render path: draws the page's controls in document order onto
// `painter`, open on `device`, by the job's constants; pictures not meant for
// paper stay off. It only draws: no value is kept and nothing recorded, so a
// print, a preview and an export draw the same. `afterEach`, when given, runs
// after each control has drawn (what it drew can be measured there). Throws
// QmError when a control cannot print.
void RenderPage(const TfrmPage &page, QPainter &painter, QPaintDevice &device, const PrintJob &job,
                const std::function<void(TQmControl &)> &afterEach = {});

// One job of one or more sheets of a page: the paper form and the page's
// orientation are set once, and each sheet shows the values the page holds
// when it is printed (a batch fills the page between sheets). The job starts
// with its first sheet, so a job without sheets prints nothing; it is ended
// when the object goes, also after a failure.
class PageJob {
public:
    // On `printer` as it was prepared, drawn from the corner of its printable
    // area by the page's offsets. The printer's orientation is as before once
    // the job is gone.
    PageJob(const TfrmPage &page, QPrinter &printer);
    // Into a PDF document: each sheet is the paper as the preview shows it
    // (RenderPaper), laid out at the preview's resolution, with the form's
    // picture behind the values when `form` draws it. A PDF has no printer
    // margins for the offsets to correct (PdfJobOf), so values land where the
    // form shows them.
    PageJob(const TfrmPage &page, QPdfWriter &pdf, FormPicture form);
    ~PageJob();
    PageJob(const PageJob &) = delete;
    PageJob &operator=(const PageJob &) = delete;

    // Draws the page as it is now on the job's next sheet. Throws QmError
    // when the job cannot start or a control cannot print.
    void PrintSheet();
    // Ends the job; throws QmError when the device could not complete it.
    void Finish();
    int Sheets() const { return m_sheets; }

private:
    const TfrmPage &m_page;
    QPagedPaintDevice &m_device;
    QPrinter *m_printer = nullptr;
    QPageLayout::Orientation m_remembered = QPageLayout::Portrait;
    QString m_deviceName;
    PrintJob m_job;
    FormPicture m_form = FormPicture::Left;
    QPainter m_painter;
    int m_sheets = 0;
};

// The one writer of PDF files: a PDF document of the page at `path`, its
// sheets drawn by `sheets` on the job it is given, of the paper form's size
// and orientation, values as text. The file is written at once and whole,
// and only when the job has sheets. Throws QmError naming the file when it
// cannot be written (the old file stays), and what `sheets` throws.
void ExportPdf(const TfrmPage &page, const QString &path, FormPicture form,
               const std::function<void(PageJob &)> &sheets);
// The page as it is filled now, on one sheet.
void ExportPdf(const TfrmPage &page, const QString &path, FormPicture form);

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
// main window adds the print history. Throws QmError when the data object
// store cannot be written.
void AfterPrint(TfrmPage &page);

// The calibration page on the current printer. With a template shown
// (`shown`), on that template's paper form and orientation, the ones its
// offsets are used with: a driver's printable area may differ from paper to
// paper. Otherwise on the printer's current paper and orientation.
// `orientation`, when given, turns the sheet: the landscape sheet of a
// portrait template gives the landscape adjustment. Throws QmError when no
// printer is installed.
void PrintCalibrationPage(const TfrmPage *shown, std::optional<QPageLayout::Orientation> orientation = {});
// Draws on `printer` as it was prepared, or on `shown`'s paper form as
// above: the 20 mm square whose outer top-left corner is the drawing
// origin, the corner of the printer's printable area, for those who measure
// with a ruler, and the sheet read by folding (DrawCalibrationSheet) with
// its instruction below the square, drawn by the printer's scale
// correction. Text is sized in points and lines in millimetres, so the page
// reads alike at every resolution.
void PrintCalibrationPage(QPrinter &printer, const TfrmPage *shown = nullptr,
                          std::optional<QPageLayout::Orientation> orientation = {});
// The same page on `page`'s paper form as a PDF file at `path`, written at
// once and whole: a PDF reaches the paper's edge, so every scale reads 0.
// Throws QmError naming the file when it cannot be written.
void ExportCalibrationPage(const TfrmPage &page, const QString &path,
                           std::optional<QPageLayout::Orientation> orientation = {});

} // namespace qm
