#pragma once
#include <QDomElement>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace qm {

// How the property panel reaches its own functions and rows from the control
// description: "Fun" elements call panel functions by name, and rows with a
// "Reaction" follow the designer's moves and resizes.

// The property panel's functions that "Fun" elements may call by name.
class PanelFunctions {
public:
    virtual ~PanelFunctions() = default;
    // Calls the named function; a name the panel does not have calls nothing.
    virtual void CallPanelFunction(const QString &name, const QStringList &arguments) = 0;
};

// Each child element in document order: calls the panel function so named
// with the child's text split as comma delimited text.
void CallFunctions(const QDomElement &element, PanelFunctions *panel);

// The property panel rows that follow the designer's moves and resizes.
struct ReactionEntry {
    QObject *editor = nullptr;
    QDomElement row;
};

class ReactionHost {
public:
    virtual ~ReactionHost() = default;
    virtual QObject *ShownControl() const = 0;
    virtual QList<ReactionEntry> ReactionList() const = 0;
    // The receiver of the editors' event handlers: the panel itself.
    virtual QObject *PanelObject() = 0;
};

// The property panel registers itself here while it exists.
void SetReactionHost(ReactionHost *host);

// Refreshes the panel rows whose "Reaction" equals kind ("Move", "Resize"),
// with each editor's first event switched off meanwhile, so the refresh does
// not run the editor's change handler. Only for the panel's shown control.
void RunReactions(QObject *control, const QString &kind);

} // namespace qm
