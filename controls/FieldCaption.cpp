/*
 * Builds the captions that messages use to name fields. Each caption is what the field holds in
 * quotes, then its class's Hint from the control description (the class name when Hint is empty),
 * then its name in full-width brackets. What it holds is taken in order: a label's own text, the
 * binding's kind.field, the nearest label in front on the form, and finally the value. Long texts
 * are cut to twelve characters plus an ellipsis.
 */
#include "controls/FieldCaption.h"

#include "controls/Binding.h"
#include "controls/ControlValue.h"
#include "controls/TQmLabel.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"

namespace qm {

namespace {

// Enough of a long value to recognise it by.
constexpr qsizetype kValueExcerpt = 12;

// Whitespace runs are folded before cutting, so a multi-line value counts its line breaks as
// single spaces. A 20-character value keeps its first 12 followed by "…".
QString excerpt(const QString &text)
{
    const QString simplified = text.simplified();
    return simplified.size() > kValueExcerpt ? simplified.left(kValueExcerpt) + QStringLiteral("…") : simplified;
}

// The label nearest to the left of the field on its line: the words a form
// prints in front of a box.
QString labelInFront(const TQmControl *control)
{
    const QWidget *page = control->parentWidget();
    if (!page)
        return QString();
    const QRect field = control->geometry();
    const TQmLabel *nearest = nullptr;
    // Only direct children of the field's own page count. A label is on the line when its vertical
    // extent meets the field's, and it must end at or left of the field's left edge. Among those,
    // the one ending furthest right wins. Blank labels are skipped so that they cannot hide one
    // with words.
    for (const TQmLabel *label : page->findChildren<TQmLabel *>(Qt::FindDirectChildrenOnly)) {
        const QRect area = label->geometry();
        const bool onTheLine = area.top() <= field.bottom() && area.bottom() >= field.top();
        if (label == control || !onTheLine || area.right() > field.left() || label->Text().trimmed().isEmpty())
            continue;
        if (!nearest || area.right() > nearest->geometry().right())
            nearest = label;
    }
    return nearest ? nearest->Text() : QString();
}

QString whatItHolds(const TQmControl *control)
{
    if (const auto *label = qobject_cast<const TQmLabel *>(control))
        return excerpt(label->Text());
    const BindingEntry binding = FindBindingEntry(control->Target(), control->Name());
    if (binding.found)
        return binding.kind + u'.' + binding.field;
    if (const QString label = labelInFront(control); !label.trimmed().isEmpty())
        return excerpt(label);
    return excerpt(ValueText(control));
}

} // namespace

QString FieldCaption(const TQmControl *control)
{
    const QString holds = whatItHolds(control);
    const QString kind = FindClassEntry(ClassNameOf(control)).firstChildElement(QStringLiteral("Hint")).text();
    // With nothing found, the quotes are left out and the caption is just the kind followed by the
    // bracketed name.
    QString caption = holds.isEmpty() ? QString() : QStringLiteral("“%1”").arg(holds);
    caption += kind.isEmpty() ? ClassNameOf(control) : kind;
    return caption + QStringLiteral("（%1）").arg(control->Name());
}

QString FieldCaptions(const QList<TQmControl *> &controls)
{
    QStringList captions;
    for (const TQmControl *control : controls)
        captions << FieldCaption(control);
    return captions.join(QStringLiteral("、"));
}

} // namespace qm
