#include "page/CalibrationSheet.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace qm {

namespace {

// Lines are at least this wide on paper, so that every printer inks them.
constexpr double kLineMM = 0.25;
constexpr double kGuideMM = 0.2;
constexpr double kNumberPoints = 8;
constexpr double kTextPoints = 9;
constexpr double kTextGapMM = 1.5;
// The ladder: a slanted line runs one millimetre along the scale over
// kLadderMM across it, so the tenths lie kLadderMM / 10 apart.
constexpr double kLadderMM = 20;
constexpr double kLadderGapMM = 2;

// Millimetres from the drawing origin to the device's pixels, by the scale.
class SheetPen {
public:
    SheetPen(QPainter &painter, const QPaintDevice &device, const QPointF &scale)
        : m_painter(painter)
        , m_perMM(scale.x() * device.logicalDpiX() / 25.4, scale.y() * device.logicalDpiY() / 25.4)
    {
    }

    QPointF At(double x, double y) const { return QPointF(x * m_perMM.x(), y * m_perMM.y()); }

    void Line(double x1, double y1, double x2, double y2, double widthMM = kLineMM)
    {
        QPen pen(Qt::black, widthMM * std::max(m_perMM.x(), m_perMM.y()));
        pen.setCapStyle(Qt::FlatCap);
        m_painter.setPen(pen);
        m_painter.drawLine(At(x1, y1), At(x2, y2));
    }

    // `text` in `points`, with the point (x, y) at its `alignment` side.
    void Text(double x, double y, const QString &text, double points, Qt::Alignment alignment)
    {
        QFont font(QStringLiteral("宋体"));
        font.setPointSizeF(points);
        m_painter.setFont(font);
        m_painter.setPen(Qt::black);
        const QFontMetricsF metrics(font, m_painter.device());
        const QPointF at = At(x, y);
        QRectF box(QPointF(), QSizeF(metrics.horizontalAdvance(text), metrics.height()));
        if (alignment & Qt::AlignRight)
            box.moveRight(at.x());
        else if (alignment & Qt::AlignHCenter)
            box.moveLeft(at.x() - box.width() / 2);
        else
            box.moveLeft(at.x());
        if (alignment & Qt::AlignBottom)
            box.moveBottom(at.y());
        else if (alignment & Qt::AlignVCenter)
            box.moveTop(at.y() - box.height() / 2);
        else
            box.moveTop(at.y());
        m_painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
    }

    // The height of a line of text in `points`, in millimetres down.
    double LineHeight(double points) const
    {
        QFont font(QStringLiteral("宋体"));
        font.setPointSizeF(points);
        return QFontMetricsF(font, m_painter.device()).height() / m_perMM.y();
    }

private:
    QPainter &m_painter;
    QPointF m_perMM;
};

bool isLong(int reading)
{
    return reading % 5 == 0;
}

// The scale read for the left offset: tick r at `middle` − r, from `top`
// down, numbers above the long ticks, and the ladder under the ticks.
void drawAcross(SheetPen &pen, double middle, double top)
{
    for (int r = kLowestReading; r <= kHighestReading; ++r) {
        const double x = middle - r;
        pen.Line(x, top, x, top + (isLong(r) ? kLongTickMM : kTickMM));
        if (isLong(r))
            pen.Text(x, top - 0.5, QString::number(r), kNumberPoints, Qt::AlignHCenter | Qt::AlignBottom);
    }
    const double ladder = top + kLongTickMM + kLadderGapMM;
    const double left = middle - kHighestReading;
    const double right = middle - kLowestReading;
    for (int tenth = 0; tenth <= 10; ++tenth) {
        const double y = ladder + tenth * kLadderMM / 10;
        pen.Line(left, y, right, y, kGuideMM);
        if (tenth < 10) {
            pen.Text(left - 1, y, QString::number(tenth), kNumberPoints, Qt::AlignRight | Qt::AlignVCenter);
            pen.Text(right + 1, y, QString::number(tenth), kNumberPoints, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    for (int r = kLowestReading; r < kHighestReading; ++r)
        pen.Line(middle - r, ladder, middle - r - 1, ladder + kLadderMM);
}

// The scale read for the top offset: tick r at `middle` − r, from `left`
// rightwards, numbers left of the long ticks, and the ladder beside them.
void drawDown(SheetPen &pen, double middle, double left)
{
    for (int r = kLowestReading; r <= kHighestReading; ++r) {
        const double y = middle - r;
        pen.Line(left, y, left + (isLong(r) ? kLongTickMM : kTickMM), y);
        if (isLong(r))
            pen.Text(left - 0.5, y, QString::number(r), kNumberPoints, Qt::AlignRight | Qt::AlignVCenter);
    }
    const double ladder = left + kLongTickMM + kLadderGapMM;
    const double top = middle - kHighestReading;
    const double bottom = middle - kLowestReading;
    for (int tenth = 0; tenth <= 10; ++tenth) {
        const double x = ladder + tenth * kLadderMM / 10;
        pen.Line(x, top, x, bottom, kGuideMM);
        if (tenth < 10) {
            pen.Text(x, top - 1, QString::number(tenth), kNumberPoints, Qt::AlignHCenter | Qt::AlignBottom);
            pen.Text(x, bottom + 1, QString::number(tenth), kNumberPoints, Qt::AlignHCenter | Qt::AlignTop);
        }
    }
    for (int r = kLowestReading; r < kHighestReading; ++r)
        pen.Line(ladder, middle - r, ladder + kLadderMM, middle - r - 1);
}

// The longest of the bars' lengths that is no longer than `room`.
int barLength(double room)
{
    for (const int length : {150, 100, 50})
        if (length <= room)
            return length;
    return 20;
}

} // namespace

void DrawCalibrationSheet(QPainter &painter, const QPaintDevice &device, const QSizeF &paperMM, const QPointF &scale,
                          bool landscape, double topOfText)
{
    SheetPen pen(painter, device, scale);
    const double middleX = paperMM.width() / 2;
    const double middleY = paperMM.height() / 2;
    drawAcross(pen, middleX, kAcrossTicksTop);
    const double downLeft = middleX + kDownTicksLeft;
    drawDown(pen, middleY, downLeft);

    // The bars keep clear of the scales: the upright one right of the
    // ladder read for the top offset, the level one under the text, no
    // longer than the room left of that scale.
    const QSizeF bars = CalibrationBars(paperMM);
    const double uprightX = downLeft + kLongTickMM + kLadderGapMM + kLadderMM + 6;
    const int upright = int(bars.height());
    pen.Line(uprightX, 4, uprightX, 4 + upright, 0.5);
    pen.Text(uprightX - 2, 4 + upright + 1, QStringLiteral("竖条长%1毫米").arg(upright), kNumberPoints,
             Qt::AlignLeft | Qt::AlignTop);

    const QStringList lines{
        landscape ? QStringLiteral("校准页（横打）：不用尺子读出横打读数") : QStringLiteral("校准页：不用尺子读出偏移"),
        QStringLiteral("1、左右对折，两边对齐：折痕在上方刻度上的读数为左偏移。"),
        QStringLiteral("2、上下对折，两边对齐：折痕在右侧刻度上的读数为顶偏移。"),
        QStringLiteral("3、折痕与斜线相交在第几条细线，小数点后就是几。"),
        landscape ? QStringLiteral("4、两个读数填入“偏移量设置”的横打读数。")
                  : QStringLiteral("4、两个读数填入“偏移量设置”的左偏移和顶偏移。"),
        QStringLiteral("5、用尺量得两条长度不符时，按量得长度修正比例。"),
    };
    const double pitch = pen.LineHeight(kTextPoints) + kTextGapMM;
    double y = topOfText;
    for (const QString &line : lines) {
        pen.Text(kTextGapMM, y, line, kTextPoints, Qt::AlignLeft | Qt::AlignTop);
        y += pitch;
    }
    const int level = int(bars.width());
    y += kTextGapMM;
    pen.Line(0, y, level, y, 0.5);
    pen.Text(0, y + 1, QStringLiteral("横条长%1毫米").arg(level), kNumberPoints, Qt::AlignLeft | Qt::AlignTop);
}

QSizeF CalibrationBars(const QSizeF &paperMM)
{
    return QSizeF(barLength(paperMM.width() / 2 + kDownTicksLeft - 8), barLength(paperMM.height() - 40));
}

QPointF LandscapeAdjustment(const QPointF &portrait, const QPointF &landscape)
{
    return QPointF(portrait.y() - landscape.x(), -portrait.x() - landscape.y());
}

} // namespace qm
