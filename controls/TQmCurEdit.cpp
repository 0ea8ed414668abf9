#include "controls/TQmCurEdit.h"

#include "controls/PrintPlacement.h"
#include "controls/TQmEdit.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// A double holds 15 significant decimal digits exactly; more typed digits
// would print differently from what was typed.
constexpr int kMaxTypedDigits = 15;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

TQmCurEdit::TQmCurEdit(QWidget *parent)
    : TQmControl(parent)
    , m_currencySymbol(QStringLiteral("¥"))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setTabStop(false);
    resize(209, 24); // ten cells of 20 pixels
}

void TQmCurEdit::setValue(double value)
{
    m_entry = entryTextOf(value);
    m_negative = value < 0;
    storeValue(value);
}

void TQmCurEdit::storeValue(double value)
{
    if (value == 0)
        value = 0; // no "-0.00" for a minus zero
    if (value == m_value)
        return;
    m_value = value;
    update();
    FireChange();
}

void TQmCurEdit::setDigitalNumber(int cells)
{
    m_digitalNumber = qMax(1, cells);
    update();
}

void TQmCurEdit::setDecimalNumber(int decimals)
{
    m_decimalNumber = qBound(0, decimals, kMaxTypedDigits);
    m_entry = entryTextOf(m_value);
    m_negative = m_value < 0;
    update();
}

void TQmCurEdit::setCurrencySymbol(const QString &symbol)
{
    m_currencySymbol = symbol;
    update();
}

void TQmCurEdit::setResponseControl(const QString &name)
{
    m_responseControl = name;
    if (auto *edit = qobject_cast<TQmEdit *>(FindPageControl(this, name)))
        edit->setMoneyEdit(Name());
}

void TQmCurEdit::setGridLineColor(int color)
{
    m_gridLineColor = color;
    update();
}

void TQmCurEdit::setDecimalSeparatorColor(int color)
{
    m_decimalSeparatorColor = color;
    update();
}

void TQmCurEdit::setKilobitSeparatorColor(int color)
{
    m_kilobitSeparatorColor = color;
    update();
}

void TQmCurEdit::setZeroEmpty(bool empty)
{
    m_zeroEmpty = empty;
    update();
}

TQmCurEdit::GridCells TQmCurEdit::LayoutCells(int clientWidth, int count)
{
    if (count < 1)
        return GridCells();
    GridCells cells;
    cells.count = count;
    cells.width = (clientWidth - count + 1) / count;
    cells.leftOver = clientWidth - (count - 1) - count * cells.width;
    return cells;
}

namespace {

// A point of the grid, in screen pixels from the control's edge, on the
// printer: through millimetres, so that the boxes on paper lie where the
// cells lie on the screen.
double ScreenToPrinter(const PrintPlacement &place, double screenPixels)
{
    const Axis axis = place.AlongX();
    return MMToPixels(place.Printer(), axis, PixelsToMM(ScreenDpi(axis), screenPixels));
}

} // namespace

// Each character is centred on its cell and on the middle of the grid's
// height; the currency symbol goes into the cell left of the amount. A zero
// amount leaves the boxes empty.
void TQmCurEdit::PrintSelf(PrintCanvas *canvas)
{
    if (m_value == 0)
        return;
    const PrintPlacement place(this, *canvas);
    const QPoint origin = place.Origin(0, 0);
    const int middle = origin.y() + RoundToPixel(place.Height(MMHeight()) / 2);
    // The cells as the screen lays them out at 100%.
    const GridCells cells = LayoutCells(MMToScreenPixels(Axis::Horizontal, MMWidth()), m_digitalNumber);
    QPainter *painter = canvas->painter;
    painter->setFont(PrintFont(Font()));
    const QFontMetrics metrics = painter->fontMetrics();
    const QList<CellCharacter> placed = PlaceInCells(AmountText());
    for (const CellCharacter &placedCharacter : placed) {
        const int halfWidth = RoundToPixel(metrics.horizontalAdvance(placedCharacter.character) / 2.0);
        const int x = RoundToPixel(ScreenToPrinter(place, cells.PrintCentre(placedCharacter.cell))) + origin.x() - halfWidth;
        DrawTextAt(painter, QPoint(x, middle - RoundToPixel(metrics.height() / 2.0)), QString(placedCharacter.character));
    }
    const int symbolCell = SymbolCell(placed);
    if (symbolCell < 0)
        return;
    // The symbol's centre is the middle of the cell's own width, without the
    // line the characters' centres count in.
    const double centre = ScreenToPrinter(place, cells.Left(symbolCell) + cells.width / 2.0);
    const QPoint at(RoundToPixel(centre - metrics.horizontalAdvance(m_currencySymbol) / 2.0) + origin.x(),
                    RoundToPixel(middle - metrics.height() / 2.0));
    DrawTextAt(painter, at, m_currencySymbol);
}

QString TQmCurEdit::AmountText() const
{
    return amountTextOf(m_value);
}

QString TQmCurEdit::amountTextOf(double value) const
{
    return QString::number(value, 'f', m_decimalNumber);
}

// The shortest typed form of an amount, so that further typing continues it.
QString TQmCurEdit::entryTextOf(double value) const
{
    QString text = QString::number(std::abs(value), 'f', m_decimalNumber);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == QLatin1String("0") ? QString() : text;
}

QList<TQmCurEdit::CellCharacter> TQmCurEdit::PlaceInCells(const QString &text) const
{
    QList<CellCharacter> placed;
    int cell = m_digitalNumber;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text.at(i) != u'.')
            placed.append(CellCharacter{--cell, text.at(i)});
    }
    return placed;
}

int TQmCurEdit::SymbolCell(const QList<CellCharacter> &placed) const
{
    if (m_currencySymbol.trimmed().isEmpty() || placed.isEmpty())
        return -1;
    return qMax(-1, placed.last().cell - 1);
}

void TQmCurEdit::keyPressEvent(QKeyEvent *event)
{
    EventArgs args{event->key(), event->modifiers()};
    OnKeyDown().Fire(this, args);
    if (args.key == 0)
        return;
    if (!editWithKey(event))
        TQmControl::keyPressEvent(event);
}

// Digits enter the amount from the right as on a calculator; "." switches to
// the decimals, "-" turns the sign, Backspace takes back the last character,
// Delete and Esc clear the amount. Other keys (Enter, arrows) go on to the page.
bool TQmCurEdit::editWithKey(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Backspace:
        removeLastTyped();
        break;
    case Qt::Key_Delete:
    case Qt::Key_Escape:
        clearAmount();
        break;
    default: {
        const QString text = event->text();
        if (text.size() != 1)
            return false;
        const QChar c = text.front();
        if (isAsciiDigit(c))
            typeDigit(c);
        else if (c == u'.')
            typeDecimalPoint();
        else if (c == u'-')
            toggleSign();
        else
            return false;
    }
    }
    m_replaceOnType = false;
    update();
    return true;
}

void TQmCurEdit::typeDigit(QChar digit)
{
    QString entry = m_replaceOnType ? QString() : m_entry;
    const bool negative = m_replaceOnType ? false : m_negative;
    const qsizetype point = entry.indexOf(u'.');
    if (point >= 0 && entry.size() - point - 1 >= m_decimalNumber)
        return;
    if (entry == QLatin1String("0"))
        entry.clear(); // a leading zero gives way to the digit
    tryEntry(entry + digit, negative);
}

void TQmCurEdit::typeDecimalPoint()
{
    const QString entry = m_replaceOnType ? QString() : m_entry;
    const bool negative = m_replaceOnType ? false : m_negative;
    if (m_decimalNumber == 0 || entry.contains(u'.'))
        return;
    tryEntry((entry.isEmpty() ? QStringLiteral("0") : entry) + u'.', negative);
}

void TQmCurEdit::removeLastTyped()
{
    if (!m_entry.isEmpty())
        tryEntry(m_entry.chopped(1), m_negative);
    else
        tryEntry(QString(), false);
}

void TQmCurEdit::toggleSign()
{
    tryEntry(m_entry, !m_negative);
}

void TQmCurEdit::clearAmount()
{
    tryEntry(QString(), false);
}

// Takes the entry when its amount fits the cells and stays exact.
bool TQmCurEdit::tryEntry(const QString &entry, bool negative)
{
    const double value = valueOfEntry(entry, negative);
    const auto digits = std::count_if(entry.cbegin(), entry.cend(), isAsciiDigit);
    if (digits > kMaxTypedDigits || amountTextOf(value).remove(u'.').size() > m_digitalNumber)
        return false;
    m_entry = entry;
    m_negative = negative;
    storeValue(value);
    return true;
}

double TQmCurEdit::valueOfEntry(const QString &entry, bool negative) const
{
    QString number = entry;
    if (number.endsWith(u'.'))
        number.chop(1);
    const double magnitude = number.isEmpty() ? 0.0 : number.toDouble();
    return negative ? -magnitude : magnitude;
}

void TQmCurEdit::focusInEvent(QFocusEvent *event)
{
    if (!IsWindowSwitch(event->reason()))
        m_replaceOnType = true;
    TQmControl::focusInEvent(event);
    update();
}

void TQmCurEdit::focusOutEvent(QFocusEvent *event)
{
    if (!IsWindowSwitch(event->reason())) {
        m_replaceOnType = false;
        m_entry = entryTextOf(m_value);
        m_negative = m_value < 0;
    }
    TQmControl::focusOutEvent(event);
    update();
}

void TQmCurEdit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const GridCells cells = CellLayout();
    if (cells.width > 0) {
        paintGridLines(painter, cells);
        paintAmount(painter, cells);
    }
    if (hasFocus()) {
        painter.setPen(palette().color(QPalette::Highlight));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TQmCurEdit::paintGridLines(QPainter &painter, const GridCells &cells) const
{
    for (int line = 0; line < cells.count - 1; ++line) {
        const int x = cells.LineAfter(line);
        painter.setPen(lineColor(line));
        painter.drawLine(x, 0, x, height() - 1);
    }
}

// Line i follows cell i. The line before the first decimal cell marks the
// decimal point; counting leftwards from it, every third line of the integer
// part marks thousands.
QColor TQmCurEdit::lineColor(int lineIndex) const
{
    const int lastIntegerCell = m_digitalNumber - m_decimalNumber - 1;
    if (m_decimalNumber > 0 && lineIndex == lastIntegerCell)
        return ColorFromTColor(m_decimalSeparatorColor);
    if (lineIndex < lastIntegerCell && (lastIntegerCell - lineIndex) % 3 == 0)
        return ColorFromTColor(m_kilobitSeparatorColor);
    return ColorFromTColor(m_gridLineColor);
}

void TQmCurEdit::paintAmount(QPainter &painter, const GridCells &cells) const
{
    if (m_value == 0 && m_zeroEmpty)
        return;
    // Right after focusing, the amount shows selected: typing replaces it.
    const bool selected = m_replaceOnType && hasFocus();
    const QList<CellCharacter> placed = PlaceInCells(AmountText());
    for (const CellCharacter &placedCharacter : placed)
        paintCell(painter, cells, placedCharacter.cell, QString(placedCharacter.character), selected);
    if (const int symbolCell = SymbolCell(placed); symbolCell >= 0)
        paintCell(painter, cells, symbolCell, m_currencySymbol, selected);
}

void TQmCurEdit::paintCell(QPainter &painter, const GridCells &cells, int cell, const QString &text, bool selected) const
{
    const QRect area(cells.Left(cell), 0, cells.width, height());
    if (selected)
        painter.fillRect(area, palette().color(QPalette::Highlight));
    painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(area, Qt::AlignCenter, text);
}

} // namespace qm
