/*
 * Passes changes of a control on to the property panel's editors through one host registered with
 * SetReactionHost. RunReactions acts only for the control the host shows: for each reaction row of
 * the given kind, it reads the named property of the control and writes its text into the named
 * property of the row's editor. CallFunctions sends each child element of an element to the panel
 * as a function call, with the element's text split at commas as arguments.
 */
#include "designer/PanelReactions.h"

#include "common/DelimitedText.h"
#include "rtti/PropertyEngine.h"

namespace qm {

namespace {

ReactionHost *&reactionHost()
{
    // A function-local static: it starts null and is shared by every caller, and SetReactionHost
    // replaces it.
    static ReactionHost *host = nullptr;
    return host;
}

} // namespace

void CallFunctions(const QDomElement &element, PanelFunctions *panel)
{
    // A null panel makes this a no-op.
    if (!panel)
        return;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        panel->CallPanelFunction(child.tagName(), SplitDelimited(child.text(), u','));
}

void SetReactionHost(ReactionHost *host)
{
    reactionHost() = host;
}

void RunReactions(QObject *control, const QString &kind)
{
    ReactionHost *host = reactionHost();
    // Nothing runs without a host or a control, or for a control other than the one the host
    // shows.
    if (!host || !control || host->ShownControl() != control)
        return;
    for (const ReactionEntry &entry : host->ReactionList()) {
        const QDomElement &row = entry.row;
        // The kind is matched case-insensitively, so a row reading move answers kind Move.
        if (row.firstChildElement(QStringLiteral("Reaction")).text().compare(kind, Qt::CaseInsensitive) != 0)
            continue;
        const PropertyRef source = FindProperty(control, row.firstChildElement(QStringLiteral("Property")).text());
        const PropertyRef target = FindProperty(entry.editor, row.firstChildElement(QStringLiteral("GetProp")).text());
        // Rows whose source or target property cannot be found are skipped.
        if (!source.IsValid() || !target.IsValid())
            continue;
        const QString text = ReadPropertyText(source);
        const QDomElement firstEvent = row.firstChildElement(QStringLiteral("Editer"))
                                           .firstChildElement(QStringLiteral("Event"))
                                           .firstChildElement();
        const PropertyRef event = firstEvent.isNull() ? PropertyRef() : FindProperty(entry.editor, firstEvent.tagName());
        // The editor's first event property, when the row names one, is cleared to an empty
        // EventBinding before the target is written and set from the row's text afterwards.
        if (event.IsValid())
            event.property.write(event.owner, QVariant::fromValue(EventBinding()));
        WritePropertyText(target, text, host->PanelObject());
        if (event.IsValid())
            WritePropertyText(event, firstEvent.text(), host->PanelObject());
    }
}

} // namespace qm
