#pragma once
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace qm {

// The symbologies a barcode field offers, in the order of its property row.
enum class Symbology { Code128, Ean13, Code39, QrCode, Pdf417, DataMatrix };

// The names of the symbologies, in the order of Symbology.
const QStringList &SymbologyNames();
QString SymbologyName(int symbology);
// Whether the symbology is a two-dimensional one (its size follows the
// module size alone; it has an error-correction level).
bool IsMatrixSymbology(int symbology);

// How a symbol is laid out on paper. The symbol sits `quietMM` inside its box
// on every side; a one-dimensional symbol's bars fill the box's length less
// the quiet zones and the text below them.
struct BarcodeLook {
    int symbology = int(Symbology::Code128);
    double moduleMM = 0.33;   // the narrowest bar, or a matrix symbol's square
    double quietMM = 2;
    bool showText = true;     // human-readable text (one-dimensional symbols)
    int rotation = 0;         // 0, 1, 2, 3: quarter turns clockwise
    int errorLevel = 1;       // 0 to 3 (L, M, Q, H), for QR Code and PDF417
    QSizeF boxMM;             // the field's box
};

// Why the symbology cannot encode `value`, in the clerk's words; empty when
// it can (an empty value prints nothing and needs no reason).
QString BarcodeRefusal(const BarcodeLook &look, const QString &value);

// The device dots that make one module at `dotsPerMM`: the module size
// rounded to whole dots, never less than one, so that every bar and space
// of a symbol has the same width on paper.
int DotsPerModule(double moduleMM, double dotsPerMM);

// The symbol with its quiet zones, in millimetres on a device of
// `dotsPerMM` along x and y (modules snapped to its dots); empty when the
// value cannot be encoded.
QSizeF BarcodeSizeMM(const BarcodeLook &look, const QString &value, double dotsPerMMX, double dotsPerMMY);

// Draws the symbol of `value` with the box's corner at `boxCorner` (device
// pixels) on a device of `dotsPerMMX` and `dotsPerMMY`, as filled rectangles
// whose edges lie on whole device dots, the text in `font`. Draws nothing
// when the value is empty or cannot be encoded.
void DrawBarcode(QPainter *painter, const BarcodeLook &look, const QString &value, const QPointF &boxCorner,
                 double dotsPerMMX, double dotsPerMMY, const QFont &font);

} // namespace qm
