#pragma once
#include "controls/PrintCanvas.h"
#include "controls/ShownPart.h"
#include "controls/TQmControl.h"
#include "controls/VclTypes.h"

#include <QStringList>

namespace qm {

// Multi-line text. Enter moves between fields as everywhere on the page, so
// the clerk breaks a line with Ctrl+Enter. Templates hold the lines as one
// comma text (DelimitedText).
class TQmMemo : public TQmControl {
    Q_OBJECT
    Q_PROPERTY(double MMWidth READ MMWidth WRITE setMMWidth)
    Q_PROPERTY(double MMHeight READ MMHeight WRITE setMMHeight)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString DelimitedText READ DelimitedText WRITE setDelimitedText)
    Q_PROPERTY(qm::Vcl::TAlignment MyAlignment READ MyAlignment WRITE setMyAlignment)
    Q_PROPERTY(qm::TFont *Font READ Font)
    Q_PROPERTY(int FontStyle READ FontStyle WRITE setFontStyle)
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ TabStop WRITE setTabStop)
    Q_PROPERTY(QString Target READ Target WRITE setTarget)
    Q_PROPERTY(QString SynControl READ SynControl WRITE setSynControl)
    Q_PROPERTY(qm::EventBinding OnChange READ OnChange WRITE setOnChange)
    Q_PROPERTY(qm::EventBinding OnKeyDown READ OnKeyDown WRITE setOnKeyDown)
public:
    Q_INVOKABLE explicit TQmMemo(QWidget *parent = nullptr);

    // Draws the value on the printer at its place on the paper form.
    void PrintSelf(PrintCanvas *canvas) override;
    ValueKind Kind() const override { return ValueKind::Text; }

    // The whole text, lines separated by "\n" ("\r\n" is accepted on writing).
    // The memo shows as much of it as its box can show and print
    // (ShownLimit, ShownPart).
    QString Text() const;
    void setText(const QString &text);
    // The lines as a list of strings knows them: a last empty line does not
    // count, so an empty memo has no lines and "\n" is one empty line.
    QStringList Lines() const;
    void setLines(const QStringList &lines);
    QString DelimitedText() const;
    void setDelimitedText(const QString &text);
    // The alignment of every paragraph, kept when the text is replaced.
    Vcl::TAlignment MyAlignment() const { return m_alignment; }
    void setMyAlignment(Vcl::TAlignment alignment);
    int Color() const { return m_color; }
    void setColor(int color);
    bool ReadOnly() const;
    void setReadOnly(bool readOnly);

    // The most characters the memo's box can show or print: as many lines
    // as fit in lines of the smallest font a field takes (5 points), each of
    // as many characters as a tenth of that size fits across, and its break.
    qsizetype ShownLimit() const;

protected:
    // A longer value than the box showed is shown anew for the new size.
    void resizeEvent(QResizeEvent *event) override;

private:
    class TextEdit;

    void applyAlignment();
    void showText(const QString &text);

    TextEdit *m_edit;
    ShownPart m_shownPart;
    int m_color = clWindow;
    Vcl::TAlignment m_alignment = Vcl::taLeftJustify;
};

} // namespace qm
