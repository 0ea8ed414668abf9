#pragma once
#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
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

    // What exec() returns when the clerk chose "打印校准页": the printer
    // shown is then current, and nothing is printed.
    static constexpr int Calibrate = 2;
    // From now on the prompt says so when the printer shown is not
    // calibrated (PrinterIsCalibrated) and offers "打印校准页".
    void OfferCalibration();

    // 确定: the printer the list shows is the one the job goes to, made
    // current and kept as the last used.
    void accept() override;

private:
    void selectStartPrinter(const QStringList &printers, const QString &systemDefault);
    void cbbPrintListChange();
    void ckbNotShowClick(bool checked);
    void showError(const QString &text);
    void showCalibration();

    QString m_key;
    PrintSwitchWriter m_writePrintSwitch;
    QComboBox *cbbPrintList = nullptr;
    QCheckBox *ckbNotShow = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QLabel *lblNotCalibrated = nullptr;
    QPushButton *btnCalibrate = nullptr;
    bool m_offerCalibration = false;
};

// The prompt before printing when its switch ([PrintSet] `key`) is on, with
// the installed printers: true when the clerk chose 确定 (the printer shown
// is then the one jobs go to) or the switch is off; false for 取消. With
// `calibrate`, the prompt offers the calibration page for a printer not
// calibrated yet; choosing it runs `calibrate` on that printer, made
// current, and gives false.
bool AskBeforePrinting(const QString &key, const TfrmPrintDlg::PrintSwitchWriter &writePrintSwitch,
                       QWidget *parent, const std::function<void()> &calibrate = {});

} // namespace qm
