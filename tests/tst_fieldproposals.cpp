/*
 * Tests that a scanned form turns into proposed fields and templates in three ways: the
 * command-line detect mode run as a separate process, ProposeFields on drawn forms whose true
 * fields are known, and the designer step that adds proposals to a page. DrawForm supplies each
 * form: its picture, its size, its pixels per millimetre, the true fields and the forbidden areas.
 * Each test therefore compares what is proposed against a known answer. init builds a fresh
 * PageFixture and copies the built program into its folder so that runProgram can start it from
 * there, and cleanup drops the fixture.
 */
#include "controls/TQmCheck.h"
#include "controls/TQmCurEdit.h"
#include "controls/TQmEdit.h"
#include "controls/TQmImage.h"
#include "designer/Editors.h"
#include "designer/PageDesign.h"
#include "designer/ProposedFields.h"
#include "designer/Unt_AttrSet.h"
#include "page/TemplateDocument.h"
#include "page/Unt_Page.h"
#include "scan/FieldProposals.h"
#include "tests/TestHelpers.h"
#include "tests/TestPage.h"
#include "tools/formgen/GeneratedForms.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QUndoStack>

using namespace qm;
using namespace formgen;

// Registers Layout with the meta-type system so that QTest::addColumn<Layout> and QFETCH can carry
// it as a data column.
Q_DECLARE_METATYPE(formgen::Layout)

namespace {

// Returns a Look with only a name and a resolution set, leaving everything else at Look's
// defaults; the tests pass 150 or 200 dpi.
Look plainLook(double dpi)
{
    Look look;
    look.name = QStringLiteral("plain");
    look.dpi = dpi;
    return look;
}

// Builds the text for one missed field in a failure message: the kind name, the label and the
// area's x and y to one decimal, such as "... at 12.0,34.5".
QString describe(const TrueField &field)
{
    return QStringLiteral("%1 %2 at %3,%4")
        .arg(ProposedKindName(field.kind), field.label)
        .arg(field.area.x(), 0, 'f', 1)
        .arg(field.area.y(), 0, 'f', 1);
}

} // namespace

// Each private slot is one test; QTest calls init before and cleanup after every test function and
// every data row.
class TestFieldProposals : public QObject {
    Q_OBJECT

    std::unique_ptr<PageFixture> m_cli;

    // Holds the result of one program run: the exit code, or -1 when the process did not exit
    // normally, and both output streams decoded as UTF-8.
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // The built program, copied into the fixture's program folder, run as
    // a script runs it.
    Run runProgram(const QStringList &arguments)
    {
        // Collects the exit status and both output streams of one run so each test can check them.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points XDG_DATA_HOME into the fixture folder, so what the program keeps under its data
        // home goes there.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_cli->folder.path("xdg"));
        // Removes DISPLAY so the program runs without a display, as it would from a script on a
        // headless machine.
        environment.remove(QStringLiteral("DISPLAY"));
        process.setProcessEnvironment(environment);
        process.start(m_cli->folder.path("Qm418Print"), arguments);
        // Waits up to 60 seconds; a hang ends the whole test run through qFatal instead of failing
        // just one row.
        if (!process.waitForFinished(60000))
            qFatal("the program did not finish");
        // A crash yields -1, which can never equal an expected exit code such as 0, 1 or 2.
        return Run{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                   QString::fromUtf8(process.readAllStandardOutput()),
                   QString::fromUtf8(process.readAllStandardError())};
    }

private slots:
    void init()
    {
        // Gives each test a fresh fixture, so one test's files never reach another.
        m_cli = std::make_unique<PageFixture>();
        // QM_EXECUTABLE is the built program's path; it is copied under the fixed name that
        // runProgram starts.
        QVERIFY(QFile::copy(QStringLiteral(QM_EXECUTABLE), m_cli->folder.path("Qm418Print")));
    }
    void cleanup()
    {
        m_cli.reset();
    }

    // A scan becomes a template of its paper's size that the reader opens:
    // the scan behind, shown and not printed, and the proposed fields.
    void detectWritesATemplateOfTheScan_data()
    {
        // Each row may add a --size pair to the arguments and gives the paper size expected in
        // return.
        QTest::addColumn<QStringList>("size");
        QTest::addColumn<QSizeF>("paper");
        // An empty argument list leaves the paper size to be worked out from the scan, and the
        // empty QSizeF tells the test body to compute it.
        QTest::newRow("size from the scan's resolution") << QStringList() << QSizeF();
        QTest::newRow("size given") << QStringList{"--size", "200x126.5"} << QSizeF(200, 126.5);
    }
    void detectWritesATemplateOfTheScan()
    {
        QFETCH(QStringList, size);
        QFETCH(QSizeF, paper);
        // Draws money variant 2 at 150 dpi, which must come out at 190 x 120 mm; the size is
        // checked first so that a change in the generator shows up here.
        Look look;
        look.dpi = 150;
        const Form form = DrawForm(Layout::Money, 2, look);
        QCOMPARE(form.size, QSizeF(190, 120));
        QImage scan = form.picture;
        // Stores 150 dpi in the PNG as dots per metre: 150 / 0.0254 = 5905.5..., rounded to 5906,
        // which the program reads back as the scan's resolution.
        scan.setDotsPerMeterX(int(std::lround(look.dpi / 0.0254)));
        scan.setDotsPerMeterY(int(std::lround(look.dpi / 0.0254)));
        QVERIFY(scan.save(m_cli->folder.path("scan.png")));
        const QString out = m_cli->folder.path("detected.xml");
        // Passes the detect arguments plus the optional --size pair from the data row.
        const Run result = runProgram(QStringList{"--detect", m_cli->folder.path("scan.png"), "--out", out} + size);
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        // On success the run must print this text on standard output.
        QVERIFY2(result.out.contains(QStringLiteral("已识别")), qPrintable(result.out));

        // Reads the written template into the fixture's page to check what it holds.
        TfrmPage &page = *m_cli->page;
        ReadTemplateDocument(page, out);
        // Without a size the page is as large as the scan's pixels at its
        // resolution (the form's paper and a fraction of a pixel).
        if (paper.isEmpty())
            paper = QSizeF(scan.width(), scan.height()) * 1000.0 / scan.dotsPerMeterX();
        // Both sides must match within 0.006 mm; at 5906 dots per metre, W pixels give W * 1000 /
        // 5906 mm.
        QVERIFY(std::abs(page.MMWidth() - paper.width()) < 0.006);
        QVERIFY(std::abs(page.MMHeight() - paper.height()) < 0.006);
        // Expects exactly one picture, the scan: placed as background (IsBack 1), not printed
        // (IsPrint 0) and at the form picture's pixel size.
        const QList<TQmImage *> pictures = page.findChildren<TQmImage *>();
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures.first()->IsBack(), 1);
        QCOMPARE(pictures.first()->IsPrint(), 0);
        QCOMPARE(pictures.first()->Picture().size(), form.picture.size());
        // The money grid must become one TQmCurEdit whose ResponseControl names a linked control,
        // so the link is written into the template.
        const QList<TQmCurEdit *> grids = page.findChildren<TQmCurEdit *>();
        QCOMPARE(grids.size(), 1);
        QVERIFY(!grids.first()->ResponseControl().isEmpty());
        // The page must hold more controls than the form has true fields, because the background
        // picture counts as a control too.
        QVERIFY(page.ControlsInDocumentOrder().size() > form.fields.size());
    }

    // Each row gives the arguments, the exact exit code (2 for bad arguments, 1 for an unreadable
    // picture) and a piece of the text expected on standard error; SCAN, MISSING and T.xml are
    // swapped for fixture paths before the run.
    void detectRefusesWhatItCannotUse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no output") << QStringList{"--detect", "SCAN"} << 2 << QStringLiteral("缺少 --out 模板文件。");
        QTest::newRow("a print besides") << QStringList{"--detect", "SCAN", "--out", "T.xml", "--pdf", "X.pdf"} << 2
                                         << QStringLiteral("--detect 只能和 --size、--out、--folder 一起使用。");
        QTest::newRow("size without detect") << QStringList{"--print", "银行/进账单", "--size", "10x10"} << 2
                                             << QStringLiteral("--size 和 --out 只能和 --detect 一起使用。");
        QTest::newRow("a size that is none") << QStringList{"--detect", "SCAN", "--size", "A5", "--out", "T.xml"} << 2
                                             << QStringLiteral("纸张大小“A5”不对");
        QTest::newRow("no picture") << QStringList{"--detect", "MISSING", "--out", "T.xml"} << 1
                                    << QStringLiteral("无法读取扫描图");
        // Needs the wide scan drawn in the test body and gives no --size: 4000 / 96 * 25.4 is
        // about 1058 mm.
        QTest::newRow("a resolution that makes no paper")
            << QStringList{"--detect", "SCAN", "--out", "T.xml"} << 2 << QStringLiteral("请用 --size 宽x高 给出纸张大小");
    }
    void detectRefusesWhatItCannotUse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // 4000 pixels at the 96 dots per inch a picture without its own
        // resolution claims: over a metre.
        QImage scan(4000, 300, QImage::Format_RGB32);
        // Fills the scan white, so the picture itself is readable and only the arguments or the
        // paper size can be refused.
        scan.fill(Qt::white);
        QVERIFY(scan.save(m_cli->folder.path("scan.png")));
        // missing.png is never written, so the row that names it fails to read its picture.
        arguments.replaceInStrings(QStringLiteral("SCAN"), m_cli->folder.path("scan.png"));
        arguments.replaceInStrings(QStringLiteral("MISSING"), m_cli->folder.path("missing.png"));
        arguments.replaceInStrings(QStringLiteral("T.xml"), m_cli->folder.path("T.xml"));
        const Run result = runProgram(arguments);
        // The exit code must match exactly, while the message only has to appear somewhere in
        // standard error.
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        // No refused run may leave a template behind, not even one that got as far as reading the
        // picture.
        QVERIFY(!QFile::exists(m_cli->folder.path("T.xml")));
    }

    // Every value area of the small forms is proposed with a fitting kind,
    // and nothing in a title, a number, a signature or a stamp area.
    void proposesEveryValueAreaAndNothingElse_data()
    {
        // Each layout is drawn with its own variant, and each row name lists what that drawing
        // holds.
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
        // Uses a plain 200 dpi look; ProposeFields gets the raw picture together with the form's
        // pixels per millimetre.
        const Form form = DrawForm(layout, variant, plainLook(200));
        const QList<FieldProposal> proposals = ProposeFields(form.picture, form.pixelsPerMM);
        QStringList missed;
        // A true field counts as found when any proposal Finds it; every miss is collected so that
        // one failure lists them all.
        for (const TrueField &field : form.fields)
            if (std::none_of(proposals.begin(), proposals.end(), [&](const FieldProposal &p) { return Finds(p, field); }))
                missed << describe(field);
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(u'\n')));
        // Only each proposal's centre is tested against each forbidden rectangle, and a failure
        // reports the proposal's name.
        for (const FieldProposal &p : proposals)
            for (const QRectF &forbidden : form.forbidden)
                QVERIFY2(!forbidden.contains(p.area.center()), qPrintable(p.name));
        // Putting the names in a set finds duplicates: the set ends up smaller than the list when
        // two proposals share a name.
        QSet<QString> names;
        for (const FieldProposal &p : proposals)
            names.insert(p.name);
        QCOMPARE(names.size(), proposals.size());
    }

    // A money grid is one field with its boxes and pitch, spelt out by the
    // capitals beside it; the table's fields are named by column and row.
    void namesAndLinksFollowTheForm()
    {
        // Money variant 1 holds both a grid and the capitals, as its data row in the test above
        // says.
        const Form money = DrawForm(Layout::Money, 1, plainLook(200));
        const QList<FieldProposal> proposals = ProposeFields(money.picture, money.pixelsPerMM);
        const auto grid = std::find_if(proposals.begin(), proposals.end(),
                                       [](const FieldProposal &p) { return p.kind == ProposedKind::AmountGrid; });
        // The grid proposal must exist before its members are compared with the true grid.
        QVERIFY(grid != proposals.end());
        const auto truth = std::find_if(money.fields.begin(), money.fields.end(),
                                        [](const TrueField &f) { return f.kind == ProposedKind::AmountGrid; });
        // The box count must match exactly, and the pitch must be within 0.15 of the true width
        // per box; 50 wide over 10 boxes, for example, gives 5 ± 0.15.
        QCOMPARE(grid->cells, truth->cells);
        QVERIFY(std::abs(grid->cellPitch - truth->area.width() / truth->cells) < 0.15);
        // The grid's capitalsName must name another proposal, and that proposal must be of the
        // capitals kind.
        const auto capitals = std::find_if(proposals.begin(), proposals.end(),
                                           [&](const FieldProposal &p) { return p.name == grid->capitalsName; });
        QVERIFY(capitals != proposals.end());
        QCOMPARE(capitals->kind, ProposedKind::AmountCapitals);

        const Form table = DrawForm(Layout::Table, 2, plainLook(200));
        QStringList names;
        for (const FieldProposal &p : ProposeFields(table.picture, table.pixelsPerMM))
            names << p.name;
        // Table fields join a column heading and a row number; two sample names are checked, and
        // the whole list is shown on failure.
        QVERIFY2(names.contains(QStringLiteral("品名1")) && names.contains(QStringLiteral("单价3")),
                 qPrintable(names.join(u' ')));
    }

    void aBlankPictureAsksForNothing()
    {
        // Both an all-white picture and a null QImage must give no proposals.
        QImage blank(600, 400, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QVERIFY(ProposeFields(blank, 4).isEmpty());
        QVERIFY(ProposeFields(QImage(), 4).isEmpty());
        // Pictures too small for a form, at any resolution, read as blank.
        for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(40, 7)})
            for (const double pixelsPerMM : {0.05, 4.0, 40.0}) {
                // Fills the tiny pictures black, so the empty result comes from their size and not
                // from white paper.
                QImage tiny(size, QImage::Format_ARGB32);
                tiny.fill(Qt::black);
                QVERIFY(ProposeFields(tiny, pixelsPerMM).isEmpty());
            }
        // Noise is read without a fault at any resolution.
        QImage noise(300, 200, QImage::Format_RGB32);
        // Seed 3 keeps the noise the same on every run; OR-ing with 0xff000000 sets full alpha.
        QRandomGenerator random(3);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, random.generate() | 0xff000000u);
        // The result is not checked; each call only has to finish, at resolutions from 0.5 to 80
        // pixels per mm.
        for (const double pixelsPerMM : {0.5, 4.0, 12.0, 80.0})
            ProposeFields(noise, pixelsPerMM);
    }

    // The proposals become real fields of the page: one undo step, names
    // kept unique, the grid linked to its capitals; proposing again after
    // that offers nothing the fields cover.
    void acceptedProposalsBecomeFieldsInOneStep()
    {
        // Registers the editor kinds before any control is placed by class name.
        RegisterEditorKinds();
        PageFixture &fixture = *m_cli;
        TfrmPage *page = fixture.page;
        const Form form = DrawForm(Layout::Money, 1, plainLook(150));
        // The form goes in as a JPEG at quality 90, in a stretched background picture placed at
        // 5,5 mm with the form's size, so the proposals must account for that placement.
        auto *background = qobject_cast<TQmImage *>(PlaceControl(*page, QStringLiteral("TQmImage"), QStringLiteral("Qm1")));
        QVERIFY(background->SetPictureBytes(JpegOf(form.picture, 90)));
        background->setIsBack(1);
        background->setStretch(true);
        background->setMMLeft(5);
        background->setMMTop(5);
        background->setMMWidth(form.size.width());
        background->setMMHeight(form.size.height());
        // An edit named 用途 already on the page forces a name clash, so the added field of that
        // name must become 用途2.
        PlaceControl(*page, QStringLiteral("TQmEdit"), QStringLiteral("用途"));

        // Reads the proposals from the page's background picture rather than from the raw form.
        const QList<FieldProposal> proposals = ProposeFieldsFromBackground(*page);
        QVERIFY(!proposals.isEmpty());
        // The picture lies 5 mm in: so do the proposals.
        const auto truth = std::find_if(form.fields.begin(), form.fields.end(),
                                        [](const TrueField &f) { return f.kind == ProposedKind::AmountGrid; });
        QVERIFY(std::any_of(proposals.begin(), proposals.end(), [&](const FieldProposal &p) {
            return p.kind == ProposedKind::AmountGrid && truth->area.translated(5, 5).contains(p.area.center());
        }));

        // The design needs an attribute panel parented to the fixture's view, and edit mode is
        // turned on before fields are added.
        auto *panel = new TfrmAttrSet(fixture.view.get());
        TPageDesign design(page, panel);
        page->SetEditMode(true);
        const int before = int(page->ControlsInDocumentOrder().size());
        // Every proposal must give one control, and all of them must go on the stack as a single
        // undo command.
        const QList<TQmControl *> added = AddProposedFields(design, proposals);
        QCOMPARE(added.size(), proposals.size());
        QCOMPARE(design.UndoStack()->count(), 1);
        QStringList names;
        // Names are compared in lower case, so they must be unique regardless of case.
        for (const TQmControl *control : page->ControlsInDocumentOrder())
            names << control->Name().toLower();
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        QVERIFY(names.contains(QStringLiteral("用途2")));
        TQmCurEdit *grid = nullptr;
        // If several TQmCurEdit controls were added, the last one is taken as the grid.
        for (TQmControl *control : added)
            if (auto *g = qobject_cast<TQmCurEdit *>(control))
                grid = g;
        QVERIFY(grid);
        QCOMPARE(grid->DigitalNumber(), truth->cells);
        // The grid's ResponseControl names the capitals edit, and that edit's MoneyEdit names the
        // grid, so the link runs both ways.
        auto *capitals = qobject_cast<TQmEdit *>(page->ControlNamed(grid->ResponseControl()));
        QVERIFY(capitals);
        QCOMPARE(capitals->MoneyEdit(), grid->Name());

        // With the fields in place nothing is left uncovered; one undo removes every added
        // control, after which all proposals are uncovered again.
        QVERIFY(UncoveredProposals(*page, proposals).isEmpty());
        design.UndoStack()->undo();
        QCOMPARE(int(page->ControlsInDocumentOrder().size()), before);
        QCOMPARE(UncoveredProposals(*page, proposals).size(), proposals.size());
    }
};

// The moc include that follows is needed because this .cpp declares a Q_OBJECT class.
QTEST_MAIN(TestFieldProposals)
#include "tst_fieldproposals.moc"
