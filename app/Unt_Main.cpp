/*
 * Builds and runs the program's frameless main window: a title bar with logo, icon buttons, a menu
 * bar and its own minimise, maximise and close buttons, a side bar of template groups, a view
 * holding the page, and a status area with the zoom. The constructor creates these parts in a
 * fixed order, then calls LoadDeskImage, LoadModalTree and LoadNearHistory and reads the menu
 * switches from the settings. FormResize places every area by hand inside contentsRect, and
 * PaintBackground then cuts one scaled desk picture into the backgrounds of title, side bar and
 * view. UpdateCommandStates enables commands by the page's edit mode; printing passes
 * askBeforePrinting, acceptPrintableArea and PrintPage before the print is recorded, and failures
 * arrive as QmError and are shown as hints.
 */
#include "app/Unt_Main.h"

#include "app/Frm_About.h"
#include "app/Plaudo.h"
#include "app/TImageBtn.h"
#include "app/Unt_BatchPrint.h"
#include "app/Unt_NewNavBarView.h"
#include "common/HintBox.h"
#include "common/NewID.h"
#include "common/ProgramFolder.h"
#include "common/QmError.h"
#include "common/Settings.h"
#include "common/UpdatesLock.h"
#include "controls/FieldCaption.h"
#include "designer/ObjectList.h"
#include "designer/PageDesign.h"
#include "designer/Unt_AttrSet.h"
#include "objects/Unt_ChooseTarget.h"
#include "page/PrintPipeline.h"
#include "page/Unt_BackAndRes.h"
#include "page/PrintPreview.h"
#include "page/Unt_Page.h"
#include "page/Unt_PageOffSet.h"
#include "page/Unt_PrintDlg.h"
#include "page/Unt_PrintPreview.h"
#include "targets/TargetStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDate>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace qm {

namespace {

// Pixel sizes of the hand-made layout: title height, side bar width, top, size and spacing of the
// title icons, spacing of the caption buttons and status height.
constexpr int kTitleHeight = 55;
constexpr int kSideBarWidth = 215;
constexpr int kIconTop = 27;
constexpr int kIconSize = 24;
constexpr int kIconGap = 14;
constexpr int kCaptionButtonGap = 2;
constexpr int kStatusHeight = 22;

// %1 takes the captions of the fields concerned, or the refused barcodes one per line.
const QString kWiderThanTheFields = QStringLiteral("字段 %1 的内容比字段宽，会印到字段外面。\n是否继续？");
const QString kBarcodesLeftOut = QStringLiteral("%1\n这些条码不打印。\n是否继续？");

} // namespace

// ------------------------------------------------------------------ creation

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Qm418套打"));
    setMinimumSize(800, 600);
    // The height is capped at the primary screen's available height, so the frameless window
    // cannot grow past the screen's usable area.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setMaximumHeight(screen->availableGeometry().height());
    // imgSysBtn's indices follow this list: 0 and 1 minimise, 2 and 3 maximise, 4 and 5 restore, 6
    // and 7 close, each pair normal then hovered, and 8 the title picture PaintBackground draws.
    for (const char *file : {"Min1.png", "Min2.png", "Max1.png", "Max2.png", "Res1.png", "Res2.png", "Close1.png",
                             "Close2.png", "Title.png"})
        imgSysBtn << picture(QLatin1String(file));

    // Order matters: createView makes m_page, m_design and frmAttrSet, which createStatusArea and
    // createUndoItems use, and createUndoItems also needs the file menu from createTitleBar.
    applyBorder();
    createTitleBar();
    createSideBar();
    createView();
    createStatusArea();
    createUndoItems();
    createLibraryMenu();
    createRecentMenu();
    LoadDeskImage();
    LoadModalTree();
    LoadNearHistory();
    readMenuSwitches();
    UpdateCommandStates();
    // An application-wide filter sees the events of every widget; the destructor removes it again.
    qApp->installEventFilter(this);
}

TfrmMain::~TfrmMain()
{
    // The filter must not see the events of children being destroyed.
    qApp->removeEventFilter(this);
    // An application override cursor still set while m_edgeCursor is set is popped, so the cursor
    // does not outlive the window.
    if (m_edgeCursor)
        QGuiApplication::restoreOverrideCursor();
}

QPixmap TfrmMain::picture(const QString &file) const
{
    // Pictures are read from Pic/ under the program folder; a missing file gives a null pixmap.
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
    // The logo is stretched over 335 by 55 pixels and lets clicks through to the title beneath it.
    imgLogo->setGeometry(0, 0, 335, kTitleHeight);
    imgLogo->setScaledContents(true);
    imgLogo->setPixmap(picture(QStringLiteral("Logo.png")));
    imgLogo->setAttribute(Qt::WA_TransparentForMouseEvents);

    imgSave = createIcon(QStringLiteral("imgSave"), QStringLiteral("保存"), &TfrmMain::imgSaveClick);
    imgCancel = createIcon(QStringLiteral("imgCancel"), QStringLiteral("取消"), &TfrmMain::imgCancelClick);
    imgPrint = createIcon(QStringLiteral("imgPrint"), QStringLiteral("打印"), &TfrmMain::mniPrintClick);
    imgPrintZero = createIcon(QStringLiteral("imgPrintZero"), QStringLiteral("打印基准点"), &TfrmMain::mniPrintZeroClick);
    imgHistory = createIcon(QStringLiteral("imgHistory"), QStringLiteral("打印历史"), &TfrmMain::btnAllHistoryClick);
    // The history can be looked at in either mode: while a template is
    // designed, its dialog leaves the page alone.
    imgHistory->SetPicture(picture(QStringLiteral("History.png")));

    createMenu();
    createCaptionButtons();
}

TImageBtn *TfrmMain::createIcon(const QString &name, const QString &hint, void (TfrmMain::*handler)())
{
    // Each icon is square, kIconSize pixels; FormResize places it.
    auto *icon = new TImageBtn(pnlTitle);
    icon->setObjectName(name);
    icon->setToolTip(hint);
    icon->setCursor(Qt::PointingHandCursor);
    icon->resize(kIconSize, kIconSize);
    connect(icon, &TImageBtn::Click, this, handler);
    return icon;
}

QAction *TfrmMain::addMenuItem(QMenu *menu, const QString &name, const QString &caption, void (TfrmMain::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, handler);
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
        // The button's name comes from the menu's: "mnuFile" gives "btnFile", mid(3) dropping the
        // first three characters.
        button->setObjectName(QStringLiteral("btn") + name.mid(3));
        button->setText(caption);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(31, 20);
        tlbMain->addWidget(button);
        // An open menu holds the mouse, so the button never hears that the
        // pointer left it meanwhile: it would stay lit after the menu closed.
        connect(menu, &QMenu::aboutToHide, button, [button] {
            if (!button->rect().contains(button->mapFromGlobal(QCursor::pos()))) {
                button->setAttribute(Qt::WA_UnderMouse, false);
                button->update();
            }
        });
        return menu;
    };

    QMenu *file = addMenu(QStringLiteral("mnuFile"), QStringLiteral("文件"));
    mniSave = addMenuItem(file, QStringLiteral("mniSave"), QStringLiteral("保存"), &TfrmMain::imgSaveClick);
    mniCancel = addMenuItem(file, QStringLiteral("mniCancel"), QStringLiteral("取消"), &TfrmMain::imgCancelClick);
    file->addSeparator();
    mniBack = addMenuItem(file, QStringLiteral("mniBack"), QStringLiteral("备份"), &TfrmMain::mniBackClick);
    // Both items go to one handler, which tells them apart by sender().
    mniRestore = addMenuItem(file, QStringLiteral("mniRestore"), QStringLiteral("还原"), &TfrmMain::mniBackClick);
    file->addSeparator();
    mniRefresh = addMenuItem(file, QStringLiteral("mniRefresh"), QStringLiteral("刷新"), &TfrmMain::mniRefreshClick);

    QMenu *print = addMenu(QStringLiteral("mnuPrint"), QStringLiteral("打印"));
    mniPrint = addMenuItem(print, QStringLiteral("mniPrint"), QStringLiteral("打印"), &TfrmMain::mniPrintClick);
    mniPreview =
        addMenuItem(print, QStringLiteral("mniPreview"), QStringLiteral("打印预览"), &TfrmMain::mniPreviewClick);
    mniExportPdf = addMenuItem(print, QStringLiteral("mniExportPdf"), QStringLiteral("导出PDF..."),
                               &TfrmMain::mniExportPdfClick);
    mniBatchPrint = addMenuItem(print, QStringLiteral("mniBatchPrint"), QStringLiteral("批量打印..."),
                                &TfrmMain::mniBatchPrintClick);
    mniPrintZero = addMenuItem(print, QStringLiteral("mniPrintZero"), QStringLiteral("打印基准点"),
                               &TfrmMain::mniPrintZeroClick);
    print->addSeparator();
    addMenuItem(print, QStringLiteral("mniHistory"), QStringLiteral("打印历史"), &TfrmMain::btnAllHistoryClick);

    QMenu *settings = addMenu(QStringLiteral("mnuSet"), QStringLiteral("设置"));
    mniShowDlg = addCheckItem(settings, QStringLiteral("mniShowDlg"), QStringLiteral("打印前提示"),
                              &TfrmMain::mniShowDlgClick);
    mniShowZeroDlg = addCheckItem(settings, QStringLiteral("mniShowZeroDlg"), QStringLiteral("打印基准点前提示"),
                                  &TfrmMain::mniShowZeroDlgClick);
    // A ticked item means the side bar is hidden.
    mniShowTree = addCheckItem(settings, QStringLiteral("mniShowTree"), QStringLiteral("隐藏操作树"),
                               &TfrmMain::mniShowTreeClick);
    settings->addSeparator();
    addMenuItem(settings, QStringLiteral("mniN4"), QStringLiteral("对象设置"), &TfrmMain::mniN4Click);
    addMenuItem(settings, QStringLiteral("mniOffSet"), QStringLiteral("偏移量设置"), &TfrmMain::mniOffSetClick);

    QMenu *help = addMenu(QStringLiteral("mnuHelp"), QStringLiteral("帮助"));
    addMenuItem(help, QStringLiteral("mniN7"), QStringLiteral("关于"), &TfrmMain::mniN7Click);
    addMenuItem(help, QStringLiteral("mniN8"), QStringLiteral("帮助"), &TfrmMain::mniN8Click);
    addMenuItem(help, QStringLiteral("mniN9"), QStringLiteral("客户反馈"), &TfrmMain::mniN9Click);
}

// Undo and redo name the step they take ("撤销 移动控件"); their keys work
// wherever the focus is in the window.
void TfrmMain::createUndoItems()
{
    // Below 保存 and 取消, in a group of their own.
    QMenu *menu = findChild<QMenu *>(QStringLiteral("mnuFile"));
    // The action after 取消, here the separator before 备份; undo and redo go in front of it. If 取消
    // were last, value() gives null and the actions are appended.
    QAction *below = menu->actions().value(menu->actions().indexOf(mniCancel) + 1);
    // The action's text is this word followed by the text of the step the stack would undo or redo
    // next.
    QAction *undo = m_design->UndoStack()->createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("mniUndo"));
    undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    QAction *redo = m_design->UndoStack()->createRedoAction(this, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("mniRedo"));
    // Redo answers to both Ctrl+Y and Ctrl+Shift+Z.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    menu->insertSeparator(below);
    for (QAction *action : {undo, redo}) {
        action->setShortcutContext(Qt::WindowShortcut);
        menu->insertAction(below, action);
        addAction(action);
    }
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

    // Hovering swaps a button to the second picture of its pair and leaving swaps it back.
    connect(btnClose, &TImageBtn::MouseEnter, this, [this] { btnClose->SetPicture(imgSysBtn.at(7)); });
    connect(btnClose, &TImageBtn::MouseLeave, this, [this] { btnClose->SetPicture(imgSysBtn.at(6)); });
    connect(btnMin, &TImageBtn::MouseEnter, this, [this] { btnMin->SetPicture(imgSysBtn.at(1)); });
    connect(btnMin, &TImageBtn::MouseLeave, this, [this] { btnMin->SetPicture(imgSysBtn.at(0)); });
    connect(btnMaxRestore, &TImageBtn::MouseEnter, this, [this] { showMaxRestorePicture(true); });
    connect(btnMaxRestore, &TImageBtn::MouseLeave, this, [this] { showMaxRestorePicture(false); });

    connect(btnClose, &TImageBtn::Click, this, &QWidget::close);
    connect(btnMin, &TImageBtn::Click, this, &QWidget::showMinimized);
    // The click only changes the window state; changeEvent then fixes picture, border and layout.
    connect(btnMaxRestore, &TImageBtn::Click, this, [this] { isMaximized() ? showNormal() : showMaximized(); });
}

void TfrmMain::showMaxRestorePicture(bool hot)
{
    // Maximised shows the restore pair (4, 5), otherwise the maximise pair (2, 3); hot picks the
    // second picture of the pair.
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
    brgrpPrintNear = m_sideBar->AddGroup(QStringLiteral("最近打印"), 0, true);
    connect(m_sideBar, &TdxSideBar::LinkClicked, this, [this](TNavBarLink *link) {
        // A clicked link is marked selected in its own group before its template is opened.
        m_sideBar->SelectLink(m_sideBar->GroupOf(link), link);
        OpenLink(link);
    });
    connect(m_sideBar, &TdxSideBar::ContextMenuRequested, this, &TfrmMain::dxSideBarContextMenu);
    connect(m_sideBar, &TdxSideBar::LinkHotTracked, this, &TfrmMain::dxSideBarLinkHotTrack);
    connect(m_sideBar, &TdxSideBar::MouseLeft, this, &TfrmMain::dxSideBarMouseLeave);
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
    frmAttrSet = new TfrmAttrSet(this);
    frmAttrSet->hide();
    // m_design works on m_page and frmAttrSet, so both must exist before it is made.
    m_design = new TPageDesign(m_page, frmAttrSet);
    frmObjectList = new TfrmObjectList(m_design, this);
    // The panel shows exactly in edit mode and takes its room from the view.
    connect(m_page, &TfrmPage::EditModeChanged, this, [this] { FormResize(); });
}

void TfrmMain::createStatusArea()
{
    pnlStatus = new QWidget(this);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(pnlStatus);
    row->setContentsMargins(6, 0, 6, 0);
    row->addStretch();
    lblZoom = new QLabel(pnlStatus);
    lblZoom->setObjectName(QStringLiteral("lblZoom"));
    lblZoom->setToolTip(QStringLiteral("缩放（Ctrl+滚轮，Ctrl+加号，Ctrl+减号）"));
    row->addWidget(lblZoom);
    // handler is auto so a member pointer and a lambda both fit; m_page is the connection's
    // context.
    const auto addButton = [&](const QString &name, const QString &caption, auto handler) {
        auto *button = new QToolButton(pnlStatus);
        button->setObjectName(name);
        button->setText(caption);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, m_page, handler);
        row->addWidget(button);
    };
    addButton(QStringLiteral("btnZoomWidth"), QStringLiteral("适合宽度"), &TfrmPage::ZoomToWidth);
    addButton(QStringLiteral("btnZoomActual"), QStringLiteral("100%"), [this] { m_page->SetZoom(1.0); });
    connect(m_page, &TfrmPage::ZoomChanged, this, &TfrmMain::showZoom);
    // The label gets its text once here; later changes arrive through ZoomChanged.
    showZoom(m_page->Zoom());
}

void TfrmMain::showZoom(double zoom)
{
    // A zoom of 1.25 shows "缩放：125%"; lround rounds half away from zero.
    lblZoom->setText(QStringLiteral("缩放：%1%").arg(std::lround(zoom * 100)));
}

void TfrmMain::LoadDeskImage()
{
    const QString path = ProgramPath(QStringLiteral("DeskImage/Desk1.jpg"));
    const QString upper = path.toUpper();
    // The format follows the extension, BMP or else JPEG; with this fixed path it is JPEG.
    const char *format = upper.endsWith(QLatin1String(".BMP")) ? "BMP" : "JPEG";
    m_deskImage.load(path, format);
}

void TfrmMain::readMenuSwitches()
{
    mniShowDlg->setChecked(ReadPrintSwitch(QStringLiteral("Print")));
    mniShowZeroDlg->setChecked(ReadPrintSwitch(QStringLiteral("PrintZero")));
    mniShowTree->setChecked(ReadTreeShow());
    const bool visible = !mniShowTree->isChecked();
    // The side bar is shown or hidden, and the layout redone, only when its visibility differs
    // from the switch, since UpdateCommandStates calls this after every mode change.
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
    // FormShow runs on the first show only; later shows, as after minimising, skip it.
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
    // After maximising or restoring, the middle button's picture, the border and the whole layout
    // follow the new state.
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
    // No frame while maximised, matching the zero margins of applyBorder; the rect shrinks by one
    // so the lines stay inside the widget.
    if (isMaximized())
        return;
    QPainter painter(this);
    painter.setPen(QColor(0x1F, 0x4E, 0x8C));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TfrmMain::PlaceCaptionButtons()
{
    const int width = pnlTitle->width();
    // Placed right to left, 2 pixels from the top and right edge: in a title 1000 wide with a
    // close button 30 wide, close starts at x 968 and the others follow leftwards with
    // kCaptionButtonGap between.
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
    // Hidden areas give their width to the view; the side bar is still placed below, but its width
    // counts only when shown.
    const int sideWidth = m_sideBar->isHidden() ? 0 : kSideBarWidth;
    const int panelWidth = frmAttrSet->isHidden() ? 0 : frmAttrSet->width();
    const int listWidth = frmObjectList->isHidden() ? 0 : frmObjectList->width();
    m_sideBar->setGeometry(area.left(), below, kSideBarWidth, area.height() - kTitleHeight);
    // Edit mode's arrangement bar lies above the view, the status area with
    // the zoom below it.
    const int viewWidth = area.width() - sideWidth - panelWidth - listWidth;
    QToolBar *arrange = m_design->ArrangeBar();
    const int arrangeHeight = arrange->isHidden() ? 0 : arrange->sizeHint().height();
    arrange->setGeometry(area.left() + sideWidth, below, viewWidth, arrangeHeight);
    // With an area 900 high and the arrangement bar hidden, the view is 900 - 55 - 0 - 22 = 823
    // high.
    const int viewHeight = area.height() - kTitleHeight - arrangeHeight - kStatusHeight;
    pnlView->setGeometry(area.left() + sideWidth, below + arrangeHeight, viewWidth, viewHeight);
    pnlStatus->setGeometry(pnlView->x(), pnlView->y() + viewHeight, viewWidth, kStatusHeight);
    // The panel sits flush right: area.right() + 1 is the area's right edge.
    frmAttrSet->setGeometry(area.right() + 1 - frmAttrSet->width(), below, frmAttrSet->width(),
                            area.height() - kTitleHeight);
    // The object list stands beside the panel, on its left.
    frmObjectList->setGeometry(frmAttrSet->x() - listWidth, below, frmObjectList->width(), area.height() - kTitleHeight);

    PlaceCaptionButtons();
    tlbMain->resize(tlbMain->sizeHint());
    // The menu bar stands left of the minimise button at its height; the icons start below it at
    // its left edge, spaced kIconGap apart.
    tlbMain->move(btnMin->x() - tlbMain->width(), btnMin->y());
    int left = tlbMain->x();
    for (TImageBtn *icon : {imgSave, imgCancel, imgPrint, imgPrintZero, imgHistory}) {
        icon->move(left, kIconTop);
        left += icon->width() + kIconGap;
    }
    m_page->ViewResized();
    // Every resize repaints the backgrounds, since each area's cut of the desk picture depends on
    // its geometry.
    PaintBackground(true);
}

void TfrmMain::pnlViewResize()
{
    imgView->setGeometry(pnlView->rect());
    // Queued, so the page adapts after the current event has been handled.
    QMetaObject::invokeMethod(m_page, &TfrmPage::ViewResized, Qt::QueuedConnection);
    const int width = pnlView->width();
    const int height = pnlView->height();
    // The key hints sit 100 pixels from the right, 130, 110 and 90 pixels from the bottom.
    lblF1->move(width - 100, height - 130);
    lblF2->move(width - 100, height - 110);
    lblF3->move(width - 100, height - 90);
}

void TfrmMain::PaintBackground(bool lock)
{
    // Nothing to draw on a window without size or without a desk picture.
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
        // The title picture is stretched over the title's cut of the desk.
        painter.drawPixmap(m_titleBack.rect(), imgSysBtn.at(8));
    }
    imgTitle->setPixmap(QPixmap::fromImage(m_titleBack));
    imgView->setPixmap(QPixmap::fromImage(m_viewBack));
    m_sideBar->SetBackground(m_sideBack);
}

// ------------------------------------------------------------ commands

void TfrmMain::EnterEditMode(int flag)
{
    m_page->setFocus();
    m_page->SetEditMode(true);
    m_page->ShowRulers(true);
    // m_editing is nonzero while a template is designed; save and cancel do nothing while it is
    // zero.
    m_editing = flag;
    UpdateCommandStates();
}

void TfrmMain::UpdateCommandStates()
{
    // Save and cancel work only in edit mode; the side bar, backup, restore, refresh and every
    // print command only outside it, each icon taking its lit or greyed picture to match.
    const bool editing = m_page->EditMode();
    m_sideBar->setEnabled(!editing);
    m_sideBar->update();
    mniSave->setEnabled(editing);
    mniCancel->setEnabled(editing);
    imgSave->setEnabled(editing);
    imgCancel->setEnabled(editing);
    imgSave->SetPicture(picture(editing ? QStringLiteral("Save.png") : QStringLiteral("Save2.png")));
    imgCancel->SetPicture(picture(editing ? QStringLiteral("Cancel.png") : QStringLiteral("Cancel2.png")));
    mniBack->setEnabled(!editing);
    mniRestore->setEnabled(!editing);
    mniRefresh->setEnabled(!editing);
    mniPrint->setEnabled(!editing);
    mniPreview->setEnabled(!editing);
    mniExportPdf->setEnabled(!editing);
    mniPrintZero->setEnabled(!editing);
    mniBatchPrint->setEnabled(!editing);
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
    // A template not yet saved has no file name and gets a new id; a failed save leaves the page
    // in edit mode.
    QString file = ModalTree::File(m_current->item);
    if (file.isEmpty())
        file = NewID();
    if (!SaveTemplate(file))
        return;
    m_page->SetEditMode(false);
    m_page->ShowRulers(false);
    // The file name goes into the library item before the index is written.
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
    // The offsets belong to the workstation: offsets changed on the page go
    // to Cfg.ini too, so that the settings and the page agree. Unchanged
    // ones are not written, so that a workstation never calibrated keeps
    // printing from each printer's own corner, and a printer with a profile
    // of its own keeps it. The template is saved whether or not the
    // settings can be written.
    PrinterProfile own;
    // ReadPrinterProfile finding a profile for the current printer means its own offsets stay and
    // the workstation's are not written.
    const bool changed = m_page->OffSetX() != ReadOffSet(true) || m_page->OffSetY() != ReadOffSet(false);
    if (changed && !ReadPrinterProfile(CurrentPrinterName(), &own)) {
        try {
            WriteOffSet(true, m_page->OffSetX());
            WriteOffSet(false, m_page->OffSetY());
        } catch (const QmError &error) {
            showMessage(error.message());
        }
    }
    return true;
}

void TfrmMain::imgCancelClick()
{
    if (!m_editing)
        return;
    // Editing is dropped by opening the current link afresh, which reloads the template from its
    // file.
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
    LoadNearHistory();
    FormShow();
    try {
        // An error from the store is shown, and the command states are still brought up to date.
        loadStore();
    } catch (const QmError &error) {
        showMessage(error.message());
    }
    UpdateCommandStates();
}

// Both "备份" and "还原" come here; the item used sets the direction. After a
// restore, whatever it did, the library is shown afresh from its file.
void TfrmMain::mniBackClick()
{
    // The two items share this handler; sender() tells which was used.
    if (sender() == mniRestore) {
        RestoreFrom(QString());
        return;
    }
    TfrmBackAndRes dialog(BackAndResMode::Backup, m_library, store(), this);
    dialog.exec();
}

void TfrmMain::RestoreFrom(const QString &backup)
{
    // Nothing happens when libraryChangeable refuses.
    if (!libraryChangeable())
        return;
    {
        // The dialog lives in its own scope, so it is gone before the library is read again.
        TfrmBackAndRes dialog(BackAndResMode::Restore, m_library, store(), this);
        if (!backup.isEmpty())
            dialog.ShowBackup(backup);
        dialog.exec();
    }
    LoadModalTree();
    FormShow();
}

void TfrmMain::mniShowDlgClick()
{
    try {
        // qm:: picks the settings function, not this window's member of the same name, since the
        // click has already set the tick.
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
    // The key is compared without case; any key other than PrintZero belongs to mniShowDlg.
    QAction *item = key.compare(QLatin1String("PrintZero"), Qt::CaseInsensitive) == 0 ? mniShowZeroDlg : mniShowDlg;
    item->setChecked(value);
}

bool TfrmMain::askBeforePrinting(const QString &key)
{
    // Before a print, a printer not calibrated yet is offered its
    // calibration page instead.
    const bool beforeAPrint = key.compare(QLatin1String("Print"), Qt::CaseInsensitive) == 0;
    return AskBeforePrinting(
        key, [this](const QString &switchKey, bool value) { WritePrintSwitch(switchKey, value); }, this,
        beforeAPrint ? std::function<void()>([this] { calibrateCurrentPrinter(); }) : std::function<void()>());
}

void TfrmMain::mniPrintClick()
{
    printFilledPage(true);
}

void TfrmMain::printFilledPage(bool checkArea)
{
    try {
        // Refusing the question, the area checks or a failing print stops here; nothing is
        // recorded.
        if (!askBeforePrinting(QStringLiteral("Print")))
            return;
        if (checkArea && !acceptPrintableArea())
            return;
        PrintPage(*m_page);
    } catch (const QmError &error) {
        showMessage(error.message());
        return;
    }
    // The after-print step, once the job is out: bound values, then history,
    // the store written once for both. The paper is printed either way, so
    // the history records it whether or not the store can be written.
    {
        const TargetStore::SaveHold hold(store());
        AfterPrint(*m_page);
        // History is written only when a library template is shown.
        if (m_current)
            RecordPrint();
    }
    try {
        store().SaveHeldChanges();
    } catch (const QmError &error) {
        showMessage(error.message());
    }
}

bool TfrmMain::acceptPrintableArea()
{
    // Three checks in turn, each of which may stop the print: fields outside the printable area,
    // contents wider than their fields, then barcodes that cannot print; the false argument shows
    // them with the information icon.
    const QList<TQmControl *> outside = FieldsOutsidePrintableArea(*m_page, PrintJobOf(*m_page));
    if (!outside.isEmpty()
        && !confirm(QStringLiteral("字段 %1 超出了打印机的可打印区域，超出的部分打印不出来。\n是否继续？")
                        .arg(FieldCaptions(outside)),
                    false))
        return false;
    const QList<TQmControl *> wide = FieldsWiderThanTheirBoxes(*m_page);
    if (!wide.isEmpty() && !confirm(kWiderThanTheFields.arg(FieldCaptions(wide)), false))
        return false;
    const QStringList refusals = BarcodeRefusals(*m_page);
    return refusals.isEmpty() || confirm(kBarcodesLeftOut.arg(refusals.join(u'\n')), false);
}

void TfrmMain::mniPreviewClick()
{
    bool print = false;
    try {
        if (!acceptPrintableArea())
            return;
        // The preview works on a filled copy of the page and returns Accepted when its print is
        // asked for.
        FilledPage source(*m_page);
        TfrmPrintPreview preview(source, this);
        print = preview.exec() == QDialog::Accepted;
    } catch (const QmError &error) {
        showMessage(error.message());
        return;
    }
    // The clerk saw the fields that fall outside before the preview came up.
    if (print)
        printFilledPage(false);
}

void TfrmMain::mniExportPdfClick()
{
    QFileDialog dlgExportPdf(this, QStringLiteral("导出PDF"));
    dlgExportPdf.setObjectName(QStringLiteral("dlgExportPdf"));
    // Qt's own dialog, which takes the background switch below its fields.
    dlgExportPdf.setOption(QFileDialog::DontUseNativeDialog);
    dlgExportPdf.setAcceptMode(QFileDialog::AcceptSave);
    dlgExportPdf.setNameFilter(QStringLiteral("*.pdf"));
    dlgExportPdf.setDefaultSuffix(QStringLiteral("pdf"));
    // The suggested file name comes from the current template's caption, or none, and today's
    // date.
    dlgExportPdf.selectFile(PdfFileName(m_current ? m_current->caption : QString(), QDate::currentDate()));
    auto *ckbBackground = new QCheckBox(QStringLiteral("包含底图"), &dlgExportPdf);
    ckbBackground->setObjectName(QStringLiteral("ckbBackground"));
    // The checkbox is added only when the dialog's layout is a grid; ticked, the form picture is
    // drawn into the PDF.
    if (auto *layout = qobject_cast<QGridLayout *>(dlgExportPdf.layout()))
        layout->addWidget(ckbBackground, layout->rowCount(), 0, 1, layout->columnCount());
    if (dlgExportPdf.exec() != QDialog::Accepted || dlgExportPdf.selectedFiles().isEmpty())
        return;
    try {
        ExportPdf(*m_page, dlgExportPdf.selectedFiles().constFirst(),
                  ckbBackground->isChecked() ? FormPicture::Drawn : FormPicture::Left);
    } catch (const QmError &error) {
        showMessage(error.message());
    }
}

const TfrmPage *TfrmMain::shownTemplate() const
{
    // The page counts as a shown template when a library item is current or the page holds any
    // control; otherwise calibration gets nullptr.
    return m_current || !m_page->ControlsInDocumentOrder().isEmpty() ? m_page : nullptr;
}

void TfrmMain::mniPrintZeroClick()
{
    try {
        if (!askBeforePrinting(QStringLiteral("PrintZero")))
            return;
    } catch (const QmError &error) {
        showMessage(error.message());
        return;
    }
    calibrateCurrentPrinter();
}

void TfrmMain::calibrateCurrentPrinter()
{
    try {
        PrintCalibrationPage(shownTemplate());
    } catch (const QmError &error) {
        showMessage(error.message());
        return;
    }
    // The offset dialog follows only a calibration page that printed.
    openOffsetDialog();
}

void TfrmMain::mniN4Click()
{
    TfrmChooseTarget dialog(this);
    dialog.Preselect(QString());
    dialog.SetMode(1);
    dialog.exec();
}

void TfrmMain::mniBatchPrintClick()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("批量打印"), QString(),
                                                      QStringLiteral("表格文件 (*.csv *.txt *.xlsx);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    Sheet sheet;
    try {
        sheet = ReadSpreadsheet(path);
    } catch (const QmError &error) {
        showMessage(error.message());
        return;
    }
    // The dialog gets the page, takes the sheet over, and gets the current library item or a null
    // element.
    TfrmBatchPrint dialog(*m_page, std::move(sheet), path, m_current ? m_current->item : QDomElement(), this);
    dialog.SetPrintSwitchWriter([this](const QString &key, bool value) { WritePrintSwitch(key, value); });
    // A template with nothing to fill gets a message and the dialog never shows.
    if (dialog.Records().Matches().isEmpty()) {
        showMessage(QStringLiteral("当前模板没有可填写的项目。"));
        return;
    }
    // The template stays in sight: the dialog keeps to the window's bottom
    // right corner, where templates seldom reach.
    const QRect area = geometry();
    // The dialog's corner sits 20 pixels in from the window's bottom right.
    dialog.move(area.right() - dialog.width() - 20, area.bottom() - dialog.height() - 20);
    dialog.exec();
    // The printed records are among the recent prints now.
    LoadNearHistory();
}

void TfrmMain::mniOffSetClick()
{
    // The dialog opens on the printer the next print goes to.
    try {
        SelectDefaultPrinter();
    } catch (const QmError &) {
        // No printer at all: the workstation's offsets are still there to set.
    }
    openOffsetDialog();
}

void TfrmMain::openOffsetDialog()
{
    TfrmOffSet dialog(m_page, this);
    // While the page is designed, its offset rows in the panel follow.
    if (dialog.exec() == QDialog::Accepted && m_page->EditMode())
        frmAttrSet->ShowOffsets(m_page->OffSetX(), m_page->OffSetY());
}

void TfrmMain::mniShowTreeClick()
{
    const UpdatesLock lock(this, true);
    // Ticked hides the side bar; the layout is redone even when the switch cannot be written.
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
    // The window handle is passed as a plain number.
    CallFeedbackPlugin(static_cast<quintptr>(winId()), FeedbackMode::Menu);
}

// ------------------------------------------------------------ messages

void TfrmMain::showMessage(const QString &text)
{
    ShowHint(this, text);
}

bool TfrmMain::confirm(const QString &text, bool question)
{
    // question chooses the question icon over the information one.
    return AskHint(this, text, question ? QMessageBox::Question : QMessageBox::Information);
}

} // namespace qm
