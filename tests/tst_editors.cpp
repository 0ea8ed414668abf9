/*
 * Tests the property-panel editors: each editor is created by class name under a Recorder widget,
 * its properties are written and read as text, and the test checks which panel handlers ran. The
 * data-driven tests walk every row of the shipped RTTI.xml description. For each row they build
 * the row's editor, check that its events bind, and carry a placed control's value into the editor
 * and back. The reaction tests install a ReactionHost with SetReactionHost, call RunReactions, and
 * reset the host to null before the host goes out of scope. initTestCase registers the editor
 * kinds before any editor is created, and init gives each test a fresh Recorder that cleanup
 * deletes.
 */
#include "common/EncodedText.h"
#include "common/XmlFile.h"
#include "designer/Editors.h"
#include "designer/ListEditors.h"
#include "designer/PanelReactions.h"
#include "designer/TextEditors.h"
#include "page/Unt_Page.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"
#include "tests/TestPage.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>

namespace qm {

// A published class that stands for a control, an editor and the panel.
class TReactionThing : public QObject, public HandlerReceiver {
    Q_OBJECT
    Q_PROPERTY(double MMLeft MEMBER m_left)
    Q_PROPERTY(int Count MEMBER m_count)
    Q_PROPERTY(QString Text MEMBER m_text)
    Q_PROPERTY(qm::EventBinding OnChange MEMBER m_onChange)
public:
    QStringList HandlerNames() const override { return {"NotifyEvent"}; }
    void RunHandler(const QString &name, QObject *sender, EventArgs &) override { ran << name + "@" + sender->objectName(); }

    // MMLeft, Count, Text and OnChange are published through Q_PROPERTY MEMBER, so FindProperty
    // and the text read and write helpers reach these fields by name.
    double m_left = 0;
    int m_count = 0;
    QString m_text;
    EventBinding m_onChange;
    QStringList ran;
};

} // namespace qm

using namespace qm;

namespace {

// Stands in for the property panel: records which handler ran for whom.
class Recorder : public QWidget, public HandlerReceiver {
public:
    // The handler names the editors may bind to; EventBinding::Bind against m_panel succeeds only
    // for a name listed here.
    QStringList HandlerNames() const override
    {
        return {"NotifyEvent", "SynClickCheck", "SelectImg", "AutoSizeImage", "InitCur_CN"};
    }
    // Records "handler@class", so tests compare entries such as "NotifyEvent@TQmComboBox" against
    // the editor class that fired.
    void RunHandler(const QString &name, QObject *sender, EventArgs &) override { ran << name + "@" + ClassNameOf(sender); }
    QStringList ran;
};

// Stands in for the property panel as the host of its rows' reactions.
struct ReactionPanel : ReactionHost {
    // The control the panel currently shows; RunReactions refreshes rows only for this object, and
    // null matches no control.
    QObject *shown = nullptr;
    // The rows paired with their editors; each entry's Reaction element decides which
    // notifications refresh it.
    QList<ReactionEntry> entries;
    // The object the editors' events are bound to again after a refresh.
    QObject *panel = nullptr;
    QObject *ShownControl() const override { return shown; }
    QList<ReactionEntry> ReactionList() const override { return entries; }
    QObject *PanelObject() override { return panel; }
};

// Class names of the registered kinds; the registration test creates each one by its lower-case
// name, so the lookup must ignore letter case.
const QStringList kEditorKinds = {"TcxTextEdit",  "TcxCurrencyEdit", "TcxSpinEdit", "TcxCheckComboBox", "TQmComboBox",
                                  "TQmFontSet",   "TQmButtonEdit",   "TQmPopEdit",  "TQmImgCombobox"};

// Walks a slash-separated path such as "Editer/Init/Attr" with one firstChildElement per step; a
// missing step gives a null element, and later steps stay null.
QDomElement child(const QDomElement &element, const char *path)
{
    QDomElement found = element;
    for (const QString &name : QString::fromLatin1(path).split(u'/'))
        found = found.firstChildElement(name);
    return found;
}

// Parses into one static document, and each call replaces what an earlier call parsed.
QDomElement element(const QString &xml)
{
    static QDomDocument doc;
    doc.setContent(xml);
    return doc.documentElement();
}

// A row's Editer holds either the class name as plain text or child elements with the name in
// Class; "<Editer><Class>TcxCurrencyEdit</Class>…" gives TcxCurrencyEdit, and "<Editer/>" gives an
// empty name.
QString editorClassOf(const QDomElement &row)
{
    const QDomElement editer = row.firstChildElement("Editer");
    return editer.firstChildElement().isNull() ? editer.text() : editer.firstChildElement("Class").text();
}

// The property the editor is filled through: SetProp when it has text, otherwise GetProp, so a row
// with only GetProp MMLeft writes and reads the same property.
QString setPropOf(const QDomElement &row)
{
    const QString setProp = row.firstChildElement("SetProp").text();
    return setProp.isEmpty() ? row.firstChildElement("GetProp").text() : setProp;
}

} // namespace

class TestEditors : public QObject {
    Q_OBJECT

    std::unique_ptr<PageFixture> m_fixture;
    // Owned by the fixture and shared by all tests; cleanup clears it after each test.
    TfrmPage *m_page = nullptr;
    // Recreated for every test; editors are parented to it, so deleting it deletes them too.
    Recorder *m_panel = nullptr;

    template <typename Editor>
    Editor *create(const char *className)
    {
        // Created with m_panel as parent, so the editor lives only until cleanup.
        auto *editor = qobject_cast<Editor *>(CreateByClassName(className, m_panel));
        editor->show();
        return editor;
    }
    void write(QObject *editor, const char *path, const QString &text)
    {
        // Passes m_panel as the receiver, so a handler name written to an event property binds to
        // a Recorder handler.
        WritePropertyText(FindProperty(editor, path), text, m_panel);
    }
    QString read(QObject *editor, const char *path) { return ReadPropertyText(FindProperty(editor, path)); }

    QDomElement rowOf(const QString &className, const QString &caption)
    {
        // Rows are child elements of the class entry's PropertyEdit, named by their caption tag.
        return FindClassEntry(className).firstChildElement("PropertyEdit").firstChildElement(caption);
    }
    QObject *controlOf(const QString &className)
    {
        // "TFrmPage" means the page itself; any other class is placed on the page as "Qm1" and
        // removed again by ClearPage.
        return className == "TFrmPage" ? static_cast<QObject *>(m_page) : PlaceControl(*m_page, className, "Qm1");
    }
    // The rows of the shipped description with an editor of the kinds taken.
    static void addShippedRows(const std::function<bool(const QString &)> &takes)
    {
        // Each row's data is the class entry's tag and the row's tag, named "entry/row".
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        // Every top-level element is one class entry, and its PropertyEdit children are the rows;
        // rows without an Editer element are skipped.
        const QDomDocument description = LoadXmlFile(QM_DATA_DIR "/RTTI.xml");
        for (QDomElement entry = description.documentElement().firstChildElement(); !entry.isNull();
             entry = entry.nextSiblingElement()) {
            const QDomElement rows = entry.firstChildElement("PropertyEdit");
            for (QDomElement row = rows.firstChildElement(); !row.isNull(); row = row.nextSiblingElement())
                if (!row.firstChildElement("Editer").isNull() && takes(editorClassOf(row)))
                    QTest::addRow("%s/%s", qPrintable(entry.tagName()), qPrintable(row.tagName()))
                        << entry.tagName() << row.tagName();
        }
    }
    // An editor built for a row as the panel builds it, before the value.
    QWidget *editorFor(const QDomElement &row)
    {
        // Null when no kind is registered under that class name, and then no attributes are
        // applied.
        QWidget *editor = CreateByClassName(editorClassOf(row), m_panel);
        // Init attributes are applied before any value is written, in the order the panel uses.
        if (editor)
            ApplyAttributes(child(row, "Editer/Init/Attr"), editor, m_panel);
        return editor;
    }

private slots:
    // One program folder serves every test: none of them writes a file.
    void initTestCase()
    {
        m_fixture = std::make_unique<PageFixture>();
        m_page = m_fixture->page;
        // Must run before any CreateByClassName call in the tests.
        RegisterEditorKinds();
    }
    void cleanupTestCase() { m_fixture.reset(); }
    void init()
    {
        // A fresh Recorder keeps ran empty at the start of each test; it is sized and shown so the
        // editors and their popups have a visible parent.
        m_panel = new Recorder;
        m_panel->resize(300, 400);
        m_panel->show();
    }
    void cleanup()
    {
        delete m_panel;
        // Removes the controls placed with controlOf, so each test can place "Qm1" again.
        m_page->ClearPage();
    }

    void kindsAreRegisteredAtRowSize_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : kEditorKinds)
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void kindsAreRegisteredAtRowSize()
    {
        QFETCH(QString, kind);
        // The lower-case name must still resolve to the kind's registered class.
        QWidget *editor = CreateByClassName(kind.toLower(), m_panel);
        QVERIFY(editor);
        QCOMPARE(editor->parent(), m_panel);
        QCOMPARE(ClassNameOf(editor), kind);
        // A new editor already has the panel's row size, and its minimum width must fit the
        // column.
        QCOMPARE(editor->size(), QSize(kEditorColumnWidth, kEditorRowHeight));
        QVERIFY(editor->minimumSizeHint().width() <= kEditorColumnWidth);
        const PropertyRef change = FindProperty(editor, "Properties.OnChange");
        QVERIFY(change.IsValid());
        // OnChange lives on a child object of the editor rather than on the editor itself.
        QCOMPARE(change.owner->parent(), editor);
        QCOMPARE(KindOf(change.property), PropertyKind::Event);
    }

    // Every row of the shipped description: the editor exists, its events
    // bind to panel handlers, and the control's value goes into the editor
    // and comes back to the control unchanged.
    void everyRowCarriesTheValueBothWays_data() { addShippedRows([](const QString &) { return true; }); }
    void everyRowCarriesTheValueBothWays()
    {
        QFETCH(QString, className);
        QFETCH(QString, caption);
        const QDomElement row = rowOf(className, caption);
        // Entry tags are as written in the description; "TFRMPAGE" is mapped to the page class and
        // every other tag goes through RegisteredClassName.
        const QString registered = className == "TFRMPAGE" ? "TFrmPage" : RegisteredClassName(className);
        QObject *control = controlOf(registered);
        QWidget *editor = editorFor(row);
        QVERIFY2(editor, qPrintable(editorClassOf(row)));

        const QDomElement events = child(row, "Editer/Event");
        // Each row must declare at least one event.
        QVERIFY(!events.firstChildElement().isNull());
        for (QDomElement event = events.firstChildElement(); !event.isNull(); event = event.nextSiblingElement()) {
            const PropertyRef ref = FindProperty(editor, event.tagName());
            QVERIFY2(ref.IsValid() && KindOf(ref.property) == PropertyKind::Event, qPrintable(event.tagName()));
            // The row's handler name must be one the Recorder offers.
            QVERIFY2(EventBinding::Bind(m_panel, event.text()).IsBound(), qPrintable(event.text()));
        }

        // The only panel functions a row's Init/Fun may call.
        const QStringList panelFunctions = {"InitCur_CN_Init", "InitTargetKind", "InitSynControl", "SelectImg",
                                            "AutoSizeImage"};
        for (QDomElement call = child(row, "Editer/Init/Fun").firstChildElement(); !call.isNull();
             call = call.nextSiblingElement())
            QVERIFY2(panelFunctions.contains(call.tagName()), qPrintable(call.tagName()));

        const PropertyRef property = FindProperty(control, row.firstChildElement("Property").text());
        const PropertyRef shown = FindProperty(editor, setPropOf(row));
        const PropertyRef edited = FindProperty(editor, row.firstChildElement("GetProp").text());
        QVERIFY(property.IsValid());
        QVERIFY(shown.IsValid());
        QVERIFY(edited.IsValid());
        // Round trip: the control's text goes into the shown property, Editer/Attr is applied
        // afterwards, and the edited property is written back to the control; that value must
        // equal the text read at the start.
        const QString before = ReadPropertyText(property);
        WritePropertyText(shown, before, m_panel);
        ApplyAttributes(child(row, "Editer/Attr"), editor, m_panel);
        WritePropertyText(property, ReadPropertyText(edited), m_panel);
        QCOMPARE(ReadPropertyText(property), before);
    }

    // Each item a choice row offers is a value its control takes and shows
    // again as that item.
    void everyChoiceReachesTheControl_data()
    {
        // Only the two choice kinds list items whose text must map back to the same index.
        addShippedRows([](const QString &kind) { return kind == "TQmComboBox" || kind == "TQmImgCombobox"; });
    }
    void everyChoiceReachesTheControl()
    {
        QFETCH(QString, className);
        QFETCH(QString, caption);
        const QDomElement row = rowOf(className, caption);
        const QString registered = className == "TFRMPAGE" ? "TFrmPage" : RegisteredClassName(className);
        QObject *control = controlOf(registered);
        // Two editors from one row: the chooser selects each index, and the shower receives the
        // control's resulting value.
        auto *chooser = qobject_cast<TQmComboBox *>(editorFor(row));
        auto *shower = qobject_cast<TQmComboBox *>(editorFor(row));
        const PropertyRef property = FindProperty(control, row.firstChildElement("Property").text());
        for (int i = 0; i < chooser->count(); ++i) {
            chooser->setCurrentIndex(i);
            WritePropertyText(property, ReadPropertyText(FindProperty(chooser, row.firstChildElement("GetProp").text())),
                              m_panel);
            WritePropertyText(FindProperty(shower, setPropOf(row)), ReadPropertyText(property), m_panel);
            // The shower must land on the same index, so every listed item survives the trip
            // through the control.
            QCOMPARE(shower->currentIndex(), i);
        }
    }

    // The designer moved the shown control: its row follows without the
    // row's change handler writing the value back.
    void reactionsRefreshTheEditorSilently()
    {
        ReactionPanel host;
        const QDomElement row = rowOf("TQMEDIT", "左边距");
        QObject *control = controlOf("TQmEdit");
        QWidget *editor = editorFor(row);
        // Binds the row's declared events on the editor, so a later user edit would run
        // NotifyEvent.
        ApplyAttributes(child(row, "Editer/Event"), editor, m_panel);
        host.shown = control;
        host.entries = {ReactionEntry{editor, row}};
        host.panel = m_panel;
        // The host is a local, so it is reset to null below before it goes out of scope.
        SetReactionHost(&host);
        // Moving the control changes its MMLeft, and the Move reaction copies that into the row.
        static_cast<QWidget *>(control)->move(95, 0);
        RunReactions(control, "Move");
        SetReactionHost(nullptr);
        QCOMPARE(read(editor, "Value"), read(control, "MMLeft"));
        QVERIFY(read(editor, "Value").toDouble() > 0);
        // The refresh wrote the editor's Value without running the bound change handler.
        QCOMPARE(m_panel->ran, QStringList());
        write(editor, "Value", "3");
        // A write outside a reaction still fires, so the binding was restored after the refresh.
        QCOMPARE(m_panel->ran, QStringList{"NotifyEvent@TcxCurrencyEdit"});
    }

    void callFunctionsSplitsArguments()
    {
        struct Panel : PanelFunctions {
            QStringList calls;
            void CallPanelFunction(const QString &name, const QStringList &arguments) override
            {
                calls << name + "(" + arguments.join("|") + ")";
            }
        } panel;
        // The argument text is split at commas, with the space after a comma dropped; quotes group
        // "b c", and a doubled quote stands for one quote. An empty element calls with no
        // arguments.
        CallFunctions(element("<Fun><InitSynControl>Year</InitSynControl><SelectImg/>"
                              "<InitTargetKind>a, \"b c\",\"d\"\"e\"</InitTargetKind></Fun>"),
                      &panel);
        QCOMPARE(panel.calls, (QStringList{"InitSynControl(Year)", "SelectImg()", "InitTargetKind(a|b c|d\"e)"}));
    }

    void reactions()
    {
        ReactionPanel panel;
        // Because this object is the host's panel, handlers bound during a refresh go to it.
        TReactionThing panelObject; // receives the editors' handlers
        panel.panel = &panelObject;
        const QDomElement rows = element(
            "<PropertyEdit>"
            "<Left><Editer><Class>TcxCurrencyEdit</Class><Event><OnChange>NotifyEvent</OnChange></Event></Editer>"
            "<Property>MMLeft</Property><GetProp>MMLeft</GetProp><Reaction>move</Reaction></Left>"
            "<Width><Editer><Event><OnChange>NotifyEvent</OnChange></Event></Editer>"
            "<Property>Count</Property><GetProp>Count</GetProp><Reaction>Resize</Reaction></Width>"
            "<Never><Editer/><Property>Text</Property><GetProp>Text</GetProp><Reaction/></Never>"
            "</PropertyEdit>");
        TReactionThing control;
        control.m_left = 12.5;
        control.m_count = 4;
        control.m_text = "x";
        TReactionThing leftEditor, widthEditor, neverEditor;
        // Only the Left editor starts bound, so Width shows whether a refresh adds a binding.
        leftEditor.m_onChange = EventBinding::Bind(&panelObject, "NotifyEvent");
        panel.entries = {{&leftEditor, rows.firstChildElement("Left")},
                      {&widthEditor, rows.firstChildElement("Width")},
                      {&neverEditor, rows.firstChildElement("Never")}};

        // Not the shown control: nothing changes.
        RunReactions(&control, "Move");
        SetReactionHost(&panel);
        // A host is installed but its shown control is null, so this control is not shown and
        // nothing is refreshed.
        RunReactions(&control, "Move");
        QCOMPARE(leftEditor.m_left, 0.0);

        panel.shown = &control;
        // "Move" matches the Left row's "move" without regard to letter case; Width reacts only to
        // Resize, and Never has an empty Reaction.
        RunReactions(&control, "Move");
        QCOMPARE(leftEditor.m_left, 12.5);
        QCOMPARE(widthEditor.m_count, 0);
        QCOMPARE(neverEditor.m_text, QString());
        // The first event was switched off meanwhile and bound again after.
        QVERIFY(panelObject.ran.isEmpty());
        QCOMPARE(leftEditor.m_onChange.HandlerName(), QString("NotifyEvent"));

        // "RESIZE" matches "Resize", so Count 4 reaches the Width editor.
        RunReactions(&control, "RESIZE");
        QCOMPARE(widthEditor.m_count, 4);
        // Width had no binding before, yet after its refresh it carries the row's Event handler,
        // so the binding is taken from the row.
        QCOMPARE(widthEditor.m_onChange.HandlerName(), QString("NotifyEvent"));
        SetReactionHost(nullptr);
    }

    void delimitedTextReadsOneItemPerLine()
    {
        auto *combo = create<TQmComboBox>("TQmComboBox");
        // Items come in separated by commas and read back one per line, each line ending in a
        // newline: "x,y" becomes "x\ny\n".
        write(combo, "DelimitedText", "x,y");
        QCOMPARE(read(combo, "DelimitedText"), QString("x\ny\n"));
        QCOMPARE(combo->count(), 2);
    }

    void strIndexChoosesTheEqualItem_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("equal") << "16*16" << 1 << "16*16";
        // The match ignores letter case, but the read-back gives the item's own text, "abc".
        QTest::newRow("letter case ignored") << "ABC" << 2 << "abc";
        // With no matching item, the index becomes -1 and the text empty, replacing the index 0
        // set before.
        QTest::newRow("no such item") << "13*13" << -1 << "";
        QTest::newRow("empty") << "" << -1 << "";
    }
    void strIndexChoosesTheEqualItem()
    {
        QFETCH(QString, written);
        QFETCH(int, index);
        QFETCH(QString, text);
        auto *combo = create<TQmComboBox>("TQmComboBox");
        write(combo, "DelimitedText", "12*12,16*16,abc");
        // An item is selected first, so the rows with no match show that StrIndex clears an
        // existing choice.
        write(combo, "ItemIndex", "0");
        write(combo, "StrIndex", written);
        QCOMPARE(combo->currentIndex(), index);
        QCOMPARE(read(combo, "StrIndex"), text);
        QCOMPARE(read(combo, "Text"), text);
    }

    // The capital-amount row refills its list each time it opens: the
    // chosen control must survive that, and the refill is no edit.
    void refillingTheListKeepsTheChoiceSilently()
    {
        auto *combo = create<TQmComboBox>("TQmComboBox");
        for (const char *name : {"", "Qm1", "Qm2"})
            combo->addItem(name);
        // Qm2 is chosen before the handlers are bound, so choosing it records nothing.
        write(combo, "StrIndex", "Qm2");
        write(combo, "Properties.OnChange", "NotifyEvent");
        write(combo, "Properties.OnDropDown", "InitCur_CN");
        const auto refill = [combo](const QStringList &names) {
            combo->clearItems();
            for (const QString &name : names)
                combo->addItem(name);
        };
        // Qm2 is still listed, now at index 1, so the choice stays on it.
        refill({"", "Qm2"});
        QCOMPARE(combo->Text(), QString("Qm2"));
        // With Qm2 missing, the text is empty.
        refill({"", "Qm1"});
        QCOMPARE(combo->Text(), QString());
        // The chosen name is still remembered: once Qm2 returns at index 2, it is selected again.
        refill({"", "Qm3", "Qm2"});
        QCOMPARE(combo->currentIndex(), 2);
        // None of the refills counted as a change.
        QCOMPARE(m_panel->ran, QStringList());

        // Opening the list runs the OnDropDown handler.
        combo->showPopup();
        QCOMPARE(m_panel->ran, QStringList{"InitCur_CN@TQmComboBox"});
        combo->hidePopup();
    }

    void choosingAnItemFiresTheChange()
    {
        auto *combo = create<TQmComboBox>("TQmComboBox");
        write(combo, "DelimitedText", "常规,粗体,斜体");
        // ItemIndex is written before the binding, so this write records nothing.
        write(combo, "ItemIndex", "0");
        write(combo, "Properties.OnChange", "NotifyEvent");
        combo->setFocus();
        // The Down key moves from item 0 to item 1 and fires the change once.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(read(combo, "ItemIndex"), QString("1"));
        write(combo, "ItemIndex", "2");
        // A written ItemIndex fires the change just as a key press does, giving two entries.
        QCOMPARE(m_panel->ran, QStringList({"NotifyEvent@TQmComboBox", "NotifyEvent@TQmComboBox"}));
    }

    void wheelOverAnUnfocusedRowChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::newRow("choice") << "TQmComboBox" << "ItemIndex";
        QTest::newRow("number") << "TcxCurrencyEdit" << "Value";
        QTest::newRow("whole number") << "TcxSpinEdit" << "Value";
    }
    void wheelOverAnUnfocusedRowChangesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QWidget *editor = CreateByClassName(kind, m_panel);
        editor->show();
        write(editor, "DelimitedText", "a,b,c");
        WritePropertyText(FindProperty(editor, path), "1", m_panel);
        // Focus sits on the panel, so the editor under the wheel is unfocused.
        m_panel->setFocus();
        const QPointF at(editor->rect().center());
        // A delta of -120 is one notch down; without the guard, the choice or number would step
        // away from 1.
        QWheelEvent wheel(at, editor->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor, &wheel);
        QCOMPARE(ReadPropertyText(FindProperty(editor, path)).toDouble(), 1.0);
    }

    void imagesCountMissingFiles()
    {
        auto *combo = create<TQmImgCombobox>("TQmImgCombobox");
        // Both files exist, so each gives one item.
        write(combo, "Images", "CheckS0_16.png,CheckS1_16.png");
        QCOMPARE(combo->count(), 2);
        write(combo, "Images", "NoSuchPicture.png,CheckS1_12.png");
        QCOMPARE(read(combo, "Images"), QString("NoSuchPicture.png,CheckS1_12.png"));
        // The missing first file gives no item, but Images still reads back as written.
        QCOMPARE(combo->count(), 1);
        // Items are numbered by their place in the written list, so the remaining second file
        // shows "2.".
        QCOMPARE(combo->itemText(0), QString("2."));
        QCOMPARE(combo->ItemPicture(0).size(), QSize(12, 12));
        // The row height is the picture's 12 pixels plus 2.
        QCOMPARE(combo->view()->sizeHintForRow(0), 12 + 2);
    }

    void buttonCaptionKeepsTheTextAndShowsTheButton()
    {
        auto *edit = create<TQmButtonEdit>("TQmButtonEdit");
        write(edit, "Properties.OnButtonClick", "SelectImg");
        write(edit, "ButtonCaption", "/9j/4AAQSkZJRg==");
        // The caption text is kept as written, while the button itself shows "<>".
        QCOMPARE(read(edit, "ButtonCaption"), QString("/9j/4AAQSkZJRg=="));
        QCOMPARE(edit->Button()->text(), QString("<>"));
        QTest::mouseClick(edit->Button(), Qt::LeftButton);
        QCOMPARE(m_panel->ran, QStringList{"SelectImg@TQmButtonEdit"});
    }

    void targetStrShowsTheDecodedBinding()
    {
        auto *edit = create<TQmPopEdit>("TQmPopEdit");
        write(edit, "Properties.OnChange", "NotifyEvent");
        const QString binding = EncodeText("Qm1:收款人.户名|Qm2:收款人.账号|");
        // TargetStr takes the encoded form; the field shows the decoded binding and is read-only.
        write(edit, "TargetStr", binding);
        QCOMPARE(edit->text(), QString("Qm1:收款人.户名|Qm2:收款人.账号|"));
        QCOMPARE(read(edit, "TargetStr"), binding);
        QVERIFY(edit->isReadOnly());
        write(edit, "TargetStr", "");
        QCOMPARE(edit->text(), QString());
        // Both writes made after the binding fired NotifyEvent, the clearing write included.
        QCOMPARE(m_panel->ran.size(), 2);
    }

    void popEditOpensItsContentRightAligned()
    {
        auto *edit = create<TQmPopEdit>("TQmPopEdit");
        edit->move(150, 40);
        QWidget owner;
        auto *content = new QLabel("binding panel", &owner);
        content->setFixedSize(240, 120);
        edit->setPopupContent(content);
        QTest::keyClick(edit, Qt::Key_F4);
        QVERIFY(edit->Popup()->isVisible());
        const QRect popup = edit->Popup()->geometry();
        // The popup's right edge lines up with the editor's right edge, and its top with the
        // editor's bottom, in global coordinates.
        QCOMPARE(popup.right(), edit->mapToGlobal(edit->rect().bottomRight()).x());
        QCOMPARE(popup.top(), edit->mapToGlobal(QPoint(0, edit->height())).y());
        QVERIFY(content->isVisible());
        edit->Popup()->hide();

        // The rows of the next control take the content over while the
        // old ones are still about.
        auto *next = create<TQmPopEdit>("TQmPopEdit");
        // The next editor takes over the same content while the first still exists.
        next->setPopupContent(content);
        const QPointer<QLabel> kept(content);
        // Deleting the old editor must leave the content with the next editor's popup.
        delete edit;
        QCOMPARE(content->parentWidget(), next->Popup());
        delete next;
        QVERIFY(kept);
        // Deleting the last holder returns the content to its first parent instead of deleting it.
        QCOMPARE(content->parentWidget(), &owner);
    }

    // Only numbers can be typed; letters never reach the value.
    void currencyEditTakesOnlyNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::newRow("number") << "7.25" << 7.25;
        // Letters are rejected, so the selected "12.50" stays and the value remains 12.5.
        QTest::newRow("letters") << "abc" << 12.5;
        // Only the digits get in: "1a2" becomes "12".
        QTest::newRow("letters between digits") << "1a2" << 12.0;
        // Only two decimals are accepted, so "3.14159" stops at 3.14.
        QTest::newRow("more decimals than shown") << "3.14159" << 3.14;
        QTest::newRow("negative") << "-4.5" << -4.5;
    }
    void currencyEditTakesOnlyNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        auto *edit = create<TcxCurrencyEdit>("TcxCurrencyEdit");
        // With two decimal places, 12.5 is shown as "12.50".
        write(edit, "Properties.DecimalPlaces", "2");
        write(edit, "Value", "12.5");
        QCOMPARE(edit->text(), QString("12.50"));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        // Tab leaves the field, which commits the typed text to Value.
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(read(edit, "Value").toDouble(), value);
    }

    void spinEditStaysInItsRange()
    {
        auto *spin = create<TcxSpinEdit>("TcxSpinEdit");
        write(spin, "Properties.MinValue", "5");
        write(spin, "Properties.MaxValue", "72");
        write(spin, "Value", "71");
        write(spin, "Properties.OnChange", "NotifyEvent");
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Up);
        // From 71, the first Up reaches the maximum of 72 and the second stays there, so only one
        // change fires.
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(read(spin, "Value"), QString("72"));
        // A letter is ignored, so Value stays 72.
        QTest::keyClicks(spin, "x");
        QCOMPARE(read(spin, "Value"), QString("72"));
        QCOMPARE(m_panel->ran, QStringList{"NotifyEvent@TcxSpinEdit"});
    }

    void checkListTextIsTheCheckedNames()
    {
        auto *list = create<TcxCheckComboBox>("TcxCheckComboBox");
        list->clearItems();
        list->addItem("Qm1", false);
        list->addItem("Qm2", true);
        list->addItem("Qm3", true);
        QCOMPARE(list->itemCount(), 3);
        // Text joins the checked names with ";" in item order.
        QCOMPARE(read(list, "Text"), QString("Qm2;Qm3"));
        write(list, "Properties.OnChange", "SynClickCheck");

        // Names match without regard to letter case and are read back in the item's own case; the
        // unknown Qm9 is dropped, and the unnamed Qm2 is unchecked.
        write(list, "Text", "qm1;Qm3;Qm9");
        QCOMPARE(read(list, "Text"), QString("Qm1;Qm3"));
        QVERIFY(list->itemChecked(0) && !list->itemChecked(1) && list->itemChecked(2));
        QCOMPARE(m_panel->ran, QStringList{"SynClickCheck@TcxCheckComboBox"});

        list->showPopup();
        QAbstractItemView *view = list->view();
        // Clicking row 1 checks Qm2 and leaves the list open, and this runs the second
        // SynClickCheck.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
        QVERIFY(view->isVisible());
        QCOMPARE(list->Text(), QString("Qm1;Qm2;Qm3"));
        QCOMPARE(m_panel->ran.size(), 2);
        list->hidePopup();

        list->clearItems();
        // With no items, nothing is checked and the text is empty.
        QCOMPARE(list->Text(), QString());
    }

    void fontSetTakesNamesItLacks()
    {
        auto *fonts = create<TQmFontSet>("TQmFontSet");
        const int listed = fonts->count();
        const bool installed = fonts->findText("宋体") >= 0;
        // A name missing from the list is added once; writing it again adds nothing, so the count
        // grows by one at most.
        write(fonts, "FontName", "宋体");
        QCOMPARE(read(fonts, "FontName"), QString("宋体"));
        write(fonts, "FontName", "宋体");
        QCOMPARE(fonts->count(), listed + (installed ? 0 : 1));
    }
};

QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
