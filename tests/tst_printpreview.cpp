// The print preview, the PDF export and the warning about fields the printer
// cannot reach: pictures and PDF files read back with poppler, the dialogs
// driven as the clerk drives them.
#include "app/Unt_Main.h"
#include "common/EncodedText.h"
#include "common/Settings.h"
#include "controls/ControlValue.h"
#include "controls/FieldCaption.h"
#include "controls/TQmControl.h"
#include "controls/TQmImage.h"
#include "page/PrintPipeline.h"
#include "page/PrintPreview.h"
#include "page/Unt_Page.h"
#include "page/Unt_PrintPreview.h"
#include "targets/TargetStore.h"
#include "tests/TestDialogs.h"
#include "tests/TestHelpers.h"
#include "tests/TestPage.h"
#include "tests/TestPdf.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace qm;

namespace {

// Preview pictures and PDF renderings are both made at this resolution, so the two images can be
// laid over each other pixel for pixel.
constexpr int kDpi = 150;
// One PDF point in millimetres, about 0.353 mm. It is used as the tolerance for page sizes and to
// turn millimetres into pixels of a 72 dpi rendering.
constexpr double kPointMM = 25.4 / 72;
// The text the dialog after a print attempt shows. Tests expect it only when the clerk chose to go
// on; otherwise nothing follows and the captured text stays empty.
const QString kNoPrinter = QStringLiteral("提示|没有可用的打印机，请先安装打印机。");

// Grey below 128 counts as ink. Points outside the image count as paper, so the neighbour search
// in inkMissingFrom needs no border checks.
bool inkAt(const QImage &image, int x, int y)
{
    return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128;
}

// How many ink pixels of `image` have no ink of `other` within one pixel;
// `ink` receives how many there are.
int inkMissingFrom(const QImage &image, const QImage &other, int *ink)
{
    int missing = 0;
    *ink = 0;
    // Each ink pixel of `image` looks at its 3×3 neighbourhood in `other`. An edge shifted by one
    // pixel still counts as matched; one shifted by two is missing.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!inkAt(image, x, y))
                continue;
            ++*ink;
            // The two inner loops stop at the first neighbour with ink, so each ink pixel adds at
            // most one to `missing`.
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = inkAt(other, x + dx, y + dy);
            missing += near ? 0 : 1;
        }
    return missing;
}

// Pages that differ in one field: page i shows "第i页".
class NumberedPages : public PreviewSource {
public:
    // The source keeps a reference to the page and a pointer to the field without owning either.
    // Both must outlive any preview that reads pages from it.
    NumberedPages(TfrmPage &page, TQmControl *field, int count)
        : m_page(page)
        , m_field(field)
        , m_count(count)
    {
    }
    int PageCount() const override { return m_count; }
    // Every index returns the same page object. Only the field's text changes, so the page always
    // shows the index asked for last; index 0 gives "第1页".
    const TfrmPage &FillPage(int index) override
    {
        m_field->setProperty("Text", QStringLiteral("第%1页").arg(index + 1));
        return m_page;
    }

private:
    TfrmPage &m_page;
    TQmControl *m_field;
    int m_count;
};

} // namespace

// Qt Test runs each private slot as a test. init and cleanup run around every one, and each _data
// slot feeds rows to the test of the same name.
class TestPrintPreview : public QObject {
    Q_OBJECT

    std::unique_ptr<PageFixture> m_fixture;
    // Points into the page owned by m_fixture. It is valid only between init and cleanup.
    TfrmPage *m_page = nullptr;
    // Every exported PDF is written here. The directory and its files go away when the test object
    // is destroyed.
    QTemporaryDir m_output;

    QString pdfPath(const QString &name) const { return m_output.filePath(name + QStringLiteral(".pdf")); }

    // Creates the control on m_page under the given name and sets its text and position in
    // millimetres. Width and height keep whatever PlaceControl gave them.
    TQmControl *place(const QString &className, const QString &name, const QString &text, double left, double top)
    {
        TQmControl *control = PlaceControl(*m_page, className, name);
        control->setProperty("Text", text);
        control->setMMLeft(left);
        control->setMMTop(top);
        return control;
    }

    TQmControl *placeEdit(const QString &name, const QString &text, double left, double top)
    {
        TQmControl *edit = place(QStringLiteral("TQmEdit"), name, text, left, top);
        // A 90 mm width leaves room for the long sample texts of fillPage.
        edit->setMMWidth(90);
        return edit;
    }

    // A filled page: texts in two scripts and an amount in the money grid.
    void fillPage(double width, double height, int direction)
    {
        m_page->setMMWidth(width);
        m_page->setMMHeight(height);
        // 0 is portrait and 1 landscape, as the data rows name them.
        m_page->setPrintDir(direction);
        placeEdit(QStringLiteral("Qm1"), QStringLiteral("收款人甲 ABC123"), 20, 20);
        placeEdit(QStringLiteral("Qm2"), QStringLiteral("The quick brown fox 0123456789"), 20, 40);
        // The money grid gets an explicit 52×8 mm box at 100,60, clear of both edits.
        TQmControl *grid = PlaceControl(*m_page, QStringLiteral("TQmCurEdit"), QStringLiteral("Qm3"));
        grid->setMMLeft(100);
        grid->setMMTop(60);
        grid->setMMWidth(52);
        grid->setMMHeight(8);
        grid->setProperty("Value", 12345.67);
    }

    // The scanned form behind the fields: one dark grey over the whole page.
    void placeBackground()
    {
        auto *picture = qobject_cast<TQmImage *>(PlaceControl(*m_page, QStringLiteral("TQmImage"), "Qm9"));
        // A 40×20 pixel JPEG of grey level 60, base64-encoded, then stretched over the whole page
        // by the width and height set next.
        picture->setStrImage(QString::fromLatin1(SolidJpeg(QSize(40, 20), QColor(60, 60, 60)).toBase64()));
        picture->setMMWidth(m_page->MMWidth());
        picture->setMMHeight(m_page->MMHeight());
        // The picture is marked as background, the part that FormPicture::Left leaves out of a PDF
        // and FormPicture::Drawn puts in.
        picture->setIsBack(1);
    }

    static TfrmMain *shownWindow(std::unique_ptr<TfrmMain> &window)
    {
        // The setting is written before the store loads and the window is built, so the window
        // starts with it.
        WritePrintSwitch(QStringLiteral("Print"), false);
        loadStore();
        window = std::make_unique<TfrmMain>();
        window->resize(1000, 700);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Key clicks in the tests go to the active window. If the window never becomes active,
        // qFatal stops the whole run instead of letting every later test fail on focus.
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("the main window did not come up");
        return window.get();
    }

private slots:
    void initTestCase()
    {
        // No spooler answers: this machine has no printer at all.
        qputenv("CUPS_SERVER", QByteArray("/nonexistent/qm418/cups.sock"));
        // Without the temporary directory no export could be written, so this is checked once
        // before any test.
        QVERIFY(m_output.isValid());
    }
    void init()
    {
        // Each test gets a fresh page, so controls placed by one test never reach the next.
        m_fixture = std::make_unique<PageFixture>();
        m_page = m_fixture->page;
        LoadControlResources();
    }
    void cleanup() { m_fixture.reset(); }

    // ---------------------------------------------------- pictures and PDF

    void previewMatchesThePdfExport_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("portrait") << 0;
        QTest::newRow("landscape") << 1;
    }
    void previewMatchesThePdfExport()
    {
        QFETCH(int, direction);
        fillPage(180, 90, direction);
        const QString pdf = pdfPath(QStringLiteral("match%1").arg(direction));
        // FormPicture::Left keeps the background out; fillPage places none anyway.
        ExportPdf(*m_page, pdf, FormPicture::Left);
        const QImage printed = RenderedPdf(pdf, kDpi);
        // The preview takes the printer's offsets (5 mm each) and shows where
        // the printer puts the values on the paper; a PDF has none to take.
        const QImage preview = PaperPicture(*m_page, PrintJobOf(*m_page), kDpi, 0);
        // Rounding the page's millimetres to whole pixels may differ by one between the two
        // rasterisers, so the sizes may differ by at most one pixel each way.
        const QSize difference = printed.size() - preview.size();
        QVERIFY2(qAbs(difference.width()) <= 1 && qAbs(difference.height()) <= 1,
                 qPrintable(QStringLiteral("%1 %2").arg(difference.width()).arg(difference.height())));
        // Two rasterisers smooth the edges of the same glyphs differently:
        // every ink pixel must have ink of the other within one pixel, but
        // for a few in a thousand on the edge of the smoothing.
        int previewInk = 0;
        int printedInk = 0;
        // Both directions are checked. A field missing from one image would pass if only the other
        // image's ink were looked up.
        const int missingFromPdf = inkMissingFrom(preview, printed, &previewInk);
        const int missingFromPreview = inkMissingFrom(printed, preview, &printedInk);
        // Without this floor, two blank images would pass the comparison trivially.
        QVERIFY2(previewInk > 2000, qPrintable(QString::number(previewInk)));
        // At most two per thousand: with 5000 ink pixels, up to 10 may lack a neighbour in the
        // other image.
        QVERIFY2(missingFromPdf * 1000 <= previewInk * 2 && missingFromPreview * 1000 <= printedInk * 2,
                 qPrintable(QStringLiteral("%1 of %2, %3 of %4")
                                .arg(missingFromPdf).arg(previewInk).arg(missingFromPreview).arg(printedInk)));
    }

    void pdfHasTheTemplateSizeAndSearchableValues_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("portrait") << 0;
        QTest::newRow("landscape") << 1;
    }
    void pdfHasTheTemplateSizeAndSearchableValues()
    {
        QFETCH(int, direction);
        // Sizes that are neither whole millimetres nor whole points, so a PDF that rounds the page
        // size to either would fail the check below.
        m_page->setMMWidth(210.08);
        m_page->setMMHeight(99.75);
        m_page->setPrintDir(direction);
        const TQmControl *edit = placeEdit(QStringLiteral("Qm1"), QStringLiteral("ABC123"), 20, 30);
        placeEdit(QStringLiteral("Qm2"), QStringLiteral("收款人甲"), 60, 50);
        const QString pdf = pdfPath(QStringLiteral("size%1").arg(direction));
        ExportPdf(*m_page, pdf, FormPicture::Left);

        const QSizeF size = PdfPageSize(pdf);
        // Half a point is about 0.18 mm, so the PDF page must be the template size rounded to the
        // nearest point.
        QVERIFY2(qAbs(size.width() - 210.08) <= kPointMM / 2, qPrintable(QString::number(size.width())));
        QVERIFY2(qAbs(size.height() - 99.75) <= kPointMM / 2, qPrintable(QString::number(size.height())));
        // The value must be stored as text in the PDF, not only drawn as shapes.
        QVERIFY(PdfText(pdf).contains(QStringLiteral("收款人甲")));
        // The text starts where a printer reaching the paper's edge puts it:
        // the edit's corner plus its 1 mm inset.
        const QList<PdfWord> words = PdfWords(pdf);
        const auto word =
            std::find_if(words.cbegin(), words.cend(), [](const PdfWord &w) { return w.text == "ABC123"; });
        QVERIFY(word != words.cend());
        // The left edge is held to 0.1 mm, the top only to 0.5 mm.
        QVERIFY2(qAbs(word->box.left() - (edit->MMLeft() + 1)) <= 0.1, qPrintable(QString::number(word->box.left())));
        QVERIFY2(qAbs(word->box.top() - (edit->MMTop() + 1)) <= 0.5, qPrintable(QString::number(word->box.top())));
    }

    void backgroundGoesIntoThePdfOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("withBackground");
        QTest::newRow("without") << false;
        QTest::newRow("with") << true;
    }
    void backgroundGoesIntoThePdfOnlyWhenAsked()
    {
        QFETCH(bool, withBackground);
        fillPage(150, 80, 0);
        placeBackground();
        const QString pdf = pdfPath(QStringLiteral("background%1").arg(withBackground));
        ExportPdf(*m_page, pdf, withBackground ? FormPicture::Drawn : FormPicture::Left);
        // A spot no value covers shows the picture's grey or white paper.
        const QImage printed = RenderedPdf(pdf, 72);
        const int shade = qGray(printed.pixel(qRound(10 / kPointMM), qRound(70 / kPointMM)));
        // The picture's grey is 60; below 90 leaves room for JPEG smoothing. Without the
        // background the paper must be pure white.
        QVERIFY2(withBackground ? shade < 90 : shade == 255, qPrintable(QString::number(shade)));
        // Leaving the background in or out must not touch the values.
        QVERIFY(PdfText(pdf).contains(QStringLiteral("ABC123")));
    }

    void exportNamesTheFileItCannotWrite()
    {
        fillPage(100, 50, 0);
        // The folders in the path do not exist, so writing must fail.
        const QString target = m_output.filePath(QStringLiteral("missing/folder/page.pdf"));
        const QString message = ErrorOf([&] { ExportPdf(*m_page, target, FormPicture::Left); });
        // The message must name the file, and no partial file may be left behind.
        QVERIFY2(message.contains(QStringLiteral("page.pdf")), qPrintable(message));
        QVERIFY(!QFile::exists(target));
    }

    void pdfFileNameFromTemplateAndDate_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "进账单" << "进账单_20250301.pdf";
        // Each of / : * ? < > becomes "_" and the outer blanks leave no trace: "a/b:c*?<>" gives
        // "a_b_c____", then "_" and the date.
        QTest::newRow("characters no file name holds") << " a/b:c*?<> " << "a_b_c_____20250301.pdf";
        // With no name, no separating underscore is put before the date.
        QTest::newRow("no name") << "" << "20250301.pdf";
    }
    void pdfFileNameFromTemplateAndDate()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        // A fixed date keeps the expected names independent of the day the test runs.
        QCOMPARE(PdfFileName(name, QDate(2025, 3, 1)), file);
    }

    // ------------------------------------------------ the printable area

    void fieldsOutsideThePrintableArea_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("className");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("outside");
        const QString edit = QStringLiteral("TQmEdit");
        const QString label = QStringLiteral("TQmLabel");
        QTest::newRow("inside") << 0 << edit << 20.0 << 20.0 << "ABC" << false;
        QTest::newRow("left of the drawing origin") << 0 << edit << 3.0 << 20.0 << "ABC" << true;
        // An edit's text starts 1 mm inside its corner, so an edit at 4.5 mm is not reported while
        // one at 3 mm is.
        QTest::newRow("the edit's inset keeps it in") << 0 << edit << 4.5 << 20.0 << "ABC" << false;
        QTest::newRow("above the drawing origin") << 0 << label << 20.0 << 2.0 << "ABC" << true;
        // Fields with nothing to print, or only blanks, are never reported, even at the paper's
        // corner.
        QTest::newRow("nothing to print") << 0 << edit << 0.0 << 0.0 << "" << false;
        QTest::newRow("blanks leave no ink") << 0 << edit << 0.0 << 0.0 << "   " << false;
        // A 16-letter value from 90 mm runs past the 100 mm paper.
        QTest::newRow("past the paper's right edge") << 0 << edit << 90.0 << 20.0 << "ABCDEFGHIJKLMNOP" << true;
        QTest::newRow("past the paper's bottom") << 0 << label << 20.0 << 48.0 << "ABC" << true;
        QTest::newRow("landscape: before the drawing origin") << 1 << edit << 3.0 << 20.0 << "ABC" << true;
        // In landscape a label at 2 mm from the top is not reported, though the same label is in
        // portrait.
        QTest::newRow("landscape: the top lies inside") << 1 << label << 20.0 << 2.0 << "ABC" << false;
    }
    void fieldsOutsideThePrintableArea()
    {
        QFETCH(int, direction);
        QFETCH(QString, className);
        QFETCH(double, left);
        QFETCH(double, top);
        QFETCH(QString, text);
        QFETCH(bool, outside);
        m_page->setMMWidth(100);
        m_page->setMMHeight(50);
        m_page->setPrintDir(direction);
        // Qm1 sits well inside, so it must never appear in the list.
        placeEdit(QStringLiteral("Qm1"), QStringLiteral("INSIDE"), 20, 30);
        place(className, QStringLiteral("Qm2"), text, left, top);
        // The expected list is exactly Qm2 or empty: any extra or missing field fails the
        // comparison.
        const QList<TQmControl *> expected = outside ? QList<TQmControl *>{m_page->ControlNamed("Qm2")}
                                                     : QList<TQmControl *>();
        QCOMPARE(FieldsOutsidePrintableArea(*m_page, PrintJobOf(*m_page)), expected);
    }

    // Warnings name a field by what the clerk sees of it: the data object
    // field it is bound to, else the label in front of it on the form, else
    // the start of its value; then its kind and, for the designer, its name.
    void fieldsAreNamedAsTheClerkKnowsThem_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("labelText");
        QTest::addColumn<QPointF>("labelAt");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("caption");
        // At (5,20) a label 10 mm wide ends at 15 mm, on the field's line and before the field at
        // 30 mm.
        const QPointF inFront(5, 20);
        // The bound data object field wins over the label placed in front.
        QTest::newRow("bound") << "TQmEdit" << "Qm2:收款人.开户行|" << "银行" << inFront << "工行"
                               << "“收款人.开户行”单行文本（Qm2）";
        QTest::newRow("label in front") << "TQmMemo" << "" << "开户行" << inFront << "工行" << "“开户行”多行文本（Qm2）";
        // A label on another line or behind the field is not taken, so the value names the field.
        QTest::newRow("label on another line") << "TQmEdit" << "" << "开户行" << QPointF(5, 40) << "工行"
                                               << "“工行”单行文本（Qm2）";
        QTest::newRow("label behind") << "TQmEdit" << "" << "开户行" << QPointF(80, 20) << "工行"
                                      << "“工行”单行文本（Qm2）";
        // The value is cut after its first 12 characters and an ellipsis added; the wide-field
        // warning below cuts the same way.
        QTest::newRow("a long value") << "TQmEdit" << "" << "" << inFront << "中国工商银行股份有限公司北京分行"
                                      << "“中国工商银行股份有限公司…”单行文本（Qm2）";
        // With no binding, label or value, only the kind and the designer's name remain.
        QTest::newRow("nothing to show") << "TQmEditComboBox" << "" << "" << inFront << "" << "下拉文本（Qm2）";
        QTest::newRow("a label itself") << "TQmLabel" << "" << "" << inFront << "收款人" << "“收款人”标签（Qm2）";
    }
    void fieldsAreNamedAsTheClerkKnowsThem()
    {
        QFETCH(QString, className);
        QFETCH(QString, target);
        QFETCH(QString, labelText);
        QFETCH(QPointF, labelAt);
        QFETCH(QString, value);
        QFETCH(QString, caption);
        // The label Qm1 is placed only for rows that give it text.
        if (!labelText.isEmpty())
            place(QStringLiteral("TQmLabel"), QStringLiteral("Qm1"), labelText, labelAt.x(), labelAt.y())
                ->setMMWidth(10);
        TQmControl *field = place(className, QStringLiteral("Qm2"), value, 30, 20);
        // The binding is stored encoded, as EncodeText gives it.
        if (!target.isEmpty())
            field->setTarget(EncodeText(target));
        QCOMPARE(FieldCaption(field), caption);
    }

    void warningNamesTheFieldsBeforePrinting_data()
    {
        QTest::addColumn<Qt::Key>("answer");
        QTest::addColumn<bool>("printed");
        QTest::newRow("取消 prints nothing") << Qt::Key_Escape << false;
        QTest::newRow("确定 prints anyway") << Qt::Key_Enter << true;
    }
    void warningNamesTheFieldsBeforePrinting()
    {
        QFETCH(Qt::Key, answer);
        QFETCH(bool, printed);
        std::unique_ptr<TfrmMain> window;
        TfrmPage *page = shownWindow(window)->Page();
        // In place of the sample template the window opened.
        page->ClearPage();
        page->setMMWidth(100);
        page->setMMHeight(50);
        // Qm1 at 2 mm and Qm3 at 1 mm lie outside the printable area; Qm2 at 20 mm does not.
        for (const auto &[name, left] : {std::pair{"Qm1", 2.0}, std::pair{"Qm2", 20.0}, std::pair{"Qm3", 1.0}}) {
            TQmControl *edit = PlaceControl(*page, QStringLiteral("TQmEdit"), QLatin1String(name));
            edit->setProperty("Text", QStringLiteral("ABC"));
            edit->setMMLeft(left);
            edit->setMMTop(20);
        }
        // Binding Qm1 makes the warning name it by its data object field, while Qm3 is named by
        // its value.
        page->ControlNamed("Qm1")->setTarget(EncodeText(QStringLiteral("Qm1:收款人.开户行|")));

        QString warning;
        QString afterwards;
        // The first queued answer meets the warning and the second whatever dialog comes after.
        // When nothing follows, `afterwards` stays empty.
        ModalAnswers answers;
        answers.add(PressKey(answer, &warning));
        answers.add(PressKey(Qt::Key_Enter, &afterwards));
        // F5 starts printing on the main window.
        QTest::keyClick(window.get(), Qt::Key_F5);
        QCOMPARE(warning, QStringLiteral("提示|字段 “收款人.开户行”单行文本（Qm1）、“ABC”单行文本（Qm3） "
                                         "超出了打印机的可打印区域，超出的部分打印不出来。\n是否继续？"));
        // With no printer installed, going on ends in the message that says so.
        QCOMPARE(afterwards, printed ? kNoPrinter : QString());
    }

    // Before printing, fields whose value prints wider than their box are
    // named as the clerk knows them; the clerk may go on all the same.
    void wideFieldsAreNamedBeforePrinting_data()
    {
        QTest::addColumn<Qt::Key>("answer");
        QTest::addColumn<bool>("printed");
        QTest::newRow("取消 prints nothing") << Qt::Key_Escape << false;
        QTest::newRow("确定 prints anyway") << Qt::Key_Enter << true;
    }
    void wideFieldsAreNamedBeforePrinting()
    {
        QFETCH(Qt::Key, answer);
        QFETCH(bool, printed);
        std::unique_ptr<TfrmMain> window;
        TfrmPage *page = shownWindow(window)->Page();
        page->ClearPage();
        page->setMMWidth(200);
        page->setMMHeight(50);
        // Both edits are 20 mm wide: "ABC" fits, the 26 letters do not, so only Qm2 is named.
        for (const auto &[name, text] : {std::pair{"Qm1", "ABC"}, std::pair{"Qm2", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}}) {
            TQmControl *edit = PlaceControl(*page, QStringLiteral("TQmEdit"), QLatin1String(name));
            edit->setProperty("Text", QLatin1String(text));
            edit->setMMWidth(20);
            edit->setMMLeft(20);
            // Different tops keep the two edits apart. On a 200 mm page neither lies outside the
            // printable area, so only the width warning appears.
            edit->setMMTop(name == QLatin1String("Qm1") ? 10 : 20);
        }

        QString warning;
        QString afterwards;
        ModalAnswers answers;
        answers.add(PressKey(answer, &warning));
        answers.add(PressKey(Qt::Key_Enter, &afterwards));
        QTest::keyClick(window.get(), Qt::Key_F5);
        QCOMPARE(warning, QStringLiteral("提示|字段 “ABCDEFGHIJKL…”单行文本（Qm2） 的内容比字段宽，会印到字段外面。\n是否继续？"));
        QCOMPARE(afterwards, printed ? kNoPrinter : QString());
    }

    // ---------------------------------------------------- the dialog

    void previewZoomsOncePerZoomAndFitsTheWidth()
    {
        fillPage(100, 50, 0);
        FilledPage source(*m_page);
        TfrmPrintPreview preview(source);
        preview.resize(900, 600);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // Controls are found by object name, as the dialog's code names them.
        auto *zoom = preview.findChild<QComboBox *>(QStringLiteral("cbbZoom"));
        auto *view = preview.findChild<QScrollArea *>(QStringLiteral("pnlPaper"));
        QCOMPARE(zoom->currentText(), QStringLiteral("适合宽度"));
        // In fit-width mode the picture must fit the viewport and lose at most 60 pixels of it.
        const int room = view->viewport()->width();
        QVERIFY2(preview.Picture().width() <= room && preview.Picture().width() > room - 60,
                 qPrintable(QStringLiteral("%1 in %2").arg(preview.Picture().width()).arg(room)));

        // 100% is the paper's real size on the screen.
        const int realWidth = qRound(100 * preview.logicalDpiX() / 25.4);
        zoom->setFocus();
        // The list: 适合宽度, 50%, 75%, 100%, 125%, 150%, 200%, 300%.
        const QList<QPair<QList<Qt::Key>, int>> steps{
            {{Qt::Key_End, Qt::Key_Up}, 200}, {{Qt::Key_Home, Qt::Key_Down}, 50}, {{Qt::Key_Down, Qt::Key_Down}, 100}};
        for (const auto &[keys, percent] : steps) {
            for (const Qt::Key key : keys)
                QTest::keyClick(zoom, key);
            QCOMPARE(preview.Zoom(), percent);
            QVERIFY2(qAbs(preview.Picture().width() - realWidth * percent / 100) <= 1,
                     qPrintable(QString::number(preview.Picture().width())));
        }
        // A size change that keeps the zoom draws nothing anew.
        const qint64 drawn = preview.Picture().cacheKey();
        preview.resize(800, 500);
        QCOMPARE(preview.Picture().cacheKey(), drawn);
        // Fitting, the first choice, follows the window.
        QTest::keyClick(zoom, Qt::Key_Home);
        const int fitted = preview.Picture().width();
        preview.resize(1100, 600);
        QVERIFY2(preview.Picture().width() > fitted, qPrintable(QString::number(preview.Picture().width())));
    }

    void backgroundShowsFaintlyAndSwitchesOff()
    {
        fillPage(100, 50, 0);
        placeBackground();
        FilledPage source(*m_page);
        TfrmPrintPreview preview(source);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // A spot 1/20 across and 9/10 down is about 5 mm, 45 mm on this 100×50 mm page, where no
        // field draws.
        const auto shadeOfBlankSpot = [&] {
            const QImage &picture = preview.Picture();
            return qGray(picture.pixel(picture.width() / 20, picture.height() * 9 / 10));
        };
        // Faint: lighter than the picture, darker than white paper.
        QVERIFY2(shadeOfBlankSpot() > 120 && shadeOfBlankSpot() < 240, qPrintable(QString::number(shadeOfBlankSpot())));
        // Clearing the check box takes the background out of the picture entirely.
        QTest::mouseClick(preview.findChild<QCheckBox *>(QStringLiteral("ckbBackground")), Qt::LeftButton);
        QCOMPARE(shadeOfBlankSpot(), 255);
    }

    void previewLeafsThroughTheSourcesPages()
    {
        fillPage(100, 50, 0);
        // Three pages that differ only in Qm1's text, so every page draws differently.
        NumberedPages source(*m_page, m_page->ControlNamed(QStringLiteral("Qm1")), 3);
        TfrmPrintPreview preview(source);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        auto *prior = preview.findChild<QPushButton *>(QStringLiteral("btnPrior"));
        auto *next = preview.findChild<QPushButton *>(QStringLiteral("btnNext"));
        auto *label = preview.findChild<QLabel *>(QStringLiteral("lblPage"));
        QCOMPARE(label->text(), QStringLiteral("第 1 页，共 3 页"));
        // On the first page there is nothing to step back to.
        QVERIFY(!prior->isEnabled());
        const QImage first = preview.Picture();

        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(preview.CurrentPage(), 1);
        QVERIFY(preview.Picture() != first);
        // PageDown leafs forward as the next button does.
        QTest::keyClick(&preview, Qt::Key_PageDown);
        QCOMPARE(preview.CurrentPage(), 2);
        QCOMPARE(label->text(), QStringLiteral("第 3 页，共 3 页"));
        // On the last page the next button is disabled.
        QVERIFY(!next->isEnabled());
        QTest::keyClick(&preview, Qt::Key_PageUp);
        QTest::keyClick(&preview, Qt::Key_PageUp);
        QCOMPARE(preview.CurrentPage(), 0);
        // Going back must redraw the first page exactly as before.
        QCOMPARE(preview.Picture(), first);
    }

    void onePageNeedsNoLeafing()
    {
        fillPage(100, 50, 0);
        FilledPage source(*m_page);
        TfrmPrintPreview preview(source);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // With one page the leafing controls are hidden, not merely disabled.
        QVERIFY(!preview.findChild<QPushButton *>(QStringLiteral("btnNext"))->isVisible());
        QVERIFY(!preview.findChild<QLabel *>(QStringLiteral("lblPage"))->isVisible());
    }

    void previewFromTheMainWindowPrintsOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("printed");
        QTest::newRow("关闭") << "btnClose" << false;
        QTest::newRow("打印") << "btnPrint" << true;
    }
    void previewFromTheMainWindowPrintsOnlyWhenAsked()
    {
        QFETCH(QString, button);
        QFETCH(bool, printed);
        std::unique_ptr<TfrmMain> window;
        shownWindow(window);
        QString title;
        QString afterwards;
        ModalAnswers answers;
        // Records the preview's title, then clicks the button this row names.
        answers.add([&](QWidget *dialog) {
            title = dialog->windowTitle();
            QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
        });
        answers.add(PressKey(Qt::Key_Enter, &afterwards));
        // Ctrl+F5 opens the preview from the main window.
        QTest::keyClick(window.get(), Qt::Key_F5, Qt::ControlModifier);
        QCOMPARE(title, QStringLiteral("打印预览"));
        // Closing prints nothing; printing reaches the no-printer message.
        QCOMPARE(afterwards, printed ? kNoPrinter : QString());
    }

    void exportFromTheMenuProposesANameAndWritesThePdf()
    {
        std::unique_ptr<TfrmMain> window;
        TfrmPage *page = shownWindow(window)->Page();
        // The window opened the first template of the library, 进账单;
        // Qm5 is its payer's name.
        QVERIFY(window->CurrentTemplate());
        // A value set on the page must reach the exported file.
        SetValueText(page->ControlNamed(QStringLiteral("Qm5")), QStringLiteral("EXPORTED"));

        const QString pdf = pdfPath(QStringLiteral("menu"));
        QString proposed;
        ModalAnswers answers;
        // Reads the proposed file name, clicks the background check box, enters the full target
        // path and confirms with Return.
        answers.add([&](QWidget *dialog) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            proposed = name->text();
            QTest::mouseClick(dialog->findChild<QCheckBox *>(QStringLiteral("ckbBackground")), Qt::LeftButton);
            name->setText(pdf);
            QTest::keyClick(name, Qt::Key_Return);
        });
        window->findChild<QAction *>(QStringLiteral("mniExportPdf"))->trigger();
        // Fails if the file dialog never appeared to take the queued answer.
        QVERIFY(answers.allUsed());
        // The proposal uses today's date, so the expected name is built from the current date the
        // same way.
        QCOMPARE(proposed, QStringLiteral("进账单_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                               + QStringLiteral(".pdf"));
        QVERIFY(PdfText(pdf).contains(QStringLiteral("EXPORTED")));
    }
};

// QTEST_MAIN builds the application object and runs every private slot of TestPrintPreview.
QTEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"
