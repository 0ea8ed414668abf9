#pragma once
#include <QString>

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

// [Tree] "Show": true hides the library side bar. Default off.
bool ReadTreeShow();
void WriteTreeShow(bool hidden);

// [CopyModal] "Edit": the save-as dialog's "立即编辑". Default off.
bool ReadCopyModalEdit();
void WriteCopyModalEdit(bool editAtOnce);

} // namespace qm
