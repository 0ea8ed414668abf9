/*
 * Each field control class is registered under its class name as a field control, together with a
 * factory that builds it on an owner widget, so that documents and the toolbox can create controls
 * by name.
 */
#include "controls/ControlRegistry.h"

#include "controls/TQmBarcode.h"
#include "controls/TQmCheck.h"
#include "controls/TQmCurEdit.h"
#include "controls/TQmEdit.h"
#include "controls/TQmEditComboBox.h"
#include "controls/TQmImage.h"
#include "controls/TQmLabel.h"
#include "controls/TQmMemo.h"
#include "rtti/ControlDescription.h"

#include <type_traits>

namespace qm {

namespace {
// The factory lambda passes `owner` to the control's constructor. The static_assert stops any
// class that does not derive from TQmControl from being registered through this path.
template <typename Control>
void registerControl(const char *name)
{
    static_assert(std::is_base_of_v<TQmControl, Control>, "only field controls are registered as such");
    RegisterClass(QString::fromLatin1(name), ClassKind::FieldControl,
                  [](QWidget *owner) -> QWidget * { return new Control(owner); });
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
    registerControl<TQmBarcode>("TQmBarcode");
}

} // namespace qm
