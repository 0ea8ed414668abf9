#include "app/Unt_Main.h"

#include "app/Frm_About.h"
#include "app/Plaudo.h"
#include "app/TImageBtn.h"
#include "app/Unt_NewNavBarView.h"
#include "app/Unt_Save.h"
#include "common/NewID.h"
#include "common/ProgramFolder.h"
#include "common/QmError.h"
#include "common/Settings.h"
#include "controls/TQmMemo.h"
#include "page/PrintPipeline.h"
#include "page/Unt_Page.h"
#include "page/Unt_PageOffSet.h"
#include "page/Unt_PrintDlg.h"
#include "targets/TargetStore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrinterInfo>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

namespace qm {

namespace {

constexpr int kTitleHeight = 55;
constexpr int kSideBarWidth = 215;
constexpr int kIconTop = 27;
constexpr int kIconSize = 24;
constexpr int kIconGap = 14;
constexpr int kCaptionButtonGap = 2;

const QString kHint = QStringLiteral("提示");

// Keeps a window from repainting while it lives: backgrounds are recomposed
// and the side bar shown or hidden without flicker.
class UpdatesLock {
public:
    UpdatesLock(QWidget *widget, bool lock)
        : m_widget(lock ? widget : nullptr)
        , m_wasEnabled(widget->updatesEnabled())
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(false);
    }
    ~UpdatesLock()
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(m_wasEnabled);
    }
    UpdatesLock(const UpdatesLock &) = delete;
    UpdatesLock &operator=(const UpdatesLock &) = delete;

private:
    QWidget *m_widget;
    bool m_wasEnabled;
};

Qt::Edges edgesOf(HitArea area)
{
    switch (area) {
    case HitArea::Left: return Qt::LeftEdge;
    case HitArea::Right: return Qt::RightEdge;
    case HitArea::Top: return Qt::TopEdge;
    case HitArea::Bottom: return Qt::BottomEdge;
    case HitArea::TopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case HitArea::BottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case HitArea::BottomRight: return Qt::BottomEdge | Qt::RightEdge;
    case HitArea::Client: break;
    }
    return {};
}

Qt::CursorShape cursorOf(HitArea area)
{
    switch (area) {
    case HitArea::Left:
    case HitArea::Right: return Qt::SizeHorCursor;
    case HitArea::Top:
    case HitArea::Bottom: return Qt::SizeVerCursor;
    case HitArea::TopLeft:
    case HitArea::BottomRight: return Qt::SizeFDiagCursor;
    case HitArea::BottomLeft: return Qt::SizeBDiagCursor;
    case HitArea::Client: break;
    }
    return Qt::ArrowCursor;
}

// A field control of the page that holds the widget, or nullptr.
TQmControl *controlOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *control = qobject_cast<TQmControl *>(w))
            return control;
    return nullptr;
}

} // namespace

HitArea WMNCHitTest(int x, int y, const QRect &bounds)
{
    const int left = bounds.x();
    const int top = bounds.y();
    const int right = left + bounds.width();
    const int bottom = top + bounds.height();
    if (x >= right - 2 && y >= bottom - 2)
        return HitArea::BottomRight;
    if (x <= left + 2 && y <= top + 3)
        return HitArea::TopLeft;
    if (x <= left + 2 && y >= bottom - 2)
        return HitArea::BottomLeft;
    if (x >= right - 2)
        return HitArea::Right;
    if (y >= bottom - 2)
        return HitArea::Bottom;
    if (x <= left + 2)
        return HitArea::Left;
    if (y <= top + 2)
        return HitArea::Top;
    return HitArea::Client;
}

// ------------------------------------------------------------------ creation

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Qm418套打"));
    setMinimumSize(800, 600);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setMaximumHeight(screen->availableGeometry().height());
    for (const char *file : {"Min1.png", "Min2.png", "Max1.png", "Max2.png", "Res1.png", "Res2.png", "Close1.png",
                             "Close2.png", "Title.png"})
        imgSysBtn << picture(QLatin1String(file));

    applyBorder();
    createTitleBar();
    createSideBar();
    createView();
    createLibraryMenu();
    LoadDeskImage();
    LoadModalTree();
    readMenuSwitches();
    UpdateCommandStates();
    qApp->installEventFilter(this);
}

TfrmMain::~TfrmMain()
{
    // The filter must not see the events of children being destroyed.
    qApp->removeEventFilter(this);
    if (m_edgeCursor)
        QGuiApplication::restoreOverrideCursor();
}

QPixmap TfrmMain::picture(const QString &file) const
{
    return QPixmap(ProgramPath(QStringLiteral("Pic/") + file));
}

void TfrmMain::createTitleBar()
{
    pnlTitle = new QWidget(this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    imgTitle = new QLabel(pnlTitle);
    imgTitle->setObjectName(QStringLiteral("imgTitle"));
    imgLogo = new QLabel(pnlTitle);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(0, 0, 335, kTitleHeight);
    imgLogo->setScaledContents(true);
    imgLogo->setPixmap(picture(QStringLiteral("Logo.png")));
    imgLogo->setAttribute(Qt::WA_TransparentForMouseEvents);

    imgSave = createIcon(QStringLiteral("imgSave"), QStringLiteral("保存"), &TfrmMain::imgSaveClick);
    imgCancel = createIcon(QStringLiteral("imgCancel"), QStringLiteral("取消"), &TfrmMain::imgCancelClick);
    imgPrint = createIcon(QStringLiteral("imgPrint"), QStringLiteral("打印"), &TfrmMain::mniPrintClick);
    imgPrintZero = createIcon(QStringLiteral("imgPrintZero"), QStringLiteral("打印基准点"), &TfrmMain::mniPrintZeroClick);
    imgHistory = createIcon(QStringLiteral("imgHistory"), QStringLiteral("打印历史"), nullptr);
    // The history comes with its own dialog; until then its icon shows the
    // disabled look.
    imgHistory->SetPicture(picture(QStringLiteral("History2.png")));
    imgHistory->setEnabled(false);

    createMenu();
    createCaptionButtons();
}

TImageBtn *TfrmMain::createIcon(const QString &name, const QString &hint, void (TfrmMain::*handler)())
{
    auto *icon = new TImageBtn(pnlTitle);
    icon->setObjectName(name);
    icon->setToolTip(hint);
    icon->setCursor(Qt::PointingHandCursor);
    icon->resize(kIconSize, kIconSize);
    if (handler)
        connect(icon, &TImageBtn::Click, this, handler);
    return icon;
}

QAction *TfrmMain::addMenuItem(QMenu *menu, const QString &name, const QString &caption, void (TfrmMain::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    else
        m_laterCommands << action;
    return action;
}

QAction *TfrmMain::addCheckItem(QMenu *menu, const QString &name, const QString &caption, void (TfrmMain::*handler)())
{
    QAction *action = addMenuItem(menu, name, caption, handler);
    action->setCheckable(true);
    return action;
}

void TfrmMain::createMenu()
{
    tlbMain = new QToolBar(pnlTitle);
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->setFocusPolicy(Qt::NoFocus);
    const auto addMenu = [this](const QString &name, const QString &caption) {
        auto *menu = new QMenu(caption, this);
        menu->setObjectName(name);
        auto *button = new QToolButton(tlbMain);
        button->setObjectName(QStringLiteral("btn") + name.mid(3));
        button->setText(caption);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(31, 20);
        tlbMain->addWidget(button);
        return menu;
    };

    QMenu *file = addMenu(QStringLiteral("mnuFile"), QStringLiteral("文件"));
    mniSave = addMenuItem(file, QStringLiteral("mniSave"), QStringLiteral("保存"), &TfrmMain::imgSaveClick);
    mniCancel = addMenuItem(file, QStringLiteral("mniCancel"), QStringLiteral("取消"), &TfrmMain::imgCancelClick);
    file->addSeparator();
    addMenuItem(file, QStringLiteral("mniBack"), QStringLiteral("备份"), nullptr);
    addMenuItem(file, QStringLiteral("mniRestore"), QStringLiteral("还原"), nullptr);
    file->addSeparator();
    mniRefresh = addMenuItem(file, QStringLiteral("mniRefresh"), QStringLiteral("刷新"), &TfrmMain::mniRefreshClick);

    QMenu *print = addMenu(QStringLiteral("mnuPrint"), QStringLiteral("打印"));
    mniPrint = addMenuItem(print, QStringLiteral("mniPrint"), QStringLiteral("打印"), &TfrmMain::mniPrintClick);
    mniPrintZero = addMenuItem(print, QStringLiteral("mniPrintZero"), QStringLiteral("打印基准点"),
                               &TfrmMain::mniPrintZeroClick);
    print->addSeparator();
    addMenuItem(print, QStringLiteral("mniHistory"), QStringLiteral("打印历史"), nullptr);

    QMenu *settings = addMenu(QStringLiteral("mnuSet"), QStringLiteral("设置"));
    mniShowDlg = addCheckItem(settings, QStringLiteral("mniShowDlg"), QStringLiteral("打印前提示"),
                              &TfrmMain::mniShowDlgClick);
    mniShowZeroDlg = addCheckItem(settings, QStringLiteral("mniShowZeroDlg"), QStringLiteral("打印基准点前提示"),
                                  &TfrmMain::mniShowZeroDlgClick);
    mniShowTree = addCheckItem(settings, QStringLiteral("mniShowTree"), QStringLiteral("隐藏操作树"),
                               &TfrmMain::mniShowTreeClick);
    settings->addSeparator();
    addMenuItem(settings, QStringLiteral("mniN4"), QStringLiteral("对象设置"), nullptr);
    addMenuItem(settings, QStringLiteral("mniOffSet"), QStringLiteral("偏移量设置"), &TfrmMain::mniOffSetClick);

    QMenu *help = addMenu(QStringLiteral("mnuHelp"), QStringLiteral("帮助"));
    addMenuItem(help, QStringLiteral("mniN7"), QStringLiteral("关于"), &TfrmMain::mniN7Click);
    addMenuItem(help, QStringLiteral("mniN8"), QStringLiteral("帮助"), &TfrmMain::mniN8Click);
    addMenuItem(help, QStringLiteral("mniN9"), QStringLiteral("客户反馈"), &TfrmMain::mniN9Click);

    for (QAction *later : std::as_const(m_laterCommands))
        later->setEnabled(false);
}

void TfrmMain::createCaptionButtons()
{
    const auto create = [this](const QString &name, int pictureIndex) {
        auto *button = new TImageBtn(pnlTitle);
        button->setObjectName(name);
        button->SetPicture(imgSysBtn.at(pictureIndex));
        button->SizeToPicture();
        return button;
    };
    // The window starts maximised, so the middle button offers restoring.
    btnMaxRestore = create(QStringLiteral("btnMaxRestore"), 4);
    btnMin = create(QStringLiteral("btnMin"), 0);
    btnClose = create(QStringLiteral("btnClose"), 6);

    connect(btnClose, &TImageBtn::MouseEnter, this, [this] { btnClose->SetPicture(imgSysBtn.at(7)); });
    connect(btnClose, &TImageBtn::MouseLeave, this, [this] { btnClose->SetPicture(imgSysBtn.at(6)); });
    connect(btnMin, &TImageBtn::MouseEnter, this, [this] { btnMin->SetPicture(imgSysBtn.at(1)); });
    connect(btnMin, &TImageBtn::MouseLeave, this, [this] { btnMin->SetPicture(imgSysBtn.at(0)); });
    connect(btnMaxRestore, &TImageBtn::MouseEnter, this, [this] { showMaxRestorePicture(true); });
    connect(btnMaxRestore, &TImageBtn::MouseLeave, this, [this] { showMaxRestorePicture(false); });

    connect(btnClose, &TImageBtn::Click, this, &QWidget::close);
    connect(btnMin, &TImageBtn::Click, this, &QWidget::showMinimized);
    connect(btnMaxRestore, &TImageBtn::Click, this, [this] { isMaximized() ? showNormal() : showMaximized(); });
}

void TfrmMain::showMaxRestorePicture(bool hot)
{
    const int index = isMaximized() ? 4 : 2;
    btnMaxRestore->SetPicture(imgSysBtn.at(hot ? index + 1 : index));
}

void TfrmMain::createSideBar()
{
    m_sideBar = new TdxSideBar(this);
    m_sideBar->setObjectName(QStringLiteral("dxSideBar"));
    QList<QImage> images;
    for (const char *file : {"Side0.png", "Side1.png", "Side2.png", "Side3.png"})
        images << picture(QLatin1String(file)).toImage();
    m_sideBar->SetImages(images);
    m_recentGroup = m_sideBar->AddGroup(QStringLiteral("最近打印"), 0, true);
    connect(m_sideBar, &TdxSideBar::LinkClicked, this, [this](TNavBarLink *link) {
        m_sideBar->SelectLink(m_sideBar->GroupOf(link), link);
        OpenLink(link);
    });
    connect(m_sideBar, &TdxSideBar::ContextMenuRequested, this, &TfrmMain::dxSideBarContextMenu);
}

void TfrmMain::createView()
{
    pnlView = new QWidget(this);
    pnlView->setObjectName(QStringLiteral("pnlView"));
    imgView = new QLabel(pnlView);
    imgView->setObjectName(QStringLiteral("imgView"));
    const auto keyLabel = [this](const QString &name, const QString &text) {
        auto *label = new QLabel(text, pnlView);
        label->setObjectName(name);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setStyleSheet(QStringLiteral("color: #1F4E8C;"));
        label->adjustSize();
        return label;
    };
    lblF1 = keyLabel(QStringLiteral("lblF1"), QStringLiteral("F1：帮助"));
    lblF2 = keyLabel(QStringLiteral("lblF2"), QStringLiteral("F2：选择对象"));
    lblF3 = keyLabel(QStringLiteral("lblF3"), QStringLiteral("F5：打印"));
    m_page = new TfrmPage(pnlView);
    m_page->move(0, 0);
    m_page->show();
}

void TfrmMain::createLibraryMenu()
{
    pmnModalTree = new QMenu(this);
    pmnModalTree->setObjectName(QStringLiteral("pmnModalTree"));
    const auto item = [this](const QString &name, const QString &caption, void (TfrmMain::*handler)()) {
        return addMenuItem(pmnModalTree, name, caption, handler);
    };
    btnNewKind = item(QStringLiteral("btnNewKind"), QStringLiteral("新增分类"), &TfrmMain::btnNewKindClick);
    btnDelKind = item(QStringLiteral("btnDelKind"), QStringLiteral("删除分类"), &TfrmMain::btnDelKindClick);
    pmnModalTree->addSeparator();
    btnNewItem = item(QStringLiteral("btnNewItem"), QStringLiteral("新建模板"), &TfrmMain::btnNewItemClick);
    btnEditItem = item(QStringLiteral("btnEditItem"), QStringLiteral("编辑模板"), &TfrmMain::btnEditItemClick);
    btnDelItem = item(QStringLiteral("btnDelItem"), QStringLiteral("删除模板"), &TfrmMain::btnDelItemClick);
    // The batch delete and save-as dialogs come later; both stay disabled.
    btn1 = item(QStringLiteral("btn1"), QStringLiteral("批量删除"), nullptr);
    pmnModalTree->addSeparator();
    btnToFiexd = item(QStringLiteral("btnToFiexd"), QStringLiteral("设为常用"), &TfrmMain::btnToFiexdClick);
    btnEditName = item(QStringLiteral("btnEditName"), QStringLiteral("修改名称"), &TfrmMain::btnEditNameClick);
    pmnModalTree->addSeparator();
    btnCopy = item(QStringLiteral("btnCopy"), QStringLiteral("模板另存为..."), nullptr);
    btnItemSaveAs = item(QStringLiteral("btnItemSaveAs"), QStringLiteral("导出模板..."), &TfrmMain::btnItemSaveAsClick);
    btnInsertItem = item(QStringLiteral("btnInsertItem"), QStringLiteral("导入模板..."), &TfrmMain::btnInsertItemClick);
    btn1->setEnabled(false);
    btnCopy->setEnabled(false);
}

void TfrmMain::LoadDeskImage()
{
    const QString path = ProgramPath(QStringLiteral("DeskImage/Desk1.jpg"));
    const QString upper = path.toUpper();
    const char *format = upper.endsWith(QLatin1String(".BMP")) ? "BMP" : "JPEG";
    m_deskImage.load(path, format);
}

void TfrmMain::readMenuSwitches()
{
    mniShowDlg->setChecked(ReadPrintSwitch(QStringLiteral("Print")));
    mniShowZeroDlg->setChecked(ReadPrintSwitch(QStringLiteral("PrintZero")));
    mniShowTree->setChecked(ReadTreeShow());
    const bool visible = !mniShowTree->isChecked();
    if (m_sideBar->isHidden() == visible) {
        const UpdatesLock lock(this, true);
        m_sideBar->setVisible(visible);
        FormResize();
    }
}

// ------------------------------------------------------------ frame and layout

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfrmMain::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    showMaxRestorePicture(false);
    applyBorder();
    FormResize();
}

// The maximised window has no border; the restored one a 1-pixel frame.
void TfrmMain::applyBorder()
{
    const int border = isMaximized() ? 0 : 1;
    setContentsMargins(border, border, border, border);
}

void TfrmMain::paintEvent(QPaintEvent *)
{
    if (isMaximized())
        return;
    QPainter painter(this);
    painter.setPen(QColor(0x1F, 0x4E, 0x8C));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TfrmMain::PlaceCaptionButtons()
{
    const int width = pnlTitle->width();
    btnClose->move(width - btnClose->width() - 2, 2);
    btnMaxRestore->move(btnClose->x() - kCaptionButtonGap - btnMaxRestore->width(), 2);
    btnMin->move(btnMaxRestore->x() - kCaptionButtonGap - btnMin->width(), 2);
}

void TfrmMain::FormResize()
{
    const QRect area = contentsRect();
    pnlTitle->setGeometry(area.left(), area.top(), area.width(), kTitleHeight);
    imgTitle->setGeometry(pnlTitle->rect());
    const int below = area.top() + kTitleHeight;
    const int sideWidth = m_sideBar->isHidden() ? 0 : kSideBarWidth;
    m_sideBar->setGeometry(area.left(), below, kSideBarWidth, area.height() - kTitleHeight);
    pnlView->setGeometry(area.left() + sideWidth, below, area.width() - sideWidth, area.height() - kTitleHeight);

    PlaceCaptionButtons();
    tlbMain->resize(tlbMain->sizeHint());
    tlbMain->move(btnMin->x() - tlbMain->width(), btnMin->y());
    int left = tlbMain->x();
    for (TImageBtn *icon : {imgSave, imgCancel, imgPrint, imgPrintZero, imgHistory}) {
        icon->move(left, kIconTop);
        left += icon->width() + kIconGap;
    }
    m_page->ViewResized();
    PaintBackground(true);
}

void TfrmMain::pnlViewResize()
{
    imgView->setGeometry(pnlView->rect());
    QMetaObject::invokeMethod(m_page, &TfrmPage::ViewResized, Qt::QueuedConnection);
    const int width = pnlView->width();
    const int height = pnlView->height();
    lblF1->move(width - 100, height - 130);
    lblF2->move(width - 100, height - 110);
    lblF3->move(width - 100, height - 90);
}

void TfrmMain::PaintBackground(bool lock)
{
    if (width() <= 0 || height() <= 0 || m_deskImage.isNull())
        return;
    const UpdatesLock updates(this, lock);
    QImage desk(size(), QImage::Format_RGB32);
    {
        QPainter painter(&desk);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(desk.rect(), m_deskImage);
    }
    // One continuous picture: each area takes, unscaled, its own part of it.
    m_titleBack = desk.copy(pnlTitle->geometry());
    m_sideBack = desk.copy(m_sideBar->geometry());
    m_viewBack = desk.copy(pnlView->geometry());
    {
        QPainter painter(&m_titleBack);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(m_titleBack.rect(), imgSysBtn.at(8));
    }
    imgTitle->setPixmap(QPixmap::fromImage(m_titleBack));
    imgView->setPixmap(QPixmap::fromImage(m_viewBack));
    m_sideBar->SetBackground(m_sideBack);
}

// ------------------------------------------------------------ keys and mouse

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pnlView && event->type() == QEvent::Resize)
        pnlViewResize();
    if (watched == imgTitle && handleTitleMouse(event))
        return true;
    if (watched == windowHandle() && handleEdgeSizing(event))
        return true;
    return ApplicationEvents1Message(watched, event);
}

bool TfrmMain::ApplicationEvents1Message(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::Wheel)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    if (type == QEvent::Wheel) {
        if (widget->window() != this)
            return false;
        // A side bar taller than its place scrolls itself; when everything
        // fits it passes the wheel on to the window.
        if (widget == m_sideBar || m_sideBar->isAncestorOf(widget))
            return false;
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta != 0)
            m_page->WheelScroll(delta < 0);
        return true;
    }
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Control) {
        m_page->ControlKeyState(type == QEvent::KeyPress);
        return false;
    }
    if (type != QEvent::KeyPress)
        return false;
    if (key->key() == Qt::Key_F1) {
        openHelp();
        return true;
    }
    if (key->key() == Qt::Key_Tab && QApplication::activeWindow() == this) {
        // Tab walks the fields exactly as Enter does.
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        return true;
    }
    return widget->window() == this && FormKeyDown(key);
}

bool TfrmMain::FormKeyDown(QKeyEvent *event)
{
    // F5 prints in either mode, as the label in the view area promises.
    if (event->key() == Qt::Key_F5) {
        mniPrintClick();
        return true;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    QWidget *focused = QApplication::focusWidget();
    const TQmControl *control = controlOf(focused);
    // Ctrl+Enter starts a new line in a multi-line field.
    if (qobject_cast<const TQmMemo *>(control) && (event->modifiers() & Qt::ControlModifier))
        return false;
    focusNextPrevChild(true);
    if (TQmControl *next = controlOf(QApplication::focusWidget()); next && m_page->isAncestorOf(next))
        m_page->ScrollIntoView(next);
    return true;
}

bool TfrmMain::handleEdgeSizing(QEvent *event)
{
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonPress)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint point = mouse->globalPosition().toPoint();
    const HitArea area = isMaximized() ? HitArea::Client : WMNCHitTest(point.x(), point.y(), frameGeometry());
    if (event->type() == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
        const bool edge = area != HitArea::Client;
        if (edge && !m_edgeCursor)
            QGuiApplication::setOverrideCursor(cursorOf(area));
        else if (edge)
            QGuiApplication::changeOverrideCursor(cursorOf(area));
        else if (m_edgeCursor)
            QGuiApplication::restoreOverrideCursor();
        m_edgeCursor = edge;
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && area != HitArea::Client) {
        windowHandle()->startSystemResize(edgesOf(area));
        return true;
    }
    return false;
}

bool TfrmMain::handleTitleMouse(QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if ((mouse->buttons() & Qt::LeftButton) && !isMaximized() && windowHandle())
            windowHandle()->startSystemMove();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        isMaximized() ? showNormal() : showMaximized();
        return true;
    }
    return false;
}

void TfrmMain::openHelp()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(ProgramPath(QStringLiteral("Help.html"))));
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!confirm(QStringLiteral("您确定退出本系统吗？"), false)) {
        event->ignore();
        return;
    }
    // Edits not saved are dropped with the window.
    m_page->SetEditMode(false);
    event->accept();
}

// ------------------------------------------------------------ commands

void TfrmMain::EnterEditMode(int flag)
{
    m_page->setFocus();
    m_page->SetEditMode(true);
    m_page->ShowRulers(true);
    m_editing = flag;
    UpdateCommandStates();
}

void TfrmMain::UpdateCommandStates()
{
    const bool editing = m_page->EditMode();
    m_sideBar->setEnabled(!editing);
    m_sideBar->update();
    mniSave->setEnabled(editing);
    mniCancel->setEnabled(editing);
    imgSave->setEnabled(editing);
    imgCancel->setEnabled(editing);
    imgSave->SetPicture(picture(editing ? QStringLiteral("Save.png") : QStringLiteral("Save2.png")));
    imgCancel->SetPicture(picture(editing ? QStringLiteral("Cancel.png") : QStringLiteral("Cancel2.png")));
    mniRefresh->setEnabled(!editing);
    mniPrint->setEnabled(!editing);
    mniPrintZero->setEnabled(!editing);
    imgPrint->setEnabled(!editing);
    imgPrintZero->setEnabled(!editing);
    imgPrint->SetPicture(picture(editing ? QStringLiteral("Print2.png") : QStringLiteral("Print.png")));
    imgPrintZero->SetPicture(picture(editing ? QStringLiteral("Zero2.png") : QStringLiteral("Zero.png")));
    readMenuSwitches();
}

void TfrmMain::imgSaveClick()
{
    if (!m_editing || !m_current)
        return;
    m_page->setFocus();
    QString file = ModalTree::File(m_current->item);
    if (file.isEmpty())
        file = NewID();
    if (!SaveTemplate(file))
        return;
    m_page->SetEditMode(false);
    m_page->ShowRulers(false);
    SetChildText(m_current->item, QStringLiteral("File"), file);
    saveIndex();
    m_editing = 0;
    m_page->update();
    UpdateCommandStates();
}

bool TfrmMain::SaveTemplate(const QString &file)
{
    try {
        m_page->SaveDocument(ModalTree::DocumentPath(file), false);
    } catch (const QmError &error) {
        showMessage(error.message());
        return false;
    }
    // The offsets belong to the workstation: what the page holds goes to
    // Cfg.ini too, so that the settings and the page agree. The template is
    // saved whether or not the settings can be written.
    try {
        WriteOffSet(true, m_page->OffSetX());
        WriteOffSet(false, m_page->OffSetY());
    } catch (const QmError &error) {
        showMessage(error.message());
    }
    return true;
}

void TfrmMain::imgCancelClick()
{
    if (!m_editing)
        return;
    const UpdatesLock lock(this, true);
    m_page->setFocus();
    m_page->SetEditMode(false);
    m_page->ShowRulers(false);
    OpenLink(m_current);
    m_editing = 0;
    UpdateCommandStates();
    PaintBackground(false);
}

void TfrmMain::mniRefreshClick()
{
    LoadDeskImage();
    PaintBackground(true);
    LoadModalTree();
    FormShow();
    try {
        LoadStore();
    } catch (const QmError &error) {
        showMessage(error.message());
    }
    UpdateCommandStates();
}

void TfrmMain::mniShowDlgClick()
{
    try {
        qm::WritePrintSwitch(QStringLiteral("Print"), mniShowDlg->isChecked());
    } catch (const QmError &error) {
        showMessage(error.message());
    }
}

void TfrmMain::mniShowZeroDlgClick()
{
    try {
        qm::WritePrintSwitch(QStringLiteral("PrintZero"), mniShowZeroDlg->isChecked());
    } catch (const QmError &error) {
        showMessage(error.message());
    }
}

void TfrmMain::WritePrintSwitch(const QString &key, bool value)
{
    qm::WritePrintSwitch(key, value);
    QAction *item = key.compare(QLatin1String("PrintZero"), Qt::CaseInsensitive) == 0 ? mniShowZeroDlg : mniShowDlg;
    item->setChecked(value);
}

bool TfrmMain::askBeforePrinting(const QString &key)
{
    if (!ReadPrintSwitch(key))
        return true;
    TfrmPrintDlg prompt(
        key, [this](const QString &switchKey, bool value) { WritePrintSwitch(switchKey, value); },
        QPrinterInfo::availablePrinterNames(), this);
    return prompt.exec() == QDialog::Accepted;
}

void TfrmMain::mniPrintClick()
{
    try {
        if (!askBeforePrinting(QStringLiteral("Print")))
            return;
        PrintPage(*m_page);
    } catch (const QmError &error) {
        showMessage(error.message());
        return;
    }
    // The after-print step, once the job is out: bound values, then history.
    AfterPrint(*m_page);
    if (m_current)
        RecordPrint();
}

void TfrmMain::RecordPrint()
{
    // The print history keeps a snapshot of the printed template and its
    // print records; the history store has no writer yet, so a print leaves
    // no record.
}

void TfrmMain::mniPrintZeroClick()
{
    try {
        if (!askBeforePrinting(QStringLiteral("PrintZero")))
            return;
        PrintCalibrationPage();
    } catch (const QmError &error) {
        showMessage(error.message());
        return;
    }
    mniOffSetClick();
}

void TfrmMain::mniOffSetClick()
{
    TfrmOffSet dialog(m_page, this);
    dialog.exec();
}

void TfrmMain::mniShowTreeClick()
{
    const UpdatesLock lock(this, true);
    m_sideBar->setVisible(!mniShowTree->isChecked());
    try {
        WriteTreeShow(mniShowTree->isChecked());
    } catch (const QmError &error) {
        showMessage(error.message());
    }
    FormResize();
}

void TfrmMain::mniN7Click()
{
    TAboutBox about(this);
    about.exec();
}

void TfrmMain::mniN8Click()
{
    openHelp();
}

void TfrmMain::mniN9Click()
{
    CallFeedbackPlugin(static_cast<quintptr>(winId()), FeedbackMode::Menu);
}

// ------------------------------------------------------------ library

TNavBarGroup *TfrmMain::AddKindGroup(const QString &caption)
{
    return m_sideBar->AddGroup(caption, 1);
}

TNavBarLink *TfrmMain::AddTemplateLink(TNavBarGroup *group, const QDomElement &item)
{
    return m_sideBar->AddLink(group, ModalTree::Caption(item), 3, item);
}

bool TfrmMain::IsFixedKind(const TNavBarGroup *group) const
{
    return !group || ModalTree::IsFixed(group->kind);
}

TNavBarGroup *TfrmMain::groupOfKind(const QDomElement &kind) const
{
    if (kind.isNull())
        return nullptr;
    for (TNavBarGroup *group : m_sideBar->Groups())
        if (group->kind == kind)
            return group;
    return nullptr;
}

void TfrmMain::showFixedGroupWhenUsed()
{
    if (m_fixedGroup)
        m_sideBar->SetGroupVisible(m_fixedGroup, !m_fixedGroup->links.isEmpty());
}

void TfrmMain::removeLink(TNavBarLink *link)
{
    if (m_current == link)
        m_current = nullptr;
    if (m_menuLink == link)
        m_menuLink = nullptr;
    m_sideBar->RemoveLink(link);
}

void TfrmMain::LoadModalTree()
{
    ModalTree loaded;
    try {
        loaded.Load();
    } catch (const QmError &error) {
        showMessage(error.message());
        return;
    }
    m_library = loaded;
    m_sideBar->BeginUpdate();
    const QList<TNavBarGroup *> groups = m_sideBar->Groups();
    for (auto group = groups.crbegin(); group != groups.crend(); ++group)
        if (*group != m_recentGroup)
            m_sideBar->RemoveGroup(*group);
    m_fixedGroup = nullptr;
    m_current = nullptr;
    m_menuKind = nullptr;
    m_menuLink = nullptr;
    for (const QDomElement &kind : m_library.Kinds()) {
        TNavBarGroup *group = m_sideBar->AddGroup(ModalTree::Caption(kind), ModalTree::IsFixed(kind) ? 2 : 1);
        group->kind = kind;
        for (const QDomElement &item : ModalTree::Items(kind))
            AddTemplateLink(group, item);
    }
    m_fixedGroup = groupOfKind(m_library.FixedKind());
    showFixedGroupWhenUsed();
    m_sideBar->EndUpdate();
}

void TfrmMain::OpenLink(TNavBarLink *link)
{
    m_current = link;
    if (!link)
        return;
    try {
        m_page->LoadDocument(ModalTree::DocumentPath(ModalTree::File(link->item)));
    } catch (const QmError &error) {
        showMessage(error.message());
    }
}

void TfrmMain::FormShow()
{
    for (TNavBarGroup *group : m_sideBar->Groups()) {
        if (group == m_recentGroup || group->links.isEmpty())
            continue;
        m_sideBar->SetExpanded(group, true);
        m_sideBar->SelectLink(group, group->links.first());
        OpenLink(group->links.first());
        return;
    }
}

void TfrmMain::dxSideBarContextMenu(const QPoint &globalPosition)
{
    const QPoint point = m_sideBar->mapFromGlobal(globalPosition);
    TNavBarGroup *kind = m_sideBar->GroupHeaderAt(point);
    if (!kind)
        kind = m_sideBar->GroupAreaAt(point);
    // The recent prints have a menu of their own.
    if (kind && kind == m_recentGroup)
        return;
    m_menuKind = kind;
    m_menuLink = m_sideBar->LinkAt(point);
    const bool libraryKind = !IsFixedKind(m_menuKind);
    btnDelKind->setEnabled(libraryKind);
    btnNewItem->setEnabled(libraryKind);
    btnEditItem->setEnabled(m_menuLink && libraryKind);
    btnDelItem->setEnabled(m_menuLink);
    btnDelItem->setText(IsFixedKind(m_menuKind) ? QStringLiteral("删除常用") : QStringLiteral("删除模板"));
    btnToFiexd->setEnabled(m_menuLink && libraryKind && !m_library.FixedKind().isNull());
    btnEditName->setEnabled(m_menuKind || m_menuLink);
    btnItemSaveAs->setEnabled(m_menuLink);
    btnInsertItem->setEnabled(libraryKind);
    pmnModalTree->popup(globalPosition);
}

void TfrmMain::btnNewKindClick()
{
    QString name;
    if (!askName(QStringLiteral("新增分类"), name))
        return;
    TNavBarGroup *group = AddKindGroup(name);
    group->kind = m_library.AddKind(name);
    saveIndex();
}

void TfrmMain::btnDelKindClick()
{
    TNavBarGroup *group = m_menuKind;
    if (!group)
        return;
    if (!group->links.isEmpty()) {
        showMessage(QStringLiteral("该分类下存在模板，不能删除该分类！"));
        return;
    }
    ModalTree::Remove(group->kind);
    saveIndex();
    m_menuKind = nullptr;
    m_sideBar->RemoveGroup(group);
}

void TfrmMain::btnNewItemClick()
{
    TNavBarGroup *group = m_menuKind;
    QString name;
    if (!group || !askName(QStringLiteral("新建模板"), name))
        return;
    m_page->ClearPage();
    const QString file = NewID();
    const QDomElement item = ModalTree::AddItem(group->kind, name, file);
    saveIndex();
    // The new template exists on disk at once, also if its editing is
    // cancelled.
    SaveTemplate(file);
    m_sideBar->SetExpanded(group, true);
    TNavBarLink *link = AddTemplateLink(group, item);
    m_sideBar->SelectLink(group, link);
    m_current = link;
    EnterEditMode(1);
}

void TfrmMain::btnEditItemClick()
{
    TNavBarLink *link = m_menuLink;
    if (!link)
        return;
    if (link != m_current)
        OpenLink(link);
    EnterEditMode(2);
    m_sideBar->SelectLink(m_sideBar->GroupOf(link), link);
}

void TfrmMain::btnDelItemClick()
{
    TNavBarLink *link = m_menuLink;
    if (!link || !confirm(QStringLiteral("您确定删除 ") + link->caption + QStringLiteral(" 吗？"), true))
        return;
    if (!IsFixedKind(m_sideBar->GroupOf(link))) {
        QFile::remove(ModalTree::DocumentPath(ModalTree::File(link->item)));
        const QDomElement copy = m_library.FindFixedCopy(link->item);
        if (!copy.isNull() && m_fixedGroup) {
            for (TNavBarLink *fixedLink : m_fixedGroup->links)
                if (fixedLink->item == copy) {
                    // The page must not go on showing a template that no
                    // longer exists as if it were still open.
                    if (fixedLink == m_current)
                        m_page->ClearPage();
                    removeLink(fixedLink);
                    break;
                }
        }
        if (!copy.isNull())
            ModalTree::Remove(copy);
    }
    ModalTree::Remove(link->item);
    saveIndex();
    if (link == m_current)
        deleteCurrentLink(link);
    else
        removeLink(link);
    showFixedGroupWhenUsed();
}

void TfrmMain::deleteCurrentLink(TNavBarLink *link)
{
    TNavBarGroup *group = m_sideBar->GroupOf(link);
    const qsizetype index = group->links.indexOf(link);
    if (index == 0) {
        removeLink(link);
        m_sideBar->SelectLink(group, group->links.value(0));
    } else {
        m_sideBar->SelectLink(group, group->links.at(index - 1));
        removeLink(link);
    }
    if (group->selected) {
        OpenLink(group->selected);
    } else {
        m_current = nullptr;
        m_page->ClearPage();
    }
}

void TfrmMain::btnToFiexdClick()
{
    TNavBarLink *link = m_menuLink;
    if (!link || !m_library.FindFixedCopy(link->item).isNull())
        return;
    const QDomElement copy = m_library.AddFixedCopy(m_sideBar->GroupOf(link)->kind, link->item);
    if (copy.isNull())
        return;
    saveIndex();
    if (m_fixedGroup) {
        AddTemplateLink(m_fixedGroup, copy);
        m_sideBar->SetGroupVisible(m_fixedGroup, true);
    }
}

void TfrmMain::btnEditNameClick()
{
    TNavBarLink *link = m_menuLink;
    TNavBarGroup *group = m_menuKind;
    if (!link && !group)
        return;
    QString name = link ? link->caption : group->caption;
    if (!askName(QStringLiteral("修改"), name))
        return;
    if (link) {
        ModalTree::Rename(link->item, name);
        m_sideBar->SetCaption(link, name);
    } else {
        ModalTree::Rename(group->kind, name);
        m_sideBar->SetCaption(group, name);
    }
    saveIndex();
}

void TfrmMain::btnItemSaveAsClick()
{
    TNavBarLink *link = m_menuLink;
    if (!link)
        return;
    QFileDialog dlgSaveModal(this, QStringLiteral("导出模板"));
    dlgSaveModal.setObjectName(QStringLiteral("dlgSaveModal"));
    dlgSaveModal.setAcceptMode(QFileDialog::AcceptSave);
    dlgSaveModal.setNameFilter(QStringLiteral("*.xml"));
    dlgSaveModal.setDefaultSuffix(QStringLiteral("xml"));
    dlgSaveModal.selectFile(link->caption);
    if (dlgSaveModal.exec() != QDialog::Accepted || dlgSaveModal.selectedFiles().isEmpty())
        return;
    const QString source = ModalTree::DocumentPath(ModalTree::File(link->item));
    if (!QFileInfo(source).isFile())
        return;
    try {
        CopyTemplateFile(source, dlgSaveModal.selectedFiles().constFirst());
    } catch (const QmError &error) {
        showMessage(error.message());
    }
}

void TfrmMain::btnInsertItemClick()
{
    TNavBarGroup *group = m_menuKind;
    if (!group)
        return;
    QFileDialog dlgInsertModal(this, QStringLiteral("导入模板"));
    dlgInsertModal.setObjectName(QStringLiteral("dlgInsertModal"));
    dlgInsertModal.setAcceptMode(QFileDialog::AcceptOpen);
    dlgInsertModal.setFileMode(QFileDialog::ExistingFile);
    dlgInsertModal.setNameFilter(QStringLiteral("*.xml"));
    if (dlgInsertModal.exec() != QDialog::Accepted || dlgInsertModal.selectedFiles().isEmpty())
        return;
    const QString path = dlgInsertModal.selectedFiles().constFirst();
    if (!QFileInfo(path).isFile())
        return;
    try {
        CheckImportableTemplate(path);
    } catch (const QmError &error) {
        showMessage(error.message());
        return;
    }
    QString name = QFileInfo(path).completeBaseName();
    if (!askName(QStringLiteral("分类：") + group->caption, name))
        return;
    const QString file = NewID();
    AddTemplateLink(group, ModalTree::AddItem(group->kind, name, file));
    saveIndex();
    try {
        CopyTemplateFile(path, ModalTree::DocumentPath(file));
    } catch (const QmError &error) {
        showMessage(error.message());
    }
}

// ------------------------------------------------------------ messages

bool TfrmMain::saveIndex()
{
    try {
        m_library.Save();
        return true;
    } catch (const QmError &error) {
        showMessage(error.message());
        return false;
    }
}

bool TfrmMain::askName(const QString &caption, QString &name)
{
    TfrmSave dialog(caption, this);
    dialog.SetText(name);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = TrimName(dialog.Text());
    return true;
}

void TfrmMain::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::Information, kHint, text, QMessageBox::Ok, this);
    box.exec();
}

bool TfrmMain::confirm(const QString &text, bool question)
{
    QMessageBox box(question ? QMessageBox::Question : QMessageBox::Information, kHint, text,
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    return box.exec() == QMessageBox::Ok;
}

} // namespace qm
