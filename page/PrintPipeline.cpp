#include "page/PrintPipeline.h"

#include "common/AtomicFile.h"
#include "common/QmError.h"
#include "common/Settings.h"
#include "controls/TQmImage.h"
#include "page/CalibrationSheet.h"
#include "page/PrintPreview.h"
#include "page/TargetBinding.h"
#include "page/Unt_Page.h"
#include "targets/TargetStore.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>

#include <cmath>

namespace qm {

namespace {

QString s_currentPrinter;

// The calibration page's look, the same on every printer: the square's
// sides, and where the instruction starts, clear of the square and of the
// scale across the top.
constexpr double kCalibrationLineMM = 0.3;
constexpr double kCalibrationTextTopMM = 40;

QString installedNamed(const QString &name)
{
    if (name.isEmpty())
        return QString();
    for (const QString &installed : QPrinterInfo::availablePrinterNames())
        if (installed.compare(name, Qt::CaseInsensitive) == 0)
            return installed;
    return QString();
}

// The system's default printer; a spooler without a default still prints on
// the first printer it lists.
QString systemPrinter()
{
    const QString fallback = QPrinterInfo::defaultPrinterName();
    if (!fallback.isEmpty())
        return fallback;
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    return installed.isEmpty() ? QString() : installed.first();
}

// A printer object on the current printer, at the printer's own resolution.
void openCurrentPrinter(QPrinter &printer)
{
    const QString name = CurrentPrinterName();
    if (name.isEmpty())
        throw QmError(kNoPrinterMessage);
    printer.setPrinterName(name);
}

// Every printer draws from the corner of its printable area, and the
// calibrated offsets are measured from there: the layout takes the margins
// the printer reports for its paper, never wider ones a dialog or an earlier
// job left (a PDF writer reports none, so it draws from the paper's corner).
void drawFromThePrintableCorner(QPrinter &printer)
{
    printer.setFullPage(false);
    const QPageLayout layout = printer.pageLayout();
    printer.setPageMargins(layout.minimumMargins(), layout.units());
}

void beginJob(QPainter &painter, QPrinter &printer)
{
    if (!painter.begin(&printer))
        throw QmError(QStringLiteral("打印机“%1”无法开始打印。").arg(printer.printerName()));
}

// Name tags and grab handles are no field controls, so the document order
// never holds them; of the field controls only pictures that are not meant
// for paper (the scanned form behind the fields) stay off it.
bool staysOffPaper(const TQmControl &control)
{
    const auto *picture = qobject_cast<const TQmImage *>(&control);
    return picture && picture->IsPrint() == 0;
}

QList<TQmControl *> printedControls(const TfrmPage &page)
{
    QList<TQmControl *> printed;
    for (TQmControl *control : page.ControlsInDocumentOrder())
        if (!staysOffPaper(*control))
            printed << control;
    return printed;
}

} // namespace

QString CurrentPrinterName()
{
    const QString current = installedNamed(s_currentPrinter);
    return current.isEmpty() ? systemPrinter() : current;
}

void SetCurrentPrinter(const QString &name)
{
    s_currentPrinter = name;
}

void SelectDefaultPrinter()
{
    QString name = installedNamed(ReadDefaultPrint());
    if (name.isEmpty())
        name = systemPrinter();
    if (name.isEmpty())
        throw QmError(kNoPrinterMessage);
    SetCurrentPrinter(name);
}

int TenthsOfMillimetre(double mm)
{
    // The default floating-point rounding mode rounds halves to even.
    return static_cast<int>(std::nearbyint(mm * 10));
}

QPageSize PaperForm(const TfrmPage &page)
{
    int width = TenthsOfMillimetre(page.MMWidth());
    int height = TenthsOfMillimetre(page.MMHeight());
    if (page.PrintDir() != 0)
        std::swap(width, height);
    return QPageSize(QSizeF(width / 10.0, height / 10.0), QPageSize::Millimeter, kPaperFormName,
                     QPageSize::ExactMatch);
}

void OpenDefaultPrinter(QPrinter &printer)
{
    SelectDefaultPrinter();
    openCurrentPrinter(printer);
}

void PrintPage(TfrmPage &page)
{
    QPrinter printer(QPrinter::HighResolution);
    OpenDefaultPrinter(printer);
    PrintPage(page, printer);
}

namespace {

// The corner of the printable area `printer` reports, in millimetres from
// the paper's corner, in its current orientation.
QPointF printableCorner(const QPrinter &printer)
{
    QPageLayout layout = printer.pageLayout();
    layout.setMargins(layout.minimumMargins());
    return layout.paintRect(QPageLayout::Millimeter).topLeft();
}

} // namespace

PrinterProfile DriverProfile(const QString &printerName, const QPageSize &paper)
{
    PrinterProfile profile;
    if (installedNamed(printerName).isEmpty())
        return profile;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(installedNamed(printerName));
    printer.setPageSize(paper);
    printer.setPageOrientation(QPageLayout::Portrait);
    const QPointF portrait = printableCorner(printer);
    printer.setPageOrientation(QPageLayout::Landscape);
    const QPointF landscape = printableCorner(printer);
    profile.offSetX = portrait.x();
    profile.offSetY = portrait.y();
    const QPointF adjustment = LandscapeAdjustment(portrait, landscape);
    profile.abeamX = adjustment.x();
    profile.abeamY = adjustment.y();
    return profile;
}

PrinterProfile ProfileOf(const QString &printerName, const QPageSize &paper, bool *calibrated)
{
    PrinterProfile profile;
    bool own = ReadPrinterProfile(printerName, &profile);
    if (!own && HasWorkstationOffsets()) {
        profile = PrinterProfile{ReadOffSet(true), ReadOffSet(false), ReadAbeam(true), ReadAbeam(false)};
        own = true;
    }
    if (calibrated)
        *calibrated = own;
    return own ? profile : DriverProfile(printerName, paper);
}

bool PrinterIsCalibrated(const QString &printerName)
{
    PrinterProfile own;
    return ReadPrinterProfile(printerName, &own) || HasWorkstationOffsets();
}

PrintJob PrintJobOf(const TfrmPage &page)
{
    return PrintJobOf(page, CurrentPrinterName());
}

PrintJob PrintJobOf(const TfrmPage &page, const QString &printerName)
{
    const bool rotated = page.PrintDir() != 0;
    // A PDF printer, or a printer without a profile on a workstation
    // calibrated before profiles: by the page's offsets, as always.
    PrinterProfile own;
    if (printerName.isEmpty() || (!ReadPrinterProfile(printerName, &own) && HasWorkstationOffsets()))
        return PrintJob{page.OffSetX(), page.OffSetY(), rotated, ReadAbeam(true), ReadAbeam(false)};
    const PrinterProfile profile = ProfileOf(printerName, PaperForm(page));
    return PrintJob{profile.offSetX, profile.offSetY, rotated, profile.abeamX, profile.abeamY, profile.scaleX,
                    profile.scaleY};
}

void RenderPage(const TfrmPage &page, QPainter &painter, QPaintDevice &device, const PrintJob &job,
                const std::function<void(TQmControl &)> &afterEach)
{
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBrush(Qt::NoBrush);
    PrintCanvas canvas{&device, &painter, job};
    for (TQmControl *control : printedControls(page)) {
        control->PrintSelf(&canvas);
        if (afterEach)
            afterEach(*control);
    }
}

PageJob::PageJob(const TfrmPage &page, QPrinter &printer)
    : m_page(page), m_device(printer), m_printer(&printer), m_remembered(printer.pageLayout().orientation()),
      m_deviceName(printer.printerName()), m_job(PrintJobOf(page, printer.printerName()))
{
    printer.setPageSize(PaperForm(page));
    printer.setPageOrientation(page.PrintDir() != 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
    drawFromThePrintableCorner(printer);
    printer.setDocName(QString());
}

PageJob::PageJob(const TfrmPage &page, QPdfWriter &pdf, FormPicture form)
    : m_page(page), m_device(pdf), m_job(PdfJobOf(page)), m_form(form)
{
    pdf.setResolution(kLayoutDpi);
    pdf.setPageSize(PaperForm(page));
    pdf.setPageOrientation(page.PrintDir() != 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
}

PageJob::~PageJob()
{
    if (m_painter.isActive())
        m_painter.end();
    if (m_printer)
        m_printer->setPageOrientation(m_remembered);
}

void PageJob::PrintSheet()
{
    if (!m_painter.isActive()) {
        if (m_printer)
            beginJob(m_painter, *m_printer);
        else if (!m_painter.begin(&m_device))
            throw QmError(QStringLiteral("无法开始写 PDF 文件。"));
    } else if (!m_device.newPage()) {
        throw QmError(QStringLiteral("无法开始新的一页。"));
    }
    if (m_printer)
        RenderPage(m_page, m_painter, m_device, m_job);
    else
        RenderPaper(m_page, m_painter, m_device, m_job, m_form == FormPicture::Drawn ? 1.0 : 0.0);
    ++m_sheets;
}

void PageJob::Finish()
{
    if (m_painter.isActive() && !m_painter.end())
        throw QmError(m_printer ? QStringLiteral("打印机“%1”没有完成打印。").arg(m_deviceName)
                                : QStringLiteral("PDF 文件没有写完。"));
}

void ExportPdf(const TfrmPage &page, const QString &path, FormPicture form, const std::function<void(PageJob &)> &sheets)
{
    // Drawn in memory first: the file is then written whole at once, and a
    // failure half way leaves the old file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    int written = 0;
    {
        QPdfWriter pdf(&buffer);
        PageJob job(page, pdf, form);
        sheets(job);
        job.Finish();
        written = job.Sheets();
    }
    if (written > 0)
        WriteFileAtomically(path, bytes);
}

void ExportPdf(const TfrmPage &page, const QString &path, FormPicture form)
{
    ExportPdf(page, path, form, [](PageJob &job) { job.PrintSheet(); });
}

void PrintPage(TfrmPage &page, QPrinter &printer)
{
    PageJob job(page, printer);
    job.PrintSheet();
    job.Finish();
}

void AfterPrint(TfrmPage &page)
{
    {
        // Every bound value of the page, and the store written once.
        const TargetStore::SaveHold hold(store());
        for (TQmControl *control : printedControls(page))
            SaveBoundValue(*control, true);
    }
    store().SaveHeldChanges();
}

void PrintCalibrationPage(const TfrmPage *shown, std::optional<QPageLayout::Orientation> orientation)
{
    QPrinter printer(QPrinter::HighResolution);
    openCurrentPrinter(printer);
    PrintCalibrationPage(printer, shown, orientation);
}

namespace {

// The calibration page on `device`, whose drawing origin is the printable
// area's corner, drawn by `scale` (the printer's correction along its
// portrait width and feed).
void drawCalibrationPage(QPainter &painter, QPagedPaintDevice &device, const PrinterProfile &scale)
{
    const auto across = [&](double mm) { return qRound(mm * device.logicalDpiX() / 25.4); };
    const auto down = [&](double mm) { return qRound(mm * device.logicalDpiY() / 25.4); };
    const int w = across(20);
    const int h = down(20);
    // The sides lie inside the square, so that its outer corner is the
    // origin and its outer size 20 mm.
    const int sideX = qMax(1, across(kCalibrationLineMM));
    const int sideY = qMax(1, down(kCalibrationLineMM));
    for (const QRect &side : {QRect(0, 0, w, sideY), QRect(0, h - sideY, w, sideY), QRect(0, 0, sideX, h),
                              QRect(w - sideX, 0, sideX, h)})
        painter.fillRect(side, Qt::black);

    // A landscape x runs along the portrait feed.
    const bool landscape = device.pageLayout().orientation() == QPageLayout::Landscape;
    const QPointF along = landscape ? QPointF(scale.scaleY, scale.scaleX) : QPointF(scale.scaleX, scale.scaleY);
    DrawCalibrationSheet(painter, device, device.pageLayout().fullRect(QPageLayout::Millimeter).size(), along,
                         landscape, kCalibrationTextTopMM);
}

QPageLayout::Orientation orientationOf(const TfrmPage &page)
{
    return page.PrintDir() != 0 ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace

void PrintCalibrationPage(QPrinter &printer, const TfrmPage *shown, std::optional<QPageLayout::Orientation> orientation)
{
    if (shown) {
        printer.setPageSize(PaperForm(*shown));
        printer.setPageOrientation(orientationOf(*shown));
    }
    if (orientation)
        printer.setPageOrientation(*orientation);
    // The same origin as the page's printout, so that what the clerk measures
    // is what the values are corrected by.
    drawFromThePrintableCorner(printer);
    QPainter painter;
    beginJob(painter, printer);
    const auto endJob = qScopeGuard([&] { painter.end(); });
    // The scales are drawn by the printer's scale correction, as values are.
    PrinterProfile profile;
    ReadPrinterProfile(printer.printerName(), &profile);
    drawCalibrationPage(painter, printer, profile);
}

void ExportCalibrationPage(const TfrmPage &page, const QString &path,
                           std::optional<QPageLayout::Orientation> orientation)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kLayoutDpi);
        pdf.setPageSize(PaperForm(page));
        pdf.setPageOrientation(orientation.value_or(orientationOf(page)));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&pdf))
            throw QmError(QStringLiteral("无法开始写 PDF 文件。"));
        drawCalibrationPage(painter, pdf, PrinterProfile());
        if (!painter.end())
            throw QmError(QStringLiteral("PDF 文件没有写完。"));
    }
    WriteFileAtomically(path, bytes);
}

} // namespace qm
