/*
 * Each function builds a modal QMessageBox with the shared caption on the stack, runs exec(), and
 * reads the answer from it before the box goes out of scope.
 */
#include "common/HintBox.h"

#include <QCheckBox>
#include <QPushButton>

namespace qm {

namespace {

const QString kCaption = QStringLiteral("提示");

} // namespace

void ShowHint(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, kCaption, text, QMessageBox::Ok, parent);
    box.exec();
}

bool AskHint(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, kCaption, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    return box.exec() == QMessageBox::Ok;
}

bool AskHint(QWidget *parent, const QString &text, const QString &option, bool &ticked)
{
    QMessageBox box(QMessageBox::Information, kCaption, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    // The box owns the check box and deletes it along with itself, so its state is read after
    // exec() returns and before the box is destroyed.
    box.setCheckBox(new QCheckBox(option, &box));
    const bool agreed = box.exec() == QMessageBox::Ok;
    ticked = box.checkBox()->isChecked();
    return agreed;
}

bool ChooseHint(QWidget *parent, const QString &text, const QString &yes, const QString &no)
{
    // NoButton leaves only the two added buttons. Escape or closing picks the reject one, so
    // clickedButton is not `chosen` and the result is false.
    QMessageBox box(QMessageBox::Information, kCaption, text, QMessageBox::NoButton, parent);
    QPushButton *chosen = box.addButton(yes, QMessageBox::AcceptRole);
    box.addButton(no, QMessageBox::RejectRole);
    box.setDefaultButton(chosen);
    box.exec();
    return box.clickedButton() == chosen;
}

} // namespace qm
