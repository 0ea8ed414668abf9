/*
 * Draws a millimetre ruler strip beside the page. paintEvent draws the ticks and centimetre
 * numbers, then a black line at the marker and a red line at the page's offset. Both lines and
 * every tick are shifted by the origin. SetMarker and SetOrigin store their value and repaint, and
 * SetKind picks the orientation and fixes the strip's breadth. A press on the strip emits Clicked.
 */
#include "page/TDrawPanel.h"

#include "common/Geometry.h"
#include "page/Unt_Page.h"

#include <QPainter>

namespace qm {

TDrawPanel::TDrawPanel(const TfrmPage *page)
    : m_page(page)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setFont(page->font());
    setFocusPolicy(Qt::NoFocus);
}

void TDrawPanel::SetKind(int kind)
{
    m_kind = kind;
    if (kind == 0)
        resize(width(), kBreadth);
    else
        resize(kBreadth, height());
}

void TDrawPanel::mousePressEvent(QMouseEvent *)
{
    emit Clicked();
}

void TDrawPanel::SetMarker(int marker)
{
    m_marker = marker;
    update();
}

void TDrawPanel::SetOrigin(int origin)
{
    m_origin = origin;
    update();
}

void TDrawPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTicks(painter);
    paintLineAt(painter, m_marker + m_origin, Qt::black);
    const bool horizontal = m_kind == 0;
    const double offset = horizontal ? m_page->OffSetX() : m_page->OffSetY();
    // The page's offset is in page units; Scale turns it into pixels along this ruler's axis
    // before the origin is added.
    paintLineAt(painter, m_page->Scale().Pixels(horizontal ? Axis::Horizontal : Axis::Vertical, offset) + m_origin,
                Qt::red);
}

// Ticks grow from the outer edge inwards: 2 pixels a millimetre, 4 every
// five, 6 with the centimetre number every ten; at the page's zoom. Zoomed
// out, ticks closer than 2 pixels and numbers that would touch are left out.
void TDrawPanel::paintTicks(QPainter &painter) const
{
    const bool horizontal = m_kind == 0;
    const double dpi = horizontal ? logicalDpiX() : logicalDpiY();
    const int length = horizontal ? width() : height();
    // Pixels per millimetre at the page's zoom, dpi / 25.4 × zoom: at 96 dpi and zoom 1 that is
    // about 3.78.
    const double step = dpi * 10 / 254 * m_page->Zoom();
    const QFontMetrics metrics(font());
    const int numberRoom = (horizontal ? metrics.horizontalAdvance(QStringLiteral("00")) : metrics.height()) + 2;
    // Tries numbering every 1, 2, 5 and 10 cm in turn until numbers are at least numberRoom apart.
    // With step 0.95 and room 16, 1 cm gives 9.5 (too close), so 2 cm gives 19 and the choice
    // stays 2. If even 5 cm is too close, the result is 10 without a further check.
    int numberEvery = 1;
    for (int every : {2, 5, 10})
        if (numberEvery * 10 * step < numberRoom)
            numberEvery = every;
    painter.setPen(Qt::black);
    for (int mm = 0;; ++mm) {
        const double p = mm * step + m_origin;
        // Truncating p stops the loop at the first millimetre past the strip's far edge.
        if (int(p) > length)
            break;
        const int at = RoundToPixel(p);
        const int tick = mm % 10 != 0 ? (mm % 5 == 0 ? 4 : 2) : 6;
        // Ticks are hidden by their own spacing. At step 0.38, the 1 mm ticks (0.38 apart) and 5
        // mm ticks (1.9 apart) are dropped, and only the centimetre ticks (3.8 apart) are drawn.
        const double spacing = tick == 2 ? step : tick == 4 ? 5 * step : 10 * step;
        if (spacing >= 2)
            painter.fillRect(horizontal ? QRect(at, 0, 1, tick) : QRect(0, at, tick, 1), Qt::black);
        // Zero gets no number, and other centimetres get one only on the chosen interval.
        if (mm % (10 * numberEvery) != 0 || mm == 0)
            continue;
        const QString number = QString::number(mm / 10);
        // Centres the number on its tick and starts it 6 pixels in, just past the longest tick.
        const QPoint topLeft = horizontal
            ? QPoint(int(p - metrics.horizontalAdvance(number) / 2.0) + 1, 6)
            : QPoint(6, int(p - metrics.height() / 2.0) + 1);
        painter.drawText(QRect(topLeft, metrics.size(0, number)), Qt::AlignLeft | Qt::AlignTop, number);
    }
}

void TDrawPanel::paintLineAt(QPainter &painter, int position, const QColor &color) const
{
    painter.fillRect(m_kind == 0 ? QRect(position, 0, 1, height()) : QRect(0, position, width(), 1), color);
}

} // namespace qm
