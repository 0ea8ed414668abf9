#include "library/BackupFile.h"

#include "common/AtomicFile.h"
#include "common/ProgramFolder.h"
#include "common/QmError.h"
#include "common/SafeName.h"
#include "common/XmlFile.h"
#include "library/ModalTree.h"
#include "targets/TargetStore.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStorageInfo>
#include <QtEndian>

#include <algorithm>
#include <optional>

namespace qm {

namespace {

const QString kModalTree = QStringLiteral("ModalTree");
const QString kKind = QStringLiteral("Kind");
const QString kID = QStringLiteral("ID");
const QString kIsFixed = QStringLiteral("IsFixed");
const QString kFile = QStringLiteral("File");
const QString kBegin = QStringLiteral("Begin");
const QString kSize = QStringLiteral("Size");
const QString kTargetBegin = QStringLiteral("TargetBegin");
const QString kTargetSize = QStringLiteral("TargetSize");
const QString kTarget = QStringLiteral("Target");
constexpr qint64 kLengthBytes = 4;

// A decimal number of the index; a missing element reads as -1, text that
// is not a whole number as nothing.
std::optional<qint64> indexNumber(const QDomElement &parent, const QString &name)
{
    const QDomElement element = parent.firstChildElement(name);
    if (element.isNull())
        return -1;
    bool ok = false;
    const qint64 number = element.text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QString modalFolder()
{
    return ProgramPath(QStringLiteral("Modal"));
}

// A template document's bytes; nothing for an entry without a document.
// The library's names were checked when it was loaded.
QByteArray templateDocument(const QString &file)
{
    const QString path = ModalTree::DocumentPath(file);
    return !path.isEmpty() && QFile::exists(path) ? ReadWholeFile(path) : QByteArray();
}

} // namespace

QList<QDomElement> OfferedKinds(const QDomDocument &index)
{
    QList<QDomElement> kinds;
    for (const QDomElement &kind : ModalTree::KindsOf(index))
        if (!ModalTree::IsFixed(kind))
            kinds << kind;
    return kinds;
}

QList<QDomElement> TemplatesOf(const QDomElement &kind)
{
    return ModalTree::Items(kind);
}

QList<QDomElement> TargetsOf(const QDomDocument &targets)
{
    return TargetStore::KindsOf(targets);
}

BackupRows OfferedRows(const QDomDocument &index, const QDomDocument &targets)
{
    BackupRows rows;
    for (const QDomElement &kind : OfferedKinds(index)) {
        KindRow row{kind, true, {}};
        for (const QDomElement &item : TemplatesOf(kind))
            row.templates.append({item, true});
        rows.kinds.append(row);
    }
    for (const QDomElement &kind : TargetsOf(targets))
        rows.targets.append({kind, true});
    return rows;
}

// ------------------------------------------------------------------ backup

BackupWriter::BackupWriter(const QString &path)
    : m_file(path)
{
    // Unbuffered: a buffered file loses the error of its last flush when it
    // commits, so a full disk could pass for success.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw QmError(QStringLiteral("无法创建备份文件“%1”：%2").arg(QDir::toNativeSeparators(path), m_file.errorString()));
}

void BackupWriter::append(const QByteArray &bytes)
{
    if (m_file.write(bytes) != bytes.size())
        throw QmError(QStringLiteral("无法写入备份文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
}

void BackupWriter::appendKind(QDomElement index, const KindRow &row, const ProgressStep &step)
{
    QDomElement kind = ModalTree::CopyKind(index, row.kind);
    // The fixed kind's copies are never backed up: every kind in a backup
    // is an ordinary one.
    SetChildText(kind, kIsFixed, QStringLiteral("0"));
    for (const TemplateRow &templateRow : row.templates) {
        step();
        if (!templateRow.ticked)
            continue;
        QDomElement item = ModalTree::CopyItem(kind, templateRow.item);
        const QByteArray bytes = templateDocument(ModalTree::File(item));
        AppendChild(item, kBegin, QString::number(m_file.pos()));
        AppendChild(item, kSize, QString::number(bytes.size()));
        append(bytes);
    }
}

void BackupWriter::appendTargets(QDomElement index, const QList<TargetRow> &rows, const ProgressStep &step)
{
    QDomDocument targets = NewXmlDocument(kTarget);
    for (const TargetRow &row : rows) {
        step();
        if (row.ticked)
            TargetStore::CopyKind(targets, row.kind);
    }
    const QByteArray bytes = SerializeXml(targets);
    AppendChild(index, kTargetBegin, QString::number(m_file.pos()));
    AppendChild(index, kTargetSize, QString::number(bytes.size()));
    append(bytes);
    step();
}

void BackupWriter::Write(const BackupRows &rows, const ProgressStep &step)
{
    try {
        const QDomDocument index = NewXmlDocument(kModalTree);
        for (const KindRow &row : rows.kinds)
            if (row.ticked)
                appendKind(index.documentElement(), row, step);
        appendTargets(index.documentElement(), rows.targets, step);
        const QByteArray indexBytes = SerializeXml(index);
        append(indexBytes);
        QByteArray length(kLengthBytes, '\0');
        qToLittleEndian<qint32>(qint32(indexBytes.size()), length.data());
        append(length);
    } catch (const QmError &) {
        // Committing a cancelled file removes its temporary file at once.
        m_file.cancelWriting();
        m_file.commit();
        throw;
    }
    if (!m_file.commit())
        throw QmError(QStringLiteral("无法保存备份文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
}

// ------------------------------------------------------------------ reading

BackupFile::BackupFile(const QString &path)
    : m_path(path), m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw QmError(QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(path), m_file.errorString()));
    try {
        readIndex();
        checkIndex();
        readTargets();
        checkRangesApart();
    } catch (const QmError &error) {
        // The detail is for whoever looks into the file; the clerk needs
        // to know first that the backup itself is at fault.
        throw QmError(kDamagedBackup + QLatin1Char('\n') + error.message());
    }
}

void BackupFile::readIndex()
{
    const qint64 size = m_file.size();
    if (size < kLengthBytes)
        refuse(QStringLiteral("文件太短。"));
    const QByteArray lengthBytes = readRange(size - kLengthBytes, kLengthBytes);
    const qint64 indexLength = qFromLittleEndian<qint32>(lengthBytes.constData());
    if (indexLength <= 0 || indexLength > size - kLengthBytes)
        refuse(QStringLiteral("索引长度 %1 超出了文件。").arg(indexLength));
    if (indexLength > kMaxXmlBytes)
        refuse(QStringLiteral("索引过大。"));
    m_dataEnd = size - kLengthBytes - indexLength;
    m_index = ParseXml(readRange(m_dataEnd, indexLength), m_path);
}

void BackupFile::refuse(const QString &reason) const
{
    throw QmError(QStringLiteral("文件“%1”不是有效的备份文件：%2").arg(QDir::toNativeSeparators(m_path), reason));
}

void BackupFile::checkIndex() const
{
    const QDomElement root = m_index.documentElement();
    if (root.tagName() != kModalTree)
        refuse(QStringLiteral("索引的根元素不是“%1”。").arg(kModalTree));
    for (const QDomElement &child : ChildElements(root))
        if (child.tagName() != kKind && child.tagName() != kTargetBegin && child.tagName() != kTargetSize)
            refuse(QStringLiteral("索引中有不属于备份的元素“%1”。").arg(child.tagName()));
    for (const QDomElement &kind : ModalTree::KindsOf(m_index)) {
        for (const QDomElement &item : TemplatesOf(kind)) {
            const QString file = ModalTree::File(item);
            if (!file.isEmpty() && !IsPlainFileName(file))
                refuse(QStringLiteral("模板文件名“%1”含有路径。").arg(file));
            const std::optional<qint64> begin = indexNumber(item, kBegin);
            const std::optional<qint64> size = indexNumber(item, kSize);
            const bool inside = begin && size && *size >= 0
                && (*begin == -1 || (*begin >= 0 && *begin <= m_dataEnd && *size <= m_dataEnd - *begin));
            if (!inside)
                refuse(QStringLiteral("模板“%1”的位置或长度无效或超出了文件。").arg(file));
        }
    }
}

void BackupFile::readTargets()
{
    const QDomElement root = m_index.documentElement();
    const std::optional<qint64> begin = indexNumber(root, kTargetBegin);
    const std::optional<qint64> size = indexNumber(root, kTargetSize);
    if (!begin || !size)
        refuse(QStringLiteral("对象数据的位置或长度不是整数。"));
    if (*begin == -1 || *size == -1) {
        m_targets = NewXmlDocument(kTarget);
        return;
    }
    if (*begin < 0 || *size < 0 || *begin > m_dataEnd || *size > m_dataEnd - *begin)
        refuse(QStringLiteral("对象数据的位置或长度无效或超出了文件。"));
    if (*size > kMaxXmlBytes)
        refuse(QStringLiteral("对象数据过大。"));
    m_targets = ParseXml(readRange(*begin, *size), m_path);
    CheckStoreDocument(m_targets, m_path);
}

// The writer puts every document after the one before, so no byte of the
// file belongs to two of them; a crafted index that points many templates at
// one range would make a small file write far more than it holds.
void BackupFile::checkRangesApart() const
{
    struct Range {
        qint64 begin;
        qint64 size;
        QString name;
    };
    QList<Range> ranges;
    const auto add = [&](const QDomElement &parent, const QString &beginName, const QString &sizeName,
                         const QString &name) {
        const qint64 begin = indexNumber(parent, beginName).value_or(-1);
        const qint64 size = indexNumber(parent, sizeName).value_or(0);
        if (begin != -1 && size > 0)
            ranges.append({begin, size, name});
    };
    const QDomElement root = m_index.documentElement();
    // An entry without a "File" has no document to write.
    for (const QDomElement &kind : ModalTree::KindsOf(m_index))
        for (const QDomElement &item : TemplatesOf(kind))
            if (!ModalTree::File(item).isEmpty())
                add(item, kBegin, kSize, QStringLiteral("模板“%1”").arg(ModalTree::File(item)));
    add(root, kTargetBegin, kTargetSize, QStringLiteral("对象数据"));
    // Stable: of ranges that start alike, the two named come first in the index.
    std::stable_sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) { return a.begin < b.begin; });
    for (qsizetype i = 1; i < ranges.size(); ++i)
        if (ranges[i - 1].begin + ranges[i - 1].size > ranges[i].begin)
            refuse(QStringLiteral("%1与%2占用了同一段数据（第 %3 字节起）。")
                       .arg(ranges[i - 1].name, ranges[i].name)
                       .arg(ranges[i].begin));
}

QByteArray BackupFile::readRange(qint64 begin, qint64 size)
{
    QByteArray bytes;
    if (m_file.seek(begin))
        bytes = m_file.read(size);
    if (bytes.size() != size)
        throw QmError(QStringLiteral("无法读取文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(m_path),
                               m_file.error() == QFileDevice::NoError ? QStringLiteral("文件比索引所说的短。")
                                                                      : m_file.errorString()));
    return bytes;
}

QByteArray BackupFile::TemplateBytes(const QDomElement &item)
{
    const qint64 begin = indexNumber(item, kBegin).value_or(-1);
    const qint64 size = indexNumber(item, kSize).value_or(0);
    if (begin == -1 || size <= 0)
        return QByteArray();
    return readRange(begin, size);
}

// ------------------------------------------------------------------ restore

namespace {

// How a restore's report names a template: its category and its own
// caption, as the clerk sees them in the dialog.
QString templateName(const QDomElement &kind, const QDomElement &item)
{
    return QStringLiteral("模板“%1/%2”").arg(ModalTree::Caption(kind), ModalTree::Caption(item));
}

QString targetName(const QDomElement &kind)
{
    return QStringLiteral("对象“%1”").arg(TargetStore::kindName(kind));
}

// Every template document a restore writes must fit on the disk before the
// first is written: a full disk found half way would have filled it for
// nothing. Each file takes whole blocks, so one more block per file counts.
void checkRoom(const QString &folder, qint64 bytes, qsizetype files)
{
    const QStorageInfo disk(folder);
    if (!disk.isValid())
        return;
    const qint64 needed = bytes + qint64(files) * qMax(disk.blockSize(), 4096);
    if (disk.bytesAvailable() < needed) {
        const QLocale locale;
        throw QmError(QStringLiteral("磁盘空间不足：还原这些模板需要 %1，“%2”所在的磁盘只剩 %3。没有写入任何模板。")
                          .arg(locale.formattedDataSize(needed), QDir::toNativeSeparators(folder),
                               locale.formattedDataSize(disk.bytesAvailable())));
    }
}

// The merge of a restore's categories and templates into the library. Each
// template document is read as a template before it counts; the documents
// go in together at commit().
class TemplateMerge {
public:
    TemplateMerge(BackupFile &backup, const TemplateCheck &check, bool overwrite, RestoreReport &report)
        : m_backup(backup), m_check(check), m_overwrite(overwrite), m_report(report)
    {
    }
    void mergeKind(const KindRow &row, ModalTree &library);
    void commit();

private:
    using TemplatesByFile = QHash<QString, QDomElement>;
    static TemplatesByFile templatesByFile(const QDomElement &kind);
    void mergeTemplate(QDomElement kind, TemplatesByFile &present, const QDomElement &backupKind,
                       const QDomElement &item);
    QString takeTemplate(const QDomElement &item);

    BackupFile &m_backup;
    const TemplateCheck &m_check;
    const bool m_overwrite;
    RestoreReport &m_report;
    // The items whose documents go in: read again at commit(), so that only
    // one document at a time is held.
    QList<QDomElement> m_documents;
    qint64 m_documentBytes = 0;
};

// A category's templates by "File", so that each template is looked up
// once: a category of thousands would take millions of comparisons
// otherwise. The first of a name counts, as a search from the top finds it.
TemplateMerge::TemplatesByFile TemplateMerge::templatesByFile(const QDomElement &kind)
{
    TemplatesByFile byFile;
    for (const QDomElement &item : TemplatesOf(kind)) {
        const QString file = ModalTree::File(item);
        if (!byFile.contains(file))
            byFile.insert(file, item);
    }
    return byFile;
}

// Takes the item's document for commit() when it opens as a template; an
// item without a document takes nothing. Returns why a damaged document is
// refused, empty otherwise.
QString TemplateMerge::takeTemplate(const QDomElement &item)
{
    const QString file = ModalTree::File(item);
    const QByteArray bytes = m_backup.TemplateBytes(item);
    if (file.isEmpty() || bytes.isEmpty())
        return QString();
    try {
        m_check(bytes, QStringLiteral("%1 中的 %2.xml").arg(QFileInfo(m_backup.path()).fileName(), file));
    } catch (const QmError &error) {
        return QStringLiteral("备份中的模板文件已损坏。") + error.message();
    }
    m_documents.append(item);
    m_documentBytes += bytes.size();
    return QString();
}

void TemplateMerge::mergeTemplate(QDomElement kind, TemplatesByFile &present, const QDomElement &backupKind,
                                  const QDomElement &item)
{
    const QString name = templateName(backupKind, item);
    const QDomElement fileElement = item.firstChildElement(kFile);
    const QDomElement found = present.value(fileElement.isNull() ? QStringLiteral("0") : fileElement.text());
    if (!found.isNull() && !m_overwrite) {
        m_report.kept << name;
        return;
    }
    // The document first: an entry never points at a document that is
    // damaged or failed.
    if (const QString damage = takeTemplate(item); !damage.isEmpty()) {
        m_report.skipped.append({name, damage});
        return;
    }
    if (found.isNull())
        present.insert(ModalTree::File(item), ModalTree::CopyItem(kind, item));
    m_report.restored << name;
}

void TemplateMerge::mergeKind(const KindRow &row, ModalTree &library)
{
    QDomElement kind = library.FindKind(ChildText(row.kind, kID));
    if (kind.isNull())
        kind = ModalTree::CopyKind(library.Document().documentElement(), row.kind);
    else if (m_overwrite)
        ModalTree::TakeKindTexts(kind, row.kind);
    TemplatesByFile present = templatesByFile(kind);
    for (const TemplateRow &templateRow : row.templates)
        if (templateRow.ticked)
            mergeTemplate(kind, present, row.kind, templateRow.item);
}

void TemplateMerge::commit()
{
    checkRoom(modalFolder(), m_documentBytes, m_documents.size());
    AtomicFileSet documents(modalFolder());
    for (const QDomElement &item : m_documents)
        documents.add(ModalTree::File(item) + QStringLiteral(".xml"), m_backup.TemplateBytes(item));
    documents.commit();
}

// Whether the data object went in; one of that name is kept unless
// `overwrite`.
bool mergeTarget(const QDomElement &from, TargetStore &store, bool overwrite)
{
    const QDomElement kind = store.FindKind(TargetStore::kindName(from));
    if (kind.isNull())
        store.AddKindCopy(from);
    else if (overwrite)
        store.ReplaceKind(kind, from);
    else
        return false;
    return true;
}

} // namespace

RestoreReport RestoreBackup(BackupFile &backup, const BackupRows &rows, const RestoreInto &into, bool overwrite,
                            const ProgressStep &step)
{
    QDir().mkpath(modalFolder());
    RestoreReport report;
    TemplateMerge templates(backup, into.checkTemplate, overwrite, report);
    for (const KindRow &row : rows.kinds) {
        step();
        if (row.ticked)
            templates.mergeKind(row, *into.library);
    }
    templates.commit();
    into.library->Save();
    {
        // The store is written once, when every data object is in.
        const TargetStore::SaveHold hold(*into.store);
        for (const TargetRow &row : rows.targets) {
            step();
            if (row.ticked)
                (mergeTarget(row.kind, *into.store, overwrite) ? report.restored : report.kept) << targetName(row.kind);
        }
    }
    into.store->SaveStore();
    return report;
}

} // namespace qm
