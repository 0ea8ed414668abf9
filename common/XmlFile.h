#pragma once
#include <QByteArray>
#include <QDomDocument>
#include <QString>

namespace qm {

// Every XML file of the program (library index, templates, snapshots, store,
// history, control description) is loaded whole into a DOM and written back
// whole. Files declare GB2312 and hold GBK bytes; the loaded declaration is
// kept as the document's "xml" processing instruction and written back as it
// was. Text is never lost: a character the file's encoding lacks is written as
// a numeric character reference.

// Largest file and deepest nesting accepted: our formats stay far below both,
// and Qt's DOM slows down badly on very deep documents.
constexpr qint64 kMaxXmlBytes = 256ll * 1024 * 1024;
constexpr int kMaxXmlDepth = 64;
// Most attributes one element may carry: our formats use none.
constexpr int kMaxXmlAttributes = 256;

// Throws QmError naming the file, with line and column where the text is not
// well-formed. A document type declaration, an undeclared encoding, bytes that
// do not fit the declared encoding, an element with more attributes than
// kMaxXmlAttributes, or a file beyond the limits are refused.
QDomDocument LoadXmlFile(const QString &path);
// The same for bytes from elsewhere (a backup file); `sourceName` names them.
QDomDocument ParseXml(const QByteArray &bytes, const QString &sourceName);

// The declaration used when a document has none: version "1.0", "GB2312".
QDomDocument NewXmlDocument(const QString &rootName);

// The file's bytes: declaration, a line break, then the nodes unindented.
QByteArray SerializeXml(const QDomDocument &doc);
// Written atomically; throws QmError naming the file, the old file stays.
// Returns the bytes written.
QByteArray SaveXmlFile(const QDomDocument &doc, const QString &path);

// ------------------------------------------------------------ DOM helpers
// The small steps every reader and writer of the program's XML takes. A
// text is written only when it is not empty, so an empty child serialises
// as "<Name/>" however it came to be empty.

// The child elements of `parent` called `name` (every child element when
// `name` is empty), in document order.
QList<QDomElement> ChildElements(const QDomElement &parent, const QString &name = QString());
// Text of the first child element called `name`; a missing child reads empty.
QString ChildText(const QDomElement &parent, const QString &name);
// The same child's text as plain text: names and captions are stored encoded
// (common/EncodedText.h).
QString DecodedChildText(const QDomElement &parent, const QString &name);
// Appends a child element called `name` holding `text`.
QDomElement AppendChild(QDomElement parent, const QString &name, const QString &text = QString());
// Replaces every child node of `element` by `text`; the element itself, and
// so its attributes and place, stays.
void SetText(QDomElement element, const QString &text);
// SetText on the first child element called `name`, appended when missing.
void SetChildText(QDomElement parent, const QString &name, const QString &text);

} // namespace qm
