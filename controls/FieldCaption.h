#pragma once
#include <QString>
#include <QStringList>

namespace qm {

class TQmControl;

// A field as the clerk knows it, for messages that name fields: what it
// holds (the data object field it is bound to, else the text of the label
// in front of it on the form, else the start of its value), the kind of
// control as the toolbox names it, and its name for finding it in the
// designer: "“收款人.开户行”单行文本（Qm12）".
QString FieldCaption(const TQmControl *control);

// The captions of `controls`, joined for a message.
QString FieldCaptions(const QList<TQmControl *> &controls);

} // namespace qm
