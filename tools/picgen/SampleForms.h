#pragma once
// The sample templates the library ships in its kind "示例模板": what each
// paper form has printed on it (tools/picgen draws it as the template's
// background picture) and which fields lie where on it (tools/samplegen
// builds the template from them). One description serves both, so every
// field lies in its box by construction. Lengths are millimetres from the
// paper's top-left corner.
#include <QColor>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace samples {

// One screen pixel at 96 dots per inch, in millimetres. A money grid lays its
// cells out in screen pixels, so the printed boxes follow the same pixels.
constexpr double kScreenPixel = 25.4 / 96;

// How something printed on the form looks.
enum Style {
    Frame = 1,      // the rectangle's lines
    Centre = 2,     // words centred (else left, after a little room)
    Vertical = 4,   // words top to bottom, spread over the height
    Title = 8,      // the form's name: large and bold
    Small = 16,     // small print
    Line = 32,      // a line from the top-left corner to the bottom-right one
    Dashed = 64,    // with Line: the perforation between stub and cheque
    Underline = 128, // a line along the bottom, for a value written on it
    Tint = 256,     // a light security pattern filling the rectangle
};

struct Print {
    QRectF rect;
    QString words;
    int style = 0;
};

// A field control of the template. Property texts starting with "@" name
// another field by its key; the template gets that field's control name.
struct Field {
    QString key;
    QString className;
    QRectF rect;
    QList<QPair<QString, QString>> properties;
    // Fields with the same sync name keep one value (SynControl).
    QString sync;
    // "kind.field" of a data object; the template's fields bound to one kind
    // form one binding group.
    QString binding;
};

struct Form {
    QString file;   // the template document's identifier
    QString name;
    QSizeF size;
    QColor ink;
    QList<Print> prints;
    QList<Field> fields;
};

// A group data object the samples bind to, shipped in Target.xml.
struct DataKind {
    QString name;
    QStringList fields;
    QList<QStringList> records;
};

// The library kind the samples stand in.
inline const QString kKindName = QStringLiteral("示例模板");
inline const QString kKindId = QStringLiteral("{6F1B2C3D-4E5A-4B7C-8D9E-0A1B2C3D4E5F}");

namespace detail {

inline const QString kSong = QStringLiteral("宋体");

inline QList<QPair<QString, QString>> textFont(int size = 10)
{
    return {{QStringLiteral("Font.Name"), kSong}, {QStringLiteral("Font.Size"), QString::number(size)}};
}

inline QRectF cell(double left, double top, double right, double bottom)
{
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The place of a one-line value in a box: a little inside, so that the text
// (printed 1 mm in from the field's corner) sits in the middle of the box.
inline QRectF valueIn(const QRectF &box)
{
    const double height = 6;
    return QRectF(box.left() + 0.5, box.top() + (box.height() - height) / 2 - 0.5, box.width() - 1, height);
}

class Builder {
public:
    Builder(const QString &file, const QString &name, QSizeF size, QColor ink)
    {
        m_form.file = file;
        m_form.name = name;
        m_form.size = size;
        m_form.ink = ink;
        // The scanned form lies behind everything.
        add(Field{QStringLiteral("background"), QStringLiteral("TQmImage"), QRectF(QPointF(0, 0), size),
                  {{QStringLiteral("IsBack"), QStringLiteral("1")}, {QStringLiteral("IsPrint"), QStringLiteral("0")},
                   {QStringLiteral("Stretch"), QStringLiteral("1")}},
                  QString(),
                  QString()});
    }

    Form form() const { return m_form; }

    void print(const QRectF &rect, const QString &words, int style) { m_form.prints << Print{rect, words, style}; }
    void add(const Field &field) { m_form.fields << field; }

    // A framed box with a caption.
    void caption(const QRectF &box, const QString &words, int style = Centre)
    {
        print(box, words, Frame | style);
    }

    // A framed box with a one-line value in it.
    void edit(const QString &key, const QRectF &box, const QString &binding = QString(), const QString &sync = QString(),
              int fontSize = 10)
    {
        print(box, QString(), Frame);
        add(Field{key, QStringLiteral("TQmEdit"), valueIn(box), textFont(fontSize), sync, binding});
    }

    // A value written on an underline.
    void lineEdit(const QString &key, const QRectF &line, const QString &binding = QString(),
                  const QString &sync = QString())
    {
        print(line, QString(), Underline);
        add(Field{key, QStringLiteral("TQmEdit"), valueIn(line), textFont(), sync, binding});
    }

    // A framed box of lines of text, below its caption when it has one in
    // its top-left corner.
    void memo(const QString &key, const QRectF &box, const QString &words, const QString &binding = QString())
    {
        print(box, QString(), Frame);
        const double caption = words.isEmpty() ? 0 : 5;
        if (caption > 0)
            print(QRectF(box.left(), box.top(), box.width(), caption), words, Small);
        add(Field{key, QStringLiteral("TQmMemo"),
                  QRectF(box.left() + 1, box.top() + caption + 1, box.width() - 2, box.height() - caption - 2),
                  textFont(), QString(), binding});
    }

    // Year, month and day fields followed by "年", "月" and "日", from
    // `left` on the line at `top`; in Chinese capitals (the cheque forms) or
    // in figures.
    void date(double left, double top, bool capitals, const QString &sync = QString())
    {
        const double year = capitals ? 17 : 11;
        const double part = capitals ? 12 : 7;
        const QString cnFont = capitals ? QStringLiteral("1") : QStringLiteral("0");
        double x = left;
        const auto datePart = [&](const QString &className, const QString &unit, double width) {
            const QString key = m_form.file + className;
            auto properties = textFont();
            properties << qMakePair(QStringLiteral("CnFont"), cnFont);
            add(Field{sync.isEmpty() ? key : sync + className, className, QRectF(x, top, width, 6), properties,
                      sync.isEmpty() ? QString() : sync + className, QString()});
            print(QRectF(x + width, top, 4, 6), unit, Centre);
            x += width + 4.5;
        };
        datePart(QStringLiteral("TQmYear"), QStringLiteral("年"), year);
        datePart(QStringLiteral("TQmMonth"), QStringLiteral("月"), part);
        datePart(QStringLiteral("TQmDay"), QStringLiteral("日"), part);
    }

    // The amount in Chinese capitals in `box`, and the money grid of `cells`
    // boxes of `cellPixels` screen pixels from `leftPixels`, the unit names
    // above the digits. The capitals follow the grid (ResponseControl).
    void amount(const QRectF &box, int leftPixels, int cells, int cellPixels, const QString &sync = QString())
    {
        print(box, QString(), Frame);
        print(QRectF(box.left(), box.top(), 20, box.height()), QStringLiteral("人民币\n（大写）"), Centre | Small);
        const QRectF capitals(box.left() + 20, box.top() + (box.height() - 6) / 2 - 0.5,
                              leftPixels * kScreenPixel - box.left() - 21, 6);
        add(Field{QStringLiteral("capitals"), QStringLiteral("TQmEdit"), capitals, textFont(11), sync, QString()});

        const double left = leftPixels * kScreenPixel;
        const double pitch = (cellPixels + 1) * kScreenPixel;
        const double width = (cells * cellPixels + cells - 1) * kScreenPixel;
        const double header = 5;
        const QString units = QStringLiteral("亿千百十万千百十元角分").right(cells);
        print(QRectF(left, box.top(), width, box.height()), QString(), Frame);
        print(QRectF(QPointF(left, box.top() + header), QPointF(left + width, box.top() + header)), QString(), Line);
        for (int k = 0; k < cells; ++k) {
            print(QRectF(left + k * pitch, box.top(), cellPixels * kScreenPixel, header), units.mid(k, 1),
                  Centre | Small);
            if (k + 1 < cells) {
                // The line between two cells is the cell's last screen pixel's
                // neighbour: its middle.
                const double x = left + k * pitch + (cellPixels + 0.5) * kScreenPixel;
                print(QRectF(QPointF(x, box.top()), QPointF(x, box.bottom())), QString(), Line);
            }
        }
        auto properties = textFont(12);
        properties << qMakePair(QStringLiteral("DigitalNumber"), QString::number(cells))
                   << qMakePair(QStringLiteral("DecimalNumber"), QStringLiteral("2"))
                   << qMakePair(QStringLiteral("CurrencySymbol"), QStringLiteral("¥"))
                   << qMakePair(QStringLiteral("ResponseControl"), QStringLiteral("@capitals"));
        add(Field{QStringLiteral("grid"), QStringLiteral("TQmCurEdit"),
                  QRectF(left, box.top() + header, width, box.height() - header), properties, QString(), QString()});
    }

    // One choice of a group of check marks: its box and its words.
    void check(const QString &key, double left, double top, const QString &words, const QString &group)
    {
        const double side = 16 * kScreenPixel;
        print(QRectF(left, top, side, side), QString(), Frame);
        print(QRectF(left + side + 0.5, top - 0.5, 12, side + 1), words, Small);
        add(Field{key, QStringLiteral("TQmCheck"), QRectF(left, top, side, side),
                  {{QStringLiteral("Size"), QStringLiteral("16*16")}}, group, QString()});
    }

private:
    Form m_form;
};

// The right edge of a money grid of `cells` boxes of `cellPixels` from
// `leftPixels`.
constexpr double gridRight(int leftPixels, int cells, int cellPixels)
{
    return (leftPixels + cells * cellPixels + cells - 1) * kScreenPixel;
}

// The two blocks of a bank form: the payer's rows on the left, the payee's
// on the right, each with a vertical heading, captions and values. The
// payee's values named in `payeeBindings` are bound to the kind 收款人.
inline void partyBlocks(Builder &form, double top, double right, const QStringList &payerRows,
                        const QStringList &payeeRows, const QStringList &payeeBindings, const QString &payer,
                        bool withPlaces)
{
    const double row = 7;
    const double bottom = top + row * payerRows.size();
    form.caption(cell(10, top, 17, bottom), payer, Vertical);
    form.caption(cell(103, top, 110, bottom), QStringLiteral("收款人"), Vertical);
    for (int i = 0; i < payerRows.size(); ++i) {
        const double y = top + i * row;
        form.caption(cell(17, y, 35, y + row), payerRows.at(i));
        form.caption(cell(110, y, 128, y + row), payeeRows.at(i));
        const bool place = withPlaces && payerRows.at(i).endsWith(QStringLiteral("地点"));
        for (const auto &[left, end, side] : {std::tuple{35.0, 103.0, 0}, std::tuple{128.0, right, 1}}) {
            const QString key = QStringLiteral("%1%2").arg(side ? QStringLiteral("payee") : QStringLiteral("payer")).arg(i);
            if (!place) {
                form.edit(key, cell(left, y, end, y + row), side ? payeeBindings.value(i) : QString());
                continue;
            }
            // A place: its province and its city or county.
            form.print(cell(left, y, end, y + row), QString(), Frame);
            form.add(Field{key + QStringLiteral("province"), QStringLiteral("TQmEdit"),
                           valueIn(cell(left, y, left + 22, y + row)), textFont(), QString(), QString()});
            form.print(cell(left + 22, y, left + 27, y + row), QStringLiteral("省"), Centre);
            form.add(Field{key + QStringLiteral("city"), QStringLiteral("TQmEdit"),
                           valueIn(cell(left + 27, y, end - 12, y + row)), textFont(), QString(), QString()});
            form.print(cell(end - 12, y, end - 1, y + row), QStringLiteral("市/县"), Centre);
        }
    }
}

// The bank's clerks sign at `top` ("复核", "记账"), and a note along the
// right edge from `noteTop` to `noteBottom` says whose copy the form is.
inline void clerksAndCopy(Builder &form, double top, double noteTop, double noteBottom, const QString &note)
{
    form.print(QRectF(110, top, 30, 5), QStringLiteral("复核："), Small);
    form.print(QRectF(150, top, 30, 5), QStringLiteral("记账："), Small);
    form.print(QRectF(202, noteTop, 6, noteBottom - noteTop), note, Vertical | Small);
}

} // namespace detail

// 进账单: a bank deposit slip, the payer's copy.
inline Form depositSlip()
{
    using namespace detail;
    constexpr int gridLeft = 482;
    constexpr int cells = 11;
    constexpr int cellPixels = 24;
    const double right = gridRight(gridLeft, cells, cellPixels);
    Builder form(QStringLiteral("{6F1B2C3D-4E5A-4B7C-8D9E-0A1B2C3D4E51}"), QStringLiteral("进账单"), QSizeF(212, 102),
                 QColor(0xA8, 0x32, 0x2B));
    form.print(QRectF(0, 5, 212, 9), QStringLiteral("进 账 单（回 单）"), Title | Centre);
    form.print(QRectF(150, 17, 50, 5), QStringLiteral("第一联"), Small | Centre);
    form.date(78, 16, true);
    partyBlocks(form, 24, right, {QStringLiteral("全  称"), QStringLiteral("账  号"), QStringLiteral("开户银行")},
                {QStringLiteral("全  称"), QStringLiteral("账  号"), QStringLiteral("开户银行")},
                {QStringLiteral("收款人.名称"), QStringLiteral("收款人.账号"), QStringLiteral("收款人.开户行")},
                QStringLiteral("出票人"), false);
    form.caption(cell(10, 45, 17, 59), QStringLiteral("金额"), Vertical);
    form.amount(cell(17, 45, right, 59), gridLeft, cells, cellPixels);
    form.caption(cell(10, 59, 35, 66), QStringLiteral("票据种类"));
    form.edit(QStringLiteral("billKind"), cell(35, 59, 70, 66));
    form.caption(cell(70, 59, 88, 66), QStringLiteral("票据张数"));
    form.edit(QStringLiteral("billCount"), cell(88, 59, 103, 66));
    form.caption(cell(103, 59, 128, 66), QStringLiteral("票据号码"));
    form.edit(QStringLiteral("billNumber"), cell(128, 59, right, 66));
    form.memo(QStringLiteral("remark"), cell(10, 66, 103, 90), QStringLiteral("备注："));
    form.caption(cell(103, 66, right, 90), QString());
    form.print(QRectF(103, 84, right - 103, 5), QStringLiteral("收款人开户银行签章"), Small | Centre);
    clerksAndCopy(form, 91, 24, 90, QStringLiteral("此联是开户银行交给持票人的回单"));
    return form.form();
}

// 转账支票: a transfer cheque with its counterfoil.
inline Form transferCheque()
{
    using namespace detail;
    constexpr int gridLeft = 640;
    constexpr int cells = 11;
    constexpr int cellPixels = 22;
    const double right = gridRight(gridLeft, cells, cellPixels);
    Builder form(QStringLiteral("{6F1B2C3D-4E5A-4B7C-8D9E-0A1B2C3D4E52}"), QStringLiteral("转账支票"), QSizeF(240, 80),
                 QColor(0x1E, 0x5E, 0x6A));
    // The cheque.
    form.print(QRectF(62, 2, 176, 76), QString(), Tint);
    form.print(QRectF(62, 3, 176, 8), QStringLiteral("示例银行  转 账 支 票"), Title | Centre);
    form.print(QRectF(196, 6, 40, 4), QStringLiteral("No. 00000000"), Small | Centre);
    form.print(QRectF(63, 14, 5, 60), QStringLiteral("本支票付款期限十天"), Vertical | Small);
    form.print(QRectF(69, 13, 27, 6), QStringLiteral("出票日期（大写）"), Small);
    form.date(96, 13, true, QStringLiteral("chequeDate"));
    form.print(QRectF(152, 13, 20, 6), QStringLiteral("付款行名称："), Small);
    form.lineEdit(QStringLiteral("payingBank"), QRectF(172, 13, 64, 6));
    form.print(QRectF(69, 20, 14, 6), QStringLiteral("收款人："), Small);
    form.lineEdit(QStringLiteral("payee"), QRectF(83, 20, 67, 6), QStringLiteral("收款人.名称"),
                  QStringLiteral("payee"));
    form.print(QRectF(152, 20, 20, 6), QStringLiteral("出票人账号："), Small);
    form.lineEdit(QStringLiteral("drawerAccount"), QRectF(172, 20, 64, 6));
    form.amount(cell(69, 28, right, 42), gridLeft, cells, cellPixels, QStringLiteral("amount"));
    form.print(QRectF(69, 44, 10, 6), QStringLiteral("用途"), Small);
    form.lineEdit(QStringLiteral("purpose"), QRectF(79, 44, 71, 6), QString(), QStringLiteral("purpose"));
    form.print(QRectF(152, 44, 10, 6), QStringLiteral("密码"), Small);
    form.lineEdit(QStringLiteral("password"), QRectF(162, 44, 74, 6));
    form.print(QRectF(69, 52, 40, 5), QStringLiteral("上列款项请从"), Small);
    form.print(QRectF(69, 57, 40, 5), QStringLiteral("我账户内支付"), Small);
    form.print(QRectF(69, 68, 30, 5), QStringLiteral("出票人签章"), Small);
    form.print(QRectF(170, 68, 20, 5), QStringLiteral("复核"), Small);
    form.print(QRectF(205, 68, 20, 5), QStringLiteral("记账"), Small);
    // The perforation and the counterfoil the drawer keeps.
    form.print(QRectF(QPointF(60, 2), QPointF(60, 78)), QString(), Line | Dashed);
    form.print(QRectF(2, 4, 56, 7), QStringLiteral("转账支票存根"), Title | Centre);
    form.print(QRectF(4, 12, 52, 4), QStringLiteral("No. 00000000"), Small | Centre);
    form.memo(QStringLiteral("stubInfo"), cell(4, 17, 56, 30), QStringLiteral("附加信息"));
    form.caption(cell(4, 30, 56, 37), QString());
    form.print(QRectF(4, 30, 13, 7), QStringLiteral("出票日期"), Small);
    form.date(17, 30.5, false, QStringLiteral("chequeDate"));
    form.caption(cell(4, 37, 16, 44), QStringLiteral("收款人"), Small | Centre);
    form.edit(QStringLiteral("stubPayee"), cell(16, 37, 56, 44), QString(), QStringLiteral("payee"));
    form.caption(cell(4, 44, 16, 51), QStringLiteral("金  额"), Small | Centre);
    auto stubAmount = Field{QStringLiteral("stubAmount"), QStringLiteral("TQmEdit"), valueIn(cell(16, 44, 56, 51)),
                            textFont(), QStringLiteral("amount"), QString()};
    stubAmount.properties << qMakePair(QStringLiteral("MoneyChange"), QStringLiteral("2"));
    form.print(cell(16, 44, 56, 51), QString(), Frame);
    form.add(stubAmount);
    form.caption(cell(4, 51, 16, 58), QStringLiteral("用  途"), Small | Centre);
    form.edit(QStringLiteral("stubPurpose"), cell(16, 51, 56, 58), QString(), QStringLiteral("purpose"));
    form.caption(cell(4, 58, 56, 74), QString());
    form.print(QRectF(6, 68, 24, 5), QStringLiteral("单位主管"), Small);
    form.print(QRectF(34, 68, 20, 5), QStringLiteral("会计"), Small);
    return form.form();
}

// 电汇凭证: a wire transfer voucher, the remitter's copy.
inline Form wireTransfer()
{
    using namespace detail;
    constexpr int gridLeft = 482;
    constexpr int cells = 11;
    constexpr int cellPixels = 24;
    const double right = gridRight(gridLeft, cells, cellPixels);
    Builder form(QStringLiteral("{6F1B2C3D-4E5A-4B7C-8D9E-0A1B2C3D4E53}"), QStringLiteral("电汇凭证"), QSizeF(210, 102),
                 QColor(0x1F, 0x4E, 0x8C));
    form.print(QRectF(0, 4, 210, 9), QStringLiteral("电 汇 凭 证（回 单）"), Title | Centre);
    form.check(QStringLiteral("ordinary"), 12, 15, QStringLiteral("普通"), QStringLiteral("urgency"));
    form.check(QStringLiteral("urgent"), 30, 15, QStringLiteral("加急"), QStringLiteral("urgency"));
    form.print(QRectF(68, 14, 18, 6), QStringLiteral("委托日期"), Small);
    form.date(86, 14, true);
    partyBlocks(form, 21, right,
                {QStringLiteral("全  称"), QStringLiteral("账  号"), QStringLiteral("汇出地点"), QStringLiteral("汇出行名称")},
                {QStringLiteral("全  称"), QStringLiteral("账  号"), QStringLiteral("汇入地点"), QStringLiteral("汇入行名称")},
                {QStringLiteral("收款人.名称"), QStringLiteral("收款人.账号"), QString(), QStringLiteral("收款人.开户行")},
                QStringLiteral("汇款人"), true);
    form.caption(cell(10, 49, 17, 63), QStringLiteral("金额"), Vertical);
    form.amount(cell(17, 49, right, 63), gridLeft, cells, cellPixels);
    form.caption(cell(10, 63, 35, 70), QStringLiteral("支付密码"));
    form.edit(QStringLiteral("password"), cell(35, 63, 103, 70));
    form.caption(cell(103, 63, 128, 70), QStringLiteral("附加信息及用途"), Centre | Small);
    form.edit(QStringLiteral("purpose"), cell(128, 63, right, 70));
    form.caption(cell(10, 70, 103, 92), QString());
    form.print(QRectF(10, 86, 93, 5), QStringLiteral("汇出行签章"), Small | Centre);
    form.caption(cell(103, 70, right, 92), QString());
    clerksAndCopy(form, 86, 21, 92, QStringLiteral("此联是汇出行给汇款人的回单"));
    return form.form();
}

// 快递运单: a courier waybill; the recipient comes from the kind 收件人.
inline Form courierWaybill()
{
    using namespace detail;
    constexpr int gridLeft = 624;
    constexpr int cells = 8;
    constexpr int cellPixels = 26;
    const double right = gridRight(gridLeft, cells, cellPixels);
    Builder form(QStringLiteral("{6F1B2C3D-4E5A-4B7C-8D9E-0A1B2C3D4E54}"), QStringLiteral("快递运单"), QSizeF(230, 127),
                 QColor(0xB8, 0x4E, 0x14));
    form.print(QRectF(8, 4, 50, 9), QStringLiteral("示例快递"), Title);
    form.print(QRectF(70, 4, 80, 9), QStringLiteral("快 递 运 单"), Title | Centre);
    // The waybill's number prints as a Code 128 barcode with its digits and
    // as a QR code, both from the record of the kind 运单, within the reach
    // of a printer whose printable area starts 5 mm inside the paper.
    form.add(Field{QStringLiteral("trackingBarcode"), QStringLiteral("TQmBarcode"), QRectF(150, 5, 52, 13),
                   {{QStringLiteral("Symbology"), QStringLiteral("0")},
                    {QStringLiteral("MMModule"), QStringLiteral("0.3")},
                    {QStringLiteral("MMQuiet"), QStringLiteral("1")},
                    {QStringLiteral("Font.Name"), kSong},
                    {QStringLiteral("Font.Size"), QStringLiteral("8")}},
                   QString(),
                   QStringLiteral("运单.运单号")});
    form.add(Field{QStringLiteral("trackingQr"), QStringLiteral("TQmBarcode"), QRectF(205, 5, 13, 13),
                   {{QStringLiteral("Symbology"), QStringLiteral("3")},
                    {QStringLiteral("MMModule"), QStringLiteral("0.5")},
                    {QStringLiteral("MMQuiet"), QStringLiteral("1")},
                    {QStringLiteral("ErrorLevel"), QStringLiteral("1")}},
                   QString(),
                   QStringLiteral("运单.运单号")});
    form.caption(cell(8, 18, 115, 24), QStringLiteral("寄件人信息"), Centre | Tint);
    form.caption(cell(115, 18, right, 24), QStringLiteral("收件人信息"), Centre | Tint);
    const struct {
        double left;
        QString side;
        QString kind;
    } parties[] = {{8, QStringLiteral("sender"), QString()}, {115, QStringLiteral("recipient"), QStringLiteral("收件人.")}};
    for (const auto &party : parties) {
        const double x = party.left;
        const auto bound = [&](const QString &field) { return party.kind.isEmpty() ? QString() : party.kind + field; };
        form.caption(cell(x, 24, x + 14, 31), QStringLiteral("姓名"));
        form.edit(party.side + QStringLiteral("Name"), cell(x + 14, 24, x + 52, 31), bound(QStringLiteral("姓名")));
        form.caption(cell(x + 52, 24, x + 66, 31), QStringLiteral("电话"));
        form.edit(party.side + QStringLiteral("Phone"), cell(x + 66, 24, x + 107, 31), bound(QStringLiteral("电话")));
        form.caption(cell(x, 31, x + 14, 38), QStringLiteral("单位名称"), Centre | Small);
        form.edit(party.side + QStringLiteral("Company"), cell(x + 14, 31, x + 107, 38), bound(QStringLiteral("单位")));
        form.caption(cell(x, 38, x + 14, 52), QStringLiteral("详细地址"), Centre | Small);
        form.memo(party.side + QStringLiteral("Address"), cell(x + 14, 38, x + 107, 52), QString(),
                  bound(QStringLiteral("地址")));
    }
    form.caption(cell(8, 52, 28, 59), QStringLiteral("内件品名"));
    form.edit(QStringLiteral("contents"), cell(28, 52, 90, 59));
    form.caption(cell(90, 52, 104, 59), QStringLiteral("件数"));
    form.edit(QStringLiteral("pieces"), cell(104, 52, 122, 59));
    form.caption(cell(122, 52, 144, 59), QStringLiteral("重量（千克）"), Centre | Small);
    form.edit(QStringLiteral("weight"), cell(144, 52, right, 59));
    form.caption(cell(8, 59, 28, 66), QStringLiteral("付款方式"));
    form.caption(cell(28, 59, 115, 66), QString());
    form.check(QStringLiteral("paidBySender"), 32, 60.4, QStringLiteral("寄付"), QStringLiteral("payment"));
    form.check(QStringLiteral("paidByRecipient"), 58, 60.4, QStringLiteral("到付"), QStringLiteral("payment"));
    form.check(QStringLiteral("monthly"), 84, 60.4, QStringLiteral("月结"), QStringLiteral("payment"));
    form.caption(cell(115, 59, 135, 66), QStringLiteral("寄件日期"));
    form.caption(cell(135, 59, right, 66), QString());
    form.date(137, 59.5, true);
    form.caption(cell(8, 66, 22, 80), QStringLiteral("代收\n货款"));
    form.amount(cell(22, 66, right, 80), gridLeft, cells, cellPixels);
    form.caption(cell(8, 80, 115, 100), QString());
    form.print(QRectF(10, 81, 100, 5), QStringLiteral("寄件人签名："), Small);
    form.print(QRectF(10, 94, 103, 5), QStringLiteral("寄件人已确认所寄物品中无违禁品"), Small);
    form.caption(cell(115, 80, right, 100), QString());
    form.print(QRectF(117, 81, 100, 5), QStringLiteral("收件人签名："), Small);
    form.print(QRectF(117, 94, 103, 5), QStringLiteral("签收时间：      月      日      时"), Small);
    form.print(QRectF(8, 102, 150, 5), QStringLiteral("服务热线：400-000-0000（示例）"), Small);
    form.print(QRectF(QPointF(0, 110), QPointF(230, 110)), QString(), Line | Dashed);
    form.print(QRectF(8, 112, 150, 5), QStringLiteral("第一联  寄件人存根（沿虚线撕下）"), Small);
    return form.form();
}

inline QList<Form> sampleForms()
{
    return {depositSlip(), transferCheque(), wireTransfer(), courierWaybill()};
}

// The data objects the samples bind to, with invented records.
inline QList<DataKind> sampleKinds()
{
    return {
        {QStringLiteral("收款人"),
         {QStringLiteral("名称"), QStringLiteral("账号"), QStringLiteral("开户行")},
         {{QStringLiteral("江滨明远贸易有限公司"), QStringLiteral("6210 8800 1234 5678 901"),
           QStringLiteral("示例银行江滨东湖支行")},
          {QStringLiteral("青禾农产品合作社"), QStringLiteral("3301 2045 6789 0012 345"),
           QStringLiteral("示例银行青禾城南支行")}}},
        {QStringLiteral("收件人"),
         {QStringLiteral("姓名"), QStringLiteral("电话"), QStringLiteral("单位"), QStringLiteral("地址")},
         {{QStringLiteral("李明"), QStringLiteral("138-0000-0001"), QStringLiteral("江滨明远贸易有限公司"),
           QStringLiteral("江滨市东湖区示例路18号")},
          {QStringLiteral("王芳"), QStringLiteral("139-0000-0002"), QStringLiteral("青禾农产品合作社"),
           QStringLiteral("青禾县城南镇样板街6号")}}},
        {QStringLiteral("运单"), {QStringLiteral("运单号")}, {{QStringLiteral("880000000017")}, {QStringLiteral("880000000024")}}},
    };
}

} // namespace samples
