#pragma once
#include "targets/TargetStore.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QShortcut;
class QToolBar;

namespace qm {

class RecordsGrid;
class RecordsModel;

// The data object dialog "选择对象": the single objects (历史记录对象) and the
// group objects (基本信息对象) in two lists, the records of the chosen kind in
// an editable grid. In managing mode the clerk keeps kinds and records; in
// choosing mode (F2 in a bound control) one record is picked, and its values
// go to the controls the binding names. Every change goes to the store at
// once; Cancel undoes nothing.
class TfrmChooseTarget : public QDialog {
    Q_OBJECT
public:
    // Choosing mode, both lists filled in store order.
    explicit TfrmChooseTarget(QWidget *parent = nullptr);

    // The kind of that encoded name, looked for in the history list first,
    // is selected and loaded; empty selects the history list's first entry.
    void Preselect(const QString &encodedKind);
    // 0 choosing, 1 managing.
    void SetMode(int mode);
    // The encoded binding string of the control that asks (choosing mode).
    void SetTargetStr(const QString &encodedTarget);
    // After exec() == Accepted in choosing mode: for each entry of the
    // binding whose field is a column of the grid, the control's name and
    // the current row's value in that column.
    QList<QPair<QString, QString>> ChosenValues() const;

public slots:
    // Closing with Cancel keeps nothing that is still being typed in a cell.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    QMenu *buildKindMenu(QListWidget *list, const QString &name);
    void fillKindLists();
    QListWidgetItem *addEntry(QListWidget *list, const QDomElement &kind);
    QListWidgetItem *selectedEntry(QListWidget *list) const;
    QListWidget *listOfType(KindType type) const;
    void selectEntry(QListWidgetItem *entry);
    void loadRecords(const QDomElement &kind);

    void lstSelectionChanged(QListWidget *list);
    void mniAddClick(QListWidget *list);
    void mniDeleteClick(QListWidget *list);
    void mniEditClick(QListWidget *list);
    void mniToGroupClick();
    void mniToSingleClick();
    void mniImportClick();
    void moveEntry(QListWidgetItem *entry, KindType type);

    void btnDeleteClick();
    void btnClearClick();
    void btnFieldClick();
    void btnOkClick();
    void tblTagetDblClick();
    void tblTagetValidate(int row, int column, const QString &value);
    void deleteRecord(const Record &record);

    int m_mode = 0;
    QString m_targetStr;
    QList<QPair<QString, QString>> m_chosen;

    QListWidget *lstSimple;
    QListWidget *lstKind;
    QMenu *pmnSimple;
    QMenu *pmnKind;
    QToolBar *tlbTarget;
    QAction *btnDelete;
    QAction *btnClear;
    QAction *btnExit;
    QAction *btnField;
    RecordsGrid *tblTaget;
    RecordsModel *m_records;
    QLabel *lblHint;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    QShortcut *m_enterChooses;
};

} // namespace qm
