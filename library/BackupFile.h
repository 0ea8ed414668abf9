#pragma once
#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace qm {

class ModalTree;
class TargetStore;

// A backup file ("*.QMP") packs chosen templates and data objects into one
// file: the template documents byte for byte, back to back; a data-object
// document ("Target", one "Kind" per data object); an index ("ModalTree":
// the categories with their templates' "File", "Caption", "Begin" and
// "Size", then "TargetBegin" and "TargetSize"); and the index's length as a
// 32-bit little-endian integer. There is no signature: the index is found
// from the end.

// The rows a backup or restore works through, in list order. For a backup
// the elements are the library's and the store's, for a restore the
// backup's own.
struct TemplateRow {
    QDomElement item;
    bool ticked = false;
};
struct KindRow {
    QDomElement kind;
    // Ticked or partly ticked: the category goes with the backup or restore
    // even when none of its templates does.
    bool ticked = false;
    QList<TemplateRow> templates;
};
struct TargetRow {
    QDomElement kind;
    bool ticked = false;
};
struct BackupRows {
    QList<KindRow> kinds;
    QList<TargetRow> targets;
};

// Called after every step of the work, so that progress can show.
using ProgressStep = std::function<void()>;

// The categories an index offers: its kinds, except the fixed kind.
QList<QDomElement> OfferedKinds(const QDomDocument &index);
QList<QDomElement> TemplatesOf(const QDomElement &kind);
// The data objects of a data-object document or of the store.
QList<QDomElement> TargetsOf(const QDomDocument &targets);
// What the dialog offers when it opens: every category of `index` but the
// fixed one, each with its templates, and every data object of `targets`,
// all ticked.
BackupRows OfferedRows(const QDomDocument &index, const QDomDocument &targets);

// Writes one backup. The file appears at its path whole or not at all: a
// failed backup leaves whatever was there before.
class BackupWriter {
public:
    // Throws QmError with the system's reason when the file cannot be made.
    explicit BackupWriter(const QString &path);
    // The ticked templates are read from the program folder's "Modal/"; a
    // missing template document is recorded with "Size" 0. Throws QmError
    // naming what failed; nothing is left at the path then.
    void Write(const BackupRows &rows, const ProgressStep &step);

private:
    void appendKind(QDomElement index, const KindRow &row, const ProgressStep &step);
    void appendTargets(QDomElement index, const QList<TargetRow> &rows, const ProgressStep &step);
    void append(const QByteArray &bytes);

    QSaveFile m_file;
};

// A backup file opened for restoring. It is outside input: its index must be
// a backup index, every range it gives must lie inside the part of the file
// before the index, every size must be positive or zero, no two ranges may
// share a byte (the writer puts each document after the last, so a restore
// never writes more than the file holds), and every template's "File" must
// be a plain file name (or empty: no document), so that nothing is read from
// outside the file and nothing is written outside "Modal/". The data-object
// document must read as the store reads its file.
class BackupFile {
public:
    // Throws QmError when the file cannot be opened, and one that leads with
    // kDamagedBackup when it is not a whole backup, naming the file and what
    // is wrong with it.
    explicit BackupFile(const QString &path);

    // The index, "ModalTree"; its kinds and items are the restore rows.
    QDomDocument Index() const { return m_index; }
    // The data-object document, "Target"; without children when the backup
    // holds none.
    QDomDocument Targets() const { return m_targets; }
    // The template bytes an item of the index points at; empty when it has
    // none ("Begin" -1 or "Size" 0). Throws QmError when they cannot be read.
    QByteArray TemplateBytes(const QDomElement &item);
    QString path() const { return m_path; }

private:
    void readIndex();
    void checkIndex() const;
    void readTargets();
    void checkRangesApart() const;
    QByteArray readRange(qint64 begin, qint64 size);
    [[noreturn]] void refuse(const QString &reason) const;

    QString m_path;
    QFile m_file;
    // Where the index starts: every range must end here or before.
    qint64 m_dataEnd = 0;
    QDomDocument m_index;
    QDomDocument m_targets;
};

// What a clerk is told first about a file that is no whole backup.
inline const QString kDamagedBackup = QStringLiteral("备份文件不完整或已损坏。");

// Throws QmError, naming the document `sourceName`, unless a template
// document's bytes would open as a template; only the page can tell
// (page/TemplateDocument: CheckTemplateBytes).
using TemplateCheck = std::function<void(const QByteArray &bytes, const QString &sourceName)>;

// Where a restore goes: the library index in memory, the data object store,
// and the check every template document passes before it goes in.
struct RestoreInto {
    ModalTree *library = nullptr;
    TargetStore *store = nullptr;
    TemplateCheck checkTemplate;
};

// What a restore did with each ticked template ("模板“category/template”")
// and data object ("对象“name”").
struct RestoreReport {
    QStringList restored;
    // Already in the library or the store, left as they were: `overwrite`
    // was off.
    QStringList kept;
    // Damaged in the backup, so not written: each with the reason.
    QList<std::pair<QString, QString>> skipped;
};

// Merges the ticked rows of `backup` into the library and the store. A
// category is found by its "ID", a template within it by its "File", a data
// object by its "KindName"; what is found is left alone unless `overwrite`:
// then a category takes the backup's caption, a template's document is
// replaced (its entry keeps its caption), a data object takes the backup's
// fields and records. A template document that would not open as a template
// is not written and gets no new entry; the file of that name stays as it
// was. The template documents are put in place together once the library's
// merge is done and the disk is found to have room for them: a failure
// before then leaves every document as it was, a failure while they go in
// leaves each one old or new, never half-written. The library is saved after
// its documents, the store once its own merge is done; throws QmError at the
// first failure, keeping what was saved before.
RestoreReport RestoreBackup(BackupFile &backup, const BackupRows &rows, const RestoreInto &into, bool overwrite,
                            const ProgressStep &step);

} // namespace qm
