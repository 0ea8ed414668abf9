#pragma once
#include "controls/PrintCanvas.h"
#include "controls/ShownPart.h"
#include "controls/TQmControl.h"
#include "controls/VclTypes.h"

#include <QDomElement>
#include <QList>
#include <QStringList>

class QEnterEvent;

namespace qm {

// Text with a drop-down list. It looks like a plain edit until the pointer
// comes over it or it takes the focus; then it shows its drop-down button.
// Geometry maps the whole control (a combo's client area is all of it).
//
// Events: OnChange when the clerk types; OnSelect when the clerk chooses an
// item (without an OnSelect handler the choice raises OnChange instead, as in
// VCL); OnDropDown just before the list opens. Text written by the program
// raises no event: whoever fills a combo calls its change handler itself.
class TQmEditComboBox : public TQmControl {
    Q_OBJECT
    Q_PROPERTY(double MMWidth READ MMWidth WRITE setMMWidth)
    Q_PROPERTY(double MMHeight READ MMHeight WRITE setMMHeight)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(qm::TFont *Font READ Font)
    Q_PROPERTY(int FontStyle READ FontStyle WRITE setFontStyle)
    Q_PROPERTY(int Color READ Color WRITE setColor)
    Q_PROPERTY(int ShrinkToFit READ ShrinkToFit WRITE setShrinkToFit)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ TabStop WRITE setTabStop)
    Q_PROPERTY(QString Target READ Target WRITE setTarget)
    Q_PROPERTY(int Init READ Init WRITE setInit)
    Q_PROPERTY(QString SynControl READ SynControl WRITE setSynControl)
    Q_PROPERTY(qm::EventBinding OnChange READ OnChange WRITE setOnChange)
    Q_PROPERTY(qm::EventBinding OnKeyDown READ OnKeyDown WRITE setOnKeyDown)
    Q_PROPERTY(qm::EventBinding OnSelect READ OnSelect WRITE setOnSelect)
    Q_PROPERTY(qm::EventBinding OnDropDown READ OnDropDown WRITE setOnDropDown)
public:
    Q_INVOKABLE explicit TQmEditComboBox(QWidget *parent = nullptr);
    ~TQmEditComboBox() override;

    // Draws the value on the printer at its place on the paper form, in a
    // smaller font where ShrinkToFit asks for it and the value is wider
    // than the combo.
    void PrintSelf(PrintCanvas *canvas) override;
    bool OverflowsBox() const override;
    // Init only fills the list: a combo listing years still holds text.
    ValueKind Kind() const override { return ValueKind::ListedText; }

    // The whole value; the combo shows at most kLongestShownLine characters
    // of it (ShownPart).
    QString Text() const;
    void setText(const QString &text);
    // 1: a value wider than the combo prints in a font made smaller until
    // it fits; 0 (the default): in the combo's own font, running on.
    int ShrinkToFit() const { return m_shrinkToFit; }
    void setShrinkToFit(int shrink);
    int Color() const { return m_color; }
    void setColor(int color);
    // 1 appends this year's neighbours and selects this year, 2 the months,
    // 3 the days; the list is not cleared first.
    int Init() const { return m_init; }
    void setInit(int kind);

    // The page clears it after loading, so no combo starts with its text
    // selected.
    void ClearSelection();

    // A bound combo lists the stored values of its field: writing Target
    // refills the list from the data object store.
    void setTarget(const QString &target) override;
    // The stored "Field" element behind an item of a bound combo's list;
    // null for any other item or index.
    QDomElement ItemField(int index) const;
    // The index of the chosen item, -1 when the text is no item's.
    int CurrentItem() const;

protected:
    // The date combos build their list from their switches (CnFont, YearSize).
    virtual QStringList DatePartItems() const { return {}; }
    // Rebuilds the list from DatePartItems(), the selected position kept.
    void RebuildList();
    int CnFont() const { return m_cnFont; }
    void setCnFont(int cnFont);

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    class ComboBox;
    class ComboLineEdit;
    class LookStyle;

    void PointerEntered();
    void PointerLeft();
    void PostPointerNotice(bool entered);
    void ItemChosen();
    void FillFromStore();

    ComboBox *m_combo;
    ShownPart m_shownPart;
    int m_shrinkToFit = 0;
    QList<QDomElement> m_itemFields;
    int m_color = clWindow;
    int m_init = 0;
    int m_cnFont = 0;
};

// The year of a date: 23 years around this one, in figures or capital digits,
// four or two digits long.
class TQmYear : public TQmEditComboBox {
    Q_OBJECT
    Q_PROPERTY(int CnFont READ CnFont WRITE setCnFont)
    Q_PROPERTY(int YearSize READ YearSize WRITE setYearSize)
public:
    Q_INVOKABLE explicit TQmYear(QWidget *parent = nullptr);
    ValueKind Kind() const override { return ValueKind::Year; }

    // 1: capital digits, else figures. Rebuilds the list.
    using TQmEditComboBox::CnFont;
    using TQmEditComboBox::setCnFont;
    // Non-zero: two-digit years, else four digits. Rebuilds the list.
    int YearSize() const { return m_yearSize; }
    void setYearSize(int yearSize);

protected:
    QStringList DatePartItems() const override;

private:
    int m_yearSize = 0;
};

// The month of a date, "01" to "12" or in the cheque capital form.
class TQmMonth : public TQmEditComboBox {
    Q_OBJECT
    Q_PROPERTY(int CnFont READ CnFont WRITE setCnFont)
public:
    Q_INVOKABLE explicit TQmMonth(QWidget *parent = nullptr);
    ValueKind Kind() const override { return ValueKind::Month; }

    // 1: cheque capital form, else figures. Rebuilds the list.
    using TQmEditComboBox::CnFont;
    using TQmEditComboBox::setCnFont;

protected:
    QStringList DatePartItems() const override;
};

// The day of a date, "01" to "31" or in the cheque capital form.
class TQmDay : public TQmEditComboBox {
    Q_OBJECT
    Q_PROPERTY(int CnFont READ CnFont WRITE setCnFont)
public:
    Q_INVOKABLE explicit TQmDay(QWidget *parent = nullptr);
    ValueKind Kind() const override { return ValueKind::Day; }

    // 1: cheque capital form, else figures. Rebuilds the list.
    using TQmEditComboBox::CnFont;
    using TQmEditComboBox::setCnFont;

protected:
    QStringList DatePartItems() const override;
};

} // namespace qm
