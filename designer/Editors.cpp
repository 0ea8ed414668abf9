#include "designer/Editors.h"

#include "common/WheelFocus.h"
#include "designer/ListEditors.h"
#include "designer/TextEditors.h"
#include "rtti/ControlDescription.h"

#include <QWidget>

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
