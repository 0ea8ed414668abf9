#pragma once
#include <QList>
#include <QRectF>
#include <QString>

class QImage;

namespace qm {

// What kind of field a blank place of a form asks for.
enum class ProposedKind { Text, MultiLineText, AmountGrid, AmountCapitals, Year, Month, Day, Check };

// One field the form's picture asks for: where the value goes and what the
// printed label beside it says.
struct FieldProposal {
    ProposedKind kind = ProposedKind::Text;
    // Millimetres from the picture's top-left corner.
    QRectF area;
    // Unique among the proposals of one picture, made from the label.
    QString name;
    // The printed label as read; empty when none was read.
    QString label;
    // An amount grid's number of boxes and their pitch in millimetres.
    int cells = 0;
    double cellPitch = 0;
    // An amount grid: the name of the AmountCapitals proposal that spells
    // its amount out; empty when the form has none beside it.
    QString capitalsName;
};

// The fields a scanned or drawn form asks for, read from its picture:
// blank cells and blanks after printed labels, money grids, dates and check
// boxes, each named after its label. Titles, headers, printed notes, stamp
// and signature areas get none. `pixelsPerMM` is the picture's resolution.
// Throws QmError, with the clerk's message, for a picture the image
// processing cannot take (out of its memory, say).
QList<FieldProposal> ProposeFields(const QImage &picture, double pixelsPerMM);

// The kind as the toolbox names the control it becomes ("单行文本",
// "金额方格", ...), and "大写金额" for the text that spells out an amount.
QString ProposedKindName(ProposedKind kind);

} // namespace qm
