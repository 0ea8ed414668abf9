#pragma once
#include "common/Spreadsheet.h"
#include "page/BatchPrint.h"
#include "page/Unt_PrintDlg.h"

#include <QDialog>
#include <QDomElement>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace qm {

class TfrmPage;

// "批量打印": the records of a spreadsheet printed one per sheet on the
// page's template. The clerk chooses the sheet of a workbook that has
// several, checks which column fills which field (matched automatically),
// sees a record on the page, previews the range one page per record, and
// prints all records or a range in one job, or exports them into one PDF.
// Closing puts the values the page held before back.
class TfrmBatchPrint : public QDialog {
    Q_OBJECT
public:
    // `libraryItem`: the library entry of the template on the page (null for
    // a snapshot), for the after-print step of each printed record.
    TfrmBatchPrint(TfrmPage &page, Sheet sheet, const QString &fileName, const QDomElement &libraryItem,
                   QWidget *parent = nullptr);

    const BatchRecords &Records() const { return m_records; }
    QTableWidget *MappingTable() const { return tblMapping; }
    // The column chooser of a match's row.
    QComboBox *ColumnChooser(int match) const;
    // The sheets of a workbook that has several; null otherwise.
    QComboBox *SheetChooser() const { return cbbSheet; }
    QSpinBox *FromEdit() const { return edtFrom; }
    QSpinBox *ToEdit() const { return edtTo; }
    QCheckBox *WithFormBox() const { return ckbWithForm; }

    // Shows the chosen range in the print preview, one page per record;
    // "打印" there prints the range as btnPrintClick does.
    void btnPreviewClick();
    // Asks before printing as the print command does (when "Print" is on),
    // then prints the chosen range on the printer chosen there, else on the
    // printer named by "DefaultPrint".
    void btnPrintClick();
    // How the prompt's "不再提示" is stored: the main window's
    // WritePrintSwitch, which ticks its menu item too. Until set, the
    // switch is written to Cfg.ini only.
    void SetPrintSwitchWriter(TfrmPrintDlg::PrintSwitchWriter writer) { m_writePrintSwitch = std::move(writer); }
    // Asks for a PDF file and exports the chosen range into it.
    void btnExportClick();
    // Exports the chosen range into the PDF at `path`.
    void ExportTo(const QString &path);

    void done(int result) override;

    // The closing message of a batch: how many records went out, which
    // rows were skipped, whether it stopped early.
    static QString Summary(const BatchRecords &records, const BatchOutcome &outcome, const QString &exportPath);

private:
    void createMapping();
    // Reads sheet `index` of the workbook and matches its columns anew.
    void cbbSheetChange(int index);
    QString fileCaption() const;
    void ShowRecord();
    bool readyToRun();
    // True when no record of the range prints wider than its fields, or
    // the clerk goes on all the same after the warning naming them.
    bool acceptWideFields();
    // Whether the clerk asked the preview to print. Throws QmError when a
    // page cannot be drawn.
    bool previewRange();
    void showMessage(const QString &text);

    BatchRecords m_records;
    KeptValues m_kept;
    QDomElement m_item;
    QString m_fileName;
    QLabel *lblFile = nullptr;
    QComboBox *cbbSheet = nullptr;
    QLabel *lblWarning = nullptr;
    TfrmPrintDlg::PrintSwitchWriter m_writePrintSwitch;
    QTableWidget *tblMapping = nullptr;
    QSpinBox *edtFrom = nullptr;
    QSpinBox *edtTo = nullptr;
    QLabel *lblRecord = nullptr;
    QCheckBox *ckbWithForm = nullptr;
    QPushButton *btnPreview = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnExport = nullptr;
};

} // namespace qm
