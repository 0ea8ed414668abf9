#pragma once
#include "controls/PrintCanvas.h"
#include "controls/TQmControl.h"

#include <QList>

namespace qm {

// The money grid: the amount in figures, one character per cell, as bills
// print it into their pre-printed boxes (亿 千 百 十 万 千 百 十 元 角 分).
// It paints itself; printing relies on its cell layout, so the layout is
// public (GridCells, PlaceInCells).
class TQmCurEdit : public TQmControl {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(int DigitalNumber READ DigitalNumber WRITE setDigitalNumber)
    Q_PROPERTY(int DecimalNumber READ DecimalNumber WRITE setDecimalNumber)
    Q_PROPERTY(QString CurrencySymbol READ CurrencySymbol WRITE setCurrencySymbol)
    Q_PROPERTY(QString ResponseControl READ ResponseControl WRITE setResponseControl)
    Q_PROPERTY(qm::TFont *Font READ Font)
    Q_PROPERTY(int FontStyle READ FontStyle WRITE setFontStyle)
    Q_PROPERTY(QString SynControl READ SynControl WRITE setSynControl)
    Q_PROPERTY(double MMWidth READ MMWidth WRITE setMMWidth)
    Q_PROPERTY(double MMHeight READ MMHeight WRITE setMMHeight)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ TabStop WRITE setTabStop)
    Q_PROPERTY(int GridLineColor READ GridLineColor WRITE setGridLineColor)
    Q_PROPERTY(int DecimalSeparatorColor READ DecimalSeparatorColor WRITE setDecimalSeparatorColor)
    Q_PROPERTY(int KilobitSeparatorColor READ KilobitSeparatorColor WRITE setKilobitSeparatorColor)
    Q_PROPERTY(bool ZeroEmpty READ ZeroEmpty WRITE setZeroEmpty)
    Q_PROPERTY(qm::EventBinding OnChange READ OnChange WRITE setOnChange)
    Q_PROPERTY(qm::EventBinding OnKeyDown READ OnKeyDown WRITE setOnKeyDown)
public:
    Q_INVOKABLE explicit TQmCurEdit(QWidget *parent = nullptr);

    // Draws the value on the printer at its place on the paper form.
    void PrintSelf(PrintCanvas *canvas) override;
    ValueKind Kind() const override { return ValueKind::GridAmount; }

    double Value() const { return m_value; }
    // Fires the change event when the amount differs.
    void setValue(double value);
    int DigitalNumber() const { return m_digitalNumber; }
    void setDigitalNumber(int cells);
    int DecimalNumber() const { return m_decimalNumber; }
    void setDecimalNumber(int decimals);
    QString CurrencySymbol() const { return m_currencySymbol; }
    void setCurrencySymbol(const QString &symbol);
    QString ResponseControl() const { return m_responseControl; }
    // Links a single-line edit of that name back to this grid, so that the
    // amount the clerk types there in figures or capitals lands here.
    void setResponseControl(const QString &name);

    int GridLineColor() const { return m_gridLineColor; }
    void setGridLineColor(int color);
    int DecimalSeparatorColor() const { return m_decimalSeparatorColor; }
    void setDecimalSeparatorColor(int color);
    int KilobitSeparatorColor() const { return m_kilobitSeparatorColor; }
    void setKilobitSeparatorColor(int color);
    bool ZeroEmpty() const { return m_zeroEmpty; }
    void setZeroEmpty(bool empty);

    // Cells of equal width, each but the last followed by a 1-pixel line;
    // the pixels left over lie left of cell 0.
    struct GridCells {
        int count = 0;
        int width = 0;
        int leftOver = 0;
        // The first pixel of cell k (k may lie outside 0..count-1).
        int Left(int k) const { return leftOver + k * (width + 1); }
        // The x of the 1-pixel line that follows cell k.
        int LineAfter(int k) const { return Left(k) + width; }
        // The centre a printed character of cell k is placed on.
        double PrintCentre(int k) const { return Left(k) + width / 2.0 + 1; }
    };
    static GridCells LayoutCells(int clientWidth, int count);
    GridCells CellLayout() const { return LayoutCells(width(), m_digitalNumber); }

    // The amount in fixed notation with DecimalNumber decimals and "." as the
    // point, "-" when negative: the characters the cells show and print.
    QString AmountText() const;

    struct CellCharacter {
        int cell;
        QChar character;
    };
    // The characters of `text` with their cells, from the right end of the
    // grid leftwards; "." takes no cell. Text longer than the grid runs into
    // cells below 0.
    QList<CellCharacter> PlaceInCells(const QString &text) const;
    // The cell the currency symbol goes into, left of the amount `placed`
    // fills; -1 when there is no symbol to show or no cell is free left of
    // the amount: the symbol never lands outside the grid, on the screen or
    // on the neighbouring box of the paper form.
    int SymbolCell(const QList<CellCharacter> &placed) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString amountTextOf(double value) const;
    QString entryTextOf(double value) const;
    void storeValue(double value);

    bool editWithKey(const QKeyEvent *event);
    void typeDigit(QChar digit);
    void typeDecimalPoint();
    void removeLastTyped();
    void toggleSign();
    void clearAmount();
    bool tryEntry(const QString &entry, bool negative);
    double valueOfEntry(const QString &entry, bool negative) const;

    void paintGridLines(QPainter &painter, const GridCells &cells) const;
    void paintAmount(QPainter &painter, const GridCells &cells) const;
    void paintCell(QPainter &painter, const GridCells &cells, int cell, const QString &text, bool selected) const;
    QColor lineColor(int lineIndex) const;

    double m_value = 0;
    int m_digitalNumber = 10;
    int m_decimalNumber = 2;
    QString m_currencySymbol;
    QString m_responseControl;
    int m_gridLineColor = 12632256;
    int m_decimalSeparatorColor = clRed;
    int m_kilobitSeparatorColor = clBlack;
    bool m_zeroEmpty = true;

    // What the clerk has typed: digits with at most one ".", the sign apart.
    // It keeps what the value alone cannot tell ("12." or "12.50").
    QString m_entry;
    bool m_negative = false;
    // Right after the grid takes the focus the whole amount is selected, as
    // in an edit: the first digit typed starts a new amount.
    bool m_replaceOnType = false;
};

} // namespace qm
