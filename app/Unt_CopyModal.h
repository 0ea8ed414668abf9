#pragma once
#include <QDialog>
#include <QDomElement>
#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace qm {

class ModalTree;

// "模板另存为": the kind a template is copied into and the copy's name. The
// list offers every kind but the fixed one; "立即编辑" is remembered in
// Cfg.ini the moment it changes. Nothing else changes here: the caller
// reads the result after exec() returned Accepted.
class TfrmCopyModal : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCopyModal(const ModalTree &library, QWidget *parent = nullptr);

    // Chooses the kind's entry; none when the kind is not offered.
    void SetKind(const QDomElement &kind);
    QDomElement Kind() const;
    // The new name as it is stored: trimmed.
    QString Name() const;
    bool EditAtOnce() const;

private:
    void btnOkClick();
    void ckbEditClick(bool checked);

    QComboBox *cbbKind;
    QLineEdit *edtName;
    QCheckBox *ckbEdit;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    QList<QDomElement> m_kinds;
};

} // namespace qm
