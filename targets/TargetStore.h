#pragma once
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

namespace qm {

// The data objects the clerk reuses: kinds (named tables) with columns and
// records, kept in "Target.xml" as
//   Target / Kind / KindName, Type, Values / Value / FieldName, Field...
// where every name and value is encoded text (common/EncodedText.h). Record r
// of a kind is the r-th "Field" of every column.

// A single object ("0") collects the values bound controls print; a group
// object ("1") holds records the clerk types in.
enum class KindType { Single, Group };

// One entry of the kind lists.
struct KindEntry {
    QDomElement kind;
    QString name;  // decoded
    QString type;  // the "Type" text, "0" when missing
};

// A record: its "Field" element in every column of the kind, in column order;
// null where a column has fewer fields than the record's position needs.
using Record = QList<QDomElement>;

// One store document and the file it was read from. The dialogs hold element
// references into the document; they stay valid until the element is removed
// or the file is read again. Names and values are plain texts; the store
// encodes them. Every change is written to the file at once: a failed write
// throws QmError naming the file and leaves the change in memory, so the next
// successful write still carries it. A file that changed on disk since it
// was read or written here is not overwritten: the write throws QmError
// naming it, and only reload() makes the store writable again.
class TargetStore {
public:
    // Throws QmError naming the file when it is missing, unreadable, not
    // well-formed, or not a store (root other than "Target"), and naming the
    // kind whose columns differ so much in length that its records would
    // take far more room than its fields.
    explicit TargetStore(const QString &path);

    QString path() const { return m_path; }
    QDomDocument document() const { return m_doc; }

    // Reads the file again; on failure throws and keeps the current document.
    void reload();
    void SaveStore();

    QList<KindEntry> kinds() const;
    // The kinds of a store document; a backup's data objects have the same
    // form.
    static QList<QDomElement> KindsOf(const QDomDocument &doc);
    // The first kind of that name; null when there is none.
    QDomElement FindKind(const QString &name) const;
    // A kind made by the clerk: one column "默认字段" without records.
    QDomElement AddKind(const QString &name, KindType type);
    // A kind made for a binding that names a missing kind: a group object
    // without columns.
    QDomElement addKindAutomatic(const QString &name);
    void renameKind(QDomElement kind, const QString &name);
    void setKindType(QDomElement kind, KindType type);
    void deleteKind(QDomElement kind);
    // Removes every kind.
    void clear();

    // Kinds taken over from another store document (a backup's) are copied
    // element by element: the name, the type and every column with every
    // child by name and text, the texts as stored.
    // Appends the copy of `from` to `doc`'s root.
    static QDomElement CopyKind(QDomDocument doc, const QDomElement &from);
    // CopyKind into this store.
    QDomElement AddKindCopy(const QDomElement &from);
    // `kind` becomes the copy of `from`, in its place.
    void ReplaceKind(QDomElement kind, const QDomElement &from);

    static QString kindName(const QDomElement &kind);
    static QString kindType(const QDomElement &kind);
    static QList<QDomElement> columns(const QDomElement &kind);
    static QString columnName(const QDomElement &column);
    static QList<QDomElement> fields(const QDomElement &column);
    static QString fieldValue(const QDomElement &field);

    // The first column of that name; null when there is none. Case-insensitive
    // lookups ignore the letter case of the encoded text (A to Z).
    static QDomElement FindColumn(const QDomElement &kind, const QString &name,
                                  Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
    // A column added beside others gets an empty field for every record of
    // the first column.
    QDomElement AddColumn(QDomElement kind, const QString &name);
    void renameColumn(QDomElement column, const QString &name);
    void deleteColumn(QDomElement column);

    static QList<Record> records(const QDomElement &kind);
    // Appends a field to every column of the kind; `column`, one of them,
    // receives `value`, the others stay empty.
    Record addRecord(QDomElement kind, const QDomElement &column = QDomElement(),
                     const QString &value = QString());
    void setValue(QDomElement field, const QString &value);
    void deleteRecord(const Record &record);

    // While a hold lives, changes stay in memory and are not written one by
    // one: a change of many values (an import, the values of a printed page
    // or of a whole batch) ends with one SaveStore or SaveHeldChanges.
    class SaveHold {
    public:
        explicit SaveHold(TargetStore &store) : m_store(store) { ++m_store.m_heldSaves; }
        ~SaveHold() { --m_store.m_heldSaves; }
        SaveHold(const SaveHold &) = delete;
        SaveHold &operator=(const SaveHold &) = delete;

    private:
        TargetStore &m_store;
    };

    // Writes what changed while holds lived, once no hold lives any more;
    // nothing while one does or when nothing changed. Throws as SaveStore.
    void SaveHeldChanges();

    // Remembers a printed value in a single object: a value the column does
    // not hold yet (its encoded text, line breaks aside, compared exactly)
    // becomes a new last record. An unknown kind is made as an
    // empty group object instead. Group objects, empty values and `storing`
    // off store nothing. The store is written in every case.
    void StoreValue(const QString &kindName, const QString &fieldName, const QString &value,
                    bool storing);

private:
    // Writes a change at once unless a SaveHold lives.
    void saveChange();
    QDomElement appendKind(const QString &name, KindType type);
    static void fillKind(QDomElement kind, const QDomElement &from);
    QDomElement appendColumn(QDomElement kind, const QString &name);
    Record appendRecord(QDomElement kind, const QDomElement &column, const QString &value);
    void storeInColumn(QDomElement kind, const QString &fieldName, const QString &value);

    QString m_path;
    // Of the file's bytes as last read or written here.
    QByteArray m_fingerprint;
    QDomDocument m_doc;
    int m_heldSaves = 0;
    // Changes made while a hold lived and not written yet.
    bool m_heldChanges = false;
};

// Throws QmError naming `sourceName` unless `doc` can serve as a store: its
// root is "Target" and no kind's columns differ so much in length that its
// records would take far more room than its fields.
void CheckStoreDocument(const QDomDocument &doc, const QString &sourceName);

// The store of the running program. The first use reads "Target.xml" of the
// program folder; the reference stays the same for the whole run.
TargetStore &store();
// (Re)reads the program folder's "Target.xml" into store(); throws QmError
// and keeps the previous contents when the file cannot be used.
void loadStore();

} // namespace qm
