#include "controls/ChineseWording.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace qm {
namespace {

constexpr std::u16string_view kDigits = u"零壹贰叁肆伍陆柒捌玖";
constexpr QChar kZero = u'零';
constexpr QChar kTen = u'拾';

// One unit per position of an amount in fen, the highest first: the first
// position stands for 10^12 yuan (a 万 of 亿), the last for the fen.
constexpr std::u16string_view kAmountUnits = u"万仟佰拾亿仟佰拾万仟佰拾元角分";

struct Replacement {
    std::u16string_view from;
    std::u16string_view to;
};

// Spelling every position gives runs such as 零仟零佰零拾零元; these passes
// fold them into the wording written on cheques. The order matters: later
// passes catch what earlier ones leave behind (零零, 亿万, a 零元 made by
// folding 零拾元), so each pass must finish before the next starts.
constexpr std::array<Replacement, 13> kCleanUp{{
    {u"零元", u"元"},
    {u"零拾", u"零"},
    {u"零佰", u"零"},
    {u"零仟", u"零"},
    {u"零万", u"万"},
    {u"零亿", u"亿"},
    {u"亿万", u"亿"},
    {u"零零零", u"零"},
    {u"零零", u"零"},
    {u"零万", u"万"},
    {u"零亿", u"亿"},
    {u"亿万", u"亿"},
    {u"零元", u"元"},
}};

std::u16string_view View(const QString &text)
{
    return {QStringView(text).utf16(), size_t(text.size())};
}

// Every amount goes through fifteen replacements, so they are done without
// allocating: each replacement here is no longer than what it replaces, which
// lets the text be rewritten in place from front to back. The search only
// reads at or after the read position, which writing never passes.
void ReplaceAll(QString &text, std::u16string_view from, std::u16string_view to)
{
    Q_ASSERT(!from.empty() && to.size() <= from.size());
    const auto npos = std::u16string_view::npos;
    size_t found = View(text).find(from);
    if (found == npos)
        return;
    char16_t *const begin = reinterpret_cast<char16_t *>(text.data());  // may detach: search anew
    const std::u16string_view source(begin, size_t(text.size()));
    char16_t *out = begin;
    size_t read = 0;
    for (; found != npos; found = source.find(from, read)) {
        out = std::copy(begin + read, begin + found, out);
        out = std::copy(to.begin(), to.end(), out);
        read = found + from.size();
    }
    out = std::copy(begin + read, begin + source.size(), out);
    text.truncate(out - begin);
}

// -1 for anything but a capital digit.
int CapitalDigitValue(QChar ch)
{
    const size_t value = kDigits.find(ch.unicode());
    return value == std::u16string_view::npos ? -1 : int(value);
}

using FenField = std::array<char, kAmountUnits.size() + 1>;

// The amount in fen, written in decimal right-aligned in as many characters
// as there are unit positions (a longer text keeps only its first ones). The
// product is taken in extended precision so that an amount stored a hair
// below its decimal value, such as 0.29 yuan, still rounds to its exact fen;
// ties go to the even fen.
FenField WriteFen(double yuan)
{
    const long double fen = std::rintl(static_cast<long double>(yuan) * 100.0L);
    const int width = int(kAmountUnits.size());
    FenField field{};
    // Printing a long double is slow and every amount is spelt many times
    // over; whole numbers that fit an integer print the same text from it.
    if (!std::signbit(fen) && fen < 1e18L)
        std::snprintf(field.data(), field.size(), "%*llu", width, static_cast<unsigned long long>(fen));
    else
        std::snprintf(field.data(), field.size(), "%*.0Lf", width, fen);
    return field;
}

// Appends a capital digit and its unit for every digit of the field. Returns
// false when another character (the sign of a negative amount, which only
// spaces precede) ends the wording: such an amount cannot stand on a cheque.
bool SpellPositions(const FenField &field, QString &text)
{
    for (size_t i = 0; i < kAmountUnits.size(); ++i) {
        const char ch = field[i];
        if (ch == ' ')
            continue;
        if (ch < '0' || ch > '9')
            return false;
        text += kDigits[ch - '0'];
        text += kAmountUnits[i];
    }
    return true;
}

// A whole amount of yuan ends in 整 so that nothing can be added after it;
// when only the tenths are zero, 零 keeps the gap before the fen visible.
void WordFraction(QString &text)
{
    const bool noFen = View(text).find(u"零分") != std::u16string_view::npos;
    ReplaceAll(text, u"零角", noFen ? u"整" : u"零");
    ReplaceAll(text, u"零分", u"");
}

// Reads capital amounts digit by digit. Units multiply the pending digit into
// the current section; 万 and 亿 close a section. After 元 the digits count by
// position (tenths, hundredths), so 元零伍分 reads as five fen.
class CapitalsReader {
public:
    // False when the character is no capital digit or unit.
    bool read(QChar ch)
    {
        if (const int value = CapitalDigitValue(ch); value >= 0) {
            readDigit(value);
            return true;
        }
        switch (ch.unicode()) {
        case u'整': readUnit(1); return true;
        case u'拾': readUnit(10); return true;
        case u'佰': readUnit(100); return true;
        case u'仟': readUnit(1000); return true;
        case u'万': readLargeUnit(1e4); return true;
        case u'亿': readLargeUnit(1e8); return true;
        case u'元': readYuan(); return true;
        case u'角': readFractionUnit(0.1); return true;
        case u'分': readFractionUnit(0.01); return true;
        default: return false;
        }
    }

    double result() const { return m_total + m_section + m_digit; }

private:
    // Before 元 a digit waits for its unit, and a 零 only holds a place
    // (壹仟零壹) until the next digit replaces it.
    void readDigit(int value)
    {
        if (m_fractionPosition > 0) {
            m_total += value * std::pow(10.0, -m_fractionPosition);
            ++m_fractionPosition;
        } else {
            m_digit = value;
        }
    }

    void readUnit(double weight)
    {
        m_section += m_digit * weight;
        m_digit = 0;
    }

    // A 万 without digits before it means ten thousand. A large unit at least
    // as large as the previous one scales everything before it (万万 is 亿);
    // a smaller one only its own section (亿 ... 万).
    void readLargeUnit(double weight)
    {
        m_section += m_digit;
        if (m_section == 0)
            m_section = 1;
        if (m_lastLargeUnit == 0) {
            m_total += m_section * weight;
            m_lastLargeUnit = weight;
        } else if (weight >= m_lastLargeUnit) {
            m_total = (m_total + m_section) * weight;
            m_lastLargeUnit = weight;
        } else {
            m_total += m_section * weight;
        }
        m_section = 0;
        m_digit = 0;
    }

    void readYuan()
    {
        m_total += m_section + m_digit;
        m_section = 0;
        m_digit = 0;
        m_fractionPosition = 1;
    }

    void readFractionUnit(double weight)
    {
        m_total += (m_section + m_digit) * weight;
        m_section = 0;
        m_digit = 0;
    }

    double m_total = 0;
    double m_section = 0;
    double m_digit = 0;
    int m_fractionPosition = 0;  // 0 until 元 is read
    double m_lastLargeUnit = 0;  // 0 until 万 or 亿 is read
};

// Cheques write a date part below ten, and the round tens, with a leading 零
// so that no digit can be slipped in front of it.
QString ChequeDatePart(int value)
{
    const QChar tens = kDigits[size_t(value / 10)];
    const QChar units = kDigits[size_t(value % 10)];
    if (value < 10)
        return QString(kZero) + units;
    if (value % 10 == 0)
        return QString(kZero) + tens + kTen;
    return QString(tens) + kTen + units;
}

} // namespace

QString AmountToCapitals(double yuan)
{
    QString text;
    text.reserve(2 * kAmountUnits.size());
    if (!SpellPositions(WriteFen(yuan), text))
        return text;
    for (const auto &[from, to] : kCleanUp)
        ReplaceAll(text, from, to);
    WordFraction(text);
    return text;
}

double CapitalsToAmount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QString capitals = text;
    // 拾元 is how ten yuan is often written by hand: it means 壹拾元.
    if (capitals.front() == kTen)
        capitals.prepend(kDigits[1]);
    ReplaceAll(capitals, u"万万", u"亿");
    CapitalsReader reader;
    for (const QChar ch : std::as_const(capitals)) {
        if (!reader.read(ch))
            return 0;
    }
    return reader.result();
}

QString YearToCapitals(const QString &digits)
{
    // Anything that is not a digit is kept as typed rather than dropped, so a
    // mistyped year shows on the cheque as it was entered instead of turning
    // silently into a shorter, valid-looking one.
    QString text;
    text.reserve(digits.size());
    for (const QChar ch : digits)
        text += ch.isDigit() ? kDigits[ch.digitValue()] : ch;
    return text;
}

QString MonthToCapitals(int month)
{
    if (month < 1 || month > 12)
        return {};
    return ChequeDatePart(month);
}

QString DayToCapitals(int day)
{
    if (day < 1 || day > 31)
        return {};
    return ChequeDatePart(day);
}

} // namespace qm
