/*
 * Reads, checks and rewrites the print history file, keeping every byte it does not change exactly
 * as it was. HistoryScanner passes over the bytes once. It checks that they are well formed and
 * splits the root's children into a recent-list block, a kinds container holding one Block per
 * kind, and verbatim root parts. A Block holds its children's bytes back to back, with Nodes
 * giving each child's offsets and fields. Edits splice those bytes and shift the offsets, and
 * parts() joins prolog, blocks and epilogue back into a file. Load and LoadRecentEntries cache
 * what they read, keyed by the file's path and a fingerprint of its size and times. Save writes
 * atomically, refreshes that cache and writes a mark, so the next start reads only the recent
 * list.
 */
#include "library/HistoryFile.h"

#include "common/AtomicFile.h"
#include "common/FilePort.h"
#include "common/ProgramFolder.h"
#include "common/QmError.h"
#include "common/XmlFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cstring>
#include <optional>

namespace qm {

namespace {

// Indexed by the Field values. The scanner matches children against these names and newElement
// writes them, so the same field always has the same child name.
const std::array<QByteArray, HistoryFile::FieldCount> kFieldNames{"ItemID", "ItemName", "File", "Date", "Time",
                                                                    "Caption"};
const QByteArray kItem = "Item";
const QByteArray kKind = "Kind";
const QByteArray kKindID = "KindID";
const QByteArray kKindName = "KindName";
const QByteArray kNearHistory = "NearHistory";
const QByteArray kAllHistory = "AllHistory";
// AddRecentEntry drops the last entry before adding once the list holds ten or more.
constexpr int kRecentLimit = 10;

// Character data that needs no closer look: printable ASCII but for the
// markup characters and "]" (which may begin a forbidden "]]>").
struct PlainText {
    // Only bytes 0x20 to 0x7F can be true. Tab, LF, CR and every byte from 0x80 fall through, so
    // text() takes them one at a time.
    std::array<bool, 256> plain{};
    constexpr PlainText()
    {
        for (int c = 0x20; c < 0x80; ++c)
            plain[c] = c != '<' && c != '&' && c != ']';
    }
};
constexpr PlainText kPlainText;

// The codec the XML reader reads a file of the GB family or of UTF-8 with.
QByteArray decoderName(bool gb)
{
    // A file of the GB family is decoded under the name XmlDecoderName gives for GB2312, and any
    // other file as UTF-8.
    return XmlDecoderName(gb ? "GB2312" : "UTF-8");
}

// What the program writes is ASCII whatever the file's encoding: markup
// characters and carriage returns as references (a CR LF read back raw
// would lose its CR), anything beyond ASCII as a character reference, and
// what XML cannot hold left out.
QByteArray asciiEscaped(const QString &text)
{
    QByteArray out;
    // Pure ASCII text needs one byte per character, so the text's length is the least the output
    // can take.
    out.reserve(text.size());
    // Each character is tried in order: the escape XmlEscape gives, then left out if XML cannot
    // hold it, then written as is if ASCII, else written as a character reference. The result is
    // therefore ASCII, and it reads the same under any encoding the file declares.
    for (const char32_t c : text.toUcs4()) {
        if (const QLatin1String escaped = XmlEscape(c, false); !escaped.isEmpty())
            out.append(escaped.data(), escaped.size());
        else if (!IsXmlChar(c))
            continue;
        else if (c < 0x80)
            out += char(c);
        else
            out += XmlCharacterReference(c);
    }
    return out;
}

// Seen when the file on disk is still the one kept in memory.
struct Fingerprint {
    // A size of -1 means the file is missing. Two looks at a missing file therefore compare equal.
    qint64 size = -1;
    qint64 modified = 0;
    qint64 changed = 0;
    qint64 born = 0;
    bool operator==(const Fingerprint &) const = default;
};

Fingerprint fingerprintOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // Where the file system records no birth time, 0 is used, and the comparison rests on the
    // other three values.
    return {info.size(), info.lastModified().toMSecsSinceEpoch(), info.metadataChangeTime().toMSecsSinceEpoch(),
            info.birthTime().isValid() ? info.birthTime().toMSecsSinceEpoch() : 0};
}

} // namespace

// Reads History.xml as it comes, or declines it. It checks the rules of
// well-formed XML on everything it passes (names, nesting, references,
// characters valid in the declared encoding) and takes in only what it is
// sure of: a document type, a name beyond ASCII, an encoding other than the
// GB family or UTF-8, a byte order mark or anything doubtful makes it
// decline, and the general XML reader decides instead. To check a file it
// passes over all of it as to read it, but takes in only the recent list,
// telling `passed` how far it got, so that what lies behind can be let go.
// For the recent list alone it stops as soon as the list is closed.
class HistoryScanner {
public:
    // Check and RecentOnly set m_check. That mode walks the kinds container without keeping it,
    // keeps neither prolog nor epilogue, and passes over printed records quickly. The recent list
    // is read fully in every mode.
    enum class Mode { Read, Check, RecentOnly };
    HistoryScanner(QByteArrayView bytes, HistoryFile &file, Mode mode = Mode::Read,
                   std::function<void(qsizetype)> passed = {})
        : m_bytes(bytes), s(bytes.data()), n(bytes.size()), m_file(file), m_check(mode != Mode::Read),
          m_recentOnly(mode == Mode::RecentOnly), m_passed(std::move(passed))
    {
    }

    // Declined unwinds from any depth, so a single false covers every reason to decline.
    // RecentListRead ends a RecentOnly pass as a success. Other exceptions pass through.
    bool run()
    {
        try {
            document();
            return true;
        } catch (const RecentListRead &) {
            return true;
        } catch (const Declined &) {
            return false;
        }
    }

private:
    struct Declined {};
    struct RecentListRead {};
    using Range = HistoryFile::Range;
    using Fields = std::array<Range, HistoryFile::FieldCount>;
    enum class Child { Text, Other, Element };

    [[noreturn]] static void decline() { throw Declined{}; }

    // Past the end this returns 0, which no test accepts as markup. Lookahead can therefore never
    // read beyond the bytes.
    uchar at(qsizetype p) const { return p < n ? uchar(s[p]) : 0; }
    // Against a literal: the comparison inlines, which counts in a pass
    // over hundreds of megabytes.
    template <qsizetype N>
    bool startsWith(qsizetype p, const char (&what)[N]) const
    {
        // N counts the literal's terminating NUL, so N - 1 bytes are compared. For "?>", N is 3
        // and two bytes are compared.
        return p + N - 1 <= n && std::memcmp(s + p, what, N - 1) == 0;
    }
    qsizetype find(qsizetype p, QByteArrayView what) const
    {
        // If the terminator is not found, the construct is unterminated and the scanner declines.
        const qsizetype found = m_bytes.indexOf(what, p);
        if (found < 0)
            decline();
        return found;
    }
    QByteArray slice(qsizetype from, qsizetype to) const { return m_bytes.sliced(from, to - from).toByteArray(); }

    // The result tells whether at least one blank was passed. Callers use it where XML requires a
    // separator, such as before an attribute.
    bool space(qsizetype &p) const
    {
        const qsizetype start = p;
        while (p < n && IsXmlSpace(uchar(s[p])))
            ++p;
        return p > start;
    }

    // Only ASCII names are taken. A name that runs on into a byte from 0x80 declines rather than
    // being cut short.
    QByteArrayView name(qsizetype &p) const
    {
        const qsizetype start = p;
        if (!IsAsciiXmlNameStart(at(p)))
            decline();
        while (IsAsciiXmlNameChar(at(p)))
            ++p;
        if (at(p) >= 0x80)
            decline();
        return QByteArrayView(s + start, p - start);
    }

    // Takes the position by value, so the caller's position stays put. A bad name still declines.
    QByteArrayView peekName(qsizetype p) const { return name(p); }

    // The end of the character that starts with a byte beyond ASCII.
    qsizetype characterEnd(qsizetype p, qsizetype end) const
    {
        // For the GB family, 0x80 and 0xFF cannot lead. An ASCII digit in the second byte marks
        // the four-byte form, for example 81 30 81 30; anything else means two bytes. For UTF-8
        // the length follows from the lead byte: C2 to DF gives 2, E0 to EF gives 3, F0 to F4
        // gives 4. Continuation bytes, C0, C1 and F5 upward give 0 and decline.
        const uchar lead = uchar(s[p]);
        qsizetype size = 0;
        if (m_gb) {
            if (lead == 0x80 || lead == 0xFF)
                decline();
            size = at(p + 1) >= '0' && at(p + 1) <= '9' ? 4 : 2;
        } else {
            size = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        }
        // A character may not run past `end`, so a sequence is never split across a text's or an
        // attribute's boundary.
        if (size == 0 || p + size > end)
            decline();
        return p + size;
    }

    // A run of characters beyond ASCII, checked by the encoding's decoder.
    qsizetype multibyte(qsizetype p, qsizetype end)
    {
        qsizetype q = p;
        // Stepping a whole character at a time matters for the GB family: a trail byte in the
        // ASCII range is skipped, not mistaken for markup.
        while (q < end && uchar(s[q]) >= 0x80)
            q = characterEnd(q, end);
        // A fresh stateless decoder is used for each run, so an error cannot carry into the next
        // run. Every decoded character must also be one XML allows.
        QStringDecoder decoder(decoderName(m_gb).constData(), QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(QByteArrayView(s + p, q - p));
        if (decoder.hasError())
            decline();
        for (const char32_t c : text.toUcs4())
            if (!IsXmlChar(c))
                decline();
        return q;
    }

    // Used for comments, instructions and CDATA, where nothing is markup. It checks only that
    // every character is allowed.
    void characters(qsizetype p, qsizetype end)
    {
        while (p < end) {
            const uchar c = uchar(s[p]);
            if (c >= 0x80) {
                p = multibyte(p, end);
                continue;
            }
            if (!IsXmlChar(c))
                decline();
            ++p;
        }
    }

    void reference(qsizetype &p) const
    {
        if (!ReadXmlReference(m_bytes, p))
            decline();
    }

    // Character data up to the next markup; true when it is blanks only.
    bool text(qsizetype &p)
    {
        // Spaces in the plain runs, and tab, LF and CR in the control branch, leave `blank` true.
        // Text of only those characters therefore counts as layout.
        bool blank = true;
        while (p < n) {
            const qsizetype run = p;
            while (p < n && kPlainText.plain[uchar(s[p])])
                ++p;
            if (blank)
                blank = std::all_of(s + run, s + p, [](char c) { return c == ' '; });
            if (p >= n)
                break;
            const uchar c = uchar(s[p]);
            if (c == '<')
                break;
            if (c == '&') {
                reference(p);
                blank = false;
            } else if (c >= 0x80) {
                p = multibyte(p, n);
                blank = false;
            } else if (c < 0x20) {
                if (!IsXmlChar(c))
                    decline();
                ++p;
            } else {
                // A lone "]" is allowed in character data, but "]]>" is not.
                if (c == ']' && at(p + 1) == ']' && at(p + 2) == '>')
                    decline();
                blank = blank && c == ' ';
                ++p;
            }
        }
        return blank;
    }

    void comment(qsizetype &p)
    {
        // The first "--" after "<!--" must close the comment, since XML forbids "--" inside one.
        // "<!-- a -- b -->" therefore declines.
        p += 4;
        const qsizetype end = find(p, "--");
        if (at(end + 2) != '>')
            decline();
        characters(p, end);
        p = end + 3;
    }

    void instruction(qsizetype &p)
    {
        p += 2;
        // A target of "xml" in any case is reserved, and a declaration anywhere but at the very
        // start declines. The name is followed either by "?>" at once, or by a blank and data up
        // to the first "?>".
        if (peekName(p).compare("xml", Qt::CaseInsensitive) == 0)
            decline();
        name(p);
        if (startsWith(p, "?>")) {
            p += 2;
            return;
        }
        if (!space(p))
            decline();
        const qsizetype end = find(p, "?>");
        characters(p, end);
        p = end + 2;
    }

    void cdata(qsizetype &p)
    {
        // Nine is the length of "<![CDATA[".
        p += 9;
        const qsizetype end = find(p, "]]>");
        characters(p, end);
        p = end + 3;
    }

    // Blanks, comments and instructions before and after the root.
    void misc(qsizetype &p)
    {
        // A document type is neither a comment nor an instruction. It stops this loop, and the
        // name check in open() then declines it.
        for (;;) {
            space(p);
            if (startsWith(p, "<!--"))
                comment(p);
            else if (startsWith(p, "<?"))
                instruction(p);
            else
                return;
        }
    }

    void attributeValue(qsizetype &p)
    {
        // The value ends at the same quote it began with. The "<" character and the end of the
        // bytes both decline.
        const uchar quote = at(p);
        if (quote != '"' && quote != '\'')
            decline();
        ++p;
        while (at(p) != quote) {
            const uchar c = at(p);
            if (c == 0 && p >= n)
                decline();
            if (c == '<')
                decline();
            if (c == '&')
                reference(p);
            else if (c >= 0x80)
                p = multibyte(p, n);
            else if (!IsXmlChar(c))
                decline();
            else
                ++p;
        }
        ++p;
    }

    // A start tag from its "<"; `openEnd` is where its ">" or "/>" begins.
    // True for an empty element.
    bool startTag(qsizetype &p, QByteArrayView &tagName, qsizetype &openEnd)
    {
        // Attribute values are checked, not kept. The tag's bytes are kept whole by open(). A
        // repeated attribute name, or more than kMaxXmlAttributes attributes, declines.
        ++p;
        tagName = name(p);
        QList<QByteArrayView> attributes;
        for (;;) {
            const bool spaced = space(p);
            if (at(p) == '>' || startsWith(p, "/>")) {
                openEnd = p;
                const bool empty = at(p) == '/';
                p += empty ? 2 : 1;
                return empty;
            }
            if (!spaced)
                decline();
            const QByteArrayView attribute = name(p);
            if (attributes.contains(attribute) || attributes.size() >= kMaxXmlAttributes)
                decline();
            attributes << attribute;
            space(p);
            if (at(p) != '=')
                decline();
            ++p;
            space(p);
            attributeValue(p);
        }
    }

    // The children of an element whose start tag ends at `p`, each handed
    // to `onChild` (an element's own call moves `p` past it), up to its end
    // tag. Returns where the end tag begins.
    template <typename OnChild>
    qsizetype content(qsizetype &p, QByteArrayView tagName, OnChild onChild)
    {
        for (;;) {
            if (p >= n)
                decline();
            // Reports each child's start. scanMapped uses this to release pages far behind.
            if (m_passed)
                m_passed(p);
            const qsizetype start = p;
            if (s[p] != '<') {
                const bool blank = text(p);
                onChild(blank ? Child::Text : Child::Other, start, p);
            } else if (at(p + 1) == '/') {
                p += 2;
                const QByteArrayView closed = name(p);
                // The end tag must repeat the start tag's name byte for byte. A blank is allowed
                // before its ">".
                if (closed.size() != tagName.size() || std::memcmp(closed.data(), tagName.data(), closed.size()) != 0)
                    decline();
                space(p);
                if (at(p) != '>')
                    decline();
                ++p;
                return start;
            } else if (at(p + 1) == '!' || at(p + 1) == '?') {
                if (startsWith(p, "<!--"))
                    comment(p);
                else if (startsWith(p, "<![CDATA["))
                    cdata(p);
                else if (at(p + 1) == '?')
                    instruction(p);
                else
                    decline();
                onChild(Child::Other, start, p);
            } else {
                onChild(Child::Element, start, p);
            }
        }
    }

    // An element from its "<"; returns its content. With `fields`, the
    // content of its first child element of each field's name goes there,
    // relative to `base`.
    Range element(qsizetype &p, int depth, Fields *fields = nullptr, qsizetype base = 0)
    {
        // The depth limit keeps deeply nested input from running the recursion too deep.
        if (depth > kMaxXmlDepth)
            decline();
        QByteArrayView tagName;
        qsizetype openEnd = 0;
        if (startTag(p, tagName, openEnd))
            return {qint32(p), 0};
        const qsizetype contentStart = p;
        const qsizetype contentEnd = content(p, tagName, [&](Child kind, qsizetype, qsizetype &q) {
            if (kind != Child::Element)
                return;
            if (!fields) {
                // In a check, a child that is exactly a printed record is passed over without
                // descending into it. The depth + 2 test makes sure the record's own fields would
                // have passed the limit, so passing over it accepts only what element() would
                // accept.
                if (!(m_check && depth + 2 <= kMaxXmlDepth && writtenRecord(q)))
                    element(q, depth + 1);
                return;
            }
            const QByteArrayView childName = peekName(q + 1);
            const Range childContent = element(q, depth + 1);
            // Field offsets are stored relative to the node's start `from`, so they stay valid
            // when the node's bytes move within the block. A node starting at file byte 100, whose
            // ItemID content starts at 108, stores 8. Only the first child of each field's name
            // fills the field, while its range is still unset with a negative `at`.
            for (int f = 0; f < HistoryFile::FieldCount; ++f)
                if ((*fields)[f].at < 0 && childName == kFieldNames[f])
                    (*fields)[f] = {qint32(childContent.at - base), childContent.size};
        });
        return {qint32(contentStart), qint32(contentEnd - contentStart)};
    }

    // A print record exactly as the program writes it, its texts plain
    // ASCII, line feeds and "&#13;": passed over at once, moving `p` past
    // it. Anything else (false, `p` unmoved) goes the general way, which
    // would accept the same record, so checking finds what reading finds.
    bool writtenRecord(qsizetype &p) const
    {
        // The literals follow exactly what AddHistoryItem writes through newElement: no
        // attributes, no blanks and no Caption. A record whose text held characters beyond ASCII
        // was written with references, which `plain` does not pass, so it goes the general way.
        qsizetype q = p;
        const auto literal = [&](const auto &what) {
            if (!startsWith(q, what))
                return false;
            // sizeof counts the literal's NUL, so one is taken off.
            q += sizeof(what) - 1;
            return true;
        };
        const auto plain = [&] {
            for (;;) {
                while (q < n && kPlainText.plain[uchar(s[q])])
                    ++q;
                if (q < n && s[q] == '\n')
                    ++q;
                else if (startsWith(q, "&#13;"))
                    q += 5;
                else
                    return true;
            }
        };
        if (literal("<Item><ItemID>") && plain() && literal("</ItemID><ItemName>") && plain()
            && literal("</ItemName><File>") && plain() && literal("</File><Date>") && plain()
            && literal("</Date><Time>") && plain() && literal("</Time></Item>")) {
            p = q;
            return true;
        }
        return false;
    }

    // A start tag as written (without its ">" or "/>") and its name.
    struct Opened {
        QByteArray open;
        QByteArrayView name;
        bool empty = false;
    };
    Opened open(qsizetype &p)
    {
        const qsizetype start = p;
        Opened opened;
        qsizetype openEnd = 0;
        opened.empty = startTag(p, opened.name, openEnd);
        // The tag is kept as written, with its name and attributes, without its ">" or "/>".
        // parts() appends whichever of those the body then calls for.
        opened.open = slice(start, openEnd);
        return opened;
    }

    // A block's children go into its bytes one after the other; blanks
    // between them are layout and are left out. Without such blanks (as the
    // program writes) the bytes are taken in one piece.
    void block(qsizetype &p, int depth, HistoryFile::Block &into)
    {
        // Every child that is not blank layout becomes a Node: elements, and also comments, CDATA
        // and non-blank text. Non-element nodes keep their default nameSize, and the readers do
        // not count them as entries or records.
        into.id = HistoryFile::newId();
        const Opened opened = open(p);
        into.open = opened.open;
        into.name = opened.name.toByteArray();
        if (opened.empty)
            return;
        const qsizetype contentStart = p;
        bool gaps = false;
        const qsizetype contentEnd = content(p, opened.name, [&](Child kind, qsizetype from, qsizetype &q) {
            if (kind == Child::Text) {
                gaps = true;
                return;
            }
            HistoryFile::Node node;
            node.id = HistoryFile::newId();
            node.at = from - contentStart;
            if (kind == Child::Element) {
                node.nameSize = qint32(peekName(from + 1).size());
                const Range own = element(q, depth + 1, &node.fields, from);
                node.content = {qint32(own.at - from), own.size};
            }
            node.size = q - from;
            into.nodes.append(node);
        });
        // Without gaps, each node's `at` is already its offset in the body. With gaps, the body is
        // rebuilt from the nodes alone. For children at 0 (size 10) and 14 (size 8) with four
        // blanks between them, the body is 18 bytes and the second child moves to 10.
        if (!gaps) {
            into.body = slice(contentStart, contentEnd);
            return;
        }
        into.body.reserve(contentEnd - contentStart);
        for (HistoryFile::Node &node : into.nodes) {
            const qsizetype from = contentStart + node.at;
            node.at = into.body.size();
            into.body.append(s + from, node.size);
        }
    }

    void kinds(qsizetype &p, int depth)
    {
        // A check walks the container and copies nothing, so records' bytes are never held in
        // memory.
        if (m_check) {
            element(p, depth);
            return;
        }
        const Opened opened = open(p);
        m_file.m_kindsOpen = opened.open;
        m_file.m_kindsName = opened.name.toByteArray();
        if (opened.empty)
            return;
        content(p, opened.name, [&](Child kind, qsizetype from, qsizetype &q) {
            if (kind == Child::Text)
                return;
            HistoryFile::Block kept;
            if (kind == Child::Element) {
                block(q, depth + 1, kept);
            } else {
                kept.id = HistoryFile::newId();
                kept.body = slice(from, q);
            }
            m_file.m_kinds.append(kept);
        });
    }

    void declaration(qsizetype &p)
    {
        // The declaration must give a version of the form 1.x, then optionally an encoding, then
        // optionally standalone, in that order. The pattern is applied to the first 512 bytes,
        // read as Latin-1.
        static const QRegularExpression re(QStringLiteral(
            "^<\\?xml[ \\t\\r\\n]+version[ \\t\\r\\n]*=[ \\t\\r\\n]*(?:\"1\\.[0-9]+\"|'1\\.[0-9]+')"
            "(?:[ \\t\\r\\n]+encoding[ \\t\\r\\n]*=[ \\t\\r\\n]*(?:\"([A-Za-z][A-Za-z0-9._-]*)\"|'([A-Za-z][A-Za-z0-9._-]*)'))?"
            "(?:[ \\t\\r\\n]+standalone[ \\t\\r\\n]*=[ \\t\\r\\n]*(?:\"(?:yes|no)\"|'(?:yes|no)'))?"
            "[ \\t\\r\\n]*\\?>"));
        // A file that does not begin with "<?xml" and a blank has no declaration. It is read as
        // UTF-8, and p stays at 0.
        m_gb = false;
        if (!startsWith(0, "<?xml") || !IsXmlSpace(at(5)))
            return;
        const QRegularExpressionMatch match = re.match(QString::fromLatin1(m_bytes.first(std::min<qsizetype>(n, 512))));
        if (!match.hasMatch())
            decline();
        const QByteArray encoding = (match.captured(1) + match.captured(2)).toLatin1().toUpper();
        m_gb = IsGbEncoding(encoding);
        // The encoding name is compared upper-cased. It may be of the GB family, "UTF-8", "UTF8"
        // or absent; any other declines.
        if (!m_gb && !encoding.isEmpty() && encoding != "UTF-8" && encoding != "UTF8")
            decline();
        // The pattern is anchored at the start, so the match's length is where the prolog
        // continues.
        p = match.capturedLength();
    }

    void document()
    {
        // A first byte from 0xEF up covers the byte order marks of UTF-8 and UTF-16. A NUL first
        // byte points to a wider encoding. Both decline.
        if (n >= 2 && (uchar(s[0]) >= 0xEF || s[0] == 0))
            decline();
        qsizetype p = 0;
        declaration(p);
        m_file.m_encoding = m_gb ? HistoryFile::Encoding::Gb : HistoryFile::Encoding::Utf8;
        misc(p);
        if (at(p) != '<')
            decline();
        // The prolog runs up to the root's "<", so it includes the declaration and any comments or
        // instructions before the root.
        if (!m_check)
            m_file.m_prolog = slice(0, p);
        const Opened root = open(p);
        m_file.m_rootOpen = root.open;
        m_file.m_rootName = root.name.toByteArray();
        if (!root.empty)
            content(p, root.name, [&](Child kind, qsizetype from, qsizetype &q) { rootChild(kind, from, q); });
        const qsizetype rootEnd = p;
        misc(p);
        // After the root, only blanks, comments and instructions may follow. Anything else
        // declines.
        if (p != n)
            decline();
        if (!m_check)
            m_file.m_epilogue = slice(rootEnd, n);
    }

    void rootChild(Child kind, qsizetype from, qsizetype &q)
    {
        if (kind == Child::Text)
            return;
        HistoryFile::RootPart part;
        const QByteArrayView childName = kind == Child::Element ? peekName(from + 1) : QByteArrayView();
        // Only the first NearHistory and the first AllHistory take slots. A repeat of either is
        // kept verbatim like any other child. A RecentOnly pass stops here, leaving the rest
        // unchecked and m_root partial, which only the recent list's readers see.
        if (childName == kNearHistory && !m_recentSeen) {
            m_recentSeen = true;
            part.slot = HistoryFile::Slot::Recent;
            block(q, 2, m_file.m_recent);
            if (m_recentOnly)
                throw RecentListRead{};
        } else if (childName == kAllHistory && !m_kindsSeen) {
            m_kindsSeen = true;
            part.slot = HistoryFile::Slot::Kinds;
            kinds(q, 2);
        } else {
            if (kind == Child::Element)
                element(q, 2);
            // In a check the part records only its slot, with no bytes.
            if (!m_check)
                part.bytes = slice(from, q);
        }
        m_file.m_root.append(part);
    }

    const QByteArrayView m_bytes;
    // `s` and `n` are the view's data and size, held apart for the byte loops.
    const char *s;
    const qsizetype n;
    HistoryFile &m_file;
    const bool m_check;
    const bool m_recentOnly;
    const std::function<void(qsizetype)> m_passed;
    bool m_gb = true;
    bool m_recentSeen = false;
    bool m_kindsSeen = false;
};

// ------------------------------------------------------------ the file

namespace {

// One cached file per process, living in function-static storage and created on first use.
struct KeptFile {
    QString path;
    Fingerprint print;
    HistoryFile file;
};

std::optional<KeptFile> &keptFile()
{
    static std::optional<KeptFile> kept;
    return kept;
}

// The recent list of the file last checked, while it stays unchanged: the
// start-up check and the side bar read the file once.
struct KeptRecent {
    QString path;
    Fingerprint print;
    QList<HistoryFile::RecentEntry> entries;
};

std::optional<KeptRecent> &keptRecent()
{
    static std::optional<KeptRecent> kept;
    return kept;
}

QmError tooLarge(const QString &path)
{
    // The path is shown with the platform's separators.
    return QmError(QStringLiteral("文件“%1”过大，不予读取。").arg(QDir::toNativeSeparators(path)));
}

// A pass over a mapped file hands back the pages it has left well behind,
// so that what it holds stays the same whatever the file's size.
void releaseBehind(const uchar *mapped, qsizetype passed, qsizetype &released)
{
    // Pages are released only once 32 MiB have passed since the last release, and then up to 16
    // MiB behind the current position. At a position of 40 MiB with nothing released yet, pages up
    // to 24 MiB go. `released` takes whatever releaseMappedPages reports.
    constexpr qsizetype kStep = 16 * 1024 * 1024;
    if (passed - released >= 2 * kStep)
        released = port::releaseMappedPages(mapped, released, passed - kStep);
}

QByteArray markText(const Fingerprint &print)
{
    // Four numbers separated by spaces, ending in a line feed, for example "2048 5 7 0\n". The
    // mark matches only a file with exactly these values.
    return QByteArray::number(print.size) + ' ' + QByteArray::number(print.modified) + ' '
         + QByteArray::number(print.changed) + ' ' + QByteArray::number(print.born) + '\n';
}

// A file that still shows the fingerprint recorded beside it has been
// changed by nobody since, and start-up reads its recent list alone:
// checking a history of a million prints whole at every start would cost
// the clerk more than the start itself. A mark that cannot be written
// costs only a whole check at the next start.
void markChecked(const Fingerprint &print)
{
    // A missing file gets no mark. A failed write is ignored, as the comment above explains.
    if (print.size < 0)
        return;
    try {
        WriteFileAtomically(HistoryFile::CheckedMarkPath(), markText(print));
    } catch (const QmError &) {
    }
}

bool markedChecked(const Fingerprint &print)
{
    QFile mark(HistoryFile::CheckedMarkPath());
    // A missing file never counts as checked, and neither does a mark that cannot be opened.
    return print.size >= 0 && mark.open(QIODevice::ReadOnly) && mark.read(256) == markText(print);
}

// One pass of the scanner over the file mapped read-only; false when it
// declines or the file cannot be mapped.
bool scanMapped(QFile &file, HistoryScanner::Mode mode, HistoryFile &into)
{
    // An empty file cannot be mapped. It counts as declined and goes the general way.
    uchar *mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    if (!mapped)
        return false;
    qsizetype released = 0;
    const bool scanned = HistoryScanner(QByteArrayView(mapped, file.size()), into, mode,
                                        [&](qsizetype passed) { releaseBehind(mapped, passed, released); })
                             .run();
    file.unmap(mapped);
    return scanned;
}

} // namespace

QString HistoryFile::FilePath()
{
    return ProgramPath(QStringLiteral("History/History.xml"));
}

QString HistoryFile::CheckedMarkPath()
{
    // Named so that nobody takes it for a file of theirs, nor the clean-up
    // of interrupted saves for a save's temporary file.
    return ProgramPath(QStringLiteral("History/.qm418-history-checked"));
}

// The fingerprint is taken before reading. If the file changes during the read, the cached
// fingerprint no longer matches, and the next Load reads the file again.
HistoryFile HistoryFile::Load()
{
    const QString path = FilePath();
    const Fingerprint print = fingerprintOf(path);
    std::optional<KeptFile> &kept = keptFile();
    if (kept && kept->path == path && kept->print == print)
        return kept->file;
    HistoryFile file = Parse(ReadWholeFile(path), path);
    kept = KeptFile{path, print, file};
    return file;
}

// Moves the cached file out rather than copying it, leaving no cache until the next Load or Save.
// A stale cache is dropped, and the fresh parse is not cached.
HistoryFile HistoryFile::Take()
{
    const QString path = FilePath();
    std::optional<KeptFile> &kept = keptFile();
    if (kept && kept->path == path && kept->print == fingerprintOf(path)) {
        HistoryFile file = std::move(kept->file);
        kept.reset();
        return file;
    }
    kept.reset();
    return Parse(ReadWholeFile(path), path);
}

// Tries the whole-file cache first, then the recent-list cache, then the quick read of a marked
// file, then a full check. What the check declines is parsed in full, which reports what is wrong.
QList<HistoryFile::RecentEntry> HistoryFile::LoadRecentEntries()
{
    const QString path = FilePath();
    const Fingerprint print = fingerprintOf(path);
    if (const std::optional<KeptFile> &kept = keptFile(); kept && kept->path == path && kept->print == print)
        return kept->file.RecentEntries();
    if (const std::optional<KeptRecent> &kept = keptRecent(); kept && kept->path == path && kept->print == print)
        return kept->entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw QmError(QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    // The size is checked before mapping, so an oversized file is never passed over.
    if (file.size() > kMaxXmlBytes)
        throw tooLarge(path);
    // Unchanged since the program wrote it or checked it whole, the file
    // needs only its recent list read: the program writes it first.
    HistoryFile recent;
    if (markedChecked(print) && scanMapped(file, HistoryScanner::Mode::RecentOnly, recent)) {
        keptRecent() = KeptRecent{path, print, recent.RecentEntries()};
        return keptRecent()->entries;
    }
    // A declined quick pass may have filled part of `recent`, so the full check starts from an
    // empty file.
    recent = HistoryFile();
    const bool scanned = scanMapped(file, HistoryScanner::Mode::Check, recent);
    // What the scanner declines is judged as Load judges it.
    const QList<RecentEntry> entries = scanned ? recent.RecentEntries() : Parse(ReadWholeFile(path), path).RecentEntries();
    keptRecent() = KeptRecent{path, print, entries};
    // Changed while it was read, it is checked again next time.
    if (fingerprintOf(path) == print)
        markChecked(print);
    return entries;
}

// The general reader rejects what is not XML. The written-out form it produces is scanned once
// more, and if the scanner declines that too, Parse throws.
HistoryFile HistoryFile::Parse(const QByteArray &bytes, const QString &path)
{
    if (bytes.size() > kMaxXmlBytes)
        throw tooLarge(path);
    HistoryFile file;
    if (!HistoryScanner(bytes, file).run()) {
        // The general reader judges what the scanner declined and reports
        // what is wrong; what it accepts is read in its written-out form.
        const QByteArray written = SerializeXml(ParseXml(bytes, path));
        file = HistoryFile();
        if (!HistoryScanner(written, file).run())
            throw QmError(QStringLiteral("文件“%1”的内容无法按打印历史读取。").arg(QDir::toNativeSeparators(path)));
    }
    file.addMissingBlocks();
    return file;
}

// Makes sure a recent slot and a kinds slot exist, appended at the end of the root, so edits have
// somewhere to go. An empty new recent block is written "<NearHistory/>", and an empty kinds
// container "<AllHistory/>".
void HistoryFile::addMissingBlocks()
{
    const auto has = [this](Slot slot) {
        return std::any_of(m_root.cbegin(), m_root.cend(), [slot](const RootPart &part) { return part.slot == slot; });
    };
    if (!has(Slot::Recent)) {
        m_recent = Block{newId(), "<" + kNearHistory, kNearHistory, {}, {}};
        m_root.append(RootPart{Slot::Recent, {}});
    }
    if (!has(Slot::Kinds)) {
        m_kindsOpen = "<" + kAllHistory;
        m_kindsName = kAllHistory;
        m_root.append(RootPart{Slot::Kinds, {}});
    }
}

// A process-wide counter starting from 1, so an id is never 0. Ids are not stored in the file and
// differ from one load to the next.
HistoryFile::Id HistoryFile::newId()
{
    static Id last = 0;
    return ++last;
}

// The views point into this object's members and into literals, so they hold only while the object
// lives unchanged. An element with an empty body is written self-closing. A block cleared by edits
// therefore becomes "<NearHistory/>", for example.
QList<QByteArrayView> HistoryFile::parts() const
{
    QList<QByteArrayView> out;
    const auto element = [&out](const QByteArray &open, const QByteArray &name, bool empty) {
        out << open;
        if (empty)
            out << "/>";
        else
            out << ">";
        return [&out, tag = &name] { out << "</" << *tag << ">"; };
    };
    const auto block = [&](const Block &block) {
        // A block with no open tag is a raw child, written back as its bytes.
        if (block.open.isEmpty()) {
            out << block.body;
            return;
        }
        const auto close = element(block.open, block.name, block.body.isEmpty());
        if (block.body.isEmpty())
            return;
        out << block.body;
        close();
    };
    out << m_prolog;
    const auto closeRoot = element(m_rootOpen, m_rootName, m_root.isEmpty());
    for (const RootPart &part : m_root) {
        if (part.slot == Slot::Kept) {
            out << part.bytes;
        } else if (part.slot == Slot::Recent) {
            block(m_recent);
        } else {
            const auto closeKinds = element(m_kindsOpen, m_kindsName, m_kinds.isEmpty());
            for (const Block &kind : m_kinds)
                block(kind);
            if (!m_kinds.isEmpty())
                closeKinds();
        }
    }
    if (!m_root.isEmpty())
        closeRoot();
    out << m_epilogue;
    return out;
}

// After writing, the cache holds this file under the new fingerprint, so LoadRecentEntries answers
// from it. The mark lets the next start read only the recent list.
void HistoryFile::Save() const
{
    const QString path = FilePath();
    WriteFileAtomically(path, parts());
    const Fingerprint print = fingerprintOf(path);
    keptFile() = KeptFile{path, print, *this};
    markChecked(print);
}

// The same bytes Save writes, joined into one array.
QByteArray HistoryFile::Bytes() const
{
    QByteArray bytes;
    for (const QByteArrayView part : parts())
        bytes += part;
    return bytes;
}

// ------------------------------------------------------------ reading

QString HistoryFile::textOf(QByteArrayView content) const
{
    // Content that is all ASCII, with no "&", "<" or CR, is taken as it is. Otherwise CDATA is
    // decoded raw, comments and instructions are dropped, tags are skipped while the text between
    // them is kept, and references are resolved. Decoded runs turn CR LF and lone CR into LF, so
    // "a\r\nb" reads "a\nb"; only a CR written as a reference comes back as CR.
    const auto plain = [](char c) { return c != '&' && c != '<' && c != '\r' && uchar(c) < 0x80; };
    if (std::all_of(content.begin(), content.end(), plain))
        return QString::fromLatin1(content);
    const auto appendRun = [this](QString &out, QByteArrayView run) {
        QStringDecoder decoder(decoderName(m_encoding == Encoding::Gb).constData(), QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(run);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        out += text;
    };
    QString out;
    qsizetype i = 0;
    while (i < content.size()) {
        const QByteArrayView rest = content.sliced(i);
        if (rest.startsWith("<![CDATA[")) {
            const qsizetype end = content.indexOf("]]>", i + 9);
            appendRun(out, content.sliced(i + 9, end - i - 9));
            i = end + 3;
        } else if (rest.startsWith("<!--")) {
            i = content.indexOf("-->", i + 4) + 3;
        } else if (rest.startsWith("<?")) {
            i = content.indexOf("?>", i + 2) + 2;
        } else if (rest.startsWith("<")) {
            // A tag: its ">" is the first outside quoted values.
            char quote = 0;
            for (++i; i < content.size() && (quote || content[i] != '>'); ++i)
                if (content[i] == '"' || content[i] == '\'')
                    quote = quote == content[i] ? 0 : quote ? quote : content[i];
            ++i;
        } else if (rest.startsWith("&")) {
            // The scanner takes in well-formed references only.
            const std::optional<char32_t> value = ReadXmlReference(content, i);
            if (!value)
                break;
            out += QString::fromUcs4(&*value, 1);
        } else {
            qsizetype end = i;
            while (end < content.size() && content[end] != '<' && content[end] != '&')
                ++end;
            appendRun(out, content.sliced(i, end - i));
            i = end;
        }
    }
    return out;
}

QByteArrayView HistoryFile::name(const Block &block, const Node &node) const
{
    // `node.at + 1` skips the "<". A node that is no element has nameSize 0 and so gives an empty
    // name.
    return QByteArrayView(block.body.constData() + node.at + 1, node.nameSize);
}

QString HistoryFile::field(const Block &block, const Node &node, Field field) const
{
    // Field offsets are relative to the node's start, so the node's own offset is added first.
    const Range range = node.fields[field];
    if (range.at < 0)
        return QString();
    return textOf(QByteArrayView(block.body.constData() + node.at + range.at, range.size));
}

QString HistoryFile::ownText(const Block &block, const Node &node) const
{
    return textOf(QByteArrayView(block.body.constData() + node.at + node.content.at, node.content.size));
}

// Every element child counts as an entry, whatever its tag. A missing field gives an empty string.
// The order is the file's, with the newest entry first, since AddRecentEntry prepends.
QList<HistoryFile::RecentEntry> HistoryFile::RecentEntries() const
{
    QList<RecentEntry> entries;
    for (const Node &node : m_recent.nodes)
        if (node.nameSize > 0)
            entries << RecentEntry{node.id, field(m_recent, node, CaptionField), field(m_recent, node, FileField),
                                   field(m_recent, node, DateField), field(m_recent, node, TimeField)};
    return entries;
}

// Takes each kind's first KindID and first KindName. A kind without one of them has an empty
// string there. The kind's id is its block's id.
QList<HistoryFile::Kind> HistoryFile::Kinds() const
{
    QList<Kind> kinds;
    for (const Block &block : m_kinds) {
        if (block.open.isEmpty())
            continue;
        Kind kind{block.id, {}, {}};
        bool hasId = false;
        bool hasName = false;
        for (const Node &node : block.nodes) {
            if (!hasId && name(block, node) == kKindID) {
                kind.kindId = ownText(block, node);
                hasId = true;
            } else if (!hasName && name(block, node) == kKindName) {
                kind.kindName = ownText(block, node);
                hasName = true;
            }
            if (hasId && hasName)
                break;
        }
        kinds << kind;
    }
    return kinds;
}

// An unknown id gives an empty list. Only "Item" children are records.
QList<HistoryFile::Record> HistoryFile::Records(Id kindId) const
{
    QList<Record> records;
    const Block *block = kind(kindId);
    if (!block)
        return records;
    records.reserve(block->nodes.size());
    for (const Node &node : block->nodes)
        if (name(*block, node) == kItem)
            records << Record{node.id,
                              field(*block, node, ItemIDField),
                              field(*block, node, ItemNameField),
                              field(*block, node, FileField),
                              field(*block, node, DateField),
                              field(*block, node, TimeField)};
    return records;
}

const HistoryFile::Block *HistoryFile::kind(Id id) const
{
    for (const Block &block : m_kinds)
        if (block.id == id)
            return &block;
    return nullptr;
}

HistoryFile::Block *HistoryFile::kind(Id id)
{
    for (Block &block : m_kinds)
        if (block.id == id)
            return &block;
    return nullptr;
}

// ------------------------------------------------------------ changing

HistoryFile::Node HistoryFile::newElement(QByteArray &bytes, const QByteArray &tagName,
                                          const QList<std::pair<QByteArray, QString>> &children, const QString &text)
{
    // Writes "<tag>text<child>…</child>…</tag>" with no blanks or attributes, and records offsets
    // from the node's start. For the tag KindID with text "7", the bytes are "<KindID>7</KindID>",
    // with content {8, 1} and size 18. The caller sets `at`.
    Node node;
    node.id = newId();
    node.nameSize = qint32(tagName.size());
    bytes = "<" + tagName + ">";
    const qsizetype contentStart = bytes.size();
    bytes += asciiEscaped(text);
    for (const auto &[childName, childText] : children) {
        bytes += "<" + childName + ">";
        const qsizetype childStart = bytes.size();
        bytes += asciiEscaped(childText);
        const qsizetype field = std::find(kFieldNames.cbegin(), kFieldNames.cend(), childName) - kFieldNames.cbegin();
        // A child name that is not a field, or that repeats a field already set, is written
        // without being recorded as that field.
        if (field < FieldCount && node.fields[field].at < 0)
            node.fields[field] = {qint32(childStart), qint32(bytes.size() - childStart)};
        bytes += "</" + childName + ">";
    }
    node.content = {qint32(contentStart), qint32(bytes.size() - contentStart)};
    bytes += "</" + tagName + ">";
    node.size = bytes.size();
    return node;
}

void HistoryFile::appendNode(Block &block, const QByteArray &tagName,
                             const QList<std::pair<QByteArray, QString>> &children, const QString &text)
{
    QByteArray bytes;
    Node node = newElement(bytes, tagName, children, text);
    node.at = block.body.size();
    block.body += bytes;
    block.nodes.append(node);
}

// A block's body is always its nodes' bytes back to back, in order. Removing one node shifts every
// later node back by its size, and earlier nodes stay where they are.
void HistoryFile::removeNode(Block &block, qsizetype index)
{
    const Node gone = block.nodes.takeAt(index);
    block.body.remove(gone.at, gone.size);
    for (qsizetype i = index; i < block.nodes.size(); ++i)
        block.nodes[i].at -= gone.size;
}

// Rebuilds the body from the kept nodes with fresh offsets. Node ids are unchanged, so ids held
// elsewhere stay valid.
void HistoryFile::keepNodes(Block &block, const std::function<bool(const Node &)> &keep)
{
    QByteArray body;
    QList<Node> nodes;
    for (Node node : std::as_const(block.nodes)) {
        if (!keep(node))
            continue;
        body.append(block.body.constData() + node.at, node.size);
        node.at = body.size() - node.size;
        nodes.append(node);
    }
    block.body = body;
    block.nodes = nodes;
}

// Matches on exact KindID text and takes the first match. When a kind is found, `kindName` is not
// used. A new kind goes at the end of the kinds container.
HistoryFile::Id HistoryFile::FindOrAddHistoryKind(const QString &kindId, const QString &kindName)
{
    for (const Kind &kind : Kinds())
        if (kind.kindId == kindId)
            return kind.id;
    Block block{newId(), "<" + kKind, kKind, {}, {}};
    appendNode(block, kKindID, {}, kindId);
    appendNode(block, kKindName, {}, kindName);
    m_kinds.append(block);
    return block.id;
}

// An unknown kind id adds nothing. With plain ASCII texts, the record has the exact form that
// writtenRecord passes over.
void HistoryFile::AddHistoryItem(Id kindId, const QString &itemId, const QString &itemName, const QString &file,
                                 const QDateTime &when)
{
    Block *block = kind(kindId);
    if (!block)
        return;
    appendNode(*block, kItem,
               {{kFieldNames[ItemIDField], itemId},
                {kFieldNames[ItemNameField], itemName},
                {kFieldNames[FileField], file},
                {kFieldNames[DateField], DateText(when.date())},
                {kFieldNames[TimeField], TimeText(when.time())}});
}

void HistoryFile::AddRecentEntry(const QString &caption, const QString &file, const QDateTime &when)
{
    // Only element nodes count as entries.
    qsizetype entries = 0;
    qsizetype last = -1;
    for (qsizetype i = 0; i < m_recent.nodes.size(); ++i)
        if (m_recent.nodes.at(i).nameSize > 0) {
            ++entries;
            last = i;
        }
    // Only one entry is dropped per addition, so a list already holding more than ten stays longer
    // than ten.
    if (entries >= kRecentLimit)
        removeNode(m_recent, last);
    QByteArray bytes;
    Node node = newElement(bytes, kItem,
                           {{kFieldNames[CaptionField], caption},
                            {kFieldNames[FileField], file},
                            {kFieldNames[DateField], DateText(when.date())},
                            {kFieldNames[TimeField], TimeText(when.time())}});
    // The new entry goes first, and every existing node moves up by its size.
    node.at = 0;
    for (Node &later : m_recent.nodes)
        later.at += bytes.size();
    m_recent.body.prepend(bytes);
    m_recent.nodes.prepend(node);
}

void HistoryFile::RemoveRecentEntries(const QString &file)
{
    // Nodes that are no element are always kept. Every entry whose File text equals `file` exactly
    // is dropped.
    keepNodes(m_recent, [&](const Node &node) { return node.nameSize == 0 || field(m_recent, node, FileField) != file; });
}

void HistoryFile::ClearRecentEntries()
{
    // Comments inside the list go too. The list is then written self-closing.
    m_recent.body.clear();
    m_recent.nodes.clear();
}

void HistoryFile::RemoveRecords(Id kindId, const QSet<Id> &records)
{
    // Ids that are not in the block are ignored.
    if (Block *block = kind(kindId))
        keepNodes(*block, [&](const Node &node) { return !records.contains(node.id); });
}

void HistoryFile::RemoveKind(Id kindId)
{
    // Kinds() skips raw blocks, so their ids are not handed out, and only real kinds can be
    // removed this way.
    m_kinds.removeIf([kindId](const Block &block) { return block.id == kindId; });
}

QString HistoryFile::DateText(const QDate &date)
{
    // A four-digit year, then a two-digit month and day, joined by hyphens.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString HistoryFile::TimeText(const QTime &time)
{
    // A 24-hour clock with two-digit hours, minutes and seconds.
    return time.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace qm
