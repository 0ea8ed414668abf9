#include "controls/BarcodeSymbol.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qm {

namespace {

using ZintSymbol = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

// The shortest bars a one-dimensional symbol keeps when its box is too low,
// in modules.
constexpr float kShortestBars = 5;
// How far above its baseline the top of zint's text band lies, in parts of
// its font size: where the digits may start below the bars.
constexpr double kTextBandTop = 0.7;

int zintSymbology(int symbology)
{
    switch (Symbology(symbology)) {
    case Symbology::Ean13:
        return BARCODE_EANX;
    case Symbology::Code39:
        return BARCODE_CODE39;
    case Symbology::QrCode:
        return BARCODE_QRCODE;
    case Symbology::Pdf417:
        return BARCODE_PDF417;
    case Symbology::DataMatrix:
        return BARCODE_DATAMATRIX;
    case Symbology::Code128:
        break;
    }
    return BARCODE_CODE128;
}

bool turnedQuarter(const BarcodeLook &look)
{
    return look.rotation % 2 != 0;
}

// An encoded symbol laid out as vectors whose unit is one module, turned by
// the look's rotation; `status` is zint's answer.
ZintSymbol encoded(const BarcodeLook &look, const QByteArray &utf8, float barModules, int &status)
{
    ZintSymbol symbol(ZBarcode_Create(), &ZBarcode_Delete);
    symbol->symbology = zintSymbology(look.symbology);
    symbol->input_mode = UNICODE_MODE;
    // zint's vectors count two units a module at scale 1.
    symbol->scale = 0.5f;
    symbol->output_options |= BARCODE_NO_QUIET_ZONES;
    symbol->show_hrt = look.showText ? 1 : 0;
    symbol->height = barModules;
    const int level = std::clamp(look.errorLevel, 0, 3);
    if (look.symbology == int(Symbology::QrCode))
        symbol->option_1 = level + 1;
    else if (look.symbology == int(Symbology::Pdf417))
        symbol->option_1 = level + 2;
    status = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()),
                                               int(utf8.size()), std::clamp(look.rotation, 0, 3) * 90);
    return symbol;
}

// The symbol for a device of these resolutions: a one-dimensional symbol's
// bars as long as the box has room for once zint's text band is known.
// nullptr when the value cannot be encoded.
ZintSymbol fitted(const BarcodeLook &look, const QString &value, int dotsX, int dotsY, double dotsPerMMX,
                  double dotsPerMMY)
{
    const QByteArray utf8 = value.toUtf8();
    const bool turned = turnedQuarter(look);
    const double lengthMM = (turned ? look.boxMM.width() : look.boxMM.height()) - 2 * look.quietMM;
    const double moduleMM = turned ? dotsX / dotsPerMMX : dotsY / dotsPerMMY;
    const float room = std::max(kShortestBars, float(lengthMM / moduleMM));
    int status = 0;
    ZintSymbol symbol = encoded(look, utf8, room, status);
    if (status >= ZINT_ERROR)
        return ZintSymbol(nullptr, &ZBarcode_Delete);
    if (IsMatrixSymbology(look.symbology))
        return symbol;
    const float length = turned ? symbol->vector->width : symbol->vector->height;
    const float bars = std::max(kShortestBars, room - (length - room));
    return encoded(look, utf8, bars, status);
}

QString zintDetail(const char *errtxt)
{
    return QString::fromUtf8(errtxt).section(QStringLiteral(": "), 1).trimmed();
}

} // namespace

const QStringList &SymbologyNames()
{
    static const QStringList names = {QStringLiteral("Code 128"), QStringLiteral("EAN-13"),
                                      QStringLiteral("Code 39"),  QStringLiteral("QR Code"),
                                      QStringLiteral("PDF417"),   QStringLiteral("Data Matrix")};
    return names;
}

QString SymbologyName(int symbology)
{
    return SymbologyNames().value(symbology, SymbologyNames().first());
}

bool IsMatrixSymbology(int symbology)
{
    return symbology == int(Symbology::QrCode) || symbology == int(Symbology::Pdf417)
        || symbology == int(Symbology::DataMatrix);
}

QString BarcodeRefusal(const BarcodeLook &look, const QString &value)
{
    if (value.isEmpty())
        return QString();
    const QString name = SymbologyName(look.symbology);
    // zint would make an EAN-8 or add-on of fewer digits: only 12 digits (the
    // check digit added) or 13 (checked) make an EAN-13.
    static const QRegularExpression eanDigits(QStringLiteral("^[0-9]{12,13}$"));
    if (look.symbology == int(Symbology::Ean13) && !eanDigits.match(value).hasMatch())
        return QStringLiteral("EAN-13 条码只能是 12 位数字（校验位自动加上）或连校验位共 13 位数字。");
    int status = 0;
    const ZintSymbol symbol = encoded(look, value.toUtf8(), kShortestBars, status);
    switch (status) {
    case ZINT_ERROR_TOO_LONG:
        return QStringLiteral("内容太长，%1 条码容纳不下。").arg(name);
    case ZINT_ERROR_INVALID_DATA:
        if (look.symbology == int(Symbology::Code128))
            return QStringLiteral("含有 Code 128 条码不能编码的字符：它只收西文字母、数字和符号。");
        if (look.symbology == int(Symbology::Code39))
            return QStringLiteral("含有 Code 39 条码不能编码的字符：它只收字母、数字、空格和 - . $ / + %。");
        return QStringLiteral("含有 %1 条码不能编码的字符（%2）。").arg(name, zintDetail(symbol->errtxt));
    case ZINT_ERROR_INVALID_CHECK:
        return QStringLiteral("最后一位校验位不对（%1）。").arg(zintDetail(symbol->errtxt));
    default:
        if (status >= ZINT_ERROR)
            return QStringLiteral("不能编成 %1 条码（%2）。").arg(name, zintDetail(symbol->errtxt));
    }
    return QString();
}

int DotsPerModule(double moduleMM, double dotsPerMM)
{
    return std::max(1, int(std::lround(moduleMM * dotsPerMM)));
}

QSizeF BarcodeSizeMM(const BarcodeLook &look, const QString &value, double dotsPerMMX, double dotsPerMMY)
{
    if (value.isEmpty())
        return QSizeF();
    const int dotsX = DotsPerModule(look.moduleMM, dotsPerMMX);
    const int dotsY = DotsPerModule(look.moduleMM, dotsPerMMY);
    const ZintSymbol symbol = fitted(look, value, dotsX, dotsY, dotsPerMMX, dotsPerMMY);
    if (!symbol)
        return QSizeF();
    return QSizeF(symbol->vector->width * dotsX / dotsPerMMX + 2 * look.quietMM,
                  symbol->vector->height * dotsY / dotsPerMMY + 2 * look.quietMM);
}

void DrawBarcode(QPainter *painter, const BarcodeLook &look, const QString &value, const QPointF &boxCorner,
                 double dotsPerMMX, double dotsPerMMY, const QFont &font)
{
    if (value.isEmpty())
        return;
    const int dotsX = DotsPerModule(look.moduleMM, dotsPerMMX);
    const int dotsY = DotsPerModule(look.moduleMM, dotsPerMMY);
    const ZintSymbol symbol = fitted(look, value, dotsX, dotsY, dotsPerMMX, dotsPerMMY);
    if (!symbol)
        return;
    // Every edge lands on a whole dot: the origin is rounded once and each
    // module is a whole number of dots, so bars and spaces keep their ratios.
    const QPointF origin(std::round(boxCorner.x() + look.quietMM * dotsPerMMX),
                         std::round(boxCorner.y() + look.quietMM * dotsPerMMY));
    const auto dotX = [&](float modules) { return int(std::lround(origin.x() + modules * dotsX)); };
    const auto dotY = [&](float modules) { return int(std::lround(origin.y() + modules * dotsY)); };
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (const zint_vector_rect *bar = symbol->vector->rectangles; bar; bar = bar->next) {
        const int left = dotX(bar->x);
        const int top = dotY(bar->y);
        painter->fillRect(QRect(left, top, dotX(bar->x + bar->width) - left, dotY(bar->y + bar->height) - top),
                          Qt::black);
    }
    painter->setFont(font);
    painter->setPen(Qt::black);
    const QFontMetricsF metrics(font, painter->device());
    for (const zint_vector_string *text = symbol->vector->strings; text; text = text->next) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char *>(text->text), text->length);
        const double width = metrics.horizontalAdvance(line);
        const double along = text->rotation % 180 == 0 ? dotsY : dotsX;
        // The digits start right below the bars whatever the font's size.
        const double baseline = std::max(0.0, metrics.capHeight() - kTextBandTop * text->fsize * along);
        const double start = text->halign == 1 ? 0 : text->halign == 2 ? -width : -width / 2;
        painter->save();
        painter->translate(origin.x() + text->x * dotsX, origin.y() + text->y * dotsY);
        painter->rotate(text->rotation);
        painter->drawText(QPointF(start, baseline), line);
        painter->restore();
    }
    painter->restore();
}

} // namespace qm
