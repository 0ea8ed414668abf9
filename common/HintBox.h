#pragma once
#include <QMessageBox>
#include <QString>

namespace qm {

// What the program tells the clerk: a modal box captioned "提示" with OK and
// the information icon, or `icon` for a graver message.
void ShowHint(QWidget *parent, const QString &text, QMessageBox::Icon icon = QMessageBox::Information);
// A question in the same box with OK and Cancel; true for OK.
bool AskHint(QWidget *parent, const QString &text, QMessageBox::Icon icon = QMessageBox::Information);
// The same question with a check box `option` under the text, unticked at
// first; `ticked` receives whether the clerk ticked it.
bool AskHint(QWidget *parent, const QString &text, const QString &option, bool &ticked);
// A question in the same box whose two buttons are named `yes` (the default)
// and `no` (also what Escape or closing the box gives); true for `yes`.
bool ChooseHint(QWidget *parent, const QString &text, const QString &yes, const QString &no);

} // namespace qm
