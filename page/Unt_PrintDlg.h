#pragma once
#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace qm {

// The prompt before printing ("您确认打印吗？"): the clerk may choose the
// printer, switch the prompt off, or cancel. It stands for one switch of
// [PrintSet], "Print" or "PrintZero".
class TfrmPrintDlg : public QDialog {
    Q_OBJECT
public:
    // Writes a print switch and ticks its menu item: the main window's
    // WritePrintSwitch.
    using PrintSwitchWriter = std::function<void(const QString &key, bool value)>;

    // `printers` are the installed printers in the platform's order,
    // `systemDefault` the system's default printer (empty for none). The
    // list starts at the system's default, else at the printer last used
    // ([PrintSet] "DefaultPrint"), else at the first.
    TfrmPrintDlg(const QString &key, PrintSwitchWriter writePrintSwitch, const QStringList &printers,
                 const QString &systemDefault = QString(), QWidget *parent = nullptr);

    QString Key() const { return m_key; }

    // 确定: the printer the list shows is the one the job goes to, made
    // current and kept as the last used.
    void accept() override;

private:
    void selectStartPrinter(const QStringList &printers, const QString &systemDefault);
    void cbbPrintListChange();
    void ckbNotShowClick(bool checked);
    void showError(const QString &text);

    QString m_key;
    PrintSwitchWriter m_writePrintSwitch;
    QComboBox *cbbPrintList = nullptr;
    QCheckBox *ckbNotShow = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

// The prompt before printing when its switch ([PrintSet] `key`) is on, with
// the installed printers: true when the clerk chose 确定 (the printer shown
// is then the one jobs go to) or the switch is off; false for 取消.
bool AskBeforePrinting(const QString &key, const TfrmPrintDlg::PrintSwitchWriter &writePrintSwitch,
                       QWidget *parent);

} // namespace qm
