/*
 * Builds the property panel's editors by name and gives them shared behaviour: each kind registers
 * a factory that creates it on an owner, ShowBlank and ShowsBlank set and detect the blank of a
 * mixed row, and EditorProperties fires events with its parent editor as sender.
 */
#include "designer/Editors.h"

#include "common/WheelFocus.h"
#include "designer/ListEditors.h"
#include "designer/TextEditors.h"
#include "rtti/ControlDescription.h"

#include <QWidget>

#include <limits>

namespace qm {

namespace {

template <typename Editor>
void registerEditor(const char *name)
{
    RegisterClass(QString::fromLatin1(name), ClassKind::Editor, [](QWidget *owner) -> QWidget * { return new Editor(owner); });
}

} // namespace

void RegisterEditorKinds()
{
    registerEditor<TcxTextEdit>("TcxTextEdit");
    registerEditor<TcxCurrencyEdit>("TcxCurrencyEdit");
    registerEditor<TcxSpinEdit>("TcxSpinEdit");
    registerEditor<TcxCheckComboBox>("TcxCheckComboBox");
    registerEditor<TQmComboBox>("TQmComboBox");
    registerEditor<TQmFontSet>("TQmFontSet");
    registerEditor<TQmButtonEdit>("TQmButtonEdit");
    registerEditor<TQmPopEdit>("TQmPopEdit");
    registerEditor<TQmImgCombobox>("TQmImgCombobox");
}

void fitEditorToRow(QWidget *editor)
{
    editor->resize(kEditorColumnWidth, kEditorRowHeight);
    editor->setFixedHeight(kEditorRowHeight);
    ChangeOnWheelOnlyWithFocus(editor);
}

void ShowBlank(QWidget *editor)
{
    const QString blank = QStringLiteral(" ");
    // A number editor shows the blank as its special value text one step below its old minimum,
    // e.g. minimum 0 becomes -1 shown as " ", so typing 0 is still a change.
    if (auto *number = qobject_cast<QDoubleSpinBox *>(editor)) {
        number->setMinimum(number->minimum() - 1);
        number->setSpecialValueText(blank);
        number->setValue(number->minimum());
    } else if (auto *whole = qobject_cast<QSpinBox *>(editor)) {
        // At the lowest int the minimum cannot drop, so the blank then sits on that value itself.
        if (whole->minimum() > std::numeric_limits<int>::min())
            whole->setMinimum(whole->minimum() - 1);
        whole->setSpecialValueText(blank);
        whole->setValue(whole->minimum());
    } else if (auto *list = qobject_cast<TQmComboBox *>(editor)) {
        // Clearing the remembered choice keeps a later refill from bringing the old item back;
        // index -1 then leaves nothing chosen even if some item has empty text.
        list->setStrIndex(QString());
        list->setCurrentIndex(-1);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->clear();
    }
}

bool ShowsBlank(const QWidget *editor)
{
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(editor))
        return !spin->specialValueText().isEmpty() && spin->text() == spin->specialValueText();
    // Any combo with no current item counts as blank; line edits and other kinds never do.
    if (const auto *list = qobject_cast<const QComboBox *>(editor))
        return list->currentIndex() < 0;
    return false;
}

EditorProperties::EditorProperties(QWidget *editor)
    : QObject(editor)
{
}

void EditorProperties::FireChange() const
{
    fire(m_onChange);
}

void EditorProperties::fire(const EventBinding &binding) const
{
    binding.Fire(parent());
}

} // namespace qm
