/*
 * Drives the designer's binding panel through Qt Test. init builds a page of six controls in edit
 * mode, an attribute panel tied to a page designer, and the panel's set-target part. Each case
 * then drops the Target row down and works its kind box, field boxes and buttons as a clerk would.
 * Results are read back from the controls' decoded Target properties, from the rows the panel
 * shows, and from the designer's undo stack. Modal dialogs are answered through ModalAnswer
 * callbacks.
 */
#include "common/EncodedText.h"
#include "controls/TQmControl.h"
#include "designer/Editors.h"
#include "designer/PageDesign.h"
#include "designer/TextEditors.h"
#include "designer/Unt_AttrSet.h"
#include "objects/TargetChoice.h"
#include "objects/Unt_ChooseTarget.h"
#include "objects/Unt_SetTarget.h"
#include "page/PrintPipeline.h"
#include "page/Unt_Page.h"
#include "rtti/PropertyEngine.h"
#include "targets/TargetStore.h"
#include "tests/TestDialogs.h"
#include "tests/TestHelpers.h"
#include "tests/TestPage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace qm;

namespace {

QString targetOf(QObject *control)
{
    // Decodes, so the comparisons use the plain binding form.
    return DecodeText(ReadPropertyText(FindProperty(control, QStringLiteral("Target"))));
}

QString text(QObject *control)
{
    return ReadPropertyText(FindProperty(control, QStringLiteral("Text")));
}

// Opens the list of `box` and clicks the item showing `item`, as a clerk does.
void chooseItem(QComboBox *box, const QString &item)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F4);
    QAbstractItemView *items = box->view();
    // findText gives -1 when no item matches, which makes the index invalid and fails the check
    // below, naming the item.
    const QModelIndex index = box->model()->index(box->findText(item, Qt::MatchExactly), 0);
    QVERIFY2(index.isValid(), qPrintable(item));
    // Clicks the item's centre in the popup viewport, so the box's own change handling runs.
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualRect(index).center());
}

} // namespace

class TestBindingPanel : public QObject {
    Q_OBJECT

    std::unique_ptr<PageFixture> m_fixture;
    TfrmPage *m_page = nullptr;
    TfrmAttrSet *m_panel = nullptr;
    TPageDesign *m_design = nullptr;
    TfrmSetTarget *m_setTarget = nullptr;

    TQmPopEdit *targetEditor() const
    {
        // Picks the editor whose panel row has a Property child reading Target; null when the
        // panel shows no such row.
        for (QWidget *editor : m_panel->Editors())
            if (m_panel->RowOf(editor).firstChildElement("Property").text() == QLatin1String("Target"))
                return qobject_cast<TQmPopEdit *>(editor);
        return nullptr;
    }

    // Shows `control` in the panel and drops its binding row down.
    TQmPopEdit *openBindingOf(TQmControl *control)
    {
        m_panel->ShowProperties(control);
        TQmPopEdit *editor = targetEditor();
        if (!editor)
            return nullptr;
        // Dropping the Target row down is what shows the set-target panel for the control.
        editor->DropDown();
        return editor;
    }

    int rowOf(const QString &name) const
    {
        QTableWidget *rows = m_setTarget->Rows();
        // Matches on the first column's text; -1 when the control is not listed, as for the year
        // control.
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->item(row, 0)->text() == name)
                return row;
        return -1;
    }

    QString fieldShown(const QString &name) const
    {
        const int row = rowOf(name);
        // A marker for a missing row keeps it apart from a listed row whose field box is empty.
        return row < 0 ? QStringLiteral("(no row)") : m_setTarget->FieldBox(row)->currentText();
    }

private slots:
    void init()
    {
        RegisterEditorKinds();
        m_fixture = std::make_unique<PageFixture>();
        m_fixture->folder.write("Target.xml", PayeeStore());
        loadStore();
        // Installs the real chooser dialog, which f2ChoosesARecord and setUpOpensTheChooser answer
        // through ModalAnswer.
        InstallChooseTargetDialog();
        m_page = m_fixture->page;
        m_page->resize(800, 600);
        m_panel = new TfrmAttrSet(m_fixture->view.get());
        m_design = new TPageDesign(m_page, m_panel);
        m_setTarget = m_panel->SetTargetPanel();
        for (const char *name : {"Qm1", "Qm2", "Qm3"})
            PlaceControl(*m_page, "TQmEdit", name);
        // Qm4 starts bound to another kind, so the cases can check that binding Qm1 to Qm3 leaves
        // it alone.
        PlaceControl(*m_page, "TQmEdit", "Qm4")->setProperty("Target", EncodeText("Qm4:用途.默认字段|"));
        // A year control, which the panel is expected not to list.
        PlaceControl(*m_page, "TQmYear", "Qm5");
        PlaceControl(*m_page, "TQmEditComboBox", "Qm6");
        m_page->SetEditMode(true);
    }
    void cleanup()
    {
        m_fixture.reset();
    }

    // The clerk binds three edits to 收款人 through the panel; the year is not
    // offered; the control of another group keeps its binding.
    void bindingThreeEdits()
    {
        TQmControl *qm1 = m_page->ControlNamed("Qm1");
        TQmPopEdit *editor = openBindingOf(qm1);
        QVERIFY(editor);
        QVERIFY(m_setTarget->isVisible());
        // Five of the six controls are listed; the year control Qm5 is left out.
        QCOMPARE(m_setTarget->Rows()->rowCount(), 5);
        QCOMPARE(rowOf("Qm5"), -1);
        // The row of the control being edited is expected to carry this background colour.
        QCOMPARE(m_setTarget->Rows()->item(rowOf("Qm1"), 0)->background().color(), QColor(0xA6, 0xCA, 0xF0));

        chooseItem(m_setTarget->KindBox(), "收款人");
        // Four entries for the payee kind's three fields; the extra one is the empty choice used
        // below to unbind.
        QCOMPARE(m_setTarget->FieldBox(0)->count(), 4);
        chooseItem(m_setTarget->FieldBox(rowOf("Qm1")), "名称");
        chooseItem(m_setTarget->FieldBox(rowOf("Qm2")), "账号");
        chooseItem(m_setTarget->FieldBox(rowOf("Qm3")), "开户行");
        // Finds the confirm button by its caption; the same button is clicked again later in this
        // case.
        const auto ok = [this] {
            for (QPushButton *button : m_setTarget->findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("确定"))
                    return button;
            return static_cast<QPushButton *>(nullptr);
        }();
        QVERIFY(ok);
        QTest::mouseClick(ok, Qt::LeftButton);

        const QString binding = QStringLiteral("Qm1:收款人.名称|Qm2:收款人.账号|Qm3:收款人.开户行|");
        QVERIFY(!m_setTarget->isVisible());
        QCOMPARE(editor->text(), binding);
        for (const char *name : {"Qm1", "Qm2", "Qm3"})
            QCOMPARE(targetOf(m_page->ControlNamed(name)), binding);
        // Qm4's own binding and the unbound combo Qm6 are untouched.
        QCOMPARE(targetOf(m_page->ControlNamed("Qm4")), QString("Qm4:用途.默认字段|"));
        QCOMPARE(targetOf(m_page->ControlNamed("Qm6")), QString());

        // Opened again on Qm2 the rows show the group; Qm1 leaves it.
        openBindingOf(m_page->ControlNamed("Qm2"));
        QCOMPARE(fieldShown("Qm1"), QString("名称"));
        QCOMPARE(fieldShown("Qm2"), QString("账号"));
        // Qm4 is bound to another kind, so its field box shows nothing for this group.
        QCOMPARE(fieldShown("Qm4"), QString());
        // Choosing the empty item takes Qm1 out of the group, and the remaining members get the
        // shortened string.
        chooseItem(m_setTarget->FieldBox(rowOf("Qm1")), "");
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(targetOf(qm1), QString());
        QCOMPARE(targetOf(m_page->ControlNamed("Qm2")), QString("Qm2:收款人.账号|Qm3:收款人.开户行|"));
        QCOMPARE(targetOf(m_page->ControlNamed("Qm4")), QString("Qm4:用途.默认字段|"));

        // Each binding change is a step the clerk can take back.
        QUndoStack *undo = m_design->UndoStack();
        // Undoing every step, including the unbinding, leaves Qm1 to Qm3 unbound, so each panel
        // change went onto the designer's undo stack.
        while (undo->canUndo())
            undo->undo();
        for (const char *name : {"Qm1", "Qm2", "Qm3"})
            QCOMPARE(targetOf(m_page->ControlNamed(name)), QString());
    }

    // Choosing another kind empties the fields; the empty kind offers none.
    void anotherKindEmptiesTheFields()
    {
        for (const char *name : {"Qm1", "Qm2"})
            m_page->ControlNamed(name)->setProperty("Target", EncodeText("Qm1:收款人.名称|Qm2:收款人.账号|"));
        openBindingOf(m_page->ControlNamed("Qm1"));
        QCOMPARE(m_setTarget->KindBox()->currentText(), QString("收款人"));
        QCOMPARE(fieldShown("Qm2"), QString("账号"));
        chooseItem(m_setTarget->KindBox(), "用途");
        // Switching kind clears the field already chosen.
        QCOMPARE(fieldShown("Qm2"), QString());
        // The 用途 kind has one field, plus the empty entry.
        QCOMPARE(m_setTarget->FieldBox(0)->count(), 2);
        chooseItem(m_setTarget->KindBox(), "");
        // The empty kind offers no entries at all.
        QCOMPARE(m_setTarget->FieldBox(0)->count(), 0);
        chooseItem(m_setTarget->KindBox(), "收款人");
        // Going back to the stored kind shows Qm2's field again.
        QCOMPARE(fieldShown("Qm2"), QString("账号"));
    }

    // F2 in a bound edit opens the chooser on the binding's kind; the record
    // chosen there fills every edit of the group.
    void f2ChoosesARecord()
    {
        const QString binding = EncodeText("Qm1:收款人.名称|Qm2:收款人.账号|Qm3:收款人.开户行|");
        for (const char *name : {"Qm1", "Qm2", "Qm3"})
            m_page->ControlNamed(name)->setProperty("Target", binding);
        m_page->SetEditMode(false);
        TQmControl *account = m_page->ControlNamed("Qm2");
        account->Inner()->setFocus();
        // Answers the dialog once it is shown: Down moves the selection one row, then 确定 accepts
        // it, so the second record is expected.
        ModalAnswer<TfrmChooseTarget> answer([](TfrmChooseTarget *dialog) {
            QTest::keyClick(dialog->findChild<QTableView *>(), Qt::Key_Down);
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("确定"))
                    QTest::mouseClick(button, Qt::LeftButton);
        });
        QTest::keyClick(account->Inner(), Qt::Key_F2);
        // Confirms the dialog really appeared and was answered.
        QVERIFY(answer.done());
        QCOMPARE(text(m_page->ControlNamed("Qm1")), QString("乙公司"));
        QCOMPARE(text(account), QString("222"));
        QCOMPARE(text(m_page->ControlNamed("Qm3")), QString("农行"));
    }

    // Scrolling the rows with the wheel binds nothing: a field's choice turns
    // with the wheel only while the clerk works in it, and the wheel never
    // puts the clerk there.
    void wheelTurnsOnlyTheFieldInWork()
    {
        openBindingOf(m_page->ControlNamed("Qm1"));
        chooseItem(m_setTarget->KindBox(), "收款人");
        QComboBox *field = m_setTarget->FieldBox(rowOf("Qm2"));
        // A field box must not take focus from the wheel, or scrolling the rows would focus it and
        // change its field.
        QVERIFY(field->focusPolicy() != Qt::WheelFocus);
        m_setTarget->KindBox()->setFocus();
        // The wheel turn on a box the clerk is not working in is expected to do nothing, leaving
        // its field empty.
        QVERIFY(!TurnWheel(field));
        QCOMPARE(fieldShown("Qm2"), QString());
        field->setFocus();
        // Focus may arrive only after the event loop runs, hence the retrying check.
        QTRY_VERIFY(field->hasFocus());
        TurnWheel(field);
        // One turn from the empty entry moves to the first field, 名称.
        QCOMPARE(fieldShown("Qm2"), QString("名称"));
    }

    // 设置 closes the drop-down and opens the chooser for keeping the data.
    void setUpOpensTheChooser()
    {
        openBindingOf(m_page->ControlNamed("Qm1"));
        QPushButton *setUp = nullptr;
        for (QPushButton *button : m_setTarget->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("设置"))
                setUp = button;
        QVERIFY(setUp);
        QString title;
        ModalAnswer<TfrmChooseTarget> answer([&title](TfrmChooseTarget *dialog) {
            title = dialog->windowTitle();
            // Rejecting the dialog lets the click return; only the title matters here.
            dialog->reject();
        });
        QTest::mouseClick(setUp, Qt::LeftButton);
        QVERIFY(answer.done());
        QCOMPARE(title, QString("选择对象"));
        // The drop-down has closed as well.
        QVERIFY(!m_setTarget->isVisible());
    }
};

QTEST_MAIN(TestBindingPanel)
#include "tst_bindingpanel.moc"
