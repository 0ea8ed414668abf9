/*
 * Tests the property engine, which reaches a published property by a dotted path and converts its
 * value to and from text. FindProperty turns a case-insensitive path into an owner object and a Qt
 * meta-property. ReadPropertyText and WritePropertyText convert by property kind, and
 * ApplyAttributes and ApplyInitialValues write XML child elements through the same lookup.
 * TTestThing carries one property of each kind and also acts as a handler receiver that logs each
 * run, so event bindings can be checked. Each row builds a fresh object, but the class description
 * document is global and is unloaded at the end.
 */
#include "common/QmError.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"
#include "tests/TestHelpers.h"
#include "tests/TestProgramFolder.h"

#include <QTest>

namespace qm {

// A published class with one property of every kind.
class TTestFont : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER m_name)
    Q_PROPERTY(int Size MEMBER m_size)
public:
    QString m_name;
    int m_size = 9;
};

// Supplies Text and Count from a base class, so the "inherited" row can show that lookup on the
// derived class finds them.
class TTestBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER m_text)
    Q_PROPERTY(int Count MEMBER m_count)
public:
    QString m_text;
    int m_count = 0;
};

// Properties declared under private still enter the meta-object. As a HandlerReceiver it limits
// event bindings to the names HandlerNames lists, and RunHandler logs each run into ran.
class TTestThing : public TTestBase, public HandlerReceiver {
    Q_OBJECT
public:
    // Ordinals are 0, 1 and 2, so "taRightJustify" reads back as "1" and "TACENTER" as "2".
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)
    enum TMember { mFirst = 1, mSecond = 2, mThird = 4 };
    // Values are 1, 2 and 4, so the text "5" stands for mFirst together with mThird.
    Q_DECLARE_FLAGS(TMembers, TMember)
    Q_FLAG(TMembers)
private:
    Q_PROPERTY(bool Flag MEMBER m_flag)
    Q_PROPERTY(TAlignment Alignment MEMBER m_alignment)
    Q_PROPERTY(TMembers Members READ Members WRITE setMembers)
    Q_PROPERTY(double MMLeft MEMBER m_left)
    Q_PROPERTY(QChar Letter MEMBER m_letter)
    Q_PROPERTY(QVariant Tag MEMBER m_tag)
    Q_PROPERTY(qm::TTestFont *Font READ Font)
    Q_PROPERTY(qm::TTestFont *Empty READ Empty)
    Q_PROPERTY(qm::EventBinding OnChange MEMBER m_onChange)
    Q_PROPERTY(QStringList Items MEMBER m_items)

public:
    // Returns the member itself, and pathResolution compares ref.owner against this pointer for
    // "Font.Name".
    TTestFont *Font() { return &m_font; }
    // A null object for a path step, so "Empty.Name" resolves to no property.
    TTestFont *Empty() { return nullptr; }
    TMembers Members() const { return m_members; }
    void setMembers(TMembers members) { m_members = members; }

    // Only these two names may be bound; eventsBindOnlyListedHandlers expects any other name,
    // including real slots, to leave the binding unbound.
    QStringList HandlerNames() const override { return {"NotifyEvent", "ChooseTarget"}; }
    // Logs "handler@sender", e.g. "ChooseTarget@Qm1" when fired by an object named Qm1.
    void RunHandler(const QString &name, QObject *sender, EventArgs &) override { ran << name + "@" + sender->objectName(); }

    bool m_flag = false;
    TAlignment m_alignment = taLeftJustify;
    TMembers m_members;
    double m_left = 0;
    QChar m_letter;
    QVariant m_tag;
    TTestFont m_font;
    EventBinding m_onChange;
    QStringList m_items;
    // Not a property, so paths never reach it; only RunHandler appends to it.
    QStringList ran;
};

} // namespace qm

using namespace qm;

namespace {

// Each helper resolves the path first, so every test names its property by path, not by
// meta-property.
QString readText(QObject *object, const QString &path)
{
    return ReadPropertyText(FindProperty(object, path));
}

// The receiver matters only for event properties; textForms passes the object itself.
void writeText(QObject *object, const QString &path, const QString &text, QObject *receiver = nullptr)
{
    WritePropertyText(FindProperty(object, path), text, receiver);
}

// Yields the QmError message, or an empty string when the write succeeds; exceptions of other
// types pass through.
QString writeError(QObject *object, const QString &path, const QString &text)
{
    try {
        writeText(object, path, text);
    } catch (const QmError &error) {
        return error.message();
    }
    return QString();
}

QDomElement element(const QString &xml)
{
    // One document is reused by every call and setContent replaces its content; a parse failure is
    // not reported.
    static QDomDocument doc;
    doc.setContent(xml);
    return doc.documentElement();
}

} // namespace

class TestPropertyEngine : public QObject {
    Q_OBJECT
private slots:
    void pathResolution_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("owner"); // "thing", "font" or "" for no property
        QTest::addColumn<QString>("property");
        QTest::newRow("plain") << "Count" << "thing" << "Count";
        QTest::newRow("any case") << "mmleft" << "thing" << "MMLeft";
        QTest::newRow("inherited") << "TEXT" << "thing" << "Text";
        QTest::newRow("object step") << "Font.Name" << "font" << "Name";
        // An unknown head, or one that is not an object (as in "Count.Text"), is expected to be
        // skipped, with resolution continuing on the same object.
        QTest::newRow("unknown head skipped") << "Nonsense.Text" << "thing" << "Text";
        QTest::newRow("plain head skipped") << "Count.Text" << "thing" << "Text";
        // A leading dot is not a separator, so ".Text" is expected to find nothing.
        QTest::newRow("leading dot not split") << ".Text" << "" << "";
        QTest::newRow("empty object ends") << "Empty.Name" << "" << "";
        QTest::newRow("unknown") << "Nothing" << "" << "";
        // objectName is a meta-property of every QObject, yet lookup is expected not to find it.
        QTest::newRow("Qt's own property is not published") << "objectName" << "" << "";
    }
    void pathResolution()
    {
        QFETCH(QString, path);
        QFETCH(QString, owner);
        QFETCH(QString, property);
        TTestThing thing;
        const PropertyRef ref = FindProperty(&thing, path);
        // A reference must be valid exactly when the row names an owner.
        QCOMPARE(ref.IsValid(), !owner.isEmpty());
        if (!ref.IsValid())
            return;
        // Compares pointers, so the owner must be the very m_font instance of this thing.
        QCOMPARE(ref.owner, owner == "font" ? static_cast<QObject *>(thing.Font()) : &thing);
        // The name comes back as declared, e.g. "mmleft" yields "MMLeft".
        QCOMPARE(QString::fromLatin1(ref.property.name()), property);
    }

    void textForms_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("integer") << "Count" << "-42" << "-42";
        QTest::newRow("boolean ordinal") << "Flag" << "1" << "1";
        // Booleans accept identifiers on write but read back as the ordinal "1" or "0".
        QTest::newRow("boolean identifier") << "Flag" << "True" << "1";
        QTest::newRow("boolean identifier any case") << "Flag" << "false" << "0";
        QTest::newRow("enum ordinal") << "Alignment" << "2" << "2";
        QTest::newRow("enum identifier") << "Alignment" << "taRightJustify" << "1";
        QTest::newRow("enum identifier any case") << "Alignment" << "TACENTER" << "2";
        QTest::newRow("set first and third") << "Members" << "5" << "5";
        QTest::newRow("float") << "MMLeft" << "12.5" << "12.5";
        QTest::newRow("float exponent") << "MMLeft" << "1.5e1" << "15";
        // Floats read back with fifteen significant digits, so this value reads as "0.3"; "1.5e1"
        // reads as "15".
        QTest::newRow("float fifteen digits") << "MMLeft" << "0.30000000000000004" << "0.3";
        // A character is written and read as its code, not as the letter.
        QTest::newRow("character") << "Letter" << "65" << "65";
        QTest::newRow("string as is") << "Text" << " 中文 \"x\" " << " 中文 \"x\" ";
        QTest::newRow("variant integer") << "Tag" << "7" << "7";
        // A variant takes integer text; other text leaves it reading as empty.
        QTest::newRow("variant other text") << "Tag" << "abc" << "";
        // Object, event and string-list properties always read as empty, whatever was written.
        QTest::newRow("object has no text") << "Font" << "x" << "";
        QTest::newRow("event has no text") << "OnChange" << "NotifyEvent" << "";
        QTest::newRow("other kinds have no text") << "Items" << "a,b" << "";
        QTest::newRow("object-valued step") << "Font.Name" << "宋体" << "宋体";
    }
    void textForms()
    {
        QFETCH(QString, path);
        QFETCH(QString, written);
        QFETCH(QString, read);
        TTestThing thing;
        // Named, and passed as its own receiver, so the event row has a handler source to bind to.
        thing.setObjectName("Qm1");
        writeText(&thing, path, written, &thing);
        QCOMPARE(readText(&thing, path), read);
    }

    void objectTextStaysEmptyAfterOtherReads()
    {
        TTestThing thing;
        thing.m_count = 12;
        // Reading Count first must not leave its text behind for the next read of the object
        // property.
        QCOMPARE(readText(&thing, "Count"), QString("12"));
        QCOMPARE(readText(&thing, "Font"), QString());
    }

    void conversionErrorsNameTheText_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << "Count" << "12a";
        QTest::newRow("float") << "MMLeft" << "1,5";
        QTest::newRow("set") << "Members" << "x";
        // The plain letter is rejected because a character is written as its code.
        QTest::newRow("character") << "Letter" << "A";
        QTest::newRow("unknown identifier") << "Alignment" << "taNowhere";
        QTest::newRow("boolean word") << "Flag" << "yes";
    }
    void conversionErrorsNameTheText()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        TTestThing thing;
        // Both values are nonzero, so a failed write that reset them would be caught.
        thing.m_count = 3;
        thing.m_left = 4;
        const QString before = readText(&thing, path);
        const QString message = writeError(&thing, path, text);
        // The message must quote the rejected text, and the value must stay as it was before.
        QVERIFY2(message.contains(text), qPrintable(message));
        QCOMPARE(readText(&thing, path), before);
    }

    void eventsBindOnlyListedHandlers()
    {
        TTestThing page;
        page.setObjectName("page");
        TTestThing control;
        control.setObjectName("Qm1");
        // Binds control's event to a handler of page, the receiver, so firing logs the sender's
        // name.
        writeText(&control, "OnChange", "ChooseTarget", &page);
        QVERIFY(control.m_onChange.IsBound());
        control.m_onChange.Fire(&control);
        QCOMPARE(page.ran, QStringList{"ChooseTarget@Qm1"});

        // Any other method name, even a real slot, binds nothing.
        for (const QString name : {"deleteLater", "RunHandler", "NoSuchHandler", ""}) {
            // Each write replaces the earlier binding, so even the first name here must unbind the
            // ChooseTarget binding made above.
            writeText(&control, "OnChange", name, &page);
            QVERIFY2(!control.m_onChange.IsBound(), qPrintable(name));
        }
        // A receiver without handlers binds nothing either.
        QObject plain;
        writeText(&control, "OnChange", "NotifyEvent", &plain);
        QVERIFY(!control.m_onChange.IsBound());
    }

    void applyAttributesSkipsUnknownPaths()
    {
        TTestThing thing;
        // Child names are paths and texts are values: Missing is skipped silently, Font.Name goes
        // through the object, OnChange binds on the receiver, and Text after them is still
        // applied.
        ApplyAttributes(element("<Init><Count>3</Count><Missing>9</Missing><Font.Name>黑体</Font.Name>"
                                "<OnChange>NotifyEvent</OnChange><Text>last</Text></Init>"),
                        &thing, &thing);
        QCOMPARE(thing.m_count, 3);
        QCOMPARE(thing.m_font.m_name, QString("黑体"));
        QCOMPARE(thing.m_onChange.HandlerName(), QString("NotifyEvent"));
        QCOMPARE(thing.m_text, QString("last"));
    }

    void applyAttributesStopsAtBadNumberKeepingEarlierWrites()
    {
        TTestThing thing;
        const QString message = ErrorOf(
            [&] { ApplyAttributes(element("<A><Count>3</Count><MMLeft>x1</MMLeft><Text>t</Text></A>"), &thing, &thing); });
        QVERIFY2(message.contains("“MMLeft”") && message.contains("“x1”"), qPrintable(message));
        QCOMPARE(thing.m_count, 3);
        QCOMPARE(thing.m_text, QString());
    }

    void classEntriesAndInitialValues()
    {
        TestProgramFolder folder;
        // The entry TTESTTHING matches class TTestThing regardless of case.
        Description().setContent(QStringLiteral("<RTTI><TTESTTHING><Property><Count>8</Count>"
                                                "<OnChange>NotifyEvent</OnChange></Property></TTESTTHING></RTTI>"));
        TTestThing page;
        TTestThing control;
        // Writes the entry's Property children, binding OnChange to page.
        ApplyInitialValues(&control, &page);
        QCOMPARE(control.m_count, 8);
        QVERIFY(control.m_onChange.IsBound());
        // A default the class cannot take names the file, the class and the property.
        Description().setContent(QStringLiteral("<RTTI><TTESTTHING><Property><Count>8x</Count></Property></TTESTTHING></RTTI>"));
        const QString message = ErrorOf([&] { ApplyInitialValues(&control, &page); });
        QVERIFY2(message.contains("RTTI.xml") && message.contains("“TTestThing”") && message.contains("“Count”")
                     && message.contains("“8x”"),
                 qPrintable(message));
        // Restores valid content before the lookup checks below.
        Description().setContent(QStringLiteral("<RTTI><TTESTTHING><Property><Count>8</Count>"
                                                "<OnChange>NotifyEvent</OnChange></Property></TTESTTHING></RTTI>"));

        // Lookups of what is missing never add to the document.
        const QString before = Description().toString();
        // A missing class yields a null chain, so its text is empty.
        QVERIFY(FindClassEntry("TQmEdit").firstChildElement("PropertyEdit").firstChildElement("SetProp").text().isEmpty());
        QVERIFY(FindClassEntry("ttestthing").firstChildElement("SetProp").isNull());
        // No name is no class, not the first one.
        QVERIFY(FindClassEntry(QString()).isNull());
        QCOMPARE(Description().toString(), before);
        // Clears the global description, so later tests do not see this content.
        UnloadDescription();
    }
};

QTEST_MAIN(TestPropertyEngine)
#include "tst_propertyengine.moc"
