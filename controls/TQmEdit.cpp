#include "controls/TQmEdit.h"

#include "controls/AmountText.h"
#include "controls/PrintPlacement.h"
#include "controls/TQmCurEdit.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>

#include <climits>

namespace qm {

namespace {

// "1234567" -> "1,234,567": a comma before every further character after
// each three, counted from the right (a leading sign counts as a character).
QString groupFromRight(const QString &digits)
{
    QString grouped;
    for (qsizetype i = digits.size() - 1, count = 0; i >= 0; --i, ++count) {
        if (count > 0 && count % 3 == 0)
            grouped.prepend(u',');
        grouped.prepend(digits[i]);
    }
    return grouped;
}

qsizetype commasBefore(const QString &text, qsizetype position)
{
    return text.left(position).count(u',');
}

} // namespace

// The Qt edit inside the control: text inside a sunken edge, the marker of
// bound controls on top, and the money conversion when the clerk leaves it.
class TQmEdit::LineEdit final : public QLineEdit {
public:
    explicit LineEdit(TQmEdit *owner)
        : QLineEdit(owner)
        , m_owner(owner)
    {
        setFrame(false);
        setTextMargins(kEditFrameWidth, kEditFrameWidth, kEditFrameWidth, kEditFrameWidth);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        DrawEditFrame(painter, rect(), palette());
        m_owner->PaintTargetMark(painter, rect(), hasFocus());
        m_owner->PaintOverflowMark(painter, rect());
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        update();
    }

    // A context menu or another window taking over is no leaving: the edit
    // keeps the focus within its page.
    void focusOutEvent(QFocusEvent *event) override
    {
        if (!IsWindowSwitch(event->reason()))
            m_owner->LeaveEdit();
        QLineEdit::focusOutEvent(event);
        update();
    }

private:
    TQmEdit *m_owner;
};

TQmEdit::TQmEdit(QWidget *parent)
    : TQmControl(parent)
    , m_edit(new LineEdit(this))
{
    SetInner(m_edit);
    resize(121, 21);
    setColor(m_color);
    setMaxLength(m_maxLength);
    setTabStop(true);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { FireChange(); });
}

QString TQmEdit::Text() const
{
    return m_shownPart.Value(m_edit->text());
}

void TQmEdit::setText(const QString &text)
{
    m_edit->setText(m_shownPart.Take(text, kLongestShownLine));
}

void TQmEdit::setShrinkToFit(int shrink)
{
    m_shrinkToFit = shrink;
    m_edit->update();
}

bool TQmEdit::OverflowsBox() const
{
    const QString shown = m_edit->text();
    if (m_shrinkToFit != 0 || shown.isEmpty())
        return false;
    return m_shownPart.IsCut(shown) || PrintedWidthMM(PrintFont(Font()), shown) > MMWidth();
}

void TQmEdit::setColor(int color)
{
    m_color = color;
    SetBackgroundColor(this, color);
}

void TQmEdit::setAlignment(Vcl::TAlignment alignment)
{
    m_alignment = alignment;
    m_edit->setAlignment(Vcl::HorizontalAlignment(alignment) | Qt::AlignVCenter);
}

bool TQmEdit::ReadOnly() const
{
    return m_edit->isReadOnly();
}

void TQmEdit::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
}

void TQmEdit::setMaxLength(int length)
{
    m_maxLength = length;
    m_edit->setMaxLength(length > 0 ? length : INT_MAX);
}

// The text starts 1 mm inside the edit on both axes; the alignment then moves
// it within the edit's width, so a right-aligned text ends 1 mm right of the
// edit's right edge.
void TQmEdit::PrintSelf(PrintCanvas *canvas)
{
    QPainter *painter = canvas->painter;
    painter->setFont(PrintFont(Font()));
    // What the edit shows is what can print: the rest of a longer value
    // lies beyond any paper.
    const QString text = m_edit->text();
    if (text.isEmpty())
        return;
    const PrintPlacement place(this, *canvas);
    const int boxWidth = RoundToPixel(place.Width(MMWidth()));
    if (m_shrinkToFit != 0)
        painter->setFont(ShrunkToFit(painter->font(), text, boxWidth, canvas->device));
    const int textWidth = painter->fontMetrics().horizontalAdvance(text);
    QPoint at = place.Origin(1, 1);
    if (m_alignment == Vcl::taRightJustify)
        at.rx() += boxWidth - textWidth;
    else if (m_alignment == Vcl::taCenter)
        at.rx() += RoundToPixel(boxWidth / 2.0 - textWidth / 2.0);
    DrawTextAt(painter, at, text);
}

void TQmEdit::setMoneyEdit(const QString &name)
{
    m_moneyEdit = name;
    m_moneyChange = 1;
}

ValueKind TQmEdit::Kind() const
{
    return m_moneyChange != 0 ? ValueKind::CapitalAmount : ValueKind::Text;
}

void TQmEdit::LeaveEdit()
{
    ConvertMoney();
    UpdateMoneyGrid();
}

void TQmEdit::ConvertMoney()
{
    // Capitals typed by hand come back in the standard wording; text that is
    // neither figures nor capitals comes back empty. Figures in a figures
    // edit stay as typed: grouping them is a step of its own.
    const QString text = Text();
    const bool figuresStay = m_moneyChange == 2 && (text.isEmpty() || AmountOrMinusOne(WithoutCommas(text)) != -1);
    if ((m_moneyChange == 1 || m_moneyChange == 2) && !figuresStay)
        setText(ConvertAmount(text, m_moneyChange));
}

// The money grid whose capitals this edit shows takes the amount back.
void TQmEdit::UpdateMoneyGrid()
{
    auto *grid = qobject_cast<TQmCurEdit *>(FindPageControl(this, m_moneyEdit));
    if (!grid || grid->ResponseControl().compare(Name(), Qt::CaseInsensitive) != 0)
        return;
    const ChangeEventBlocker quiet(grid);
    grid->setValue(ReadAmount(Text()));
}

void TQmEdit::GroupThousands()
{
    ChangeEventBlocker quiet(this);
    const QString text = Text();
    const QString plain = WithoutCommas(text);
    if (AmountOrMinusOne(plain) == -1)
        return;
    const int caret = m_edit->cursorPosition();
    const qsizetype commasBeforeCaret = commasBefore(text, caret);
    const qsizetype point = plain.indexOf(u'.');
    QString grouped = groupFromRight(plain.left(point < 0 ? plain.size() : point));
    if (point >= 0)
        grouped += u'.' + text.mid(text.indexOf(u'.') + 1);
    setText(grouped);
    m_edit->setCursorPosition(int(caret + commasBefore(grouped, caret) - commasBeforeCaret));
}

} // namespace qm
