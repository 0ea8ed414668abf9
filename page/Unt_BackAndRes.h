#pragma once
#include "page/BackupFile.h"

#include <QDialog>
#include <QDomDocument>

#include <functional>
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

class TargetStore;

enum class BackAndResMode { Backup, Restore };

// "备份" and "还原": the clerk ticks categories, templates and data objects
// and chooses the backup file. A backup offers the library and the store; a
// restore offers what the chosen file holds once it has been read.
class TfrmBackAndRes : public QDialog {
    Q_OBJECT
public:
    // `library` is the library index in memory and `saveLibrary` writes it
    // to its file; a restore changes both and the store.
    TfrmBackAndRes(BackAndResMode mode, QDomDocument library, std::function<void()> saveLibrary, TargetStore &store,
                   QWidget *parent = nullptr);
    ~TfrmBackAndRes() override;

private:
    void arrangeParts();
    void fillRows(const BackupRows &rows);
    void btnPathClick();
    // The restore's preview: the file's categories and data objects; a file
    // that is not a backup is reported and leaves the lists and path empty.
    void ShowBackup(const QString &path);
    void btnOKClick();
    bool RunBackup();
    bool RunRestore();
    BackupRows tickedRows() const;
    void startProgress();
    void step();
    void showMessage(const QString &text);

    BackAndResMode m_mode;
    QDomDocument m_library;
    std::function<void()> m_saveLibrary;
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
