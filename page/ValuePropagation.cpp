#include "page/ValuePropagation.h"

#include "common/DelimitedText.h"
#include "controls/AmountText.h"
#include "controls/ChineseWording.h"
#include "controls/TQmCurEdit.h"
#include "controls/TQmEdit.h"
#include "controls/TQmEditComboBox.h"
#include "controls/TQmMemo.h"

#include <QDate>

namespace qm {

namespace {

// Indexed by their value: 零 is 0, 玖 is 9, 拾 is 10.
const QString kCapitalDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖拾");

// Controls whose value a sync group carries.
bool CarriesValue(const QObject *control)
{
    return qobject_cast<const TQmEdit *>(control) || qobject_cast<const TQmMemo *>(control)
        || qobject_cast<const TQmEditComboBox *>(control) || qobject_cast<const TQmCurEdit *>(control);
}

bool IsDatePart(const QObject *control)
{
    return qobject_cast<const TQmYear *>(control) || qobject_cast<const TQmMonth *>(control)
        || qobject_cast<const TQmDay *>(control);
}

// Controls other than the date parts read as Arabic digits and four-digit years.
int CnFontOf(const QObject *control)
{
    return control->property("CnFont").toInt();
}

bool TwoDigitYears(const QObject *control)
{
    return control->property("YearSize").toInt() != 0;
}

int MoneyChangeOf(const QObject *control)
{
    const auto *edit = qobject_cast<const TQmEdit *>(control);
    return edit ? edit->MoneyChange() : 0;
}

QString ValueText(const TQmControl *control)
{
    if (const auto *grid = qobject_cast<const TQmCurEdit *>(control))
        return PlainAmountText(grid->Value());
    if (const auto *edit = qobject_cast<const TQmEdit *>(control))
        return edit->Text();
    if (const auto *memo = qobject_cast<const TQmMemo *>(control))
        return memo->Text();
    return static_cast<const TQmEditComboBox *>(control)->Text();
}

void SetText(TQmControl *control, const QString &text)
{
    if (auto *edit = qobject_cast<TQmEdit *>(control))
        edit->setText(text);
    else if (auto *memo = qobject_cast<TQmMemo *>(control))
        memo->setText(text);
    else if (auto *combo = qobject_cast<TQmEditComboBox *>(control))
        combo->setText(text);
}

// A money grid takes the amount as a number; text that is no number leaves
// it as it is.
void SetValue(TQmControl *control, const QString &value)
{
    if (auto *grid = qobject_cast<TQmCurEdit *>(control)) {
        const double amount = AmountOrMinusOne(WithoutCommas(value));
        if (amount != -1)
            grid->setValue(amount);
        return;
    }
    SetText(control, value);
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
QString ConvertYear(const QObject *sender, const QString &text, const QString &digits, const QObject *receiver)
{
    const bool senderShort = TwoDigitYears(sender);
    if (text.size() != (senderShort ? 2 : 4))
        return QString();
    const bool receiverShort = TwoDigitYears(receiver);
    QString year = digits;
    if (senderShort && !receiverShort)
        year = QString::number(QDate::currentDate().year()).left(2) + digits;
    else if (!senderShort && receiverShort)
        year = digits.mid(2, 2);
    return CnFontOf(receiver) == 1 ? YearToCapitals(year) : year;
}

QString ConvertDate(const QObject *sender, const QString &text, const QObject *receiver)
{
    const QString digits = DateDigits(text, CnFontOf(sender) == 1);
    if (digits.isEmpty())
        return QString();
    if (qobject_cast<const TQmYear *>(sender))
        return ConvertYear(sender, text, digits, receiver);
    const int number = digits.toInt();
    const bool capitals = CnFontOf(receiver) == 1;
    if (qobject_cast<const TQmMonth *>(sender)) {
        if (number < 1 || number > 12)
            return QString();
        return capitals ? MonthToCapitals(number) : digits;
    }
    if (number < 1 || number > 31)
        return QString();
    return capitals ? DayToCapitals(number) : digits;
}

// An amount in figures or capitals, rewritten as a money edit shows it:
// capitals (1) or plain figures (2).
QString ConvertAmount(const QString &text, int moneyChange)
{
    const QString trimmed = text.trimmed();
    const double amount = AmountOrMinusOne(WithoutCommas(trimmed));
    if (moneyChange == 1)
        return AmountToCapitals(amount != -1 ? amount : CapitalsToAmount(trimmed));
    if (amount != -1)
        return PlainAmountText(amount);
    if (text.isEmpty())
        return QString();
    const double read = CapitalsToAmount(WithoutCommas(trimmed));
    return read != 0 ? PlainAmountText(read) : QString();
}

void FillResponseControl(const TQmCurEdit *grid)
{
    TQmControl *response = FindPageControl(grid, grid->ResponseControl());
    if (qobject_cast<TQmEdit *>(response) || qobject_cast<TQmMemo *>(response))
        SetText(response, AmountToCapitals(grid->Value()));
}

void SynchroniseGroup(TQmControl *sender)
{
    const QString group = sender->SynControl();
    const QString value = ValueText(sender);
    for (const QString &name : SplitDelimited(group, u';')) {
        TQmControl *receiver = FindPageControl(sender, name);
        if (!receiver || receiver == sender || !CarriesValue(receiver)
            || receiver->SynControl().compare(group, Qt::CaseInsensitive) != 0)
            continue;
        const int moneyChange = MoneyChangeOf(receiver);
        {
            const TQmControl::ChangeEventBlocker quiet(receiver);
            QString converted = value;
            if (IsDatePart(sender))
                converted = ConvertDate(sender, converted, receiver);
            if (moneyChange == 1 || moneyChange == 2)
                converted = ConvertAmount(converted, moneyChange);
            if (qobject_cast<TQmCurEdit *>(sender))
                SetValue(receiver, converted);
            else
                SetText(receiver, converted);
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
    if (CarriesValue(sender))
        SynchroniseGroup(sender);
}

} // namespace qm
