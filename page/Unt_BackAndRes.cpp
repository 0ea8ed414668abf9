/*
 * Dialog for both backing up and restoring templates and data-object kinds. In backup mode its
 * rows come from the library and the store as soon as it is built. In restore mode they come from
 * the file chosen through btnPathClick, which ShowBackup opens into m_backup. btnOKClick needs a
 * path, then RunBackup or RunRestore reads the ticked rows and advances the thin bar through step.
 * The dialog closes only when the run succeeds, and a restore ends with a report of what went in,
 * what was kept and what was skipped.
 */
#include "page/Unt_BackAndRes.h"

#include "common/HintBox.h"
#include "common/QmError.h"
#include "common/XmlFile.h"
#include "library/ModalTree.h"
#include "page/TemplateDocument.h"
#include "targets/TargetStore.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace qm {

namespace {

// The rows' own elements ride along with them.
constexpr int kElementRole = Qt::UserRole;

QTreeWidget *createList(const QString &name, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setColumnCount(1);
    list->setHeaderHidden(true);
    list->setSortingEnabled(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setDragDropMode(QAbstractItemView::NoDragDrop);
    return list;
}

QTreeWidgetItem *createRow(const QDomElement &element, const QString &captionElement, Qt::ItemFlags flags)
{
    auto *row = new QTreeWidgetItem;
    row->setText(0, DecodedChildText(element, captionElement));
    // Each row keeps its own element, which elementOf reads back when the ticked rows are
    // collected.
    row->setData(0, kElementRole, QVariant::fromValue(element));
    // Every row starts ticked; `flags` adds tristate to categories and childlessness to leaves.
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | flags);
    row->setCheckState(0, Qt::Checked);
    return row;
}

QDomElement elementOf(const QTreeWidgetItem *row)
{
    return row->data(0, kElementRole).value<QDomElement>();
}

// A list in a message box stays readable: the first entries, then how many
// there are in all.
QStringList shortened(const QStringList &entries)
{
    constexpr qsizetype kShown = 20;
    if (entries.size() <= kShown)
        return entries;
    // With 25 entries, the first 20 are shown, then a line giving the total of 25.
    return entries.first(kShown) << QStringLiteral("……共 %1 项").arg(entries.size());
}

QString namesOf(const QStringList &names)
{
    return shortened(names).join(QStringLiteral("、"));
}

// The end of a restore says what went in, what was left as it was because
// the library or the store had it already (so that the clerk knows to
// restore again with "重复时覆盖"), and what the backup held damaged, and why.
QString restoreMessage(const RestoreReport &report)
{
    QStringList lines;
    // Skipped items change the headline, so a partial restore never reads as a complete one.
    lines << (report.skipped.isEmpty() ? QStringLiteral("还原完成！")
                                       : QStringLiteral("还原结束，有 %1 项因备份已损坏而没有还原。").arg(report.skipped.size()));
    if (!report.restored.isEmpty())
        lines << QStringLiteral("已还原：%1").arg(namesOf(report.restored));
    if (!report.kept.isEmpty())
        lines << QStringLiteral("已存在，保留了原有的：%1").arg(namesOf(report.kept))
              << QStringLiteral("要换成备份中的，请勾选“重复时覆盖”后再还原一次。");
    if (!report.skipped.isEmpty()) {
        lines << QStringLiteral("没有还原（原有的文件保持不变）：");
        QStringList skipped;
        // Each skipped entry is a name with the reason its backup copy was refused.
        for (const auto &[name, reason] : report.skipped)
            skipped << name + QStringLiteral("：") + reason;
        lines << shortened(skipped);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TfrmBackAndRes::TfrmBackAndRes(BackAndResMode mode, ModalTree &library, TargetStore &store, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_library(library)
    , m_store(store)
{
    const bool backup = mode == BackAndResMode::Backup;
    setObjectName(QStringLiteral("frmBackAndRes"));
    setWindowTitle(backup ? QStringLiteral("备份") : QStringLiteral("还原"));

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    grdModalTree = createList(QStringLiteral("grdModalTree"), tabs);
    tblTarget = createList(QStringLiteral("tblTarget"), tabs);
    tblTarget->setRootIsDecorated(false);
    tabs->addTab(grdModalTree, QStringLiteral("  模板  "));
    tabs->addTab(tblTarget, QStringLiteral("  对象  "));

    edtPath = new QLineEdit(this);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    edtPath->setReadOnly(true);
    btnPath = new QToolButton(this);
    btnPath->setObjectName(QStringLiteral("btnPath"));
    btnPath->setText(QStringLiteral("..."));
    prgBar = new QProgressBar(this);
    prgBar->setObjectName(QStringLiteral("prgBar"));
    // A one-pixel bar: only its lime chunk shows, as a line that grows.
    prgBar->setFixedHeight(1);
    prgBar->setTextVisible(false);
    prgBar->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: transparent; }"
                                         "QProgressBar::chunk { background: lime; }"));
    prgBar->setValue(0);
    ckbOver = new QCheckBox(QStringLiteral("重复时覆盖"), this);
    ckbOver->setObjectName(QStringLiteral("ckbOver"));
    // Overwriting only means something when restoring.
    ckbOver->setVisible(!backup);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    arrangeParts();

    connect(btnPath, &QToolButton::clicked, this, &TfrmBackAndRes::btnPathClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmBackAndRes::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // A restore has no rows until a backup file has been opened.
    if (backup)
        fillRows(OfferedRows(m_library.Document(), m_store.document()));
}

TfrmBackAndRes::~TfrmBackAndRes() = default;

// The lists on top, the path below them, the thin bar above the buttons.
void TfrmBackAndRes::arrangeParts()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("路径："), this));
    pathRow->addWidget(edtPath);
    pathRow->addWidget(btnPath);
    layout->addLayout(pathRow);
    layout->addWidget(prgBar);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ckbOver);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    setFixedSize(420, 460);

}

// A category's box follows its templates' and sets them all when clicked.
void TfrmBackAndRes::fillRows(const BackupRows &rows)
{
    for (const KindRow &kind : rows.kinds) {
        // Qt::ItemIsAutoTristate makes the category box follow its children's boxes and pass a
        // click down to them.
        QTreeWidgetItem *row = createRow(kind.kind, QStringLiteral("Caption"), Qt::ItemIsAutoTristate);
        for (const TemplateRow &item : kind.templates)
            row->addChild(createRow(item.item, QStringLiteral("Caption"), Qt::ItemNeverHasChildren));
        grdModalTree->addTopLevelItem(row);
    }
    for (const TargetRow &target : rows.targets)
        tblTarget->addTopLevelItem(createRow(target.kind, QStringLiteral("KindName"), Qt::ItemNeverHasChildren));
}

void TfrmBackAndRes::btnPathClick()
{
    const bool backup = m_mode == BackAndResMode::Backup;
    QFileDialog chooser(this, windowTitle());
    chooser.setObjectName(backup ? QStringLiteral("dlgSave") : QStringLiteral("dlgOpen"));
    chooser.setAcceptMode(backup ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Restoring needs a file that exists; backing up may name a new one.
    if (!backup)
        chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setNameFilter(QStringLiteral("*.QMP"));
    chooser.setDefaultSuffix(QStringLiteral("QMP"));
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    // A backup only records where to write, while a restore opens the file at once to list its
    // contents.
    const QString path = chooser.selectedFiles().constFirst();
    if (backup)
        edtPath->setText(path);
    else
        ShowBackup(path);
}

void TfrmBackAndRes::ShowBackup(const QString &path)
{
    // Everything from a previous file is cleared first, so a file that fails to open leaves empty
    // lists and an empty path, and OK then refuses.
    grdModalTree->clear();
    tblTarget->clear();
    edtPath->clear();
    m_backup.reset();
    try {
        m_backup = std::make_unique<BackupFile>(path);
    } catch (const QmError &error) {
        showMessage(error.message());
        return;
    }
    // The path is set only after the file opened. A non-empty path in restore mode therefore means
    // m_backup is set for RunRestore.
    edtPath->setText(path);
    fillRows(OfferedRows(m_backup->Index(), m_backup->Targets()));
}

void TfrmBackAndRes::btnOKClick()
{
    const bool backup = m_mode == BackAndResMode::Backup;
    if (edtPath->text().isEmpty()) {
        showMessage(backup ? QStringLiteral("请选择备份路径！") : QStringLiteral("请选择需要还原的文件！"));
        return;
    }
    // A failed run returns false and leaves the dialog open with its rows and choices intact.
    if (backup ? RunBackup() : RunRestore())
        accept();
}

bool TfrmBackAndRes::RunBackup()
{
    // The writer is built before the bar starts. An error opening the target is then reported on
    // its own, without the "error while backing up" prefix.
    std::optional<BackupWriter> writer;
    try {
        writer.emplace(edtPath->text());
    } catch (const QmError &error) {
        showMessage(error.message());
        return false;
    }
    startProgress();
    try {
        // Write calls step back as it goes, which moves the bar and repaints.
        writer->Write(tickedRows(), [this] { step(); });
    } catch (const QmError &error) {
        showMessage(QStringLiteral("备份时发生错误！\n") + error.message());
        return false;
    }
    // The bar is filled at the end however many steps the work actually took.
    prgBar->setValue(prgBar->maximum());
    showMessage(QStringLiteral("备份完成！"));
    return true;
}

bool TfrmBackAndRes::RunRestore()
{
    startProgress();
    RestoreReport report;
    try {
        // The restore is given the library, the store and CheckTemplateBytes, which refuses
        // template bytes that would not open as a page. The overwrite box decides whether existing
        // entries are replaced or kept.
        report = RestoreBackup(*m_backup, tickedRows(), {&m_library, &m_store, CheckTemplateBytes}, ckbOver->isChecked(),
                               [this] { step(); });
    } catch (const QmError &error) {
        showMessage(QStringLiteral("还原模板时发生错误！\n") + error.message());
        return false;
    }
    prgBar->setValue(prgBar->maximum());
    showMessage(restoreMessage(report));
    return true;
}

BackupRows TfrmBackAndRes::tickedRows() const
{
    BackupRows rows;
    for (int i = 0; i < grdModalTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *kind = grdModalTree->topLevelItem(i);
        // A category counts as ticked when any of its templates is. One template of three ticked
        // makes it partially checked, which is still not Unchecked.
        KindRow row{elementOf(kind), kind->checkState(0) != Qt::Unchecked, {}};
        for (int k = 0; k < kind->childCount(); ++k)
            row.templates.append({elementOf(kind->child(k)), kind->child(k)->checkState(0) == Qt::Checked});
        rows.kinds.append(row);
    }
    for (int i = 0; i < tblTarget->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *target = tblTarget->topLevelItem(i);
        rows.targets.append({elementOf(target), target->checkState(0) == Qt::Checked});
    }
    return rows;
}

void TfrmBackAndRes::startProgress()
{
    // The bar's range is reset for every run, so a second run starts empty.
    prgBar->setMaximum(grdModalTree->topLevelItemCount() + tblTarget->topLevelItemCount() + 100);
    prgBar->setValue(0);
}

// The window stays alive while the work goes on: the bar moves and the
// window repaints, but what the clerk types or clicks waits until the work
// is done, so it can neither start it a second time nor close the dialog
// under it.
void TfrmBackAndRes::step()
{
    prgBar->setValue(prgBar->value() + 1);
    // User input is left queued rather than dropped; it is handled once the work returns to the
    // dialog's own event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmBackAndRes::showMessage(const QString &text)
{
    ShowHint(this, text);
}

} // namespace qm
