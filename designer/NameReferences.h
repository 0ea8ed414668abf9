#pragma once
#include <QString>

#include <functional>

namespace qm {

class TfrmPage;

// What a control's name becomes; an empty answer leaves it out.
using NameChange = std::function<QString(const QString &name)>;

// A binding group as a control's Target holds it (encoded), its members
// renamed; empty when none is left.
QString RenamedBinding(const QString &encoded, const NameChange &change);

// A sync group ("Qm1;Qm2") with its members renamed.
QString RenamedSyncGroup(const QString &group, const NameChange &change);

// Controls name other controls: their binding group, their sync group, a
// money grid the edit spelling out its amount and back. After a control was
// renamed `from` → `to`, every control of the page names it anew, so a
// rename loses no binding and no link.
void RenameReferences(TfrmPage &page, const QString &from, const QString &to);

} // namespace qm
