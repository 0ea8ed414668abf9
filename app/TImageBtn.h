#pragma once
#include <QPixmap>
#include <QWidget>

namespace qm {

// A picture that acts as a button: the caption buttons of the title bar and
// the command icons. The picture is stretched over the control.
class TImageBtn : public QWidget {
    Q_OBJECT
public:
    explicit TImageBtn(QWidget *parent = nullptr);

    void SetPicture(const QPixmap &picture);
    const QPixmap &Picture() const { return m_picture; }
    void SizeToPicture();

signals:
    void Click();
    void MouseEnter();
    void MouseLeave();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap m_picture;
    bool m_pressed = false;
};

} // namespace qm
