#pragma once
#include <QDomElement>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace qm {

// The control description document RTTI.xml: which classes exist for the
// designer, how a new control starts, which properties the panel edits and
// the template documents carry. Read once at start, never written.

// Loads RTTI.xml from the program folder; the classes it describes are
// registered by their own floors at start-up (RegisterClass).
// Throws QmError naming the file when it is missing or not well-formed.
void LoadDescription();
// Forgets the document and the registry (the end of the program, or a test).
void UnloadDescription();

QDomDocument &Description();

// The entry whose element name is the class name in upper case; an empty
// element when there is none (also for an empty name). Lookups never change
// the document.
QDomElement FindClassEntry(const QString &className);

// Classes that can be created by name: field controls and editor kinds.
// Only field controls may lie on a page, and a document read from outside
// names any class it likes, so the registry tells the kinds apart before
// anything is created.
enum class ClassKind { FieldControl, Editor };
using ClassFactory = std::function<QWidget *(QWidget *owner)>;
void RegisterClass(const QString &className, ClassKind kind, ClassFactory factory);
bool IsRegisteredClass(const QString &className);
bool IsFieldControlClass(const QString &className);
// A new object of the class owned by `owner`; nullptr for an unknown name.
QWidget *CreateByClassName(const QString &className, QWidget *owner);
// The registered name as spelt at registration ("TQmEdit" for "tqmedit").
QString RegisteredClassName(const QString &className);

} // namespace qm
