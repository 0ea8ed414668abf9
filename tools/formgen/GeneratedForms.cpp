/*
 * Makes synthetic paper forms in four layouts, each with the true value areas it carries, draws
 * them as scan-like pictures, and judges whether a field proposal finds a true field. DrawForm
 * picks a paper size and ink from the variant and calls one layout function. That function drives
 * a Builder, seeded from the same variant, to collect rules, words, squares, fields and forbidden
 * areas in millimetres in a Sheet. render paints the Sheet at the look's resolution, then turns
 * it, adds grain and passes it through JPEG. DrawForm then moves each field's centre by the same
 * turn, so the truth matches the picture.
 */
#include "tools/formgen/GeneratedForms.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>

#include <algorithm>
#include <cmath>

using qm::ProposedKind;

namespace formgen {

namespace {

// One run of printed text. `at.y` is the top of a box `size` tall whose middle is the text line's
// middle; render adds size/2 to reach that middle and a further 0.38·size to reach the baseline.
struct Words {
    QPointF at; // left end of the baseline box's top
    QString text;
    // Text height in millimetres, turned into a font by typeOf.
    double size;
};

// What a form has printed on it, in millimetres.
struct Sheet {
    // Straight lines in millimetres; boxes are stored as four separate lines each.
    QList<QLineF> rules;
    QList<Words> words;
    // Check boxes drawn as rectangles; boxes made from the □ character go into `words` instead.
    QList<QRectF> squares;
    Form form;
};

// Example: 4 mm gives 3 pt, and 3 pt at 96/72 units per point is 4 units, which the painter's
// millimetre scale makes 4 mm.
QFont typeOf(double sizeMM, bool bold = false)
{
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    // On a 96 dpi picture with a millimetre scale a point is 96/72 mm.
    font.setPointSizeF(sizeMM * 72 / 96);
    // render bolds every word larger than 5.5 mm. A title is type·1.9, at least 6.08 mm, so it is
    // always bold. Other text is at most 4.3 mm and is never bold.
    font.setBold(bold);
    return font;
}

// Measures against a QImage, the same kind of device render paints on, so widths come out in the
// same millimetre units the painter uses. The 1×1 image is made once, on the first call.
double widthOf(const QString &text, double size)
{
    static const QImage device(1, 1, QImage::Format_RGB32);
    return QFontMetricsF(typeOf(size), &device).horizontalAdvance(text);
}

// Gathers one form's Sheet. Every random choice comes from a single generator seeded by the
// variant, so a variant always yields the same form. Reordering or adding draws shifts every later
// choice.
class Builder {
public:
    // Example seeds: variant 0 gives 17 and variant 1 gives 7936.
    Builder(int variant, const QString &name, QSizeF size) : random(quint32(variant * 7919 + 17))
    {
        sheet.form.name = name;
        sheet.form.size = size;
        // bounded(12) yields 0 to 11, so the body text size runs from 3.2 to 4.3 mm in 0.1 mm
        // steps.
        type = 3.2 + random.bounded(12) / 10.0;
    }

    // Uses 1000 steps, so the result never reaches `to`. Example: pick(8, 11) gives a value from
    // 8.000 to 10.997.
    double pick(double from, double to) { return from + random.bounded(1000) / 1000.0 * (to - from); }
    // Picks a uniform element; the list must not be empty.
    template <typename T> const T &any(const QList<T> &list) { return list[random.bounded(int(list.size()))]; }

    void rule(double x1, double y1, double x2, double y2) { sheet.rules.append(QLineF(x1, y1, x2, y2)); }
    // Neighbouring cells each draw their shared edge, so that edge is painted twice.
    void box(const QRectF &r)
    {
        rule(r.left(), r.top(), r.right(), r.top());
        rule(r.left(), r.bottom(), r.right(), r.bottom());
        rule(r.left(), r.top(), r.left(), r.bottom());
        rule(r.right(), r.top(), r.right(), r.bottom());
    }
    // Words centred in a cell; returns nothing.
    void centred(const QRectF &cell, const QString &text, double size = 0)
    {
        // A size of zero or less means the sheet's body size `type`.
        size = size > 0 ? size : type;
        const double w = widthOf(text, size);
        // The measured width moves the text left by half so it is centred; the y value puts the
        // text box's middle on the cell's middle.
        sheet.words.append({QPointF(cell.center().x() - w / 2, cell.center().y() - size / 2), text, size});
    }
    // Words from the left at the line's middle `y`; returns their right end.
    double at(double x, double y, const QString &text, double size = 0)
    {
        size = size > 0 ? size : type;
        sheet.words.append({QPointF(x, y - size / 2), text, size});
        // The returned right end lets callers place the next label or measure a blank from it.
        return x + widthOf(text, size);
    }
    // Only the money grid passes a nonzero cell count.
    void field(ProposedKind kind, const QRectF &area, const QString &label, int cells = 0)
    {
        sheet.form.fields.append({kind, area, label, cells});
    }
    // Forbidden areas are printed matter where a proposal counts as wrong.
    void forbid(const QRectF &area) { sheet.form.forbidden.append(area); }
    void title(const QString &text)
    {
        const double size = type * 1.9;
        const double w = widthOf(text, size);
        // Centred across the paper by its measured width, with its box 7 mm from the top.
        sheet.words.append({QPointF((sheet.form.size.width() - w) / 2, 7), text, size});
        // Forbids a full-width band from 5 mm down, size + 5 mm tall, which covers the title.
        forbid(QRectF(0, 5, sheet.form.size.width(), size + 5));
    }
    // A text field's value area inside a cell's rules.
    static QRectF inside(const QRectF &cell) { return cell.adjusted(0.2, 0.2, -0.2, -0.2); }
    // The blank before a character of a line of words at `y`.
    QRectF blank(double from, double to, double y) const
    {
        // Centred on the text line at `y` and 1.8·type tall. Example: type 4 gives 7.2 mm, from y
        // − 3.6.
        return QRectF(from, y - 0.9 * type, to - from, 1.8 * type);
    }

    // Public, because the layout functions draw from `random` and edit `sheet` directly.
    QRandomGenerator random;
    Sheet sheet;
    double type;
};

// Sixteen labels. A pairs form uses at most 2 × 4 = 8, and the shuffled copy is read in order, so
// no label repeats on one form.
const QStringList kLabels{"付款人", "收款人", "账号", "开户银行", "户名", "地址", "电话", "用途", "单位名称",
                          "联系人", "身份证号", "合同号", "项目名称", "结算方式", "汇入行", "汇出行"};

Sheet pairs(int variant, QSizeF size)
{
    Builder b(variant, QStringLiteral("pairs%1").arg(variant), size);
    b.title(b.any(QStringList{"进账单", "业务委托书", "费用报销单", "转账申请书"}));
    // The serial number at 3 mm, with a forbidden box to match.
    b.at(size.width() - 45, 10, QStringLiteral("No.%1").arg(10000000 + variant * 37), 3);
    b.forbid(QRectF(size.width() - 46, 7, 40, 6));
    const double left = 10, right = size.width() - 10;
    const double labelW = b.pick(20, 28);
    const double half = (right - left) / 2;
    double y = 22;
    // Three or four rows of two label and value pairs.
    const int rows = 3 + b.random.bounded(2);
    QStringList labels = kLabels;
    // Swaps each position with a random one so each variant reads the labels in a different order.
    for (int i = 0; i < labels.size(); ++i)
        labels.swapItemsAt(i, b.random.bounded(int(labels.size())));
    int next = 0;
    for (int r = 0; r < rows; ++r) {
        const double h = b.pick(8, 11);
        for (int c = 0; c < 2; ++c) {
            const QRectF label(left + c * half, y, labelW, h);
            // The value cell fills the rest of its half of the width.
            const QRectF value(label.right(), y, half - labelW, h);
            b.box(label);
            b.box(value);
            const QString text = labels[next++];
            b.centred(label, text);
            // The truth is the value cell shrunk 0.2 mm on every side, so the cell's lines stay
            // outside the field.
            b.field(ProposedKind::Text, Builder::inside(value), text);
        }
        y += h;
    }
    // A tall cell takes several lines.
    const double tall = b.pick(16, 22);
    // The note cell runs to the right margin and is a multi-line field.
    const QRectF noteLabel(left, y, labelW, tall), note(noteLabel.right(), y, right - noteLabel.right(), tall);
    b.box(noteLabel);
    b.box(note);
    b.centred(noteLabel, QStringLiteral("备注"));
    b.field(ProposedKind::MultiLineText, Builder::inside(note), QStringLiteral("备注"));
    y += tall;
    // Signatures and the stamp get nothing.
    const double h = b.pick(10, 14);
    // Six equal columns that alternate a caption and a blank.
    const double w = (right - left) / 6;
    const QStringList signs{"经办", "复核", b.any(QStringList{"单位盖章", "银行签章", "签字"})};
    for (int i = 0; i < 3; ++i) {
        const QRectF sign(left + 2 * i * w, y, w, h), blank(left + (2 * i + 1) * w, y, w, h);
        b.box(sign);
        b.box(blank);
        b.centred(sign, signs[i]);
        // Signature and stamp blanks are forbidden, not fields.
        b.forbid(blank);
    }
    return b.sheet;
}

// Unit names from the right: index 0 is the rightmost cell's unit. money uses at most 12 cells,
// the string's length.
const QString kUnitsFromRight = QStringLiteral("分角元十百千万十百千亿十");

Sheet money(int variant, QSizeF size)
{
    Builder b(variant, QStringLiteral("money%1").arg(variant), size);
    b.title(b.any(QStringList{"转账支票", "电汇凭证", "现金缴款单", "付款凭证"}));
    // The date under the title, on no line.
    const double dateY = 19;
    // `x` is where the 日期 label ends; the year blank runs from there.
    double x = b.at(size.width() / 2 - 30, dateY, QStringLiteral("日期"));
    // The year character sits 13 to 17 mm after the label. The month and day characters each come
    // type plus 8 to 11 mm after the one before.
    const double yearAt = x + b.pick(13, 17), monthAt = yearAt + b.type + b.pick(8, 11),
                 dayAt = monthAt + b.type + b.pick(8, 11);
    const QList<std::pair<double, ProposedKind>> parts{
        {yearAt, ProposedKind::Year}, {monthAt, ProposedKind::Month}, {dayAt, ProposedKind::Day}};
    const QStringList chars{"年", "月", "日"};
    for (int i = 0; i < 3; ++i) {
        const double end = b.at(parts[i].first, dateY, chars[i]);
        // Each date field is the blank from the previous text's end to its own character, with 0.3
        // mm kept clear at both ends.
        b.field(parts[i].second, b.blank(x + 0.3, parts[i].first - 0.3, dateY), chars[i]);
        x = end;
    }
    const double left = 10, right = size.width() - 10;
    const double labelW = b.pick(18, 24);
    double y = 26;
    const double half = (right - left) / 2;
    const QStringList firstRow = b.random.bounded(2) ? QStringList{"付款人", "收款人"} : QStringList{"出票人", "收款单位"};
    for (int r = 0; r < 2; ++r) {
        const double h = b.pick(8, 10);
        for (int c = 0; c < 2; ++c) {
            const QRectF label(left + c * half, y, labelW, h), value(label.right(), y, half - labelW, h);
            b.box(label);
            b.box(value);
            const QString text = r == 0 ? firstRow[c] : QStringLiteral("账号");
            b.centred(label, text);
            b.field(ProposedKind::Text, Builder::inside(value), text);
        }
        y += h;
    }
    // The money block: capitals label and cell, units over boxes.
    const int cells = 8 + b.random.bounded(5);
    const double pitch = b.pick(4.2, 5.6);
    const double gridLeft = right - cells * pitch;
    const double headH = b.pick(5, 6.5), boxH = b.pick(7, 9);
    // The capitals cell runs from its label to the grid's left edge.
    const QRectF capsLabel(left, y, labelW + 4, headH + boxH), caps(capsLabel.right(), y, gridLeft - capsLabel.right(), headH + boxH);
    b.box(capsLabel);
    b.box(caps);
    b.centred(capsLabel, b.any(QStringList{"人民币(大写)", "金额大写", "人民币"}), b.type * 0.85);
    b.field(ProposedKind::AmountCapitals, Builder::inside(caps), QStringLiteral("大写"));
    for (int i = 0; i < cells; ++i) {
        const QRectF head(gridLeft + i * pitch, y, pitch, headH), digit(gridLeft + i * pitch, y + headH, pitch, boxH);
        b.box(head);
        b.box(digit);
        // Unit labels go from the leftmost cell's high unit down to the rightmost cell, index 0.
        // They are kept small enough to fit the pitch.
        b.centred(head, kUnitsFromRight[cells - 1 - i], std::min(b.type * 0.8, pitch * 0.7));
    }
    // The grid's truth covers only the digit row, widened 0.3 mm on each side.
    b.field(ProposedKind::AmountGrid, QRectF(gridLeft, y + headH, cells * pitch, boxH).adjusted(-0.3, 0, 0.3, 0),
            QStringLiteral("金额"), cells);
    y += headH + boxH;
    const double h = b.pick(9, 11);
    const QRectF use(left, y, labelW, h), useValue(use.right(), y, half - labelW, h);
    // The stamp takes the right half and reaches 12 mm below the row.
    const QRectF stamp(left + half, y, half, h + 12);
    b.box(use);
    b.box(useValue);
    b.box(stamp);
    b.centred(use, QStringLiteral("用途"));
    b.field(ProposedKind::Text, Builder::inside(useValue), QStringLiteral("用途"));
    // The stamp's caption is inside it, and the whole stamp is forbidden.
    b.at(stamp.left() + 2, stamp.top() + b.type, QStringLiteral("出票人签章"));
    b.forbid(stamp);
    return b.sheet;
}

Sheet table(int variant, QSizeF size)
{
    Builder b(variant, QStringLiteral("table%1").arg(variant), size);
    b.title(b.any(QStringList{"入库单", "销售清单", "领料单", "送货单"}));
    const QStringList all{"品名", "规格", "单位", "数量", "单价", "金额", "备注"};
    // Four to six columns, always the first ones in `all`; three to five rows.
    const int columns = 4 + b.random.bounded(3);
    const double left = 10, right = size.width() - 10;
    const double w = (right - left) / columns;
    const double headH = b.pick(7, 9), rowH = b.pick(7, 9);
    const int rows = 3 + b.random.bounded(3);
    double y = 24;
    for (int c = 0; c < columns; ++c) {
        const QRectF head(left + c * w, y, w, headH);
        b.box(head);
        b.centred(head, all[c]);
        for (int r = 0; r < rows; ++r) {
            const QRectF cell(left + c * w, y + headH + r * rowH, w, rowH);
            b.box(cell);
            // Each cell's label is its column caption followed by its row number, counting from 1.
            b.field(ProposedKind::Text, Builder::inside(cell), all[c] + QString::number(r + 1));
        }
    }
    // The clerks sign below the table, on no line.
    const double signY = y + headH + rows * rowH + 8;
    for (int i = 0; i < 3; ++i) {
        const double x = left + i * (right - left) / 3;
        const double end = b.at(x, signY, QStringList{"制单：", "审核：", "记账："}[i]);
        // Forbids from the label's end to the end of its third of the width, 2·type tall around
        // the line.
        b.forbid(QRectF(end, signY - b.type, (right - left) / 3 - (end - x), 2 * b.type));
    }
    return b.sheet;
}

Sheet lines(int variant, QSizeF size)
{
    Builder b(variant, QStringLiteral("lines%1").arg(variant), size);
    b.title(b.any(QStringList{"申请表", "登记表", "回执", "收据"}));
    const double left = 12, right = size.width() - 12, mid = (left + right) / 2;
    double y = 28;
    const double step = b.pick(11, 14);
    // Labels on underlines.
    for (int c = 0; c < 2; ++c) {
        const QString text = QStringList{"姓名：", "电话："}[c];
        const double x = c ? mid : left;
        const double end = b.at(x, y, text);
        // The left underline stops 6 mm before the middle so the two never touch.
        const double lineEnd = (c ? right : mid - 6);
        // The underline lies 0.6·type below the text line's middle.
        const double lineY = y + b.type * 0.6;
        b.rule(end + 1, lineY, lineEnd, lineY);
        // The field sits just above the underline, 2·type tall, from the label's end. Its label
        // drops the final colon.
        b.field(ProposedKind::Text, QRectF(end, lineY - 2 * b.type, lineEnd - end, 2 * b.type), text.chopped(1));
    }
    y += step;
    // A label on no line: the blank runs to the next label.
    {
        const double end = b.at(left, y, QStringLiteral("地址："));
        // 地址 has no underline, so its blank runs up to the 邮编 label at mid + 10.
        const double next = mid + 10;
        b.at(next, y, QStringLiteral("邮编："));
        b.field(ProposedKind::Text, b.blank(end + 0.3, next - 0.3, y), QStringLiteral("地址"));
        const double lineY = y + b.type * 0.6;
        // The width is measured again because at()'s returned end was not kept.
        const double postEnd = next + widthOf(QStringLiteral("邮编："), b.type);
        b.rule(postEnd + 1, lineY, right, lineY);
        b.field(ProposedKind::Text, QRectF(postEnd, lineY - 2 * b.type, right - postEnd, 2 * b.type), QStringLiteral("邮编"));
    }
    y += step;
    // Boxes to tick, drawn or the □ character.
    {
        double x = b.at(left, y, QStringLiteral("付款方式："));
        // Chooses, once for the whole row, between drawn squares and □ characters.
        const bool drawn = b.random.bounded(2);
        for (const QString &choice : {QStringLiteral("现金"), QStringLiteral("转账"), QStringLiteral("支票")}) {
            x += 4;
            // Drawn squares are 3.4 to 4.6 mm; the character is the body size.
            const double side = drawn ? b.pick(3.4, 4.6) : b.type;
            QRectF square(x, y - side / 2, side, side);
            if (drawn) {
                b.sheet.squares.append(square);
            } else {
                b.at(x, y, QStringLiteral("□"));
                const double w = widthOf(QStringLiteral("□"), b.type);
                // The character's box is taken as 84% of its advance width, centred across the
                // glyph and on the line.
                square = QRectF(x + w * 0.08, y - w * 0.42, w * 0.84, w * 0.84);
            }
            // The truth is the square grown by 0.6 mm on every side.
            b.field(ProposedKind::Check, square.adjusted(-0.6, -0.6, 0.6, 0.6), choice);
            // The choice's words start 1.2 mm after the square. Another 2 mm plus the loop's 4 mm
            // separate it from the next square.
            x = b.at(square.right() + 1.2, y, choice) + 2;
        }
    }
    y += step;
    // A date on no line, and the signature after it.
    {
        double x = b.at(left, y, QStringLiteral("日期："));
        const QStringList chars{"年", "月", "日"};
        const QList<ProposedKind> kinds{ProposedKind::Year, ProposedKind::Month, ProposedKind::Day};
        for (int i = 0; i < 3; ++i) {
            // The year gets a wider blank (13 to 17 mm) than the month and day (8 to 11 mm).
            const double at = x + (i == 0 ? b.pick(13, 17) : b.pick(8, 11));
            const double end = b.at(at, y, chars[i]);
            b.field(kinds[i], b.blank(x + 0.3, at - 0.3, y), chars[i]);
            x = end;
        }
        const double end = b.at(mid + 10, y, QStringLiteral("签字："));
        // The signature space after 签字 runs to the right margin and is forbidden.
        b.forbid(QRectF(end, y - b.type, right - end, 2 * b.type));
    }
    return b.sheet;
}

// Paper sizes in millimetres, chosen by variant % 4.
const QList<QSizeF> kSizes{{210, 148}, {240, 140}, {190, 120}, {210, 160}};
// Inks chosen by (variant / 2) % 4, so neighbouring variants share an ink but not a paper size.
const QList<QColor> kInks{QColor(20, 20, 20), QColor(190, 30, 30), QColor(30, 60, 170), QColor(20, 120, 60)};

// Linear mix per channel: share 0 gives `a` and share 1 gives `b`.
QColor blend(const QColor &a, const QColor &b, double share)
{
    return QColor::fromRgbF(a.redF() * (1 - share) + b.redF() * share, a.greenF() * (1 - share) + b.greenF() * share,
                            a.blueF() * (1 - share) + b.blueF() * share);
}

QImage render(const Sheet &sheet, const QColor &ink, const Look &look, double ppm, int variant)
{
    const QSizeF size = sheet.form.size;
    const QColor paper = look.yellow ? QColor(246, 236, 200) : Qt::white;
    // Rounded up to whole pixels. Example: 210 mm at 200 dpi is 1653.5 pixels, so 1654.
    QImage image(int(std::ceil(size.width() * ppm)), int(std::ceil(size.height() * ppm)), QImage::Format_RGB32);
    image.fill(paper);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // From here on, every coordinate is in millimetres.
        p.scale(ppm, ppm);
        // Faded rules are mixed 55% toward the paper. Dash lengths count in pen widths, so 14 and
        // 1.6 give 3.5 mm strokes with 0.4 mm gaps.
        const QColor ruleInk = look.faded ? blend(ink, paper, 0.55) : ink;
        QPen pen(ruleInk, 0.25, Qt::SolidLine, Qt::FlatCap);
        if (look.faded)
            pen.setDashPattern({14, 1.6});
        p.setPen(pen);
        for (const QLineF &line : sheet.rules)
            p.drawLine(line);
        // Check squares keep the full ink even when the look is faded.
        QPen squarePen(ink, 0.22);
        p.setPen(squarePen);
        for (const QRectF &square : sheet.squares)
            p.drawRect(square);
        // Faded text is lightened less than the rules, 30% toward the paper.
        p.setPen(look.faded ? blend(ink, paper, 0.3) : ink);
        for (const Words &w : sheet.words) {
            // A Chinese character's middle lies about 0.38 of its size above
            // the baseline.
            p.setFont(typeOf(w.size, w.size > 5.5));
            p.drawText(QPointF(w.at.x(), w.at.y() + w.size / 2 + w.size * 0.38), w.text);
        }
    }
    // Turns about the picture's centre onto a canvas of the same size filled with paper; anything
    // turned past the edges is lost.
    if (look.degrees != 0) {
        QImage turned(image.size(), image.format());
        turned.fill(paper);
        QPainter p(&turned);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(image.width() / 2.0, image.height() / 2.0);
        p.rotate(look.degrees);
        p.translate(-image.width() / 2.0, -image.height() / 2.0);
        p.drawImage(0, 0, image);
        p.end();
        image = turned;
    }
    // Yellow paper adds 8 to the grain. Example: the combined look gives 12 + 8 = 20, so each
    // pixel moves by −20 to 20.
    const int grain = look.noise + (look.yellow ? 8 : 0);
    if (grain) {
        // Seeded by the variant so the grain is the same every run. One shift serves all three
        // channels of a pixel, so the noise changes brightness only.
        QRandomGenerator random(quint32(variant + 1));
        for (int y = 0; y < image.height(); ++y) {
            // Valid because both the drawn and the turned image use Format_RGB32, one QRgb per
            // pixel.
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int shake = int(random.bounded(2 * grain + 1)) - grain;
                auto c = [&](int v) { return std::clamp(v + shake, 0, 255); };
                line[x] = qRgb(c(qRed(line[x])), c(qGreen(line[x])), c(qBlue(line[x])));
            }
        }
    }
    // Saves to JPEG in memory and loads it back, so the picture keeps the compression artefacts.
    if (look.jpegQuality) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", look.jpegQuality);
        image.loadFromData(bytes, "JPEG");
    }
    return image;
}

// The same turn render applies, done in millimetres. Scaling both the point and the centre by ppm
// leaves the turn unchanged.
QPointF turned(QPointF at, QSizeF size, double degrees)
{
    QTransform t;
    t.translate(size.width() / 2, size.height() / 2);
    t.rotate(degrees);
    t.translate(-size.width() / 2, -size.height() / 2);
    return t.map(at);
}

} // namespace

// Each entry gives name, dpi, JPEG quality, degrees, noise, faded and yellow, in the order of
// Look's fields.
QList<Look> Looks()
{
    return {
        {QStringLiteral("clean 300dpi"), 300, 0, 0, 0, false, false},
        {QStringLiteral("96dpi"), 96, 0, 0, 0, false, false},
        {QStringLiteral("150dpi JPEG q60"), 150, 60, 0, 0, false, false},
        {QStringLiteral("200dpi +0.4°"), 200, 0, 0.4, 0, false, false},
        {QStringLiteral("200dpi -0.4°"), 200, 0, -0.4, 0, false, false},
        {QStringLiteral("200dpi noise"), 200, 0, 0, 30, false, false},
        {QStringLiteral("200dpi faded broken"), 200, 0, 0, 0, true, false},
        {QStringLiteral("200dpi yellowish"), 200, 0, 0, 0, false, true},
        {QStringLiteral("all: 150dpi JPEG, -0.3°, noise, faded, yellow"), 150, 70, -0.3, 12, true, true},
    };
}

Form DrawForm(Layout layout, int variant, const Look &look)
{
    const QSizeF size = kSizes[variant % kSizes.size()];
    // Any layout other than the first three gets the lines form.
    Sheet sheet = layout == Layout::Pairs   ? pairs(variant, size)
                  : layout == Layout::Money ? money(variant, size)
                  : layout == Layout::Table ? table(variant, size)
                                            : lines(variant, size);
    // Pixels per millimetre. Example: 300 dpi gives 11.81.
    const double ppm = look.dpi / 25.4;
    Form form = sheet.form;
    form.pixelsPerMM = ppm;
    form.picture = render(sheet, kInks[(variant / 2) % kInks.size()], look, ppm, variant);
    // Taken from the picture's rounded-up pixel size, so the centre of the turn matches the one
    // render used rather than the paper's.
    const QSizeF pictureMM(form.picture.width() / ppm, form.picture.height() / ppm);
    // Only the centres move. Each area keeps its width and height and stays axis-aligned.
    if (look.degrees != 0)
        for (TrueField &field : form.fields)
            field.area.moveCenter(turned(field.area.center(), pictureMM, look.degrees));
    return form;
}

// Text and multi-line text count as the same kind. Example: a 10 × 5 proposal, area 50, with 40
// inside the field passes if its centre is inside too. A proposal of zero area never passes.
bool Finds(const qm::FieldProposal &proposal, const TrueField &field)
{
    auto texty = [](ProposedKind k) { return k == ProposedKind::Text || k == ProposedKind::MultiLineText; };
    if (proposal.kind != field.kind && !(texty(proposal.kind) && texty(field.kind)))
        return false;
    const QRectF common = proposal.area.intersected(field.area);
    const double area = proposal.area.width() * proposal.area.height();
    return area > 0 && common.width() * common.height() >= 0.8 * area && field.area.contains(proposal.area.center());
}

} // namespace formgen
