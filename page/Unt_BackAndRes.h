#pragma once
#include "library/BackupFile.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class ModalTree;
class TargetStore;

enum class BackAndResMode { Backup, Restore };

// "备份" and "还原": the clerk ticks categories, templates and data objects
// and chooses the backup file. A backup offers the library and the store; a
// restore offers what the chosen file holds once it has been read.
class TfrmBackAndRes : public QDialog {
    Q_OBJECT
public:
    // A restore changes the library index and its file, and the store.
    TfrmBackAndRes(BackAndResMode mode, ModalTree &library, TargetStore &store, QWidget *parent = nullptr);
    ~TfrmBackAndRes() override;

    // The restore's preview: the file's categories and data objects; a file
    // that is not a backup is reported and leaves the lists and path empty.
    void ShowBackup(const QString &path);

private:
    void arrangeParts();
    void fillRows(const BackupRows &rows);
    void btnPathClick();
    void btnOKClick();
    bool RunBackup();
    bool RunRestore();
    BackupRows tickedRows() const;
    void startProgress();
    void step();
    void showMessage(const QString &text);

    BackAndResMode m_mode;
    ModalTree &m_library;
    TargetStore &m_store;
    std::unique_ptr<BackupFile> m_backup;

    QTabWidget *tabs = nullptr;
    QTreeWidget *grdModalTree = nullptr;
    QTreeWidget *tblTarget = nullptr;
    QLineEdit *edtPath = nullptr;
    QToolButton *btnPath = nullptr;
    QProgressBar *prgBar = nullptr;
    QCheckBox *ckbOver = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

} // namespace qm
