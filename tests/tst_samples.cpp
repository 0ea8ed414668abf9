// The sample templates the library ships: each opens from the side bar,
// prints its values where the form expects them, and its bound fields find
// their data objects in the shipped store.
#include "app/Unt_Main.h"
#include "app/Unt_NewNavBarView.h"
#include "common/Settings.h"
#include "controls/Binding.h"
#include "controls/ChineseWording.h"
#include "controls/ControlValue.h"
#include "controls/TQmBarcode.h"
#include "controls/TQmControl.h"
#include "controls/TQmCurEdit.h"
#include "controls/TQmEditComboBox.h"
#include "controls/TQmImage.h"
#include "library/ModalTree.h"
#include "page/PrintPipeline.h"
#include "page/Unt_Page.h"
#include "targets/TargetStore.h"
#include "tests/TestBarcodeReader.h"
#include "tests/TestDialogs.h"
#include "tests/TestPage.h"
#include "tests/TestPdf.h"

#include <QDate>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace qm;

namespace {

// Caption of the side-bar group that holds the sample templates; samples() finds the group by this
// exact caption.
const QString kSampleKind = QStringLiteral("示例模板");

// Returns the first group, in the bar's order, whose caption matches exactly, or null. Callers
// that go on to ->links need the group to exist.
TNavBarGroup *groupNamed(TdxSideBar *bar, const QString &caption)
{
    for (TNavBarGroup *group : bar->Groups())
        if (group->caption == caption)
            return group;
    return nullptr;
}

// Controls with a non-empty Target(), in document order. The value-filling loop and the print
// check both walk this same list.
QList<TQmControl *> boundControls(const TfrmPage &page)
{
    QList<TQmControl *> bound;
    for (TQmControl *control : page.ControlsInDocumentOrder())
        if (!control->Target().isEmpty())
            bound << control;
    return bound;
}

// The words printed inside a control's box on paper (a PDF printer puts the
// page's corner on the paper's), joined in reading order.
QString printedIn(const QList<PdfWord> &words, const TQmControl *control)
{
    const QRectF box(control->MMLeft(), control->MMTop(), control->MMWidth(), control->MMHeight());
    QString text;
    // The control's box is widened by 0.5 mm on the left and top and 1.5 mm on the right and
    // bottom, and a word counts only if it lies wholly inside. A 30 by 5 control at (10, 20)
    // accepts words within x 9.5 to 41.5 and y 19.5 to 26.5. Matching words are joined with no
    // separator.
    for (const PdfWord &word : words)
        if (box.adjusted(-0.5, -0.5, 1.5, 1.5).contains(word.box))
            text += word.text;
    return text;
}

} // namespace

// init() gives every test a fresh folder, loaded resources and store, and a shown main window.
// cleanup() releases the window before the folder, the reverse of init()'s order.
class TestSamples : public QObject {
    Q_OBJECT

    std::unique_ptr<DescribedFolder> m_folder;
    std::unique_ptr<TfrmMain> m_window;
    // One temporary directory for the object's lifetime; each data row writes its own
    // sample<index>.pdf into it.
    QTemporaryDir m_output;

    TNavBarGroup *samples() const { return groupNamed(m_window->SideBar(), kSampleKind); }

private slots:
    void init()
    {
        m_folder = std::make_unique<DescribedFolder>();
        LoadControlResources();
        // The store and control resources are loaded before TfrmMain is built.
        loadStore();
        m_window = std::make_unique<TfrmMain>();
        m_window->resize(1000, 700);
        m_window->show();
    }
    void cleanup()
    {
        m_window.reset();
        m_folder.reset();
    }

    // The group must hold exactly these four captions in this order, and the template the window
    // opened must be the first link.
    void libraryShipsFourSamples()
    {
        TNavBarGroup *group = samples();
        QVERIFY(group);
        QStringList captions;
        for (const TNavBarLink *link : group->links)
            captions << link->caption;
        QCOMPARE(captions, (QStringList{"进账单", "转账支票", "电汇凭证", "快递运单"}));
        // They are the first templates of the library: the window opened one.
        QCOMPARE(m_window->CurrentTemplate(), group->links.first());
    }

    // Each row gives the link's index in the sample group and the expected page size in
    // millimetres, checked to within 0.3 mm.
    void sampleOpensAndPrintsItsValuesInPlace_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("进账单") << 0 << QSizeF(212, 102);
        QTest::newRow("转账支票") << 1 << QSizeF(240, 80);
        QTest::newRow("电汇凭证") << 2 << QSizeF(210, 102);
        QTest::newRow("快递运单") << 3 << QSizeF(230, 127);
    }
    void sampleOpensAndPrintsItsValuesInPlace()
    {
        QFETCH(int, index);
        QFETCH(QSizeF, size);
        TNavBarLink *link = samples()->links.at(index);
        // The text AnsweringMessage returns for the open must be empty.
        const QString shown = AnsweringMessage([&] { m_window->OpenLink(link); });
        QCOMPARE(shown, QString());
        TfrmPage &page = *m_window->Page();
        QVERIFY(qAbs(page.MMWidth() - size.width()) < 0.3 && qAbs(page.MMHeight() - size.height()) < 0.3);
        const QList<TQmControl *> controls = page.ControlsInDocumentOrder();
        // The first control in document order must be a background image with a picture.
        const auto *background = qobject_cast<TQmImage *>(controls.first());
        QVERIFY(background && background->IsBack() == 1 && !background->Picture().isNull());

        // The payee (or recipient) from the first record of its data object,
        // an amount in the grid; the date fills itself in.
        QStringList payee;
        for (TQmControl *control : boundControls(page)) {
            // Each bound control's value is the first field of its bound column in the store's
            // data object. Every value is set on the control and collected.
            const BindingEntry entry = FindBindingEntry(control->Target(), control->Name());
            const QDomElement kind = store().FindKind(entry.kind);
            const QString value =
                TargetStore::fieldValue(TargetStore::fields(TargetStore::FindColumn(kind, entry.field)).first());
            SetValueText(control, value);
            payee << value;
        }
        QVERIFY(!payee.isEmpty());
        TQmCurEdit *grid = page.findChild<TQmCurEdit *>();
        SetValueText(grid, QStringLiteral("12345.67"));
        // The grid's ResponseControl names the control showing the amount in capitals; setting the
        // grid must update it.
        const TQmControl *capitals = page.ControlNamed(grid->ResponseControl());
        QCOMPARE(ValueText(capitals), AmountToCapitals(12345.67));

        // A PDF printer reaches the paper's edge: its offsets measure 0.
        page.setOffSetX(0);
        page.setOffSetY(0);
        const QString pdf = m_output.filePath(QStringLiteral("sample%1.pdf").arg(index));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setResolution(600);
            PrintPage(page, printer);
        }
        const QList<PdfWord> words = PdfWords(pdf);
        QStringList symbols;
        // Barcode controls are checked through the reader, not as printed words. Other text is
        // compared with all spaces removed on both sides.
        for (TQmControl *control : boundControls(page)) {
            if (qobject_cast<TQmBarcode *>(control))
                symbols << ValueText(control);
            else
                QCOMPARE(printedIn(words, control).remove(u' '), ValueText(control).remove(u' '));
        }
        // The waybill's number as a barcode and a QR code, read by a real reader.
        QStringList read = symbols.isEmpty() ? QStringList() : ReadBarcodes(pdf, 600, QStringLiteral("QR Code"));
        // The decoded values are sorted before comparison; the values from the bound controls are
        // not sorted.
        read.sort();
        QCOMPARE(read, symbols);
        QCOMPARE(printedIn(words, capitals), AmountToCapitals(12345.67));
        // The grid prints the currency sign and then one digit per cell with no decimal point, so
        // 12345.67 reads "¥1234567".
        QCOMPARE(printedIn(words, grid), QStringLiteral("¥1234567"));
        // The date in capitals (a cheque's counterfoil has it in figures too).
        const QList<TQmYear *> years = page.findChildren<TQmYear *>();
        // The year control with CnFont() 1 is the one printed in capitals; its text must match
        // YearToCapitals of the current year.
        const auto year = std::find_if(years.cbegin(), years.cend(), [](const TQmYear *y) { return y->CnFont() == 1; });
        QVERIFY(year != years.cend());
        QCOMPARE(printedIn(words, *year), YearToCapitals(QString::number(QDate::currentDate().year())));
    }

    // Each shipped data object must exist, have type "1" and hold at least two records. The payee
    // object must have exactly these columns, in this order.
    void bindingsFindTheShippedDataObjects()
    {
        const QStringList shipped{QStringLiteral("收款人"), QStringLiteral("收件人"), QStringLiteral("运单")};
        for (const QString &name : shipped) {
            const QDomElement kind = store().FindKind(name);
            QVERIFY2(!kind.isNull(), qPrintable(name));
            QCOMPARE(TargetStore::kindType(kind), QStringLiteral("1"));
            QVERIFY(TargetStore::records(kind).size() >= 2);
        }
        const QDomElement payee = store().FindKind(QStringLiteral("收款人"));
        QStringList columns;
        for (const QDomElement &column : TargetStore::columns(payee))
            columns << TargetStore::columnName(column);
        QCOMPARE(columns, (QStringList{"名称", "账号", "开户行"}));

        // Every bound field of every sample names a kind and a field there.
        int bound = 0;
        // Each sample is opened in turn, and every bound control must name a shipped kind and an
        // existing column in it.
        for (TNavBarLink *link : samples()->links) {
            m_window->OpenLink(link);
            for (TQmControl *control : boundControls(*m_window->Page())) {
                const BindingEntry entry = FindBindingEntry(control->Target(), control->Name());
                const QDomElement kind = store().FindKind(entry.kind);
                QVERIFY2(entry.found && shipped.contains(entry.kind), qPrintable(link->caption + control->Name()));
                QVERIFY2(!TargetStore::FindColumn(kind, entry.field).isNull(), qPrintable(entry.field));
                ++bound;
            }
        }
        // 进账单 3, 转账支票 1, 电汇凭证 3, 快递运单 6.
        QCOMPARE(bound, 13);
    }
};

// QTEST_MAIN creates the QApplication the main window needs.
QTEST_MAIN(TestSamples)
#include "tst_samples.moc"
