/*
 * Exercises how TfrmPage reads and writes its XML documents, using files written into a
 * DescribedFolder that init makes before each test function and cleanup drops after it. Most tests
 * either write a hand-made document, load it and read controls back through the property engine
 * with text and control, or place controls with place and set, save them and reopen or inspect the
 * XML. The Enter-order tests build documents with editsDocument, then compare the TabOrder the
 * loader assigns, collected by enterOrder, against the reference model plainEnterOrder, so both
 * must be fed the same edit list.
 */
#include "common/QmError.h"
#include "common/Settings.h"
#include "common/XmlFile.h"
#include "controls/TQmControl.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"
#include "page/Unt_Page.h"
#include "tests/TestHelpers.h"
#include "tests/TestPage.h"
#include "tests/TestProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <map>

using namespace qm;

namespace {

// Reads a property by its dotted path, such as "Font.Name", in the text form the document format
// uses.
QString text(QObject *object, const QString &path)
{
    return ReadPropertyText(FindProperty(object, path));
}

// Writes a property from its text form; the page is handed to WritePropertyText as well.
void set(QObject *object, const QString &path, const QString &value, QObject *page)
{
    WritePropertyText(FindProperty(object, path), value, page);
}

TQmControl *control(const TfrmPage &page, const QString &name)
{
    // Only direct children of the page are searched, so a widget inside a control that carries the
    // same name is never returned.
    return page.findChild<TQmControl *>(name, Qt::FindDirectChildrenOnly);
}

QStringList names(const QList<TQmControl *> &controls)
{
    QStringList result;
    for (const TQmControl *c : controls)
        result << c->Name();
    return result;
}

QStringList elementNames(const QDomElement &parent)
{
    QStringList result;
    // Collects tag names of element children only, in document order; firstChildElement and
    // nextSiblingElement step over text and comment nodes.
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        result << e.tagName();
    return result;
}

TQmControl *place(TfrmPage &page, const QString &className, const QString &name, double left, double top)
{
    // PlaceControl names and adds the control; its position is then set in millimetres.
    TQmControl *c = PlaceControl(page, className, name);
    c->setMMLeft(left);
    c->setMMTop(top);
    return c;
}

QString loadError(TfrmPage &page, const QString &path)
{
    // Returns an empty string when the load throws no QmError, so a caller looking for a word in
    // the message fails when the load succeeds.
    try {
        page.LoadDocument(path);
    } catch (const QmError &error) {
        return error.message();
    }
    return QString();
}

// The Enter order the TabOrder children of a document's edits give, kept the
// plain way: each place moves its control there among those read so far;
// once all are read, the recorded places are given again from the highest
// down, the control recorded last for a place taking it.
QStringList plainEnterOrder(const QList<QPair<QString, QList<int>>> &edits)
{
    QStringList order;
    // Holds one name per place. A later edit recording the same place overwrites the earlier one,
    // as E4 replaces E1 at place 3 in enterOrderReplaysTheRecordedPlaces.
    std::map<int, QString> recorded;
    // Removing the name before inserting it makes a place count only among the others. qBound
    // clamps below zero to the front and beyond the end to the back, so with five others place 9
    // becomes 5 and place -2 becomes 0.
    const auto move = [&order](const QString &name, int place) {
        order.removeAll(name);
        order.insert(qBound(0, place, int(order.size())), name);
    };
    for (const auto &[name, places] : edits) {
        order << name;
        for (int place : places) {
            move(name, place);
            recorded[place] = name;
        }
    }
    // Replays from the highest place down, so lower places are set last and win. In
    // enterOrderReplaysTheRecordedPlaces, reading gives E2 E7 E6 E1 E3 E4 E5. Replaying 9, 3, 1
    // and 0 yields E2 E7 E6 E4 E1 E3 E5, and place -2, clamped to 0, then puts E6 first.
    for (auto it = recorded.crbegin(); it != recorded.crend(); ++it)
        move(it->second, it->first);
    return order;
}

QByteArray editsDocument(const QList<QPair<QString, QList<int>>> &edits)
{
    // The declaration names GB2312, but only ASCII names are added, so the bytes read the same
    // either way.
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"GB2312\"?><PRINT>";
    for (const auto &[name, places] : edits) {
        // Each edit gets TabStop 1 and one TabOrder element per recorded place, in list order; an
        // empty place list writes no TabOrder at all.
        doc += "<TQMEDIT><Name>" + name.toLatin1() + "</Name><TabStop>1</TabStop>";
        for (int place : places)
            doc += "<TabOrder>" + QByteArray::number(place) + "</TabOrder>";
        // A label follows each edit. It is named with an L prefix so it never clashes with an
        // edit, and it carries no TabOrder.
        doc += "</TQMEDIT><TQMLABEL><Name>L" + name.toLatin1() + "</Name></TQMLABEL>";
    }
    return doc + "</PRINT>";
}

QStringList enterOrder(const TfrmPage &page)
{
    QStringList order;
    // Indexes windowed controls by their TabOrder. A gap leaves an empty string, and a shared
    // index keeps the control later in document order; either makes the comparison with
    // plainEnterOrder fail.
    for (TQmControl *c : page.ControlsInDocumentOrder())
        if (c->IsWindowed()) {
            const int place = c->TabOrder();
            if (place >= order.size())
                order.resize(place + 1);
            order[place] = c->Name();
        }
    return order;
}

} // namespace

class TestTemplateDocument : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Gives each test function a new DescribedFolder; cleanup destroys it.
        m_folder = std::make_unique<DescribedFolder>();
    }
    void cleanup()
    {
        m_folder.reset();
    }

    void handWrittenDocumentOpensExactly()
    {
        m_folder->write("Modal/slip.xml", readFixture("bank_slip.xml"));
        TfrmPage page;
        // Shown so that the page can take keyboard focus, which the end of this test checks.
        page.show();
        page.LoadDocument(m_folder->path("Modal/slip.xml"));
        QVERIFY(!page.Loading());
        QCOMPARE(names(page.ControlsInDocumentOrder()), (QStringList{"Qm1", "Qm2", "Qm3", "Qm4"}));
        QCOMPARE(page.MMWidth(), 210.0);
        QCOMPARE(page.width(), 794);
        // The offsets come from the workstation, not from the document.
        QCOMPARE(page.OffSetX(), 5.0);
        QCOMPARE(page.OffSetY(), 5.0);

        TQmControl *background = control(page, "Qm1");
        QCOMPARE(ClassNameOf(background), QString("TQmImage"));
        // The picture is stored as Base64 text in StrImage and must decode to the fixture's bytes
        // exactly.
        QCOMPARE(DecodeBase64(text(background, "StrImage")), readFixture("bank_slip_back.jpg"));
        QCOMPARE(page.children().indexOf(background), 0); // behind everything

        TQmControl *title = control(page, "Qm2");
        QCOMPARE(text(title, "Text"), QString("中国工商银行进账单"));
        QCOMPARE(text(title, "Font.Name"), QString("黑体"));
        QCOMPARE(text(title, "Font.Size"), QString("14"));
        QCOMPARE(text(title, "Font.Style"), QString("1"));
        QCOMPARE(title->MMLeft(), 60.0);

        TQmControl *payee = control(page, "Qm3");
        QCOMPARE(text(payee, "Text"), QString("张三"));
        QCOMPARE(text(payee, "Alignment"), QString("1"));
        QCOMPARE(text(payee, "Font.Name"), QString("宋体"));
        QCOMPARE(payee->MMLeft(), 30.5);
        QCOMPARE(payee->OnChange().HandlerName(), QString("NotifyEvent"));
        QCOMPARE(payee->OnKeyDown().HandlerName(), QString("ChooseTarget"));

        // TabOrder 0 was given last in creation order: it leads and has the focus.
        TQmControl *amount = control(page, "Qm4");
        QCOMPARE(amount->TabOrder(), 0);
        QCOMPARE(payee->TabOrder(), 1);
        // Focus arrives only once the event loop runs, so it is polled. It may sit on a widget
        // inside the control, hence isAncestorOf.
        QVERIFY(QTest::qWaitFor([&] { return amount->hasFocus() || amount->isAncestorOf(QApplication::focusWidget()); }));
        // Tab from the leading control must reach the control with TabOrder 1.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(payee->isAncestorOf(QApplication::focusWidget()) || payee->hasFocus());
    }

    void templateAndSnapshotRoundTrip()
    {
        TfrmPage page;
        // Page size and print direction are set here so the reopened pages can be compared against
        // them.
        page.setMMWidth(180);
        page.setMMHeight(80);
        page.setPrintDir(1);
        TQmControl *label = place(page, "TQmLabel", "Qm1", 10, 10);
        set(label, "Text", "收款人", &page);
        TQmControl *edit = place(page, "TQmEdit", "Qm2", 40, 10);
        set(edit, "Text", "李四", &page);
        set(edit, "Font.Name", "黑体", &page);
        TQmControl *grid = place(page, "TQmCurEdit", "Qm3", 40, 30);
        set(grid, "Value", "1234.5", &page);
        TQmControl *check = place(page, "TQmCheck", "Qm4", 5, 50);
        set(check, "Checked", "1", &page);
        TQmControl *memo = place(page, "TQmMemo", "Qm5", 100, 10);
        set(memo, "Text", "第一行\n第二行", &page);

        // false writes a template and true a snapshot; the checks below show only the snapshot
        // keeps the entered Text, Value and Checked values.
        page.SaveDocument(m_folder->path("Modal/t.xml"), false);
        page.SaveDocument(m_folder->path("History/s.xml"), true);

        const QDomDocument doc = LoadXmlFile(m_folder->path("Modal/t.xml"));
        // Controls are written in placement order, with the PAGE element last.
        QCOMPARE(elementNames(doc.documentElement()),
                 (QStringList{"TQMLABEL", "TQMEDIT", "TQMCUREDIT", "TQMCHECK", "TQMMEMO", "PAGE"}));

        TfrmPage templ;
        templ.LoadDocument(m_folder->path("Modal/t.xml"));
        TfrmPage snapshot;
        snapshot.LoadDocument(m_folder->path("History/s.xml"));
        // Layout, fonts, sizes and the OnChange handler must survive in both kinds of document.
        for (TfrmPage *reopened : {&templ, &snapshot}) {
            QCOMPARE(reopened->MMWidth(), page.MMWidth());
            QCOMPARE(reopened->MMHeight(), page.MMHeight());
            QCOMPARE(reopened->PrintDir(), 1);
            QCOMPARE(names(reopened->ControlsInDocumentOrder()), names(page.ControlsInDocumentOrder()));
            QCOMPARE(text(control(*reopened, "Qm1"), "Text"), QString("收款人"));
            QCOMPARE(text(control(*reopened, "Qm2"), "Font.Name"), QString("黑体"));
            QCOMPARE(control(*reopened, "Qm2")->MMLeft(), edit->MMLeft());
            QCOMPARE(control(*reopened, "Qm2")->MMWidth(), edit->MMWidth());
            QCOMPARE(control(*reopened, "Qm5")->MMHeight(), memo->MMHeight());
            QCOMPARE(control(*reopened, "Qm2")->OnChange().HandlerName(), QString("NotifyEvent"));
        }
        // Only the snapshot carries what the clerk typed.
        QCOMPARE(text(control(templ, "Qm2"), "Text"), QString());
        // Without stored values, the reopened controls read 0 for Value and Checked and an empty
        // string for Text.
        QCOMPARE(text(control(templ, "Qm3"), "Value"), QString("0"));
        QCOMPARE(text(control(templ, "Qm4"), "Checked"), QString("0"));
        QCOMPARE(text(control(templ, "Qm5"), "Text"), QString());
        QCOMPARE(text(control(snapshot, "Qm2"), "Text"), QString("李四"));
        QCOMPARE(text(control(snapshot, "Qm3"), "Value"), QString("1234.5"));
        QCOMPARE(text(control(snapshot, "Qm4"), "Checked"), QString("1"));
        QCOMPARE(text(control(snapshot, "Qm5"), "Text"), QString("第一行\n第二行"));
    }

    void emptyPageHoldsOnlyPage()
    {
        TfrmPage page;
        page.SaveDocument(m_folder->path("Modal/e.xml"), false);
        const QDomDocument doc = LoadXmlFile(m_folder->path("Modal/e.xml"));
        // An empty page still writes its PAGE element, with exactly these five children in this
        // order.
        QCOMPARE(elementNames(doc.documentElement()), QStringList{"PAGE"});
        QCOMPARE(elementNames(doc.documentElement().firstChildElement()),
                 (QStringList{"MMWidth", "MMHeight", "PrintDir", "OffSetX", "OffSetY"}));
    }

    // Writing a document, a snapshot too, leaves the workstation's settings
    // alone: the library's save command keeps Cfg.ini in step.
    void writerLeavesSettingsAlone()
    {
        TfrmPage page;
        page.setOffSetX(7.5);
        page.setOffSetY(-1);
        page.SaveDocument(m_folder->path("Modal/o.xml"), false);
        page.SaveDocument(m_folder->path("History/o.xml"), true);
        // After both saves, these keys still read empty.
        QVERIFY(ReadIniString("PrintSet", "OffSetX").isEmpty());
        QVERIFY(ReadIniString("PrintSet", "OffSetY").isEmpty());
        const QDomElement pageElement = LoadXmlFile(m_folder->path("Modal/o.xml")).documentElement().firstChildElement("PAGE");
        // The offset set on the page goes into the document instead, written as 7.5.
        QCOMPARE(pageElement.firstChildElement("OffSetX").text(), QString("7.5"));
    }

    void readingRules_data()
    {
        // Each row gives the body inside PRINT, the property path to read from Qm1, and its
        // expected text.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // When a property appears twice, the later value is kept.
        QTest::newRow("later element wins")
            << "<TQMEDIT><Name>Qm1</Name><Text>first</Text><Text>second</Text></TQMEDIT>" << "Text" << "second";
        // Identifier values are accepted: Enabled False reads back as 0.
        QTest::newRow("identifier True")
            << "<TQMEDIT><Name>Qm1</Name><Enabled>False</Enabled><Visible>True</Visible></TQMEDIT>" << "Enabled" << "0";
        // An alignment identifier is stored as its number, here 1.
        QTest::newRow("identifier taRightJustify")
            << "<TQMEDIT><Name>Qm1</Name><Alignment>taRightJustify</Alignment></TQMEDIT>" << "Alignment" << "1";
        QTest::newRow("unknown property skipped")
            << "<TQMEDIT><Name>Qm1</Name><NoSuchThing>1</NoSuchThing><Text>t</Text></TQMEDIT>" << "Text" << "t";
        // Tag names match class names regardless of letter case.
        QTest::newRow("class name in any case")
            << "<tqmEdit><Name>Qm1</Name><Text>t</Text></tqmEdit>" << "Text" << "t";
        // An unknown class makes no control, so the label can reuse the name Qm1 and ends up the
        // only control.
        QTest::newRow("unknown class skipped")
            << "<TNOTHING><Name>Qm1</Name></TNOTHING><TQMLABEL><Name>Qm1</Name><Text>L</Text></TQMLABEL>" << "Text" << "L";
    }
    void readingRules()
    {
        QFETCH(QString, body);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // The bodies are ASCII, so writing them as UTF-8 under a GB2312 declaration gives the same
        // bytes.
        m_folder->write("Modal/r.xml", ("<?xml version=\"1.0\" encoding=\"GB2312\"?><PRINT>" + body + "</PRINT>").toUtf8());
        TfrmPage page;
        page.LoadDocument(m_folder->path("Modal/r.xml"));
        // Every row must leave exactly one control, which also shows that skipped elements made
        // none.
        QCOMPARE(page.ControlsInDocumentOrder().size(), 1);
        QCOMPARE(text(control(page, "Qm1"), path), expected);
    }

    // Editor classes are creatable by name too (the property panel's), but
    // a document naming one never gets it onto the page: nothing is made.
    void editorClassesStayOffThePage()
    {
        int made = 0;
        // The factory counts its calls, so the test can prove that loading never built the editor.
        RegisterClass("TcxTextEdit", ClassKind::Editor, [&made](QWidget *owner) -> QWidget * {
            ++made;
            return new QLineEdit(owner);
        });
        m_folder->write("Modal/e.xml", "<PRINT><TCXTEXTEDIT><Name>Qm1</Name></TCXTEXTEDIT>"
                                       "<TQMLABEL><Name>Qm2</Name></TQMLABEL></PRINT>");
        TfrmPage page;
        page.LoadDocument(m_folder->path("Modal/e.xml"));
        QCOMPARE(names(page.ControlsInDocumentOrder()), QStringList{"Qm2"});
        // NewControl refuses the editor class too, returning null.
        QVERIFY(!page.NewControl("TcxTextEdit"));
        QCOMPARE(made, 0);
        // No QLineEdit from the factory ends up anywhere under the page.
        QVERIFY(page.findChildren<QLineEdit *>().isEmpty());
    }

    void documentWithoutPageKeepsSizeAndOffsets()
    {
        // A workstation offset of 9 is stored, yet a document without PAGE must not bring it in.
        WriteIniString("PrintSet", "OffSetX", "9");
        m_folder->write("Modal/n.xml", "<PRINT><TQMLABEL><Name>Qm1</Name></TQMLABEL></PRINT>");
        TfrmPage page;
        page.setMMWidth(100);
        page.setOffSetX(2);
        // The document has only a label and no PAGE element, so the page's own width 100 and
        // offset 2 must stay.
        page.LoadDocument(m_folder->path("Modal/n.xml"));
        QCOMPARE(page.MMWidth(), 100.0);
        QCOMPARE(page.OffSetX(), 2.0);
    }

    void missingFileLeavesPageEmpty()
    {
        TfrmPage page;
        // A control placed before the load shows that loading clears the page even when the file
        // is missing.
        place(page, "TQmEdit", "Qm1", 1, 1);
        // Not wrapped in loadError, because a missing file must not throw.
        page.LoadDocument(m_folder->path("Modal/none.xml"));
        QVERIFY(page.ControlsInDocumentOrder().isEmpty());
        QVERIFY(!page.Loading());
    }

    void badDocumentsStopWithMessage_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("mentions");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("not well-formed")
            << QByteArray("<PRINT>\n<TQMLABEL><Name>Qm1</Name></TQMLABEL>\n<TQMEDIT><Name>Qm2</Name>\n</PRINT>")
            << QString("第4行") << QStringList();
        // MMLeft holds 1 followed by the letter O, which is not a number. The message quotes it,
        // Qm1 and the faulty Qm2 stay, and Qm3 after them is never made.
        QTest::newRow("value does not fit")
            << QByteArray("<PRINT><TQMLABEL><Name>Qm1</Name></TQMLABEL><TQMEDIT><Name>Qm2</Name><MMLeft>1O</MMLeft></TQMEDIT>"
                          "<TQMEDIT><Name>Qm3</Name></TQMEDIT></PRINT>")
            << QString("1O") << QStringList{"Qm1", "Qm2"};
    }
    void badDocumentsStopWithMessage()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, mentions);
        QFETCH(QStringList, kept);
        m_folder->write("Modal/bad.xml", content);
        TfrmPage page;
        const QString message = loadError(page, m_folder->path("Modal/bad.xml"));
        // The message is printed on failure so its wording can be seen.
        QVERIFY2(message.contains(mentions), qPrintable(message));
        QCOMPARE(names(page.ControlsInDocumentOrder()), kept);
        // Loading must end even when it stops with an error.
        QVERIFY(!page.Loading());
    }

    void enterOrderReplaysTheRecordedPlaces()
    {
        // Places given twice, beyond the end, below zero, two on one control.
        const QList<QPair<QString, QList<int>>> edits{
            {"E1", {3}}, {"E2", {0}}, {"E3", {}}, {"E4", {3}}, {"E5", {9}}, {"E6", {-2, 1}}, {"E7", {1}}};
        m_folder->write("Modal/o.xml", editsDocument(edits));
        TfrmPage page;
        page.show();
        page.LoadDocument(m_folder->path("Modal/o.xml"));
        // The model and the loader must both give this order.
        const QStringList expected{"E6", "E2", "E7", "E4", "E1", "E3", "E5"};
        QCOMPARE(plainEnterOrder(edits), expected);
        QCOMPARE(enterOrder(page), expected);
        // Place 0 was recorded for E2: it has the focus.
        QVERIFY(QTest::qWaitFor([&] { return control(page, "E2")->isAncestorOf(QApplication::focusWidget()); }));
    }

    void enterOrderOfManyScatteredPlaces()
    {
        QList<QPair<QString, QList<int>>> edits;
        // A fixed seed makes the 300 edits the same on every run.
        quint32 seed = 418;
        const auto next = [&seed](int bound) {
            // Takes a linear congruential step; the low 8 bits are dropped before the remainder is
            // taken.
            seed = seed * 1664525u + 1013904223u;
            return int((seed >> 8) % quint32(bound));
        };
        for (int i = 0; i < 300; ++i) {
            QList<int> places;
            // Each edit gets 0 to 2 places between -3 and 316, so duplicate, negative and
            // beyond-the-end places can all occur.
            for (int k = next(3); k > 0; --k)
                places << next(320) - 3;
            edits.append({QStringLiteral("E%1").arg(i), places});
        }
        m_folder->write("Modal/m.xml", editsDocument(edits));
        TfrmPage page;
        // The page is not shown, so only the TabOrder values are compared, not focus.
        page.LoadDocument(m_folder->path("Modal/m.xml"));
        QCOMPARE(enterOrder(page), plainEnterOrder(edits));
    }

    void savingAgainDropsWhatTheWriterDoesNotProduce()
    {
        // The writer does not produce Hint or a PAGE Loading element. Text is dropped because the
        // save below writes a template.
        m_folder->write("Modal/x.xml", "<PRINT><TQMEDIT><Name>Qm1</Name><Hint>old tag</Hint><Text>t</Text></TQMEDIT>"
                                       "<PAGE><MMWidth>50</MMWidth><Loading>1</Loading></PAGE></PRINT>");
        TfrmPage page;
        page.LoadDocument(m_folder->path("Modal/x.xml"));
        // A Loading element in the file must not leave the page in the loading state.
        QVERIFY(!page.Loading());
        page.SaveDocument(m_folder->path("Modal/x.xml"), false);
        const QByteArray saved = m_folder->read("Modal/x.xml");
        QVERIFY(!saved.contains("Hint"));
        QVERIFY(!saved.contains("<Text>"));
        QVERIFY(!saved.contains("Loading"));
    }

    // The writer keeps the reader's rule: a page two of whose controls share
    // a name, letter case aside, is not written, and the old file stays.
    void pageWithTwoControlsOfOneNameIsNotWritten()
    {
        m_folder->write("Modal/x.xml", "<PRINT><TQMEDIT><Name>Qm1</Name></TQMEDIT></PRINT>");
        const QByteArray before = m_folder->read("Modal/x.xml");
        TfrmPage page;
        PlaceControl(page, "TQmEdit", "Qm1");
        PlaceControl(page, "TQmEdit", "qM1");
        // ErrorOf returns the message thrown by the save; it must name the file and the second
        // name, in the quotes shown.
        const QString message = ErrorOf([&] { page.SaveDocument(m_folder->path("Modal/x.xml"), false); });
        QVERIFY2(message.contains("x.xml") && message.contains("“qM1”"), qPrintable(message));
        QCOMPARE(m_folder->read("Modal/x.xml"), before);
    }

private:
    QByteArray readFixture(const QString &name) const
    {
        // Fixtures are read from the source tree, not from the program folder.
        QFile file(QStringLiteral(QM_SOURCE_DIR "/tests/fixtures/") + name);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    static QByteArray DecodeBase64(const QString &text) { return QByteArray::fromBase64(text.toLatin1()); }

    // Made by init and destroyed by cleanup for each test function.
    std::unique_ptr<DescribedFolder> m_folder;
};

QTEST_MAIN(TestTemplateDocument)
#include "tst_templatedocument.moc"
