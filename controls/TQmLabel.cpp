#include "controls/TQmLabel.h"

#include "controls/PrintPlacement.h"

#include <QPainter>

namespace qm {

TQmLabel::TQmLabel(QWidget *parent)
    : TQmControl(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(65, 17);
    connect(Font(), &TFont::Changed, this, [this] {
        adjustBounds();
        update();
    });
}

void TQmLabel::setText(const QString &text)
{
    m_text = text;
    adjustBounds();
    update();
    emit GeometryWritten();
}

void TQmLabel::setColor(int color)
{
    m_color = color;
    update();
}

void TQmLabel::setAlignment(Vcl::TAlignment alignment)
{
    m_alignment = alignment;
    update();
}

void TQmLabel::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    adjustBounds();
}

void TQmLabel::setTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

void TQmLabel::setWordWrap(bool wordWrap)
{
    m_wordWrap = wordWrap;
    adjustBounds();
    update();
}

int TQmLabel::textFlags() const
{
    return int(Vcl::HorizontalAlignment(m_alignment)) | Qt::AlignTop | (m_wordWrap ? Qt::TextWordWrap : 0);
}

void TQmLabel::adjustBounds()
{
    if (!m_autoSize)
        return;
    // An empty caption keeps the height of one line.
    const QString text = m_text.isEmpty() ? QStringLiteral(" ") : m_text;
    // Measured at 100%, so that the label keeps its millimetres at any zoom.
    const QFontMetrics metrics(Font()->font());
    if (m_wordWrap) {
        const int fullWidth = MMToScreenPixels(Axis::Horizontal, MMWidth());
        const QRect wrapped = metrics.boundingRect(QRect(0, 0, fullWidth, QWIDGETSIZE_MAX), textFlags(), text);
        SetSizeAtFullScale(QSize(fullWidth, wrapped.height()));
    } else {
        SetSizeAtFullScale(metrics.boundingRect(QRect(), textFlags(), text).size());
    }
}

// The caption starts 1 mm right of the label's edge, as on the screen; the
// label's alignment and wrapping play no part on paper.
void TQmLabel::PrintSelf(PrintCanvas *canvas)
{
    const PrintPlacement place(this, *canvas);
    canvas->painter->setFont(PrintFont(Font()));
    DrawTextAt(canvas->painter, place.Origin(1, 0), m_text);
}

void TQmLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), ColorFromTColor(m_color));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), textFlags(), m_text);
}

} // namespace qm
