/*
 * Drives the page's binding feature through Qt Test. Each case places controls on a fresh page,
 * writes an encoded Target binding into them, and then checks what key presses, combo choices,
 * printing and saving do to the controls' text and to the target store. init builds a PageFixture,
 * writes the payee store file into its folder and loads it before every case. cleanup removes any
 * installed chooser before the fixture goes, so no case sees another case's chooser or page. The
 * helpers read and write Text through the property engine, and columnValues reads back the values
 * stored under one kind and column.
 */
#include "common/EncodedText.h"
#include "controls/Binding.h"
#include "controls/TQmControl.h"
#include "controls/TQmEditComboBox.h"
#include "page/PrintPipeline.h"
#include "page/TargetBinding.h"
#include "page/Unt_Page.h"
#include "rtti/PropertyEngine.h"
#include "targets/TargetStore.h"
#include "tests/TestHelpers.h"
#include "tests/TestPage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace qm;

namespace {

// A group binding in plain form: each entry is a control name, a colon, a kind, a dot and a field,
// closed by a bar. Qm1 to Qm3 share one kind, so one record fills all three. Tests pass it through
// EncodeText before writing it to a Target property.
const QString kPayees = QStringLiteral("Qm1:收款人.名称|Qm2:收款人.账号|Qm3:收款人.开户行|");

QString text(QObject *control)
{
    // Reads through the property engine, so the value compared is what the control reports as
    // Text, whichever inner widget holds it.
    return ReadPropertyText(FindProperty(control, QStringLiteral("Text")));
}

void setText(QObject *control, const QString &value)
{
    // Passes no page as the third argument, unlike the Target writes in the tests, which pass
    // m_page.
    WritePropertyText(FindProperty(control, QStringLiteral("Text")), value, nullptr);
}

QStringList columnValues(const QString &kind, const QString &field)
{
    QStringList values;
    // Collects the value of every field element in the named column of the named kind, in store
    // order. The printing and saving cases compare these lists after reloading the store.
    for (const QDomElement &f : TargetStore::fields(TargetStore::FindColumn(store().FindKind(kind), field)))
        values << TargetStore::fieldValue(f);
    return values;
}

} // namespace

class TestBinding : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh fixture for each case, so controls placed by one case are gone in the next.
        m_fixture = std::make_unique<PageFixture>();
        m_page = m_fixture->page;
        // Rewrites the store file before loading it, so records added or columns deleted by an
        // earlier case don't carry over.
        m_fixture->folder.write("Target.xml", PayeeStore());
        loadStore();
    }
    void cleanup()
    {
        // Removes any chooser an F2 case installed, before the fixture and its page are destroyed.
        InstallTargetChooser(nullptr);
        m_fixture.reset();
    }

    // Both readings of a binding string, where they agree and where not.
    void readings_data()
    {
        QTest::addColumn<QString>("binding");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("byName");  // kind/field or empty
        QTest::addColumn<QString>("asList");
        QTest::newRow("plain") << kPayees << "Qm2" << "收款人/账号" << "收款人/账号";
        // A blank inside the kind still passes the name reading but makes the list reading find
        // nothing.
        QTest::newRow("blank in the kind") << "Qm1:收 款人.名称|" << "Qm1" << "收 款人/名称" << "";
        // AQm1 contains Qm1, so both readings must match the whole control name and take the
        // second entry.
        QTest::newRow("name inside another") << "AQm1:甲.x|Qm1:乙.y|" << "Qm1" << "乙/y" << "乙/y";
        // Without the closing bar, only the list reading finds the entry.
        QTest::newRow("no field end") << "Qm1:甲.x" << "Qm1" << "" << "甲/x";
        // A kind with no dot and field is rejected by both readings.
        QTest::newRow("no kind end") << "Qm1:甲|" << "Qm1" << "" << "";
        QTest::newRow("not named") << kPayees << "Qm9" << "" << "";
    }
    void readings()
    {
        QFETCH(QString, binding);
        QFETCH(QString, control);
        QFETCH(QString, byName);
        QFETCH(QString, asList);
        // Maps a lookup to kind/field, or to empty when nothing was found, so both readings
        // compare against the same column strings.
        const auto shown = [](const BindingEntry &e) { return e.found ? e.kind + "/" + e.field : QString(); };
        QCOMPARE(shown(FindBindingByName(binding, control)), byName);
        // The list reading takes the encoded form, as kept in the Target property, while the name
        // reading takes the plain string.
        QCOMPARE(shown(FindBindingEntry(EncodeText(binding), control)), asList);
    }

    // F2 opens the chooser on the control's kind with its binding and fills
    // the group; a control of another group and a stranger are passed over.
    void f2FillsTheBindingGroup()
    {
        const QString target = EncodeText(kPayees);
        TQmControl *name = PlaceControl(*m_page, "TQmEdit", "Qm1");
        TQmControl *account = PlaceControl(*m_page, "TQmMemo", "Qm2");
        TQmControl *bank = PlaceControl(*m_page, "TQmEditComboBox", "Qm3");
        TQmControl *other = PlaceControl(*m_page, "TQmEdit", "Qm4");
        for (TQmControl *c : {name, account, bank})
            WritePropertyText(FindProperty(c, "Target"), target, m_page);
        // Qm4 uses the same kind but has its own binding string, so it is not in the group that
        // Qm2's binding names.
        WritePropertyText(FindProperty(other, "Target"), EncodeText("Qm4:收款人.名称|"), m_page);
        setText(other, "原值");

        QString askedKind, askedTarget;
        // The fake chooser records what it was asked. It answers with values for every group
        // member, plus Qm4 and an unplaced Qm9; only names in the focused control's binding may be
        // written.
        InstallTargetChooser([&](QWidget *, const QString &kind, const QString &binding, ChosenValues &values) {
            askedKind = kind;
            askedTarget = binding;
            values = {{"Qm1", "乙公司"}, {"Qm2", "222"}, {"Qm3", "农行"}, {"Qm4", "乙公司"}, {"Qm9", "x"}};
            return true;
        });
        account->Inner()->setFocus();
        QTest::keyClick(account->Inner(), Qt::Key_F2);
        // The kind arrives encoded, while the binding arrives exactly as it was stored.
        QCOMPARE(DecodeText(askedKind), QString("收款人"));
        QCOMPARE(askedTarget, target);
        QCOMPARE(text(name), QString("乙公司"));
        QCOMPARE(text(account), QString("222"));
        QCOMPARE(text(bank), QString("农行"));
        // Qm4 was offered a value but keeps its own, because it is outside the group.
        QCOMPARE(text(other), QString("原值"));
    }

    // An unbound control, another key, or a cancelled chooser change nothing.
    void f2NeedsABindingAndAChoice()
    {
        TQmControl *unbound = PlaceControl(*m_page, "TQmEdit", "Qm1");
        TQmControl *bound = PlaceControl(*m_page, "TQmEdit", "Qm2");
        WritePropertyText(FindProperty(bound, "Target"), EncodeText(kPayees), m_page);
        int asked = 0;
        InstallTargetChooser([&](QWidget *, const QString &, const QString &, ChosenValues &values) {
            ++asked;
            values = {{"Qm2", "222"}};
            // Returning false means the choice was cancelled, so the values set just above must be
            // ignored.
            return false;
        });
        QTest::keyClick(unbound->Inner(), Qt::Key_F2);
        QTest::keyClick(bound->Inner(), Qt::Key_F3);
        // Neither F2 on the unbound control nor F3 on the bound one reached the chooser.
        QCOMPARE(asked, 0);
        QTest::keyClick(bound->Inner(), Qt::Key_F2);
        QCOMPARE(asked, 1);
        // The cancelled answer left Qm2 empty even though the values held 222.
        QCOMPARE(text(bound), QString());
    }

    // A bound combo lists its field's stored values; choosing one fills the
    // group from the same record, and the combo's change reaches its sync
    // partner.
    void comboChoiceFillsTheSameRecord()
    {
        const QString target = EncodeText(kPayees);
        TQmControl *name = PlaceControl(*m_page, "TQmEditComboBox", "Qm1");
        TQmControl *account = PlaceControl(*m_page, "TQmEdit", "Qm2");
        TQmControl *bank = PlaceControl(*m_page, "TQmEdit", "Qm3");
        TQmControl *copy = PlaceControl(*m_page, "TQmEdit", "Qm5");
        for (TQmControl *c : {name, account, bank})
            WritePropertyText(FindProperty(c, "Target"), target, m_page);
        // Both partners list the same pair, so a change in either is copied to the other.
        WritePropertyText(FindProperty(name, "SynControl"), "Qm1;Qm5", m_page);
        WritePropertyText(FindProperty(copy, "SynControl"), "Qm1;Qm5", m_page);

        auto *list = qobject_cast<QComboBox *>(name->Inner());
        // The three payee records give three items before the list has ever dropped down.
        QCOMPARE(list->count(), 3);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_F4);
        QAbstractItemView *items = list->view();
        // Clicks row 2, the third record, in the open popup as a user would, so the combo's own
        // change path runs.
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                          items->visualRect(list->model()->index(2, 0)).center());
        QCOMPARE(text(name), QString("丙公司"));
        QCOMPARE(text(account), QString("333"));
        QCOMPARE(text(bank), QString("建行"));
        // The partner is checked only after pending events run, while the group fill above is
        // checked at once.
        QCoreApplication::processEvents();
        QCOMPARE(text(copy), QString("丙公司"));
    }

    // A combo whose change runs the record choice fills itself from the
    // record too; the handler does not run again from within itself.
    void comboChangeRunningTheRecordChoiceEnds()
    {
        const QString target = EncodeText(kPayees);
        TQmControl *name = PlaceControl(*m_page, "TQmEditComboBox", "Qm1");
        TQmControl *account = PlaceControl(*m_page, "TQmEdit", "Qm2");
        for (TQmControl *c : {name, account})
            WritePropertyText(FindProperty(c, "Target"), target, m_page);
        // Makes ComboSelectTarget the change handler, so filling the combo from the record could
        // fire the handler again. The case finishes only if that re-entry is stopped.
        WritePropertyText(FindProperty(name, "OnChange"), "ComboSelectTarget", m_page);
        auto *list = qobject_cast<QComboBox *>(name->Inner());
        list->setFocus();
        QTest::keyClick(list, Qt::Key_F4);
        QAbstractItemView *items = list->view();
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                          items->visualRect(list->model()->index(1, 0)).center());
        // Row 1 gives the second payee, and the combo ends holding that record's name.
        QCOMPARE(text(name), QString("乙公司"));
        QCOMPARE(text(account), QString("222"));
    }

    // The list is read again when it drops down: a record added meanwhile
    // shows; a binding to a missing field gives an empty list.
    void comboListFollowsTheStore()
    {
        TQmControl *name = PlaceControl(*m_page, "TQmEditComboBox", "Qm1");
        WritePropertyText(FindProperty(name, "Target"), EncodeText(kPayees), m_page);
        auto *list = qobject_cast<QComboBox *>(name->Inner());
        const QDomElement kind = store().FindKind("收款人");
        // Adds a fourth name while the list is closed. The count stays 3 until the drop-down reads
        // the store again.
        store().addRecord(kind, TargetStore::FindColumn(kind, "名称"), "丁公司");
        QCOMPARE(list->count(), 3);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_F4);
        QCOMPARE(list->count(), 4);
        list->hidePopup();

        // With the bound column deleted, the next drop-down empties the list instead of keeping
        // the old items.
        store().deleteColumn(TargetStore::FindColumn(kind, "名称"));
        QTest::keyClick(list, Qt::Key_F4);
        QCOMPARE(list->count(), 0);
    }

    // Printing keeps a bound value in a single object once; a group object
    // keeps nothing; a deleted kind comes back as an empty group object.
    void printingKeepsValuesInSingleObjects()
    {
        TQmControl *purpose = PlaceControl(*m_page, "TQmEdit", "Qm1");
        TQmControl *payee = PlaceControl(*m_page, "TQmEdit", "Qm2");
        TQmControl *gone = PlaceControl(*m_page, "TQmEdit", "Qm3");
        // Qm1 binds to a single-field kind, Qm2 to the multi-field payee kind, and Qm3 to a kind
        // absent from the store.
        WritePropertyText(FindProperty(purpose, "Target"), EncodeText("Qm1:用途.默认字段|"), m_page);
        WritePropertyText(FindProperty(payee, "Target"), EncodeText("Qm2:收款人.名称|"), m_page);
        WritePropertyText(FindProperty(gone, "Target"), EncodeText("Qm3:旧对象.名称|"), m_page);
        setText(purpose, "差旅费");
        setText(payee, "新公司");
        setText(gone, "x");

        AfterPrint(*m_page);
        // A second print of the same value must not store it twice; after the change, the third
        // print adds the new value.
        AfterPrint(*m_page);
        setText(purpose, "货款");
        AfterPrint(*m_page);

        loadStore();  // what the file holds
        // Three prints of two values leave exactly two entries in store order, so a value already
        // present is not added again.
        QCOMPARE(columnValues("用途", "默认字段"), QStringList({"货款", "差旅费"}));
        // The payee column is unchanged: 新公司 was not stored in the group kind.
        QCOMPARE(columnValues("收款人", "名称"), QStringList({"甲公司", "乙公司", "丙公司"}));
        const QDomElement recreated = store().FindKind("旧对象");
        // Printing recreated the missing kind instead of dropping Qm3's binding.
        QVERIFY(!recreated.isNull());
        QCOMPARE(TargetStore::kindType(recreated), QString("1"));
        QVERIFY(TargetStore::columns(recreated).isEmpty());
    }

    // Saving a template registers a missing kind and keeps no value.
    void savingRegistersTheKind()
    {
        TQmControl *purpose = PlaceControl(*m_page, "TQmEdit", "Qm1");
        WritePropertyText(FindProperty(purpose, "Target"), EncodeText("Qm1:新用途.默认字段|"), m_page);
        setText(purpose, "货款");
        // Saving is expected to rewrite the store file; the reload below reads what it wrote.
        m_page->SaveDocument(m_fixture->folder.path("Modal/t.xml"), false);
        loadStore();
        const QDomElement kind = store().FindKind("新用途");
        QVERIFY(!kind.isNull());
        QVERIFY(TargetStore::columns(kind).isEmpty());
        // The value typed into Qm1 was not stored: the new kind has no columns, and the existing
        // 用途 column still holds its single value.
        QCOMPARE(columnValues("用途", "默认字段"), QStringList{"货款"});
    }

private:
    // Owns the page and its folder; it is reset in cleanup.
    std::unique_ptr<PageFixture> m_fixture;
    // Borrowed from the fixture and valid only between init and cleanup.
    TfrmPage *m_page = nullptr;
};

QTEST_MAIN(TestBinding)
#include "tst_binding.moc"
