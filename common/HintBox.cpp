#include "common/HintBox.h"

#include <QCheckBox>

namespace qm {

void ShowHint(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::Ok, parent);
    box.exec();
}

bool AskHint(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QStringLiteral("提示"), text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    return box.exec() == QMessageBox::Ok;
}

bool AskHint(QWidget *parent, const QString &text, const QString &option, bool &ticked)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::Ok | QMessageBox::Cancel,
                    parent);
    box.setCheckBox(new QCheckBox(option, &box));
    const bool agreed = box.exec() == QMessageBox::Ok;
    ticked = box.checkBox()->isChecked();
    return agreed;
}

} // namespace qm
