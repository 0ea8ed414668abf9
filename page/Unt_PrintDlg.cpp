/*
 * Builds the confirmation prompt shown before printing and chooses the printer that the job will
 * go to. The list starts at the system default printer, then at the last printer used, then at the
 * first entry. The shown printer becomes current only through cbbPrintListChange, which runs on a
 * list change, on OK or on the calibrate button. The checkbox writes the prompt's switch through
 * the writer passed in. AskBeforePrinting skips the prompt when the switch is off and otherwise
 * maps the dialog's result to true or false.
 */
#include "page/Unt_PrintDlg.h"

#include "common/HintBox.h"
#include "common/QmError.h"
#include "common/Settings.h"
#include "page/PrintPipeline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStyle>

namespace qm {

namespace {

// The comparison ignores case. An empty name never matches, so it gives -1.
int indexNamed(const QStringList &printers, const QString &name)
{
    for (int i = 0; i < printers.size() && !name.isEmpty(); ++i)
        if (printers.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

TfrmPrintDlg::TfrmPrintDlg(const QString &key, PrintSwitchWriter writePrintSwitch, const QStringList &printers,
                           const QString &systemDefault, QWidget *parent)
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

    lblNotCalibrated = new QLabel(QStringLiteral("这台打印机尚未校准，打印位置可能不准。"), this);
    lblNotCalibrated->setObjectName(QStringLiteral("lblNotCalibrated"));
    btnCalibrate = new QPushButton(QStringLiteral("打印校准页"), this);
    btnCalibrate->setObjectName(QStringLiteral("btnCalibrate"));
    // The calibration row stays hidden until OfferCalibration turns the offer on.
    lblNotCalibrated->hide();
    btnCalibrate->hide();

    auto *layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(cbbPrintList, 0, 1);
    layout->addWidget(question, 1, 1);
    auto *calibration = new QHBoxLayout;
    calibration->addWidget(lblNotCalibrated);
    calibration->addStretch();
    calibration->addWidget(btnCalibrate);
    layout->addLayout(calibration, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ckbNotShow);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons, 3, 0, 1, 2);

    // The signals are connected only after the starting index is set, so building the dialog
    // neither changes the current printer nor writes DefaultPrint.
    selectStartPrinter(printers, systemDefault);
    connect(cbbPrintList, &QComboBox::currentIndexChanged, this, &TfrmPrintDlg::cbbPrintListChange);
    connect(ckbNotShow, &QCheckBox::clicked, this, &TfrmPrintDlg::ckbNotShowClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnCalibrate, &QPushButton::clicked, this, [this] {
        // done() bypasses accept(), so the shown printer is made current here before the dialog
        // closes with Calibrate. Calibrate is 2, different from Accepted (1) and Rejected (0).
        cbbPrintListChange();
        done(Calibrate);
    });
}

void TfrmPrintDlg::OfferCalibration()
{
    m_offerCalibration = true;
    showCalibration();
}

void TfrmPrintDlg::showCalibration()
{
    const QString name = cbbPrintList->currentText();
    // Nothing is offered when the list is empty or the shown printer is already calibrated.
    const bool offer = m_offerCalibration && !name.isEmpty() && !PrinterIsCalibrated(name);
    lblNotCalibrated->setVisible(offer);
    btnCalibrate->setVisible(offer);
}

void TfrmPrintDlg::selectStartPrinter(const QStringList &printers, const QString &systemDefault)
{
    cbbPrintList->addItems(printers);
    int index = indexNamed(printers, systemDefault);
    if (index < 0)
        index = indexNamed(printers, ReadDefaultPrint());
    // An empty printer list keeps the index at -1, so the combo box shows no entry.
    if (index < 0 && !printers.isEmpty())
        index = 0;
    cbbPrintList->setCurrentIndex(index);
}

// The shown printer becomes current and, when it changed, the last used.
void TfrmPrintDlg::cbbPrintListChange()
{
    showCalibration();
    const QString name = cbbPrintList->currentText();
    if (name.isEmpty())
        return;
    SetCurrentPrinter(name);
    // DefaultPrint is written only when the name differs from the stored one, which avoids a
    // settings write on every OK.
    if (name == ReadDefaultPrint())
        return;
    try {
        WriteDefaultPrint(name);
    } catch (const QmError &error) {
        // The printer has already been made current, so a failed write is only reported and the
        // dialog goes on.
        showError(error.message());
    }
}

void TfrmPrintDlg::accept()
{
    cbbPrintListChange();
    QDialog::accept();
}

void TfrmPrintDlg::ckbNotShowClick(bool checked)
{
    try {
        // A ticked box means "do not show again", so the switch is written as false.
        m_writePrintSwitch(m_key, !checked);
    } catch (const QmError &error) {
        showError(error.message());
    }
}

void TfrmPrintDlg::showError(const QString &text)
{
    ShowHint(this, text);
}

bool AskBeforePrinting(const QString &key, const TfrmPrintDlg::PrintSwitchWriter &writePrintSwitch,
                       QWidget *parent, const std::function<void()> &calibrate)
{
    // With the switch off, printing proceeds without asking.
    if (!ReadPrintSwitch(key))
        return true;
    TfrmPrintDlg prompt(key, writePrintSwitch, QPrinterInfo::availablePrinterNames(),
                        QPrinterInfo::defaultPrinterName(), parent);
    if (calibrate)
        prompt.OfferCalibration();
    const int answer = prompt.exec();
    if (answer == TfrmPrintDlg::Calibrate)
        calibrate();
    // Calibrate also makes this return false, so nothing is printed.
    return answer == QDialog::Accepted;
}

} // namespace qm
