#pragma once
// Small helpers the suites share.
#include "common/QmError.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

// A JPEG file's bytes: one colour over the whole picture.
inline QByteArray SolidJpeg(const QSize &size, const QColor &color)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    return bytes;
}

// The message of the QmError that `action` throws; empty when it throws none.
template <typename Action>
QString ErrorOf(Action action)
{
    try {
        action();
    } catch (const qm::QmError &error) {
        return error.message();
    }
    return QString();
}
