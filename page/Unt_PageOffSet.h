#pragma once
#include "common/Settings.h"

#include <QDialog>
#include <QSizeF>

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QPushButton;

namespace qm {

class TfrmPage;

// "偏移量设置": the calibration of one printer, chosen in the list at the
// top, or of the workstation ("本机默认", the [PrintSet] keys, what printers
// without a profile of their own print by where Cfg.ini holds them): the
// offsets read on the calibration page, the landscape fine adjustment (or
// the readings of the landscape calibration page, which fill it) and, for a
// printer, its scale. OK writes the choice's calibration (a printer's
// profile in one write, or the four [PrintSet] keys) and then, when it is
// the one the page prints by, hands the offsets to the page; Cancel writes
// nothing. A printer's profile can be copied to another printer or deleted.
class TfrmOffSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOffSet(TfrmPage *page, QWidget *parent = nullptr);

    // The printers listed besides the workstation: the installed ones and
    // those with a profile (tests list their own). The list then starts at
    // `current` when it is among them, else at the workstation.
    void SetPrinters(const QStringList &printers, const QString &current);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDoubleSpinBox *createField(const QString &name, double value, int decimals = 2);
    QString chosenPrinter() const;
    void showChoice();
    void showProfile(const PrinterProfile &profile);
    void fillAdjustmentFromReadings();
    void correctScale(bool across);
    QSizeF printedPaper() const;
    void showReadingsOfAdjustment();
    PrinterProfile shownProfile();
    void btnOKClick();
    void btnCopyClick();
    void btnDeleteClick();

    TfrmPage *m_page;
    QComboBox *cbbPrinter = nullptr;
    QDoubleSpinBox *edtOffSetX = nullptr;
    QDoubleSpinBox *edtOffSetY = nullptr;
    QDoubleSpinBox *edtLandscapeX = nullptr;
    QDoubleSpinBox *edtLandscapeY = nullptr;
    QDoubleSpinBox *edtAbeamX = nullptr;
    QDoubleSpinBox *edtAbeamY = nullptr;
    QDoubleSpinBox *edtScaleX = nullptr;
    QDoubleSpinBox *edtScaleY = nullptr;
    QDoubleSpinBox *edtMeasuredX = nullptr;
    QDoubleSpinBox *edtMeasuredY = nullptr;
    QGroupBox *grpScale = nullptr;
    QPushButton *btnCopy = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    // Whether the landscape readings were typed in this dialog: the
    // adjustment then follows them when the portrait offsets change too.
    bool m_landscapeRead = false;
    // The scale the calibration page was printed with, which the measured
    // bars correct.
    PrinterProfile m_printedWith;
};

} // namespace qm
