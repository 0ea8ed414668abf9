#pragma once
#include <QDialog>
#include <QDomElement>

class QAction;
class QTableWidget;
class QTableWidgetItem;
class QToolBar;

namespace qm {

// "字段设置": the fields (columns) of one group object, to add, rename and
// delete. Every change goes to the store at once.
class TfrmSetTargetField : public QDialog {
    Q_OBJECT
public:
    // Lists the kind's fields with the first one focused.
    explicit TfrmSetTargetField(const QDomElement &kind, QWidget *parent = nullptr);

private:
    void addRow(const QDomElement &column);
    QDomElement columnOf(int row) const;

    void btnAddClick();
    void btnDeleteClick();
    void btnEditClick();

    QDomElement m_kind;
    QToolBar *tlbField;
    QAction *btnAdd;
    QAction *btnDelete;
    QAction *btnEdit;
    QAction *btnExit;
    QTableWidget *tblField;
};

} // namespace qm
