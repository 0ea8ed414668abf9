// Batch printing: the records of a spreadsheet filled onto the page one by
// one, matched to its fields, printed or exported one sheet per record.
#include "app/PrintedRecord.h"
#include "app/Unt_BatchPrint.h"
#include "common/EncodedText.h"
#include "common/Settings.h"
#include "common/Spreadsheet.h"
#include "controls/ChineseWording.h"
#include "controls/ControlValue.h"
#include "controls/TQmControl.h"
#include "controls/TQmCurEdit.h"
#include "controls/TQmEdit.h"
#include "controls/TQmImage.h"
#include "library/HistoryFile.h"
#include "library/ModalTree.h"
#include "page/BatchPrint.h"
#include "page/PrintPipeline.h"
#include "page/Unt_Page.h"
#include "page/Unt_PrintDlg.h"
#include "page/Unt_PrintPreview.h"
#include "targets/TargetStore.h"
#include "tests/TestDialogs.h"
#include "tests/TestHelpers.h"
#include "tests/TestPage.h"
#include "tests/TestPdf.h"
#include "tests/TestSheets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace qm;

namespace {

// Answers every message box that comes up with the next of `keys` (Enter
// once they are used up) and keeps each box's text.
class MessageAnswers {
public:
    explicit MessageAnswers(QList<Qt::Key> keys) : m_keys(std::move(keys))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box == m_answered.data())
                return;
            m_answered = box;
            texts << box->text();
            QStringList named;
            for (const QAbstractButton *button : box->buttons())
                named << (button == box->defaultButton() ? u'*' + button->text() : button->text());
            buttons << named;
            QTest::keyClick(box, m_keys.isEmpty() ? Qt::Key_Enter : m_keys.takeFirst());
        });
        m_timer.start();
    }
    QStringList texts;
    // Each box's buttons, the default one marked with '*'.
    QList<QStringList> buttons;

private:
    QList<Qt::Key> m_keys;
    QTimer m_timer;
    QPointer<QMessageBox> m_answered;
};

// 名称 fills the bound Qm1, Qm2 its namesake; 金额 matches no field by
// itself; 备注 nothing at all.
Sheet payments(const QList<QStringList> &records)
{
    Sheet sheet;
    sheet.header = {"名称", "金额", " qm2 ", "备注"};
    for (int i = 0; i < records.size(); ++i)
        sheet.records.append({i + 2, records[i], {}});
    return sheet;
}

// Each word of a PDF with where it stands.
QStringList placedWords(const QString &pdf)
{
    QStringList placed;
    for (const PdfWord &word : PdfWords(pdf))
        placed << QStringLiteral("%1@%2,%3").arg(word.text).arg(word.box.left()).arg(word.box.top());
    return placed;
}

const QList<QStringList> kThree = {{"甲公司", "1234.5", "A-1", "x"}, {"乙公司", "88", "B-2"}, {"丙公司", "1,000", "C-3"}};

} // namespace

class TestBatchPrint : public QObject {
    Q_OBJECT

    std::unique_ptr<PageFixture> m_fixture;
    TfrmPage *m_page = nullptr;
    QTemporaryDir m_output;

    TQmControl *place(const QString &className, const QString &name, double left, double top)
    {
        TQmControl *control = PlaceControl(*m_page, className, name);
        control->setMMLeft(left);
        control->setMMTop(top);
        return control;
    }

    // A bound payee name, a plain field, a money grid with its capitals, a
    // label: the money grid is matched by hand to 金额.
    std::unique_ptr<TfrmBatchPrint> openDialog(const QList<QStringList> &records)
    {
        auto dialog = std::make_unique<TfrmBatchPrint>(*m_page, payments(records), QStringLiteral("付款.csv"),
                                                       QDomElement());
        dialog->show();
        dialog->ColumnChooser(2)->setCurrentIndex(2);
        return dialog;
    }

    QString pdfPath(const QString &name) const { return m_output.filePath(name + QStringLiteral(".pdf")); }

private slots:
    void initTestCase()
    {
        // No spooler answers: this machine has no printer at all.
        qputenv("CUPS_SERVER", QByteArray("/nonexistent/qm418/cups.sock"));
    }
    void init()
    {
        m_fixture = std::make_unique<PageFixture>();
        m_page = m_fixture->page;
        LoadControlResources();
        m_page->setMMWidth(150);
        m_page->setMMHeight(80);
        place(QStringLiteral("TQmEdit"), QStringLiteral("Qm1"), 20, 10)
            ->setTarget(EncodeText(QStringLiteral("Qm1:收款人.名称|")));
        place(QStringLiteral("TQmEdit"), QStringLiteral("Qm2"), 20, 20)->setProperty("Text", QStringLiteral("原值"));
        place(QStringLiteral("TQmCurEdit"), QStringLiteral("Qm3"), 20, 30)->setProperty("ResponseControl", "Qm4");
        TQmControl *capitals = place(QStringLiteral("TQmEdit"), QStringLiteral("Qm4"), 20, 50);
        capitals->setProperty("MoneyEdit", "Qm3");
        capitals->setMMWidth(90); // room for the longest amount in capitals
        place(QStringLiteral("TQmLabel"), QStringLiteral("Qm5"), 20, 60)->setProperty("Text", QStringLiteral("标签"));
    }
    void cleanup()
    {
        m_fixture.reset();
    }

    void columnsAreMatchedByBoundFieldThenByName()
    {
        const BatchRecords records(*m_page, payments(kThree));
        QStringList matched;
        for (const ColumnMatch &match : records.Matches())
            matched << match.control->Name() + u'=' + QString::number(match.column);
        // The label takes no value; the money grid and its capitals match no
        // column by themselves.
        QCOMPARE(matched, (QStringList{"Qm1=0", "Qm2=2", "Qm3=-1", "Qm4=-1"}));
    }

    void theMappingDialogIsDrivenByTheClerk()
    {
        auto dialog = std::make_unique<TfrmBatchPrint>(*m_page, payments(kThree), QStringLiteral("付款.csv"),
                                                       QDomElement());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QCOMPARE(dialog->MappingTable()->rowCount(), 4);
        QCOMPARE(dialog->MappingTable()->item(0, 0)->text(), QStringLiteral("Qm1　单行文本（收款人.名称）"));
        QCOMPARE(dialog->ColumnChooser(0)->currentText(), QStringLiteral("名称"));
        QCOMPARE(dialog->ColumnChooser(1)->currentText(), QStringLiteral("qm2"));
        QCOMPARE(dialog->ColumnChooser(2)->currentText(), QStringLiteral("（不填）"));
        // The first record is on the page at once.
        QCOMPARE(ValueText(m_page->ControlNamed("Qm1")), QStringLiteral("甲公司"));
        QCOMPARE(ValueText(m_page->ControlNamed("Qm2")), QStringLiteral("A-1"));

        // The clerk gives the money grid the column 金额: the grid and its
        // capitals follow at once.
        QComboBox *grid = dialog->ColumnChooser(2);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentText(), QStringLiteral("金额"));
        QCOMPARE(static_cast<TQmCurEdit *>(m_page->ControlNamed("Qm3"))->Value(), 1234.5);
        QCOMPARE(ValueText(m_page->ControlNamed("Qm4")), QStringLiteral("壹仟贰佰叁拾肆元伍角"));

        // Starting the range at the second record shows that one.
        QTest::keyClick(dialog->FromEdit(), Qt::Key_Up);
        QCOMPARE(dialog->FromEdit()->value(), 2);
        QCOMPARE(ValueText(m_page->ControlNamed("Qm1")), QStringLiteral("乙公司"));
        QCOMPARE(static_cast<TQmCurEdit *>(m_page->ControlNamed("Qm3"))->Value(), 88.0);

        // Closing puts back what the page held.
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(ValueText(m_page->ControlNamed("Qm1")), QString());
        QCOMPARE(ValueText(m_page->ControlNamed("Qm2")), QStringLiteral("原值"));
        QCOMPARE(static_cast<TQmCurEdit *>(m_page->ControlNamed("Qm3"))->Value(), 0.0);
        QCOMPARE(ValueText(m_page->ControlNamed("Qm4")), QString());
    }

    // Scrolling the matches with the wheel changes no column: a choice turns
    // with the wheel only while the clerk works in it, and the wheel never
    // puts the clerk there.
    void wheelTurnsOnlyTheChoiceInWork()
    {
        auto dialog = openDialog(kThree);
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QComboBox *name = dialog->ColumnChooser(0);
        QVERIFY(name->focusPolicy() != Qt::WheelFocus);
        dialog->FromEdit()->setFocus();
        QVERIFY(!TurnWheel(name));
        QCOMPARE(name->currentText(), QStringLiteral("名称"));
        QCOMPARE(ValueText(m_page->ControlNamed("Qm1")), QStringLiteral("甲公司"));
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        TurnWheel(name);
        QCOMPARE(name->currentText(), QStringLiteral("金额"));
        QCOMPARE(ValueText(m_page->ControlNamed("Qm1")), QStringLiteral("1234.5"));
    }

    // The export button asks for a file and writes one page per record;
    // every page holds its own record, drawn from the paper's corner.
    void exportWritesOnePdfPagePerRecord()
    {
        auto dialog = openDialog(kThree);
        const QString pdf = pdfPath(QStringLiteral("all"));
        ModalAnswer<QFileDialog> chooseFile([&](QFileDialog *files) {
            ChooseFile(files, pdf.chopped(4));
        });
        MessageAnswers answers({});
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnExport")), Qt::LeftButton);
        QVERIFY(chooseFile.done());
        QCOMPARE(answers.texts, (QStringList{QStringLiteral("已将 3 条记录导出到“%1”。").arg(pdf)}));
        QCOMPARE(PdfPageCount(pdf), 3);
        const QStringList names = {"甲公司", "乙公司", "丙公司"};
        const QStringList capitals = {"壹仟贰佰叁拾肆元伍角", "捌拾捌元整", "壹仟元整"};
        for (int page = 1; page <= 3; ++page) {
            const QString text = PdfPageText(pdf, page);
            for (int other = 0; other < 3; ++other)
                QCOMPARE(text.contains(names[other]), other == page - 1);
            QVERIFY2(text.contains(capitals[page - 1]), qPrintable(text));
            QVERIFY(!text.contains(QStringLiteral("原值")));
        }
        // A PDF has no printer margins: the edit's text starts 1 mm inside
        // it, at 21 mm, whatever offsets the workstation's printer has.
        QVERIFY(qAbs(PdfWordBox(pdf, 1, QStringLiteral("甲公司")).left() - 21) < 0.3);
    }

    // A record of a batch export is the page the single-page export writes
    // with that record filled in, the form's picture behind it included.
    void aBatchPageIsTheSinglePageExport()
    {
        auto *form = qobject_cast<TQmImage *>(place(QStringLiteral("TQmImage"), QStringLiteral("Qm9"), 0, 0));
        form->setStrImage(QString::fromLatin1(SolidJpeg(QSize(40, 20), QColor(200, 200, 200)).toBase64()));
        form->setMMWidth(150);
        form->setMMHeight(80);
        form->setIsBack(1);
        auto dialog = openDialog(kThree);
        dialog->ToEdit()->setValue(2);
        dialog->FromEdit()->setValue(2);
        // Ticked on its box: the check box runs the dialog's width.
        QTest::mouseClick(dialog->WithFormBox(), Qt::LeftButton, {}, QPoint(6, dialog->WithFormBox()->height() / 2));
        QVERIFY(dialog->WithFormBox()->isChecked());
        const QString batch = pdfPath(QStringLiteral("second"));
        MessageAnswers answers({});
        dialog->ExportTo(batch);
        QCOMPARE(PdfPageCount(batch), 1);
        // The dialog shows the first record of the range, the one exported.
        QCOMPARE(ValueText(m_page->ControlNamed("Qm1")), QStringLiteral("乙公司"));
        const QString single = pdfPath(QStringLiteral("single"));
        ExportPdf(*m_page, single, FormPicture::Drawn);
        QCOMPARE(PdfPageSize(batch), PdfPageSize(single));
        QCOMPARE(placedWords(batch), placedWords(single));
        const QImage page = RenderedPdf(batch, 72);
        // The form's grey, where no value lies.
        QVERIFY(qGray(page.pixel(page.width() - 5, page.height() - 5)) < 230);
        QCOMPARE(page, RenderedPdf(single, 72));
    }

    // The real print path: one job on the printer, a sheet per record of the
    // range; every printed record then takes the after-print step.
    void aRangePrintsInOneJob()
    {
        auto dialog = openDialog(kThree);
        const QString pdf = pdfPath(QStringLiteral("range"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        class Quiet : public BatchListener {
        public:
            bool Continue(int, int) override { return true; }
            bool SkipRecord(const BadCell &) override { return false; }
        } quiet;
        const BatchOutcome outcome = PrintRecords(dialog->Records(), printer, 1, 2, quiet);
        QCOMPARE(outcome.printed, (QList<int>{1, 2}));
        QCOMPARE(PdfPageCount(pdf), 2);
        QVERIFY(PdfPageText(pdf, 1).contains(QStringLiteral("乙公司")));
        QVERIFY(PdfPageText(pdf, 2).contains(QStringLiteral("丙公司")));
    }

    // Once a batch is out, each printed record keeps its bound values and is
    // recorded in the history, the store written once for the batch. A
    // history that cannot be written keeps no value out of the store, and a
    // store that cannot be written keeps no record out of the history.
    void printedRecordsKeepTheirValuesAndHistory_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::newRow("both written") << QString();
        QTest::newRow("the history cannot be written") << QStringLiteral("history");
        QTest::newRow("the store cannot be written") << QStringLiteral("store");
    }
    void printedRecordsKeepTheirValuesAndHistory()
    {
        QFETCH(QString, broken);
        const TestProgramFolder &folder = m_fixture->folder;
        loadStore();
        store().AddKind(QStringLiteral("付款人"), KindType::Single);
        m_page->ControlNamed(QStringLiteral("Qm1"))->setTarget(EncodeText(QStringLiteral("Qm1:付款人.名称|")));
        ModalTree library;
        library.Load();
        const QDomElement kind = library.Kinds().last();
        const QDomElement item = ModalTree::AddItem(kind, QStringLiteral("付款单"), QStringLiteral("PAY"));
        const BatchRecords records(*m_page, payments(kThree));
        if (broken == QLatin1String("history")) {
            // A plain file where the history's folder belongs.
            QVERIFY(QDir(folder.path("History")).removeRecursively());
            folder.write("History", "x");
        }
        const QByteArray changedStore = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Target/>\n";
        if (broken == QLatin1String("store"))
            folder.write("Target.xml", changedStore);

        const QString message = ErrorOf([&] { AfterPrintedRecords(records, {0, 2}, item); });
        QCOMPARE(message.isEmpty(), broken.isEmpty());
        if (broken == QLatin1String("store")) {
            QVERIFY2(message.contains(QStringLiteral("已被其他程序修改")), qPrintable(message));
            QCOMPARE(folder.read("Target.xml"), changedStore);
        } else {
            const TargetStore written(folder.path("Target.xml"));
            QStringList values;
            const QDomElement column = TargetStore::FindColumn(written.FindKind(QStringLiteral("付款人")), "名称");
            for (const QDomElement &field : TargetStore::fields(column))
                values << TargetStore::fieldValue(field);
            QCOMPARE(values, (QStringList{"甲公司", "丙公司"}));
        }
        if (broken == QLatin1String("history"))
            return;
        const HistoryFile history = HistoryFile::Load();
        QCOMPARE(history.Kinds().size(), 1);
        QCOMPARE(history.Records(history.Kinds().first().id).size(), 2);
    }

    // The preview shows the range one page per record, each filled onto the
    // page as it is shown; 打印 there goes the way of the dialog's 打印 (here
    // to the message that no printer is installed), 关闭 prints nothing.
    void previewShowsTheRangeOnePagePerRecord_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("关闭") << "btnClose" << QStringList();
        QTest::newRow("打印") << "btnPrint" << QStringList{QStringLiteral("没有可用的打印机，请先安装打印机。")};
    }
    void previewShowsTheRangeOnePagePerRecord()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, messages);
        auto dialog = openDialog(kThree);
        dialog->ToEdit()->setValue(2);
        QString pages;
        QStringList secondPage;
        ModalAnswer<TfrmPrintPreview> leaf([&](TfrmPrintPreview *preview) {
            pages = preview->findChild<QLabel *>(QStringLiteral("lblPage"))->text();
            QTest::mouseClick(preview->findChild<QPushButton *>(QStringLiteral("btnNext")), Qt::LeftButton);
            secondPage << QString::number(preview->CurrentPage()) << ValueText(m_page->ControlNamed("Qm1"))
                       << ValueText(m_page->ControlNamed("Qm4"));
            QTest::mouseClick(preview->findChild<QPushButton *>(button), Qt::LeftButton);
        });
        MessageAnswers answers({});
        ModalAnswer<TfrmPrintDlg> prompt(
            [](TfrmPrintDlg *asked) { QTest::mouseClick(asked->findChild<QPushButton *>("btnOK"), Qt::LeftButton); });
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnPreview")), Qt::LeftButton);
        QVERIFY(leaf.done());
        QCOMPARE(pages, QStringLiteral("第 1 页，共 2 页"));
        QCOMPARE(secondPage, (QStringList{"1", "乙公司", "捌拾捌元整"}));
        QCOMPARE(answers.texts, messages);
        // The page shows the dialog's record again.
        QCOMPARE(ValueText(m_page->ControlNamed("Qm1")), QStringLiteral("甲公司"));
        QCOMPARE(ValueText(m_page->ControlNamed("Qm4")), QStringLiteral("壹仟贰佰叁拾肆元伍角"));
    }

    // 打印 asks first, as the print command does, when "打印前提示" is on;
    // 取消 there prints nothing. (With no printer installed, going on ends
    // in the message that says so.)
    void printAsksForThePrinterFirst_data()
    {
        QTest::addColumn<bool>("askFirst");
        QTest::addColumn<Qt::Key>("answer");
        QTest::addColumn<QStringList>("messages");
        const QStringList noPrinter{QStringLiteral("没有可用的打印机，请先安装打印机。")};
        QTest::newRow("确定") << true << Qt::Key_Enter << noPrinter;
        QTest::newRow("取消") << true << Qt::Key_Escape << QStringList();
        QTest::newRow("prompt switched off") << false << Qt::Key_Escape << noPrinter;
    }
    void printAsksForThePrinterFirst()
    {
        QFETCH(bool, askFirst);
        QFETCH(Qt::Key, answer);
        QFETCH(QStringList, messages);
        WritePrintSwitch(QStringLiteral("Print"), askFirst);
        auto dialog = openDialog(kThree);
        QStringList switched;
        dialog->SetPrintSwitchWriter([&](const QString &key, bool value) { switched << key; WritePrintSwitch(key, value); });
        ModalAnswer<TfrmPrintDlg> prompt([&](TfrmPrintDlg *asked) {
            QCOMPARE(asked->Key(), QStringLiteral("Print"));
            QTest::mouseClick(asked->findChild<QCheckBox *>("ckbNotShow"), Qt::LeftButton);
            QTest::keyClick(asked, answer);
        });
        MessageAnswers answers({});
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnPrint")), Qt::LeftButton);
        QCOMPARE(prompt.done(), askFirst);
        QCOMPARE(answers.texts, messages);
        // "不再提示" goes through the window's writer, which ticks its menu.
        QCOMPARE(switched, askFirst ? QStringList{"Print"} : QStringList());
        QVERIFY(!ReadPrintSwitch(QStringLiteral("Print")));
    }

    // Before a batch prints, the records whose values print wider than their
    // fields are named, row by row; the clerk may go on all the same.
    void recordsWiderThanTheirFieldsAreNamed_data()
    {
        QTest::addColumn<Qt::Key>("answer");
        QTest::addColumn<QStringList>("messages");
        const QString warning = QStringLiteral("以下记录中有字段的内容比字段宽，会印到字段外面：\n"
                                               "第 3 行：“收款人.名称”单行文本（Qm1）\n是否继续？");
        QTest::newRow("取消") << Qt::Key_Escape << QStringList{warning};
        QTest::newRow("确定") << Qt::Key_Enter
                            << QStringList{warning, QStringLiteral("没有可用的打印机，请先安装打印机。")};
    }
    void recordsWiderThanTheirFieldsAreNamed()
    {
        QFETCH(Qt::Key, answer);
        QFETCH(QStringList, messages);
        const QList<QStringList> rows = {{"甲公司", "1"}, {QString(40, u'乙'), "2"}, {"丙公司", "3"}};
        const BatchRecords records(*m_page, payments(rows));
        QCOMPARE(RecordsWiderThanTheirFields(records, 0, 2), QStringList{"第 3 行：“收款人.名称”单行文本（Qm1）"});
        QCOMPARE(RecordsWiderThanTheirFields(records, 2, 2), QStringList());
        QCOMPARE(ValueText(m_page->ControlNamed("Qm1")), QString());

        WritePrintSwitch(QStringLiteral("Print"), false);
        auto dialog = openDialog(rows);
        MessageAnswers answers({answer});
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnPrint")), Qt::LeftButton);
        QCOMPARE(answers.texts, messages);
    }

    void aBadCellIsSkippedOrStops_data()
    {
        QTest::addColumn<int>("badRecord");
        QTest::addColumn<Qt::Key>("answer");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("summary");
        QTest::newRow("skip") << 1 << Qt::Key_Enter << 2 << QStringLiteral("已将 2 条记录导出到");
        QTest::newRow("stop") << 1 << Qt::Key_Escape << 1 << QStringLiteral("已中途停止，其余记录没有导出。");
        QTest::newRow("stop at the first record: no file")
            << 0 << Qt::Key_Escape << 0 << QStringLiteral("没有导出任何记录，没有写文件。");
    }
    void aBadCellIsSkippedOrStops()
    {
        QFETCH(int, badRecord);
        QFETCH(Qt::Key, answer);
        QFETCH(int, pages);
        QFETCH(QString, summary);
        QList<QStringList> records = kThree;
        records[badRecord][1] = QStringLiteral("十块");
        auto dialog = openDialog(records);
        const QString pdf = pdfPath(QStringLiteral("bad%1").arg(QTest::currentDataTag()).remove(u' '));
        MessageAnswers answers({answer});
        dialog->ExportTo(pdf);
        QCOMPARE(answers.texts.size(), 2);
        QCOMPARE(answers.texts[0], QStringLiteral("第 %1 行“金额”列的“十块”不是金额，不能填入“Qm3”。\n"
                                                  "跳过这条记录继续，还是停止？")
                                       .arg(badRecord + 2));
        // Enter takes the default 跳过, Escape the other, 停止.
        QCOMPARE(answers.buttons[0], (QStringList{QStringLiteral("*跳过"), QStringLiteral("停止")}));
        QVERIFY2(answers.texts[1].contains(summary), qPrintable(answers.texts[1]));
        QCOMPARE(QFile::exists(pdf), pages > 0);
        if (pages > 0)
            QCOMPARE(PdfPageCount(pdf), pages);
    }

    // A year in figures fills a year field as a year of its list: of the
    // field's length, in capitals where it shows capitals.
    void yearsTakeTheFormOfTheYearField_data()
    {
        QTest::addColumn<int>("capitals");
        QTest::addColumn<int>("twoDigits");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("shown");
        const QString century = QString::number(QDate::currentDate().year()).left(2);
        QTest::newRow("figures") << 0 << 0 << "2024" << "2024";
        QTest::newRow("capitals") << 1 << 0 << "2024" << "贰零贰肆";
        QTest::newRow("two digits") << 0 << 1 << "2024" << "24";
        QTest::newRow("two digits in capitals") << 1 << 1 << " 2024 " << "贰肆";
        QTest::newRow("two digits into four") << 1 << 0 << "24" << YearToCapitals(century + "24");
        QTest::newRow("no year stays as it is") << 1 << 0 << "明年" << "明年";
    }
    void yearsTakeTheFormOfTheYearField()
    {
        QFETCH(int, capitals);
        QFETCH(int, twoDigits);
        QFETCH(QString, cell);
        QFETCH(QString, shown);
        TQmControl *year = place(QStringLiteral("TQmYear"), QStringLiteral("Qm6"), 80, 10);
        year->setProperty("CnFont", capitals);
        year->setProperty("YearSize", twoDigits);
        Sheet sheet;
        sheet.header = {"Qm6"};
        sheet.records.append({2, {cell}, {}});
        const BatchRecords records(*m_page, sheet);
        QVERIFY(!records.FillRecord(0));
        QCOMPARE(ValueText(year), shown);
    }

    // Number cells of more than 15 digits that fill a text field are named
    // in the dialog; the same column in a money field, or unmatched, is not.
    void longNumbersInTextFieldsAreNamed()
    {
        Sheet sheet = payments({{"甲", "1", "6222020012345678"}, {"乙", "2", "6222020012345679"}, {"丙", "3", "1"}});
        sheet.records[0].longNumbers = {2};
        sheet.records[1].longNumbers = {2};
        TfrmBatchPrint dialog(*m_page, sheet, QStringLiteral("付款.xlsx"), QDomElement());
        dialog.show();
        auto *warning = dialog.findChild<QLabel *>(QStringLiteral("lblWarning"));
        QVERIFY(warning->isVisible());
        QCOMPARE(warning->text(),
                 QStringLiteral("第 2、3 行“qm2”列是数字格式，超过 15 位的数字已被表格软件改动，请把该列设为文本。"));
        dialog.ColumnChooser(1)->setCurrentIndex(0);
        QVERIFY(!warning->isVisible());
        dialog.ColumnChooser(2)->setCurrentIndex(3);
        QVERIFY(!warning->isVisible());
        QVERIFY(dialog.Records().LongNumberWarnings().isEmpty());
    }

    // A workbook of several sheets lets the clerk choose the sheet; the
    // columns of the chosen one are matched anew.
    void theSheetOfAWorkbookIsChosen()
    {
        XlsxParts parts = WorkbookParts(InlineRow(1, {"名称"}));
        for (auto &part : parts)
            if (part.first == QLatin1String("xl/worksheets/sheet2.xml"))
                part.second = "<worksheet><sheetData>" + InlineRow(1, {"备注", "名称"})
                    + InlineRow(2, {"x", "甲公司"}) + InlineRow(3, {"y", "乙公司"}) + "</sheetData></worksheet>";
        const QString path = m_output.filePath(QStringLiteral("付款.xlsx"));
        WriteZip(path, parts);
        TfrmBatchPrint dialog(*m_page, ReadSpreadsheet(path), path, QDomElement());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QComboBox *sheets = dialog.SheetChooser();
        QVERIFY(sheets);
        QCOMPARE(sheets->currentText(), QStringLiteral("名单"));
        auto *record = dialog.findChild<QLabel *>(QStringLiteral("lblRecord"));
        QCOMPARE(record->text(), QStringLiteral("工作表“名单”中没有记录，请选择其他工作表。"));

        sheets->setFocus();
        QTest::keyClick(sheets, Qt::Key_Down);
        QCOMPARE(sheets->currentText(), QStringLiteral("Other"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblFile"))->text(),
                 QStringLiteral("数据文件：付款.xlsx（2 条记录）"));
        QCOMPARE(dialog.ColumnChooser(0)->currentText(), QStringLiteral("名称"));
        QCOMPARE(dialog.ColumnChooser(0)->count(), 3);
        QCOMPARE(dialog.ToEdit()->value(), 2);
        QCOMPARE(ValueText(m_page->ControlNamed("Qm1")), QStringLiteral("甲公司"));
        QCOMPARE(record->text(), QStringLiteral("模板上显示的是第 2 行的记录。"));

        // A CSV text has one table: nothing to choose.
        const TfrmBatchPrint plain(*m_page, payments(kThree), QStringLiteral("付款.csv"), QDomElement());
        QVERIFY(!plain.SheetChooser());
    }

    // Capitals are read as amounts; a check of every cell comes before any
    // value reaches the page.
    void amountsInCapitalsFit()
    {
        BatchRecords records(*m_page, payments({{"甲", "壹佰元整"}, {"乙", "0.00"}, {"丙", "1,2,3元"}}));
        records.SetColumn(2, 1);
        QVERIFY(!records.FillRecord(0));
        QCOMPARE(static_cast<TQmCurEdit *>(m_page->ControlNamed("Qm3"))->Value(), 100.0);
        QVERIFY(!records.CheckRecord(1));
        const std::optional<BadCell> bad = records.FillRecord(2);
        QVERIFY(bad);
        QCOMPARE(bad->row, 4);
        QCOMPARE(ValueText(m_page->ControlNamed("Qm1")), QStringLiteral("甲"));
    }

    // A cell fills its field as the clerk's typing does: the other members
    // of the field's sync group take the value in their own form, a combo
    // (whose text the program writes without an event) included.
    void aFilledFieldKeepsItsSyncGroupInStep_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QVariantMap>("filled");
        QTest::addColumn<QVariantMap>("partner");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("inStep");
        const QVariantMap capitals{{"CnFont", 1}};
        const QVariantMap figures{{"CnFont", 0}};
        QTest::newRow("year in capitals") << "TQmYear" << capitals << figures << "贰零贰伍" << "2025";
        QTest::newRow("month in capitals") << "TQmMonth" << capitals << figures << "壹拾贰" << "12";
        QTest::newRow("day in figures") << "TQmDay" << figures << capitals << "30" << "零叁拾";
        QTest::newRow("plain combo") << "TQmEditComboBox" << QVariantMap() << QVariantMap() << "甲" << "甲";
        QTest::newRow("edit") << "TQmEdit" << QVariantMap() << QVariantMap() << "乙" << "乙";
    }
    void aFilledFieldKeepsItsSyncGroupInStep()
    {
        QFETCH(QString, className);
        QFETCH(QVariantMap, filled);
        QFETCH(QVariantMap, partner);
        QFETCH(QString, cell);
        QFETCH(QString, inStep);
        const QString group = QStringLiteral("Qm6;Qm7");
        for (const auto &[name, properties] : {std::pair{QStringLiteral("Qm6"), filled}, {QStringLiteral("Qm7"), partner}}) {
            TQmControl *control = place(className, name, 100, name == QLatin1String("Qm6") ? 10 : 20);
            control->setProperty("SynControl", group);
            for (auto property = properties.cbegin(); property != properties.cend(); ++property)
                control->setProperty(qPrintable(property.key()), property.value());
        }
        Sheet sheet;
        sheet.header = {"Qm6"};
        sheet.records.append({2, {cell}, {}});
        const BatchRecords records(*m_page, sheet);
        QVERIFY(!records.FillRecord(0));
        QCOMPARE(ValueText(m_page->ControlNamed("Qm6")), cell);
        QCOMPARE(ValueText(m_page->ControlNamed("Qm7")), inStep);
    }
};

QTEST_MAIN(TestBatchPrint)
#include "tst_batchprint.moc"
