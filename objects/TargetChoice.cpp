/*
 * Registers a chooser callback that opens the choose dialog in choosing mode, preselects the
 * encoded kind and hands back the picked control values only when the dialog is accepted.
 */
#include "objects/TargetChoice.h"

#include "objects/Unt_ChooseTarget.h"
#include "page/TargetBinding.h"

namespace qm {

void InstallChooseTargetDialog()
{
    InstallTargetChooser([](QWidget *parent, const QString &encodedKind, const QString &encodedTarget,
                            ChosenValues &values) {
        TfrmChooseTarget dialog(parent);
        dialog.Preselect(encodedKind);
        dialog.SetMode(0);
        dialog.SetTargetStr(encodedTarget);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        values = dialog.ChosenValues();
        return true;
    });
}

} // namespace qm
