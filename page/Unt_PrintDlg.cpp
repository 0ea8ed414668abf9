#include "page/Unt_PrintDlg.h"

#include "common/QmError.h"
#include "common/Settings.h"
#include "page/PrintPipeline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace qm {

TfrmPrintDlg::TfrmPrintDlg(const QString &key, PrintSwitchWriter writePrintSwitch, const QStringList &printers,
                           QWidget *parent)
    : QDialog(parent)
    , m_key(key)
    , m_writePrintSwitch(std::move(writePrintSwitch))
{
    setObjectName(QStringLiteral("frmPrintDlg"));
    setWindowTitle(QStringLiteral("提示"));

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("imgIcon"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    cbbPrintList = new QComboBox(this);
    cbbPrintList->setObjectName(QStringLiteral("cbbPrintList"));
    cbbPrintList->setEditable(false);
    cbbPrintList->setMinimumWidth(240);
    auto *question = new QLabel(QStringLiteral("您确认打印吗？"), this);
    question->setObjectName(QStringLiteral("lblQuestion"));
    ckbNotShow = new QCheckBox(QStringLiteral("不再提示"), this);
    ckbNotShow->setObjectName(QStringLiteral("ckbNotShow"));
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(cbbPrintList, 0, 1);
    layout->addWidget(question, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ckbNotShow);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons, 2, 0, 1, 2);
    setFixedSize(sizeHint());

    selectStartPrinter(printers);
    connect(cbbPrintList, &QComboBox::currentIndexChanged, this, &TfrmPrintDlg::cbbPrintListChange);
    connect(ckbNotShow, &QCheckBox::clicked, this, &TfrmPrintDlg::ckbNotShowClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPrintDlg::selectStartPrinter(const QStringList &printers)
{
    cbbPrintList->addItems(printers);
    int index = -1;
    const QString wanted = ReadDefaultPrint();
    for (int i = 0; i < printers.size() && index < 0 && !wanted.isEmpty(); ++i)
        if (printers.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            index = i;
    if (index < 0)
        index = printers.indexOf(CurrentPrinterName());
    cbbPrintList->setCurrentIndex(index);
}

void TfrmPrintDlg::cbbPrintListChange()
{
    const QString name = cbbPrintList->currentText();
    SetCurrentPrinter(name);
    try {
        WriteDefaultPrint(name);
    } catch (const QmError &error) {
        showError(error.message());
    }
}

void TfrmPrintDlg::ckbNotShowClick(bool checked)
{
    try {
        m_writePrintSwitch(m_key, !checked);
    } catch (const QmError &error) {
        showError(error.message());
    }
}

void TfrmPrintDlg::showError(const QString &text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::Ok, this);
    box.exec();
}

} // namespace qm
