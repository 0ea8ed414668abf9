/*
 * Draws a pixmap stretched over the whole widget and turns a left-button press followed by a
 * release inside the widget into Click, with MouseEnter and MouseLeave reporting hover.
 * mousePressEvent sets m_pressed and mouseReleaseEvent reads and clears it, so a release only
 * counts after a left press on this same widget.
 */
#include "app/TImageBtn.h"

#include <QMouseEvent>
#include <QPainter>

namespace qm {

TImageBtn::TImageBtn(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TImageBtn::SetPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void TImageBtn::SizeToPicture()
{
    // deviceIndependentSize divides by the pixmap's device pixel ratio, so a 64×64 pixmap at ratio
    // 2 sizes the control to 32×32.
    resize(m_picture.deviceIndependentSize().toSize());
}

void TImageBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_picture);
}

void TImageBtn::mousePressEvent(QMouseEvent *event)
{
    // A press of any other button clears the flag, so a later left release alone emits nothing.
    m_pressed = event->button() == Qt::LeftButton;
}

// A click counts only when the button is released over the control, as with
// any push button.
void TImageBtn::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit Click();
}

void TImageBtn::enterEvent(QEnterEvent *)
{
    emit MouseEnter();
}

void TImageBtn::leaveEvent(QEvent *)
{
    emit MouseLeave();
}

} // namespace qm
