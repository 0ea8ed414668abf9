#pragma once
#include <optional>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace qm {

// Colours as templates store them: 0x00BBGGRR, or a system colour with the
// high byte 0xFF (clWindowText, clWindow, clBtnFace...).
QColor ColorFromTColor(int color);
int TColorFromColor(const QColor &color);
constexpr int clWindowText = int(0xFF000008);
constexpr int clWindow = int(0xFF000005);
constexpr int clBlack = 0;
constexpr int clRed = 255;

// The object behind a control's "Font" property, so that documents and the
// property panel reach "Font.Name", "Font.Size", "Font.Style", "Font.Color"
// and "Font.Height". It reads and writes the owning widget's font and text
// colour; Size is in points, Height the negative character height in pixels.
class TFont : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE setName)
    Q_PROPERTY(int Size READ Size WRITE setSize)
    Q_PROPERTY(int Height READ Height WRITE setHeight)
    Q_PROPERTY(TFontStyles Style READ Style WRITE setStyle)
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int Charset READ Charset WRITE setCharset)
public:
    enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
    Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
    Q_FLAG(TFontStyles)

    explicit TFont(QWidget *owner);

    QString Name() const;
    void setName(const QString &name);
    int Size() const;
    void setSize(int points);
    int Height() const;
    void setHeight(int height);
    TFontStyles Style() const;
    void setStyle(TFontStyles style);
    int Color() const { return m_color; }
    void setColor(int color);
    int Charset() const { return m_charset; }
    void setCharset(int charset) { m_charset = charset; }

    // The font as the template holds it and hands it to the printer; the
    // owner shows it at the page's zoom.
    QFont font() const;
    void SetZoom(double zoom);

signals:
    void Changed();

private:
    void apply(const QFont &font);
    void show(const QFont &font);

    QPointer<QWidget> m_owner;
    // What was written, once anything was; before that the owner's own
    // (inherited) font.
    std::optional<QFont> m_written;
    double m_zoom = 1.0;
    int m_color = clWindowText;
    int m_charset = 134; // GB2312
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TFont::TFontStyles)

} // namespace qm
