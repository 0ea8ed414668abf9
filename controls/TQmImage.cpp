#include "controls/TQmImage.h"

#include "common/EncodedText.h"

#include <QPainter>

namespace qm {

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
    QImage picture;
    if (!bytes.isEmpty() && !picture.loadFromData(bytes, "JPEG"))
        return false;
    m_bytes = bytes;
    m_picture = picture;
    update();
    return true;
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

void TQmImage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    if (m_stretch) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_picture);
    } else {
        painter.drawImage(0, 0, m_picture);
    }
}

} // namespace qm
