/*
 * Keeps the workstation's settings in an INI text that is read and rewritten line by line, so
 * comments, blank lines, key order, encoding and line ends survive each change. Each read goes
 * through readIni and lookUp, which parse the whole file again, find the first section of a name
 * and then the first key in it. Each write reads the file, changes lines through setKeys and hands
 * the whole text to writeIni at once. The typed readers above them turn unreadable or out-of-range
 * text into the caller's default, and printer profiles are sections named after an encoded printer
 * name.
 */
#include "common/Settings.h"

#include "common/AtomicFile.h"
#include "common/NumberLimits.h"
#include "common/ProgramFolder.h"

#include <QFile>
#include <algorithm>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cmath>

namespace qm {

namespace {

const QString kPrintSet = QStringLiteral("PrintSet");

// The file as lines. It may come from a Windows workstation in the GBK code
// page; it is written back in the encoding it was read in, UTF-8 when new.
struct IniText {
    QStringList lines;
    // The converter name that writeIni encodes with, so the file goes back in the encoding it was
    // read in.
    QByteArray encoding = "UTF-8";
    QString lineEnd = QStringLiteral("\n");
};

IniText readIni()
{
    // A missing or unopenable file gives no lines, so lookups find nothing and the first write
    // creates the file as UTF-8 with LF ends.
    IniText ini;
    QFile file(SettingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return ini;
    const QByteArray bytes = file.readAll();
    // Stateless makes a multi-byte sequence cut off at the end count as an error instead of being
    // held back for more input, so a truncated UTF-8 file falls back like any other non-UTF-8
    // file.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        ini.encoding = "GB18030";
        text = QStringDecoder("GB18030").decode(bytes);
    }
    // The byte order mark is dropped here and is not written back.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // One CRLF anywhere makes every line end CRLF on the next write.
    if (text.contains(QLatin1String("\r\n")))
        ini.lineEnd = QStringLiteral("\r\n");
    ini.lines = text.split(QLatin1Char('\n'));
    for (QString &line : ini.lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // The final newline leaves one empty string after the split; writeIni adds that newline back,
    // so a read and write without changes keeps the line count.
    if (!ini.lines.isEmpty() && ini.lines.last().isEmpty())
        ini.lines.removeLast();
    return ini;
}

// The name is the text between the first '[' and the first ']', trimmed, and anything after ']' is
// ignored: "  [ PrintSet ] ;x" gives "PrintSet".
bool isSectionLine(const QString &line, QString *name = nullptr)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = trimmed.mid(1, close - 1).trimmed();
    return true;
}

// The line range [first, end) of the first section of that name, or -1.
qsizetype findSection(const QStringList &lines, const QString &section, qsizetype *end)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name;
        if (!isSectionLine(lines[i], &name) || name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        // The section runs up to the next section line or the end of the file. For ["[A]", "k=1",
        // "[B]"] and "A" this returns 1 and sets end to 2.
        qsizetype j = i + 1;
        while (j < lines.size() && !isSectionLine(lines[j]))
            ++j;
        *end = j;
        return i + 1;
    }
    return -1;
}

// Returns the first line in [first, end) whose text before its first '=' matches the key
// case-insensitively. Lines starting with ';' and lines without '=' never match.
qsizetype findKey(const QStringList &lines, qsizetype first, qsizetype end, const QString &key)
{
    for (qsizetype i = first; i < end; ++i) {
        const QString &line = lines[i];
        if (line.trimmed().startsWith(QLatin1Char(';')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Reads the file again on each call. A key present with nothing after '=' still counts as found,
// giving an empty value instead of the caller's default.
bool lookUp(const QString &section, const QString &key, QString *value)
{
    const IniText ini = readIni();
    qsizetype end = 0;
    const qsizetype first = findSection(ini.lines, section, &end);
    if (first < 0)
        return false;
    const qsizetype line = findKey(ini.lines, first, end, key);
    if (line < 0)
        return false;
    const QString &text = ini.lines[line];
    *value = text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
    return true;
}

void writeIni(const IniText &ini)
{
    QStringEncoder encoder(ini.encoding.constData());
    // A final line end is always appended.
    WriteFileAtomically(SettingsPath(), encoder.encode(ini.lines.join(ini.lineEnd) + ini.lineEnd));
}

} // namespace

QString SettingsPath()
{
    return ProgramPath(QStringLiteral("Cfg.ini"));
}

QString ReadIniString(const QString &section, const QString &key, const QString &defaultValue)
{
    QString value;
    return lookUp(section, key, &value) ? value : defaultValue;
}

namespace {

// Sets each key of `values` in the section, adding the section or keys that
// are missing, and keeps every other line as it stands.
void setKeys(IniText &ini, const QString &section, const QList<QPair<QString, QString>> &values)
{
    // The section is searched again for each key, because an earlier key may have appended the
    // section or inserted a line and shifted the indices.
    for (const auto &[key, value] : values) {
        const QString line = key + QLatin1Char('=') + value;
        qsizetype end = 0;
        const qsizetype first = findSection(ini.lines, section, &end);
        if (first < 0) {
            // A blank line separates a new section from the last one unless the file already ends
            // blank.
            if (!ini.lines.isEmpty() && !ini.lines.last().trimmed().isEmpty())
                ini.lines << QString();
            ini.lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
        } else if (const qsizetype existing = findKey(ini.lines, first, end, key); existing >= 0) {
            // The whole line is replaced, so anything else on it is lost.
            ini.lines[existing] = line;
        } else {
            // Goes back over the blank lines at the section's end so the new key lands after the
            // last entry and the blank line before the next section stays in place.
            qsizetype at = end;
            while (at > first && ini.lines[at - 1].trimmed().isEmpty())
                --at;
            ini.lines.insert(at, line);
        }
    }
}

} // namespace

// One read-modify-write per call, so several keys written this way are several separate writes.
void WriteIniString(const QString &section, const QString &key, const QString &value)
{
    IniText ini = readIni();
    setKeys(ini, section, {{key, value}});
    writeIni(ini);
}

bool ReadIniBool(const QString &section, const QString &key, bool defaultValue)
{
    const QString text = ReadIniString(section, key);
    bool ok = false;
    qlonglong number = 0;
    // "0x1F" reads as 31 and so as true. A bare "0x" or an empty value fails to parse and gives
    // the default.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        number = text.mid(2).toLongLong(&ok, 16);
    else
        number = text.toLongLong(&ok, 10);
    return ok ? number != 0 : defaultValue;
}

void WriteIniBool(const QString &section, const QString &key, bool value)
{
    WriteIniString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double ReadIniNumber(const QString &section, const QString &key, double defaultValue)
{
    bool ok = false;
    const double number = ReadIniString(section, key).toDouble(&ok);
    // Infinite and NaN values read as the default, so callers always get a finite number.
    return ok && std::isfinite(number) ? number : defaultValue;
}

QString FormatIniNumber(double value)
{
    // Fifteen significant digits in 'g' format drop trailing zeros: 4.75 gives "4.75" and 5 gives
    // "5".
    return QString::number(value, 'g', 15);
}

void WriteIniNumber(const QString &section, const QString &key, double value)
{
    WriteIniString(section, key, FormatIniNumber(value));
}

namespace {

// A distance no paper has is as unreadable as a text that is no number.
double readMillimetres(const QString &key, double defaultValue)
{
    const double mm = ReadIniNumber(kPrintSet, key, defaultValue);
    // A finite number that IsSaneMillimetres rejects falls back the same way as unreadable text.
    return IsSaneMillimetres(mm) ? mm : defaultValue;
}

} // namespace

bool ReadPrintSwitch(const QString &key)
{
    // A switch with no key, or with unreadable text, is on.
    return ReadIniBool(kPrintSet, key, true);
}

void WritePrintSwitch(const QString &key, bool value)
{
    WriteIniBool(kPrintSet, key, value);
}

QString ReadDefaultPrint()
{
    return ReadIniString(kPrintSet, QStringLiteral("DefaultPrint"));
}

void WriteDefaultPrint(const QString &printerName)
{
    WriteIniString(kPrintSet, QStringLiteral("DefaultPrint"), printerName);
}

double ReadOffSet(bool x)
{
    return readMillimetres(x ? QStringLiteral("OffSetX") : QStringLiteral("OffSetY"), 5);
}

void WriteOffSet(bool x, double mm)
{
    WriteIniNumber(kPrintSet, x ? QStringLiteral("OffSetX") : QStringLiteral("OffSetY"), mm);
}

double ReadAbeam(bool x)
{
    return readMillimetres(x ? QStringLiteral("AbeamX") : QStringLiteral("AbeamY"), 0);
}

void WriteAbeam(bool x, double mm)
{
    WriteIniNumber(kPrintSet, x ? QStringLiteral("AbeamX") : QStringLiteral("AbeamY"), mm);
}

bool HasWorkstationOffsets()
{
    QString value;
    // Only whether a key exists counts, not whether its value reads. The second lookup runs only
    // when OffSetX is absent.
    return lookUp(kPrintSet, QStringLiteral("OffSetX"), &value) || lookUp(kPrintSet, QStringLiteral("OffSetY"), &value);
}

namespace {

const QString kProfilePrefix = QStringLiteral("Printer ");

double readProfileNumber(const QString &section, const QString &key, double defaultValue, double low, double high)
{
    const double number = ReadIniNumber(section, key, defaultValue);
    // Both bounds are inclusive. NaN cannot arrive because ReadIniNumber already replaces
    // non-finite values.
    return number >= low && number <= high ? number : defaultValue;
}

} // namespace

QString PrinterProfileSection(const QString &printerName)
{
    // Unreserved ASCII stays as it is and everything else becomes %XX, so "HP LaserJet" gives
    // "Printer HP%20LaserJet", and a ']' in a name becomes "%5D".
    return kProfilePrefix + QString::fromLatin1(printerName.toUtf8().toPercentEncoding());
}

bool ReadPrinterProfile(const QString &printerName, PrinterProfile *profile)
{
    const QString section = PrinterProfileSection(printerName);
    qsizetype end = 0;
    // Checks first that the section exists, so `profile` is left untouched when it does not. Each
    // key below then reads the file again.
    if (findSection(readIni().lines, section, &end) < 0)
        return false;
    // Offsets are allowed a millimetre beyond kMaxMillimetres in either direction, and anything
    // outside that reads as the PrinterProfile default.
    const double far = kMaxMillimetres + 1.0;
    const PrinterProfile defaults;
    profile->offSetX = readProfileNumber(section, QStringLiteral("OffSetX"), defaults.offSetX, -far, far);
    profile->offSetY = readProfileNumber(section, QStringLiteral("OffSetY"), defaults.offSetY, -far, far);
    profile->abeamX = readProfileNumber(section, QStringLiteral("AbeamX"), defaults.abeamX, -far, far);
    profile->abeamY = readProfileNumber(section, QStringLiteral("AbeamY"), defaults.abeamY, -far, far);
    profile->scaleX = readProfileNumber(section, QStringLiteral("ScaleX"), 1, kMinProfileScale, kMaxProfileScale);
    profile->scaleY = readProfileNumber(section, QStringLiteral("ScaleY"), 1, kMinProfileScale, kMaxProfileScale);
    return true;
}

void WritePrinterProfile(const QString &printerName, const PrinterProfile &profile)
{
    // All six keys are set in memory and written once, so a profile is never left half updated by
    // this call.
    IniText ini = readIni();
    setKeys(ini, PrinterProfileSection(printerName),
            {{QStringLiteral("OffSetX"), FormatIniNumber(profile.offSetX)},
             {QStringLiteral("OffSetY"), FormatIniNumber(profile.offSetY)},
             {QStringLiteral("AbeamX"), FormatIniNumber(profile.abeamX)},
             {QStringLiteral("AbeamY"), FormatIniNumber(profile.abeamY)},
             {QStringLiteral("ScaleX"), FormatIniNumber(profile.scaleX)},
             {QStringLiteral("ScaleY"), FormatIniNumber(profile.scaleY)}});
    writeIni(ini);
}

void DeletePrinterProfile(const QString &printerName)
{
    IniText ini = readIni();
    qsizetype end = 0;
    const qsizetype first = findSection(ini.lines, PrinterProfileSection(printerName), &end);
    if (first < 0)
        return;
    ini.lines.remove(first - 1, end - first + 1);
    writeIni(ini);
}

QStringList ProfiledPrinters()
{
    QStringList printers;
    for (const QString &line : readIni().lines) {
        QString name;
        // The prefix matches in any letter case. The rest is decoded back from percent-encoded
        // UTF-8.
        if (isSectionLine(line, &name) && name.startsWith(kProfilePrefix, Qt::CaseInsensitive))
            printers << QString::fromUtf8(QByteArray::fromPercentEncoding(name.mid(kProfilePrefix.size()).toLatin1()));
    }
    return printers;
}

bool ReadTreeShow()
{
    return ReadIniBool(QStringLiteral("Tree"), QStringLiteral("Show"), false);
}

void WriteTreeShow(bool hidden)
{
    WriteIniBool(QStringLiteral("Tree"), QStringLiteral("Show"), hidden);
}

bool ReadCopyModalEdit()
{
    return ReadIniBool(QStringLiteral("CopyModal"), QStringLiteral("Edit"), false);
}

void WriteCopyModalEdit(bool editAtOnce)
{
    WriteIniBool(QStringLiteral("CopyModal"), QStringLiteral("Edit"), editAtOnce);
}

DesignerGrid ReadDesignerGrid()
{
    const QString section = QStringLiteral("Designer");
    DesignerGrid grid;
    const double step = ReadIniNumber(section, QStringLiteral("GridStep"), grid.step);
    // Exact comparison with the listed steps. These steps are exact in binary, so "0.50" matches
    // 0.5, while any other step keeps the default.
    if (std::find(std::begin(kGridSteps), std::end(kGridSteps), step) != std::end(kGridSteps))
        grid.step = step;
    grid.shown = ReadIniBool(section, QStringLiteral("ShowGrid"), grid.shown);
    grid.snap = ReadIniBool(section, QStringLiteral("Snap"), grid.snap);
    return grid;
}

void WriteDesignerGrid(const DesignerGrid &grid)
{
    const QString section = QStringLiteral("Designer");
    // Three separate writes. If a later one throws, the keys written before it stay written.
    WriteIniNumber(section, QStringLiteral("GridStep"), grid.step);
    WriteIniBool(section, QStringLiteral("ShowGrid"), grid.shown);
    WriteIniBool(section, QStringLiteral("Snap"), grid.snap);
}

} // namespace qm
