#pragma once
#include <QDomElement>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace qm {

class TQmControl;

// The binding panel: the property panel shows it as the drop-down of the
// "Target" row. One row per control of the page that can be bound, a kind
// chosen above them and a field chosen per row; 确定 gives every control with
// a field the same binding string and takes the controls whose field was
// cleared out of the group.
class TfrmSetTarget : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSetTarget(QWidget *parent = nullptr);

    // The edit that shows the binding string being edited (the row's editor).
    void SetCurrentEditor(QLineEdit *editor);
    QLineEdit *CurrentEditor() const { return m_editor; }
    // Fills the panel for the current editor's binding string: the kinds of
    // the store, a row for each edit, memo and plain combo of `controls` (in
    // their order), `edited`'s row marked.
    void Prepare(const QList<TQmControl *> &controls, const QObject *edited);

    QComboBox *KindBox() const { return cbbTarget; }
    QTableWidget *Rows() const { return tblSetTarget; }
    // The field choice of a row.
    QComboBox *FieldBox(int row) const;

signals:
    // A control's Target changed by 确定 (encoded texts before and after).
    void TargetEdited(QObject *control, const QString &before, const QString &after);

private:
    void cbbTargetCloseUp();
    void btnOkClick();
    void btnSetClick();
    void fillFieldChoices();
    void showField(int row, const QString &field);
    QString editedKind() const;
    bool inEditedGroup(const TQmControl *control) const;
    QString listedField(const TQmControl *control) const;
    void closePopup();

    QComboBox *cbbTarget;
    QTableWidget *tblSetTarget;
    QPushButton *btnSet;
    QPushButton *btnOk;
    QPointer<QLineEdit> m_editor;
    QList<QPointer<TQmControl>> m_controls;
    QList<bool> m_oldGroup;
    QStringList m_fieldChoices;
};

} // namespace qm
