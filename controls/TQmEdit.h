#pragma once
#include "controls/PrintCanvas.h"
#include "controls/ShownPart.h"
#include "controls/TQmControl.h"
#include "controls/VclTypes.h"

namespace qm {

// Single-line text. As a money edit (MoneyChange 1 or 2) it rewrites an amount
// in capitals or in figures when the clerk leaves it, groups thousands while
// the clerk types (the page calls GroupThousands), and passes the amount on to
// the money grid named by MoneyEdit.
//
// Geometry: MMLeft and MMTop are the outer left and top (the edit has no
// inner border); MMWidth and MMHeight are the text area inside the sunken
// edge, kEditFrameWidth pixels on each side, both when read and when written.
class TQmEdit : public TQmControl {
    Q_OBJECT
    Q_PROPERTY(double MMWidth READ MMWidth WRITE setMMWidth)
    Q_PROPERTY(double MMHeight READ MMHeight WRITE setMMHeight)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(qm::TFont *Font READ Font)
    Q_PROPERTY(int FontStyle READ FontStyle WRITE setFontStyle)
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(qm::Vcl::TAlignment Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(int ShrinkToFit READ ShrinkToFit WRITE setShrinkToFit)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ TabStop WRITE setTabStop)
    Q_PROPERTY(QString Target READ Target WRITE setTarget)
    Q_PROPERTY(QString SynControl READ SynControl WRITE setSynControl)
    Q_PROPERTY(QString MoneyEdit READ MoneyEdit WRITE setMoneyEdit)
    Q_PROPERTY(int MoneyChange READ MoneyChange WRITE setMoneyChange)
    Q_PROPERTY(qm::EventBinding OnChange READ OnChange WRITE setOnChange)
    Q_PROPERTY(qm::EventBinding OnKeyDown READ OnKeyDown WRITE setOnKeyDown)
public:
    Q_INVOKABLE explicit TQmEdit(QWidget *parent = nullptr);

    // Draws the value on the printer at its place on the paper form, in a
    // smaller font where ShrinkToFit asks for it and the value is wider
    // than the edit.
    void PrintSelf(PrintCanvas *canvas) override;
    bool OverflowsBox() const override;
    // A money edit (MoneyChange not 0) holds an amount, any other edit text.
    ValueKind Kind() const override;

    // The whole value; the edit shows at most kLongestShownLine characters
    // of it (ShownPart).
    QString Text() const;
    void setText(const QString &text);
    // 1: a value wider than the edit prints in a font made smaller until it
    // fits; 0 (the default): in the edit's own font, running on.
    int ShrinkToFit() const { return m_shrinkToFit; }
    void setShrinkToFit(int shrink);
    int Color() const { return m_color; }
    void setColor(int color);
    Vcl::TAlignment Alignment() const { return m_alignment; }
    void setAlignment(Vcl::TAlignment alignment);
    bool ReadOnly() const;
    void setReadOnly(bool readOnly);
    // 0: no limit.
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int length);

    QString MoneyEdit() const { return m_moneyEdit; }
    // Linking a money grid makes this the grid's capital amount: MoneyChange
    // becomes 1, also when the link is removed.
    void setMoneyEdit(const QString &name);
    // 0 plain text, 1 amounts shown in capitals, 2 capitals turned into figures.
    int MoneyChange() const { return m_moneyChange; }
    void setMoneyChange(int mode) { m_moneyChange = mode; }

    // Puts thousands separators into a typed amount, the caret staying after
    // the character it followed. The change event stays silent meanwhile.
    void GroupThousands();

    // A money edit rewrites its amount and hands it to its money grid.
    void LeaveEdit() override;

protected:
    int FramePixels() const override { return kEditFrameWidth; }

private:
    class LineEdit;

    void ConvertMoney();
    void UpdateMoneyGrid();

    LineEdit *m_edit;
    ShownPart m_shownPart;
    int m_shrinkToFit = 0;
    QString m_moneyEdit;
    int m_moneyChange = 0;
    int m_color = clWindow;
    int m_maxLength = 0;
    Vcl::TAlignment m_alignment = Vcl::taLeftJustify;
};

} // namespace qm
