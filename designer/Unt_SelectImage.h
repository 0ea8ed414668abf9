#pragma once
#include <QByteArray>
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QScrollArea;

namespace qm {

// The image choice dialog of a picture control: a JPEG picture is chosen from
// a file or cleared. The caller hands over a copy of the control's picture
// and, on OK, takes the dialog's picture back.
class TfrmSelectImage : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectImage(QWidget *parent);

    // The picture as JPEG file bytes; empty when there is none.
    QByteArray PictureBytes() const { return m_bytes; }
    void setPictureBytes(const QByteArray &bytes);
    // Loads a JPEG file. A file that is no JPEG picture is refused with the
    // loader's message in a box; the picture stays as it was.
    bool LoadPictureFile(const QString &path);

    void btnSelectClick();
    void btnClearClick();

    QScrollArea *sboxBill;
    QLabel *imgBill;
    QPushButton *btnSelect;
    QPushButton *btnClear;
    QPushButton *btnOK;

private:
    void showPicture(const QImage &picture);

    QByteArray m_bytes;
};

} // namespace qm
