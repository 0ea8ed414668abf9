#include "page/ValuePropagation.h"

#include "controls/AmountText.h"
#include "controls/ChineseWording.h"
#include "controls/ControlValue.h"
#include "controls/TQmCurEdit.h"
#include "controls/TQmEdit.h"

#include <QDate>

namespace qm {

namespace {

// Indexed by their value: 零 is 0, 玖 is 9, 拾 is 10.
const QString kCapitalDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖拾");

int MoneyChangeOf(const QObject *control)
{
    const auto *edit = qobject_cast<const TQmEdit *>(control);
    return edit ? edit->MoneyChange() : 0;
}

// A money grid takes only an amount, and only from another money grid;
// every other receiver takes the text.
void SetReceiverValue(TQmControl *receiver, const QString &value, bool fromMoneyGrid)
{
    if (receiver->Kind() == ValueKind::GridAmount) {
        const double amount = AmountOrMinusOne(WithoutCommas(value));
        if (fromMoneyGrid && amount != -1)
            SetValueText(receiver, PlainAmountText(amount));
        return;
    }
    SetValueText(receiver, value);
}

// The number, at least two digits long, without leading zeros beyond that.
QString AsTwoOrMoreDigits(const QString &digits)
{
    qsizetype zeros = 0;
    while (zeros + 1 < digits.size() && digits[zeros] == u'0')
        ++zeros;
    return digits.mid(zeros).rightJustified(2, u'0');
}

// The digits a typed date part stands for ("叁拾壹" gives "31", "5" gives
// "05"), or empty when a character does not belong to the sender's form.
QString DateDigits(const QString &text, bool capitals)
{
    QString digits;
    for (qsizetype p = 0; p < text.size(); ++p) {
        const QChar c = text[p];
        const qsizetype capital = kCapitalDigits.indexOf(c);
        if (capitals ? capital < 0 : (c < u'0' || c > u'9'))
            return QString();
        if (!capitals)
            digits += c;
        else if (text == QStringLiteral("零拾"))
            digits = QStringLiteral("10");
        else if (p == 0 && capital == 10)
            digits = QStringLiteral("1");
        else if (capital == 10)
            digits += p + 1 == text.size() ? QStringLiteral("0") : QString();
        else
            digits += QChar(char16_t(u'0' + capital));
        digits = AsTwoOrMoreDigits(digits);
    }
    return digits;
}

// A year passes on only when complete; the receiver gets its own length
// (today's century in front of two digits) and its own digits.
QString ConvertYear(const TQmControl *sender, const QString &text, const QString &digits, const TQmControl *receiver)
{
    const bool senderShort = WritesTwoDigitYears(sender);
    if (text.size() != (senderShort ? 2 : 4))
        return QString();
    const bool receiverShort = WritesTwoDigitYears(receiver);
    QString year = digits;
    if (senderShort && !receiverShort)
        year = QString::number(QDate::currentDate().year()).left(2) + digits;
    else if (!senderShort && receiverShort)
        year = digits.mid(2, 2);
    return WritesCapitalDates(receiver) ? YearToCapitals(year) : year;
}

QString ConvertDate(const TQmControl *sender, const QString &text, const TQmControl *receiver)
{
    const QString digits = DateDigits(text, WritesCapitalDates(sender));
    if (digits.isEmpty())
        return QString();
    if (sender->Kind() == ValueKind::Year)
        return ConvertYear(sender, text, digits, receiver);
    const int number = digits.toInt();
    const bool capitals = WritesCapitalDates(receiver);
    if (sender->Kind() == ValueKind::Month) {
        if (number < 1 || number > 12)
            return QString();
        return capitals ? MonthToCapitals(number) : digits;
    }
    if (number < 1 || number > 31)
        return QString();
    return capitals ? DayToCapitals(number) : digits;
}

void FillResponseControl(const TQmCurEdit *grid)
{
    TQmControl *response = FindPageControl(grid, grid->ResponseControl());
    if (response && IsTypedText(response->Kind()))
        SetValueText(response, AmountToCapitals(grid->Value()));
}

void SynchroniseGroup(TQmControl *sender)
{
    const QString value = ValueText(sender);
    for (TQmControl *receiver : SyncGroupMembers(sender)) {
        const int moneyChange = MoneyChangeOf(receiver);
        {
            const TQmControl::ChangeEventBlocker quiet(receiver);
            QString converted = value;
            if (IsDatePart(sender->Kind()))
                converted = ConvertDate(sender, converted, receiver);
            if (moneyChange == 1 || moneyChange == 2)
                converted = ConvertAmount(converted, moneyChange);
            SetReceiverValue(receiver, converted, sender->Kind() == ValueKind::GridAmount);
        }
        if (moneyChange == 2)
            static_cast<TQmEdit *>(receiver)->GroupThousands();
    }
}

} // namespace

void PropagateChange(TQmControl *sender)
{
    if (const auto *grid = qobject_cast<TQmCurEdit *>(sender))
        FillResponseControl(grid);
    if (auto *edit = qobject_cast<TQmEdit *>(sender); edit && edit->MoneyChange() != 0)
        edit->GroupThousands();
    if (CarriesText(sender->Kind()))
        SynchroniseGroup(sender);
}

} // namespace qm
