#pragma once
#include "library/HistoryFile.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDialog>
#include <QHash>
#include <QSet>
#include <QTime>

#include <functional>

class QAction;
class QDateEdit;
class QLabel;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

// One print record as the grid shows it.
struct HistoryRow {
    HistoryFile::Id kind = 0;
    HistoryFile::Id record = 0;
    QString itemId;
    QString name;
    QString file;
    QDate date;
    QTime time;
    QString dateText;
    QString timeText;
};

// The grid's rows: "打印日期", "模板名称", then hidden "打印时间" and "文件".
class HistoryRows : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetRows(QList<HistoryRow> rows);
    const QList<HistoryRow> &Rows() const { return m_rows; }
    void RemoveRowAt(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<HistoryRow> m_rows;
};

// The print history dialog: the history kinds and their templates in a
// tree, the records of what is chosen there (or of a date range) in a grid,
// newest first. The focused record's snapshot is shown in the page as a
// preview; "打开" or a double click closes the dialog with it. "删除" and
// "清空" name what they delete and ask first; records go with their recent
// entries, and a snapshot goes with the last record naming it.
class TfrmHistory : public QDialog {
    Q_OBJECT
public:
    // The main window's RemoveRecentEntries: drops the recent entries of a
    // snapshot from this dialog's history and from the side bar.
    using RemoveRecent = std::function<void(const QString &file, HistoryFile &history)>;
    // Shows a snapshot in the page. Without it (the page is being designed
    // and must keep its design) nothing is previewed and nothing opened.
    using Preview = std::function<void(const QString &file)>;

    // Reads History.xml; throws QmError naming it when it cannot.
    TfrmHistory(RemoveRecent removeRecent, Preview preview, QWidget *parent = nullptr);

    // The focused row's snapshot name; empty without a focused row.
    QString FocusedFile() const;

private:
    void createTools();
    void createTree();
    void createGrid();
    void loadRecords();
    void fillTree();
    QString decodedName(const QString &encoded);

    // Fills the grid from the tree's choice, or with `byDate` from the date
    // range, both days included.
    void fillGrid(bool byDate);
    void tvHistoryChange();
    void btnSearchClick();
    void tblHistoryFocusedRecordChanged();
    void btnOpenClick();
    void btnDeleteClick();
    void btnClearClick();
    // Records leave with their recent entries and snapshots, last first.
    void removeRecords(HistoryFile::Id kind, const std::function<bool(const HistoryRow &)> &goes);
    void releaseSnapshot(const QString &file);
    // The question naming what 清空 deletes; empty when no record goes.
    QString clearQuestion(const QTreeWidgetItem *chosen) const;
    void save();

    RemoveRecent m_removeRecent;
    Preview m_preview;
    HistoryFile m_history;
    // Each kind's records in file order.
    QHash<HistoryFile::Id, QList<HistoryRow>> m_records;
    QHash<QString, QString> m_names;
    // How many records name each snapshot.
    QHash<QString, int> m_snapshotUses;
    // Pictures of the snapshots deleted since the last save: they go with
    // it unless another snapshot names them.
    QSet<QString> m_unneededPictures;

    QAction *btnOpen = nullptr;
    QAction *btnDelete = nullptr;
    QAction *btnClear = nullptr;
    QAction *btnExit = nullptr;
    QTreeWidget *tvHistory = nullptr;
    QTreeWidgetItem *m_root = nullptr;
    QDateEdit *dedtBegin = nullptr;
    QDateEdit *dedtEnd = nullptr;
    QTableView *tblHistory = nullptr;
    HistoryRows *m_rows = nullptr;
};

} // namespace qm
