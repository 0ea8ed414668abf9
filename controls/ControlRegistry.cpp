#include "controls/ControlRegistry.h"

#include "controls/TQmCheck.h"
#include "controls/TQmCurEdit.h"
#include "controls/TQmEdit.h"
#include "controls/TQmEditComboBox.h"
#include "controls/TQmImage.h"
#include "controls/TQmLabel.h"
#include "controls/TQmMemo.h"
#include "rtti/ControlDescription.h"

namespace qm {

namespace {
template <typename Control>
void registerControl(const char *name)
{
    RegisterClass(QString::fromLatin1(name), [](QWidget *owner) -> QWidget * { return new Control(owner); });
}
} // namespace

void RegisterFieldControls()
{
    registerControl<TQmEdit>("TQmEdit");
    registerControl<TQmImage>("TQmImage");
    registerControl<TQmCurEdit>("TQmCurEdit");
    registerControl<TQmLabel>("TQmLabel");
    registerControl<TQmEditComboBox>("TQmEditComboBox");
    registerControl<TQmMemo>("TQmMemo");
    registerControl<TQmYear>("TQmYear");
    registerControl<TQmMonth>("TQmMonth");
    registerControl<TQmDay>("TQmDay");
    registerControl<TQmCheck>("TQmCheck");
}

} // namespace qm
