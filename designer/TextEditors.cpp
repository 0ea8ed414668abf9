/*
 * Builds the property panel's editors out of Qt widgets. Each editor creates a properties object
 * that exposes its settings. Each constructor fits the editor to the row height and connects the
 * editor's change signal to that object's FireChange. The button edit and the drop-down edit put a
 * tool button inside their right end and place it again on every resize. TQmPopEdit shows a
 * borrowed content widget in a popup frame and, when destroyed, hands that widget back to the
 * owner it had before.
 */
#include "designer/TextEditors.h"

#include "common/EncodedText.h"

#include <QFrame>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace qm {

namespace {

// A button inside the right end of an edit, the text stopping short of it.
QToolButton *buttonInside(QLineEdit *edit)
{
    auto *button = new QToolButton(edit);
    button->setCursor(Qt::ArrowCursor);
    button->setFocusPolicy(Qt::NoFocus);
    // A right margin one row high keeps typed text from running under the button.
    edit->setTextMargins(0, 0, kEditorRowHeight, 0);
    return button;
}

void placeInside(QToolButton *button, const QLineEdit *edit)
{
    // The button is a square the edit's height minus 2, inset one pixel from the right, top and
    // bottom edges.
    const int side = edit->height() - 2;
    button->setGeometry(edit->width() - side - 1, 1, side, side);
}

// Money amounts and millimetres alike stay far inside these.
constexpr double kCurrencyLimit = 999999999.0;

} // namespace

TcxTextEdit::TcxTextEdit(QWidget *owner)
    : QLineEdit(owner)
    , m_properties(new EditorProperties(this))
{
    fitEditorToRow(this);
    connect(this, &QLineEdit::textChanged, m_properties, &EditorProperties::FireChange);
}

TcxCurrencyEditProperties::TcxCurrencyEditProperties(TcxCurrencyEdit *editor)
    : EditorProperties(editor)
    , m_editor(editor)
{
}

int TcxCurrencyEditProperties::DecimalPlaces() const
{
    return m_editor->decimals();
}

void TcxCurrencyEditProperties::setDecimalPlaces(int places)
{
    m_editor->setDecimals(places);
}

TcxCurrencyEdit::TcxCurrencyEdit(QWidget *owner)
    : QDoubleSpinBox(owner)
    , m_properties(new TcxCurrencyEditProperties(this))
{
    fitEditorToRow(this);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The range is ±999999999 with two decimals, and there are no step arrows.
    setRange(-kCurrencyLimit, kCurrencyLimit);
    setDecimals(2);
    connect(this, &QDoubleSpinBox::valueChanged, m_properties, &EditorProperties::FireChange);
}

TcxSpinEditProperties::TcxSpinEditProperties(TcxSpinEdit *editor)
    : EditorProperties(editor)
    , m_editor(editor)
{
}

int TcxSpinEditProperties::MinValue() const
{
    return m_editor->minimum();
}

void TcxSpinEditProperties::setMinValue(int value)
{
    m_editor->setMinimum(value);
}

int TcxSpinEditProperties::MaxValue() const
{
    return m_editor->maximum();
}

void TcxSpinEditProperties::setMaxValue(int value)
{
    m_editor->setMaximum(value);
}

TcxSpinEdit::TcxSpinEdit(QWidget *owner)
    : QSpinBox(owner)
    , m_properties(new TcxSpinEditProperties(this))
{
    fitEditorToRow(this);
    // The minimum is −max rather than min, so the range is symmetric.
    setRange(-std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    connect(this, &QSpinBox::valueChanged, m_properties, &EditorProperties::FireChange);
}

TQmButtonEditProperties::TQmButtonEditProperties(TQmButtonEdit *editor)
    : EditorProperties(editor)
    , m_editor(editor)
{
}

bool TQmButtonEditProperties::ReadOnly() const
{
    return m_editor->isReadOnly();
}

void TQmButtonEditProperties::setReadOnly(bool readOnly)
{
    m_editor->setReadOnly(readOnly);
}

TQmButtonEdit::TQmButtonEdit(QWidget *owner)
    : QLineEdit(owner)
    , m_properties(new TQmButtonEditProperties(this))
    , m_button(buttonInside(this))
{
    fitEditorToRow(this);
    m_button->setText(QStringLiteral("..."));
    // The button's click goes to the properties object as FireButtonClick, apart from the
    // text-change path.
    connect(m_button, &QToolButton::clicked, m_properties, &TQmButtonEditProperties::FireButtonClick);
    connect(this, &QLineEdit::textChanged, m_properties, &EditorProperties::FireChange);
}

void TQmButtonEdit::setButtonCaption(const QString &caption)
{
    m_buttonCaption = caption;
    m_button->setText(QStringLiteral("<>"));
}

void TQmButtonEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeInside(m_button, this);
}

TQmPopEdit::TQmPopEdit(QWidget *owner)
    : QLineEdit(owner)
    , m_properties(new DropDownProperties(this))
    , m_button(buttonInside(this))
    , m_popup(new QFrame(this, Qt::Popup))
{
    fitEditorToRow(this);
    // Read-only, so the text changes only through code, typically setTargetStr.
    setReadOnly(true);
    m_button->setArrowType(Qt::DownArrow);
    m_popup->setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    connect(m_button, &QToolButton::clicked, this, &TQmPopEdit::DropDown);
    connect(this, &QLineEdit::textChanged, m_properties, &EditorProperties::FireChange);
}

QString TQmPopEdit::TargetStr() const
{
    // The shown text is decoded, and TargetStr and setTargetStr convert to and from the encoded
    // form.
    return EncodeText(text());
}

void TQmPopEdit::setTargetStr(const QString &encoded)
{
    setText(DecodeText(encoded));
}

TQmPopEdit::~TQmPopEdit()
{
    // Content still in this popup is hidden and given back to its earlier owner before the popup
    // is destroyed with this edit, so it is not destroyed with it.
    if (m_content && m_content->parent() == m_popup) {
        m_content->hide();
        m_content->setParent(m_contentOwner);
    }
}

// A content still in another edit's drop-down (that edit not yet freed when
// the panel's rows are rebuilt) keeps the owner it had before that edit.
void TQmPopEdit::setPopupContent(QWidget *content)
{
    QWidget *parent = content->parentWidget();
    // When the content sits in another TQmPopEdit's popup, that edit's saved owner is kept instead
    // of its popup frame.
    auto *holder = qobject_cast<TQmPopEdit *>(parent ? parent->parentWidget() : nullptr);
    m_contentOwner = holder && holder->m_popup == parent ? holder->m_contentOwner.data() : parent;
    m_content = content;
    m_popup->layout()->addWidget(content);
    content->show();
}

QWidget *TQmPopEdit::Popup() const
{
    return m_popup;
}

void TQmPopEdit::DropDown()
{
    // The signals go first, so handlers can fill the content before the popup is sized.
    emit DroppingDown();
    m_properties->FireDropDown();
    m_popup->adjustSize();
    // The popup is at least as wide as the edit and one row high.
    const QSize size = m_popup->size().expandedTo(QSize(width(), kEditorRowHeight));
    // The popup's right edge lines up with the edit's right edge, just below the edit.
    m_popup->setGeometry(QRect(mapToGlobal(QPoint(width() - size.width(), height())), size));
    m_popup->show();
}

void TQmPopEdit::keyPressEvent(QKeyEvent *event)
{
    // Alt+Down or F4 opens the drop-down, and every other key goes to QLineEdit.
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (altDown || event->key() == Qt::Key_F4) {
        DropDown();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TQmPopEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeInside(m_button, this);
}

} // namespace qm
