/*
 * Checks the name dialog TfrmSave through its widgets: blank names are refused with a message and
 * the dialog stays open, other names are accepted and kept exactly as typed, and the optional key
 * filter drops characters while typing and pasting. Enter and Esc act as 确定 and 取消, and the dialog
 * opens centred on its parent. Each test builds a fresh Dialog fixture, drives the line edit and
 * buttons with simulated input, and reads the outcome from visibility and result().
 */
#include "objects/Unt_Save.h"
#include "tests/TestDialogs.h"
#include "tests/TestProgramFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace qm;

namespace {


// Types text key by key, as a keyboard (or an input method that sends keys)
// would; QTest::keyClicks knows only ASCII.
void type(QWidget *widget, const QString &text)
{
    // Each QChar is sent as its own key event carrying that character as text, so the edit
    // receives CJK and ideographic-space input.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Built as title, icon number and text joined by bars, matching the string the tests expect
// AnsweringMessage to return when the refusal box appears.
const QString kRefusal = QStringLiteral("提示|%1|请输入名称！").arg(int(QMessageBox::Information));

struct Dialog {
    // Declared first, so it is built before the dialog and destroyed after it; edit, ok and cancel
    // likewise depend on dialog being declared above them.
    TestProgramFolder folder;
    TfrmSave dialog{QStringLiteral("新增分类")};
    QLineEdit *edit = dialog.findChild<QLineEdit *>(QStringLiteral("edtValue"));
    QPushButton *ok = dialog.findChild<QPushButton *>(QStringLiteral("btnOk"));
    QPushButton *cancel = dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"));

    Dialog()
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The window is made active so the focus set on the next line sticks and key clicks go to
        // the focused widget.
        QApplication::setActiveWindow(&dialog);
        edit->setFocus();
    }
    // Where the dialog ended: "open", "ok" or "cancel".
    QString state() const
    {
        if (dialog.isVisible())
            return QStringLiteral("open");
        // A closed dialog with a result other than Accepted counts as "cancel".
        return dialog.result() == QDialog::Accepted ? QStringLiteral("ok") : QStringLiteral("cancel");
    }
};

} // namespace

class TestNameDialog : public QObject {
    Q_OBJECT
private slots:
    void blankNamesAreRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("empty, 确定") << QString() << false;
        QTest::newRow("blanks, 确定") << QStringLiteral("   ") << false;
        QTest::newRow("blanks, Enter") << QStringLiteral("   ") << true;
        QTest::newRow("ideographic blank") << QStringLiteral("\u3000") << false;
        QTest::newRow("tab and blanks") << QStringLiteral(" \t ") << true;
    }
    void blankNamesAreRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        Dialog d;
        d.edit->setText(typed);
        const QString shown = AnsweringMessage([&] {
            if (byEnter)
                QTest::keyClick(d.edit, Qt::Key_Return);
            else
                QTest::mouseClick(d.ok, Qt::LeftButton);
        });
        QCOMPARE(shown, kRefusal);
        QCOMPARE(d.state(), QStringLiteral("open"));
        // The refused text stays in the dialog untrimmed, e.g. "   " is still "   ".
        QCOMPARE(d.dialog.Text(), typed);
    }

    void namesAreAcceptedAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << QStringLiteral("银行票据") << QStringLiteral("银行票据");
        // Text() keeps the raw input while TrimmedName strips only outer blanks, so "  银行 票据 " is
        // stored as "银行 票据" with its inner blank kept.
        QTest::newRow("blanks around") << QStringLiteral("  银行 票据 ") << QStringLiteral("银行 票据");
        QTest::newRow("ideographic blanks around") << QStringLiteral("\u3000进账单\u3000") << QStringLiteral("进账单");
    }
    void namesAreAcceptedAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Dialog d;
        type(d.edit, typed);
        QCOMPARE(AnsweringMessage([&] { QTest::mouseClick(d.ok, Qt::LeftButton); }), QString());
        QCOMPARE(d.state(), QStringLiteral("ok"));
        QCOMPARE(d.dialog.Text(), typed);
        QCOMPARE(TfrmSave::TrimmedName(d.dialog.Text()), stored);
    }

    void presetTextIsShownAndKept()
    {
        Dialog d;
        d.dialog.SetText(QStringLiteral("工商银行进账单"));
        QCOMPARE(d.edit->text(), QStringLiteral("工商银行进账单"));
        // Enter alone accepts the preset text, with nothing typed.
        QTest::keyClick(d.edit, Qt::Key_Return);
        QCOMPARE(d.state(), QStringLiteral("ok"));
        QCOMPARE(d.dialog.Text(), QStringLiteral("工商银行进账单"));
    }

    void nameKeyFilter_data()
    {
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QString>("result");
        QTest::newRow("attached") << true << QStringLiteral("abc");
        // keyClicks is enough here because the input is ASCII; with the filter attached, '.' and
        // ':' are dropped and "a.b:c" becomes "abc".
        QTest::newRow("not attached") << false << QStringLiteral("a.b:c");
    }
    void nameKeyFilter()
    {
        QFETCH(bool, filtered);
        QFETCH(QString, result);
        Dialog d;
        if (filtered)
            d.dialog.AttachNameKeyFilter();
        QTest::keyClicks(d.edit, QStringLiteral("a.b:c"));
        QCOMPARE(d.edit->text(), result);
    }

    void filterAlsoCleansPastedText()
    {
        Dialog d;
        d.dialog.AttachNameKeyFilter();
        type(d.edit, QStringLiteral("收款人"));
        // Position 2 falls between 款 and 人, so the paste lands there.
        d.edit->setCursorPosition(2);
        QApplication::clipboard()->setText(QStringLiteral("x:y.z"));
        QTest::keySequence(d.edit, QKeySequence::Paste);
        // The pasted "x:y.z" is cleaned to "xyz" before insertion.
        QCOMPARE(d.edit->text(), QStringLiteral("收款xyz人"));
        // The caret stays right after what was pasted.
        type(d.edit, QStringLiteral("w"));
        QCOMPARE(d.edit->text(), QStringLiteral("收款xyzw人"));
    }

    void keysActAsTheButtons_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("state");
        QTest::newRow("Enter in the edit") << "edit" << int(Qt::Key_Return) << "ok";
        QTest::newRow("keypad Enter in the edit") << "edit" << int(Qt::Key_Enter) << "ok";
        // Enter yields "ok" even while 取消 has focus.
        QTest::newRow("Enter on 取消") << "cancel" << int(Qt::Key_Return) << "ok";
        QTest::newRow("Esc in the edit") << "edit" << int(Qt::Key_Escape) << "cancel";
        QTest::newRow("Esc on 确定") << "ok" << int(Qt::Key_Escape) << "cancel";
    }
    void keysActAsTheButtons()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(QString, state);
        Dialog d;
        type(d.edit, QStringLiteral("转账支票"));
        // The static_cast gives both branches of the conditional a common pointer type, QWidget *.
        QWidget *focused = focus == "edit" ? static_cast<QWidget *>(d.edit) : focus == "ok" ? d.ok : d.cancel;
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key(key));
        QCOMPARE(d.state(), state);
    }

    void cancelButtonCancels()
    {
        Dialog d;
        type(d.edit, QStringLiteral("转账支票"));
        QTest::mouseClick(d.cancel, Qt::LeftButton);
        QCOMPARE(d.state(), QStringLiteral("cancel"));
    }

    void opensCentredOnItsWindow()
    {
        TestProgramFolder folder;
        QWidget window;
        window.setGeometry(40, 30, 700, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TfrmSave dialog(QStringLiteral("修改"), &window);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("修改"));
        // A tolerance of one pixel allows for integer rounding when the centres are computed.
        QVERIFY(qAbs(dialog.geometry().center().x() - window.geometry().center().x()) <= 1);
        QVERIFY(qAbs(dialog.geometry().center().y() - window.geometry().center().y()) <= 1);
        QCOMPARE(dialog.size(), QSize(398, 162));
        // Focus starts in the edit without any setFocus call, unlike in the fixture.
        QCOMPARE(QApplication::focusWidget(), dialog.findChild<QLineEdit *>(QStringLiteral("edtValue")));
    }
};

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestNameDialog)
#include "tst_namedialog.moc"
