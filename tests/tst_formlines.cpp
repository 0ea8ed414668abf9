/*
 * Tests FindFormLines, which finds the horizontal and vertical rules of a form picture. One known
 * form is drawn in many looks, and what is found is compared against the known rule positions in
 * millimetres. drawForm paints the frame, the rules, the dividers, the labels and a filled box
 * with QPainter, then may add seeded noise and a JPEG round trip. compareRules requires the same
 * count and order as expected, with each rule within 0.15 mm. A second test checks that a null
 * picture and a solid block give no rules.
 */
#include "scan/FormLines.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace qm;

namespace {

// A 200 x 100 mm form: a frame, two full-width rules, two dividers, a row of
// ten money cells, labels in ordinary type and a filled stamp box, none of
// which but the rules may be found.
constexpr double kWidthMM = 200, kHeightMM = 100;
// Expected horizontal rules in mm from top to bottom; FindFormLines must report them in this
// order.
const QList<double> kRowsMM{10, 40, 65, 90};
// Expected vertical rules: the frame at 10 and 190, the divider at 60 and eleven money dividers
// from 120 to 170 every 5 mm, 14 in all.
const QList<double> kColumnsMM{10, 60, 120, 125, 130, 135, 140, 145, 150, 155, 160, 165, 170, 190};

// The data rows fill this aggregate by position, so the field order here is the order used there.
struct Look {
    // 300 dpi expressed in pixels per mm, about 11.81.
    double pixelsPerMM = 300 / 25.4;
    QColor paper = Qt::white;
    QColor ink = Qt::black;
    double lineMM = 0.25;
    // Draws the rules dashed when set.
    bool broken = false;
    // Largest random change per colour channel; 0 means no noise.
    int noise = 0;
    // JPEG quality for an in-memory round trip; 0 skips it.
    int jpegQuality = 0;
};

void rule(QPainter &p, const Look &look, double x1, double y1, double x2, double y2)
{
    // The pen is at least one pixel wide: 0.25 mm at 96 dpi would come to about 0.94 pixels.
    QPen pen(look.ink, std::max(1.0, look.lineMM * look.pixelsPerMM), Qt::SolidLine, Qt::FlatCap);
    // Dash lengths are in pen widths: 3 / 0.25 = 12 widths of 0.25 mm make 3 mm on, and 2 widths
    // make 0.5 mm off.
    if (look.broken)
        pen.setDashPattern({3.0 / look.lineMM, 0.5 / look.lineMM});
    p.setPen(pen);
    const double s = look.pixelsPerMM;
    p.drawLine(QPointF(x1 * s, y1 * s), QPointF(x2 * s, y2 * s));
}

QImage drawForm(const Look &look)
{
    const double s = look.pixelsPerMM;
    // Rounds up to whole pixels: 200 mm at 300 dpi is 2362.2, so 2363 pixels.
    QImage form(int(std::ceil(kWidthMM * s)), int(std::ceil(kHeightMM * s)), QImage::Format_RGB32);
    form.fill(look.paper);
    QPainter p(&form);
    p.setRenderHint(QPainter::Antialiasing);
    for (double y : kRowsMM)
        rule(p, look, 10, y, 190, y);
    rule(p, look, 10, 10, 10, 90);
    rule(p, look, 190, 10, 190, 90);
    rule(p, look, 60, 10, 60, 90);
    // The eleven money dividers span only the row between 65 and 90.
    for (double x = 120; x <= 170; x += 5)
        rule(p, look, x, 65, x, 90);
    // Text and the filled box are drawn over the rules, and none of them may be reported as a
    // rule.
    QFont font("WenQuanYi Zen Hei");
    font.setPixelSize(int(4 * s));
    p.setFont(font);
    p.setPen(look.ink);
    p.drawText(QPointF(13 * s, 28 * s), "收款人全称");
    p.drawText(QPointF(13 * s, 55 * s), "账号  开户银行  用途");
    p.drawText(QPointF(13 * s, 80 * s), "人民币（大写）");
    p.fillRect(QRectF(70 * s, 70 * s, 15 * s, 15 * s), QColor(190, 30, 30));
    p.end();

    // Seed 7 makes the noise repeatable, and the loop runs only when noise is not zero.
    QRandomGenerator random(7);
    for (int y = 0; look.noise && y < form.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(form.scanLine(y));
        for (int x = 0; x < form.width(); ++x) {
            // Moves each channel by a value from -noise to +noise, clamped to 0..255.
            auto shaken = [&](int c) { return std::clamp(c + int(random.bounded(2 * look.noise + 1)) - look.noise, 0, 255); };
            line[x] = qRgb(shaken(qRed(line[x])), shaken(qGreen(line[x])), shaken(qBlue(line[x])));
        }
    }
    // Encodes and decodes through a JPEG in memory to add compression artefacts.
    if (look.jpegQuality) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        form.save(&buffer, "JPEG", look.jpegQuality);
        form.loadFromData(bytes, "JPEG");
    }
    return form;
}

// Every expected position found once within the tolerance, nothing else.
void compareRules(const QList<FormRule> &found, const QList<double> &expectedMM, double pixelsPerMM)
{
    // Describes the found rules in mm for the failure text: position, extent and thickness.
    QStringList seen;
    for (const FormRule &r : found)
        seen << QString("%1[%2-%3 t%4]").arg(r.position / pixelsPerMM, 0, 'f', 2).arg(r.from / pixelsPerMM, 0, 'f', 1).arg(r.to / pixelsPerMM, 0, 'f', 1).arg(r.thickness / pixelsPerMM, 0, 'f', 2);
    // The counts must match first, because the positions are then compared index by index, so the
    // found order must equal the expected order.
    QVERIFY2(found.size() == expectedMM.size(), qPrintable(seen.join(' ')));
    for (int i = 0; i < found.size(); ++i)
        QVERIFY2(std::abs(found[i].position / pixelsPerMM - expectedMM[i]) <= 0.15,
                 qPrintable(QString("expected %1, found %2").arg(expectedMM[i]).arg(seen.join(' '))));
}

} // namespace

// Lets Look travel as a QTest data column.
Q_DECLARE_METATYPE(Look)

class TestFormLines : public QObject {
    Q_OBJECT
private slots:
    void findsTheRulesOfEveryLook_data()
    {
        QTest::addColumn<Look>("look");
        // Look fields are given in declaration order: pixels per mm, paper, ink, line width,
        // broken, noise and JPEG quality.
        QTest::newRow("black 300 dpi") << Look{};
        QTest::newRow("96 dpi") << Look{96 / 25.4};
        QTest::newRow("red on white") << Look{300 / 25.4, Qt::white, QColor(215, 60, 60)};
        QTest::newRow("blue, thin") << Look{200 / 25.4, Qt::white, QColor(40, 70, 200), 0.15};
        QTest::newRow("green") << Look{150 / 25.4, Qt::white, QColor(30, 150, 60)};
        QTest::newRow("faint grey on yellowish paper")
            << Look{300 / 25.4, QColor(250, 240, 205), QColor(175, 170, 150)};
        QTest::newRow("broken") << Look{300 / 25.4, Qt::white, QColor(90, 90, 90), 0.25, true};
        QTest::newRow("noisy") << Look{200 / 25.4, QColor(245, 240, 225), QColor(60, 60, 60), 0.25, false, 25};
        QTest::newRow("jpeg") << Look{150 / 25.4, Qt::white, QColor(200, 40, 40), 0.25, false, 0, 40};
    }
    void findsTheRulesOfEveryLook()
    {
        QFETCH(Look, look);
        const FormLines lines = FindFormLines(drawForm(look), look.pixelsPerMM);
        compareRules(lines.horizontal, kRowsMM, look.pixelsPerMM);
        compareRules(lines.vertical, kColumnsMM, look.pixelsPerMM);
        // After a count mismatch the indexing below could run past the end, so a failed comparison
        // stops the test here.
        if (QTest::currentTestFailed())
            return;
        // Extents follow the strokes: the money cells' dividers span one row
        // (reaching across the rules they meet, give or take a pixel).
        auto near = [&look](double pixels, double mm) { return std::abs(pixels - mm * look.pixelsPerMM) < 0.6 * look.pixelsPerMM + 1; };
        // Index 3 is the first money divider, at 120 mm, which runs from row 65 to row 90.
        const FormRule &divider = lines.vertical[3];
        QVERIFY2(near(divider.from, 65) && near(divider.to, 90),
                 qPrintable(QString("%1 to %2").arg(divider.from / look.pixelsPerMM).arg(divider.to / look.pixelsPerMM)));
        // The top rule must end at the right-hand frame, at 190 mm.
        QVERIFY(near(lines.horizontal[0].to, 190));
    }

    void nothingOnAPictureWithoutRules()
    {
        // A null image must give no rules.
        QCOMPARE(FindFormLines(QImage(), 10).horizontal.size(), 0);
        QImage blank(400, 300, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QPainter p(&blank);
        // A solid 120-pixel square has long straight edges, yet none of them may count as a rule.
        p.fillRect(40, 40, 120, 120, Qt::black);
        p.end();
        const FormLines lines = FindFormLines(blank, 4);
        QVERIFY(lines.horizontal.isEmpty());
        QVERIFY(lines.vertical.isEmpty());
    }
};


QTEST_MAIN(TestFormLines)
#include "tst_formlines.moc"
