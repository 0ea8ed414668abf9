// The barcode field, checked on real output: the page printed by a PDF
// printer at a printer's resolution, rendered at that resolution and read
// back by real barcode readers (TestBarcodeReader.h).
#include "common/Spreadsheet.h"
#include "library/BackupFile.h"
#include "library/ModalTree.h"
#include "controls/BarcodeSymbol.h"
#include "controls/ControlValue.h"
#include "controls/TQmBarcode.h"
#include "page/BatchPrint.h"
#include "page/PrintPipeline.h"
#include "page/PrintPreview.h"
#include "page/TemplateDocument.h"
#include "page/Unt_Page.h"
#include "rtti/PropertyEngine.h"
#include "targets/TargetStore.h"
#include "tests/TestBarcodeReader.h"
#include "tests/TestDialogs.h"
#include "tests/TestPage.h"
#include "tests/TestPdf.h"

#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QTest>

#include <memory>

using namespace qm;

namespace {

struct SymbolCase {
    int symbology;
    double moduleMM;
    QSizeF boxMM;
};

// A box and module size each symbology fits at both resolutions.
SymbolCase caseOf(Symbology symbology)
{
    switch (symbology) {
    case Symbology::QrCode:
        return {int(symbology), 0.5, QSizeF(30, 30)};
    case Symbology::DataMatrix:
        return {int(symbology), 0.5, QSizeF(20, 20)};
    case Symbology::Pdf417:
        return {int(symbology), 0.33, QSizeF(80, 30)};
    default:
        return {int(symbology), 0.33, QSizeF(70, 22)};
    }
}

// The dark pixels' runs along row `y` from the first dark pixel to the
// last: bar, space, bar, ... in pixels.
QList<int> runsAlong(const QImage &picture, int y)
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    const uchar *line = gray.constScanLine(y);
    int first = -1;
    int last = -1;
    for (int x = 0; x < gray.width(); ++x)
        if (line[x] < 128) {
            first = first < 0 ? x : first;
            last = x;
        }
    QList<int> runs;
    for (int x = first; first >= 0 && x <= last;) {
        const bool dark = line[x] < 128;
        int end = x;
        while (end <= last && (line[end] < 128) == dark)
            ++end;
        runs << end - x;
        x = end;
    }
    return runs;
}

bool hasInk(const QImage &picture)
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < gray.height(); ++y)
        for (int x = 0; x < gray.width(); ++x)
            if (gray.constScanLine(y)[x] < 128)
                return true;
    return false;
}

} // namespace

class TestBarcode : public QObject {
    Q_OBJECT

    std::unique_ptr<PageFixture> m_fixture;
    QTemporaryDir m_output;

    // The page is made when a test first asks for it.
    TfrmPage &page()
    {
        if (!m_fixture) {
            m_fixture = std::make_unique<PageFixture>();
            // A PDF printer reaches the paper's edge: its offsets measure 0.
            m_fixture->page->setMMWidth(110);
            m_fixture->page->setMMHeight(110);
            m_fixture->page->setOffSetX(0);
            m_fixture->page->setOffSetY(0);
        }
        return *m_fixture->page;
    }

    TQmBarcode *place(const SymbolCase &symbol, const QString &value, int rotation = 0)
    {
        auto *barcode = static_cast<TQmBarcode *>(PlaceControl(page(), QStringLiteral("TQmBarcode"), "Qm1"));
        barcode->setMMLeft(10);
        barcode->setMMTop(10);
        const bool turned = rotation % 2 != 0;
        barcode->setMMWidth(turned ? symbol.boxMM.height() : symbol.boxMM.width());
        barcode->setMMHeight(turned ? symbol.boxMM.width() : symbol.boxMM.height());
        barcode->setSymbology(symbol.symbology);
        barcode->setMMModule(symbol.moduleMM);
        barcode->setRotation(rotation);
        barcode->setText(value);
        return barcode;
    }

    // The page as the print pipeline prints it on a printer of `dpi`.
    QString print(int dpi)
    {
        static int printed = 0;
        const QString pdf = m_output.filePath(QStringLiteral("printed%1.pdf").arg(++printed));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(dpi);
        PrintPage(page(), printer);
        return pdf;
    }

private slots:
    void cleanup() { m_fixture.reset(); }

    void printedSymbolReadsBack_data()
    {
        QTest::addColumn<int>("symbology");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("decoded");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("dpi");
        for (const int dpi : {180, 300}) {
            const auto row = [dpi](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(QStringLiteral("%1 %2 dpi").arg(QLatin1String(name)).arg(dpi)));
            };
            const QString waybill = QStringLiteral("SF1234567890");
            row("Code 128") << int(Symbology::Code128) << waybill << waybill << 0 << dpi;
            row("Code 128 turned 90") << int(Symbology::Code128) << waybill << waybill << 1 << dpi;
            row("EAN-13 check digit added") << int(Symbology::Ean13) << "690123456789" << "6901234567892" << 0 << dpi;
            row("EAN-13 turned 270") << int(Symbology::Ean13) << "4006381333931" << "4006381333931" << 3 << dpi;
            row("Code 39") << int(Symbology::Code39) << "WAYBILL-42" << "WAYBILL-42" << 0 << dpi;
            row("QR Code") << int(Symbology::QrCode) << "https://example.com/t/880000000017"
                           << "https://example.com/t/880000000017" << 0 << dpi;
            row("QR Code in Chinese turned 180") << int(Symbology::QrCode) << "收件人：李明" << "收件人：李明" << 2 << dpi;
            row("PDF417") << int(Symbology::Pdf417) << "Qm418Print PDF417 0042" << "Qm418Print PDF417 0042" << 0 << dpi;
            row("Data Matrix") << int(Symbology::DataMatrix) << "DM-0042" << "DM-0042" << 0 << dpi;
        }
    }
    // The value comes back from the paper as it was typed (an EAN-13 with
    // its check digit), whatever the printer's resolution and the turn.
    void printedSymbolReadsBack()
    {
        QFETCH(int, symbology);
        QFETCH(QString, value);
        QFETCH(QString, decoded);
        QFETCH(int, rotation);
        QFETCH(int, dpi);
        TQmBarcode *barcode = place(caseOf(Symbology(symbology)), value, rotation);
        QCOMPARE(barcode->Refusal(), QString());
        QVERIFY(!barcode->OverflowsBox());
        QCOMPARE(ReadBarcodes(print(dpi), dpi, SymbologyName(symbology)), QStringList{decoded});
    }

    void barsAreWholeDotsOfTheModule_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("dot-matrix 180 dpi") << 180;
        QTest::newRow("laser 600 dpi") << 600;
    }
    // Every bar and space is a whole number of modules, each module the same
    // whole number of dots (0.33 mm: 2 dots at 180 dpi, 8 at 600 dpi).
    void barsAreWholeDotsOfTheModule()
    {
        QFETCH(int, dpi);
        TQmBarcode *barcode = place(caseOf(Symbology::Code128), QStringLiteral("SF1234567890"));
        barcode->setShowText(0);
        const QImage picture = RenderedPdf(print(dpi), dpi);
        const int dots = DotsPerModule(0.33, dpi / 25.4);
        const QList<int> runs = runsAlong(picture, int(20 * dpi / 25.4));
        QVERIFY(runs.size() > 20);
        QCOMPARE(*std::min_element(runs.cbegin(), runs.cend()), dots);
        for (const int run : runs)
            QVERIFY2(run % dots == 0 && run <= 4 * dots, qPrintable(QString::number(run)));
    }

    void refusedValuePrintsNothing_data()
    {
        QTest::addColumn<int>("symbology");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason");
        QTest::newRow("letters in EAN-13") << int(Symbology::Ean13) << "69012345678A" << "EAN-13 条码只能是";
        QTest::newRow("EAN-13 too short") << int(Symbology::Ean13) << "12345" << "EAN-13 条码只能是";
        QTest::newRow("wrong check digit") << int(Symbology::Ean13) << "6901234567890" << "校验位不对";
        QTest::newRow("Chinese in Code 128") << int(Symbology::Code128) << "运单12" << "不能编码的字符";
        QTest::newRow("lower case in Code 39") << int(Symbology::Code39) << "ab%c" << "";
        QTest::newRow("too long for QR Code") << int(Symbology::QrCode) << QString(8000, u'9') << "太长";
    }
    // Nothing is printed rather than a wrong code, and the print check names
    // the field, the value and why.
    void refusedValuePrintsNothing()
    {
        QFETCH(int, symbology);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        TQmBarcode *barcode = place(caseOf(Symbology(symbology)), value);
        if (reason.isEmpty()) {
            // zint takes Code 39's lower case as capitals: it prints.
            QCOMPARE(barcode->Refusal(), QString());
            QCOMPARE(ReadBarcodes(print(300), 300, SymbologyName(symbology)), QStringList{value.toUpper()});
            return;
        }
        const QString refusal = barcode->Refusal();
        QVERIFY2(refusal.contains(reason) && refusal.contains(QStringLiteral("Qm1")), qPrintable(refusal));
        QCOMPARE(BarcodeRefusals(page()), QStringList{refusal});
        QVERIFY(!hasInk(RenderedPdf(print(300), 300)));
    }

    // The clerk leaving the field with a value its symbology cannot encode
    // is told why in the 提示 box; a good value passes silently.
    void leavingTheFieldWarnsOfARefusedValue()
    {
        QWidget window;
        window.resize(400, 200);
        auto *barcode = new TQmBarcode(&window);
        barcode->setSymbology(int(Symbology::Ean13));
        auto *elsewhere = new QLineEdit(&window);
        elsewhere->setGeometry(300, 150, 80, 24);
        window.show();
        for (const auto &[typed, warned] : {std::pair{"69012345678A", true}, std::pair{"690123456789", false}}) {
            // The offscreen platform gives the window back no activation
            // when a message box closes.
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QTest::mouseClick(barcode->Inner(), Qt::LeftButton);
            QVERIFY(barcode->Inner()->hasFocus());
            static_cast<QLineEdit *>(barcode->Inner())->clear();
            QTest::keyClicks(barcode->Inner(), QString::fromLatin1(typed));
            const QString shown = AnsweringMessage([&] { QTest::mouseClick(elsewhere, Qt::LeftButton); });
            QCOMPARE(shown.contains(QStringLiteral("EAN-13 条码只能是")), warned);
            QCOMPARE(barcode->Text(), QString::fromLatin1(typed));
        }
    }

    // The screen shows the symbol drawn by the same code as the printer, at
    // the screen's resolution, readable there too.
    void screenShowsTheSymbolAsItPrints()
    {
        TQmBarcode *barcode = place(caseOf(Symbology::QrCode), QStringLiteral("880000000017"));
        barcode->setMMModule(1);
        const QString picture = m_output.filePath(QStringLiteral("screen.png"));
        QImage shown(barcode->size() * 2, QImage::Format_RGB32);
        shown.fill(Qt::white);
        barcode->render(&shown, QPoint(barcode->width() / 2, barcode->height() / 2));
        QVERIFY(shown.save(picture));
        QCOMPARE(ReadBarcodesInPicture(picture, QStringLiteral("QR Code")), QStringList{"880000000017"});
    }

    // The template document keeps every property of the field, and the
    // value with the values.
    void documentKeepsTheField()
    {
        TQmBarcode *barcode = place(caseOf(Symbology::Pdf417), QStringLiteral("8800"));
        barcode->setMMQuiet(1.5);
        barcode->setShowText(0);
        barcode->setRotation(2);
        barcode->setErrorLevel(3);
        barcode->setTarget(QStringLiteral("x"));
        barcode->Font()->setSize(8);
        const QString path = m_output.filePath(QStringLiteral("barcode.xml"));
        WriteTemplateDocument(page(), path, true);

        PageFixture other;
        ReadTemplateDocument(*other.page, path);
        auto *read = qobject_cast<TQmBarcode *>(other.page->ControlNamed(QStringLiteral("Qm1")));
        QVERIFY(read);
        for (const char *name : {"Text", "Symbology", "MMModule", "MMQuiet", "ShowText", "Rotation", "ErrorLevel",
                                 "Target", "MMLeft", "MMTop", "MMWidth", "MMHeight", "Font.Size"})
            QCOMPARE(ReadPropertyText(FindProperty(read, QLatin1String(name))),
                     ReadPropertyText(FindProperty(barcode, QLatin1String(name))));
    }

    // A backup carries the waybill sample with its barcode fields as any
    // template: restored over a library that lost it, it opens with them.
    void backupCarriesTheField()
    {
        page();
        loadStore();
        const QString waybill = ModalTree::DocumentPath(QStringLiteral("{6F1B2C3D-4E5A-4B7C-8D9E-0A1B2C3D4E54}"));
        {
            QFile shipped(waybill);
            QVERIFY(shipped.open(QIODevice::ReadOnly));
            QVERIFY(shipped.readAll().contains("<TQMBARCODE>"));
        }
        const QString path = m_output.filePath(QStringLiteral("library.QMP"));
        {
            ModalTree library;
            library.Load();
            BackupWriter(path).Write(OfferedRows(library.Document(), store().document()), [] {});
        }
        QVERIFY(QFile::remove(waybill));
        {
            BackupFile backup(path);
            ModalTree library;
            library.Load();
            RestoreBackup(backup, OfferedRows(backup.Index(), backup.Targets()),
                          {&library, &store(), CheckTemplateBytes}, true, [] {});
        }
        ReadTemplateDocument(page(), waybill);
        const QList<TQmBarcode *> barcodes = page().findChildren<TQmBarcode *>();
        QCOMPARE(barcodes.size(), 2);
        QCOMPARE(barcodes[0]->Symbology(), int(Symbology::Code128));
        QCOMPARE(barcodes[1]->Symbology(), int(Symbology::QrCode));
    }

    // A barcode takes its value as a text field does: through the value
    // accessor, and from a list's column, where a cell its symbology cannot
    // encode is named like a word in a money field.
    void filledLikeATextField()
    {
        TQmBarcode *barcode = place(caseOf(Symbology::Ean13), QString());
        SetValueText(barcode, QStringLiteral("690123456789"));
        QCOMPARE(ValueText(barcode), QStringLiteral("690123456789"));

        Sheet sheet;
        sheet.header = {QStringLiteral("Qm1")};
        sheet.records = {{2, {QStringLiteral("4006381333931")}, {}}, {3, {QStringLiteral("40063813339")}, {}}};
        const BatchRecords records(page(), sheet);
        QVERIFY(!records.FillRecord(0));
        QCOMPARE(barcode->Text(), QStringLiteral("4006381333931"));
        const std::optional<BadCell> bad = records.CheckRecord(1);
        QVERIFY(bad);
        QVERIFY2(bad->Message().contains(QStringLiteral("第 3 行")) && bad->Message().contains(QStringLiteral("EAN-13")),
                 qPrintable(bad->Message()));
    }
};

QTEST_MAIN(TestBarcode)
#include "tst_barcode.moc"
