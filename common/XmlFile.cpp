#include "common/XmlFile.h"

#include "common/AtomicFile.h"
#include "common/EncodedText.h"
#include "common/QmError.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>

namespace qm {

namespace {

const QString kDefaultDeclaration = QStringLiteral("version=\"1.0\" encoding=\"GB2312\"");

QString shownName(const QString &sourceName)
{
    return QDir::toNativeSeparators(sourceName);
}

} // namespace

bool IsGbEncoding(QByteArrayView declared)
{
    const QByteArray upper = declared.toByteArray().toUpper();
    return upper == "GB2312" || upper == "GBK" || upper == "CP936" || upper == "X-GBK" || upper == "GB18030"
           || upper == "WINDOWS-936";
}

QByteArray XmlDecoderName(QByteArrayView declared)
{
    return IsGbEncoding(declared) ? QByteArray("GB18030") : declared.toByteArray();
}

namespace {

QByteArray encodingOfDeclaration(const QString &declaration)
{
    static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const auto match = re.match(declaration);
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray("UTF-8");
}

// Templates are mostly ASCII (base64 pictures); the codec is slow on it, so
// long ASCII stretches are taken as they are and only the rest goes through
// the decoder. In the GB family and in UTF-8 a byte below 0x80 that follows
// another such byte always stands for itself, so the stretches start there
// and the pieces in between are whole characters.
QString decodeMostlyAscii(QStringDecoder &decoder, const QByteArray &bytes)
{
    constexpr qsizetype kStretch = 256;
    QString text;
    text.reserve(bytes.size());
    const auto isAscii = [&](qsizetype i) { return uchar(bytes[i]) < 0x80; };
    qsizetype pending = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (!isAscii(i) || (i > 0 && !isAscii(i - 1))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < bytes.size() && isAscii(end))
            ++end;
        if (end - i >= kStretch) {
            text += decoder.decode(QByteArrayView(bytes.constData() + pending, i - pending));
            text += QLatin1String(bytes.constData() + i, end - i);
            pending = end;
        }
        i = end;
    }
    text += decoder.decode(QByteArrayView(bytes.constData() + pending, bytes.size() - pending));
    return text;
}

QString decodeBytes(const QByteArray &bytes, const QString &sourceName)
{
    if (auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder.decode(bytes);
    }
    static const QRegularExpression declRe(QStringLiteral("^\\s*<\\?xml\\s([^?]*)\\?>"));
    const QString head = QString::fromLatin1(bytes.left(256));
    const auto match = declRe.match(head);
    const QByteArray declared = match.hasMatch() ? encodingOfDeclaration(match.captured(1)) : QByteArray("UTF-8");
    QStringDecoder decoder(XmlDecoderName(declared).constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        throw QmError(QStringLiteral("文件“%1”使用了无法识别的编码“%2”。")
                          .arg(shownName(sourceName), QString::fromLatin1(declared)));
    const QString text = decodeMostlyAscii(decoder, bytes);
    if (decoder.hasError())
        throw QmError(QStringLiteral("文件“%1”的内容与其声明的编码“%2”不符。")
                          .arg(shownName(sourceName), QString::fromLatin1(declared)));
    return text;
}

// The end of the markup that starts at `lt` (just past its ">"), or the end
// of the text when it is never closed. Comments, CDATA sections and
// processing instructions end at their own closing sequence; a tag at the
// first ">" outside its quoted attribute values. `attributes` counts the
// tag's "=" signs outside quotes.
qsizetype markupEnd(const QString &source, qsizetype lt, qsizetype *attributes = nullptr)
{
    const QStringView from = QStringView(source).mid(lt);
    for (const auto &[opening, closing] : {std::pair{QLatin1String("<!--"), QLatin1String("-->")},
                                           std::pair{QLatin1String("<![CDATA["), QLatin1String("]]>")},
                                           std::pair{QLatin1String("<?"), QLatin1String("?>")}}) {
        if (!from.startsWith(opening))
            continue;
        const qsizetype at = source.indexOf(closing, lt + opening.size());
        return at < 0 ? source.size() : at + closing.size();
    }
    QChar quote;
    for (qsizetype i = lt + 1; i < source.size(); ++i) {
        const QChar c = source[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'=' && attributes) {
            ++*attributes;
        } else if (c == u'>') {
            return i + 1;
        }
    }
    return source.size();
}

// Our formats never carry a document type, and Qt's reader has faults with
// them, so a document that declares one never reaches it; nor does a tag
// with more attributes than kMaxXmlAttributes, which the reader takes
// quadratic time over. Only markup counts: the same letters in a comment or
// in text are content.
void checkMarkup(const QString &source, const QString &sourceName)
{
    for (qsizetype lt = source.indexOf(u'<'); lt >= 0;) {
        if (QStringView(source).mid(lt).startsWith(QLatin1String("<!DOCTYPE")))
            throw QmError(QStringLiteral("文件“%1”含有文档类型声明（DOCTYPE），不予读取。").arg(shownName(sourceName)));
        qsizetype attributes = 0;
        const qsizetype end = markupEnd(source, lt, &attributes);
        if (attributes > kMaxXmlAttributes)
            throw QmError(QStringLiteral("文件“%1”中的元素属性超过%2个，不予读取。").arg(shownName(sourceName)).arg(kMaxXmlAttributes));
        lt = source.indexOf(u'<', end);
    }
}

// Scanned form pictures travel as megabytes of base64 inside one element, and
// Qt's reader takes longer over such text than over all the rest of a
// template. So long runs of plain character data between elements are taken
// out before reading and put back into the tree. A run qualifies only when it
// holds no markup, no reference and only characters XML allows, so the reader
// judges the rest exactly as it would have; a run's line breaks stay in its
// place so that error positions keep their line numbers. The placeholders use
// two private-use characters; a document that holds either of them itself,
// written out or as a character reference, is read without the shortcut, so
// content is never taken for a placeholder.
class LongTexts {
public:
    static constexpr qsizetype kMinimum = 4096;

    QString cut(const QString &source)
    {
        if (holdsMarker(source))
            return source;
        QString out;
        qsizetype copied = 0;
        for (qsizetype lt = source.indexOf(u'<'); lt >= 0;) {
            const qsizetype end = markupEnd(source, lt);
            const qsizetype next = source.indexOf(u'<', end);
            if (next < 0)
                break;
            const QStringView run = QStringView(source).mid(end, next - end);
            if (run.size() >= kMinimum && isPlain(run)) {
                if (out.isEmpty())
                    out.reserve(source.size() / 4);
                out.append(QStringView(source).mid(copied, end - copied));
                out.append(placeholder(run));
                copied = next;
            }
            lt = next;
        }
        if (m_runs.isEmpty())
            return source;
        out.append(QStringView(source).mid(copied));
        return out;
    }

    // Puts the runs back into a text the reader reported; false when the
    // text holds a placeholder that names no run.
    bool restore(QString &text) const
    {
        if (m_runs.isEmpty() || !text.contains(kOpen))
            return true;
        QString out;
        qsizetype i = 0;
        while (i < text.size()) {
            const qsizetype open = text.indexOf(kOpen, i);
            if (open < 0) {
                out.append(QStringView(text).mid(i));
                break;
            }
            const qsizetype close = text.indexOf(kClose, open);
            bool isIndex = false;
            const qsizetype index = close < 0 ? -1 : QStringView(text).mid(open + 1, close - open - 1).toLongLong(&isIndex);
            if (!isIndex || index < 0 || index >= m_runs.size() || close + 1 + m_lineCounts.at(index) > text.size())
                return false;
            out.append(QStringView(text).mid(i, open - i));
            out.append(m_runs.at(index));
            i = close + 1 + m_lineCounts.at(index);
        }
        text = out;
        return true;
    }

private:
    static bool isMarker(char32_t c) { return c == kOpen.unicode() || c == kClose.unicode(); }

    // Written out, or as a decimal or hexadecimal character reference.
    static bool holdsMarker(const QString &source)
    {
        if (source.contains(kOpen) || source.contains(kClose))
            return true;
        for (qsizetype at = source.indexOf(QLatin1String("&#")); at >= 0; at = source.indexOf(QLatin1String("&#"), at + 2)) {
            qsizetype i = at + 2;
            if (isMarker(ReadXmlReferenceDigits(QStringView(source), i)))
                return true;
        }
        return false;
    }

    static bool isPlain(QStringView run)
    {
        for (const QChar c : run) {
            // A surrogate on its own is no character: a run with characters
            // beyond the BMP is left as it is.
            const char16_t u = c.unicode();
            if (u == u'&' || u == u'>' || !IsXmlChar(u))
                return false;
        }
        return true;
    }

    // The run as the reader would report it: every CR LF and lone CR read as
    // one LF.
    QString placeholder(QStringView run)
    {
        QString text(run.size(), Qt::Uninitialized);
        QChar *write = text.data();
        qsizetype lines = 0;
        for (qsizetype i = 0; i < run.size(); ++i) {
            QChar c = run[i];
            if (c == u'\r') {
                c = u'\n';
                if (i + 1 < run.size() && run[i + 1] == u'\n')
                    ++i;
            }
            lines += c == u'\n';
            *write++ = c;
        }
        text.truncate(write - text.data());
        m_runs << text;
        m_lineCounts << lines;
        return kOpen + QString::number(m_runs.size() - 1) + kClose + QString(lines, u'\n');
    }

    static constexpr QChar kOpen = QChar(0xE000);
    static constexpr QChar kClose = QChar(0xE001);
    QStringList m_runs;
    QList<qsizetype> m_lineCounts;
};

class DomBuilder {
public:
    DomBuilder(const QString &text, const QString &sourceName)
        : m_reader(m_longTexts.cut(text)), m_sourceName(sourceName) {}

    QDomDocument build()
    {
        // A new QDomDocument is null until it first creates a node; a handle
        // taken before that would not refer to it.
        m_doc.createComment(QString());
        QDomNode parent = m_doc;
        int depth = 0;
        while (!m_reader.atEnd()) {
            const QXmlStreamReader::TokenType token = m_reader.readNext();
            if (token != QXmlStreamReader::Characters || m_reader.isCDATA())
                flushText(parent);
            switch (token) {
            case QXmlStreamReader::StartDocument:
                if (!m_reader.documentVersion().isEmpty())
                    m_doc.appendChild(m_doc.createProcessingInstruction(QStringLiteral("xml"), declaration()));
                break;
            case QXmlStreamReader::StartElement: {
                if (++depth > kMaxXmlDepth)
                    fail(QStringLiteral("元素嵌套超过%1层").arg(kMaxXmlDepth));
                QDomElement element = m_doc.createElement(m_reader.qualifiedName().toString());
                for (const QXmlStreamAttribute &attribute : m_reader.attributes())
                    element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
                parent = parent.appendChild(element);
                break;
            }
            case QXmlStreamReader::EndElement:
                --depth;
                parent = parent.parentNode();
                break;
            case QXmlStreamReader::Characters:
                if (m_reader.isCDATA())
                    parent.appendChild(m_doc.createCDATASection(m_reader.text().toString()));
                else
                    m_text += m_reader.text();
                break;
            case QXmlStreamReader::Comment:
                parent.appendChild(m_doc.createComment(m_reader.text().toString()));
                break;
            case QXmlStreamReader::ProcessingInstruction:
                parent.appendChild(m_doc.createProcessingInstruction(
                    m_reader.processingInstructionTarget().toString(),
                    m_reader.processingInstructionData().toString()));
                break;
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                fail(QStringLiteral("不支持文档类型声明和实体"));
                break;
            default:
                break;
            }
        }
        if (m_reader.hasError())
            fail(m_reader.errorString());
        return m_doc;
    }

private:
    // The reader may hand one text over in pieces; it is judged whole.
    // Whitespace alone between elements is layout, not content: elements are
    // found by their position among their siblings.
    void flushText(QDomNode &parent)
    {
        if (m_text.isEmpty())
            return;
        if (!m_longTexts.restore(m_text))
            fail(QStringLiteral("文本内容无法还原"));
        const bool layoutOnly = std::all_of(m_text.cbegin(), m_text.cend(), [](QChar c) { return IsXmlSpace(c.unicode()); });
        if (!layoutOnly)
            parent.appendChild(m_doc.createTextNode(m_text));
        m_text.clear();
    }

    QString declaration() const
    {
        QString text = QStringLiteral("version=\"%1\"").arg(m_reader.documentVersion());
        if (!m_reader.documentEncoding().isEmpty())
            text += QStringLiteral(" encoding=\"%1\"").arg(m_reader.documentEncoding());
        if (m_reader.isStandaloneDocument())
            text += QStringLiteral(" standalone=\"yes\"");
        return text;
    }

    [[noreturn]] void fail(const QString &reason) const
    {
        throw QmError(QStringLiteral("文件“%1”不是有效的XML文档（第%2行，第%3列）：%4")
                          .arg(shownName(m_sourceName))
                          .arg(m_reader.lineNumber())
                          .arg(m_reader.columnNumber())
                          .arg(reason));
    }

    LongTexts m_longTexts;
    QXmlStreamReader m_reader;
    QString m_sourceName;
    QDomDocument m_doc;
    QString m_text;
};

} // namespace

QByteArray XmlCharacterReference(char32_t c)
{
    return "&#" + QByteArray::number(quint32(c)) + ';';
}

namespace {

// Drops what XML 1.0 forbids and writes what the encoding lacks as a
// character reference, so the encoder never has to substitute anything.
QString makeEncodable(const QString &xml, const QByteArray &encoding)
{
    std::optional<QStringEncoder> probe;
    probe.emplace(encoding.constData(), QStringEncoder::Flag::Stateless);
    QString out;
    out.reserve(xml.size());
    for (qsizetype i = 0; i < xml.size(); ++i) {
        const QChar c = xml[i];
        if (c.unicode() < 0x80) {
            qsizetype end = i;
            while (end < xml.size() && xml[end].unicode() < 0x80 && IsXmlChar(xml[end].unicode()))
                ++end;
            out.append(QStringView(xml).mid(i, end - i));
            i = std::max(i, end - 1);
            continue;
        }
        char32_t code = c.unicode();
        qsizetype length = 1;
        if (c.isHighSurrogate() && i + 1 < xml.size() && xml[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, xml[i + 1]);
            length = 2;
        }
        const QStringView unit(xml.constData() + i, length);
        i += length - 1;
        if (!IsXmlChar(code))
            continue;
        const QByteArray encoded = probe->encode(unit);
        if (probe->hasError() || encoded.isEmpty()) {
            // An encoder reports an error for good once it had one, and
            // resetState() does not clear it (nor does assigning a new one):
            // every later character would turn into a reference. A new
            // encoder goes on.
            probe.emplace(encoding.constData(), QStringEncoder::Flag::Stateless);
            out += QLatin1String(XmlCharacterReference(code));
        } else {
            out += unit;
        }
    }
    return out;
}

// The encoder for a declared encoding: GBK for the GB2312 family (the bytes
// every reader of these files expects), the named one otherwise.
QByteArray encoderName(const QByteArray &declared)
{
    if (IsGbEncoding(declared) && declared.toUpper() != "GB18030")
        return "GBK";
    return XmlDecoderName(declared);
}

void appendEscaped(QString &out, const QString &text, bool attribute)
{
    qsizetype runStart = 0;
    const auto flush = [&](qsizetype end) {
        out.append(QStringView(text).mid(runStart, end - runStart));
        runStart = end + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QLatin1String replacement = XmlEscape(text[i].unicode(), attribute);
        if (replacement.isEmpty())
            continue;
        flush(i);
        out += replacement;
    }
    flush(text.size());
}

// Qt's own DOM writer escapes text in quadratic time, which a template with
// a scanned form picture (megabytes of base64) cannot afford.
void writeNode(QString &out, const QDomNode &node)
{
    switch (node.nodeType()) {
    case QDomNode::ElementNode: {
        const QDomElement element = node.toElement();
        out += QLatin1Char('<') + element.tagName();
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr attribute = attributes.item(i).toAttr();
            out += QLatin1Char(' ') + attribute.name() + QLatin1String("=\"");
            appendEscaped(out, attribute.value(), true);
            out += QLatin1Char('"');
        }
        if (!element.hasChildNodes()) {
            out += QLatin1String("/>");
            return;
        }
        out += QLatin1Char('>');
        for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
            writeNode(out, child);
        out += QLatin1String("</") + element.tagName() + QLatin1Char('>');
        return;
    }
    case QDomNode::TextNode:
        appendEscaped(out, node.nodeValue(), false);
        return;
    case QDomNode::CDATASectionNode:
        out += QLatin1String("<![CDATA[") + node.nodeValue() + QLatin1String("]]>");
        return;
    case QDomNode::CommentNode:
        out += QLatin1String("<!--") + node.nodeValue() + QLatin1String("-->");
        return;
    case QDomNode::ProcessingInstructionNode:
        out += QLatin1String("<?") + node.nodeName() + QLatin1Char(' ') + node.nodeValue() + QLatin1String("?>");
        return;
    default:
        return;
    }
}

} // namespace

QDomDocument ParseXml(const QByteArray &bytes, const QString &sourceName)
{
    if (bytes.size() > kMaxXmlBytes)
        throw QmError(QStringLiteral("文件“%1”过大，不予读取。").arg(shownName(sourceName)));
    const QString text = decodeBytes(bytes, sourceName);
    checkMarkup(text, sourceName);
    return DomBuilder(text, sourceName).build();
}

QDomDocument LoadXmlFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && info.size() > kMaxXmlBytes)
        throw QmError(QStringLiteral("文件“%1”过大，不予读取。").arg(shownName(path)));
    return ParseXml(ReadWholeFile(path), path);
}

QDomDocument NewXmlDocument(const QString &rootName)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"), kDefaultDeclaration));
    doc.appendChild(doc.createElement(rootName));
    return doc;
}

QByteArray SerializeXml(const QDomDocument &doc)
{
    QString declaration = kDefaultDeclaration;
    QString body;
    for (QDomNode node = doc.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isProcessingInstruction() && node.nodeName() == QLatin1String("xml"))
            declaration = node.toProcessingInstruction().data();
        else
            writeNode(body, node);
    }
    const QByteArray encoding = encoderName(encodingOfDeclaration(declaration));
    const QString text = QStringLiteral("<?xml %1?>\r\n").arg(declaration) + makeEncodable(body, encoding) + QStringLiteral("\r\n");
    QStringEncoder encoder(encoding.constData(), QStringEncoder::Flag::Stateless);
    if (!encoder.isValid())
        throw QmError(QStringLiteral("无法以编码“%1”保存文档。").arg(QString::fromLatin1(encoding)));
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        throw QmError(QStringLiteral("无法以编码“%1”保存文档。").arg(QString::fromLatin1(encoding)));
    return bytes;
}

QByteArray SaveXmlFile(const QDomDocument &doc, const QString &path)
{
    QByteArray bytes;
    try {
        bytes = SerializeXml(doc);
    } catch (const QmError &error) {
        throw QmError(QStringLiteral("无法保存文件“%1”：%2").arg(shownName(path), error.message()));
    }
    WriteFileAtomically(path, bytes);
    return bytes;
}

// ------------------------------------------------------------ DOM helpers

QList<QDomElement> ChildElements(const QDomElement &parent, const QString &name)
{
    QList<QDomElement> children;
    for (QDomElement child = parent.firstChildElement(name); !child.isNull(); child = child.nextSiblingElement(name))
        children.append(child);
    return children;
}

QString ChildText(const QDomElement &parent, const QString &name)
{
    return parent.firstChildElement(name).text();
}

QString DecodedChildText(const QDomElement &parent, const QString &name)
{
    return DecodeText(ChildText(parent, name));
}

QDomElement AppendChild(QDomElement parent, const QString &name, const QString &text)
{
    QDomElement child = parent.ownerDocument().createElement(name);
    SetText(child, text);
    return parent.appendChild(child).toElement();
}

void SetText(QDomElement element, const QString &text)
{
    while (element.hasChildNodes())
        element.removeChild(element.firstChild());
    if (!text.isEmpty())
        element.appendChild(element.ownerDocument().createTextNode(text));
}

void SetChildText(QDomElement parent, const QString &name, const QString &text)
{
    const QDomElement child = parent.firstChildElement(name);
    if (child.isNull())
        AppendChild(parent, name, text);
    else
        SetText(child, text);
}

} // namespace qm
