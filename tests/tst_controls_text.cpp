/*
 * Drives the form's text controls (labels, edits, memos, edit combos, year, month and day combos,
 * and pictures) the way documents and clerks do, and checks what each one shows, stores and
 * reports. Properties are set and read by name through the property engine, using write() and
 * read(). Key presses, clicks and input-method commits come from QTest, on a Page that the test
 * shows and activates. Receiver stands in for the page's handlers and records each event a control
 * raises, with the control's text at that moment. initTestCase has to run before any test: it
 * creates the program folder and registers the control classes that Page::create looks up by name.
 * cleanupTestCase unloads the description before it deletes that folder.
 */
#include "common/EncodedText.h"
#include "common/Geometry.h"
#include "controls/ChineseWording.h"
#include "controls/ControlRegistry.h"
#include "controls/TQmCurEdit.h"
#include "controls/TQmEdit.h"
#include "controls/TQmEditComboBox.h"
#include "controls/TQmImage.h"
#include "controls/TQmLabel.h"
#include "controls/TQmMemo.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"
#include "targets/TargetStore.h"
#include "tests/TestProgramFolder.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QComboBox>
#include <QDate>
#include <QImageWriter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

using namespace qm;

namespace {

// The page's handler receiver: records every call with the sender's text at
// that moment; as the page does, it groups the thousands of money edits.
class Receiver : public QObject, public HandlerReceiver {
public:
    // One record per handler run. listOpen holds whether the sender's combo drop-down list was
    // visible when the handler ran; it is false for any sender that has no combo inside.
    struct Call {
        QString handler;
        QObject *sender;
        QString text;
        bool listOpen;
    };

    // The tests bind event properties only to these four names: NotifyEvent for changes,
    // ChooseTarget for key downs, ComboSelectTarget for a combo choice, and RefreshTarget for a
    // drop-down.
    QStringList HandlerNames() const override
    {
        return {QStringLiteral("NotifyEvent"), QStringLiteral("ChooseTarget"), QStringLiteral("ComboSelectTarget"),
                QStringLiteral("RefreshTarget")};
    }

    // The text is read through the property engine, not from the inner widget, so each record
    // shows what the control reports at that moment. The static_cast assumes that every sender is
    // a TQmControl. Grouping runs only for an edit's NotifyEvent, after the call is recorded. So
    // while "12345" is typed, the fifth record is "1,2345", and the grouping then turns it into
    // "12,345".
    void RunHandler(const QString &name, QObject *sender, EventArgs &) override
    {
        const QString text = ReadPropertyText(FindProperty(sender, QStringLiteral("Text")));
        const auto *combo = qobject_cast<QComboBox *>(static_cast<TQmControl *>(sender)->Inner());
        calls.append({name, sender, text, combo && combo->view()->isVisible()});
        if (auto *edit = qobject_cast<TQmEdit *>(sender); edit && name == QLatin1String("NotifyEvent"))
            edit->GroupThousands();
    }

    // Handler names in the order the calls arrived. Tests compare the whole list, so an extra or
    // missing event fails the test.
    QStringList handlers() const
    {
        QStringList names;
        for (const Call &call : calls)
            names << call.handler;
        return names;
    }

    // Sender texts in call order, one per recorded call.
    QStringList texts() const
    {
        QStringList seen;
        for (const Call &call : calls)
            seen << call.text;
        return seen;
    }

    // Tests clear this between phases so that only the events of the next step are counted.
    QList<Call> calls;
};

// A shown, active page with a plain edit to move the focus to.
struct Page {
    // The page widget owns the edit, so the edit is destroyed with the Page. It sits at (400,
    // 260), away from the controls placed at (10, 10), so clicking it moves the focus out of a
    // field without hitting one.
    QWidget widget;
    QLineEdit *elsewhere = new QLineEdit(&widget);

    Page()
    {
        widget.resize(500, 300);
        elsewhere->setGeometry(400, 260, 80, 24);
    }

    // Returns whether the window became active. Focus changes and key clicks only reach the
    // controls in an active window, so every test that types checks this first.
    bool show()
    {
        widget.show();
        widget.activateWindow();
        return QTest::qWaitForWindowActive(&widget);
    }

    // Looks the class up by name in the registry. The static_cast assumes that every registered
    // class derives from TQmControl. The control is placed at (10, 10) and shown, like add() does.
    TQmControl *create(const QString &className)
    {
        auto *control = static_cast<TQmControl *>(CreateByClassName(className, &widget));
        control->move(10, 10);
        control->show();
        return control;
    }

    // Builds the control type directly rather than by name. The name defaults to empty, and tests
    // that need a name, such as "Qm1" for a money edit, pass one.
    template <typename Control>
    Control *add(const QString &name = QString())
    {
        auto *control = new Control(&widget);
        control->setName(name);
        control->move(10, 10);
        control->show();
        return control;
    }
};

// Returns false only when the property path is not found. Otherwise it writes the text, and the
// receiver lets an event property bind the written handler name to that object.
bool write(QObject *object, const QString &path, const QString &text, QObject *receiver = nullptr)
{
    const PropertyRef ref = FindProperty(object, path);
    if (!ref.IsValid())
        return false;
    WritePropertyText(ref, text, receiver);
    return true;
}

// An unknown path gives an invalid reference, and whatever ReadPropertyText makes of one is
// returned as is.
QString read(QObject *object, const QString &path)
{
    return ReadPropertyText(FindProperty(object, path));
}

// For a combo this is its line edit, which is null when the combo is not editable. For an edit it
// is the inner QLineEdit. For a memo it is null, and callers such as keyDownReachesThePage then
// fall back to Inner().
QLineEdit *lineEditOf(TQmControl *control)
{
    if (auto *combo = qobject_cast<QComboBox *>(control->Inner()))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(control->Inner());
}

// Null for any control whose inner widget is not a QComboBox. itemsOf dereferences the result, so
// it must only be given combos.
QComboBox *comboOf(TQmControl *control)
{
    return qobject_cast<QComboBox *>(control->Inner());
}

QStringList itemsOf(TQmControl *control)
{
    QStringList items;
    const QComboBox *combo = comboOf(control);
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Keys as the clerk presses them; "\b" is Backspace. Chinese characters come
// from the input method, as committed text.
void typeKeys(QWidget *widget, const QString &keys)
{
    // QTest cannot type characters outside ASCII by key, so each of those is sent as a committed
    // QInputMethodEvent, the way an input method delivers it. Backspace becomes a real key click,
    // so it edits at the caret.
    for (const QChar c : keys) {
        if (c == u'\b') {
            QTest::keyClick(widget, Qt::Key_Backspace);
        } else if (c.unicode() < 128) {
            QTest::keyClicks(widget, QString(c));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QCoreApplication::sendEvent(widget, &commit);
        }
    }
}

// Whether the marker of bound controls lies in the top right corner of the
// picture, a few pixels of frame allowed.
bool showsMarker(const QImage &picture)
{
    // Both images are converted to ARGB32, so the pixel values compare in one format.
    const QImage mark = TargetMark().convertToFormat(QImage::Format_ARGB32);
    const QImage shot = picture.convertToFormat(QImage::Format_ARGB32);
    // Insets 0 to 4 move the mark diagonally in from the top right corner. For a 120 pixel wide
    // shot, a mark w pixels wide and an inset of 2, mark column x is compared with shot column 118
    // - w + x, and mark row y with shot row 2 + y.
    for (int inset = 0; inset <= 4; ++inset) {
        bool same = true;
        // Only fully opaque mark pixels are compared, so the mark's transparent and soft edges can
        // lie over anything. The loops stop at the first mismatch, and the next inset is then
        // tried.
        for (int y = 0; y < mark.height() && same; ++y)
            for (int x = 0; x < mark.width() && same; ++x)
                if (qAlpha(mark.pixel(x, y)) == 255)
                    same = shot.pixel(shot.width() - inset - mark.width() + x, inset + y) == mark.pixel(x, y);
        if (same)
            return true;
    }
    return false;
}

// A solid colour image encoded as JPEG in memory. The colour (200, 40, 90) is what
// picturePaintsStretched detects, with thresholds (red above 150, green below 100) that allow for
// JPEG's lossy colour shifts.
QByteArray jpegBytes(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    // A comment segment Qt would not write again: only keeping the bytes as
    // loaded gives them back.
    writer.setText(QStringLiteral("Description"), QStringLiteral("scanned deposit slip"));
    writer.write(image);
    return bytes;
}

// Shared data for the tests that treat the edit, the memo and the edit combo alike.
void addWindowedTextRows()
{
    QTest::addColumn<QString>("className");
    QTest::newRow("edit") << "TQmEdit";
    QTest::newRow("memo") << "TQmMemo";
    QTest::newRow("combo") << "TQmEditComboBox";
}

// Pads to two digits with zeros: 5 gives "05" and 12 gives "12". The month and day lists use this.
QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

// m_folder lives for the whole test run and is reset only after the description is unloaded.
class TestControlsText : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgramFolder> m_folder;

private slots:
    // Runs once before all tests. The folder comes first, then the resources are loaded and the
    // field controls registered, so that CreateByClassName can resolve the class names used in the
    // data rows.
    void initTestCase()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        LoadControlResources();
        RegisterFieldControls();
    }

    // Runs once after all tests. It unloads the description while the program folder still exists,
    // then deletes the folder.
    void cleanupTestCase()
    {
        UnloadDescription();
        m_folder.reset();
    }

    // ---- published properties ----

    void publishesWhatDocumentsName_data()
    {
        // Each class's expected names are built from groups. Every control gets common. Text
        // controls get text. Windowed controls get windowed. Each class then adds its own. A label
        // gets no windowed group, and an image gets only common plus its picture properties.
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("names");
        const QStringList common{"Name", "MMLeft", "MMTop", "MMWidth", "MMHeight"};
        const QStringList text{"Text", "Font", "Font.Size", "FontStyle", "Color"};
        const QStringList windowed{"TabOrder", "TabStop", "Target", "SynControl", "OnChange", "OnKeyDown"};
        QTest::newRow("label") << "TQmLabel"
                               << common + text + QStringList{"Alignment", "AutoSize", "Transparent", "WordWrap"};
        QTest::newRow("edit") << "TQmEdit"
                              << common + text + windowed
                                     + QStringList{"MoneyEdit", "MoneyChange", "Alignment", "ReadOnly", "MaxLength"};
        QTest::newRow("memo") << "TQmMemo"
                              << common + text + windowed + QStringList{"DelimitedText", "MyAlignment", "ReadOnly"};
        const QStringList combo = common + text + windowed + QStringList{"Init", "OnSelect", "OnDropDown"};
        QTest::newRow("combo") << "TQmEditComboBox" << combo;
        QTest::newRow("year") << "TQmYear" << combo + QStringList{"CnFont", "YearSize"};
        QTest::newRow("month") << "TQmMonth" << combo + QStringList{"CnFont"};
        QTest::newRow("day") << "TQmDay" << combo + QStringList{"CnFont"};
        QTest::newRow("image") << "TQmImage" << common + QStringList{"StrImage", "IsPrint", "IsBack", "Stretch"};
    }

    // Names are looked up in lower case, so every published name must be found whatever its case.
    void publishesWhatDocumentsName()
    {
        QFETCH(QString, className);
        QFETCH(QStringList, names);
        Page page;
        TQmControl *control = page.create(className);
        for (const QString &name : names)
            QVERIFY2(FindProperty(control, name.toLower()).IsValid(), qPrintable(name));
    }

    // Each check is a property that a related class publishes but this class must not: TabOrder
    // belongs to windowed controls, Font to text controls, CnFont to date combos and YearSize only
    // to TQmYear.
    void unrelatedPropertiesStayUnpublished()
    {
        Page page;
        QVERIFY(!FindProperty(page.add<TQmLabel>(), QStringLiteral("TabOrder")).IsValid());
        QVERIFY(!FindProperty(page.add<TQmImage>(), QStringLiteral("Font")).IsValid());
        QVERIFY(!FindProperty(page.add<TQmEditComboBox>(), QStringLiteral("CnFont")).IsValid());
        QVERIFY(!FindProperty(page.add<TQmMonth>(), QStringLiteral("YearSize")).IsValid());
    }

    void windowedTextsStopOnTab_data() { addWindowedTextRows(); }

    // TabStop must read "1" without being written, and a single Tab from the plain edit must land
    // on the control's inner widget, not on its wrapper.
    void windowedTextsStopOnTab()
    {
        QFETCH(QString, className);
        Page page;
        page.elsewhere->move(0, 100);
        TQmControl *control = page.create(className);
        QVERIFY(page.show());
        QCOMPARE(read(control, "TabStop"), QStringLiteral("1"));
        page.elsewhere->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(page.elsewhere, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control->Inner());
    }

    // The identifier is matched case-insensitively ("TACENTER" gives 2), and a bare ordinal is
    // accepted too ("1" stays 1). Reading the property back always gives the ordinal.
    void alignmentsByIdentifier_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("ordinal");
        QTest::newRow("label right") << "TQmLabel" << "Alignment" << "taRightJustify" << "1";
        QTest::newRow("edit centre") << "TQmEdit" << "Alignment" << "TACENTER" << "2";
        QTest::newRow("memo centre") << "TQmMemo" << "MyAlignment" << "taCenter" << "2";
        QTest::newRow("memo ordinal") << "TQmMemo" << "MyAlignment" << "1" << "1";
    }

    // The kind check makes sure the property is an enumeration, so the written identifier goes
    // through name lookup rather than being stored as plain text.
    void alignmentsByIdentifier()
    {
        QFETCH(QString, className);
        QFETCH(QString, property);
        QFETCH(QString, identifier);
        QFETCH(QString, ordinal);
        Page page;
        TQmControl *control = page.create(className);
        QCOMPARE(KindOf(FindProperty(control, property).property), PropertyKind::Enumeration);
        QVERIFY(write(control, property, identifier));
        QCOMPARE(read(control, property), ordinal);
    }

    // ---- geometry ----

    void wholeControlGeometry_data()
    {
        // TQmEdit is left out: its MMWidth and MMHeight measure the text area, so its widget is
        // larger than the millimetres written, which editGeometryRoundTrip covers.
        QTest::addColumn<QString>("className");
        for (const char *name : {"TQmLabel", "TQmMemo", "TQmImage", "TQmEditComboBox", "TQmYear", "TQmMonth", "TQmDay"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // 10 mm is 37.795 pixels at 96 per inch: shown on 38, read as written.
    void wholeControlGeometry()
    {
        QFETCH(QString, className);
        Page page;
        TQmControl *control = page.create(className);
        for (const char *name : {"MMLeft", "MMTop", "MMWidth", "MMHeight"})
            QVERIFY(write(control, name, "10"));
        // All four values are 10 mm, so each side of the rectangle rounds to the same 38 pixels.
        QCOMPARE(control->geometry(), QRect(38, 38, 38, 38));
        for (const char *name : {"MMLeft", "MMTop", "MMWidth", "MMHeight"})
            QCOMPARE(read(control, name), QStringLiteral("10"));
    }

    void editGeometryRoundTrip_data()
    {
        // 25.4 mm is exactly one inch, 96 pixels at 96 per inch. 33.33 and 1.2 do not fall on
        // whole pixels, so any rounding that feeds back into the value read would show here.
        QTest::addColumn<QString>("millimetres");
        QTest::newRow("10") << "10";
        QTest::newRow("inch") << "25.4";
        QTest::newRow("odd") << "33.33";
        QTest::newRow("small") << "1.2";
    }

    // MMWidth and MMHeight of an edit are its text area; whatever is read
    // must write back to the same control, however often a template is
    // saved and opened again.
    void editGeometryRoundTrip()
    {
        QFETCH(QString, millimetres);
        Page page;
        auto *first = page.add<TQmEdit>();
        const QStringList names{"MMLeft", "MMTop", "MMWidth", "MMHeight"};
        for (const QString &name : names)
            QVERIFY(write(first, name, millimetres));
        // The left edge is the plain conversion. The width must be larger, because the written
        // width covers only the text area and the frame is added around it.
        QCOMPARE(first->x(), MMToScreenPixels(Axis::Horizontal, millimetres.toDouble()));
        QVERIFY(first->width() > MMToScreenPixels(Axis::Horizontal, millimetres.toDouble()));
        QWidget *copyFrom = first;
        // Three generations, each copying the previous copy's values and checked against the
        // first. Drift too small to show after one save and reopen would add up and be caught
        // here.
        for (int generation = 0; generation < 3; ++generation) {
            auto *copy = page.add<TQmEdit>();
            for (const QString &name : names)
                QVERIFY(write(copy, name, read(copyFrom, name)));
            QCOMPARE(copy->geometry(), first->geometry());
            for (const QString &name : names)
                QCOMPARE(read(copy, name), read(first, name));
            copyFrom = copy;
        }
    }

    // ---- money edit ----

    void moneyEditOnLeaving_data()
    {
        // Mode 1 turns figures into capitals, mode 2 turns capitals into figures and mode 0 leaves
        // the text alone. Negative amounts, and text that is neither form, give empty text when
        // converting. Capitals in mode 1 are restated in full form, and figures in mode 2 stay
        // exactly as typed, grouping included.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("figures to capitals") << 1 << "1,234.5" << "壹仟贰佰叁拾肆元伍角";
        QTest::newRow("minus one is no amount") << 1 << "-1" << "";
        QTest::newRow("negative amount") << 1 << "-5" << "";
        QTest::newRow("capitals restated") << 1 << "壹佰元" << "壹佰元整";
        QTest::newRow("neither figures nor capitals") << 1 << "abc" << "";
        QTest::newRow("capitals to figures") << 2 << "壹佰元整" << "100";
        QTest::newRow("fen kept") << 2 << "壹仟贰佰叁拾肆元伍角伍分" << "1234.55";
        QTest::newRow("no amount") << 2 << "abc" << "";
        QTest::newRow("figures as typed") << 2 << "12" << "12";
        QTest::newRow("grouped figures as typed") << 2 << "1,234" << "1,234";
        QTest::newRow("plain text") << 0 << "1,234.5" << "1,234.5";
    }

    void moneyEditOnLeaving()
    {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Page page;
        // The edit is named Qm1. The data rows set only MoneyChange; no grid is linked here.
        auto *edit = page.add<TQmEdit>(QStringLiteral("Qm1"));
        QVERIFY(write(edit, "MoneyChange", QString::number(mode)));
        QVERIFY(page.show());
        QTest::mouseClick(edit->Inner(), Qt::LeftButton);
        typeKeys(edit->Inner(), typed);
        // Typing alone converts nothing; the text still equals the keys typed.
        QCOMPARE(edit->Text(), typed);
        // Clicking the plain edit takes the focus away. That leaving, checked on the next line, is
        // what triggers the conversion.
        QTest::mouseClick(page.elsewhere, Qt::LeftButton);
        QVERIFY(page.elsewhere->hasFocus());
        QCOMPARE(edit->Text(), shown);
    }

    // Another window coming to the front is no leaving of the field.
    void moneyEditKeptWhileAnotherWindowIsActive()
    {
        // Mode 1 is set directly on the object here, not through the property engine.
        Page page;
        auto *edit = page.add<TQmEdit>();
        edit->setMoneyChange(1);
        QVERIFY(page.show());
        QTest::mouseClick(edit->Inner(), Qt::LeftButton);
        QTest::keyClicks(edit->Inner(), QStringLiteral("12"));
        QWidget dialog;
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The dialog has taken activation, but the edit must still hold the "12" as typed.
        QCOMPARE(edit->Text(), QStringLiteral("12"));
        dialog.hide();
        page.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page.widget));
        // The conversion waits for the focus to go to another field of the page: "12" then becomes
        // "壹拾贰元整".
        QTest::mouseClick(page.elsewhere, Qt::LeftButton);
        QCOMPARE(edit->Text(), QStringLiteral("壹拾贰元整"));
    }

    // The edit starts in mode 2. Writing MoneyEdit, even with an empty name, must switch it to
    // mode 1.
    void linkingMoneyGridMakesCapitals()
    {
        Page page;
        auto *edit = page.add<TQmEdit>();
        edit->setMoneyChange(2);
        QVERIFY(write(edit, "MoneyEdit", ""));
        QCOMPARE(read(edit, "MoneyChange"), QStringLiteral("1"));
    }

    void moneyGridFollowsEdit_data()
    {
        // responseControl differs only in case between "qm1", "QM1" and "Qm1", so the grid must
        // match the edit's name Qm1 regardless of case. Capitals typed give their amount, an
        // emptied edit gives 0, and a grid that answers Qm3 keeps its preset 7.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("responseControl");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::newRow("figures") << 0 << "qm1" << "1,234.5" << 1234.5;
        QTest::newRow("capitals shown") << 1 << "QM1" << "1,234.5" << 1234.5;
        QTest::newRow("capitals typed") << 0 << "Qm1" << "壹佰元整" << 100.0;
        QTest::newRow("emptied") << 0 << "Qm1" << "" << 0.0;
        QTest::newRow("grid answers another edit") << 0 << "Qm3" << "1,234.5" << 7.0;
    }

    // The grid starts at 7 and its OnChange is bound to the receiver, while the edit has no
    // handler bound. So after the edit is left, the receiver must hold no call: filling the grid
    // raises no change event, and its handler binding must survive.
    void moneyGridFollowsEdit()
    {
        QFETCH(int, mode);
        QFETCH(QString, responseControl);
        QFETCH(QString, typed);
        QFETCH(double, value);
        Page page;
        Receiver receiver;
        auto *edit = page.add<TQmEdit>(QStringLiteral("Qm1"));
        auto *grid = page.add<TQmCurEdit>(QStringLiteral("Qm2"));
        QVERIFY(write(grid, "Value", "7"));
        QVERIFY(write(grid, "ResponseControl", responseControl));
        QVERIFY(write(grid, "OnChange", "NotifyEvent", &receiver));
        // The grid is named in lower case, while the control is named "Qm2".
        QVERIFY(write(edit, "MoneyEdit", "qm2"));
        QVERIFY(write(edit, "MoneyChange", QString::number(mode)));
        QVERIFY(page.show());
        QTest::mouseClick(edit->Inner(), Qt::LeftButton);
        typeKeys(edit->Inner(), typed);
        QTest::mouseClick(page.elsewhere, Qt::LeftButton);
        QCOMPARE(read(grid, "Value").toDouble(), value);
        QVERIFY(receiver.calls.isEmpty());
        QCOMPARE(grid->OnChange().HandlerName(), QStringLiteral("NotifyEvent"));
    }

    void groupThousandsWhileTyping_data()
    {
        // Each row sets the text, puts the caret, types keys, and expects the grouped text and
        // caret. In "digit before the point", "1,234.5" with the caret at 5 becomes "1,2346.5" and
        // is regrouped as "12,346.5", with the caret at 6, still right after the typed 6. A minus
        // sign is grouped as if it were a digit, so "-123" gives "-,123". Text that is not an
        // amount is left as typed.
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caretAfter");
        QTest::newRow("typing an amount") << "" << 0 << "1234567.8" << "1,234,567.8" << 11;
        QTest::newRow("digit in front") << "1,234,567" << 1 << "9" << "19,234,567" << 2;
        QTest::newRow("digit before the point") << "1,234.5" << 5 << "6" << "12,346.5" << 6;
        QTest::newRow("digit after the point") << "1,234.5" << 7 << "6" << "1,234.56" << 8;
        QTest::newRow("separator dropped") << "1,234" << 5 << "\b" << "123" << 3;
        QTest::newRow("sign counts as a character") << "" << 0 << "-123" << "-,123" << 5;
        QTest::newRow("no amount left alone") << "" << 0 << "12a45" << "12a45" << 5;
    }

    void groupThousandsWhileTyping()
    {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, keys);
        QFETCH(QString, after);
        QFETCH(int, caretAfter);
        Page page;
        Receiver receiver;
        auto *edit = page.add<TQmEdit>();
        edit->setMoneyChange(1);
        QVERIFY(write(edit, "OnChange", "NotifyEvent", &receiver));
        // The starting text is set directly on the object. The caret is then placed after the
        // click, because the click may move it.
        edit->setText(before);
        QCOMPARE(edit->Text(), before);
        QVERIFY(page.show());
        QLineEdit *inner = lineEditOf(edit);
        QTest::mouseClick(inner, Qt::LeftButton);
        inner->setCursorPosition(caret);
        // Grouping is done by the receiver's NotifyEvent handler, which calls GroupThousands after
        // each change, so the caret must end up where the data row expects after the rewrite.
        typeKeys(inner, keys);
        QCOMPARE(edit->Text(), after);
        QCOMPARE(inner->cursorPosition(), caretAfter);
    }

    // Grouping rewrites the text without raising the change event again.
    void groupingIsNoFurtherChange()
    {
        // The money mode is left at its default, so grouping here comes only from the handler.
        // Exactly five recorded texts for five keys shows that no grouping step raised a sixth
        // event.
        Page page;
        Receiver receiver;
        auto *edit = page.add<TQmEdit>();
        QVERIFY(write(edit, "OnChange", "NotifyEvent", &receiver));
        QVERIFY(page.show());
        QTest::mouseClick(edit->Inner(), Qt::LeftButton);
        QTest::keyClicks(edit->Inner(), QStringLiteral("12345"));
        QCOMPARE(receiver.texts(), QStringList({"1", "12", "123", "1234", "1,2345"}));
        QCOMPARE(edit->Text(), QStringLiteral("12,345"));
        QCOMPARE(edit->OnChange().HandlerName(), QStringLiteral("NotifyEvent"));
    }

    // ---- change events ----

    void changeEvents_data()
    {
        // programWriteNotifies states whether a program's write of Text raises OnChange for this
        // class.
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("programWriteNotifies");
        QTest::newRow("edit") << "TQmEdit" << true;
        QTest::newRow("memo") << "TQmMemo" << true;
        // A VCL combo raises OnChange only for the clerk; whoever fills one
        // calls its handler itself.
        QTest::newRow("combo") << "TQmEditComboBox" << false;
    }

    void changeEvents()
    {
        QFETCH(QString, className);
        QFETCH(bool, programWriteNotifies);
        Page page;
        Receiver receiver;
        TQmControl *control = page.create(className);
        QVERIFY(write(control, "OnChange", "NotifyEvent", &receiver));
        QVERIFY(page.show());

        {
            // The blocker holds for its scope only. The write inside must raise nothing, and
            // events resume once the blocker is destroyed at the closing brace.
            TQmControl::ChangeEventBlocker quiet(control);
            QVERIFY(write(control, "Text", "silent"));
        }
        QVERIFY(receiver.calls.isEmpty());

        QVERIFY(write(control, "Text", "written"));
        // Edits and memos raise exactly one event for this write, and the combo raises none.
        QCOMPARE(receiver.calls.size() == 1, programWriteNotifies);
        // The same text again is no change.
        QVERIFY(write(control, "Text", "written"));
        QCOMPARE(receiver.calls.size() == 1, programWriteNotifies);

        // Cleared, so that the combo's zero events and the others' one event do not affect the
        // clerk's phase.
        receiver.calls.clear();
        QTest::mouseClick(control->Inner(), Qt::LeftButton);
        // The click puts the focus on the inner editor, which for a combo is its line edit, so the
        // keys go to whichever widget now holds the focus. End puts "!" after the existing text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("!"));
        // Every class, the combo included, must raise exactly one change event for the clerk's
        // key, with the text "written!" that already includes it.
        QCOMPARE(receiver.handlers(), QStringList{"NotifyEvent"});
        QCOMPARE(receiver.calls.first().text, QStringLiteral("written!"));
    }

    void keyDownReachesThePage_data() { addWindowedTextRows(); }

    // F2 in a bound field opens the data object chooser: the key must reach
    // the page's handler from wherever the clerk types.
    void keyDownReachesThePage()
    {
        QFETCH(QString, className);
        Page page;
        Receiver receiver;
        TQmControl *control = page.create(className);
        QVERIFY(write(control, "OnKeyDown", "ChooseTarget", &receiver));
        QVERIFY(page.show());
        // A memo has no line edit, so it is clicked on its inner text editor.
        QTest::mouseClick(lineEditOf(control) ? lineEditOf(control) : control->Inner(), Qt::LeftButton);
        // F2 goes to whichever inner widget took the focus, and that must still reach the
        // control's OnKeyDown binding.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(receiver.handlers(), QStringList{"ChooseTarget"});
    }

    // ---- memo ----

    void memoLeavesEnterToThePage()
    {
        Page page;
        auto *memo = page.add<TQmMemo>();
        QVERIFY(page.show());
        // "ab" is typed before the spy is installed, so only the key presses that follow are
        // watched.
        QTest::mouseClick(memo->Inner(), Qt::LeftButton);
        QTest::keyClicks(memo->Inner(), QStringLiteral("ab"));
        class EnterSpy : public QObject {
        public:
            // The filter on the page widget sees a key press only if the memo leaves it
            // unaccepted, so that Qt passes it on to the parent. It returns false, so the event is
            // never swallowed.
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return)
                    seen = true;
                return false;
            }
            bool seen = false;
        } spy;
        page.widget.installEventFilter(&spy);
        QTest::keyClick(memo->Inner(), Qt::Key_Return);
        QTest::keyClick(memo->Inner(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(memo->Inner(), Qt::Key_Enter);
        QTest::keyClicks(memo->Inner(), QStringLiteral("cd"));
        // Neither form of Return, nor Enter, may add a line break: the text stays on one line as
        // "abcd". The spy only watches Key_Return, so it proves that the plain Return reached the
        // page.
        QCOMPARE(memo->Text(), QStringLiteral("abcd"));
        QVERIFY(spy.seen);
    }

    void memoDelimitedText_data()
    {
        // The format works like comma-separated values. Quotes keep blanks and commas within a
        // line, and a doubled quote stands for one quote. An unquoted blank also splits lines, and
        // reading back writes a comma there. "" is one empty line, while an empty text means no
        // lines at all. A trailing or doubled comma yields empty lines.
        QTest::addColumn<QString>("written");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("two lines") << "a,b" << QStringList{"a", "b"} << "a,b";
        QTest::newRow("quoted blank") << "\"a b\",c" << QStringList{"a b", "c"} << "\"a b\",c";
        QTest::newRow("inner quotes") << "\"say \"\"hi\"\"\"" << QStringList{"say \"hi\""} << "\"say \"\"hi\"\"\"";
        QTest::newRow("comma in a line") << "\"1,5\"" << QStringList{"1,5"} << "\"1,5\"";
        QTest::newRow("one empty line") << "\"\"" << QStringList{""} << "\"\"";
        QTest::newRow("no lines") << "" << QStringList{} << "";
        QTest::newRow("empty last line") << "a," << QStringList{"a", ""} << "a,";
        QTest::newRow("empty middle line") << "a,,b" << QStringList{"a", "", "b"} << "a,,b";
        QTest::newRow("unquoted blank splits") << "a b" << QStringList{"a", "b"} << "a,b";
        QTest::newRow("chinese") << "收款人,开户行" << QStringList{"收款人", "开户行"} << "收款人,开户行";
    }

    void memoDelimitedText()
    {
        QFETCH(QString, written);
        QFETCH(QStringList, lines);
        QFETCH(QString, readBack);
        Page page;
        auto *memo = page.add<TQmMemo>();
        // The memo starts with two other lines, so the write must replace the old lines rather
        // than add to them.
        memo->setText(QStringLiteral("old\ntext"));
        QVERIFY(write(memo, "DelimitedText", written));
        QCOMPARE(memo->Lines(), lines);
        QCOMPARE(read(memo, "DelimitedText"), readBack);
        // What was read is what a document holds; reading it in again must
        // give the same lines.
        auto *reopened = page.add<TQmMemo>();
        // What read gives back must parse into the same lines. For "unquoted blank splits" that
        // means "a,b" reads in as the same two lines as "a b".
        QVERIFY(write(reopened, "DelimitedText", read(memo, "DelimitedText")));
        QCOMPARE(reopened->Lines(), lines);
    }

    void memoTextFromWindowsLineBreaks()
    {
        Page page;
        auto *memo = page.add<TQmMemo>();
        // Both "\r\n" and a lone "\r" become line breaks, and reading Text joins the lines with
        // "\n" only.
        QVERIFY(write(memo, "Text", "a\r\nb\rc"));
        QCOMPARE(memo->Lines(), QStringList({"a", "b", "c"}));
        QCOMPARE(read(memo, "Text"), QStringLiteral("a\nb\nc"));
    }

    void memoAlignmentOfEveryParagraph_data()
    {
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<int>("expected");
        QTest::newRow("centre") << "taCenter" << int(Qt::AlignHCenter);
        QTest::newRow("right") << "taRightJustify" << int(Qt::AlignRight);
        QTest::newRow("left") << "taLeftJustify" << int(Qt::AlignLeft);
    }

    void memoAlignmentOfEveryParagraph()
    {
        QFETCH(QString, alignment);
        QFETCH(int, expected);
        Page page;
        auto *memo = page.add<TQmMemo>();
        // The alignment is set once before any text exists and once after. So it must apply both
        // to paragraphs created later and to paragraphs that already exist.
        QVERIFY(write(memo, "MyAlignment", "taRightJustify"));
        memo->setText(QStringLiteral("first\nsecond\nthird"));
        QVERIFY(write(memo, "MyAlignment", alignment));
        // The value written afterwards, as documents do, keeps it too.
        QVERIFY(write(memo, "DelimitedText", "one,two"));
        const QTextDocument *document = qobject_cast<QTextEdit *>(memo->Inner())->document();
        QCOMPARE(document->blockCount(), 2);
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            QCOMPARE(int(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask), expected);
        // Aligning every paragraph must not leave the editor with a selection.
        QVERIFY(!qobject_cast<QTextEdit *>(memo->Inner())->textCursor().hasSelection());
    }

    // ---- combos ----

    void comboInitLists_data()
    {
        // Init 2 lists months "01" to "12", and writing it twice gives 24 items, so each write
        // appends a full list. Init 1 lists 23 years, from three before this year to nineteen
        // after, with this year at index 3. Init 3 lists days "01" to "31". Init 4 lists nothing,
        // and nothing is selected. The selection is always today's entry, within the first copy of
        // the list.
        const QDate today = QDate::currentDate();
        QTest::addColumn<int>("init");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("selected");
        QTest::newRow("months twice") << 2 << 2 << 24 << "01" << "12" << today.month() - 1;
        QTest::newRow("years") << 1 << 1 << 23 << QString::number(today.year() - 3)
                               << QString::number(today.year() + 19) << 3;
        QTest::newRow("days") << 3 << 1 << 31 << "01" << "31" << today.day() - 1;
        QTest::newRow("no list") << 4 << 1 << 0 << "" << "" << -1;
    }

    void comboInitLists()
    {
        QFETCH(int, init);
        QFETCH(int, times);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, selected);
        Page page;
        auto *combo = page.add<TQmEditComboBox>();
        for (int i = 0; i < times; ++i)
            QVERIFY(write(combo, "Init", QString::number(init)));
        const QStringList items = itemsOf(combo);
        QCOMPARE(items.size(), count);
        QCOMPARE(items.value(0), first);
        // last() on an empty list is undefined, so the "no list" row compares an empty string
        // instead.
        QCOMPARE(items.isEmpty() ? QString() : items.last(), last);
        QCOMPARE(comboOf(combo)->currentIndex(), selected);
        // value(-1) is an empty string, so with no selection the text must be empty too.
        QCOMPARE(combo->Text(), items.value(selected));
    }

    void boundComboListsStoredValues_data()
    {
        // The binding holds entries that end in "|". Only an entry whose control name is exactly
        // this combo's name (Qm7) counts, so "Qm17" does not match. Its kind and field must both
        // exist in the store for the list to be filled.
        QTest::addColumn<QString>("binding");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("own entry") << "Qm7:收款人.名称|" << QStringList{"张三", "李四"};
        QTest::newRow("after another control's entry")
            << "Qm1:收款人.账号|Qm7:收款人.名称|" << QStringList{"张三", "李四"};
        QTest::newRow("another control only") << "Qm17:收款人.名称|" << QStringList();
        QTest::newRow("unknown kind") << "Qm7:付款人.名称|" << QStringList();
        QTest::newRow("unknown field") << "Qm7:收款人.地址|" << QStringList();
        QTest::newRow("not bound") << "" << QStringList();
    }
    void boundComboListsStoredValues()
    {
        QFETCH(QString, binding);
        QFETCH(QStringList, items);
        // The store file holds one kind with two value fields, each with two entries. The kind and
        // field names and the values are written in encoded form, which is how the store is
        // expected to hold them.
        m_folder->write("Target.xml", ("<Target><Kind><KindName>" + EncodeText("收款人") + "</KindName><Type>1</Type><Values>"
                                       "<Value><FieldName>" + EncodeText("名称") + "</FieldName><Field>" + EncodeText("张三")
                                       + "</Field><Field>" + EncodeText("李四") + "</Field></Value>"
                                       "<Value><FieldName>" + EncodeText("账号") + "</FieldName><Field>1</Field><Field>2</Field></Value>"
                                       "</Values></Kind></Target>").toUtf8());
        loadStore();
        Page page;
        auto *combo = page.add<TQmEditComboBox>();
        combo->setName("Qm7");
        // The text is typed by hand before the binding, so the check after it shows that filling
        // the list does not change the text.
        combo->setText("typed by hand");
        QVERIFY(write(combo, "Target", binding.isEmpty() ? QString() : EncodeText(binding)));
        QCOMPARE(itemsOf(combo), items);
        QCOMPARE(combo->Text(), QString("typed by hand"));
        if (!items.isEmpty())
            QCOMPARE(TargetStore::fieldValue(combo->ItemField(1)), items.at(1));
    }

    void datePartLists_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("cnFont");
        QTest::addColumn<int>("yearSize");
        QTest::addColumn<QStringList>("items");
        // The year lists cover the same 23 years that Init 1 builds. The two-character forms are
        // the last two characters of the four-figure or capital form.
        QStringList years;
        QStringList capitalYears;
        QStringList shortCapitalYears;
        QStringList shortYears;
        for (int year = QDate::currentDate().year() - 3; year <= QDate::currentDate().year() + 19; ++year) {
            years << QString::number(year);
            shortYears << QString::number(year).right(2);
            capitalYears << YearToCapitals(QString::number(year));
            shortCapitalYears << YearToCapitals(QString::number(year)).right(2);
        }
        QStringList months;
        for (int month = 1; month <= 12; ++month)
            months << twoDigits(month);
        QStringList days;
        for (int day = 1; day <= 31; ++day)
            days << twoDigits(day);
        QTest::newRow("year two capitals") << "TQmYear" << 1 << 1 << shortCapitalYears;
        QTest::newRow("year four capitals") << "TQmYear" << 1 << 0 << capitalYears;
        QTest::newRow("year two figures") << "TQmYear" << 0 << 1 << shortYears;
        QTest::newRow("year four figures") << "TQmYear" << 0 << 0 << years;
        QTest::newRow("month capitals")
            << "TQmMonth" << 1 << 0
            << QStringList{"零壹", "零贰", "零叁", "零肆", "零伍", "零陆", "零柒", "零捌", "零玖", "零壹拾", "壹拾壹", "壹拾贰"};
        QTest::newRow("month figures") << "TQmMonth" << 0 << 0 << months;
        QStringList capitalDays;
        for (int day = 1; day <= 31; ++day)
            capitalDays << DayToCapitals(day);
        QTest::newRow("day capitals") << "TQmDay" << 1 << 0 << capitalDays;
        QTest::newRow("day figures") << "TQmDay" << 0 << 0 << days;
    }

    void datePartLists()
    {
        QFETCH(QString, className);
        QFETCH(int, cnFont);
        QFETCH(int, yearSize);
        QFETCH(QStringList, items);
        Page page;
        TQmControl *combo = page.create(className);
        // Init is picked to suit the class: 1 for years, 2 for months and 3 for days. CnFont and
        // YearSize are written after it, as documents do, so they must rebuild the list that Init
        // made.
        QVERIFY(write(combo, "Init", className == "TQmYear" ? "1" : className == "TQmMonth" ? "2" : "3"));
        QVERIFY(write(combo, "CnFont", QString::number(cnFont)));
        if (className == "TQmYear")
            QVERIFY(write(combo, "YearSize", QString::number(yearSize)));
        QCOMPARE(itemsOf(combo), items);
    }

    // As a document sets them: Init selects today's year, the switches that
    // follow rebuild the list around the same choice.
    void rebuildKeepsTheChoice()
    {
        Page page;
        auto *year = page.add<TQmYear>();
        // Init selects this year. The two switches that follow must rebuild the list in capitals
        // cut to two characters and still select this year, so the text is the last two capital
        // characters of the current year.
        QVERIFY(write(year, "Init", "1"));
        QVERIFY(write(year, "CnFont", "1"));
        QVERIFY(write(year, "YearSize", "1"));
        QCOMPARE(year->Text(), YearToCapitals(QString::number(QDate::currentDate().year())).right(2));

        // The month gets no Init, so its typed text matches no entry. Rebuilding on the CnFont
        // switch empties the text instead of keeping it.
        auto *month = page.add<TQmMonth>();
        month->setText(QStringLiteral("typed"));
        QVERIFY(write(month, "CnFont", "1"));
        QCOMPARE(month->Text(), QString());
    }

    void dateCombosStartNarrow_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("width");
        // Without any property written, a year combo must be 48 pixels wide, months and days 36,
        // and CnFont must read "0".
        QTest::newRow("year") << "TQmYear" << 48;
        QTest::newRow("month") << "TQmMonth" << 36;
        QTest::newRow("day") << "TQmDay" << 36;
    }

    void dateCombosStartNarrow()
    {
        QFETCH(QString, className);
        QFETCH(int, width);
        Page page;
        TQmControl *combo = page.create(className);
        QCOMPARE(combo->width(), width);
        QCOMPARE(read(combo, "CnFont"), QStringLiteral("0"));
    }

    // Unfocused and without the pointer a combo looks like an edit: its edit
    // field covers it. The pointer or the focus bring the button back.
    void comboLookFollowsPointerAndFocus()
    {
        Page page;
        auto *combo = page.add<TQmEditComboBox>();
        combo->setGeometry(10, 10, 145, 21);
        combo->setText(QStringLiteral("现金"));
        QVERIFY(page.show());
        QLineEdit *field = lineEditOf(combo);
        const auto plainLook = [&] { return field->geometry() == combo->rect(); };
        QVERIFY(plainLook());

        // Hovering must bring the button back, and moving the pointer away must cover it again.
        // QTRY_ waits, because the change may follow the events a little later.
        QTest::mouseMove(combo, QPoint(5, 5));
        QTRY_VERIFY(!plainLook());
        QTest::mouseMove(&page.widget, QPoint(300, 200));
        QTRY_VERIFY(plainLook());

        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(!plainLook());
        // With the focus in the field, the pointer leaving must not restore the plain look. The
        // short wait gives a delayed change time to happen before the check.
        QTest::mouseMove(&page.widget, QPoint(300, 200));
        QTest::qWait(20);
        QVERIFY(!plainLook());

        // Losing the focus restores the plain look without touching the text.
        QTest::mouseClick(page.elsewhere, Qt::LeftButton);
        QTRY_VERIFY(plainLook());
        QCOMPARE(combo->Text(), QStringLiteral("现金"));
    }

    void comboChoiceAndDropDown()
    {
        Page page;
        Receiver receiver;
        auto *combo = page.add<TQmEditComboBox>();
        // Init 2 fills the months, so the first Down key moves from "01" to "02".
        QVERIFY(write(combo, "Init", "2"));
        QVERIFY(write(combo, "OnChange", "NotifyEvent", &receiver));
        QVERIFY(write(combo, "OnSelect", "ComboSelectTarget", &receiver));
        QVERIFY(write(combo, "OnDropDown", "RefreshTarget", &receiver));
        QVERIFY(page.show());
        QTest::mouseClick(lineEditOf(combo), Qt::LeftButton);

        // The programmatic index change comes after the handlers are bound, yet the handler list
        // checked next holds only the choice. So this line must raise no event.
        comboOf(combo)->setCurrentIndex(0);
        QTest::keyClick(comboOf(combo), Qt::Key_Down);
        // A clerk's choice goes to OnSelect alone, with the chosen text, and not also to OnChange.
        QCOMPARE(receiver.handlers(), QStringList{"ComboSelectTarget"});
        QCOMPARE(receiver.calls.last().text, QStringLiteral("02"));

        // Without a choice handler the choice is a change.
        QVERIFY(write(combo, "OnSelect", "", &receiver));
        QTest::keyClick(comboOf(combo), Qt::Key_Down);
        QCOMPARE(receiver.handlers(), QStringList({"ComboSelectTarget", "NotifyEvent"}));

        receiver.calls.clear();
        // F4 opens the list. The handler must run before the list is visible, as listOpen shows,
        // so a handler can refill it before it is shown.
        QTest::keyClick(comboOf(combo), Qt::Key_F4);
        QTRY_VERIFY(comboOf(combo)->view()->isVisible());
        QCOMPARE(receiver.handlers(), QStringList{"RefreshTarget"});
        QVERIFY(!receiver.calls.first().listOpen);
        // The popup is closed so that it does not outlive the page.
        comboOf(combo)->hidePopup();
    }

    void comboSelectionCleared()
    {
        Page page;
        auto *combo = page.add<TQmEditComboBox>();
        combo->setText(QStringLiteral("selected"));
        lineEditOf(combo)->selectAll();
        // Only the selection is dropped; the text stays.
        combo->ClearSelection();
        QVERIFY(!lineEditOf(combo)->hasSelectedText());
        QCOMPARE(combo->Text(), QStringLiteral("selected"));
    }

    // ---- the marker of bound controls ----

    void markerOnlyWhenBoundAndUnfocused_data()
    {
        // Each windowed text class gets three rows: bound and unfocused shows the marker, bound
        // and focused hides it, unbound never shows it.
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("marker");
        for (const char *name : {"TQmEdit", "TQmMemo", "TQmEditComboBox"}) {
            const QString className = QString::fromLatin1(name);
            QTest::addRow("%s bound", name) << className << "UW0x" << false << true;
            QTest::addRow("%s bound, focused", name) << className << "UW0x" << true << false;
            QTest::addRow("%s unbound", name) << className << "" << false << false;
        }
    }

    void markerOnlyWhenBoundAndUnfocused()
    {
        QFETCH(QString, className);
        QFETCH(QString, target);
        QFETCH(bool, focused);
        QFETCH(bool, marker);
        Page page;
        TQmControl *control = page.create(className);
        // The control is made 120 by 40 so that the corner is not crowded by other parts of the
        // control.
        control->resize(120, 40);
        QVERIFY(write(control, "Target", target));
        QVERIFY(page.show());
        if (focused) {
            control->setFocus(Qt::MouseFocusReason);
            // Focus goes to the inner widget. The short wait lets the control repaint before it is
            // grabbed.
            QTRY_VERIFY(control->Inner()->hasFocus());
            QTest::qWait(20);
        }
        QCOMPARE(showsMarker(control->grab().toImage()), marker);
    }

    // ---- windowless controls ----

    // A value wider than its field shows so while the clerk fills it in: a
    // red bar where the text runs on. A field set to shrink its font to
    // fit never overflows.
    void overflowingFieldShowsIt_data()
    {
        // Forty copies of one wide character are far wider than the field. With ShrinkToFit set to
        // 1, the same text must fit.
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("shrink");
        QTest::addColumn<bool>("overflows");
        for (const char *className : {"TQmEdit", "TQmEditComboBox"}) {
            QTest::addRow("%s, fits", className) << className << QStringLiteral("工行") << 0 << false;
            QTest::addRow("%s, too wide", className) << className << QString(40, u'行') << 0 << true;
            QTest::addRow("%s, shrinks to fit", className) << className << QString(40, u'行') << 1 << false;
        }
    }
    void overflowingFieldShowsIt()
    {
        QFETCH(QString, className);
        QFETCH(QString, text);
        QFETCH(int, shrink);
        QFETCH(bool, overflows);
        Page page;
        TQmControl *field = page.create(className);
        // QObject::setProperty returns true only for a property declared with Q_PROPERTY, so this
        // also checks that ShrinkToFit is one. The Text write's result is not checked.
        QVERIFY(field->setProperty("ShrinkToFit", shrink));
        field->setProperty("Text", text);
        QVERIFY(page.show());
        // The focus is moved to the plain edit, so the field is checked as it looks while
        // unfocused.
        page.elsewhere->setFocus();
        QCOMPARE(field->OverflowsBox(), overflows);
        const QImage shown = field->grab().toImage();
        // The red bar is checked 2 pixels in from the right edge, at half height. That pixel must
        // be pure red exactly when the field overflows.
        QCOMPARE(shown.pixel(shown.width() - 2, shown.height() / 2) == qRgb(255, 0, 0), overflows);
    }

    // A value longer than a field can show or print (a huge spreadsheet
    // cell) stays the field's value whole, while the field lays out only
    // its start; once the clerk edits the field, it holds what it shows.
    void aHugeValueIsLaidOutOnlyAsFarAsItCanShow_data()
    {
        QTest::addColumn<QString>("className");
        QTest::newRow("edit") << "TQmEdit";
        QTest::newRow("drop-down") << "TQmEditComboBox";
        QTest::newRow("memo") << "TQmMemo";
    }
    void aHugeValueIsLaidOutOnlyAsFarAsItCanShow()
    {
        QFETCH(QString, className);
        Page page;
        TQmControl *field = page.create(className);
        QVERIFY(page.show());
        // One hundred thousand copies of one character, then a different final one. The final
        // character tells the whole value apart from any shorter start of it.
        const QString huge = QString(100000, u'行') + QStringLiteral("尾");
        field->setProperty("Text", huge);
        QCOMPARE(field->property("Text").toString(), huge);
        const auto shown = [&] {
            if (auto *memo = field->findChild<QTextEdit *>())
                return memo->toPlainText();
            return field->findChild<QLineEdit *>()->text();
        };
        // The inner widget may hold at most 10,000 characters. The message prints the actual
        // count.
        QVERIFY2(shown().size() <= 10000, qPrintable(QString::number(shown().size())));
        // Edits and drop-downs must report the overflow. A memo need not report it.
        QVERIFY(field->OverflowsBox() || className == QLatin1String("TQmMemo"));

        QWidget *inner = field->Inner();
        inner->setFocus();
        // Ctrl+End then Backspace is a clerk's edit. From then on the value is the shown text,
        // which is still a start of the old value, so the final character is lost.
        QTest::keyClick(inner, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(inner, Qt::Key_Backspace);
        QCOMPARE(field->property("Text").toString(), shown());
        QVERIFY(huge.startsWith(shown()));
    }

    void labelsAndImagesNeverTakeFocus()
    {
        Page page;
        auto *first = page.add<TQmEdit>();
        auto *label = page.add<TQmLabel>();
        auto *image = page.add<TQmImage>();
        auto *second = page.add<TQmEdit>();
        first->setGeometry(10, 10, 80, 21);
        label->setText(QStringLiteral("收款人"));
        label->move(10, 40);
        image->setGeometry(10, 70, 50, 50);
        second->setGeometry(10, 130, 80, 21);
        QVERIFY(page.show());
        // The clicks at (2, 2) fall inside the label and the image. Focus must stay on the first
        // edit, and Tab must pass over both of them to the second edit.
        QTest::mouseClick(first->Inner(), Qt::LeftButton);
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(QApplication::focusWidget(), first->Inner());
        QTest::keyClick(first->Inner(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), second->Inner());
    }

    // The scanned form must show around labels and pictures; edits are white.
    void onlyEditsCoverTheForm()
    {
        Page page;
        // A red page background makes any control that fills its own background easy to see.
        page.widget.setAutoFillBackground(true);
        QPalette palette = page.widget.palette();
        palette.setColor(QPalette::Window, Qt::red);
        page.widget.setPalette(palette);
        auto *label = page.add<TQmLabel>();
        // AutoSize is switched off, so the label keeps its 100 by 30 size even with the short text
        // "x".
        label->setAutoSize(false);
        label->setGeometry(10, 10, 100, 30);
        label->setText(QStringLiteral("x"));
        auto *image = page.add<TQmImage>();
        image->setGeometry(10, 50, 40, 40);
        auto *edit = page.add<TQmEdit>();
        edit->setGeometry(10, 100, 100, 30);
        QVERIFY(page.show());
        const QImage shot = page.widget.grab().toImage();
        // (100, 25) lies inside the label, past its text, and (30, 70) inside the empty image.
        // Both must show the red page. (100, 115) lies inside the edit and must be white.
        QCOMPARE(QColor(shot.pixel(100, 25)), QColor(Qt::red));
        QCOMPARE(QColor(shot.pixel(30, 70)), QColor(Qt::red));
        QCOMPARE(QColor(shot.pixel(100, 115)), QColor(Qt::white));
    }

    void labelFitsItsText()
    {
        Page page;
        auto *label = page.add<TQmLabel>();
        // The label must emit GeometryWritten when text that changes its size is written.
        QSignalSpy handles(label, &TQmControl::GeometryWritten);
        QVERIFY(write(label, "Text", "收款人全称及开户银行名称"));
        QVERIFY(!handles.isEmpty());
        const int fitted = label->width();
        // The fitted width must exceed the width of the first five characters alone, and a larger
        // font must widen it further.
        QVERIFY(fitted > QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("收款人全称")));
        QVERIFY(write(label, "Font.Size", "24"));
        QVERIFY(label->width() > fitted);

        // With AutoSize off, shorter text must leave the size as it was.
        QVERIFY(write(label, "AutoSize", "0"));
        const QSize kept = label->size();
        QVERIFY(write(label, "Text", "短"));
        QCOMPARE(label->size(), kept);
    }

    // ---- pictures ----

    void pictureKeepsItsBytes()
    {
        Page page;
        auto *image = page.add<TQmImage>();
        // A new picture control holds no picture and reads as an empty string.
        QCOMPARE(read(image, "StrImage"), QString());
        const QByteArray bytes = jpegBytes(QSize(17, 9));
        const QString text = EncodeBase64Lines(bytes);
        QVERIFY(write(image, "StrImage", text));
        QCOMPARE(read(image, "StrImage"), text);
        // The picture decodes at its real size, and the stored bytes are the original JPEG,
        // comment segment included.
        QCOMPARE(image->Picture().size(), QSize(17, 9));
        QCOMPARE(image->PictureBytes(), bytes);
    }

    void picturesLeftAlone_data()
    {
        QTest::addColumn<QString>("text");
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A real picture, but in a format other than JPEG.
        QImage(5, 5, QImage::Format_RGB32).save(&buffer, "PNG");
        QTest::newRow("empty text") << "";
        QTest::newRow("no picture") << "bm90IGEgcGljdHVyZQ==";
        QTest::newRow("not a JPEG file") << EncodeBase64Lines(png);
    }

    // Each row is written over a valid 8 by 8 JPEG, and the earlier text, bytes and picture must
    // all stay unchanged.
    void picturesLeftAlone()
    {
        QFETCH(QString, text);
        Page page;
        auto *image = page.add<TQmImage>();
        const QString before = EncodeBase64Lines(jpegBytes(QSize(8, 8)));
        QVERIFY(write(image, "StrImage", before));
        QVERIFY(write(image, "StrImage", text));
        QCOMPARE(read(image, "StrImage"), before);
        QCOMPARE(image->Picture().size(), QSize(8, 8));
    }

    void backgroundPictureStacking()
    {
        Page page;
        auto *label = page.add<TQmLabel>();
        auto *edit = page.add<TQmEdit>();
        auto *image = page.add<TQmImage>();
        // A child's position in its parent's children list is its stacking order: later children
        // are drawn above earlier ones, and raise and lower reorder this list.
        const auto position = [&](QWidget *widget) { return page.widget.children().indexOf(widget); };

        // The controls were added as label, edit, image. A background picture must move below the
        // label.
        QVERIFY(write(image, "IsBack", "1"));
        QVERIFY(position(image) < position(label));

        // Brought to the front, a picture still never hides a field.
        QVERIFY(write(image, "IsBack", "0"));
        QVERIFY(position(image) > position(label));
        QVERIFY(position(image) < position(edit));
    }

    // A 4 by 4 picture in a 40 by 20 control. (35, 15) is far outside the picture's own size.
    void picturePaintsStretched()
    {
        Page page;
        auto *image = page.add<TQmImage>();
        image->setGeometry(10, 10, 40, 20);
        QVERIFY(write(image, "StrImage", EncodeBase64Lines(jpegBytes(QSize(4, 4)))));
        const auto picturePixel = [](QRgb pixel) { return qRed(pixel) > 150 && qGreen(pixel) < 100; };
        QVERIFY(write(image, "Stretch", "1"));
        const QImage stretched = image->grab().toImage();
        // Stretched, the picture fills the control, so its colour reaches (35, 15).
        QVERIFY(picturePixel(stretched.pixel(35, 15)));
        QVERIFY(write(image, "Stretch", "0"));
        const QImage natural = image->grab().toImage();
        // At natural size, the picture covers only the top left corner: (1, 1) has its colour and
        // (35, 15) does not.
        QVERIFY(picturePixel(natural.pixel(1, 1)));
        QVERIFY(!picturePixel(natural.pixel(35, 15)));
    }
};

// Creates the application object that the widget tests need, then runs every private slot of the
// test class.
QTEST_MAIN(TestControlsText)
#include "tst_controls_text.moc"
