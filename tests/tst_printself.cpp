// What each field control prints, read back from real PDF output: a QPrinter
// writes the page at 600 dots per inch on paper of the template's size, and
// poppler tells where the text and the ink landed.
#include "app/Startup.h"
#include "common/Settings.h"
#include "controls/PrintCanvas.h"
#include "controls/TQmCheck.h"
#include "controls/TQmCurEdit.h"
#include "controls/TQmEdit.h"
#include "controls/TQmEditComboBox.h"
#include "controls/TQmImage.h"
#include "controls/TQmLabel.h"
#include "controls/TQmMemo.h"
#include "controls/ControlRegistry.h"
#include "rtti/ControlDescription.h"
#include "page/PrintPipeline.h"
#include "page/Unt_Page.h"
#include "tests/TestHelpers.h"
#include "tests/TestPage.h"
#include "tests/TestPdf.h"
#include "tests/TestProgramFolder.h"

#include <QBuffer>
#include <QFontInfo>
#include <QPainter>
#include <QPrinter>
#include <QTest>

#include <cmath>
#include <memory>

using namespace qm;

namespace {

constexpr int kDpi = 600;
constexpr double kOffSetX = 3;
constexpr double kOffSetY = 4;
constexpr double kAbeamX = 1.5;
constexpr double kAbeamY = -0.5;

// One device pixel at 600 dots per inch, in millimetres.
constexpr double kPixelMM = 25.4 / kDpi;
constexpr double kTwipMM = 25.4 / 1440;

double devicePixelsToMM(double pixels)
{
    return pixels * 25.4 / kDpi;
}

QPointF inMM(const QPoint &pixel)
{
    return QPointF(devicePixelsToMM(pixel.x()), devicePixelsToMM(pixel.y()));
}

// The names of the fonts the PDF uses, the subset tag dropped.
QStringList fontsOf(const QString &pdf)
{
    const QStringList lines = RunTool(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts);
    QStringList names;
    for (const QString &line : lines.mid(2))
        names << line.section(u' ', 0, 0).section(u'+', -1);
    return names;
}

QStringList textsOf(const QList<PdfWord> &words)
{
    QStringList texts;
    for (const PdfWord &w : words)
        texts.append(w.text);
    return texts;
}

QImage rendered(const QString &pdf)
{
    const QString base = pdf.chopped(4);
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".png"));
}

// The smallest rectangle holding every dark pixel; empty without ink.
QRect inkBox(const QImage &image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    QRect box;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            if (line[x] < 128)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// Where the placement rule puts a control's corner with the class's insets,
// in millimetres from the paper's top-left corner (the drawing origin of a
// PDF printer, which has no margins), snapped to the device pixel the
// printer uses.
QPointF expectedCorner(const TQmControl *control, bool rotated, double insetX, double insetY, int dpi = kDpi)
{
    const double x = rotated ? control->MMLeft() + insetX - kOffSetY + kAbeamX : control->MMLeft() + insetX - kOffSetX;
    const double y = rotated ? control->MMTop() + kOffSetX + insetY + kAbeamY : control->MMTop() + insetY - kOffSetY;
    return QPointF(std::nearbyint(x * dpi / 25.4) * 25.4 / dpi, std::nearbyint(y * dpi / 25.4) * 25.4 / dpi);
}

} // namespace

class TestPrintSelf : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        RegisterFieldControls();
        LoadDescription();
        WriteAbeam(true, kAbeamX);
        WriteAbeam(false, kAbeamY);
        m_page = std::make_unique<TfrmPage>();
        m_page->setMMWidth(210);
        m_page->setMMHeight(99);
        m_page->setOffSetX(kOffSetX);
        m_page->setOffSetY(kOffSetY);
    }
    void cleanup()
    {
        m_page.reset();
        UnloadDescription();
        m_folder.reset();
    }

    void textStartsAtItsInsetCorner_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("rotated");
        QTest::addColumn<double>("insetX");
        QTest::addColumn<double>("insetY");
        for (const bool rotated : {false, true}) {
            const char *mode = rotated ? " rotated" : " portrait";
            QTest::newRow(QByteArray("label") + mode) << "TQmLabel" << rotated << 1.0 << 0.0;
            QTest::newRow(QByteArray("edit") + mode) << "TQmEdit" << rotated << 1.0 << 1.0;
            QTest::newRow(QByteArray("combo") + mode) << "TQmEditComboBox" << rotated << 1.0 << 1.0;
            QTest::newRow(QByteArray("year") + mode) << "TQmYear" << rotated << 1.0 << 1.0;
        }
    }
    // The text's left edge is exact to the device pixel. Its top depends on
    // the font: poppler puts it one ascent of the font file above the
    // baseline, the printer one ascent in whole device pixels, so the two
    // differ by less than one device pixel.
    void textStartsAtItsInsetCorner()
    {
        QFETCH(QString, className);
        QFETCH(bool, rotated);
        QFETCH(double, insetX);
        QFETCH(double, insetY);
        m_page->setPrintDir(rotated ? 1 : 0);
        TQmControl *control = place(className, 37.3, 21.7);
        control->setProperty("Text", QStringLiteral("Qm418"));

        const QList<PdfWord> words = PdfWords(print({control}));
        QCOMPARE(textsOf(words), QStringList{QStringLiteral("Qm418")});
        const QPointF expected = expectedCorner(control, rotated, insetX, insetY);
        QVERIFY2(std::abs(words[0].box.left() - expected.x()) <= kPixelMM / 10,
                 qPrintable(QStringLiteral("left %1 mm, expected %2 mm").arg(words[0].box.left()).arg(expected.x())));
        QVERIFY2(std::abs(words[0].box.top() - expected.y()) <= kPixelMM,
                 qPrintable(QStringLiteral("top %1 mm, expected %2 mm").arg(words[0].box.top()).arg(expected.y())));
    }

    void editAlignsWithinItsWidth_data()
    {
        QTest::addColumn<bool>("rotated");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<double>("share");
        for (const bool rotated : {false, true}) {
            const char *mode = rotated ? " rotated" : " portrait";
            QTest::newRow(QByteArray("left") + mode) << rotated << int(Vcl::taLeftJustify) << 0.0;
            QTest::newRow(QByteArray("centre") + mode) << rotated << int(Vcl::taCenter) << 0.5;
            QTest::newRow(QByteArray("right") + mode) << rotated << int(Vcl::taRightJustify) << 1.0;
        }
    }
    // The free room of the edit's width (the text's start 1 mm inside the
    // edit) goes before the text in the alignment's share: a right-aligned
    // text ends 1 mm right of the edit's right edge. The text's width is the
    // sum of its advances, the same for the printer and poppler up to the
    // printer's whole-pixel measure.
    void editAlignsWithinItsWidth()
    {
        QFETCH(bool, rotated);
        QFETCH(int, alignment);
        QFETCH(double, share);
        m_page->setPrintDir(rotated ? 1 : 0);
        auto *edit = static_cast<TQmEdit *>(place(QStringLiteral("TQmEdit"), 20, 10));
        edit->setMMWidth(50);
        edit->setAlignment(Vcl::TAlignment(alignment));
        edit->setText(QStringLiteral("Total420"));

        const QList<PdfWord> words = PdfWords(print({edit}));
        QCOMPARE(textsOf(words), QStringList{QStringLiteral("Total420")});
        const double start = expectedCorner(edit, rotated, 1, 1).x();
        const double room = devicePixelsToMM(std::nearbyint(edit->MMWidth() * kDpi / 25.4)) - words[0].box.width();
        const double expected = start + share * room;
        QVERIFY2(std::abs(words[0].box.left() - expected) <= kPixelMM,
                 qPrintable(QStringLiteral("left %1 mm, expected %2 mm").arg(words[0].box.left()).arg(expected)));
    }

    void blankComboPrintsNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << QStringLiteral("   ");
    }
    void blankComboPrintsNothing()
    {
        QFETCH(QString, text);
        TQmControl *combo = place(QStringLiteral("TQmEditComboBox"), 30, 30);
        combo->setProperty("Text", text);
        const QString pdf = print({combo});
        QVERIFY(PdfWords(pdf).isEmpty());
        QVERIFY(inkBox(rendered(pdf)).isEmpty());
        // Not even a font went into the file: no text was drawn at all.
        QVERIFY(!RunTool(QStringLiteral("pdffonts"), {pdf}).contains(QLatin1String("TrueType")));
    }

    void memoPrintsTheWholeLinesThatFitItsBox_data()
    {
        QTest::addColumn<bool>("rotated");
        QTest::newRow("portrait") << false;
        QTest::newRow("rotated") << true;
    }
    // Lines wrap within the box, 1 mm narrower than the memo, and a line the
    // box's bottom would cut is left out, not printed in part.
    void memoPrintsTheWholeLinesThatFitItsBox()
    {
        QFETCH(bool, rotated);
        m_page->setPrintDir(rotated ? 1 : 0);
        auto *memo = static_cast<TQmMemo *>(place(QStringLiteral("TQmMemo"), 40, 20));
        memo->setMMWidth(60);
        memo->setMMHeight(16);
        QStringList lines;
        for (int i = 1; i <= 12; ++i)
            lines.append(QStringLiteral("Line%1").arg(i));
        memo->setText(QStringLiteral("alpha beta gamma delta epsilon zeta\n") + lines.join(u'\n'));

        const QString pdf = print({memo});
        const QList<PdfWord> words = PdfWords(pdf);
        const QPointF corner = expectedCorner(memo, rotated, 1, 0);
        const QPointF far = expectedCorner(memo, rotated, memo->MMWidth(), memo->MMHeight());
        const QRectF box(corner, far);
        QVERIFY(!words.isEmpty());
        QCOMPARE(words[0].text, QStringLiteral("alpha"));
        // The rectangle passes through whole twips on its way to the printer.
        QVERIFY2(std::abs(words[0].box.left() - box.left()) <= kTwipMM,
                 qPrintable(QStringLiteral("left %1 mm, expected %2 mm").arg(words[0].box.left()).arg(box.left())));
        QVERIFY2(std::abs(words[0].box.top() - box.top()) <= kPixelMM,
                 qPrintable(QStringLiteral("top %1 mm, expected %2 mm").arg(words[0].box.top()).arg(box.top())));
        double lowest = 0;
        for (const PdfWord &w : words) {
            QVERIFY2(w.box.left() >= box.left() - kPixelMM && w.box.right() <= box.right() + kPixelMM, qPrintable(w.text));
            QVERIFY2(w.box.bottom() <= box.bottom() + kPixelMM, qPrintable(w.text));
            lowest = std::max(lowest, w.box.bottom());
        }
        // The wrapped first paragraph takes more than one line.
        QVERIFY(words.last().box.top() > words[0].box.bottom() - kPixelMM);
        const QStringList texts = textsOf(words);
        QVERIFY(texts.contains(QStringLiteral("Line1")));
        QVERIFY(!texts.contains(QStringLiteral("Line12")));
        // Less than a line's height is left below the last printed line.
        QVERIFY(box.bottom() - lowest < words[0].box.height());
        const QRect ink = inkBox(rendered(pdf));
        const QRectF inkMM(inMM(ink.topLeft()), inMM(ink.bottomRight() + QPoint(1, 1)));
        QVERIFY(box.adjusted(-kPixelMM, -kPixelMM, kPixelMM, kPixelMM).contains(inkMM));
    }

    void pictureIsStretchedToItsBox_data()
    {
        QTest::addColumn<bool>("rotated");
        QTest::newRow("portrait") << false;
        QTest::newRow("rotated") << true;
    }
    // A dark picture of another shape than its box fills the box exactly.
    void pictureIsStretchedToItsBox()
    {
        QFETCH(bool, rotated);
        m_page->setPrintDir(rotated ? 1 : 0);
        auto *image = static_cast<TQmImage *>(place(QStringLiteral("TQmImage"), 50.2, 30.6));
        image->setMMWidth(30);
        image->setMMHeight(20);
        image->setIsPrint(1);
        QImage picture(40, 10, QImage::Format_RGB32);
        picture.fill(Qt::black);
        QVERIFY(image->SetPictureBytes(JpegOf(picture)));

        const QRect ink = inkBox(rendered(print({image})));
        const QPoint corner = devicePixel(expectedCorner(image, rotated, 0, 0));
        // The box has its size in whole device pixels from the corner on.
        const QPoint far = corner + devicePixel(QPointF(image->MMWidth(), image->MMHeight()));
        expectWithinPixel(ink.topLeft(), corner);
        expectWithinPixel(ink.bottomRight() + QPoint(1, 1), far);
    }

    void checkMarkPrintsItsPictureWhenChecked_data()
    {
        QTest::addColumn<bool>("rotated");
        QTest::addColumn<bool>("checked");
        QTest::newRow("portrait checked") << false << true;
        QTest::newRow("rotated checked") << true << true;
        QTest::newRow("portrait unchecked") << false << false;
        QTest::newRow("rotated unchecked") << true << false;
    }
    // Checked, the print picture fills the box from its corner (at 600 dots
    // per inch the 12-pixel box is as many device pixels as the shipped
    // picture has, so one picture pixel per device pixel); unchecked, the
    // paper stays blank.
    void checkMarkPrintsItsPictureWhenChecked()
    {
        QFETCH(bool, rotated);
        QFETCH(bool, checked);
        m_page->setPrintDir(rotated ? 1 : 0);
        auto *check = static_cast<TQmCheck *>(place(QStringLiteral("TQmCheck"), 70.4, 40.9));
        check->setChecked(checked);

        const QRect ink = inkBox(rendered(print({check})));
        if (!checked) {
            QVERIFY(ink.isEmpty());
            return;
        }
        const QRect pictureInk = inkBox(check->PrintPicture());
        QVERIFY(!pictureInk.isEmpty());
        const QPoint corner = devicePixel(expectedCorner(check, rotated, 0, 0));
        expectWithinPixel(ink.topLeft(), corner + pictureInk.topLeft());
        expectWithinPixel(ink.bottomRight(), corner + pictureInk.bottomRight());
    }

    void checkMarkHasItsBoxSizeOnEveryPrinter_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("size");
        QTest::newRow("dot matrix, 180 dpi") << 180 << "12*12";
        QTest::newRow("laser, 600 dpi") << 600 << "12*12";
        QTest::newRow("larger box, 180 dpi") << 180 << "20*20";
        QTest::newRow("larger box, 600 dpi") << 600 << "20*20";
    }
    // The mark covers its box in millimetres on a coarse printer as on a
    // fine one: the picture's ink, scaled from the picture onto the box.
    void checkMarkHasItsBoxSizeOnEveryPrinter()
    {
        QFETCH(int, dpi);
        QFETCH(QString, size);
        auto *check = static_cast<TQmCheck *>(place(QStringLiteral("TQmCheck"), 70.4, 40.9));
        check->setSize(size);
        check->setChecked(true);

        const QRect ink = inkBox(rendered(print({check}, dpi)));
        const QRectF inkMM(inMM(ink.topLeft()), inMM(ink.bottomRight() + QPoint(1, 1)));
        const QImage &picture = check->PrintPicture();
        const QRect pictureInk = inkBox(picture);
        const QRectF box(expectedCorner(check, false, 0, 0, dpi), QSizeF(check->MMWidth(), check->MMHeight()));
        const double perPixelX = box.width() / picture.width();
        const double perPixelY = box.height() / picture.height();
        const QRectF expected(QPointF(box.left() + pictureInk.left() * perPixelX, box.top() + pictureInk.top() * perPixelY),
                              QPointF(box.left() + (pictureInk.right() + 1) * perPixelX,
                                      box.top() + (pictureInk.bottom() + 1) * perPixelY));
        // One device pixel of the printer, one of the reading.
        const double tolerance = 25.4 / dpi + kPixelMM;
        const auto near = [&](double actual, double wanted) { return std::abs(actual - wanted) <= tolerance; };
        QVERIFY2(near(inkMM.left(), expected.left()) && near(inkMM.top(), expected.top())
                     && near(inkMM.right(), expected.right()) && near(inkMM.bottom(), expected.bottom()),
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4 mm, expected %5,%6 %7x%8 mm")
                                .arg(inkMM.left()).arg(inkMM.top()).arg(inkMM.width()).arg(inkMM.height())
                                .arg(expected.left()).arg(expected.top()).arg(expected.width()).arg(expected.height())));
    }

    // A label in 宋体 prints in the Song face the name is mapped to, exactly
    // as a label naming that face outright: the same font file, the same
    // size. The document keeps 宋体.
    void songFontPrintsInItsMappedFace_data()
    {
        QTest::addColumn<QString>("windowsName");
        QTest::newRow("宋体") << "宋体";
        QTest::newRow("SimSun") << "SimSun";
        QTest::newRow("仿宋_GB2312") << "仿宋_GB2312";
    }
    void songFontPrintsInItsMappedFace()
    {
        QFETCH(QString, windowsName);
        InstallFontSubstitutions();
        const QString mapped = QFontInfo(QFont(windowsName)).family();
        QVERIFY2((QStringList{"Noto Serif CJK SC", "AR PL UMing CN"}.contains(mapped)), qPrintable(mapped));
        TQmControl *label = place(QStringLiteral("TQmLabel"), 20, 20);
        label->setProperty("Text", QStringLiteral("收款人Qm418"));
        TFont *font = label->property("Font").value<TFont *>();
        font->setSize(12);

        const auto printedIn = [&](const QString &name) {
            font->setName(name);
            const QString pdf = print({label});
            const QList<PdfWord> words = PdfWords(pdf);
            return qMakePair(fontsOf(pdf), words.isEmpty() ? QSizeF() : words.first().box.size());
        };
        const auto outright = printedIn(mapped);
        const auto windows = printedIn(windowsName);
        QCOMPARE(windows.first, outright.first);
        QVERIFY(!outright.second.isEmpty());
        QVERIFY2(std::abs(windows.second.width() - outright.second.width()) <= kPixelMM
                     && std::abs(windows.second.height() - outright.second.height()) <= kPixelMM,
                 qPrintable(QStringLiteral("%1x%2 mm against %3x%4 mm")
                                .arg(windows.second.width()).arg(windows.second.height())
                                .arg(outright.second.width()).arg(outright.second.height())));
        QCOMPARE(font->Name(), windowsName);
    }

    void moneyGridPutsEachCharacterInItsCell_data()
    {
        QTest::addColumn<bool>("rotated");
        QTest::addColumn<double>("value");
        QTest::addColumn<QStringList>("characters");
        QTest::addColumn<int>("firstCell");
        for (const bool rotated : {false, true}) {
            const char *mode = rotated ? " rotated" : " portrait";
            QTest::newRow(QByteArray("1234.5") + mode)
                << rotated << 1234.5 << QStringList{"¥", "1", "2", "3", "4", "5", "0"} << 3;
            QTest::newRow(QByteArray("-12.3") + mode)
                << rotated << -12.3 << QStringList{"¥", "-", "1", "2", "3", "0"} << 4;
            // No cell is free left of the amount: the symbol would land on
            // the form's neighbouring box.
            QTest::newRow(QByteArray("a full grid") + mode)
                << rotated << 12345678.9 << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"} << 0;
        }
    }
    // Ten cells over 220 screen pixels: 21 pixels each, one line between and
    // one pixel left over on the left. The decimals fill the rightmost cells,
    // the symbol the cell left of the amount; each character centred on its
    // cell's place on paper and on the middle of the grid's height.
    void moneyGridPutsEachCharacterInItsCell()
    {
        QFETCH(bool, rotated);
        QFETCH(double, value);
        QFETCH(QStringList, characters);
        QFETCH(int, firstCell);
        m_page->setPrintDir(rotated ? 1 : 0);
        auto *grid = static_cast<TQmCurEdit *>(place(QStringLiteral("TQmCurEdit"), 60, 50));
        grid->resize(220, 30);
        grid->setCurrencySymbol(QStringLiteral("¥"));
        grid->setValue(value);

        const QList<PdfWord> words = PdfWords(print({grid}));
        QCOMPARE(textsOf(words), characters);
        const QPointF corner = expectedCorner(grid, rotated, 0, 0);
        const double middle = corner.y() + grid->MMHeight() / 2;
        for (qsizetype i = 0; i < words.size(); ++i) {
            const int cell = firstCell + int(i);
            // The symbol is centred on the cell's own width, the characters
            // one pixel further right.
            const double screenCentre = 1 + cell * 22 + 10.5 + (words[i].text == QStringLiteral("¥") ? 0 : 1);
            const double expected = corner.x() + screenCentre * 25.4 / 96;
            const QPointF centre = words[i].box.center();
            QVERIFY2(std::abs(centre.x() - expected) <= kPixelMM,
                     qPrintable(QStringLiteral("%1: centre %2 mm, expected %3 mm").arg(words[i].text).arg(centre.x()).arg(expected)));
            QVERIFY2(std::abs(centre.y() - middle) <= kPixelMM,
                     qPrintable(QStringLiteral("%1: middle %2 mm, expected %3 mm").arg(words[i].text).arg(centre.y()).arg(middle)));
        }
    }

    // A field set to shrink its font prints a value wider than itself in a
    // smaller font, within its width; the others print in their own font,
    // running on.
    void shrinkToFitKeepsTheValueInItsBox_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("shrink");
        for (const char *className : {"TQmEdit", "TQmEditComboBox"}) {
            QTest::addRow("%s in its own font", className) << className << 0;
            QTest::addRow("%s shrunk to fit", className) << className << 1;
        }
    }
    void shrinkToFitKeepsTheValueInItsBox()
    {
        QFETCH(QString, className);
        QFETCH(int, shrink);
        TQmControl *field = place(className, 60, 50);
        field->setMMWidth(30);
        field->setProperty("ShrinkToFit", shrink);
        field->setProperty("Text", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        const QList<PdfWord> words = PdfWords(print({field}));
        QCOMPARE(textsOf(words), QStringList{"ABCDEFGHIJKLMNOPQRSTUVWXYZ"});
        const double width = words.first().box.width();
        QVERIFY2(shrink ? width <= 30 + kPixelMM && width > 25 : width > 60, qPrintable(QString::number(width)));
    }

    void zeroAmountPrintsNothing()
    {
        auto *grid = static_cast<TQmCurEdit *>(place(QStringLiteral("TQmCurEdit"), 60, 50));
        grid->setCurrencySymbol(QStringLiteral("¥"));
        grid->setValue(0);
        const QString pdf = print({grid});
        QVERIFY(PdfWords(pdf).isEmpty());
        QVERIFY(inkBox(rendered(pdf)).isEmpty());
    }

private:
    TQmControl *place(const QString &className, double mmLeft, double mmTop)
    {
        TQmControl *control = PlaceControl(*m_page, className, className + QStringLiteral("1"));
        control->setMMLeft(mmLeft);
        control->setMMTop(mmTop);
        if (auto *font = control->property("Font").value<TFont *>()) {
            font->setName(QStringLiteral("DejaVu Sans"));
            font->setSize(12);
        }
        return control;
    }

    // The page as the print pipeline prints it: one painter on a printer
    // (600 dots per inch unless told) whose paper is the template's size
    // with no margins; a rotated page goes on paper fed in upright (its form
    // is the template turned) and printed landscape, so the drawing has the
    // template's width across again.
    QString print(const QList<TQmControl *> &controls, int dpi = kDpi)
    {
        const bool rotated = m_page->PrintDir() != 0;
        const QString pdf = m_folder->path(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(dpi);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setFullPage(true);
        QSizeF form(m_page->MMWidth(), m_page->MMHeight());
        if (rotated)
            form.transpose();
        printer.setPageSize(QPageSize(form, QPageSize::Millimeter, QStringLiteral("Qm418Print"), QPageSize::ExactMatch));
        printer.setPageOrientation(rotated ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        QPainter painter(&printer);
        painter.setBrush(Qt::NoBrush);
        PrintCanvas canvas{&printer, &painter, PrintJobOf(*m_page)};
        for (TQmControl *control : controls)
            control->PrintSelf(&canvas);
        painter.end();
        return pdf;
    }

    static QPoint devicePixel(const QPointF &mm)
    {
        return QPoint(int(std::lround(mm.x() / kPixelMM)), int(std::lround(mm.y() / kPixelMM)));
    }

    static void expectWithinPixel(const QPoint &actual, const QPoint &expected)
    {
        const QPoint off = actual - expected;
        QVERIFY2(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1,
                 qPrintable(QStringLiteral("at (%1, %2), expected (%3, %4)")
                                .arg(actual.x()).arg(actual.y()).arg(expected.x()).arg(expected.y())));
    }

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<TfrmPage> m_page;
};

QTEST_MAIN(TestPrintSelf)
#include "tst_printself.moc"
