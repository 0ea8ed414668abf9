#include "designer/Editors.h"

#include "designer/ListEditors.h"
#include "designer/TextEditors.h"
#include "rtti/ControlDescription.h"

#include <QEvent>
#include <QWidget>

namespace qm {

namespace {

class WheelGuard final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->hasFocus())
            return false;
        // Handed on to the scrolling panel behind the row.
        event->ignore();
        return true;
    }
};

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
    static WheelGuard guard;
    editor->resize(kEditorColumnWidth, kEditorRowHeight);
    editor->setFixedHeight(kEditorRowHeight);
    editor->installEventFilter(&guard);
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
