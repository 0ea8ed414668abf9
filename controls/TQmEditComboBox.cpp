#include "controls/TQmEditComboBox.h"

#include "common/EncodedText.h"
#include "common/WheelFocus.h"
#include "controls/Binding.h"
#include "targets/TargetStore.h"

#include "controls/ChineseWording.h"
#include "controls/PrintPlacement.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>

namespace qm {

namespace {

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// "01" to the last number.
QStringList twoDigitNumbers(int last)
{
    QStringList numbers;
    for (int number = 1; number <= last; ++number)
        numbers << twoDigits(number);
    return numbers;
}

// The years a date may need: three back, nineteen ahead.
QStringList yearNumbers()
{
    const int year = QDate::currentDate().year();
    QStringList years;
    for (int offset = -3; offset <= 19; ++offset)
        years << QString::number(year + offset);
    return years;
}

} // namespace

// The Qt combo inside the control. Without its drop-down look it shows only
// an edit field over its whole area, drawn like a plain edit.
class TQmEditComboBox::ComboBox final : public QComboBox {
public:
    explicit ComboBox(TQmEditComboBox *owner);

    bool DropDownLook() const { return m_dropDownLook; }
    void SetDropDownLook(bool dropDown);

protected:
    void showPopup() override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void placeLineEdit();

    TQmEditComboBox *m_owner;
    bool m_dropDownLook = false;
};

// The combo's edit field: the sunken edge of a plain edit while the combo has
// no drop-down look, and the marker of bound controls at the combo's corner.
class TQmEditComboBox::ComboLineEdit final : public QLineEdit {
public:
    ComboLineEdit(TQmEditComboBox *owner, ComboBox *combo)
        : QLineEdit(combo)
        , m_owner(owner)
        , m_combo(combo)
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const bool plainLook = !m_combo->DropDownLook();
        if (plainLook)
            QPainter(this).fillRect(rect(), palette().base());
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        if (plainLook)
            DrawEditFrame(painter, rect(), palette());
        const QRect whole(mapFrom(m_owner, QPoint(0, 0)), m_owner->size());
        m_owner->PaintTargetMark(painter, whole, m_combo->hasFocus());
        m_owner->PaintOverflowMark(painter, whole);
    }

private:
    TQmEditComboBox *m_owner;
    ComboBox *m_combo;
};

// Lays the combo out for its look. Qt places the edit field wherever the
// style says, whenever it likes, so the look has to live in the style.
class TQmEditComboBox::LookStyle final : public QProxyStyle {
public:
    LookStyle()
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
    {
    }

    // One for all combos, for as long as the application lives.
    static LookStyle *Shared()
    {
        static QPointer<LookStyle> shared;
        if (!shared) {
            shared = new LookStyle;
            shared->setParent(qApp);
        }
        return shared;
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override
    {
        const auto *combo = dynamic_cast<const ComboBox *>(widget);
        if (control == CC_ComboBox && combo && !combo->DropDownLook()) {
            if (part == SC_ComboBoxEditField)
                return option->rect;
            if (part == SC_ComboBoxArrow)
                return QRect();
        }
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
};

TQmEditComboBox::ComboBox::ComboBox(TQmEditComboBox *owner)
    : QComboBox(owner)
    , m_owner(owner)
{
    setStyle(LookStyle::Shared());
    setLineEdit(new ComboLineEdit(owner, this));
    setInsertPolicy(QComboBox::NoInsert);
    placeLineEdit();
    // The wheel over a combo the clerk is not working in scrolls the page
    // instead of changing the value.
    ChangeOnWheelOnlyWithFocus(this);
}

void TQmEditComboBox::ComboBox::SetDropDownLook(bool dropDown)
{
    if (dropDown == m_dropDownLook)
        return;
    m_dropDownLook = dropDown;
    placeLineEdit();
    update();
}

void TQmEditComboBox::ComboBox::placeLineEdit()
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    lineEdit()->setGeometry(style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this));
    const int margin = m_dropDownLook ? 0 : kEditFrameWidth;
    lineEdit()->setTextMargins(margin, margin, margin, margin);
}

void TQmEditComboBox::ComboBox::showPopup()
{
    m_owner->OnDropDown().Fire(m_owner);
    QComboBox::showPopup();
}

void TQmEditComboBox::ComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    QPainter painter(this);
    m_owner->PaintTargetMark(painter, rect(), hasFocus());
    m_owner->PaintOverflowMark(painter, rect());
}

void TQmEditComboBox::ComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    lineEdit()->update();
    m_owner->PostPointerNotice(true);
}

void TQmEditComboBox::ComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    lineEdit()->update();
    m_owner->PostPointerNotice(false);
}

TQmEditComboBox::TQmEditComboBox(QWidget *parent)
    : TQmControl(parent)
    , m_combo(new ComboBox(this))
{
    SetInner(m_combo);
    resize(145, 21);
    setColor(m_color);
    setTabStop(true);
    connect(m_combo->lineEdit(), &QLineEdit::textEdited, this, [this] { FireChange(); });
    connect(m_combo, &QComboBox::activated, this, [this] { ItemChosen(); });
}

QString TQmEditComboBox::Text() const
{
    return m_shownPart.Value(m_combo->currentText());
}

void TQmEditComboBox::setText(const QString &text)
{
    m_combo->setEditText(m_shownPart.Take(text, kLongestShownLine));
}

void TQmEditComboBox::setShrinkToFit(int shrink)
{
    m_shrinkToFit = shrink;
    update();
}

bool TQmEditComboBox::OverflowsBox() const
{
    const QString shown = m_combo->currentText();
    if (m_shrinkToFit != 0 || shown.trimmed().isEmpty())
        return false;
    return m_shownPart.IsCut(shown) || PrintedWidthMM(PrintFont(Font()), shown) > MMWidth();
}

// A combo left blank prints nothing (a date part the clerk did not choose);
// otherwise its text starts 1 mm inside the combo on both axes.
void TQmEditComboBox::PrintSelf(PrintCanvas *canvas)
{
    // What the combo shows is what can print: the rest of a longer value
    // lies beyond any paper.
    const QString text = m_combo->currentText();
    if (text.trimmed().isEmpty())
        return;
    const PrintPlacement place(this, *canvas);
    QFont font = PrintFont(Font());
    if (m_shrinkToFit != 0)
        font = ShrunkToFit(font, text, place.Width(MMWidth()), canvas->device);
    canvas->painter->setFont(font);
    DrawTextAt(canvas->painter, place.Origin(1, 1), text);
}

void TQmEditComboBox::setColor(int color)
{
    m_color = color;
    SetBackgroundColor(this, color);
}

void TQmEditComboBox::setInit(int kind)
{
    m_init = kind;
    const QDate today = QDate::currentDate();
    QString current;
    switch (kind) {
    case 1:
        m_combo->addItems(yearNumbers());
        current = QString::number(today.year());
        break;
    case 2:
        m_combo->addItems(twoDigitNumbers(12));
        current = twoDigits(today.month());
        break;
    case 3:
        m_combo->addItems(twoDigitNumbers(31));
        current = twoDigits(today.day());
        break;
    default:
        return;
    }
    m_combo->setCurrentIndex(m_combo->findText(current));
}

void TQmEditComboBox::ClearSelection()
{
    m_combo->lineEdit()->deselect();
}

void TQmEditComboBox::setTarget(const QString &target)
{
    TQmControl::setTarget(target);
    FillFromStore();
}

QDomElement TQmEditComboBox::ItemField(int index) const
{
    return m_itemFields.value(index);
}

int TQmEditComboBox::CurrentItem() const
{
    return m_combo->currentIndex();
}

void TQmEditComboBox::FillFromStore()
{
    // Refilling must not take the clerk's text away (an empty list would, and
    // so would the first item added to it).
    const QString text = m_combo->currentText();
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    m_itemFields.clear();
    const BindingEntry entry = FindBindingEntry(Target(), Name());
    const QDomElement column =
        TargetStore::FindColumn(store().FindKind(entry.kind), entry.field, Qt::CaseSensitive);
    if (entry.found && !column.isNull()) {
        for (QDomElement field = column.firstChildElement(); !field.isNull(); field = field.nextSiblingElement()) {
            if (field.tagName().compare(QLatin1String("Field"), Qt::CaseInsensitive) == 0) {
                m_combo->addItem(DecodeText(field.text()));
                m_itemFields.append(field);
            }
        }
    }
    m_combo->setCurrentIndex(-1);
    m_combo->setEditText(text);
    update();
}

void TQmEditComboBox::RebuildList()
{
    const int selected = m_combo->currentIndex();
    m_combo->clear();
    m_itemFields.clear();
    m_combo->clearEditText();
    m_combo->addItems(DatePartItems());
    m_combo->setCurrentIndex(selected);
}

void TQmEditComboBox::setCnFont(int cnFont)
{
    m_cnFont = cnFont;
    RebuildList();
}

void TQmEditComboBox::enterEvent(QEnterEvent *event)
{
    TQmControl::enterEvent(event);
    PointerEntered();
}

void TQmEditComboBox::leaveEvent(QEvent *event)
{
    TQmControl::leaveEvent(event);
    PointerLeft();
}

void TQmEditComboBox::PointerEntered()
{
    m_combo->SetDropDownLook(true);
}

void TQmEditComboBox::PointerLeft()
{
    if (!m_combo->hasFocus())
        m_combo->SetDropDownLook(false);
}

// Focus changes reach the look the way the pointer does, as notices to be
// handled after the focus change has finished.
// The inner box goes first: losing the focus on its way out it still tells
// this control, which must be whole then.
TQmEditComboBox::~TQmEditComboBox()
{
    delete m_combo;
}

void TQmEditComboBox::PostPointerNotice(bool entered)
{
    QMetaObject::invokeMethod(
        this, [this, entered] { entered ? PointerEntered() : PointerLeft(); }, Qt::QueuedConnection);
}

void TQmEditComboBox::ItemChosen()
{
    if (OnSelect().IsBound())
        OnSelect().Fire(this);
    else
        FireChange();
}

TQmYear::TQmYear(QWidget *parent)
    : TQmEditComboBox(parent)
{
    setWidth(48);
}

void TQmYear::setYearSize(int yearSize)
{
    m_yearSize = yearSize;
    RebuildList();
}

QStringList TQmYear::DatePartItems() const
{
    QStringList items;
    for (const QString &year : yearNumbers()) {
        const QString item = CnFont() == 1 ? YearToCapitals(year) : year;
        items << (m_yearSize != 0 ? item.right(2) : item);
    }
    return items;
}

TQmMonth::TQmMonth(QWidget *parent)
    : TQmEditComboBox(parent)
{
    setWidth(36);
}

QStringList TQmMonth::DatePartItems() const
{
    if (CnFont() != 1)
        return twoDigitNumbers(12);
    QStringList items;
    for (int month = 1; month <= 12; ++month)
        items << MonthToCapitals(month);
    return items;
}

TQmDay::TQmDay(QWidget *parent)
    : TQmEditComboBox(parent)
{
    setWidth(36);
}

QStringList TQmDay::DatePartItems() const
{
    if (CnFont() != 1)
        return twoDigitNumbers(31);
    QStringList items;
    for (int day = 1; day <= 31; ++day)
        items << DayToCapitals(day);
    return items;
}

} // namespace qm
