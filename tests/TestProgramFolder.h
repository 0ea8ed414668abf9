#pragma once
#include <QString>
#include <QTemporaryDir>

// A fresh program folder for one test: a copy of data/ in a temporary folder,
// made the program folder for as long as the object lives.
class TestProgramFolder {
public:
    TestProgramFolder();
    QString path(const QString &relative = QString()) const;
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};
