#pragma once
// A program folder for a benchmark: the shipped control description and
// pictures in a temporary folder, the field controls registered and the
// description loaded.
#include "common/ProgramFolder.h"
#include "controls/ControlRegistry.h"
#include "rtti/ControlDescription.h"

#include <QDir>
#include <QFile>
#include <QString>

inline void MakeBenchProgramFolder(const QString &path)
{
    QDir(path).mkpath("Pic");
    QDir(path).mkpath("Modal");
    QFile::copy(QStringLiteral(QM_DATA_DIR "/RTTI.xml"), path + "/RTTI.xml");
    for (const QString &picture : QDir(QStringLiteral(QM_DATA_DIR "/Pic")).entryList(QDir::Files))
        QFile::copy(QStringLiteral(QM_DATA_DIR "/Pic/") + picture, path + "/Pic/" + picture);
    qm::SetProgramFolder(path);
    qm::RegisterFieldControls();
    qm::LoadDescription();
}
