#include "controls/TQmCheck.h"
#include "controls/TQmCurEdit.h"
#include "controls/TQmEdit.h"
#include "controls/TQmImage.h"
#include "designer/Editors.h"
#include "designer/PageDesign.h"
#include "designer/ProposedFields.h"
#include "designer/Unt_AttrSet.h"
#include "page/Unt_Page.h"
#include "scan/FieldProposals.h"
#include "tests/TestPage.h"
#include "tools/formgen/GeneratedForms.h"

#include <QBuffer>
#include <QTest>
#include <QUndoStack>

using namespace qm;
using namespace formgen;

Q_DECLARE_METATYPE(formgen::Layout)

namespace {

Look plainLook(double dpi)
{
    Look look;
    look.name = QStringLiteral("plain");
    look.dpi = dpi;
    return look;
}

QString describe(const TrueField &field)
{
    return QStringLiteral("%1 %2 at %3,%4")
        .arg(ProposedKindName(field.kind), field.label)
        .arg(field.area.x(), 0, 'f', 1)
        .arg(field.area.y(), 0, 'f', 1);
}

QByteArray jpegOf(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 90);
    return bytes;
}

} // namespace

class TestFieldProposals : public QObject {
    Q_OBJECT

private slots:
    // Every value area of the small forms is proposed with a fitting kind,
    // and nothing in a title, a number, a signature or a stamp area.
    void proposesEveryValueAreaAndNothingElse_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<int>("variant");
        QTest::newRow("label and value cells, signatures, a stamp") << Layout::Pairs << 0;
        QTest::newRow("money grid, capitals, a date") << Layout::Money << 1;
        QTest::newRow("column table") << Layout::Table << 2;
        QTest::newRow("underlines, no line, check boxes, a date") << Layout::Lines << 3;
    }
    void proposesEveryValueAreaAndNothingElse()
    {
        QFETCH(Layout, layout);
        QFETCH(int, variant);
        const Form form = DrawForm(layout, variant, plainLook(200));
        const QList<FieldProposal> proposals = ProposeFields(form.picture, form.pixelsPerMM);
        QStringList missed;
        for (const TrueField &field : form.fields)
            if (std::none_of(proposals.begin(), proposals.end(), [&](const FieldProposal &p) { return Finds(p, field); }))
                missed << describe(field);
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(u'\n')));
        for (const FieldProposal &p : proposals)
            for (const QRectF &forbidden : form.forbidden)
                QVERIFY2(!forbidden.contains(p.area.center()), qPrintable(p.name));
        QSet<QString> names;
        for (const FieldProposal &p : proposals)
            names.insert(p.name);
        QCOMPARE(names.size(), proposals.size());
    }

    // A money grid is one field with its boxes and pitch, spelt out by the
    // capitals beside it; the table's fields are named by column and row.
    void namesAndLinksFollowTheForm()
    {
        const Form money = DrawForm(Layout::Money, 1, plainLook(200));
        const QList<FieldProposal> proposals = ProposeFields(money.picture, money.pixelsPerMM);
        const auto grid = std::find_if(proposals.begin(), proposals.end(),
                                       [](const FieldProposal &p) { return p.kind == ProposedKind::AmountGrid; });
        QVERIFY(grid != proposals.end());
        const auto truth = std::find_if(money.fields.begin(), money.fields.end(),
                                        [](const TrueField &f) { return f.kind == ProposedKind::AmountGrid; });
        QCOMPARE(grid->cells, truth->cells);
        QVERIFY(std::abs(grid->cellPitch - truth->area.width() / truth->cells) < 0.15);
        const auto capitals = std::find_if(proposals.begin(), proposals.end(),
                                           [&](const FieldProposal &p) { return p.name == grid->capitalsName; });
        QVERIFY(capitals != proposals.end());
        QCOMPARE(capitals->kind, ProposedKind::AmountCapitals);

        const Form table = DrawForm(Layout::Table, 2, plainLook(200));
        QStringList names;
        for (const FieldProposal &p : ProposeFields(table.picture, table.pixelsPerMM))
            names << p.name;
        QVERIFY2(names.contains(QStringLiteral("品名1")) && names.contains(QStringLiteral("单价3")),
                 qPrintable(names.join(u' ')));
    }

    void aBlankPictureAsksForNothing()
    {
        QImage blank(600, 400, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QVERIFY(ProposeFields(blank, 4).isEmpty());
        QVERIFY(ProposeFields(QImage(), 4).isEmpty());
    }

    // The proposals become real fields of the page: one undo step, names
    // kept unique, the grid linked to its capitals; proposing again after
    // that offers nothing the fields cover.
    void acceptedProposalsBecomeFieldsInOneStep()
    {
        RegisterEditorKinds();
        PageFixture fixture;
        TfrmPage *page = fixture.page;
        const Form form = DrawForm(Layout::Money, 1, plainLook(150));
        auto *background = qobject_cast<TQmImage *>(PlaceControl(*page, QStringLiteral("TQmImage"), QStringLiteral("Qm1")));
        QVERIFY(background->SetPictureBytes(jpegOf(form.picture)));
        background->setIsBack(1);
        background->setStretch(true);
        background->setMMLeft(5);
        background->setMMTop(5);
        background->setMMWidth(form.size.width());
        background->setMMHeight(form.size.height());
        PlaceControl(*page, QStringLiteral("TQmEdit"), QStringLiteral("用途"));

        const QList<FieldProposal> proposals = ProposeFieldsFromBackground(*page);
        QVERIFY(!proposals.isEmpty());
        // The picture lies 5 mm in: so do the proposals.
        const auto truth = std::find_if(form.fields.begin(), form.fields.end(),
                                        [](const TrueField &f) { return f.kind == ProposedKind::AmountGrid; });
        QVERIFY(std::any_of(proposals.begin(), proposals.end(), [&](const FieldProposal &p) {
            return p.kind == ProposedKind::AmountGrid && truth->area.translated(5, 5).contains(p.area.center());
        }));

        auto *panel = new TfrmAttrSet(fixture.view.get());
        TPageDesign design(page, panel);
        page->SetEditMode(true);
        const int before = int(page->ControlsInDocumentOrder().size());
        const QList<TQmControl *> added = AddProposedFields(design, proposals);
        QCOMPARE(added.size(), proposals.size());
        QCOMPARE(design.UndoStack()->count(), 1);
        QStringList names;
        for (const TQmControl *control : page->ControlsInDocumentOrder())
            names << control->Name().toLower();
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        QVERIFY(names.contains(QStringLiteral("用途2")));
        TQmCurEdit *grid = nullptr;
        for (TQmControl *control : added)
            if (auto *g = qobject_cast<TQmCurEdit *>(control))
                grid = g;
        QVERIFY(grid);
        QCOMPARE(grid->DigitalNumber(), truth->cells);
        auto *capitals = qobject_cast<TQmEdit *>(page->ControlNamed(grid->ResponseControl()));
        QVERIFY(capitals);
        QCOMPARE(capitals->MoneyEdit(), grid->Name());

        QVERIFY(UncoveredProposals(*page, proposals).isEmpty());
        design.UndoStack()->undo();
        QCOMPARE(int(page->ControlsInDocumentOrder().size()), before);
        QCOMPARE(UncoveredProposals(*page, proposals).size(), proposals.size());
    }
};

QTEST_MAIN(TestFieldProposals)
#include "tst_fieldproposals.moc"
