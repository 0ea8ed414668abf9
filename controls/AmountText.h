#pragma once
#include <QString>

#include <cmath>

namespace qm {

// How the money edits and the value propagation read a typed amount.

// The amount a text reads as, or -1 when it is no number. An amount of
// exactly -1 is no amount either, so -1 says "not a number" everywhere.
inline double AmountOrMinusOne(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : -1;
}

// Thousands separators are decoration: the amount is read without them.
inline QString WithoutCommas(const QString &text)
{
    return QString(text).remove(u',');
}

// The shortest plain decimal form of an amount (general format, up to 15
// significant digits, no trailing zeros).
inline QString PlainAmountText(double amount)
{
    return QString::number(amount, 'g', 15);
}

// The amount a typed text stands for: figures (thousands separators allowed)
// or capitals; 0 when it is neither or empty.
double ReadAmount(const QString &text);

// An amount in figures or capitals, rewritten as a money edit shows it:
// capitals (moneyChange 1) or plain figures (2). Text that is neither gives
// the capitals of zero (1) or empty text (2).
QString ConvertAmount(const QString &text, int moneyChange);

} // namespace qm
