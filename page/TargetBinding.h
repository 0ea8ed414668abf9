#pragma once
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QWidget;

namespace qm {

class TfrmPage;
class TQmControl;
class TQmEditComboBox;

// Values for the controls of a binding group: (control name, value) pairs.
using ChosenValues = QList<QPair<QString, QString>>;

// The dialog in which the clerk picks a record of a data object. It opens on
// the kind `encodedKind`, reads the bound fields from `encodedTarget` and, when
// the clerk confirms, hands back the record's values; false when cancelled.
// The dialog lives above the page: start-up installs it.
using TargetChooser = std::function<bool(QWidget *parent, const QString &encodedKind,
                                         const QString &encodedTarget, ChosenValues &values)>;
void InstallTargetChooser(TargetChooser chooser);

// F2 in a bound control: the clerk picks a record and every control of the
// binding group takes its field's value, `control` last.
void ChooseRecordFor(TfrmPage &page, TQmControl &control);

// Fills the named controls of `page` that belong to the binding group
// `target` (the same encoded Target text) and whose class names the property
// a bound value goes to; the others are passed over. `last`, when named, is
// filled after all others. A filled combo runs its change handler.
void FillBindingGroup(TfrmPage &page, const QString &target, const ChosenValues &values,
                      const TQmControl *last = nullptr);

// The values of the record behind the combo's chosen item, for every control
// its binding names: the same record's value of each control's field.
ChosenValues SameRecordValues(const TQmEditComboBox &combo);

// Keeps the value of a bound control of a class that takes part in saving:
// with `storing` on a value new to a single object becomes a record of it;
// either way a kind the binding names but the store lacks is created.
void SaveBoundValue(TQmControl &control, bool storing);

} // namespace qm
