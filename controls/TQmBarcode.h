#pragma once
#include "controls/BarcodeSymbol.h"
#include "controls/PrintCanvas.h"
#include "controls/TQmControl.h"

namespace qm {

// A barcode or QR code of the value the clerk types, encoded by zint. It is
// filled in as a one-line text: typed, bound, filled from a list or the
// command line; while it has the focus it shows the text being typed, else
// the symbol as it prints (or, in red, why the value cannot be encoded).
//
// Geometry: the box is the whole control. The symbol lies MMQuiet inside it;
// its modules are MMModule wide (rounded to whole dots of the device), a
// one-dimensional symbol's bars as long as the box has room for.
class TQmBarcode : public TQmControl {
    Q_OBJECT
    Q_PROPERTY(double MMWidth READ MMWidth WRITE setMMWidth)
    Q_PROPERTY(double MMHeight READ MMHeight WRITE setMMHeight)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(int Symbology READ Symbology WRITE setSymbology)
    Q_PROPERTY(double MMModule READ MMModule WRITE setMMModule)
    Q_PROPERTY(double MMQuiet READ MMQuiet WRITE setMMQuiet)
    Q_PROPERTY(int ShowText READ ShowText WRITE setShowText)
    Q_PROPERTY(qm::TFont *Font READ Font)
    Q_PROPERTY(int FontStyle READ FontStyle WRITE setFontStyle)
    Q_PROPERTY(int Rotation READ Rotation WRITE setRotation)
    Q_PROPERTY(int ErrorLevel READ ErrorLevel WRITE setErrorLevel)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ TabStop WRITE setTabStop)
    Q_PROPERTY(QString Target READ Target WRITE setTarget)
    Q_PROPERTY(QString SynControl READ SynControl WRITE setSynControl)
    Q_PROPERTY(qm::EventBinding OnChange READ OnChange WRITE setOnChange)
    Q_PROPERTY(qm::EventBinding OnKeyDown READ OnKeyDown WRITE setOnKeyDown)
public:
    Q_INVOKABLE explicit TQmBarcode(QWidget *parent = nullptr);

    // Draws the symbol on the printer at its place on the paper form;
    // nothing when the value cannot be encoded.
    void PrintSelf(PrintCanvas *canvas) override;
    // The symbol with its quiet zones is larger than the box.
    bool OverflowsBox() const override;
    ValueKind Kind() const override { return ValueKind::Text; }

    QString Text() const;
    void setText(const QString &text);
    // An index into SymbologyNames().
    int Symbology() const { return m_look.symbology; }
    void setSymbology(int symbology);
    double MMModule() const { return m_look.moduleMM; }
    void setMMModule(double mm);
    double MMQuiet() const { return m_look.quietMM; }
    void setMMQuiet(double mm);
    // 1: the human-readable text below a one-dimensional symbol.
    int ShowText() const { return m_look.showText ? 1 : 0; }
    void setShowText(int show);
    // 0 to 3: quarter turns clockwise.
    int Rotation() const { return m_look.rotation; }
    void setRotation(int rotation);
    // 0 to 3 (L, M, Q, H): QR Code's level, PDF417's security level 2 to 5.
    int ErrorLevel() const { return m_look.errorLevel; }
    void setErrorLevel(int level);

    // How the symbol is laid out, the box as the control's own.
    BarcodeLook Look() const;
    // Why the value cannot be printed as the symbol ("" when it can), naming
    // the field and the value.
    QString Refusal() const;
    // Why `value` cannot be encoded by this field's symbology, or "".
    QString RefusalOf(const QString &value) const;

private:
    class LineEdit;

    void changed();
    // The clerk leaving the field with a value that cannot be encoded is
    // told why, in the 提示 box.
    void warnOfRefusal();

    LineEdit *m_edit;
    BarcodeLook m_look;
};

} // namespace qm
