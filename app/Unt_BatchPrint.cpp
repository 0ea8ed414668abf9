/*
 * Builds the batch print dialog: a table mapping each template field to a spreadsheet column, a
 * record range, and buttons that preview, print or export that range through BatchRecords. Each
 * change of a column chooser, of the sheet or of the range's start refills the template page with
 * the range's first record through ShowRecord, which also refreshes the long-number warnings.
 * m_kept holds the page's values from construction and puts them back when the sheet changes and
 * when the dialog closes, while previewRange keeps and restores its own copy around the preview.
 * Printing and exporting share readyToRun, acceptWideFields, a BatchProgress listener and Summary.
 */
#include "app/Unt_BatchPrint.h"

#include "app/PrintedRecord.h"
#include "common/HintBox.h"
#include "common/QmError.h"
#include "common/WheelFocus.h"
#include "common/Settings.h"
#include "controls/Binding.h"
#include "controls/TQmControl.h"
#include "page/PrintPipeline.h"
#include "page/Unt_Page.h"
#include "page/Unt_PrintPreview.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

// Window title of the progress dialog.
const QString kHint = QStringLiteral("提示");
// A warning names this many records at most.
constexpr qsizetype kWideRecordsNamed = 10;

// A field as the clerk knows it: its name, the kind of control (the
// toolbox's hint) and the data object field it is bound to.
QString fieldCaption(const TQmControl *control)
{
    // Builds, for instance, the name, a full-width space and the kind, then the binding in
    // full-width brackets as kind.field.
    QString caption = control->Name();
    const QString kind = FindClassEntry(ClassNameOf(control)).firstChildElement(QStringLiteral("Hint")).text();
    // A class entry without a Hint leaves the caption as the bare name.
    if (!kind.isEmpty())
        caption += QStringLiteral("　") + kind;
    const BindingEntry binding = FindBindingEntry(control->Target(), control->Name());
    // The bracketed binding appears only when FindBindingEntry found an entry for this control's
    // name on its target.
    if (binding.found)
        caption += QStringLiteral("（%1.%2）").arg(binding.kind, binding.field);
    return caption;
}

// What a column chooser offers: no column, then every column of the sheet.
QStringList columnChoices(const BatchRecords &records)
{
    // The leading "（不填）" entry shifts every index by one: chooser index 0 stands for column -1
    // (none), and index 3 for column 2. createMapping, cbbSheetChange and the chooser handler all
    // rely on this offset.
    QStringList columns{QStringLiteral("（不填）")};
    for (int column = 0; column < records.Table().header.size(); ++column)
        columns << records.ColumnLabel(column);
    return columns;
}

// Lists spreadsheet row numbers, not record indexes: indexes {0, 2} whose records sit in rows 5
// and 9 give "5、9".
QString rowList(const BatchRecords &records, const QList<int> &indexes)
{
    QStringList rows;
    for (const int index : indexes)
        rows << QString::number(records.Table().records.at(index).row);
    return rows.join(QStringLiteral("、"));
}

// The progress of a running batch, with its cancel button, and the question
// a bad cell asks.
class BatchProgress : public BatchListener {
public:
    // The range starts as 0..1 and Continue sets the real maximum on each call, so the total does
    // not need to be known here.
    BatchProgress(QWidget *parent, const QString &doing)
        : m_progress(doing, QStringLiteral("取消"), 0, 1, parent), m_doing(doing)
    {
        m_progress.setWindowTitle(kHint);
        m_progress.setWindowModality(Qt::WindowModal);
        // The dialog only appears once the batch has run longer than 300 ms, so a short batch
        // shows no flicker.
        m_progress.setMinimumDuration(300);
        // Keeps the dialog from resetting and hiding itself when the value reaches the maximum.
        m_progress.setAutoReset(false);
    }

    // Called with the count of records done so far. The label names the next record, clamped to
    // the total: done 3 of 10 shows record 4 of 10, and done 10 of 10 shows 10 of 10. The result
    // turns false once 取消 was pressed.
    bool Continue(int done, int total) override
    {
        m_progress.setMaximum(total);
        m_progress.setLabelText(QStringLiteral("%1：第 %2 条，共 %3 条").arg(m_doing).arg(qMin(done + 1, total)).arg(total));
        // Set after the maximum so the value lies inside the new range. For a window-modal dialog
        // setValue also processes events, which is what lets a press of 取消 register between
        // records.
        m_progress.setValue(done);
        return !m_progress.wasCanceled();
    }

    bool SkipRecord(const BadCell &cell) override
    {
        // Asked over the progress, which would otherwise come up over the
        // question while the clerk decides.
        m_progress.show();
        return ChooseHint(&m_progress, cell.Message() + QStringLiteral("\n跳过这条记录继续，还是停止？"),
                          QStringLiteral("跳过"), QStringLiteral("停止"));
    }

private:
    QProgressDialog m_progress;
    QString m_doing;
};

// The records of a range as the pages of a preview, each filled onto the
// template page when it is shown.
class RecordPages : public PreviewSource {
public:
    // Maps preview pages onto records: the zero-based range 2..6 gives five pages, and page 0
    // fills record 2. It keeps only a reference to the records, so it must not outlive them;
    // previewRange holds both within one scope.
    RecordPages(const BatchRecords &records, int first, int last)
        : m_records(records), m_first(first), m_count(last - first + 1)
    {
    }
    int PageCount() const override { return m_count; }
    const TfrmPage &FillPage(int index) override
    {
        // A cell that cannot fill its record becomes a QmError, which leaves the preview and is
        // reported by btnPreviewClick.
        if (const std::optional<BadCell> bad = m_records.FillRecord(m_first + index))
            throw QmError(bad->Message());
        // Each index returns the same page object, refilled with that record.
        return m_records.Page();
    }

private:
    const BatchRecords &m_records;
    int m_first;
    int m_count;
};

} // namespace

// m_kept snapshots the page before any record fills it. m_writePrintSwitch starts as
// WritePrintSwitch until SetPrintSwitchWriter replaces it.
TfrmBatchPrint::TfrmBatchPrint(TfrmPage &page, Sheet sheet, const QString &fileName, const QDomElement &libraryItem,
                               QWidget *parent)
    : QDialog(parent), m_records(page, std::move(sheet)), m_kept(page), m_item(libraryItem), m_fileName(fileName),
      m_writePrintSwitch(WritePrintSwitch)
{
    setObjectName(QStringLiteral("frmBatchPrint"));
    setWindowTitle(QStringLiteral("批量打印"));
    resize(560, 420);

    auto *layout = new QVBoxLayout(this);
    auto *file = new QHBoxLayout;
    lblFile = new QLabel(fileCaption(), this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    file->addWidget(lblFile, 1);
    const QStringList sheets = m_records.Table().sheetNames;
    // The sheet chooser exists only for workbooks with more than one sheet. Otherwise cbbSheet
    // stays null, which ShowRecord and SheetChooser rely on.
    if (sheets.size() > 1) {
        file->addWidget(new QLabel(QStringLiteral("工作表："), this));
        cbbSheet = new QComboBox(this);
        cbbSheet->setObjectName(QStringLiteral("cbbSheet"));
        cbbSheet->addItems(sheets);
        cbbSheet->setCurrentIndex(m_records.Table().sheetIndex);
        // Connected after the initial index is set, so opening the dialog does not read the sheet
        // a second time.
        connect(cbbSheet, &QComboBox::currentIndexChanged, this, &TfrmBatchPrint::cbbSheetChange);
        file->addWidget(cbbSheet);
    }
    layout->addLayout(file);
    layout->addWidget(new QLabel(QStringLiteral("每个项目由哪一列填写（已按字段名和项目名自动对应，可修改）："), this));
    createMapping();
    layout->addWidget(tblMapping, 1);
    lblWarning = new QLabel(this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setWordWrap(true);
    lblWarning->setStyleSheet(QStringLiteral("color: #b00000;"));
    layout->addWidget(lblWarning);

    auto *range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("打印记录：从第"), this));
    edtFrom = new QSpinBox(this);
    edtFrom->setObjectName(QStringLiteral("edtFrom"));
    range->addWidget(edtFrom);
    range->addWidget(new QLabel(QStringLiteral("条到第"), this));
    edtTo = new QSpinBox(this);
    edtTo->setObjectName(QStringLiteral("edtTo"));
    range->addWidget(edtTo);
    range->addWidget(new QLabel(QStringLiteral("条"), this));
    range->addStretch();
    layout->addLayout(range);
    for (QSpinBox *edit : {edtFrom, edtTo})
        edit->setRange(1, qMax(1, m_records.Count()));
    // The range starts as every record, from 1 to Count.
    edtTo->setValue(m_records.Count());
    // Raising From past To drags To along, so From 8 with To 5 moves To to 8. The page is refilled
    // because the first record of the range changed.
    connect(edtFrom, &QSpinBox::valueChanged, this, [this](int from) {
        edtTo->setValue(qMax(from, edtTo->value()));
        ShowRecord();
    });
    // Lowering To below From pulls From down, and that change runs From's handler, which refreshes
    // the page. When neither value moves, no signal fires, so the two handlers do not loop.
    connect(edtTo, &QSpinBox::valueChanged, this, [this](int to) { edtFrom->setValue(qMin(to, edtFrom->value())); });

    lblRecord = new QLabel(this);
    lblRecord->setObjectName(QStringLiteral("lblRecord"));
    lblRecord->setWordWrap(true);
    layout->addWidget(lblRecord);
    ckbWithForm = new QCheckBox(QStringLiteral("导出 PDF 时包含底图"), this);
    ckbWithForm->setObjectName(QStringLiteral("ckbWithForm"));
    layout->addWidget(ckbWithForm);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnPreview = new QPushButton(QStringLiteral("预览"), this);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnPrint = new QPushButton(QStringLiteral("打印"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnExport = new QPushButton(QStringLiteral("导出PDF..."), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton *button : {btnPreview, btnPrint, btnExport, close}) {
        // No button becomes the default when it takes focus, so Enter in a spin box starts no
        // print or export.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(btnPreview, &QPushButton::clicked, this, &TfrmBatchPrint::btnPreviewClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmBatchPrint::btnPrintClick);
    connect(btnExport, &QPushButton::clicked, this, &TfrmBatchPrint::btnExportClick);
    // Closing goes through done, which puts the page's earlier values back.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // At opening, the page shows the first record.
    ShowRecord();
}

void TfrmBatchPrint::createMapping()
{
    // One row for each field the records can fill, with the caption in column 0 and a column
    // chooser in column 1.
    tblMapping = new QTableWidget(int(m_records.Matches().size()), 2, this);
    tblMapping->setObjectName(QStringLiteral("tblMapping"));
    tblMapping->setHorizontalHeaderLabels({QStringLiteral("模板项目"), QStringLiteral("表格列")});
    tblMapping->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tblMapping->verticalHeader()->hide();
    tblMapping->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblMapping->setSelectionMode(QAbstractItemView::NoSelection);
    const QStringList columns = columnChoices(m_records);
    for (int match = 0; match < m_records.Matches().size(); ++match) {
        const ColumnMatch &matched = m_records.Matches().at(match);
        tblMapping->setItem(match, 0, new QTableWidgetItem(fieldCaption(matched.control)));
        auto *chooser = new QComboBox(tblMapping);
        ChangeOnWheelOnlyWithFocus(chooser);
        chooser->addItems(columns);
        // An unmatched field, with column -1, selects the "（不填）" entry at index 0.
        chooser->setCurrentIndex(matched.column + 1);
        // The captured row index and the index minus one give the column, so choosing entry 1 sets
        // column 0. The page is refilled at once so the clerk sees the effect.
        connect(chooser, &QComboBox::currentIndexChanged, this, [this, match](int index) {
            m_records.SetColumn(match, index - 1);
            ShowRecord();
        });
        tblMapping->setCellWidget(match, 1, chooser);
    }
}

QString TfrmBatchPrint::fileCaption() const
{
    // Shows only the file name without its folder, together with the record count of the current
    // sheet. cbbSheetChange calls this again after switching.
    return QStringLiteral("数据文件：%1（%2 条记录）").arg(QFileInfo(m_fileName).fileName()).arg(m_records.Count());
}

void TfrmBatchPrint::cbbSheetChange(int index)
{
    Sheet sheet;
    try {
        // The sheet is read before anything changes, so a failed read leaves the records, choosers
        // and range as they were.
        sheet = ReadSpreadsheet(m_fileName, index);
    } catch (const QmError &error) {
        // Blocked so that putting the previous sheet back does not run this handler again.
        const QSignalBlocker quiet(cbbSheet);
        cbbSheet->setCurrentIndex(m_records.Table().sheetIndex);
        showMessage(error.message());
        return;
    }
    // Fields the new sheet leaves unmatched show what they held before.
    m_kept.Restore();
    m_records.SetSheet(std::move(sheet));
    lblFile->setText(fileCaption());
    const QStringList columns = columnChoices(m_records);
    for (int match = 0; match < m_records.Matches().size(); ++match) {
        QComboBox *chooser = ColumnChooser(match);
        // Blocked because clear() drops the index to -1, which would otherwise call SetColumn with
        // column -2 and refill the page halfway.
        const QSignalBlocker quiet(chooser);
        chooser->clear();
        chooser->addItems(columns);
        // Reselects from the matches SetSheet made, so automatic matching against the new columns
        // shows in the choosers.
        chooser->setCurrentIndex(m_records.Matches().at(match).column + 1);
    }
    for (QSpinBox *edit : {edtFrom, edtTo}) {
        // setRange may clamp the value and emit valueChanged, which would refill the page before
        // the range is consistent.
        const QSignalBlocker quiet(edit);
        edit->setRange(1, qMax(1, m_records.Count()));
    }
    {
        const QSignalBlocker quiet(edtFrom);
        // Blocked so that From's handler does not push To or refill the page with a stale To.
        edtFrom->setValue(1);
    }
    // Left unblocked. To's handler only pulls From down to min(To, 1), so From stays 1, and the
    // explicit ShowRecord below covers the case where no value changed.
    edtTo->setValue(m_records.Count());
    ShowRecord();
}

QComboBox *TfrmBatchPrint::ColumnChooser(int match) const
{
    return qobject_cast<QComboBox *>(tblMapping->cellWidget(match, 1));
}

// The page shows the first record of the range as it will print.
void TfrmBatchPrint::ShowRecord()
{
    // The warnings are refreshed even for an empty sheet, so old ones do not linger.
    const QStringList warnings = m_records.LongNumberWarnings();
    lblWarning->setText(warnings.join(u'\n'));
    lblWarning->setVisible(!warnings.isEmpty());
    // With no records nothing is filled, and the message names the current sheet when the workbook
    // has a chooser.
    if (m_records.Count() == 0) {
        lblRecord->setText(cbbSheet ? QStringLiteral("工作表“%1”中没有记录，请选择其他工作表。").arg(cbbSheet->currentText())
                                    : QStringLiteral("表格中没有记录。"));
        return;
    }
    // The spin boxes count from 1 and the records from 0.
    const int index = edtFrom->value() - 1;
    // FillRecord writes the record onto the template page as a side effect, which is what the
    // clerk sees.
    const std::optional<BadCell> bad = m_records.FillRecord(index);
    // On success the message names the record's spreadsheet row, not its position in the range.
    lblRecord->setText(bad ? bad->Message()
                           : QStringLiteral("模板上显示的是第 %1 行的记录。").arg(m_records.Table().records.at(index).row));
}

bool TfrmBatchPrint::readyToRun()
{
    // Checked in order, so an empty sheet is reported before a missing mapping.
    if (m_records.Count() == 0) {
        showMessage(QStringLiteral("表格中没有记录。"));
        return false;
    }
    if (!m_records.AnyColumnMatched()) {
        showMessage(QStringLiteral("请至少为一个项目选择表格列。"));
        return false;
    }
    return true;
}

void TfrmBatchPrint::btnPreviewClick()
{
    if (!readyToRun())
        return;
    // An accepted preview means "打印" was pressed there. Printing starts only after previewRange
    // returned and its guard has restored the page.
    bool print = false;
    try {
        print = previewRange();
    } catch (const QmError &error) {
        showMessage(error.message());
        return;
    }
    if (print)
        btnPrintClick();
}

bool TfrmBatchPrint::previewRange()
{
    // Leafing fills the page with record after record; afterwards it shows
    // what it showed before.
    const KeptValues shown(m_records.Page());
    // The scope guard restores the page even when FillPage throws out of the preview.
    const auto restore = qScopeGuard([&shown] { shown.Restore(); });
    // The 1-based spin values become the zero-based inclusive range: From 3 and To 7 give records
    // 2 to 6.
    RecordPages pages(m_records, edtFrom->value() - 1, edtTo->value() - 1);
    TfrmPrintPreview preview(pages, this);
    return preview.exec() == QDialog::Accepted;
}

void TfrmBatchPrint::btnPrintClick()
{
    if (!readyToRun())
        return;
    BatchOutcome outcome;
    try {
        // Declining either question returns without a message. Both run inside the try, so a
        // QmError they throw is reported too.
        if (!AskBeforePrinting(QStringLiteral("Print"), m_writePrintSwitch, this) || !acceptWideFields())
            return;
        QPrinter printer(QPrinter::HighResolution);
        OpenDefaultPrinter(printer);
        BatchProgress progress(this, QStringLiteral("正在打印"));
        outcome = PrintRecords(m_records, printer, edtFrom->value() - 1, edtTo->value() - 1, progress);
        // Runs only on the records PrintRecords reports as printed, and is skipped when
        // PrintRecords throws.
        AfterPrintedRecords(m_records, outcome.printed, m_item);
    } catch (const QmError &error) {
        // ShowRecord runs on both paths to put the range's first record back on the page after the
        // batch.
        ShowRecord();
        showMessage(error.message());
        return;
    }
    ShowRecord();
    // An empty path selects the print wording of Summary.
    showMessage(Summary(m_records, outcome, QString()));
}

void TfrmBatchPrint::btnExportClick()
{
    if (!readyToRun())
        return;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), QString(),
                                                QStringLiteral("PDF 文件 (*.pdf)"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    // The extension is added unless present in any case: "out.PDF" stays as it is and "out"
    // becomes "out.pdf".
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    ExportTo(path);
}

void TfrmBatchPrint::ExportTo(const QString &path)
{
    BatchOutcome outcome;
    try {
        if (!acceptWideFields())
            return;
        BatchProgress progress(this, QStringLiteral("正在导出"));
        // The check box decides whether the form picture is drawn into the PDF or left out.
        outcome = ExportRecords(m_records, path, ckbWithForm->isChecked() ? FormPicture::Drawn : FormPicture::Left,
                                edtFrom->value() - 1, edtTo->value() - 1, progress);
    } catch (const QmError &error) {
        ShowRecord();
        showMessage(error.message());
        return;
    }
    ShowRecord();
    showMessage(Summary(m_records, outcome, path));
}

bool TfrmBatchPrint::acceptWideFields()
{
    // Checks the same zero-based range that will be printed or exported. ShowRecord then refreshes
    // the page and labels after the check went over that range.
    QStringList records = RecordsWiderThanTheirFields(m_records, edtFrom->value() - 1, edtTo->value() - 1);
    ShowRecord();
    if (records.isEmpty())
        return true;
    // Long lists are cut: 13 records keep the first 10 plus a line saying there are 3 more.
    if (records.size() > kWideRecordsNamed) {
        const qsizetype more = records.size() - kWideRecordsNamed;
        records.resize(kWideRecordsNamed);
        records << QStringLiteral("……另有 %1 条记录").arg(more);
    }
    return AskHint(this, QStringLiteral("以下记录中有字段的内容比字段宽，会印到字段外面：\n%1\n是否继续？")
                             .arg(records.join(u'\n')));
}

QString TfrmBatchPrint::Summary(const BatchRecords &records, const BatchOutcome &outcome, const QString &exportPath)
{
    QString text;
    // An empty exportPath selects the print wording throughout. With nothing printed, the export
    // case also says that no file was written.
    if (outcome.printed.isEmpty())
        text = exportPath.isEmpty() ? QStringLiteral("没有打印任何记录。") : QStringLiteral("没有导出任何记录，没有写文件。");
    else if (exportPath.isEmpty())
        text = QStringLiteral("已打印 %1 条记录。").arg(outcome.printed.size());
    else
        text = QStringLiteral("已将 %1 条记录导出到“%2”。")
                   .arg(outcome.printed.size())
                   .arg(QDir::toNativeSeparators(exportPath));
    // For example, 5 printed with records in rows 4 and 9 skipped reads "已打印 5 条记录。" followed by
    // "跳过了 2 条记录（第 4、9 行）。".
    if (!outcome.skipped.isEmpty())
        text += QStringLiteral("\n跳过了 %1 条记录（第 %2 行）。").arg(outcome.skipped.size()).arg(rowList(records, outcome.skipped));
    // The last part names the action of the batch, either printing or exporting.
    if (outcome.stopped)
        text += QStringLiteral("\n已中途停止，其余记录没有%1。").arg(exportPath.isEmpty() ? QStringLiteral("打印")
                                                                                      : QStringLiteral("导出"));
    return text;
}

void TfrmBatchPrint::done(int result)
{
    // accept, reject and the Esc key all pass through done, so each way of closing restores the
    // page's earlier values before the dialog ends.
    m_kept.Restore();
    QDialog::done(result);
}

void TfrmBatchPrint::showMessage(const QString &text)
{
    ShowHint(this, text);
}

} // namespace qm
