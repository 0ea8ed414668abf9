#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <functional>

namespace qm {

// "History/History.xml": the recent prints ("NearHistory", newest first) and
// every print record, grouped by kind ("AllHistory").
//
// The file gains a record with every print and reaches tens of megabytes, so
// it is not held as a DOM: each block that the program changes (the recent
// list and every kind) keeps its children as the bytes the file holds, with
// an index of where each child and the texts the program reads lie in them.
// A print appends to one block, and the file is written back block by block
// with nothing parsed or serialised again. Whatever the program does not
// know (other children, attributes, comments) stays as it was written; what
// it adds is plain ASCII (names are stored encoded), so any declared
// encoding keeps fitting. The last file read or written is kept in memory
// and used again while the file on disk is unchanged.
class HistoryFile {
public:
    // Children are known by an identity that stays with them in this object
    // and its copies, whatever is added or removed around them.
    using Id = quint64;

    // An "Item" of a history kind, its texts as stored ("ItemName" encoded).
    struct Record {
        Id id = 0;
        QString itemId;
        QString itemName;
        QString file;
        QString date;
        QString time;
    };
    // An element child of "AllHistory".
    struct Kind {
        Id id = 0;
        QString kindId;
        QString kindName;
    };
    // An element child of "NearHistory" ("Caption" encoded).
    struct RecentEntry {
        Id id = 0;
        QString caption;
        QString file;
        QString date;
        QString time;
    };

    // The texts of a child that the program reads: the text of the child's
    // first child element of that name.
    enum Field { ItemIDField, ItemNameField, FileField, DateField, TimeField, CaptionField, FieldCount };

    static QString FilePath();
    // Beside FilePath(): the fingerprint of the file as the program last
    // wrote it or checked it whole.
    static QString CheckedMarkPath();

    // The file as it is on disk now; unchanged since it was last read or
    // written here, it comes from memory. "NearHistory" and "AllHistory" are
    // added (in memory) when missing. Throws QmError naming the file when it
    // cannot be read or is not well-formed XML.
    static HistoryFile Load();
    // Load() for a caller that changes the file and saves it at once: the
    // kept copy is handed over rather than shared, so changing it copies
    // nothing.
    static HistoryFile Take();
    // The recent list alone, for the side bar and the start-up check: from
    // memory while the file kept there is current, else by one pass that
    // checks the whole file as Load() reads it without ever holding it
    // whole (a history of a million prints is hundreds of megabytes).
    // A file unchanged since the program last wrote it or checked it whole
    // (a fingerprint kept beside it says so) is not checked again: only its
    // recent list is read. Throws QmError as Load() does.
    static QList<RecentEntry> LoadRecentEntries();
    // Reads a file's bytes; `path` names it in messages.
    static HistoryFile Parse(const QByteArray &bytes, const QString &path);

    // Writes to FilePath() atomically, keeps the result for the next Load
    // and records the file's fingerprint beside it. Throws QmError naming
    // the file; the old file stays then.
    void Save() const;
    // The file's bytes as Save() writes them.
    QByteArray Bytes() const;

    QList<RecentEntry> RecentEntries() const;
    QList<Kind> Kinds() const;
    // The "Item" children of a kind, in file order.
    QList<Record> Records(Id kind) const;

    // The first child of "AllHistory" whose "KindID" text is `kindId`;
    // without one a new "Kind" at its end with "KindID" and "KindName".
    Id FindOrAddHistoryKind(const QString &kindId, const QString &kindName);
    // Appends a record printed at `when` to the kind.
    void AddHistoryItem(Id kind, const QString &itemId, const QString &itemName, const QString &file,
                        const QDateTime &when);
    // The newest print at the top of the recent list; with ten or more
    // entries the last one goes first.
    void AddRecentEntry(const QString &caption, const QString &file, const QDateTime &when);
    // Removes every recent entry whose "File" is `file` (exact comparison).
    void RemoveRecentEntries(const QString &file);
    void ClearRecentEntries();
    void RemoveRecords(Id kind, const QSet<Id> &records);
    void RemoveKind(Id kind);

    // Date and time as written into records and recent entries.
    static QString DateText(const QDate &date);
    static QString TimeText(const QTime &time);

private:
    struct Range {
        qint32 at = -1;
        qint32 size = 0;
    };
    // A child of a block: where it lies in the block's bytes, its element
    // name (none for text, comments and the like) and where its own text
    // and its fields' texts lie, relative to its start.
    struct Node {
        Id id = 0;
        qsizetype at = 0;
        qsizetype size = 0;
        qint32 nameSize = 0;
        Range content;
        std::array<Range, FieldCount> fields;
    };
    // "NearHistory", or a child of "AllHistory". A child that is no element
    // (a comment) is kept as it is, with an empty `open`.
    struct Block {
        Id id = 0;
        QByteArray open;
        QByteArray name;
        QByteArray body;
        QList<Node> nodes;
    };
    // A child of the root: the recent list, the kinds, or something kept
    // as it is written.
    enum class Slot { Kept, Recent, Kinds };
    struct RootPart {
        Slot slot = Slot::Kept;
        QByteArray bytes;
    };
    enum class Encoding { Gb, Utf8 };

    friend class HistoryScanner;

    static Id newId();
    QString textOf(QByteArrayView content) const;
    QString field(const Block &block, const Node &node, Field field) const;
    QString ownText(const Block &block, const Node &node) const;
    QByteArrayView name(const Block &block, const Node &node) const;
    const Block *kind(Id id) const;
    Block *kind(Id id);
    // A new element into `bytes`: its text, then one child per pair.
    static Node newElement(QByteArray &bytes, const QByteArray &tagName,
                           const QList<std::pair<QByteArray, QString>> &children, const QString &text = QString());
    static void appendNode(Block &block, const QByteArray &tagName,
                           const QList<std::pair<QByteArray, QString>> &children, const QString &text = QString());
    static void removeNode(Block &block, qsizetype index);
    static void keepNodes(Block &block, const std::function<bool(const Node &)> &keep);
    void addMissingBlocks();
    QList<QByteArrayView> parts() const;

    Encoding m_encoding = Encoding::Gb;
    QByteArray m_prolog;
    QByteArray m_rootOpen;
    QByteArray m_rootName;
    QList<RootPart> m_root;
    QByteArray m_epilogue;
    Block m_recent;
    QByteArray m_kindsOpen;
    QByteArray m_kindsName;
    QList<Block> m_kinds;
};

} // namespace qm
