#pragma once
#include "controls/TFont.h"

#include <QObject>
#include <QPainter>
#include <QWidget>
#include <qdrawutil.h>

namespace qm {

// Enumerations that templates and RTTI.xml name by their Delphi identifiers
// ("taCenter"); stored as ordinals, so the order of the values is fixed.
namespace Vcl {
Q_NAMESPACE

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

// Qt's horizontal alignment for a text of that alignment.
constexpr Qt::Alignment HorizontalAlignment(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

} // namespace Vcl

// The face colour of buttons and dialogs, a label's colour unless it is set.
constexpr int clBtnFace = int(0xFF00000F);

// Edits, memos and combos sit in the sunken edge of Windows edits, two pixels
// wide; their text area lies inside it.
constexpr int kEditFrameWidth = 2;

inline void DrawEditFrame(QPainter &painter, const QRect &rect, const QPalette &palette)
{
    qDrawWinPanel(&painter, rect, palette, true);
}

// The background of a text-bearing control in a template colour ("Color").
inline void SetBackgroundColor(QWidget *control, int color)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, ColorFromTColor(color));
    control->setPalette(palette);
}

} // namespace qm
