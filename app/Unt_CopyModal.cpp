/*
 * Builds a fixed-size dialog for saving a template as a copy, with a kind chooser, a name field
 * and an "立即编辑" check box. The chooser is filled from the library's kinds except the fixed ones,
 * and m_kinds is kept in step with its entries, so one index picks the same kind in both; SetKind
 * and Kind translate through that list. The check box is written to the settings on each toggle,
 * while kind and name are checked only when "确定" is pressed.
 */
#include "app/Unt_CopyModal.h"

#include "common/HintBox.h"
#include "common/QmError.h"
#include "common/Settings.h"
#include "library/ModalTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qm {

TfrmCopyModal::TfrmCopyModal(const ModalTree &library, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCopyModal"));
    setWindowTitle(QStringLiteral("模板另存为"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    setFixedSize(398, 166);

    auto *lblKind = new QLabel(QStringLiteral("另存到"), this);
    lblKind->setGeometry(40, 26, 60, 20);
    cbbKind = new QComboBox(this);
    cbbKind->setObjectName(QStringLiteral("cbbKind"));
    cbbKind->setGeometry(110, 24, 180, 22);
    lblKind->setBuddy(cbbKind);
    auto *lblName = new QLabel(QStringLiteral("新名称"), this);
    lblName->setGeometry(40, 60, 60, 20);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setGeometry(110, 58, 180, 22);
    lblName->setBuddy(edtName);
    ckbEdit = new QCheckBox(QStringLiteral("立即编辑"), this);
    ckbEdit->setObjectName(QStringLiteral("ckbEdit"));
    ckbEdit->setGeometry(110, 90, 120, 20);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(200, 126, 75, 25);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(296, 126, 75, 25);
    // Enter belongs to "确定" wherever the focus is, also on "取消".
    btnCancel->setAutoDefault(false);
    // The tab order starts at the name field, where the focus is placed, even though the kind
    // chooser sits above it.
    setTabOrder(edtName, cbbKind);
    setTabOrder(cbbKind, ckbEdit);
    setTabOrder(ckbEdit, btnOk);
    setTabOrder(btnOk, btnCancel);

    for (const QDomElement &kind : library.Kinds()) {
        if (ModalTree::IsFixed(kind))
            continue;
        m_kinds << kind;
        cbbKind->addItem(ModalTree::Caption(kind));
    }
    // No kind is chosen at first, so the clerk must pick one unless the caller uses SetKind.
    // btnOkClick refuses index -1.
    cbbKind->setCurrentIndex(-1);
    ckbEdit->setChecked(ReadCopyModalEdit());

    connect(btnOk, &QPushButton::clicked, this, &TfrmCopyModal::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ckbEdit, &QCheckBox::toggled, this, &TfrmCopyModal::ckbEditClick);
    edtName->setFocus();
}

void TfrmCopyModal::SetKind(const QDomElement &kind)
{
    // A kind that is not in the list gives indexOf -1, which clears the selection.
    cbbKind->setCurrentIndex(int(m_kinds.indexOf(kind)));
}

QDomElement TfrmCopyModal::Kind() const
{
    // With no selection, value() at index -1 returns a null QDomElement.
    return m_kinds.value(cbbKind->currentIndex());
}

QString TfrmCopyModal::Name() const
{
    return TrimName(edtName->text());
}

bool TfrmCopyModal::EditAtOnce() const
{
    return ckbEdit->isChecked();
}

void TfrmCopyModal::btnOkClick()
{
    // The kind is checked before the name, and the focus goes to whichever field is at fault.
    if (cbbKind->currentIndex() < 0) {
        ShowHint(this, QStringLiteral("请选择要另存的分类！"));
        cbbKind->setFocus();
    } else if (Name().isEmpty()) {
        ShowHint(this, QStringLiteral("请输入新模板名称！"));
        edtName->setFocus();
    } else {
        accept();
    }
}

void TfrmCopyModal::ckbEditClick(bool checked)
{
    try {
        // A failed write is reported, but the check box keeps its new state.
        WriteCopyModalEdit(checked);
    } catch (const QmError &error) {
        ShowHint(this, error.message());
    }
}

} // namespace qm
