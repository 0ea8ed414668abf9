#pragma once
#include <QString>
#include <QStringList>

namespace qm {

// The workstation's settings in "Cfg.ini" beside the program. Every access
// opens the file afresh and every write goes to disk at once (atomically), so
// nothing is cached. Sections and keys match without regard to letter case.
// Writes throw QmError naming the file; keys written before stay written.

QString SettingsPath();

QString ReadIniString(const QString &section, const QString &key, const QString &defaultValue = QString());
void WriteIniString(const QString &section, const QString &key, const QString &value);

// Booleans are written "1"/"0" and read as an integer ("0x" hexadecimal
// accepted); anything else non-zero is true, unreadable text gives the default.
bool ReadIniBool(const QString &section, const QString &key, bool defaultValue);
void WriteIniBool(const QString &section, const QString &key, bool value);

// Numbers are written in general format with up to 15 significant digits and
// no trailing zeros ("5", "4.75", "-0.5"); unreadable text gives the default.
double ReadIniNumber(const QString &section, const QString &key, double defaultValue);
void WriteIniNumber(const QString &section, const QString &key, double value);
QString FormatIniNumber(double value);

// [PrintSet] "Print" and "PrintZero": ask before printing / before the
// calibration page. Default on.
bool ReadPrintSwitch(const QString &key);
void WritePrintSwitch(const QString &key, bool value);

// [PrintSet] "DefaultPrint": the printer to print on; empty means the
// system's default printer.
QString ReadDefaultPrint();
void WriteDefaultPrint(const QString &printerName);

// [PrintSet] "OffSetX" (x) / "OffSetY": millimetres from the printer's drawing
// origin to the paper's edge, default 5. Like an unreadable text, a distance
// of a metre or more reads as the default (also for the Abeam keys).
double ReadOffSet(bool x);
void WriteOffSet(bool x, double mm);

// [PrintSet] "AbeamX" (x) / "AbeamY": landscape fine adjustment, default 0.
double ReadAbeam(bool x);
void WriteAbeam(bool x, double mm);

// Whether [PrintSet] holds "OffSetX" or "OffSetY" at all: a workstation
// calibrated before printer profiles existed prints by them.
bool HasWorkstationOffsets();

// A printer's calibration: the offsets of portrait printing (as OffSetX /
// OffSetY), the landscape fine adjustment (as AbeamX / AbeamY) and the
// factors every distance from the drawing origin is drawn with, along the
// portrait paper's width (scaleX) and feed (scaleY), for printers that feed
// or move their head a little long or short.
struct PrinterProfile {
    double offSetX = 5;
    double offSetY = 5;
    double abeamX = 0;
    double abeamY = 0;
    double scaleX = 1;
    double scaleY = 1;
    bool operator==(const PrinterProfile &) const = default;
};
// No printer errs by a tenth: a factor outside this reads as 1.
inline constexpr double kMinProfileScale = 0.9;
inline constexpr double kMaxProfileScale = 1.1;

// Profiles live in sections of their own, one per printer, named
// "Printer " and the printer's name percent-encoded as UTF-8, so that no
// name can end the section line or reach into another section; the keys
// are those of [PrintSet] plus "ScaleX" and "ScaleY". Printer names match
// without regard to letter case, as the spooler's do.
QString PrinterProfileSection(const QString &printerName);
// False (and `profile` untouched) when the printer has no profile; an
// unreadable key reads as its default.
bool ReadPrinterProfile(const QString &printerName, PrinterProfile *profile);
// The whole section in one atomic write.
void WritePrinterProfile(const QString &printerName, const PrinterProfile &profile);
// Removes the printer's section; nothing is written when it has none.
void DeletePrinterProfile(const QString &printerName);
// The printers that have a profile, in the file's order.
QStringList ProfiledPrinters();

// [Tree] "Show": true hides the library side bar. Default off.
bool ReadTreeShow();
void WriteTreeShow(bool hidden);

// [CopyModal] "Edit": the save-as dialog's "立即编辑". Default off.
bool ReadCopyModalEdit();
void WriteCopyModalEdit(bool editAtOnce);

// The designer's millimetre grid, [Designer] "GridStep" (0.5, 1, 2 or 5;
// anything else reads as 1), "ShowGrid" (default off) and "Snap" (dragged
// edges snap to the grid, other controls and the form's lines; default on).
struct DesignerGrid {
    double step = 1;
    bool shown = false;
    bool snap = true;
    bool operator==(const DesignerGrid &) const = default;
};
inline constexpr double kGridSteps[] = {0.5, 1, 2, 5};
DesignerGrid ReadDesignerGrid();
void WriteDesignerGrid(const DesignerGrid &grid);

} // namespace qm
