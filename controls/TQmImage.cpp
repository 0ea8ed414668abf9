#include "controls/TQmImage.h"

#include <QBuffer>
#include <QImageReader>

#include "common/EncodedText.h"
#include "controls/PrintPlacement.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace qm {

namespace {

bool IsJpegPicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    return reader.canRead() && reader.size().isValid();
}

QImage DecodeJpeg(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    return reader.read();
}

} // namespace

TQmImage::TQmImage(QWidget *parent)
    : TQmControl(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(105, 105);
}

QString TQmImage::StrImage() const
{
    return m_bytes.isEmpty() ? QString() : EncodeBase64Lines(m_bytes);
}

void TQmImage::setStrImage(const QString &text)
{
    if (!text.isEmpty())
        SetPictureBytes(DecodeBase64Lenient(text));
}

bool TQmImage::SetPictureBytes(const QByteArray &bytes)
{
    if (!bytes.isEmpty() && !IsJpegPicture(bytes))
        return false;
    m_bytes = bytes;
    m_picture = QImage();
    m_screenPicture = QImage();
    update();
    return true;
}

const QImage &TQmImage::Picture() const
{
    if (m_picture.isNull() && !m_bytes.isEmpty())
        m_picture = DecodeJpeg(m_bytes);
    return m_picture;
}

QRect TQmImage::ShownRect() const
{
    if (m_stretch)
        return rect();
    const double zoom = Scale().Zoom();
    const QSize natural = Picture().size();
    return QRect(0, 0, int(std::lround(natural.width() * zoom)), int(std::lround(natural.height() * zoom)));
}

// Made smaller, the picture is scaled once per size; made larger, it is
// scaled while painting, only where the page is painted.
const QImage &TQmImage::ScreenPicture(const QSize &shown)
{
    const QImage &picture = Picture();
    if (shown == picture.size() || shown.width() > picture.width() || shown.height() > picture.height())
        return picture;
    if (m_screenPicture.size() != shown)
        m_screenPicture = picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return m_screenPicture;
}

// The whole picture, stretched to the control's box on paper whatever the
// screen's Stretch says: the box is what the form has room for.
void TQmImage::PrintSelf(PrintCanvas *canvas)
{
    const QImage &picture = Picture();
    if (picture.isNull())
        return;
    const PrintPlacement place(this, *canvas);
    const QRect box = place.Box(MMWidth(), MMHeight());
    QPainter *painter = canvas->painter;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(box, picture);
    painter->restore();
}

void TQmImage::setIsBack(int isBack)
{
    m_isBack = isBack;
    if (isBack == 1)
        lower();
    else
        bringToFront();
}

// Right above the topmost other control without a window of its own: the
// page keeps those below the windowed ones, and a picture must never hide a
// field the clerk fills in.
void TQmImage::bringToFront()
{
    const QWidget *page = parentWidget();
    if (!page)
        return;
    const QObjectList siblings = page->children();
    qsizetype topWindowless = -1;
    for (qsizetype i = 0; i < siblings.size(); ++i) {
        const auto *control = qobject_cast<TQmControl *>(siblings[i]);
        if (control && control != this && !control->IsWindowed())
            topWindowless = i;
    }
    if (topWindowless < 0) {
        lower();
        return;
    }
    for (qsizetype i = topWindowless + 1; i < siblings.size(); ++i) {
        auto *above = qobject_cast<QWidget *>(siblings[i]);
        if (above && above != this && !above->isWindow()) {
            stackUnder(above);
            return;
        }
    }
    raise();
}

void TQmImage::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void TQmImage::paintEvent(QPaintEvent *event)
{
    if (Picture().isNull())
        return;
    const QRect shown = ShownRect();
    const QImage &picture = ScreenPicture(shown.size());
    QPainter painter(this);
    if (picture.size() == shown.size()) {
        painter.drawImage(event->rect().topLeft(), picture, event->rect());
        return;
    }
    painter.setClipRect(event->rect());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(shown, picture);
}

} // namespace qm
