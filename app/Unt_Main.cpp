#include "app/Unt_Main.h"

#include "common/ProgramFolder.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPainter>

namespace qm {

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Qm418套打"));
    setMinimumSize(800, 600);
    LoadDeskImage();
}

void TfrmMain::LoadDeskImage()
{
    const QString path = ProgramPath(QStringLiteral("DeskImage/Desk1.jpg"));
    const QString upper = path.toUpper();
    const char *format = upper.endsWith(QLatin1String(".BMP")) ? "BMP" : "JPEG";
    m_deskImage.load(path, format);
    update();
}

void TfrmMain::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_deskImage.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawImage(rect(), m_deskImage);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("您确定退出本系统吗？"),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    if (box.exec() == QMessageBox::Ok)
        event->accept();
    else
        event->ignore();
}

} // namespace qm
