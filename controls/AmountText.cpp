/*
 * Turns a typed amount into a number or into money-edit text, reading it as figures first and as
 * capitals only when the figures give -1.
 */
#include "controls/AmountText.h"

#include "controls/ChineseWording.h"

namespace qm {

double ReadAmount(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    const double amount = AmountOrMinusOne(WithoutCommas(trimmed));
    return amount != -1 ? amount : CapitalsToAmount(trimmed);
}

QString ConvertAmount(const QString &text, int moneyChange)
{
    if (moneyChange == 1)
        return AmountToCapitals(ReadAmount(text));
    const QString trimmed = text.trimmed();
    const double amount = AmountOrMinusOne(WithoutCommas(trimmed));
    if (amount != -1)
        return PlainAmountText(amount);
    if (text.isEmpty())
        return QString();
    const double read = CapitalsToAmount(WithoutCommas(trimmed));
    // A capitals reading of zero gives empty text rather than "0".
    return read != 0 ? PlainAmountText(read) : QString();
}

} // namespace qm
