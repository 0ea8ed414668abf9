#include "controls/TFont.h"

#include "common/Geometry.h"

#include <cmath>

namespace qm {

namespace {

// Windows' MulDiv: the product divided, rounded half away from zero.
int mulDiv(int number, int numerator, int denominator)
{
    return int(std::lround(double(number) * numerator / denominator));
}

int screenDpi()
{
    return int(std::lround(ScreenDpi(Axis::Vertical)));
}

// The font as the screen shows it at `zoom`.
QFont zoomed(QFont font, double zoom)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * zoom);
    else if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, int(std::lround(font.pixelSize() * zoom))));
    return font;
}

} // namespace

QColor ColorFromTColor(int color)
{
    const quint32 value = quint32(color);
    if ((value & 0xFF000000u) == 0xFF000000u) {
        switch (value & 0xFF) {
        case 5: // clWindow
        case 14: // clHighlightText
            return Qt::white;
        case 13: // clHighlight
            return QColor(0, 120, 215);
        case 15: // clBtnFace
            return QColor(240, 240, 240);
        case 16: // clBtnShadow
        case 17: // clGrayText
            return QColor(160, 160, 160);
        default:
            return Qt::black;
        }
    }
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int TColorFromColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

TFont::TFont(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
{
}

QFont TFont::font() const
{
    if (m_written)
        return *m_written;
    if (!m_owner)
        return QFont();
    // Unzoomed, the owner shows the font it inherits as it is.
    if (m_zoom == 1.0 || !m_owner->parentWidget())
        return m_owner->font();
    return m_owner->parentWidget()->font();
}

void TFont::apply(const QFont &font)
{
    m_written = font;
    if (m_owner)
        show(zoomed(font, m_zoom));
    emit Changed();
}

// The owner and its inner widgets (a field's line edit, a drop-down's box)
// take the font together: under an application style sheet (the skin) Qt
// hands no font down from a widget to its styled children.
void TFont::show(const QFont &font)
{
    m_owner->setFont(font);
    const QFont shown = m_owner->font();
    for (QWidget *inner : m_owner->findChildren<QWidget *>())
        if (!inner->isWindow())
            inner->setFont(shown);
}

void TFont::SetZoom(double zoom)
{
    if (zoom == m_zoom || !m_owner)
        return;
    const QFont shown = font();
    m_zoom = zoom;
    show(m_written || zoom != 1.0 ? zoomed(shown, zoom) : QFont());
}

QString TFont::Name() const
{
    return font().family();
}

void TFont::setName(const QString &name)
{
    QFont f = font();
    f.setFamily(name);
    apply(f);
}

int TFont::Size() const
{
    const QFont f = font();
    if (f.pointSize() > 0)
        return f.pointSize();
    return mulDiv(f.pixelSize(), 72, screenDpi());
}

void TFont::setSize(int points)
{
    QFont f = font();
    f.setPointSize(qMax(1, std::abs(points)));
    apply(f);
}

int TFont::Height() const
{
    return -mulDiv(Size(), screenDpi(), 72);
}

void TFont::setHeight(int height)
{
    setSize(mulDiv(std::abs(height), 72, screenDpi()));
}

TFont::TFontStyles TFont::Style() const
{
    const QFont f = font();
    TFontStyles style;
    style.setFlag(fsBold, f.bold());
    style.setFlag(fsItalic, f.italic());
    style.setFlag(fsUnderline, f.underline());
    style.setFlag(fsStrikeOut, f.strikeOut());
    return style;
}

void TFont::setStyle(TFontStyles style)
{
    QFont f = font();
    f.setBold(style.testFlag(fsBold));
    f.setItalic(style.testFlag(fsItalic));
    f.setUnderline(style.testFlag(fsUnderline));
    f.setStrikeOut(style.testFlag(fsStrikeOut));
    apply(f);
}

void TFont::setColor(int color)
{
    m_color = color;
    if (m_owner) {
        QPalette palette = m_owner->palette();
        const QColor c = ColorFromTColor(color);
        palette.setColor(QPalette::Text, c);
        palette.setColor(QPalette::WindowText, c);
        palette.setColor(QPalette::ButtonText, c);
        m_owner->setPalette(palette);
    }
    emit Changed();
}

} // namespace qm
