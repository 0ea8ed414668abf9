#pragma once
#include "controls/PrintCanvas.h"
#include "controls/TQmControl.h"
#include "controls/VclTypes.h"

namespace qm {

// Fixed text printed on the form. It has no window of its own: it never takes
// the focus and, when transparent, lets the scanned form show around its text.
class TQmLabel : public TQmControl {
    Q_OBJECT
    Q_PROPERTY(double MMWidth READ MMWidth WRITE setMMWidth)
    Q_PROPERTY(double MMHeight READ MMHeight WRITE setMMHeight)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(qm::TFont *Font READ Font)
    Q_PROPERTY(int FontStyle READ FontStyle WRITE setFontStyle)
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(qm::Vcl::TAlignment Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE setWordWrap)
public:
    Q_INVOKABLE explicit TQmLabel(QWidget *parent = nullptr);

    bool IsWindowed() const override { return false; }

    // Draws the value on the printer at its place on the paper form.
    void PrintSelf(PrintCanvas *canvas) override;

    QString Text() const { return m_text; }
    // Also tells the designer to refresh its grab handles: an auto-sized
    // label changes its size with its text.
    void setText(const QString &text);
    int Color() const { return m_color; }
    void setColor(int color);
    Vcl::TAlignment Alignment() const { return m_alignment; }
    void setAlignment(Vcl::TAlignment alignment);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wordWrap);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int textFlags() const;
    // Fits the label to its text, as VCL labels do: the whole text on one
    // line, or the wrapped text within the current width.
    void adjustBounds();

    QString m_text;
    int m_color = clBtnFace;
    Vcl::TAlignment m_alignment = Vcl::taLeftJustify;
    bool m_autoSize = true;
    bool m_transparent = true;
    bool m_wordWrap = false;
};

} // namespace qm
