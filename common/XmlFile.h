#pragma once
#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <optional>
#include <type_traits>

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

// The characters XML 1.0 allows in a document.
constexpr bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// The blanks between markup.
constexpr bool IsXmlSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The ASCII characters that may begin a name and those that may go on with
// it. Names beyond ASCII are left to Qt's reader.
constexpr bool IsAsciiXmlNameStart(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}
constexpr bool IsAsciiXmlNameChar(char32_t c)
{
    return IsAsciiXmlNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Whether a declared encoding names the GB2312 family (GB2312, GBK, CP936,
// X-GBK, GB18030, WINDOWS-936, in any case).
bool IsGbEncoding(QByteArrayView declared);
// The codec that reads a declared encoding: GB18030 for the GB2312 family
// (GB2312 files written on Windows hold GBK characters too; GB18030 reads
// both), the declared name otherwise.
QByteArray XmlDecoderName(QByteArrayView declared);

// Throws QmError naming the file, with line and column where the text is not
// well-formed. A document type declaration, an undeclared encoding, bytes that
// do not fit the declared encoding, an element with more attributes than
// kMaxXmlAttributes, or a file beyond the limits are refused.
QDomDocument LoadXmlFile(const QString &path);
// The same for bytes from elsewhere (a backup file); `sourceName` names them.
QDomDocument ParseXml(const QByteArray &bytes, const QString &sourceName);

namespace detail {
// The character unit at `i` of bytes or UTF-16, 0 past the end.
template <typename Text>
constexpr char32_t xmlUnitAt(Text text, qsizetype i)
{
    if (i >= text.size())
        return 0;
    if constexpr (std::is_same_v<Text, QStringView>)
        return text[i].unicode();
    else
        return uchar(text[i]);
}
} // namespace detail

// The digits of a character reference in `text` (bytes or UTF-16) from `p`,
// just past its "&#": hexadecimal after an "x". `p` moves past the digits
// read; reading stops once the value lies beyond U+10FFFF, so such a value
// names no character.
template <typename Text>
constexpr char32_t ReadXmlReferenceDigits(Text text, qsizetype &p)
{
    const bool hex = detail::xmlUnitAt(text, p) == 'x';
    p += hex;
    char32_t value = 0;
    for (; value <= 0x10FFFF; ++p) {
        const char32_t c = detail::xmlUnitAt(text, p);
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = int(c - '0');
        else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
            digit = int((c | 0x20) - 'a' + 10);
        if (digit < 0)
            break;
        value = value * (hex ? 16 : 10) + char32_t(digit);
    }
    return value;
}

// The character a reference in `text` from its "&" at `p` stands for: a
// decimal or hexadecimal character reference or one of the five predefined
// entities, up to its ";", which `p` moves past. Nothing, with `p` where it
// was, for a malformed reference, another entity or a character XML forbids.
template <typename Text>
constexpr std::optional<char32_t> ReadXmlReference(Text text, qsizetype &p)
{
    if (detail::xmlUnitAt(text, p + 1) == '#') {
        qsizetype end = p + 2;
        const qsizetype digits = end + (detail::xmlUnitAt(text, end) == 'x');
        const char32_t value = ReadXmlReferenceDigits(text, end);
        if (end == digits || detail::xmlUnitAt(text, end) != ';' || !IsXmlChar(value))
            return std::nullopt;
        p = end + 1;
        return value;
    }
    for (const auto &[entity, value] : {std::pair{"amp;", U'&'}, std::pair{"lt;", U'<'}, std::pair{"gt;", U'>'},
                                        std::pair{"quot;", U'"'}, std::pair{"apos;", U'\''}}) {
        qsizetype i = 0;
        while (entity[i] && detail::xmlUnitAt(text, p + 1 + i) == char32_t(entity[i]))
            ++i;
        if (!entity[i]) {
            p += 1 + i;
            return value;
        }
    }
    return std::nullopt;
}

// The declaration used when a document has none: version "1.0", "GB2312".
QDomDocument NewXmlDocument(const QString &rootName);

// What a character is written as in character data, or with `attribute`
// in an attribute value; empty for one written as itself. A carriage
// return is written as a reference, since readers turn a raw CR LF into LF
// and texts must come back exactly; in attribute values line breaks and
// tabs are kept the same way.
constexpr QLatin1String XmlEscape(char32_t c, bool attribute)
{
    switch (c) {
    case '&':
        return QLatin1String("&amp;");
    case '<':
        return QLatin1String("&lt;");
    case '>':
        return QLatin1String("&gt;");
    case '\r':
        return QLatin1String("&#13;");
    case '"':
        return attribute ? QLatin1String("&quot;") : QLatin1String();
    case '\n':
        return attribute ? QLatin1String("&#10;") : QLatin1String();
    case '\t':
        return attribute ? QLatin1String("&#9;") : QLatin1String();
    default:
        return QLatin1String();
    }
}

// A character as a decimal character reference, for one that an encoding
// lacks.
QByteArray XmlCharacterReference(char32_t c);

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
