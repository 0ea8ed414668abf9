#pragma once
#include "common/XmlFile.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

namespace qm {

// Names typed by the clerk are stored without blanks and control characters
// at either end.
QString TrimName(const QString &name);

// The template library index "ModalTree.xml": kinds in display order, each
// holding template entries; the first kind, marked "IsFixed" 1, holds quick
// copies of entries of the others. Every operation changes the document in
// memory only; Save() writes it back whole.
class ModalTree {
public:
    static QString FilePath();
    // "Modal/" + file + ".xml" in the program folder; empty for an entry
    // that has no document yet. A file that is not a plain name throws
    // QmError naming it: no entry reaches outside "Modal/".
    static QString DocumentPath(const QString &file);

    // Reads the index. When the file cannot be used, also when an entry's
    // "File" is not a plain name (the message names the entry), throws
    // QmError and leaves the index empty and closed to saving: a file that
    // was not read whole is never written over.
    void Load();
    // Why the index may not be saved: empty once it was read whole.
    QString SaveRefusal() const { return m_saveRefusal; }
    // Writes the index atomically; throws QmError naming the file, also
    // when the index may not be saved.
    void Save() const;
    // The index in memory: what is changed through it is changed here.
    QDomDocument Document() const { return m_doc; }

    QList<QDomElement> Kinds() const { return KindsOf(m_doc); }
    // The kinds of an index document; a backup's index has the same form.
    static QList<QDomElement> KindsOf(const QDomDocument &index);
    static QList<QDomElement> Items(const QDomElement &kind);
    static bool IsFixed(const QDomElement &kind);
    // The first kind when it is marked fixed: copies go nowhere else.
    QDomElement FixedKind() const;
    // The copy in the fixed kind with the same "File" and "Caption" texts.
    QDomElement FindFixedCopy(const QDomElement &item) const;

    // The kind whose "ID" is `id`, a kind without one counting as "0"; null
    // when there is none.
    QDomElement FindKind(const QString &id) const;

    // A name as shown: the element's decoded "Caption".
    static QString Caption(const QDomElement &element);
    static QString File(const QDomElement &item) { return ChildText(item, QStringLiteral("File")); }

    QDomElement AddKind(const QString &name);
    static QDomElement AddItem(QDomElement kind, const QString &name, const QString &file);
    // Appends the copy of `item` of `kind` to the fixed kind; null without one.
    QDomElement AddFixedCopy(const QDomElement &kind, const QDomElement &item);
    static void Rename(QDomElement element, const QString &name);

    // Kinds and entries taken over from another index (a backup's) keep
    // their stored texts: captions stay encoded as they were written.
    // Appends to `root`, an index's root, a kind with the "Caption", "ID"
    // and "IsFixed" of `kind`, without entries.
    static QDomElement CopyKind(QDomElement root, const QDomElement &kind);
    // Appends to `kind` an entry with the "File" and "Caption" of `item`.
    static QDomElement CopyItem(QDomElement kind, const QDomElement &item);
    // `kind` takes the "Caption" and "IsFixed" of `from`.
    static void TakeKindTexts(QDomElement kind, const QDomElement &from);
    static void Remove(QDomElement element);

private:
    QDomDocument m_doc;
    QString m_saveRefusal = QStringLiteral("模板库尚未读取。");
};

// Copies a template document byte for byte, replacing the target atomically;
// throws QmError naming the file.
void CopyTemplateFile(const QString &from, const QString &to);

} // namespace qm
