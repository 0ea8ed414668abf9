/*
 * Computes new millimetre boxes for a designer arrangement without touching any control. Arranged
 * works on a copy of the boxes and changes each one after a copy of the key box; the two
 * distributions instead go by the first and last box by position. It then rounds every value as a
 * template stores it. FewestArranged gives the count below which a step changes nothing, and
 * ArrangeCommands pairs each arrangement with the caption, action name and shortcut the designer
 * builds its actions from.
 */
#include "designer/Arrange.h"

#include <algorithm>
#include <numeric>

namespace qm {

namespace {

// Equal gaps along one axis: the boxes by position, the first and the last
// staying put, the others laid between them in that order.
void distribute(QList<MMRect> &boxes, double MMRect::*start, double MMRect::*length)
{
    const qsizetype count = boxes.size();
    // Both axes need three boxes: with only two, the outermost pair is already every box.
    if (count < FewestArranged(Arrangement::DistributeHorizontally))
        return;
    QList<qsizetype> order(count);
    std::iota(order.begin(), order.end(), 0);
    // Stable, so boxes that start at the same place keep their list order.
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return boxes[a].*start < boxes[b].*start; });
    const MMRect &first = boxes[order.first()];
    const MMRect &last = boxes[order.last()];
    double taken = 0;
    for (const MMRect &box : std::as_const(boxes))
        taken += box.*length;
    // The span from the first start to the last end, less every box's length, split among count -
    // 1 gaps. Example: (left 0, width 10), (30, 20), (50, 10) give span 60, taken 40 and gap 10,
    // so the lefts become 0, 20 and 50, and the last lands on its own start again.
    const double gap = (last.*start + last.*length - first.*start - taken) / double(count - 1);
    double at = first.*start;
    for (qsizetype index : std::as_const(order)) {
        MMRect &box = boxes[index];
        const double next = at + box.*length + gap;
        box.*start = at;
        at = next;
    }
}

} // namespace

int FewestArranged(Arrangement how)
{
    return how == Arrangement::DistributeHorizontally || how == Arrangement::DistributeVertically ? 3 : 2;
}

QList<MMRect> Arranged(Arrangement how, QList<MMRect> boxes, qsizetype key)
{
    // A key outside the list returns the boxes as given, without rounding them.
    if (key < 0 || key >= boxes.size())
        return boxes;
    // A copy, so the key's values stay the reference while its own box is rewritten inside the
    // loop.
    const MMRect k = boxes[key];
    const auto each = [&boxes](const auto &change) {
        for (MMRect &box : boxes)
            change(box);
    };
    switch (how) {
    case Arrangement::AlignLeft: each([&](MMRect &b) { b.left = k.left; }); break;
    // The right edges meet the key's right edge: a 20 mm box against a key at left 10, width 50
    // gets left 40.
    case Arrangement::AlignRight: each([&](MMRect &b) { b.left = k.left + k.width - b.width; }); break;
    case Arrangement::AlignTop: each([&](MMRect &b) { b.top = k.top; }); break;
    case Arrangement::AlignBottom: each([&](MMRect &b) { b.top = k.top + k.height - b.height; }); break;
    case Arrangement::AlignCentresHorizontally:
        each([&](MMRect &b) { b.left = k.left + (k.width - b.width) / 2; });
        break;
    case Arrangement::AlignCentresVertically:
        each([&](MMRect &b) { b.top = k.top + (k.height - b.height) / 2; });
        break;
    case Arrangement::DistributeHorizontally: distribute(boxes, &MMRect::left, &MMRect::width); break;
    case Arrangement::DistributeVertically: distribute(boxes, &MMRect::top, &MMRect::height); break;
    case Arrangement::SameWidth:
    case Arrangement::SameHeight:
    case Arrangement::SameSize:
        // SameWidth and SameSize take the key's width; SameHeight and SameSize take its height.
        each([&](MMRect &b) {
            if (how != Arrangement::SameHeight)
                b.width = k.width;
            if (how != Arrangement::SameWidth)
                b.height = k.height;
        });
        break;
    }
    // Applied after every case, the key's own box and the distributed ones included.
    each([](MMRect &b) {
        b.left = RoundMMReading(b.left);
        b.top = RoundMMReading(b.top);
        b.width = RoundMMReading(b.width);
        b.height = RoundMMReading(b.height);
    });
    return boxes;
}

const QList<ArrangeCommand> &ArrangeCommands()
{
    // Built once, in the enum's order; every shortcut is Ctrl+Shift with a letter.
    static const QList<ArrangeCommand> commands{
        {Arrangement::AlignLeft, QStringLiteral("左对齐"), QStringLiteral("actAlignLeft"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)},
        {Arrangement::AlignRight, QStringLiteral("右对齐"), QStringLiteral("actAlignRight"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
        {Arrangement::AlignTop, QStringLiteral("顶端对齐"), QStringLiteral("actAlignTop"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)},
        {Arrangement::AlignBottom, QStringLiteral("底端对齐"), QStringLiteral("actAlignBottom"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)},
        {Arrangement::AlignCentresHorizontally, QStringLiteral("水平居中对齐"), QStringLiteral("actAlignCentreX"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        {Arrangement::AlignCentresVertically, QStringLiteral("垂直居中对齐"), QStringLiteral("actAlignCentreY"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
        {Arrangement::DistributeHorizontally, QStringLiteral("横向等距"), QStringLiteral("actDistributeX"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H)},
        {Arrangement::DistributeVertically, QStringLiteral("纵向等距"), QStringLiteral("actDistributeY"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
        {Arrangement::SameWidth, QStringLiteral("同宽"), QStringLiteral("actSameWidth"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W)},
        {Arrangement::SameHeight, QStringLiteral("同高"), QStringLiteral("actSameHeight"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
        {Arrangement::SameSize, QStringLiteral("同大小"), QStringLiteral("actSameSize"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
    };
    return commands;
}

} // namespace qm
