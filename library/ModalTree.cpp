/*
 * Keeps the template library index as one DOM document in memory. Load reads and checks it, the
 * Add, Copy, Rename and Remove helpers edit its elements in place, and Save writes the whole
 * document back. A failed Load empties the document and records a refusal text that Save throws,
 * so a partly read file is not overwritten until a later Load succeeds. Captions typed by the
 * clerk are trimmed and encoded before they are stored, while kinds and entries copied from
 * another index keep their stored caption texts unchanged.
 */
#include "library/ModalTree.h"

#include "common/AtomicFile.h"
#include "common/EncodedText.h"
#include "common/NewID.h"
#include "common/ProgramFolder.h"
#include "common/QmError.h"
#include "common/SafeName.h"
#include "common/XmlFile.h"

#include <QDir>

namespace qm {

namespace {

const QString kKind = QStringLiteral("Kind");
const QString kItem = QStringLiteral("Item");
const QString kCaption = QStringLiteral("Caption");
const QString kFile = QStringLiteral("File");

// Counts Unicode white space and Cc control characters as trimmable; other characters at the ends
// of a name are kept.
bool isBlankOrControl(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

} // namespace

QString TrimName(const QString &name)
{
    qsizetype first = 0;
    qsizetype last = name.size();
    // Walks inward from both ends. For a name made only of blanks, the first loop reaches the end
    // and the result is empty.
    while (first < last && isBlankOrControl(name[first]))
        ++first;
    while (last > first && isBlankOrControl(name[last - 1]))
        --last;
    return name.mid(first, last - first);
}

QString ModalTree::FilePath()
{
    return ProgramPath(QStringLiteral("ModalTree.xml"));
}

QString ModalTree::DocumentPath(const QString &file)
{
    // An entry with no File text has no document, so no path is built and the folder itself is
    // never returned.
    if (file.isEmpty())
        return QString();
    return PathInFolder(ProgramPath(QStringLiteral("Modal")), file, QStringLiteral(".xml"));
}

namespace {

QDomDocument loadIndex(const QString &path)
{
    QDomDocument doc = LoadXmlFile(path);
    // Checks every entry's File before the document is handed out, so one entry naming a path
    // refuses the whole index. Empty File texts pass, since they mean no document yet.
    for (const QDomElement &kind : ModalTree::KindsOf(doc))
        for (const QDomElement &item : ModalTree::Items(kind))
            if (const QString file = ModalTree::File(item); !file.isEmpty() && !IsPlainFileName(file))
                throw QmError(QStringLiteral("文件“%1”中模板“%2”的文件名“%3”无效：文件名不能含有路径。")
                                  .arg(QDir::toNativeSeparators(path), ModalTree::Caption(item), file));
    return doc;
}

} // namespace

void ModalTree::Load()
{
    try {
        m_doc = loadIndex(FilePath());
        // Cleared only after loadIndex has returned, so a successful reload reopens saving after
        // an earlier failure.
        m_saveRefusal.clear();
    } catch (const QmError &error) {
        // What is in memory now is not what the file holds: saving it would
        // drop every kind and entry the file has.
        m_doc = QDomDocument();
        m_saveRefusal = QStringLiteral("模板库文件“%1”未能完整读取，为免覆盖其中的分类和模板，"
                                       "模板库暂不能修改；该文件保持原样，修正后请点“刷新”。\n%2")
                            .arg(QDir::toNativeSeparators(FilePath()), error.message());
        // The refusal text itself is thrown, so the caller shows the same message that Save will
        // repeat later.
        throw QmError(m_saveRefusal);
    }
}

void ModalTree::Save() const
{
    if (!m_saveRefusal.isEmpty())
        throw QmError(m_saveRefusal);
    SaveXmlFile(m_doc, FilePath());
}

QList<QDomElement> ModalTree::KindsOf(const QDomDocument &index)
{
    return ChildElements(index.documentElement(), kKind);
}

QList<QDomElement> ModalTree::Items(const QDomElement &kind)
{
    return ChildElements(kind, kItem);
}

bool ModalTree::IsFixed(const QDomElement &kind)
{
    return ChildText(kind, QStringLiteral("IsFixed")) == QLatin1String("1");
}

QDomElement ModalTree::FixedKind() const
{
    // Only the first Kind element is tested, so a later kind marked fixed never counts as the
    // fixed kind.
    const QDomElement first = m_doc.documentElement().firstChildElement(kKind);
    return IsFixed(first) ? first : QDomElement();
}

QDomElement ModalTree::FindFixedCopy(const QDomElement &item) const
{
    const QString file = File(item);
    // Compares the stored, still encoded Caption rather than the decoded one, which matches what
    // AddFixedCopy copied.
    const QString caption = ChildText(item, kCaption);
    for (const QDomElement &copy : Items(FixedKind()))
        if (File(copy) == file && ChildText(copy, kCaption) == caption)
            return copy;
    return QDomElement();
}

QDomElement ModalTree::FindKind(const QString &id) const
{
    for (const QDomElement &kind : Kinds()) {
        const QDomElement own = kind.firstChildElement(QStringLiteral("ID"));
        // An empty ID element compares as the empty text, not as "0"; only a missing element
        // counts as "0".
        if ((own.isNull() ? QStringLiteral("0") : own.text()) == id)
            return kind;
    }
    return QDomElement();
}

QString ModalTree::Caption(const QDomElement &element)
{
    return DecodedChildText(element, kCaption);
}

QDomElement ModalTree::AddKind(const QString &name)
{
    QDomElement kind = m_doc.createElement(kKind);
    // The name is trimmed, then encoded, so Caption() decodes back to the trimmed text. Rename and
    // TakeKindTexts leave the ID from NewID as it is.
    AppendChild(kind, kCaption, EncodeText(TrimName(name)));
    AppendChild(kind, QStringLiteral("ID"), NewID());
    m_doc.documentElement().appendChild(kind);
    return kind;
}

QDomElement ModalTree::AddItem(QDomElement kind, const QString &name, const QString &file)
{
    // Creates the element through the kind's own document, so this also works on an index other
    // than m_doc. File is stored as given; Load checks File texts when the index is next read.
    QDomElement item = kind.ownerDocument().createElement(kItem);
    AppendChild(item, kFile, file);
    AppendChild(item, kCaption, EncodeText(TrimName(name)));
    kind.appendChild(item);
    return item;
}

QDomElement ModalTree::AddFixedCopy(const QDomElement &kind, const QDomElement &item)
{
    QDomElement fixed = FixedKind();
    if (fixed.isNull())
        return QDomElement();
    QDomElement copy = m_doc.createElement(kItem);
    // The copy keeps its source kind's ID and caption, so AddPrintRecords can also record a print
    // under that kind. The captions are copied encoded, not re-encoded.
    AppendChild(copy, QStringLiteral("KindID"), ChildText(kind, QStringLiteral("ID")));
    AppendChild(copy, QStringLiteral("KindCaption"), ChildText(kind, kCaption));
    AppendChild(copy, kFile, File(item));
    AppendChild(copy, kCaption, ChildText(item, kCaption));
    fixed.appendChild(copy);
    return copy;
}

void ModalTree::Rename(QDomElement element, const QString &name)
{
    SetChildText(element, kCaption, EncodeText(TrimName(name)));
}

QDomElement ModalTree::CopyKind(QDomElement root, const QDomElement &kind)
{
    QDomElement copy = AppendChild(root, kKind);
    // All three children are appended whatever the source holds, so a copied kind always has an ID
    // element. FindKind then compares its text instead of taking it as "0".
    for (const QString &name : {kCaption, QStringLiteral("ID"), QStringLiteral("IsFixed")})
        AppendChild(copy, name, ChildText(kind, name));
    return copy;
}

QDomElement ModalTree::CopyItem(QDomElement kind, const QDomElement &item)
{
    QDomElement copy = AppendChild(kind, kItem);
    AppendChild(copy, kFile, File(item));
    AppendChild(copy, kCaption, ChildText(item, kCaption));
    return copy;
}

void ModalTree::TakeKindTexts(QDomElement kind, const QDomElement &from)
{
    // ID is left as it is, so a kind matched by ID keeps its identity while its caption and fixed
    // mark follow the other index.
    SetChildText(kind, kCaption, ChildText(from, kCaption));
    SetChildText(kind, QStringLiteral("IsFixed"), ChildText(from, QStringLiteral("IsFixed")));
}

void ModalTree::Remove(QDomElement element)
{
    // Detaches the element from its parent, whichever document that is in; the file changes only
    // with Save.
    element.parentNode().removeChild(element);
}

void CopyTemplateFile(const QString &from, const QString &to)
{
    // The source is read whole before the target is written, so the target is not touched while
    // the source is still being read.
    WriteFileAtomically(to, ReadWholeFile(from));
}

} // namespace qm
