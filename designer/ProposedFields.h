#pragma once
#include "scan/FieldProposals.h"

#include <QList>
#include <QPointF>

namespace qm {

class TfrmPage;
class TPageDesign;
class TQmControl;
class TQmImage;

// The step's name on the undo stack and the command's caption.
inline constexpr char kProposedFieldsStep[] = "从底图识别字段";

// The page's background picture (the form behind everything, IsBack 1);
// nullptr when it has none or it holds no picture.
TQmImage *BackgroundPicture(const TfrmPage &page);

// The fields the page's background picture asks for, in the page's
// millimetres (the picture's place and its shown size taken into account).
// Empty without a background picture; throws QmError as ProposeFields does.
QList<FieldProposal> ProposeFieldsFromBackground(const TfrmPage &page);

// The proposals no field of the page covers yet: one is covered when a
// control (other than the background picture) holds its centre or half of
// its area. So proposing again after fields were added offers only the rest.
QList<FieldProposal> UncoveredProposals(const TfrmPage &page, const QList<FieldProposal> &proposals);

// Places one field control per proposal (page millimetres): an edit, a
// memo, a money grid with its boxes and the edit that spells its amount out
// in capitals, year, month and day lists, check marks of the fitting size.
// Each is named after its proposal, made unique against the page's controls
// (a number appended), or gets the next free "Qm" name without one. They
// come last in the Enter order, with their name tags in edit mode.
QList<TQmControl *> AddProposedFields(TfrmPage &page, const QList<FieldProposal> &proposals);

// The same in edit mode: the fields come as one step that Ctrl+Z takes back,
// and become the selection.
QList<TQmControl *> AddProposedFields(TPageDesign &design, const QList<FieldProposal> &proposals);

} // namespace qm
