#pragma once
#include <QDialog>

class QDoubleSpinBox;
class QPushButton;

namespace qm {

class TfrmPage;

// "偏移量设置": the printer offsets measured on the calibration page and the
// fine adjustment for landscape printing, in millimetres. OK hands the
// offsets to the page and writes all four to [PrintSet]; Cancel writes
// nothing.
class TfrmOffSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOffSet(TfrmPage *page, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDoubleSpinBox *createField(const QString &name, double value);
    void btnOKClick();

    TfrmPage *m_page;
    QDoubleSpinBox *edtOffSetX = nullptr;
    QDoubleSpinBox *edtOffSetY = nullptr;
    QDoubleSpinBox *edtAbeamX = nullptr;
    QDoubleSpinBox *edtAbeamY = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

} // namespace qm
