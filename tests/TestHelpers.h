#pragma once
// Small helpers the suites share.
#include "common/EncodedText.h"
#include "common/QmError.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWheelEvent>
#include <QWidget>

// One notch of the mouse wheel over the middle of `widget` (down for a
// negative delta). True when the widget kept it; Qt hands a wheel the widget
// did not accept on to the list or panel behind it.
inline bool TurnWheel(QWidget *widget, int delta = -120)
{
    const QPointF at(widget->rect().center());
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    return wheel.isAccepted();
}

// A JPEG file's bytes of `picture`, as a picture control keeps them.
inline QByteArray JpegOf(const QImage &picture, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", quality);
    return bytes;
}

// A JPEG file's bytes: one colour over the whole picture.
inline QByteArray SolidJpeg(const QSize &size, const QColor &color)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    return JpegOf(picture, -1);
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

// A data object store with the group object 收款人 (名称, 账号, 开户行; records
// 甲公司/111/工行, 乙公司/222/农行, 丙公司/333/建行) and the single object 用途
// (默认字段: 货款).
inline QByteArray PayeeStore()
{
    const auto column = [](const char *name, const QStringList &values) {
        QString xml = "<Value><FieldName>" + qm::EncodeText(QString::fromUtf8(name)) + "</FieldName>";
        for (const QString &value : values)
            xml += "<Field>" + qm::EncodeText(value) + "</Field>";
        return xml + "</Value>";
    };
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Target><Kind><KindName>" + qm::EncodeText("收款人")
            + "</KindName><Type>1</Type><Values>" + column("名称", {"甲公司", "乙公司", "丙公司"})
            + column("账号", {"111", "222", "333"}) + column("开户行", {"工行", "农行", "建行"})
            + "</Values></Kind><Kind><KindName>" + qm::EncodeText("用途") + "</KindName><Type>0</Type><Values>"
            + column("默认字段", {"货款"}) + "</Values></Kind></Target>")
        .toUtf8();
}
