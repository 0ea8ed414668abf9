/*
 * Qt Test cases for two form controls: a money grid that shows an amount one digit per cell, and a
 * check mark that takes its pictures from a control description. Each test builds controls on a
 * page, then drives them by mouse, keys or property writes through the property engine. It then
 * compares the values, pictures, event records or grabbed pixels against what each data row
 * expects. init gives every test a fresh program folder holding pictures A to F and loads the
 * picture sets into the shared Description(). cleanup empties both again, so no test sees
 * another's removed files or sets.
 */
#include "common/QmError.h"
#include "controls/TQmCheck.h"
#include "controls/TQmCurEdit.h"
#include "controls/TQmEdit.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"
#include "tests/TestDialogs.h"
#include "tests/TestProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <memory>

namespace qm {

// Publishes the money link of a single-line edit but is none.
class OtherMoneyText : public TQmControl {
    Q_OBJECT
    Q_PROPERTY(QString MoneyEdit READ moneyEdit WRITE setMoneyEdit)
public:
    using TQmControl::TQmControl;
    QString moneyEdit() const { return m_moneyEdit; }
    void setMoneyEdit(const QString &name) { m_moneyEdit = name; }

private:
    // Only the grid's ResponseControl could write this; every row of responseControlLinksAnEdit
    // expects it to stay empty, because this control is not a TQmEdit.
    QString m_moneyEdit;
};

} // namespace qm

using namespace qm;

namespace {

// The page's handler receiver: remembers who fired and the grid's value then.
class Recorder : public QObject, public HandlerReceiver {
public:
    // The one name the bindings in these tests pass to EventBinding::Bind.
    QStringList HandlerNames() const override { return {QStringLiteral("NotifyEvent")}; }
    // Every firing adds its sender, but a value only when the sender is a money grid, so for check
    // marks values stays shorter than senders.
    void RunHandler(const QString &, QObject *sender, EventArgs &) override
    {
        senders.append(sender);
        if (auto *grid = qobject_cast<TQmCurEdit *>(sender))
            values.append(grid->Value());
    }
    // In firing order, duplicates kept: three toggles of one box give the same pointer three
    // times.
    QList<QObject *> senders;
    QList<double> values;
};

// A shown, active page with a line edit before the field controls, so that
// Tab has somewhere to come from.
struct Page {
    QWidget widget;
    // Made first and parented to widget, so in the default tab chain Tab from it reaches the
    // controls created afterwards, in their creation order.
    QLineEdit *before = new QLineEdit(&widget);

    Page()
    {
        widget.resize(400, 200);
        before->setGeometry(0, 150, 80, 24);
    }
    // Focus and key tests need an active window, so callers check the result before clicking or
    // typing.
    bool show()
    {
        widget.show();
        return QTest::qWaitForWindowActive(&widget);
    }
};

// A page that says whether it is reading a document, and nothing more.
struct LoadingPage : QWidget, PageHost {
    // A PageHost whose only meaningful answer is Loading: it gives no tab order and knows no
    // control by name.
    explicit LoadingPage(bool loading)
        : m_loading(loading)
    {
    }
    int TabOrderOf(const TQmControl *) const override { return -1; }
    void SetTabOrderOf(TQmControl *, int) override {}
    bool Loading() const override { return m_loading; }
    TQmControl *ControlNamed(const QString &) const override { return nullptr; }
    bool m_loading;
};

// Keys as the clerk presses them: "\b" Backspace, "\x1b" Esc, "\x7f" Delete.
void typeKeys(QWidget *widget, const QString &keys)
{
    // One key click per character; Backspace, Esc and Delete become key presses, and everything
    // else, the point and minus included, arrives as typed text.
    for (const QChar c : keys) {
        if (c == u'\b')
            QTest::keyClick(widget, Qt::Key_Backspace);
        else if (c == u'\x1b')
            QTest::keyClick(widget, Qt::Key_Escape);
        else if (c == u'\x7f')
            QTest::keyClick(widget, Qt::Key_Delete);
        else
            QTest::keyClicks(widget, QString(c));
    }
}

// Turns a colour number in the controls' own colour format into the QRgb that grab() yields, so
// expected pixels match painted ones.
QRgb rgb(int tcolor)
{
    return ColorFromTColor(tcolor).rgb();
}

// Looks only at the columns from Left(cell) up to Left(cell) + width, exclusive, so the grid line
// after the cell and the left-over columns never count as ink.
bool cellHasInk(const QImage &image, const TQmCurEdit::GridCells &cells, int cell)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = cells.Left(cell); x < cells.Left(cell) + cells.width; ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

QList<int> inkedCells(TQmCurEdit *grid)
{
    // Grabbing after the page is shown gives the painted widget; the image has the widget's own
    // size, so cell columns index it directly.
    const QImage image = grid->grab().toImage();
    const TQmCurEdit::GridCells cells = grid->CellLayout();
    QList<int> inked;
    for (int cell = 0; cell < cells.count; ++cell)
        if (cellHasInk(image, cells, cell))
            inked.append(cell);
    return inked;
}

// Both ends included: cellRange(4, 9) holds six cells.
QList<int> cellRange(int first, int last)
{
    QList<int> cells;
    for (int cell = first; cell <= last; ++cell)
        cells.append(cell);
    return cells;
}

// Goes through the same text path the property engine uses, so parsing, linking and errors happen
// as when a form sets the property.
void writeProperty(QObject *control, const QString &name, const QString &text)
{
    WritePropertyText(FindProperty(control, name), text, nullptr);
}

// Picture sets of a small control description; pictures A to F are written
// by the test, Missing.png is not.
const char *const kCheckImages = R"(<RTTI><TQMCHECK><Images>
<Num001212><CheckPic>A.png</CheckPic><PrintPic>A.png</PrintPic></Num001212>
<Num0020><CheckPic>B.png</CheckPic><PrintPic>B.png</PrintPic></Num0020>
<Num101212><CheckPic>C.png</CheckPic><PrintPic>C.png</PrintPic></Num101212>
<Num101616><CheckPic>D.png</CheckPic><PrintPic>Print\D.png</PrintPic></Num101616>
<Num011616><CheckPic>E.png</CheckPic><PrintPic>E.png</PrintPic></Num011616>
<Num001616><CheckPic>F.png</CheckPic><PrintPic>F.png</PrintPic></Num001616>
<Num201616><CheckPic>D.png</CheckPic><PrintPic>Missing.png</PrintPic></Num201616>
</Images></TQMCHECK></RTTI>)";

} // namespace

class TestGridAndCheck : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgramFolder> m_folder;

    // A file that does not exist yields a null QImage, so a comparison with a missing picture
    // compares against an empty image.
    QImage picture(const QString &file) const { return QImage(m_folder->path(QStringLiteral("Pic/") + file)); }

    // Solid squares of distinct colour and side, so any two pictures compare unequal. A failing
    // QVERIFY here returns only from this helper, and init carries on with the failure already
    // recorded.
    void writePicture(const QString &file, const QColor &color, int side) const
    {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(color);
        QVERIFY(image.save(m_folder->path(QStringLiteral("Pic/") + file)));
    }

private slots:
    // Qt runs this before every test function and every data row.
    void init()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        // mkpath makes Pic and Pic/Print in one call; Print/D.png needs the subfolder.
        QDir(m_folder->path(QStringLiteral("Pic"))).mkpath(QStringLiteral("Print"));
        writePicture(QStringLiteral("A.png"), Qt::yellow, 3);
        writePicture(QStringLiteral("B.png"), Qt::green, 4);
        writePicture(QStringLiteral("C.png"), Qt::cyan, 5);
        writePicture(QStringLiteral("D.png"), Qt::blue, 6);
        writePicture(QStringLiteral("Print/D.png"), Qt::darkBlue, 7);
        writePicture(QStringLiteral("E.png"), Qt::magenta, 8);
        writePicture(QStringLiteral("F.png"), Qt::gray, 9);
        // Check marks pick their sets from this shared document, so it must be loaded before any
        // TQmCheck is made.
        QVERIFY(Description().setContent(QString::fromUtf8(kCheckImages)));
    }

    // Resets both shared parts, so a test that deletes F.png or chooses a set leaves nothing
    // behind.
    void cleanup()
    {
        Description() = QDomDocument();
        m_folder.reset();
    }

    // ---- money grid ----

    void cellLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("cellWidth");
        QTest::addColumn<int>("leftOver");
        // All rows agree with this rule: the count minus one lines of one pixel are taken from the
        // width, the rest is split evenly, and the remainder is left over. For 220 px and 10
        // cells, 220 − 9 = 211, and 211 / 10 = 21 with 1 left over.
        QTest::newRow("220 px, 10 cells") << 220 << 10 << 21 << 1;
        QTest::newRow("exact fit") << 209 << 10 << 20 << 0;
        QTest::newRow("left-over below a line") << 100 << 3 << 32 << 2;
        QTest::newRow("one cell") << 50 << 1 << 50 << 0;
    }

    // The grid is never shown or parented; its layout depends only on its size and its cell count.
    void cellLayout()
    {
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(int, cellWidth);
        QFETCH(int, leftOver);
        TQmCurEdit grid;
        grid.resize(width, 24);
        grid.setDigitalNumber(count);
        // With these numbers Left(c) = leftOver + c × (width + 1). For the first row this is 1 +
        // 22c, which puts the lines at x = 22, 44 and so on.
        const TQmCurEdit::GridCells cells = grid.CellLayout();
        QCOMPARE(cells.width, cellWidth);
        QCOMPARE(cells.leftOver, leftOver);
        // The last cell ends at the right edge: printing relies on it.
        QCOMPARE(cells.Left(count - 1) + cells.width, width);
    }

    // With default settings, a 220 px grid has ten cells and two decimals, and draws nothing for
    // zero.
    void zeroShowsOnlyTheGridLines()
    {
        Page page;
        auto *grid = new TQmCurEdit(&page.widget);
        grid->setGeometry(10, 10, 220, 24);
        QVERIFY(page.show());
        const QImage image = grid->grab().toImage();
        // Lines follow cells 0..8 at x = 22, 44, ... 198; the one before the
        // two decimal cells is red, every third integer line leftwards black.
        auto expected = [](int x) {
            // Example: x = 176 gives (176 − 22) / 22 = 7, the line after cell 7, which is red; x =
            // 30 is not on a line and must be white.
            if (x < 22 || (x - 22) % 22 != 0)
                return qRgb(255, 255, 255);
            switch ((x - 22) / 22) {
            case 7:
                return rgb(255);
            case 4:
            case 1:
                return rgb(0);
            default:
                return rgb(12632256);
            }
        };
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QVERIFY2(image.pixel(x, y) == expected(x), qPrintable(QStringLiteral("x %1 y %2").arg(x).arg(y)));
    }

    // Each row names the cells that must carry ink in a ten-cell, 220 px grid, counted from 0 on
    // the left.
    void amountFillsCellsFromTheRight_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("zeroEmpty");
        QTest::addColumn<QList<int>>("inked");
        // The digits 1 2 3 4 5 0 fill the six rightmost cells, 4 to 9.
        QTest::newRow("1234.5") << 1234.5 << 2 << QString() << true << cellRange(4, 9);
        // The symbol takes the next cell left of the digits.
        QTest::newRow("symbol left of the amount") << 1234.5 << 2 << QStringLiteral("¥") << true << cellRange(3, 9);
        // The amount fills cells 6 to 9; a blank symbol leaves no ink in any cell.
        QTest::newRow("blank symbol") << 12.0 << 2 << QStringLiteral(" ") << true << cellRange(6, 9);
        QTest::newRow("minus sign in its own cell") << -12.3 << 2 << QString() << true << cellRange(5, 9);
        QTest::newRow("no decimals") << 1234.0 << 0 << QString() << true << cellRange(6, 9);
        // With ZeroEmpty the symbol is not drawn either.
        QTest::newRow("zero") << 0.0 << 2 << QStringLiteral("¥") << true << QList<int>();
        // Ten digits fill every cell, so there is no room left for the symbol, and it is dropped
        // rather than pushing out a digit.
        QTest::newRow("full grid, no cell for the symbol")
            << 12345678.9 << 2 << QStringLiteral("¥") << true << cellRange(0, 9);
        // Zero shown as three zeros: one whole digit and the two decimals.
        QTest::newRow("zero shown") << 0.0 << 2 << QString() << false << cellRange(7, 9);
    }

    void amountFillsCellsFromTheRight()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, symbol);
        QFETCH(bool, zeroEmpty);
        QFETCH(QList<int>, inked);
        Page page;
        auto *grid = new TQmCurEdit(&page.widget);
        grid->setGeometry(10, 10, 220, 24);
        grid->setDecimalNumber(decimals);
        grid->setCurrencySymbol(symbol);
        grid->setZeroEmpty(zeroEmpty);
        // Setting the value before show means the first paint already holds the amount.
        grid->setValue(value);
        QVERIFY(page.show());
        QCOMPARE(inkedCells(grid), inked);
    }

    // Typed into an empty, focused grid with two decimals and ten cells.
    void typingEntersTheAmount_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<double>("value");
        QTest::newRow("1234.5") << QStringLiteral("1234.5") << 1234.5;
        QTest::newRow("leading zeros") << QStringLiteral("0012.5") << 12.5;
        QTest::newRow("point first") << QStringLiteral(".5") << 0.5;
        // Two decimal cells take only two digits after the point, so the 5 is ignored.
        QTest::newRow("no third decimal") << QStringLiteral("12.345") << 12.34;
        // A second point is ignored, and the 3 becomes the second decimal.
        QTest::newRow("one point only") << QStringLiteral("1.2.3") << 1.23;
        // The first Backspace removes the 5 and the second removes the point, so the 7 joins the
        // whole part.
        QTest::newRow("backspace takes back the point") << QStringLiteral("12.5\b\b7") << 127.0;
        QTest::newRow("esc clears") << QStringLiteral("12\x1b") << 0.0;
        // Delete empties the amount, and the 3 starts a new one.
        QTest::newRow("delete clears") << QStringLiteral("12\x7f" "3") << 3.0;
        QTest::newRow("minus first") << QStringLiteral("-12") << -12.0;
        // The minus works after the digits too.
        QTest::newRow("minus last") << QStringLiteral("12-") << -12.0;
        // A second minus cancels the first.
        QTest::newRow("minus twice") << QStringLiteral("12--") << 12.0;
        // Ten cells minus two decimals leave eight whole digits, so the ninth key is ignored.
        QTest::newRow("eight whole digits fit ten cells") << QStringLiteral("123456789") << 12345678.0;
        QTest::newRow("letters ignored") << QStringLiteral("1a2") << 12.0;
    }

    void typingEntersTheAmount()
    {
        QFETCH(QString, keys);
        QFETCH(double, value);
        Page page;
        auto *grid = new TQmCurEdit(&page.widget);
        grid->setGeometry(10, 10, 220, 24);
        QVERIFY(page.show());
        // A click gives the grid focus even though Tab skips it by default.
        QTest::mouseClick(grid, Qt::LeftButton);
        QVERIFY(grid->hasFocus());
        typeKeys(grid, keys);
        QCOMPARE(grid->Value(), value);
    }

    // The grid holds 88 before the click.
    void focusingSelectsTheAmount_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<double>("value");
        QTest::newRow("a digit replaces") << QStringLiteral("5") << 5.0;
        QTest::newRow("a point replaces") << QStringLiteral(".5") << 0.5;
        // Backspace edits the selected amount rather than clearing it: 88 becomes 8.
        QTest::newRow("backspace edits") << QStringLiteral("\b") << 8.0;
        QTest::newRow("then digits append") << QStringLiteral("\b" "9") << 89.0;
    }

    // The focus paint must change the image, which shows the amount is selected and ready to be
    // replaced.
    void focusingSelectsTheAmount()
    {
        QFETCH(QString, keys);
        QFETCH(double, value);
        Page page;
        auto *grid = new TQmCurEdit(&page.widget);
        grid->setGeometry(10, 10, 220, 24);
        grid->setValue(88);
        QVERIFY(page.show());
        const QImage unfocused = grid->grab().toImage();
        QTest::mouseClick(grid, Qt::LeftButton);
        QVERIFY(grid->grab().toImage() != unfocused); // the focus shows
        typeKeys(grid, keys);
        QCOMPARE(grid->Value(), value);
    }

    // The grid is created before after, so once it takes Tab it sits between before and after in
    // the chain.
    void gridIsSkippedByTabUnlessTabStop()
    {
        Page page;
        auto *grid = new TQmCurEdit(&page.widget);
        grid->setGeometry(10, 10, 220, 24);
        auto *after = new QLineEdit(&page.widget);
        after->setGeometry(10, 50, 80, 24);
        QVERIFY(page.show());
        page.before->setFocus();
        QTest::keyClick(page.before, Qt::Key_Tab);
        // By default Tab passes over the grid to the next edit.
        QVERIFY(after->hasFocus());
        // The text "1" passes through the property engine to the grid's tab stop.
        writeProperty(grid, QStringLiteral("TabStop"), QStringLiteral("1"));
        page.before->setFocus();
        QTest::keyClick(page.before, Qt::Key_Tab);
        QVERIFY(grid->hasFocus());
    }

    // OnChange fires once for each key that changes the value, and the recorder notes the value at
    // that moment.
    void changeEventFollowsTheValue()
    {
        Page page;
        Recorder page_handlers;
        auto *grid = new TQmCurEdit(&page.widget);
        grid->setGeometry(10, 10, 220, 24);
        grid->setOnChange(EventBinding::Bind(&page_handlers, QStringLiteral("NotifyEvent")));
        QVERIFY(page.show());
        QTest::mouseClick(grid, Qt::LeftButton);
        typeKeys(grid, QStringLiteral("12.5"));
        // "1" and "12" fire, the point leaves 12 unchanged and fires nothing, and "5" fires with
        // 12.5.
        QCOMPARE(page_handlers.values, (QList<double>{1, 12, 12.5}));
        {
            // While the blocker lives, neither setValue nor typed keys fire OnChange.
            TQmControl::ChangeEventBlocker blocker(grid);
            grid->setValue(40);
            typeKeys(grid, QStringLiteral("\b"));
        }
        // Backspace from 40 removes the last digit, so 4.
        QCOMPARE(grid->Value(), 4.0);
        QCOMPARE(page_handlers.values, (QList<double>{1, 12, 12.5}));
        // With the blocker gone, the next change fires again: 4 becomes 0.
        typeKeys(grid, QStringLiteral("\b"));
        QCOMPARE(page_handlers.values, (QList<double>{1, 12, 12.5, 0}));
        QCOMPARE(page_handlers.senders.last(), grid);
    }

    // The OnKeyDown handler sees the key before the grid does.
    void keyDownHandlerRunsFirst()
    {
        struct Swallower : Recorder {
            // Clearing the key in the event args makes the grid ignore it.
            void RunHandler(const QString &, QObject *, EventArgs &args) override { args.key = 0; }
        } swallower;
        Page page;
        auto *grid = new TQmCurEdit(&page.widget);
        grid->setGeometry(10, 10, 220, 24);
        grid->setOnKeyDown(EventBinding::Bind(&swallower, QStringLiteral("NotifyEvent")));
        QVERIFY(page.show());
        QTest::mouseClick(grid, Qt::LeftButton);
        typeKeys(grid, QStringLiteral("7"));
        // The 7 never reaches the amount.
        QCOMPARE(grid->Value(), 0.0);
    }

    // Each row writes the grid's ResponseControl and states what the edit and the other control
    // must hold afterwards.
    void responseControlLinksAnEdit_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("editLink");
        QTest::addColumn<int>("editChange");
        QTest::addColumn<QString>("otherLink");
        QTest::newRow("the edit") << QStringLiteral("Qm2") << QStringLiteral("Qm1") << 1 << QString();
        // Names match whatever their case, and the edit gets the grid's own name, "Qm1".
        QTest::newRow("name case ignored") << QStringLiteral("qM2") << QStringLiteral("Qm1") << 1 << QString();
        QTest::newRow("not an edit") << QStringLiteral("Qm3") << QString() << 0 << QString();
        // An unknown name raises no error and links nothing, yet the read-back still returns the
        // written text.
        QTest::newRow("no such control") << QStringLiteral("Qm9") << QString() << 0 << QString();
    }

    // The three controls are siblings on one plain widget, and all three are named before the link
    // is written.
    void responseControlLinksAnEdit()
    {
        QFETCH(QString, written);
        QFETCH(QString, editLink);
        QFETCH(int, editChange);
        QFETCH(QString, otherLink);
        QWidget page;
        auto *grid = new TQmCurEdit(&page);
        grid->setName(QStringLiteral("Qm1"));
        auto *edit = new TQmEdit(&page);
        edit->setName(QStringLiteral("Qm2"));
        auto *other = new OtherMoneyText(&page);
        other->setName(QStringLiteral("Qm3"));
        writeProperty(grid, QStringLiteral("ResponseControl"), written);
        QCOMPARE(ReadPropertyText(FindProperty(grid, QStringLiteral("ResponseControl"))), written);
        // Linking sets both the edit's MoneyEdit and MoneyChange; a refused name leaves them empty
        // and 0.
        QCOMPARE(edit->MoneyEdit(), editLink);
        QCOMPARE(edit->MoneyChange(), editChange);
        QCOMPARE(other->moneyEdit(), otherLink);
    }

    // ---- check mark ----

    void newCheckMark()
    {
        Page page;
        auto *check = new TQmCheck(&page.widget);
        check->move(10, 10);
        QVERIFY(page.show());
        // A new box is 12 × 12 and unchecked.
        QCOMPARE(check->size(), QSize(12, 12));
        QVERIFY(!check->Checked());
        // The set for style 0, colour 0 and 12*12 exists, but a new box
        // starts with the shipped defaults.
        QCOMPARE(check->CheckPicture(), picture(QStringLiteral("000.png")));
        QCOMPARE(check->PrintPicture(), picture(QStringLiteral("002.jpg")));
        page.before->setFocus();
        QTest::keyClick(page.before, Qt::Key_Tab);
        // Unlike the grid, a check mark is on the tab chain from the start.
        QVERIFY(check->hasFocus());
    }

    // Each row writes a Size text and expects the box size and the check picture of the set it
    // selects.
    void sizeText_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QString>("checkPicture");
        QTest::newRow("16*16") << QStringLiteral("16*16") << QSize(16, 16) << QStringLiteral("F.png");
        // Without a star the box keeps 12 × 12, but "20" still picks the set Num0020 for style 0
        // and colour 0.
        QTest::newRow("no star keeps the box") << QStringLiteral("20") << QSize(12, 12) << QStringLiteral("B.png");
        // The box takes the new size, but with no set for it the default picture is used.
        QTest::newRow("no set for the size") << QStringLiteral("30*20") << QSize(30, 20) << QStringLiteral("000.png");
    }

    // The set element name is built as Num, then the style digit, the colour digit and the size
    // with the star removed: style 0, colour 0, "16*16" gives Num001616, which is F.png.
    void sizeText()
    {
        QFETCH(QString, size);
        QFETCH(QSize, box);
        QFETCH(QString, checkPicture);
        QWidget page;
        auto *check = new TQmCheck(&page);
        writeProperty(check, QStringLiteral("Size"), size);
        QCOMPARE(check->Size(), size);
        QCOMPARE(check->size(), box);
        QCOMPARE(check->CheckPicture(), picture(checkPicture));
    }

    void badSizeIsRefused_data()
    {
        QTest::addColumn<QString>("size");
        QTest::newRow("letters") << QStringLiteral("a*12");
        QTest::newRow("no height") << QStringLiteral("12*");
        QTest::newRow("fraction") << QStringLiteral("12*1.5");
        QTest::newRow("two stars") << QStringLiteral("12*12*12");
    }

    // The box starts at 16 × 16, so a refused text must leave that size in place.
    void badSizeIsRefused()
    {
        QFETCH(QString, size);
        QWidget page;
        auto *check = new TQmCheck(&page);
        check->setSize(QStringLiteral("16*16"));
        try {
            writeProperty(check, QStringLiteral("Size"), size);
            QFAIL("no error");
        } catch (const QmError &error) {
            // The error text must quote the refused size.
            QVERIFY2(error.message().contains(size), qPrintable(error.message()));
        }
        // The text is kept even though the size is refused, so Size and size() can disagree.
        QCOMPARE(check->Size(), size);
        QCOMPARE(check->size(), QSize(16, 16));
    }

    // Style, colour and size are written in that order; only the last write has to find a set.
    void styleColourAndSizeSelectPictures_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("colour");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("checkPicture");
        QTest::addColumn<QString>("printPicture");
        // The set names its print picture with a backslash, and the file must be found in the
        // Print subfolder.
        QTest::newRow("Num101616") << 1 << 0 << QStringLiteral("16*16") << QStringLiteral("D.png")
                                   << QStringLiteral("Print/D.png");
        QTest::newRow("Num011616") << 0 << 1 << QStringLiteral("16*16") << QStringLiteral("E.png")
                                   << QStringLiteral("E.png");
        QTest::newRow("Num101212") << 1 << 0 << QStringLiteral("12*12") << QStringLiteral("C.png")
                                   << QStringLiteral("C.png");
        // Style 3 has no set, so both pictures fall back to the defaults.
        QTest::newRow("no such set") << 3 << 0 << QStringLiteral("16*16") << QStringLiteral("000.png")
                                     << QStringLiteral("002.jpg");
    }

    // A plain parent widget is enough here, since no row needs the page to be shown.
    void styleColourAndSizeSelectPictures()
    {
        QFETCH(int, style);
        QFETCH(int, colour);
        QFETCH(QString, size);
        QFETCH(QString, checkPicture);
        QFETCH(QString, printPicture);
        QWidget page;
        auto *check = new TQmCheck(&page);
        writeProperty(check, QStringLiteral("CheckStyle"), QString::number(style));
        writeProperty(check, QStringLiteral("CheckColor"), QString::number(colour));
        writeProperty(check, QStringLiteral("Size"), size);
        QCOMPARE(check->CheckPicture(), picture(checkPicture));
        QCOMPARE(check->PrintPicture(), picture(printPicture));
    }

    // Num201616 names D.png, which exists, and Missing.png, which does not.
    void missingPictureFileIsNamed()
    {
        QWidget page;
        auto *check = new TQmCheck(&page);
        check->setSize(QStringLiteral("16*16"));
        try {
            // Setting the style directly throws, just as a property write would.
            check->setCheckStyle(2);
            QFAIL("no error");
        } catch (const QmError &error) {
            QVERIFY2(error.message().contains(QLatin1String("Missing.png")), qPrintable(error.message()));
        }
        // The set is taken whole or not at all: both pictures stay those of Num001616.
        QCOMPARE(check->CheckPicture(), picture(QStringLiteral("F.png")));
        QCOMPARE(check->PrintPicture(), picture(QStringLiteral("F.png")));
    }

    // The file is removed after the set has been chosen, so the failure can only appear at click
    // time.
    void missingPictureOnClickIsShown()
    {
        Page page;
        auto *check = new TQmCheck(&page.widget);
        check->move(10, 10);
        check->setSize(QStringLiteral("16*16"));
        // Removed after the set is chosen at setSize, so only the click can find it missing.
        QVERIFY(QFile::remove(m_folder->path(QStringLiteral("Pic/F.png"))));
        QVERIFY(page.show());
        // AnsweringMessage closes the box and returns its title, icon number and text joined by
        // bars.
        const QString shown = AnsweringMessage([&] { QTest::mouseClick(check, Qt::LeftButton); });
        // The same 提示 box as every other message: the information icon.
        QVERIFY2(shown.startsWith(QStringLiteral("提示|%1|").arg(QMessageBox::Information))
                     && shown.contains(QLatin1String("F.png")),
                 qPrintable(shown));
        // The missing picture does not stop the click from checking the box.
        QVERIFY(check->Checked());
    }

    // The Size write comes second; the rows show whether it may pick a new set.
    void loadingKeepsTheFirstSetChosen_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("checkPicture");
        QTest::newRow("page loading") << true << QStringLiteral("C.png");
        QTest::newRow("page not loading") << false << QStringLiteral("D.png");
    }

    // The check mark's parent is the LoadingPage, whose Loading answer decides the row.
    void loadingKeepsTheFirstSetChosen()
    {
        QFETCH(bool, loading);
        QFETCH(QString, checkPicture);
        LoadingPage page(loading);
        auto *check = new TQmCheck(&page);
        writeProperty(check, QStringLiteral("CheckStyle"), QStringLiteral("1"));
        // Style 1 at the default 12 × 12 picks Num101212.
        QCOMPARE(check->CheckPicture(), picture(QStringLiteral("C.png")));
        writeProperty(check, QStringLiteral("Size"), QStringLiteral("16*16"));
        // While loading, the size change keeps C.png; otherwise Num101616 gives D.png.
        QCOMPARE(check->CheckPicture(), picture(checkPicture));
    }

    // Each row gives the SynControl list of the two other boxes and of the clicked one.
    void radioGroup_data()
    {
        QTest::addColumn<QString>("memberGroup");
        QTest::addColumn<QString>("clickedGroup");
        QTest::addColumn<bool>("othersChecked");
        QTest::newRow("same list") << QStringLiteral("Qm1;Qm2;Qm3") << QStringLiteral("Qm1;Qm2;Qm3") << false;
        QTest::newRow("case ignored") << QStringLiteral("qm1;QM2;qm3") << QStringLiteral("Qm1;Qm2;Qm3") << false;
        QTest::newRow("blanks separate names") << QStringLiteral(" Qm1 Qm2 Qm3 ") << QStringLiteral(" Qm1 Qm2 Qm3 ")
                                               << false;
        // The lists differ, so the clicked box is not grouped with the others and they stay
        // checked.
        QTest::newRow("another group") << QStringLiteral("Qm1;Qm3") << QStringLiteral("Qm1;Qm2;Qm3") << true;
    }

    // Boxes 1 and 3 start checked, so a group click must uncheck them to pass.
    void radioGroup()
    {
        QFETCH(QString, memberGroup);
        QFETCH(QString, clickedGroup);
        QFETCH(bool, othersChecked);
        Page page;
        QList<TQmCheck *> checks;
        for (int i = 1; i <= 3; ++i) {
            auto *check = new TQmCheck(&page.widget);
            check->setName(QStringLiteral("Qm%1").arg(i));
            check->move(20 * i, 10);
            checks.append(check);
        }
        // Boxes 1 and 3 start checked, so only a working group will uncheck them.
        checks[0]->setChecked(true);
        checks[2]->setChecked(true);
        checks[0]->setSynControl(memberGroup);
        checks[1]->setSynControl(clickedGroup);
        checks[2]->setSynControl(memberGroup);
        QVERIFY(page.show());

        // Box 2 starts unchecked, so the click checks it and the group rule acts on the others.
        QTest::mouseClick(checks[1], Qt::LeftButton);
        QVERIFY(checks[1]->Checked());
        QCOMPARE(checks[0]->Checked(), othersChecked);
        QCOMPARE(checks[2]->Checked(), othersChecked);
    }

    // All three start checked in the same group.
    void uncheckingLeavesTheGroup()
    {
        Page page;
        QList<TQmCheck *> checks;
        for (int i = 1; i <= 3; ++i) {
            auto *check = new TQmCheck(&page.widget);
            check->setName(QStringLiteral("Qm%1").arg(i));
            check->move(20 * i, 10);
            check->setChecked(true);
            checks.append(check);
        }
        for (TQmCheck *check : checks)
            check->setSynControl(QStringLiteral("Qm1;Qm2;Qm3"));
        QVERIFY(page.show());
        // Clicking a checked member only unchecks it and touches no other box.
        QTest::mouseClick(checks[1], Qt::LeftButton);
        QVERIFY(!checks[1]->Checked());
        QVERIFY(checks[0]->Checked());
        QVERIFY(checks[2]->Checked());
    }

    // The check mark must toggle on a click and on Space, firing OnClick each time.
    void clickAndSpaceToggle()
    {
        Page page;
        Recorder handlers;
        auto *check = new TQmCheck(&page.widget);
        check->move(10, 10);
        writeProperty(check, QStringLiteral("Size"), QStringLiteral("16*16"));
        check->setOnClick(EventBinding::Bind(&handlers, QStringLiteral("NotifyEvent")));
        QVERIFY(page.show());

        // The click also takes focus, which the focus frame comparison below needs.
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(check->Checked());
        QVERIFY(check->hasFocus());
        QCOMPARE(handlers.senders, (QList<QObject *>{check}));
        const QImage focused = check->grab().toImage();
        page.before->setFocus();
        const QImage unfocused = check->grab().toImage();
        // The focus rectangle lies 2 pixels inside the box, and only there.
        QVERIFY(focused != unfocused);
        // Any pixel that differs must lie on the square at 2 to 13 on both axes: on a 16 × 16 box,
        // 2 pixels in from each side.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (focused.pixel(x, y) != unfocused.pixel(x, y))
                    QVERIFY2((x == 2 || x == 13 || y == 2 || y == 13) && x >= 2 && x <= 13 && y >= 2 && y <= 13,
                             qPrintable(QStringLiteral("x %1 y %2").arg(x).arg(y)));

        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(!check->Checked());
        QTest::keyClick(check, Qt::Key_Space);
        QVERIFY(check->Checked());
        // Two clicks and one Space make three OnClick firings from the same box.
        QCOMPARE(handlers.senders, (QList<QObject *>{check, check, check}));
    }

    // Each row gives a colour number, a state, and the pixels expected at three frame points and
    // the centre.
    void paintsFrameAndPicture_data()
    {
        QTest::addColumn<int>("colour");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QRgb>("frame");
        QTest::addColumn<QRgb>("inside");
        QTest::newRow("black frame") << 0 << false << rgb(0) << qRgb(255, 255, 255);
        // Colour 7 draws a red frame where colour 0 draws black.
        QTest::newRow("red frame") << 7 << false << rgb(255) << qRgb(255, 255, 255);
        // Opaque pictures cover the frame: the picture is stretched over the box.
        QTest::newRow("checked") << 0 << true << QColor(Qt::gray).rgb() << QColor(Qt::gray).rgb();
    }

    // grab() paints the unshown box, which is enough for pixel checks without a window.
    void paintsFrameAndPicture()
    {
        QFETCH(int, colour);
        QFETCH(bool, checked);
        QFETCH(QRgb, frame);
        QFETCH(QRgb, inside);
        QWidget page;
        auto *check = new TQmCheck(&page);
        check->setSize(QStringLiteral("16*16")); // picture F, 9 x 9 gray
        check->setCheckColor(colour);
        check->setChecked(checked);
        // Pixels (0,0), (15,8) and (8,15) sit on the frame at the top-left, right and bottom
        // edges; (8,8) is the centre.
        const QImage image = check->grab().toImage();
        QCOMPARE(image.pixel(0, 0), frame);
        QCOMPARE(image.pixel(15, 8), frame);
        QCOMPARE(image.pixel(8, 15), frame);
        QCOMPARE(image.pixel(8, 8), inside);
    }
};

QTEST_MAIN(TestGridAndCheck)
#include "tst_controls_grid_check.moc"
