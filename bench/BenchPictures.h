#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QRandomGenerator>

#include <functional>

// A scanned-form-like JPEG of at least `targetBytes`: noise no encoder can
// shrink, each channel between `darkest`'s value and 255, the same bytes in
// every run. `printed` draws the form's own lines onto the noise first.
inline QByteArray NoisyJpeg(qsizetype targetBytes, QRgb darkest,
                            const std::function<void(QImage &)> &printed = {})
{
    QImage image(1800, 1000, QImage::Format_RGB32);
    QRandomGenerator random(418);
    const int red = qRed(darkest), green = qGreen(darkest), blue = qBlue(darkest);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(red + random.bounded(256 - red), green + random.bounded(256 - green),
                           blue + random.bounded(256 - blue));
    }
    if (printed)
        printed(image);
    QByteArray bytes;
    for (int quality = 60; quality <= 100; quality += 5) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", quality);
        if (bytes.size() >= targetBytes)
            break;
    }
    return bytes;
}
