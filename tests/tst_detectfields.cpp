#include "controls/TQmImage.h"
#include "designer/DetectFields.h"
#include "designer/Editors.h"
#include "designer/PageDesign.h"
#include "designer/Unt_AttrSet.h"
#include "page/Unt_Page.h"
#include "tests/TestDialogs.h"
#include "tests/TestHelpers.h"
#include "tests/TestPage.h"
#include "tools/formgen/GeneratedForms.h"

#include <QAction>
#include <QBuffer>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QUndoStack>

using namespace qm;

namespace {

FieldProposal proposal(ProposedKind kind, const QString &name, const QRectF &area, const QString &capitals = {})
{
    FieldProposal made;
    made.kind = kind;
    made.name = name;
    made.area = area;
    made.capitalsName = capitals;
    return made;
}

// A grid whose amount a capitals field spells out, and a payee field, on a
// 200 × 100 mm picture that lies 10 mm right of the page's left edge.
QList<FieldProposal> slipProposals()
{
    return {proposal(ProposedKind::AmountGrid, "金额", QRectF(120, 40, 60, 10), "大写金额"),
            proposal(ProposedKind::AmountCapitals, "大写金额", QRectF(40, 40, 70, 10)),
            proposal(ProposedKind::Text, "收款人", QRectF(40, 15, 100, 10))};
}

QImage formPicture()
{
    QImage picture(800, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

QStringList names(const QList<FieldProposal> &proposals)
{
    QStringList found;
    for (const FieldProposal &proposal : proposals)
        found << proposal.name + u'>' + proposal.capitalsName;
    return found;
}

void retype(QTableWidget *table, int row, const QString &name)
{
    const QRect cell = table->visualItemRect(table->item(row, 0));
    // Qt's test double-click comes without the press before it.
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, cell.center() + QPoint(20, 0));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center() + QPoint(20, 0));
    auto *editor = table->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    // Chinese comes from the input method, not as key presses.
    QInputMethodEvent typed;
    typed.setCommitString(name);
    QApplication::sendEvent(editor, &typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // The list takes the typed name on its next turn.
    QTRY_COMPARE(table->item(row, 0)->text(), name);
}

} // namespace

class TestDetectFields : public QObject {
    Q_OBJECT

    std::unique_ptr<TfrmDetectFields> dialog(std::function<QString(const QString &)> refusal = {})
    {
        if (!refusal)
            refusal = [](const QString &) { return QString(); };
        auto made = std::make_unique<TfrmDetectFields>(nullptr, formPicture(), QRectF(10, 0, 200, 100),
                                                       slipProposals(), refusal);
        made->show();
        made->activateWindow();
        if (!QTest::qWaitForWindowActive(made.get()))
            qFatal("the dialog did not show");
        return made;
    }

private slots:
    void initTestCase()
    {
        RegisterEditorKinds();
    }

    // Every proposal is framed where it lies on the picture; its tick box
    // there ticks and unticks the row, a click in the frame picks the row, and
    // a grid keeps naming its capitals field through a rename and loses it
    // when the field is left out.
    void theClerkChoosesAndRenames()
    {
        auto shown = dialog();
        ProposalView *view = shown->viewer;
        // 800 px for 200 mm: 4 px a millimetre; the picture starts at 10 mm.
        QCOMPARE(view->FrameOf(2), QRect(120, 60, 400, 40));
        QCOMPARE(shown->lblCount->text(), QStringLiteral("共 3 个字段，已选 3 个"));

        QTest::mouseClick(view, Qt::LeftButton, {}, view->TickBoxOf(1).center());
        QCOMPARE(shown->lblCount->text(), QStringLiteral("共 3 个字段，已选 2 个"));
        QCOMPARE(names(shown->Accepted()), QStringList({"金额>", "收款人>"}));

        QTest::mouseClick(view, Qt::LeftButton, {}, view->FrameOf(2).center());
        QCOMPARE(shown->tblFields->currentRow(), 2);

        QTest::mouseClick(view, Qt::LeftButton, {}, view->TickBoxOf(1).center());
        retype(shown->tblFields, 1, "人民币大写");
        QCOMPARE(names(shown->Accepted()), QStringList({"金额>人民币大写", "人民币大写>", "收款人>"}));

        QTest::mouseClick(shown->btnNone, Qt::LeftButton);
        QVERIFY(!shown->btnOK->isEnabled());
        QTest::mouseClick(shown->btnAll, Qt::LeftButton);
        QCOMPARE(shown->Accepted().size(), 3);
    }

    // Names the page could not take are refused with the reason, and the
    // dialog stays open until they are mended.
    void namesThePageCannotTakeAreRefused_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << 2 << "" << "第 3 个字段没有名称，请填上名称。";
        QTest::newRow("twice") << 2 << "金额" << "名称“金额”用了不止一次，请换一个名称。";
        QTest::newRow("twice in other letter case") << 2 << "amount" << "名称“amount”用了不止一次，请换一个名称。";
        QTest::newRow("taken on the page") << 2 << "Qm1" << "名称“Qm1”已被其他控件使用，请换一个名称。";
    }
    void namesThePageCannotTakeAreRefused()
    {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QString, message);
        auto shown = dialog([](const QString &name) {
            return name.compare("qm1", Qt::CaseInsensitive) == 0
                ? QStringLiteral("名称“%1”已被其他控件使用，请换一个名称。").arg(name)
                : QString();
        });
        retype(shown->tblFields, 0, "AMOUNT");
        retype(shown->tblFields, row, name);
        if (name == "金额")
            retype(shown->tblFields, 0, "金额");

        const QString said = AnsweringMessage([&] { QTest::mouseClick(shown->btnOK, Qt::LeftButton); });
        QCOMPARE(said.section(u'|', 2), message);
        QVERIFY(shown->isVisible());

        // Leaving the field out is a way to mend it too.
        QTest::mouseClick(shown->viewer, Qt::LeftButton, {}, shown->viewer->TickBoxOf(row).center());
        QCOMPARE(AnsweringMessage([&] { QTest::mouseClick(shown->btnOK, Qt::LeftButton); }), QString());
        QCOMPARE(shown->result(), int(QDialog::Accepted));
    }

    // In edit mode the command looks at the form behind the page: the clerk
    // leaves one proposal out and takes the rest as one step; asked again,
    // only what no field covers is proposed. Without a picture it says so.
    void theCommandProposesWhatNoFieldCovers()
    {
        PageFixture fixture;
        auto *panel = new TfrmAttrSet(fixture.view.get());
        TPageDesign design(fixture.page, panel);
        fixture.page->SetEditMode(true);
        auto *detect = design.findChild<QAction *>(QStringLiteral("actDetectFields"));
        QVERIFY(detect);
        QVERIFY(design.ArrangeBar()->actions().contains(detect));
        QVERIFY(design.pmTabOrder()->actions().contains(detect));

        QCOMPARE(AnsweringMessage([&] { detect->trigger(); }).section(u'|', 2),
                 QStringLiteral("这个模板还没有底图：请先放上表格的扫描图片，并把它设为底图。"));

        formgen::Look look;
        look.dpi = 150;
        const formgen::Form form = formgen::DrawForm(formgen::Layout::Money, 1, look);
        auto *background = qobject_cast<TQmImage *>(PlaceControl(*fixture.page, "TQmImage", "Form"));
        QVERIFY(background->SetPictureBytes(JpegOf(form.picture, 90)));
        background->setIsBack(1);
        background->setStretch(true);
        background->setMMWidth(form.size.width());
        background->setMMHeight(form.size.height());

        int offered = 0;
        QString leftOut;
        {
            ModalAnswer<TfrmDetectFields> answer([&](TfrmDetectFields *dialog) {
                offered = dialog->tblFields->rowCount();
                leftOut = dialog->tblFields->item(0, 0)->text();
                QTest::mouseClick(dialog->viewer, Qt::LeftButton, {}, dialog->viewer->TickBoxOf(0).center());
                QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
            });
            detect->trigger();
            QVERIFY(answer.done());
        }
        QVERIFY(offered > 1);
        QCOMPARE(design.UndoStack()->count(), 1);
        QCOMPARE(design.UndoStack()->undoText(), QStringLiteral("从底图识别字段"));
        QCOMPARE(int(fixture.page->ControlsInDocumentOrder().size()), 1 + offered - 1);
        QVERIFY(!fixture.page->ControlNamed(leftOut));

        QStringList second;
        {
            ModalAnswer<TfrmDetectFields> answer([&](TfrmDetectFields *dialog) {
                for (int row = 0; row < dialog->tblFields->rowCount(); ++row)
                    second << dialog->tblFields->item(row, 0)->text();
                QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
            });
            detect->trigger();
            QVERIFY(answer.done());
        }
        QCOMPARE(second, QStringList{leftOut});
        QCOMPARE(design.UndoStack()->count(), 1);
    }
};

QTEST_MAIN(TestDetectFields)
#include "tst_detectfields.moc"
