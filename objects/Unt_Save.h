#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qm {

// The name entry dialog: one small modal dialog in which every name the user
// gives (kinds, templates, data object kinds and fields) is typed. The caller
// creates it with its own caption, may preset the text, reads Text() after
// exec() returned Accepted, and trims it before storing.
class TfrmSave : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSave(const QString &caption, QWidget *parent = nullptr);

    void SetText(const QString &text);
    // The text as typed, blanks included.
    QString Text() const;
    // Keeps ":" and "." out of the name: they separate the parts of a binding
    // string, so a data object kind or field name must not contain them.
    void AttachNameKeyFilter();

    // The name as it is stored: blanks and control characters removed at
    // both ends. Empty means the dialog refuses it.
    static QString TrimmedName(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnOkClick();
    void dropSeparators();

    QLineEdit *edtValue;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    bool m_nameKeyFilter = false;
};

} // namespace qm
