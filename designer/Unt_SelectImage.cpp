/*
 * Lets the clerk view, replace or clear the JPEG bytes of a picture control. The bytes in m_bytes
 * are what PictureBytes hands back: setPictureBytes and LoadPictureFile fill them, btnClearClick
 * empties them, and each of these ends in showPicture, which puts the decoded image in the label
 * inside the scroll area.
 */
#include "designer/Unt_SelectImage.h"

#include "common/HintBox.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace qm {

namespace {

// The picture control keeps JPEG bytes only, so only JPEG is read here.
QImage readJpeg(const QByteArray &bytes, QString *error)
{
    // The bytes are wrapped in an in-memory device for the reader; a null image means they did not
    // decode, and the reader's message is handed out only when the caller asks for it.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    const QImage picture = reader.read();
    if (picture.isNull() && error)
        *error = reader.errorString();
    return picture;
}

QPushButton *stripButton(QWidget *strip, const QString &caption, int left)
{
    auto *button = new QPushButton(caption, strip);
    // Each button is 75 by 25 pixels, 8 pixels down the 41-pixel strip; auto-default is off so a
    // focused button does not become the dialog's default.
    button->setGeometry(left, 8, 75, 25);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmSelectImage::TfrmSelectImage(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("选择图片"));
    setFixedSize(892, 505);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);

    // The scroll area takes the full width and all but the bottom 41 pixels, where the button
    // strip sits.
    sboxBill = new QScrollArea(this);
    sboxBill->setGeometry(0, 0, 892, 505 - 41);
    sboxBill->setFrameShape(QFrame::NoFrame);
    sboxBill->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgBill = new QLabel;
    imgBill->setObjectName(QStringLiteral("imgBill"));
    sboxBill->setWidget(imgBill);

    auto *bottom = new QWidget(this);
    bottom->setGeometry(0, 505 - 41, 892, 41);
    btnSelect = stripButton(bottom, QStringLiteral("选择"), 24);
    btnClear = stripButton(bottom, QStringLiteral("清除"), 120);
    btnOK = stripButton(bottom, QStringLiteral("确定"), 784);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmSelectImage::btnSelectClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmSelectImage::btnClearClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmSelectImage::setPictureBytes(const QByteArray &bytes)
{
    m_bytes = bytes;
    // The bytes are kept even when they do not decode; only the view is then blank.
    showPicture(bytes.isEmpty() ? QImage() : readJpeg(bytes, nullptr));
}

bool TfrmSelectImage::LoadPictureFile(const QString &path)
{
    QFile file(path);
    QString error;
    QImage picture;
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        picture = readJpeg(bytes, &error);
        // m_bytes changes only after a successful decode, so a refused file leaves both bytes and
        // view as they were.
        if (!picture.isNull())
            m_bytes = bytes;
    }
    if (picture.isNull()) {
        ShowHint(this, QStringLiteral("无法载入图片“%1”：%2").arg(QFileInfo(path).fileName(), error));
        return false;
    }
    showPicture(picture);
    return true;
}

void TfrmSelectImage::btnSelectClick()
{
    QFileDialog dlgOpenBill(this);
    dlgOpenBill.setObjectName(QStringLiteral("dlgOpenBill"));
    dlgOpenBill.setFileMode(QFileDialog::ExistingFile);
    dlgOpenBill.setNameFilter(QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
    if (dlgOpenBill.exec() == QDialog::Accepted && !dlgOpenBill.selectedFiles().isEmpty())
        LoadPictureFile(dlgOpenBill.selectedFiles().constFirst());
}

void TfrmSelectImage::btnClearClick()
{
    m_bytes.clear();
    showPicture(QImage());
}

void TfrmSelectImage::showPicture(const QImage &picture)
{
    imgBill->setPixmap(QPixmap::fromImage(picture));
    // The label takes the picture's size, so the scroll area can scroll a picture larger than its
    // view.
    imgBill->adjustSize();
}

} // namespace qm
