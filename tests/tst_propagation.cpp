/*
 * Tests how values pass between controls placed on a page. A money grid writes the capital wording
 * of its amount into its response control. Sync groups carry a typed value to the other members,
 * converted to each receiver's kind of year, month, day or amount. Receivers are written silently,
 * so a converted value never echoes back. Each test gets a fresh PageFixture from init, places
 * controls by class and name, types keys as a clerk would and reads the Text or Value property
 * back. Other tests cover the kind each toolbox class reports, who counts as a group member,
 * NotifyEvent run by name, and a combo bound to a data object field after a save and reload.
 */
#include "controls/ChineseWording.h"
#include "common/EncodedText.h"
#include "controls/ControlValue.h"
#include "controls/TQmControl.h"
#include "rtti/PropertyEngine.h"
#include "page/Unt_Page.h"
#include "targets/TargetStore.h"
#include "tests/TestPage.h"
#include "tests/TestProgramFolder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QVariantMap>

#include <memory>

using namespace qm;

namespace {

// A placed control (its change event bound to NotifyEvent) with a few
// properties set.
TQmControl *place(TfrmPage &page, const QString &className, const QString &name,
                  const QVariantMap &properties = {})
{
    TQmControl *c = PlaceControl(page, className, name);
    // QVariantMap iterates in sorted key order, so MoneyChange is written before SynControl and
    // Target. Each value goes through toString, so the int 1 and the string "1" arrive as the same
    // text.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        WritePropertyText(FindProperty(c, it.key()), it.value().toString(), &page);
    return c;
}

// The path defaults to "Text"; syncGroups reads money grids through "Value" instead.
QString text(QObject *control, const QString &path = QStringLiteral("Text"))
{
    return ReadPropertyText(FindProperty(control, path));
}

// Where the clerk types: the edit field of an edit or a combo, the text area
// of a memo, the money grid itself.
QWidget *typingTarget(TQmControl *control)
{
    // qobject_cast yields null when the inner widget is not a combo, so only combos send keys to
    // their line edit.
    if (auto *combo = qobject_cast<QComboBox *>(control->Inner()))
        return combo->lineEdit();
    // When a control has no inner widget, the keys go to the control itself.
    return control->Inner() ? control->Inner() : control;
}

// Keys as the clerk presses them into the focused field. Chinese characters
// come from the input method, as committed text.
void type(TQmControl *control, const QString &keys)
{
    QWidget *target = typingTarget(control);
    // Focus is given first, as the clerk's typing would have it; the key and commit events below
    // are still sent straight to the target.
    target->setFocus();
    for (const QChar c : keys) {
        // Characters below 128 go in as key clicks. Every other character, such as 张, goes in as a
        // separate input method commit, one event per character.
        if (c.unicode() < 128) {
            QTest::keyClicks(target, QString(c));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QCoreApplication::sendEvent(target, &commit);
        }
    }
}

// A value that was there before, written without telling anyone.
void setQuietly(TQmControl *control, const QString &value)
{
    // The blocker stays in scope until the write below is done, so no change event reaches the
    // group. runHandlerReachesNotifyEvent relies on this, since its receiver stays empty after the
    // sender is set.
    const TQmControl::ChangeEventBlocker quiet(control);
    WritePropertyText(FindProperty(control, "Text"), value, nullptr);
}

QString thisCentury()
{
    // The first two digits of the current year: in 2024 this gives "20", so a two-digit "24" is
    // expected back as "2024".
    return QString::number(QDate::currentDate().year()).left(2);
}

} // namespace

class TestPropagation : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A fresh fixture per test row keeps the names Qm1 to Qm4 from clashing with controls left
        // by an earlier row.
        m_fixture = std::make_unique<PageFixture>(QSize(800, 600));
        m_page = m_fixture->page;
        m_page->resize(700, 500);
        // The test waits until the view is shown, so focus, key clicks and the combo's popup act
        // on real on-screen widgets.
        QVERIFY(QTest::qWaitForWindowExposed(m_fixture->view.get()));
    }
    void cleanup()
    {
        // Destroys the view, the page and every placed control before the next init builds new
        // ones.
        m_fixture.reset();
    }

    // What each class of the toolbox says it holds, placed as the program
    // places it: propagation, batch fill, sync groups and the designer
    // decide by this answer.
    void kindsOfTheToolbox_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("resizable");
        QTest::newRow("edit") << "TQmEdit" << QVariantMap() << int(ValueKind::Text) << true;
        // MoneyChange 1 and 2 both report CapitalAmount; so does a MoneyEdit link, even one naming
        // Qm9, which no control here has.
        QTest::newRow("money edit, capitals") << "TQmEdit" << QVariantMap{{"MoneyChange", 1}}
                                              << int(ValueKind::CapitalAmount) << true;
        QTest::newRow("money edit, figures") << "TQmEdit" << QVariantMap{{"MoneyChange", 2}}
                                             << int(ValueKind::CapitalAmount) << true;
        QTest::newRow("edit linked to a grid") << "TQmEdit" << QVariantMap{{"MoneyEdit", "Qm9"}}
                                               << int(ValueKind::CapitalAmount) << true;
        QTest::newRow("memo") << "TQmMemo" << QVariantMap() << int(ValueKind::Text) << true;
        QTest::newRow("combo") << "TQmEditComboBox" << QVariantMap() << int(ValueKind::ListedText) << true;
        // Listing years through Init does not change the combo's kind.
        QTest::newRow("combo listing years") << "TQmEditComboBox" << QVariantMap{{"Init", 1}}
                                             << int(ValueKind::ListedText) << true;
        QTest::newRow("year") << "TQmYear" << QVariantMap() << int(ValueKind::Year) << true;
        QTest::newRow("month") << "TQmMonth" << QVariantMap() << int(ValueKind::Month) << true;
        QTest::newRow("day") << "TQmDay" << QVariantMap() << int(ValueKind::Day) << true;
        QTest::newRow("money grid") << "TQmCurEdit" << QVariantMap() << int(ValueKind::GridAmount) << true;
        // The check is the only class in the table that cannot be resized.
        QTest::newRow("check") << "TQmCheck" << QVariantMap() << int(ValueKind::Check) << false;
        QTest::newRow("label") << "TQmLabel" << QVariantMap() << int(ValueKind::None) << true;
        QTest::newRow("picture") << "TQmImage" << QVariantMap() << int(ValueKind::None) << true;
        // A barcode reports Text, so it takes part in propagation like an edit.
        QTest::newRow("barcode") << "TQmBarcode" << QVariantMap() << int(ValueKind::Text) << true;
    }
    void kindsOfTheToolbox()
    {
        QFETCH(QString, className);
        QFETCH(QVariantMap, properties);
        QFETCH(int, kind);
        QFETCH(bool, resizable);
        const TQmControl *control = place(*m_page, className, "Qm1", properties);
        // The kind is compared as an int, because the table stores ValueKind values in an int
        // column.
        QCOMPARE(int(control->Kind()), kind);
        QCOMPARE(control->CanResize(), resizable);
        // A kind that carries text is a kind with a stored value.
        QCOMPARE(CarriesText(control->Kind()) || control->Kind() == ValueKind::Check,
                 !StoredValuePath(control).isEmpty());
    }

    void moneyGridWritesCapitals_data()
    {
        QTest::addColumn<QString>("responseClass");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("capitals");
        // Worked example: 1234.5 becomes 壹仟贰佰叁拾肆元伍角. A whole amount such as 100 ends in 整, and
        // 0.05 gives only 伍分, with no yuan part.
        QTest::newRow("edit") << "TQmEdit" << "1234.5" << "壹仟贰佰叁拾肆元伍角";
        QTest::newRow("memo") << "TQmMemo" << "1234.5" << "壹仟贰佰叁拾肆元伍角";
        QTest::newRow("edit, whole yuan") << "TQmEdit" << "100" << "壹佰元整";
        QTest::newRow("memo, fen") << "TQmMemo" << "0.05" << "伍分";
    }
    void moneyGridWritesCapitals()
    {
        QFETCH(QString, responseClass);
        QFETCH(QString, typed);
        QFETCH(QString, capitals);
        TQmControl *response = place(*m_page, responseClass, "Qm2");
        TQmControl *grid = place(*m_page, "TQmCurEdit", "Qm1", {{"ResponseControl", "Qm2"}});
        // The grid receives one key per character, and the response is read only after the last
        // one, so it shows the whole amount.
        type(grid, typed);
        QCOMPARE(text(response), capitals);
    }

    // The capital text arrives through the receiver's own change event, so
    // the receiver's group follows it.
    void capitalsTravelOnInTheResponseGroup()
    {
        const QString group = QStringLiteral("Qm2;Qm3");
        // Qm2 is the grid's response and also a member of the group Qm2;Qm3, so it passes the
        // capitals on to the memo: 88 becomes 捌拾捌元整.
        place(*m_page, "TQmEdit", "Qm2", {{"SynControl", group}});
        TQmControl *copy = place(*m_page, "TQmMemo", "Qm3", {{"SynControl", group}});
        TQmControl *grid = place(*m_page, "TQmCurEdit", "Qm1", {{"ResponseControl", "Qm2"}});
        type(grid, "88");
        QCOMPARE(text(copy), QString("捌拾捌元整"));
    }

    void responseOfOtherKindsIsLeftAlone()
    {
        // A combo is not an edit or a memo, so the grid leaves its text as it was.
        TQmControl *combo = place(*m_page, "TQmEditComboBox", "Qm2", {{"Text", "原样"}});
        TQmControl *grid = place(*m_page, "TQmCurEdit", "Qm1", {{"ResponseControl", "Qm2"}});
        type(grid, "12");
        QCOMPARE(text(combo), QString("原样"));
    }

    void moneyEditGroupsThousandsWhileTyping_data()
    {
        QTest::addColumn<int>("moneyChange");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // MoneyChange 1 or 2 groups thousands in the edit itself as keys arrive; 0 leaves the
        // typed text as it is.
        QTest::newRow("capitals edit") << 1 << "1234567.8" << "1,234,567.8";
        QTest::newRow("figures edit") << 2 << "1234.5" << "1,234.5";
        QTest::newRow("plain edit") << 0 << "1234.5" << "1234.5";
    }
    void moneyEditGroupsThousandsWhileTyping()
    {
        QFETCH(int, moneyChange);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TQmControl *edit = place(*m_page, "TQmEdit", "Qm1", {{"MoneyChange", QString::number(moneyChange)}});
        type(edit, typed);
        QCOMPARE(text(edit), shown);
    }

    void syncGroups_data()
    {
        QTest::addColumn<QString>("senderClass");
        QTest::addColumn<QVariantMap>("senderProperties");
        QTest::addColumn<QString>("receiverClass");
        QTest::addColumn<QVariantMap>("receiverProperties");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        const QVariantMap none;
        // YearSize 0 means four digits and 1 means two; CnFont 1 means capital numerals and 0
        // means Arabic ones.
        const QVariantMap fourDigits{{"YearSize", "0"}, {"CnFont", "0"}};
        const QVariantMap twoDigits{{"YearSize", "1"}, {"CnFont", "0"}};
        const QVariantMap twoCapitals{{"YearSize", "1"}, {"CnFont", "1"}};
        const QVariantMap fourCapitals{{"YearSize", "0"}, {"CnFont", "1"}};
        const QVariantMap arabic{{"CnFont", "0"}};
        const QVariantMap capital{{"CnFont", "1"}};
        const QVariantMap inCapitals{{"MoneyChange", "1"}};
        const QVariantMap inFigures{{"MoneyChange", "2"}};

        QTest::newRow("edit to edit") << "TQmEdit" << none << "TQmEdit" << none << "张三" << "张三";
        QTest::newRow("edit to memo") << "TQmEdit" << none << "TQmMemo" << none << "收款人" << "收款人";
        QTest::newRow("memo to edit") << "TQmMemo" << none << "TQmEdit" << none << "ab c" << "ab c";
        QTest::newRow("combo to edit") << "TQmEditComboBox" << none << "TQmEdit" << none << "工行" << "工行";

        // Two capitals keep the last two digits: 2024 gives 贰肆.
        QTest::newRow("year 2024 to two capitals")
            << "TQmYear" << fourDigits << "TQmYear" << twoCapitals << "2024" << "贰肆";
        QTest::newRow("year 2024 to two digits")
            << "TQmYear" << fourDigits << "TQmYear" << twoDigits << "2024" << "24";
        QTest::newRow("year 2024 to four capitals")
            << "TQmYear" << fourDigits << "TQmYear" << fourCapitals << "2024" << "贰零贰肆";
        // A two-digit year gains the current century: "24" becomes thisCentury() + "24".
        QTest::newRow("year 24 to four digits, today's century")
            << "TQmYear" << twoDigits << "TQmYear" << fourDigits << "24" << thisCentury() + "24";
        QTest::newRow("year 05 to four digits")
            << "TQmYear" << twoDigits << "TQmYear" << fourDigits << "05" << thisCentury() + "05";
        QTest::newRow("capital year 贰肆 to four digits")
            << "TQmYear" << twoCapitals << "TQmYear" << fourDigits << "贰肆" << thisCentury() + "24";
        QTest::newRow("capital year to two digits")
            << "TQmYear" << fourCapitals << "TQmYear" << twoDigits << "贰零贰肆" << "24";
        // A year that does not fit the sender's size, a single "9" or "202" for a two-digit
        // sender, clears the receiver; so does any letter.
        QTest::newRow("incomplete year clears")
            << "TQmYear" << twoDigits << "TQmYear" << fourDigits << "9" << "";
        QTest::newRow("year too long clears")
            << "TQmYear" << twoDigits << "TQmYear" << fourDigits << "202" << "";
        QTest::newRow("year with a letter clears")
            << "TQmYear" << fourDigits << "TQmYear" << twoDigits << "20a4" << "";

        // Capital months are read with or without a leading 零 or 壹: 壹拾贰 and 拾贰 both give 12.
        QTest::newRow("capital month 壹拾贰 to 12")
            << "TQmMonth" << capital << "TQmMonth" << arabic << "壹拾贰" << "12";
        QTest::newRow("capital month 零壹拾 to 10")
            << "TQmMonth" << capital << "TQmMonth" << arabic << "零壹拾" << "10";
        QTest::newRow("capital month 拾贰 to 12")
            << "TQmMonth" << capital << "TQmMonth" << arabic << "拾贰" << "12";
        // Capital months are written with a leading 零: 3 becomes 零叁 and 10 becomes 零壹拾.
        QTest::newRow("month 3 to 零叁") << "TQmMonth" << arabic << "TQmMonth" << capital << "3" << "零叁";
        QTest::newRow("month 10 to 零壹拾") << "TQmMonth" << arabic << "TQmMonth" << capital << "10" << "零壹拾";
        // Arabic months are padded to two digits: 7 becomes 07.
        QTest::newRow("month 7 to 07") << "TQmMonth" << arabic << "TQmMonth" << arabic << "7" << "07";
        // Months outside 1 to 12, such as 13 or 00, clear the receiver, as do Arabic digits typed
        // into a capital sender.
        QTest::newRow("month 13 clears") << "TQmMonth" << arabic << "TQmMonth" << capital << "13" << "";
        QTest::newRow("month 0 clears") << "TQmMonth" << arabic << "TQmMonth" << arabic << "00" << "";
        QTest::newRow("digits in a capital month clear")
            << "TQmMonth" << capital << "TQmMonth" << arabic << "12" << "";

        // Days follow the month rules up to 31: 20 becomes 零贰拾, 15 becomes 壹拾伍, and 32 clears.
        QTest::newRow("day 31 to 叁拾壹") << "TQmDay" << arabic << "TQmDay" << capital << "31" << "叁拾壹";
        QTest::newRow("day 20 to 零贰拾") << "TQmDay" << arabic << "TQmDay" << capital << "20" << "零贰拾";
        QTest::newRow("day 15 to 壹拾伍") << "TQmDay" << arabic << "TQmDay" << capital << "15" << "壹拾伍";
        QTest::newRow("day 5 to 零伍") << "TQmDay" << arabic << "TQmDay" << capital << "5" << "零伍";
        QTest::newRow("capital day 零拾 to 10") << "TQmDay" << capital << "TQmDay" << arabic << "零拾" << "10";
        QTest::newRow("capital day 叁拾壹 to 31") << "TQmDay" << capital << "TQmDay" << arabic << "叁拾壹" << "31";
        QTest::newRow("day 32 clears") << "TQmDay" << arabic << "TQmDay" << capital << "32" << "";

        // Grouping commas are accepted on input. A capitals edit gets the full capital wording,
        // and 壹佰元 is completed to 壹佰元整.
        QTest::newRow("figures to a capitals edit")
            << "TQmEdit" << none << "TQmEdit" << inCapitals << "1,234.50" << AmountToCapitals(1234.5);
        QTest::newRow("capitals to a capitals edit, standard wording")
            << "TQmEdit" << none << "TQmEdit" << inCapitals << "壹佰元" << "壹佰元整";
        // A figures edit drops trailing zeros and groups thousands: 1,234.50 becomes 1,234.5, and
        // 壹万贰仟元整 becomes 12,000.
        QTest::newRow("figures to a figures edit, grouped")
            << "TQmEdit" << none << "TQmEdit" << inFigures << "1,234.50" << "1,234.5";
        QTest::newRow("capitals to a figures edit")
            << "TQmEdit" << none << "TQmEdit" << inFigures << "壹佰元整" << "100";
        QTest::newRow("capitals with thousands to a figures edit")
            << "TQmEdit" << none << "TQmEdit" << inFigures << "壹万贰仟元整" << "12,000";
        // Text with no amount in it empties a figures edit instead of keeping the old value.
        QTest::newRow("no amount empties a figures edit")
            << "TQmEdit" << none << "TQmEdit" << inFigures << "abc" << "";
        QTest::newRow("memo figures to a capitals edit")
            << "TQmMemo" << none << "TQmEdit" << inCapitals << "88" << "捌拾捌元整";

        // Money grids hold the amount as typed and are read through Value.
        QTest::newRow("money grid to money grid")
            << "TQmCurEdit" << none << "TQmCurEdit" << none << "1234.56" << "1234.56";
    }
    void syncGroups()
    {
        QFETCH(QString, senderClass);
        QFETCH(QVariantMap, senderProperties);
        QFETCH(QString, receiverClass);
        QFETCH(QVariantMap, receiverProperties);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        const QString group = QStringLiteral("Qm1;Qm2");
        senderProperties.insert("SynControl", group);
        receiverProperties.insert("SynControl", group);
        TQmControl *sender = place(*m_page, senderClass, "Qm1", senderProperties);
        TQmControl *receiver = place(*m_page, receiverClass, "Qm2", receiverProperties);
        // The sender is emptied and the receiver given 旧值 without any event, so a row expecting ""
        // shows the receiver was cleared rather than left alone. Money grids are skipped here.
        if (senderClass != "TQmCurEdit")
            setQuietly(sender, QString());
        if (receiverClass != "TQmCurEdit")
            setQuietly(receiver, "旧值");
        type(sender, typed);
        const QString value = receiverClass == "TQmCurEdit" ? "Value" : "Text";
        // The sender keeps exactly what was typed; conversion happens only in the receiver.
        QCOMPARE(text(sender, value), typed);
        QCOMPARE(text(receiver, value), expected);
    }

    // Who belongs to the group: members named in the sender's list whose own
    // list is the same text, letter case aside.
    void groupMembership_data()
    {
        QTest::addColumn<QString>("senderGroup");
        QTest::addColumn<QString>("receiverGroup");
        QTest::addColumn<bool>("follows");
        // Names are split on semicolons or blanks and compared without letter case. A name no
        // control has is skipped, but the receiver's list text must still match the sender's.
        QTest::newRow("same list") << "Qm1;Qm2" << "Qm1;Qm2" << true;
        QTest::newRow("letter case differs") << "qm1;QM2" << "Qm1;Qm2" << true;
        QTest::newRow("blanks separate names") << "Qm1 Qm2" << "Qm1 Qm2" << true;
        QTest::newRow("a name of no control is skipped") << "Qm9;Qm1;Qm2" << "Qm9;Qm1;Qm2" << true;
        QTest::newRow("receiver lists more") << "Qm1;Qm2" << "Qm1;Qm2;Qm3" << false;
        QTest::newRow("receiver lists nothing") << "Qm1;Qm2" << "" << false;
        QTest::newRow("receiver not listed") << "Qm1;Qm3" << "Qm1;Qm3" << false;
    }
    void groupMembership()
    {
        QFETCH(QString, senderGroup);
        QFETCH(QString, receiverGroup);
        QFETCH(bool, follows);
        TQmControl *sender = place(*m_page, "TQmEdit", "Qm1", {{"SynControl", senderGroup}});
        TQmControl *receiver = place(*m_page, "TQmEdit", "Qm2", {{"SynControl", receiverGroup}});
        // Qm3 shares the receiver's list, so in the row "receiver not listed" the named member
        // exists while Qm2 is left out.
        place(*m_page, "TQmEdit", "Qm3", {{"SynControl", receiverGroup}});
        // The receiver starts from 原样 without an event, so an unchanged receiver is told apart
        // from an emptied one.
        setQuietly(receiver, "原样");
        type(sender, "新");
        QCOMPARE(text(receiver), follows ? QString("新") : QString("原样"));
    }

    // A receiver is written with its change event silent: what it turns the
    // value into never comes back to the sender or goes on to the others.
    void receiversDoNotPassTheValueOn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("capitals");
        QTest::addColumn<QString>("figures");
        QTest::newRow("figures") << "1234.50" << "壹仟贰佰叁拾肆元伍角" << "1,234.5";
        QTest::newRow("capitals") << "壹佰元整" << "壹佰元整" << "100";
    }
    void receiversDoNotPassTheValueOn()
    {
        QFETCH(QString, typed);
        QFETCH(QString, capitals);
        QFETCH(QString, figures);
        const QString group = QStringLiteral("Qm1;Qm2;Qm3;Qm4");
        TQmControl *sender = place(*m_page, "TQmEdit", "Qm1", {{"SynControl", group}});
        // The four members each convert differently. The capitals edit writes the wording, the
        // figures edit groups the amount, and the memo copies it.
        TQmControl *inCapitals = place(*m_page, "TQmEdit", "Qm2", {{"SynControl", group}, {"MoneyChange", "1"}});
        TQmControl *inFigures = place(*m_page, "TQmEdit", "Qm3", {{"SynControl", group}, {"MoneyChange", "2"}});
        TQmControl *plain = place(*m_page, "TQmMemo", "Qm4", {{"SynControl", group}});
        type(sender, typed);
        QCOMPARE(text(sender), typed);
        QCOMPARE(text(inCapitals), capitals);
        QCOMPARE(text(inFigures), figures);
        QCOMPARE(text(plain), typed);
        // The receivers' change events are bound again afterwards: typing
        // into one of them now leads the group.
        type(plain, "9");
        // The memo's new text reaches the sender, which has no MoneyChange and so takes the text
        // unconverted.
        QVERIFY(text(plain) != typed);
        QCOMPARE(text(sender), text(plain));
    }

    void runHandlerReachesNotifyEvent()
    {
        const QString group = QStringLiteral("Qm1;Qm2");
        TQmControl *sender = place(*m_page, "TQmEdit", "Qm1", {{"SynControl", group}});
        TQmControl *receiver = place(*m_page, "TQmEdit", "Qm2", {{"SynControl", group}});
        setQuietly(sender, "甲");
        // The quiet write raised no event, so nothing has reached the receiver yet.
        QCOMPARE(text(receiver), QString());
        EventArgs args;
        // Running the handler by name with empty arguments performs the same propagation a change
        // event would.
        m_page->RunHandler("NotifyEvent", sender, args);
        QCOMPARE(text(receiver), QString("甲"));
    }

    // A combo as the designer places it binds its item choice to
    // ComboSelectTarget; the page as it opens the saved template runs it.
    // The combo is bound to a data object field, so its list holds the
    // stored values.
    void choosingAComboItemReachesTheGroup_data()
    {
        QTest::addColumn<QVariantMap>("partnerProperties");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sync partner") << QVariantMap() << "30";
        QTest::newRow("capitals") << QVariantMap{{"MoneyChange", "1"}} << AmountToCapitals(30);
    }
    void choosingAComboItemReachesTheGroup()
    {
        QFETCH(QVariantMap, partnerProperties);
        QFETCH(QString, expected);
        // The data object holds a kind 收款人 whose field 金额 has two stored values, 12 and 30, each
        // written through EncodeText.
        m_fixture->folder.write("Target.xml",
                                ("<Target><Kind><KindName>" + EncodeText("收款人") + "</KindName><Type>1</Type><Values>"
                                 "<Value><FieldName>" + EncodeText("金额") + "</FieldName><Field>" + EncodeText("12")
                                 + "</Field><Field>" + EncodeText("30") + "</Field></Value></Values></Kind></Target>")
                                    .toUtf8());
        loadStore();
        const QString group = QStringLiteral("Qm1;Qm2");
        partnerProperties.insert("SynControl", group);
        // The Target text binds Qm1 to the field 金额 of the kind 收款人, so the combo's list holds the
        // stored values.
        place(*m_page, "TQmEditComboBox", "Qm1", {{"SynControl", group}, {"Target", EncodeText("Qm1:收款人.金额|")}});
        place(*m_page, "TQmEdit", "Qm2", partnerProperties);
        const QString document = m_fixture->folder.path(QStringLiteral("Modal/combo.xml"));
        // The page is saved and then loaded, so the combo's item choice is bound the way a loaded
        // template binds it.
        m_page->SaveDocument(document, false);
        m_page->LoadDocument(document);
        // The controls are looked up again by name after loading instead of reusing the pointers
        // from placement.
        auto *combo = m_page->findChild<TQmControl *>("Qm1");
        TQmControl *partner = m_page->findChild<TQmControl *>("Qm2");
        QVERIFY(combo && partner);
        // Loading the template sends nothing to the group member.
        QCOMPARE(text(partner), QString());

        auto *list = qobject_cast<QComboBox *>(combo->Inner());
        list->setFocus();
        // F4 opens a QComboBox's popup from the keyboard.
        QTest::keyClick(list, Qt::Key_F4);
        QAbstractItemView *items = list->view();
        QVERIFY(items->isVisible());
        const QModelIndex chosen = list->model()->index(list->findText("30"), 0);
        QVERIFY(chosen.isValid());
        // The click lands on the centre of the row for "30" in the popup's viewport.
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualRect(chosen).center());
        // The combo shows the choice at once, while the partner is checked only after pending
        // events run.
        QCOMPARE(text(combo), QString("30"));
        // The change runs once the choice has been handled.
        QCoreApplication::processEvents();
        // A plain partner copies 30; a capitals partner gets AmountToCapitals(30).
        QCOMPARE(text(partner), expected);
    }

private:
    // Owns the view, the page and the program folder; reset in cleanup.
    std::unique_ptr<PageFixture> m_fixture;
    // Points into the fixture and is valid only from init until cleanup.
    TfrmPage *m_page = nullptr;
};

QTEST_MAIN(TestPropagation)
#include "tst_propagation.moc"
