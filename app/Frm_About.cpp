/*
 * Builds the about dialog: a logo picture, the program title, a version line, a fixed line saying
 * what the program is for, and a row with a link label that opens the help file in the program
 * folder. The constructor creates each widget with the dialog as its parent. It stacks them in a
 * vertical layout locked to its size hint, then sizes the dialog and centres it on the primary
 * screen. TWebLink changes its look on hover by swapping style sheets and passes its address to
 * the desktop services on mouse release. HelpAddress builds that address from the same file name
 * the link shows.
 */
#include "app/Frm_About.h"

#include "app/Startup.h"
#include "common/ProgramFolder.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace qm {

namespace {

// The program has no maker or web site of its own to name: the line says
// what it is, and the link leads to the help shipped beside it.
const QString kMakerLine = QStringLiteral("票据、凭证套打与模板设计");
// This is both the text the link shows and the file name HelpAddress resolves, so what the user
// reads always names the file that opens.
const QString kHelpFile = QStringLiteral("Help.html");

// The link: blue while the pointer is over it, black again when it leaves;
// a click opens its address.
class TWebLink : public QLabel {
public:
    // The shown text and the address are kept apart; the label text is never parsed to find where
    // the link leads.
    TWebLink(const QString &text, const QUrl &address, QWidget *parent)
        : QLabel(text, parent)
        , m_address(address)
    {
        setObjectName(QStringLiteral("lblWeb"));
        setCursor(Qt::PointingHandCursor);
        // Applied here so the link carries its resting style sheet from the start, before any
        // pointer event arrives.
        showHot(false);
    }

protected:
    void enterEvent(QEnterEvent *) override { showHot(true); }
    void leaveEvent(QEvent *) override { showHot(false); }
    // The event is not inspected, so the release of any mouse button opens the address.
    void mouseReleaseEvent(QMouseEvent *) override { QDesktopServices::openUrl(m_address); }

private:
    void showHot(bool hot)
    {
        // Each call replaces the whole style sheet, so exactly one of the two looks is in force at
        // a time.
        setStyleSheet(hot ? QStringLiteral("color: #0000FF; text-decoration: underline;")
                          : QStringLiteral("color: #000000;"));
    }

    QUrl m_address;
};

// Text lines the user can select with the mouse, for example to copy the version, but cannot edit.
QLabel *line(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("关于本软件"));
    // The fixed-size hint together with only the title and close hints leaves the dialog without
    // minimize or maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgProgram"));
    // The path is resolved against the program folder; if the file cannot be loaded the pixmap is
    // null and the label shows only its coloured background.
    picture->setPixmap(QPixmap(ProgramPath(QStringLiteral("Pic/Logo.png"))));
    picture->setStyleSheet(QStringLiteral("background-color: #2E6DB4; border-radius: 3px;"));

    auto *web = new QHBoxLayout;
    web->addWidget(new QLabel(QStringLiteral("使用说明："), this));
    web->addWidget(new TWebLink(kHelpFile, HelpAddress(), this));
    web->addStretch();

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(8);
    layout->addWidget(picture);
    layout->addSpacing(6);
    layout->addWidget(line(kApplicationTitle, this));
    layout->addWidget(line(QStringLiteral("版本 ") + VersionText(), this));
    layout->addWidget(line(kMakerLine, this));
    layout->addLayout(web);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog exactly the layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Sizing comes before the move, so rect() already has its final size when the centre is
    // computed.
    adjustSize();
    // The dialog's own centre is subtracted from the screen's available-area centre. Example: an
    // available area of 1920x1040 has centre (960,519); a 300x200 dialog has rect centre (149,99),
    // so it moves to (811,420). With no primary screen, placement is left to the window system.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString TAboutBox::VersionText()
{
    // Two literals joined into one string; the dialog shows it after the version prefix.
    return QStringLiteral("3.0") + QStringLiteral(" [13L27]");
}

QUrl TAboutBox::HelpAddress()
{
    // An absolute local file URL, so QDesktopServices hands it to the platform's handler for that
    // file type.
    return QUrl::fromLocalFile(ProgramPath(kHelpFile));
}

} // namespace qm
