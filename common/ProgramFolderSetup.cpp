/*
 * Decides where the program folder lies, checks a folder named with "--folder", and fills a user's
 * folder from the shared data. An installed copy creates its folder first, then lays it out. The
 * layout copies shipped files and compares their checksums with a record of what it laid out
 * before. It rewrites that record only when the record changes.
 */
#include "common/ProgramFolderSetup.h"

#include "common/AtomicFile.h"
#include "common/ProgramFolder.h"
#include "common/QmError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>

namespace qm {

namespace {

const QString kShippedMark = QStringLiteral("RTTI.xml");
const QString kSharedData = QStringLiteral("../share/qm418print");
const QString kRecordName = QStringLiteral(".qm418-shipped");
const QStringList kClerkFiles = {QStringLiteral("ModalTree.xml"), QStringLiteral("Target.xml"),
                                 QStringLiteral("Cfg.ini")};
const QStringList kClerkFolders = {QStringLiteral("Modal"), QStringLiteral("History")};

bool holdsShippedData(const QString &folder)
{
    return QFileInfo(QDir(folder).filePath(kShippedMark)).isFile();
}

// Example: "Modal/a.xml" has the first segment "Modal" and is a clerk file; "sub/Cfg.ini" is not,
// because file names match only whole relative paths.
bool isClerkFile(const QString &relative)
{
    return kClerkFiles.contains(relative) || kClerkFolders.contains(relative.section(u'/', 0, 0));
}

QByteArray checksum(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The record: one line per file laid out, its checksum and its path.
using Record = QMap<QString, QByteArray>;

Record readRecord(const QString &path)
{
    Record record;
    if (!QFileInfo(path).isFile())
        return record;
    // Each line is a checksum, a space and a path. The path is everything after the first space,
    // so it may contain spaces. Lines with no space, or that start with one, are skipped.
    for (const QByteArray &line : ReadWholeFile(path).split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            record.insert(QString::fromUtf8(line.mid(space + 1)), line.left(space));
    }
    return record;
}

QByteArray recordText(const Record &record)
{
    QByteArray text;
    // QMap iterates in path order, so the same record always gives the same text.
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        text += it.value() + ' ' + it.key().toUtf8() + '\n';
    return text;
}

void writeLaidOut(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        throw QmError(QStringLiteral("无法建立文件夹“%1”。").arg(QDir::toNativeSeparators(target.absolutePath())));
    RemoveInterruptedSaves(target.absolutePath(), {target.fileName()});
    WriteFileAtomically(path, bytes);
}

} // namespace

FolderChoice ChooseProgramFolder(const QString &executableFolder, const QString &userFolder)
{
    const QString shared = QDir::cleanPath(QDir(executableFolder).filePath(kSharedData));
    // The copy counts as installed only when the executable's folder lacks RTTI.xml and the shared
    // folder has it; with neither, the choice is portable.
    if (!holdsShippedData(executableFolder) && holdsShippedData(shared))
        return {FolderMode::Installed, userFolder, shared};
    return {FolderMode::Portable, executableFolder, QString()};
}

const FolderChoice &CurrentFolderChoice()
{
    // Chosen once, on the first call; later calls return the same choice.
    static const FolderChoice choice = ChooseProgramFolder(
        QCoreApplication::applicationDirPath(),
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(
            QStringLiteral("qm418print")));
    return choice;
}

void UseChosenFolder(const QString &folder)
{
    const QFileInfo info(folder);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!info.exists())
        throw QmError(QStringLiteral("程序文件夹“%1”不存在。\nThe program folder \"%1\" does not exist.").arg(shown));
    if (!info.isDir())
        throw QmError(QStringLiteral("“%1”不是文件夹。\n\"%1\" is not a folder.").arg(shown));
    if (!info.isWritable())
        throw QmError(QStringLiteral("程序文件夹“%1”不能写入：本软件要在其中保存模板库、打印历史和设置。\n"
                                     "The program folder \"%1\" may not be written.")
                          .arg(shown));
    SetProgramFolder(info.absoluteFilePath());
}

void CreateProgramFolder()
{
    // A portable copy creates nothing; mkpath also succeeds when the folder already exists.
    if (CurrentFolderChoice().mode != FolderMode::Installed || QDir().mkpath(ProgramFolder()))
        return;
    throw QmError(QStringLiteral("无法建立程序文件夹“%1”。").arg(QDir::toNativeSeparators(ProgramFolder())));
}

void LayOutProgramFolder()
{
    if (CurrentFolderChoice().mode == FolderMode::Installed)
        LayOutProgramFolder(CurrentFolderChoice().shipped, ProgramFolder());
}

void LayOutProgramFolder(const QString &shipped, const QString &folder)
{
    const QDir target(folder);
    for (const QString &name : kClerkFolders)
        if (!target.mkpath(name))
            throw QmError(QStringLiteral("无法建立文件夹“%1”。").arg(QDir::toNativeSeparators(target.filePath(name))));
    const QString recordPath = target.filePath(kRecordName);
    const Record before = readRecord(recordPath);
    Record after = before;
    QDirIterator files(shipped, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        if (files.fileName() == QLatin1String(".keep"))
            continue;
        const QString relative = QDir(shipped).relativeFilePath(source);
        const QString path = target.filePath(relative);
        const QByteArray bytes = ReadWholeFile(source);
        // A missing file is written whether or not it is one of the clerk's files.
        if (!QFileInfo::exists(path)) {
            writeLaidOut(path, bytes);
        } else if (isClerkFile(relative)) {
            continue;
        } else {
            const QByteArray present = checksum(ReadWholeFile(path));
            // Example: with record A, present A and shipped B, the file is still as it was laid
            // out, so B is written and recorded. A present C with record A, or with no record,
            // means the user changed the file, so the file stays and so does its record.
            if (present != checksum(bytes)) {
                if (before.value(relative) != present)
                    continue;
                writeLaidOut(path, bytes);
            }
        }
        // A present file equal to the shipped one is recorded as laid out; clerk files never enter
        // the record.
        if (!isClerkFile(relative))
            after.insert(relative, checksum(bytes));
    }
    // The record is rewritten only on a change, so an unchanged layout leaves the record file
    // untouched.
    if (after != before)
        writeLaidOut(recordPath, recordText(after));
}

} // namespace qm
