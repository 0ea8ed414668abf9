#pragma once
#include "controls/PrintCanvas.h"
#include "controls/TQmControl.h"

#include <QByteArray>
#include <QImage>

namespace qm {

// A picture on the page; with IsBack 1 it is the scanned form behind all
// other controls. It has no window of its own and never takes the focus.
// The picture keeps the JPEG file bytes it was loaded from, so that saving a
// template writes the very same bytes again.
class TQmImage : public TQmControl {
    Q_OBJECT
    Q_PROPERTY(double MMWidth READ MMWidth WRITE setMMWidth)
    Q_PROPERTY(double MMHeight READ MMHeight WRITE setMMHeight)
    Q_PROPERTY(QString StrImage READ StrImage WRITE setStrImage)
    Q_PROPERTY(int IsPrint READ IsPrint WRITE setIsPrint)
    Q_PROPERTY(int IsBack READ IsBack WRITE setIsBack)
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)
public:
    Q_INVOKABLE explicit TQmImage(QWidget *parent = nullptr);

    bool IsWindowed() const override { return false; }

    // Draws the value on the printer at its place on the paper form.
    void PrintSelf(PrintCanvas *canvas) override;

    // The picture's bytes in base64 lines; empty without a picture.
    QString StrImage() const;
    // Loads the decoded text as a JPEG picture. Empty text leaves the picture
    // as it is, and so does text that is no JPEG picture.
    void setStrImage(const QString &text);
    // 0: the print loop passes the picture over.
    int IsPrint() const { return m_isPrint; }
    void setIsPrint(int isPrint) { m_isPrint = isPrint; }
    // 1 sends the picture behind every other control of the page, any other
    // value in front of the other controls without a window of their own
    // (the windowed ones always stay above those).
    int IsBack() const { return m_isBack; }
    void setIsBack(int isBack);
    bool Stretch() const { return m_stretch; }
    void setStretch(bool stretch);

    // The whole picture, decoded when first asked for.
    const QImage &Picture() const;
    QByteArray PictureBytes() const { return m_bytes; }
    // Replaces the picture by the JPEG file bytes; empty bytes clear it.
    // False, the picture unchanged, when the bytes are no JPEG picture.
    bool SetPictureBytes(const QByteArray &bytes);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void bringToFront();

    // Decoding a scanned form takes longer than building the rest of a page,
    // so it waits for the first paint and happens once; the screen shows it
    // at the zoom (stretched: in the control's box).
    QRect ShownRect() const;
    const QImage &ScreenPicture(const QSize &shown);

    QByteArray m_bytes;
    mutable QImage m_picture;
    QImage m_screenPicture;
    int m_isPrint = 0;
    int m_isBack = 0;
    bool m_stretch = false;
};

} // namespace qm
