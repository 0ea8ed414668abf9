/*
 * Gives each test its own program folder: a temporary directory seeded with a copy of the data
 * tree, plus empty Modal and History folders, and set as the program folder. path, write and read
 * address files relative to that directory.
 */
#include "tests/TestProgramFolder.h"

#include "common/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(source);
        // Folders are created even when they are empty; .keep placeholder files are left out of
        // the copy.
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (it.fileName() != ".keep")
            QFile::copy(source, target);
    }
}
} // namespace

TestProgramFolder::TestProgramFolder()
{
    copyTree(QStringLiteral(QM_DATA_DIR), m_dir.path());
    QDir(m_dir.path()).mkpath("Modal");
    QDir(m_dir.path()).mkpath("History");
    qm::SetProgramFolder(m_dir.path());
}

QString TestProgramFolder::path(const QString &relative) const
{
    return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
}

void TestProgramFolder::write(const QString &relative, const QByteArray &bytes) const
{
    QFile file(path(relative));
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Parent folders are created first, so nested paths such as Modal/T1.xml need no setup. A
    // failed open or a short write ends the test program.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(file.fileName()));
}

QByteArray TestProgramFolder::read(const QString &relative) const
{
    QFile file(path(relative));
    // A missing file reads as an empty array rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
