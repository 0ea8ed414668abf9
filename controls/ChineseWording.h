#pragma once
#include <QString>

// Capital wording (大写) of amounts and dates as Chinese bills and cheques
// require it: capital numerals cannot be altered by adding strokes.
namespace qm {

// The capital text of an amount in yuan, rounded to the fen with ties to the
// even fen. Empty for zero and for negative amounts. Amounts must stay below
// 10^13 yuan: larger ones do not fit the fifteen unit positions.
QString AmountToCapitals(double yuan);

// Reads a capital amount back to yuan. 0 for empty text and for text with any
// character that is not a capital digit or unit.
double CapitalsToAmount(const QString &text);

// One capital digit per digit of the year ("2024" gives 贰零贰肆).
QString YearToCapitals(const QString &digits);

// The cheque form of a month 1 to 12 (3 gives 零叁, 10 gives 零壹拾); empty outside.
QString MonthToCapitals(int month);

// The cheque form of a day 1 to 31 (20 gives 零贰拾, 31 gives 叁拾壹); empty outside.
QString DayToCapitals(int day);

} // namespace qm
