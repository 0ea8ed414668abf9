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

    // `printers` are the installed printers in the platform's order.
    TfrmPrintDlg(const QString &key, PrintSwitchWriter writePrintSwitch, const QStringList &printers,
                 QWidget *parent = nullptr);

    QString Key() const { return m_key; }

private:
    void selectStartPrinter(const QStringList &printers);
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

} // namespace qm
