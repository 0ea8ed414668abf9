#include "controls/TQmBarcode.h"

#include "common/Geometry.h"
#include "common/HintBox.h"
#include "controls/PrintPlacement.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace qm {

namespace {

// The narrowest module the property takes: a module of no width would leave
// the bar heights without a scale (every device prints at least one dot).
constexpr double kSmallestModuleMM = 0.05;

} // namespace

// The Qt edit inside the control: while it has the focus, the text being
// typed (red while it cannot be encoded); otherwise the symbol as it prints.
class TQmBarcode::LineEdit final : public QLineEdit {
public:
    explicit LineEdit(TQmBarcode *owner)
        : QLineEdit(owner)
        , m_owner(owner)
    {
        setFrame(false);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (hasFocus())
            QLineEdit::paintEvent(event);
        QPainter painter(this);
        if (!hasFocus())
            paintSymbol(painter);
        // The box stays in sight while the clerk types into it.
        painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        m_owner->PaintTargetMark(painter, rect(), hasFocus());
        m_owner->PaintOverflowMark(painter, rect());
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        update();
    }

    // As an edit: a context menu or another window taking over is no leaving.
    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        update();
        if (!IsWindowSwitch(event->reason()))
            m_owner->warnOfRefusal();
    }

private:
    // The symbol at the screen's resolution, or why there is none.
    void paintSymbol(QPainter &painter)
    {
        const QString refusal = m_owner->RefusalOf(text());
        if (refusal.isEmpty()) {
            DrawBarcode(&painter, m_owner->Look(), text(), QPointF(0, 0), MMToPixels(this, Axis::Horizontal, 1),
                        MMToPixels(this, Axis::Vertical, 1), PrintFont(m_owner->Font()));
            return;
        }
        painter.setPen(Qt::red);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, refusal);
    }

    TQmBarcode *m_owner;
};

TQmBarcode::TQmBarcode(QWidget *parent)
    : TQmControl(parent)
    , m_edit(new LineEdit(this))
{
    SetInner(m_edit);
    resize(200, 80);
    setTabStop(true);
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        changed();
        FireChange();
    });
}

QString TQmBarcode::Text() const
{
    return m_edit->text();
}

void TQmBarcode::setText(const QString &text)
{
    m_edit->setText(text);
}

void TQmBarcode::setSymbology(int symbology)
{
    m_look.symbology = std::clamp(symbology, 0, int(SymbologyNames().size()) - 1);
    changed();
}

void TQmBarcode::setMMModule(double mm)
{
    m_look.moduleMM = std::max(kSmallestModuleMM, mm);
    changed();
}

void TQmBarcode::setMMQuiet(double mm)
{
    m_look.quietMM = std::max(0.0, mm);
    changed();
}

void TQmBarcode::setShowText(int show)
{
    m_look.showText = show != 0;
    changed();
}

void TQmBarcode::setRotation(int rotation)
{
    m_look.rotation = std::clamp(rotation, 0, 3);
    changed();
}

void TQmBarcode::setErrorLevel(int level)
{
    m_look.errorLevel = std::clamp(level, 0, 3);
    changed();
}

BarcodeLook TQmBarcode::Look() const
{
    BarcodeLook look = m_look;
    look.boxMM = QSizeF(MMWidth(), MMHeight());
    return look;
}

QString TQmBarcode::RefusalOf(const QString &value) const
{
    return BarcodeRefusal(m_look, value);
}

QString TQmBarcode::Refusal() const
{
    const QString reason = RefusalOf(Text());
    if (reason.isEmpty())
        return reason;
    return QStringLiteral("条码字段“%1”的内容“%2”不能打印：%3").arg(Name(), Text(), reason);
}

void TQmBarcode::warnOfRefusal()
{
    const QString refusal = Refusal();
    if (!refusal.isEmpty())
        ShowHint(this, refusal + QStringLiteral("\n请改正，否则打印时这个条码不打印。"), QMessageBox::Warning);
}

void TQmBarcode::changed()
{
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, RefusalOf(Text()).isEmpty() ? Qt::black : Qt::red);
    m_edit->setPalette(palette);
    m_edit->update();
}

bool TQmBarcode::OverflowsBox() const
{
    if (!RefusalOf(Text()).isEmpty())
        return false;
    // Measured as a fine printer lays the modules out.
    constexpr double kFineDotsPerMM = 600 / 25.4;
    const QSizeF symbol = BarcodeSizeMM(Look(), Text(), kFineDotsPerMM, kFineDotsPerMM);
    return symbol.width() > MMWidth() + 0.01 || symbol.height() > MMHeight() + 0.01;
}

void TQmBarcode::PrintSelf(PrintCanvas *canvas)
{
    if (!RefusalOf(Text()).isEmpty())
        return;
    const PrintPlacement place(this, *canvas);
    DrawBarcode(canvas->painter, Look(), Text(), QPointF(place.X(), place.Y()), place.Width(1), place.Height(1),
                PrintFont(Font()));
}

} // namespace qm
