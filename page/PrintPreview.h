#pragma once
#include "controls/PrintCanvas.h"

#include <QImage>
#include <QPointF>
#include <QList>
#include <QStringList>

class QDate;
class QPainter;
class QPaintDevice;

namespace qm {

class TfrmPage;
class TQmControl;

// The paper a print fills, seen without a printer: the preview's pictures and
// the sheets of a PDF (ExportPdf). Both draw the paper through RenderPaper and
// the values through the one render path (RenderPage), so they show what a
// print puts on paper.

// The resolution pages are laid out at for the preview and the PDF: text is
// measured and values are placed as on a printer, whatever size the preview
// then shows them at, so that the preview and the PDF agree with each other
// and with the print.
inline constexpr int kLayoutDpi = 1200;

// Where the printer's drawing origin, the corner of its printable area, lies
// on the paper, in millimetres along the template's axes: what the job's
// placement rule takes off every control's place.
QPointF DrawingOrigin(const PrintJob &job);

// Draws the paper on `device`, whose corner is the paper's corner: the
// template's background picture at `backgroundOpacity` (0 leaves it off),
// then the values as the job's printer puts them on the paper. What lies
// before the drawing origin stays off: the printer cannot reach it. Throws
// QmError when a control cannot print.
void RenderPaper(const TfrmPage &page, QPainter &painter, QPaintDevice &device, const PrintJob &job,
                 qreal backgroundOpacity);

// The paper as a white picture at `dpi` dots per inch, laid out at
// kLayoutDpi. Throws QmError when a control cannot print.
QImage PaperPicture(const TfrmPage &page, const PrintJob &job, int dpi, qreal backgroundOpacity);

// A PDF reaches the paper's edge: its drawing origin is the paper's corner,
// and the landscape fine adjustment belongs to a printer.
PrintJob PdfJobOf(const TfrmPage &page);

// The name a PDF of the template is proposed under: the template's name and
// the date ("进账单_20250301.pdf"); characters no file name may hold become
// "_".
QString PdfFileName(const QString &templateName, const QDate &date);

// The fields, in document order, that would put ink where the job's printer
// cannot reach: before its drawing origin or past the paper. A field with
// nothing to print is never among them. Throws QmError when a control
// cannot print.
QList<TQmControl *> FieldsOutsidePrintableArea(const TfrmPage &page, const PrintJob &job);

// The fields, in document order, whose value as it is now prints wider than
// their box (TQmControl::OverflowsBox).
QList<TQmControl *> FieldsWiderThanTheirBoxes(const TfrmPage &page);

// Why barcode fields print nothing: one line for each, in document order,
// whose value its symbology cannot encode (TQmBarcode::Refusal).
QStringList BarcodeRefusals(const TfrmPage &page);

} // namespace qm
