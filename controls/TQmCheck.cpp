#include "controls/TQmCheck.h"

#include "common/HintBox.h"
#include "common/ProgramFolder.h"
#include "common/QmError.h"
#include "controls/PrintPlacement.h"
#include "rtti/ControlDescription.h"

#include <QDir>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QDomElement>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qm {

namespace {

// A picture of the "Pic" folder, named as the control description names it.
// Every check mark of a page starts with the same pictures, so a file is
// decoded again only when it changed; a file that went missing still fails.
QImage loadPicture(const QString &file)
{
    struct Loaded {
        QDateTime modified;
        qint64 size = 0;
        QImage picture;
    };
    static QHash<QString, Loaded> loaded;
    const QString path = ProgramPath(QStringLiteral("Pic/") + QString(file).replace(u'\\', u'/'));
    const QFileInfo info(path);
    const auto found = loaded.constFind(path);
    if (info.isFile() && found != loaded.constEnd() && found->modified == info.lastModified() && found->size == info.size())
        return found->picture;
    QImage picture;
    if (!info.isFile() || !picture.load(path))
        throw QmError(QStringLiteral("无法读取图片文件“%1”。").arg(QDir::toNativeSeparators(path)));
    loaded.insert(path, Loaded{info.lastModified(), info.size(), picture});
    return picture;
}

} // namespace

TQmCheck::TQmCheck(QWidget *parent)
    : TQmControl(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setTabStop(true);
    setSize(QStringLiteral("12*12"));
    // The default pictures win over any set the size may have chosen.
    loadPictures(QStringLiteral("000.png"), QStringLiteral("002.jpg"));
    m_picturesByStyle = false;
}

void TQmCheck::setCheckStyle(int style)
{
    m_checkStyle = style;
    LoadCheckPictures(true);
}

void TQmCheck::setCheckColor(int color)
{
    m_checkColor = color;
    LoadCheckPictures(true);
    update(); // the frame colour follows even when no picture set matches
}

void TQmCheck::setSize(const QString &size)
{
    m_size = size;
    const qsizetype star = size.indexOf(u'*');
    if (star >= 0) {
        bool widthOk = false;
        bool heightOk = false;
        const int boxWidth = size.left(star).toInt(&widthOk);
        const int boxHeight = size.mid(star + 1).toInt(&heightOk);
        if (!widthOk || !heightOk)
            throw QmError(QStringLiteral("“%1”不是有效的大小（宽*高，以整数像素计）。").arg(size));
        SetSizeAtFullScale(QSize(boxWidth, boxHeight));
    }
    LoadCheckPictures(false);
}

// The print picture fills the box in millimetres, so the mark has the box's
// size on paper whatever the printer's resolution: at its own size in device
// pixels it would spill over the neighbouring boxes of a coarse printer.
void TQmCheck::PrintSelf(PrintCanvas *canvas)
{
    if (!m_checked || m_printPicture.isNull())
        return;
    const PrintPlacement place(this, *canvas);
    QPainter *painter = canvas->painter;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(place.Box(MMWidth(), MMHeight()), m_printPicture);
    painter->restore();
}

void TQmCheck::setChecked(bool checked)
{
    m_checked = checked;
    LoadCheckPictures(true);
    if (checked)
        uncheckGroupMembers();
    update(); // the mark shows even when no picture set matches
}

void TQmCheck::uncheckGroupMembers()
{
    // Written directly, not through the value's text: a check mark works
    // without the control description.
    for (TQmControl *member : SyncGroupMembers(this))
        if (auto *check = qobject_cast<TQmCheck *>(member))
            check->setChecked(false);
}

QString TQmCheck::pictureSetKey() const
{
    return QString::number(m_checkStyle) + QString::number(m_checkColor) + QString(m_size).remove(u'*');
}

void TQmCheck::LoadCheckPictures(bool repaint)
{
    if (m_picturesByStyle && IsPageLoading(this))
        return;
    const QDomElement set = FindClassEntry(QStringLiteral("TQmCheck"))
                                .firstChildElement(QStringLiteral("Images"))
                                .firstChildElement(QStringLiteral("Num") + pictureSetKey());
    if (set.isNull())
        return;
    loadPictures(set.firstChildElement(QStringLiteral("CheckPic")).text(),
                 set.firstChildElement(QStringLiteral("PrintPic")).text());
    if (repaint)
        update();
    m_picturesByStyle = true;
}

// Both pictures or neither: a missing file leaves the pair as it was.
void TQmCheck::loadPictures(const QString &checkFile, const QString &printFile)
{
    QImage checkPicture = loadPicture(checkFile);
    QImage printPicture = loadPicture(printFile);
    m_checkPicture = std::move(checkPicture);
    m_printPicture = std::move(printPicture);
}

void TQmCheck::toggleByUser()
{
    try {
        setChecked(!m_checked);
    } catch (const QmError &error) {
        // An exception must not leave a key or mouse handler: the clerk sees
        // the failure as any unforeseen one, and the box stays toggled.
        ShowHint(this, error.message());
    }
    OnClick().Fire(this);
}

void TQmCheck::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        toggleByUser();
    else
        TQmControl::keyPressEvent(event);
}

void TQmCheck::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        toggleByUser();
    }
    TQmControl::mousePressEvent(event);
}

void TQmCheck::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect box = rect();
    painter.fillRect(box, Qt::white);
    painter.setPen(ColorFromTColor(m_checkColor != 0 ? clRed : clBlack));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (m_checked)
        painter.drawImage(box, m_checkPicture);
    if (hasFocus()) {
        QPen dotted(Qt::black);
        dotted.setDashPattern({1.0, 1.0});
        painter.setPen(dotted);
        painter.drawRect(box.adjusted(2, 2, -3, -3));
    }
}

} // namespace qm
