#pragma once
#include "library/ModalTree.h"

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace qm {

class HistoryFile;
class TdxSideBar;
class TfrmAttrSet;
class TfrmObjectList;
class TPageDesign;
class TfrmPage;
class TImageBtn;
struct TNavBarGroup;
struct TNavBarLink;

// Where a point of the borderless window sizes it (the non-client hit test).
enum class HitArea { Client, Left, Right, Top, Bottom, TopLeft, BottomLeft, BottomRight };

// The hit test of the window's edges, from a point and the window's bounds,
// both in screen coordinates. There is no top-right corner: that corner sizes
// the right edge.
HitArea WMNCHitTest(int x, int y, const QRect &bounds);

// The program's one main window: its own title bar with the menu and command
// icons, the library side bar, and the view area with the template page, all
// over one continuous desk picture.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Reads "DeskImage/Desk1.jpg" from the program folder.
    void LoadDeskImage();
    const QImage &deskImage() const { return m_deskImage; }

    TfrmPage *Page() const { return m_page; }
    TdxSideBar *SideBar() const { return m_sideBar; }
    TfrmAttrSet *AttrSet() const { return frmAttrSet; }
    TfrmObjectList *ObjectList() const { return frmObjectList; }
    TPageDesign *Design() const { return m_design; }
    // The side bar link whose template the page shows; null for none.
    TNavBarLink *CurrentTemplate() const { return m_current; }
    TNavBarGroup *FixedKindGroup() const { return m_fixedGroup; }
    // 0 while no template is being edited.
    int EditingFlag() const { return m_editing; }

    // The library into the side bar; a file that cannot be read is shown in
    // a message and the side bar keeps what it showed.
    void LoadModalTree();
    // A template link opens its template and makes it the current one; a
    // recent print link opens its snapshot, and there is no current
    // template then.
    void OpenLink(TNavBarLink *link);
    // The recent prints from History.xml into their group, which shows only
    // while it has links; a file that cannot be read is shown in a message.
    void LoadNearHistory();
    // Keeps the print of the current template in the print history, then
    // shows it among the recent prints; the print command calls it once the
    // page has printed. Without a current template nothing is kept.
    void RecordPrint();
    TNavBarGroup *RecentGroup() const { return brgrpPrintNear; }
    // Opens the first template of the first kind that has one.
    void FormShow();
    // "还原" with the backup file already chosen, as a double-click on one
    // in the file manager asks.
    void RestoreFrom(const QString &backup);
    void UpdateCommandStates();
    void PaintBackground(bool lock);
    // Writes [PrintSet] "Print" or "PrintZero" at once and ticks the matching
    // menu item. Throws QmError naming the file when it cannot be written.
    void WritePrintSwitch(const QString &key, bool value);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createTitleBar();
    void createMenu();
    QAction *addMenuItem(QMenu *menu, const QString &name, const QString &caption, void (TfrmMain::*handler)());
    QAction *addCheckItem(QMenu *menu, const QString &name, const QString &caption, void (TfrmMain::*handler)());
    void createUndoItems();
    void createCaptionButtons();
    void createSideBar();
    void createView();
    void createLibraryMenu();
    TImageBtn *createIcon(const QString &name, const QString &hint, void (TfrmMain::*handler)());

    QPixmap picture(const QString &file) const;
    void showMaxRestorePicture(bool hot);
    void applyBorder();
    void PlaceCaptionButtons();
    void FormResize();
    void pnlViewResize();
    // The status area below the view: the page's zoom and its two commands.
    void createStatusArea();
    void showZoom(double zoom);
    void readMenuSwitches();

    // Keyboard, wheel and edge sizing, seen before the focused control.
    bool ApplicationEvents1Message(QObject *watched, QEvent *event);
    bool FormKeyDown(QKeyEvent *event);
    bool zoomKey(const QKeyEvent *event);
    bool handleEdgeSizing(QEvent *event);
    bool handleTitleMouse(QEvent *event);
    void openHelp();
    void EnterEditMode(int flag);

    // Commands of the main menu.
    void imgSaveClick();
    // Writes the page as the template `file` of the library, then the page's
    // offsets to Cfg.ini; false when the template could not be written.
    bool SaveTemplate(const QString &file);
    void imgCancelClick();
    void mniBackClick();
    void mniRefreshClick();
    void mniShowDlgClick();
    void mniShowZeroDlgClick();
    void mniShowTreeClick();
    // The data objects, kept by the clerk.
    void mniN4Click();
    void mniOffSetClick();

    // Printing: the prompt (when its switch is on), then the page or the
    // calibration page on the printer.
    bool askBeforePrinting(const QString &key);
    // The page when it shows a template (from the library or a print's
    // snapshot), null when it shows none.
    const TfrmPage *shownTemplate() const;
    void mniPrintClick();
    // Prints the page after the prompt and, with `checkArea`, the warning
    // about fields outside the printable area; then the after-print step.
    void printFilledPage(bool checkArea);
    // True when no field falls outside the printer's printable area or
    // prints wider than its box, or the clerk goes on all the same after
    // the warnings naming them.
    bool acceptPrintableArea();
    // The page as it will print; 打印 in it prints the page.
    void mniPreviewClick();
    // The filled page as a PDF file the clerk names, with or without the
    // background picture.
    void mniExportPdfClick();
    void mniPrintZeroClick();
    // The calibration page on the current printer, then the offset dialog.
    void calibrateCurrentPrinter();
    // The offset dialog, on the current printer.
    void openOffsetDialog();
    // Prints the records of a spreadsheet on the page's template.
    void mniBatchPrintClick();
    void mniN7Click();
    void mniN8Click();
    void mniN9Click();

    // The library: side bar model and context menu commands.
    TNavBarGroup *AddKindGroup(const QString &caption);
    TNavBarLink *AddTemplateLink(TNavBarGroup *group, const QDomElement &item);
    bool IsFixedKind(const TNavBarGroup *group) const;
    TNavBarGroup *groupOfKind(const QDomElement &kind) const;
    void removeLink(TNavBarLink *link);
    void showFixedGroupWhenUsed();
    void dxSideBarContextMenu(const QPoint &globalPosition);
    void btnNewKindClick();
    void btnDelKindClick();
    void btnNewItemClick();
    void btnEditItemClick();
    void btnDelItemClick();
    void btnToFiexdClick();
    void btnEditNameClick();
    void btnItemSaveAsClick();
    void btnInsertItemClick();
    void btnCopyClick();
    void btn1Click();
    void deleteCurrentLink(TNavBarLink *link);
    void removeGroup(TNavBarGroup *group);

    // Recent prints and the print history.
    void createRecentMenu();
    void recentMenu(const QPoint &globalPosition);
    void removeRecentLinks();
    void showSnapshot(const QString &file);
    void previewSnapshot(const QString &file);
    void RemoveRecentEntries(const QString &file, HistoryFile &history);
    void btnAllHistoryClick();
    void btnDelAllNearClick();
    void dxSideBarLinkHotTrack(TNavBarLink *link);
    void dxSideBarMouseLeave();

    // False, saying why, while the index may not be saved: the library
    // commands, which save it at once, then change nothing.
    bool libraryChangeable();
    bool saveIndex();
    bool askName(const QString &caption, QString &name);
    void showMessage(const QString &text);
    bool confirm(const QString &text, bool question);

    QWidget *pnlTitle = nullptr;
    QLabel *imgTitle = nullptr;
    QLabel *imgLogo = nullptr;
    TImageBtn *imgSave = nullptr;
    TImageBtn *imgCancel = nullptr;
    TImageBtn *imgPrint = nullptr;
    TImageBtn *imgPrintZero = nullptr;
    TImageBtn *imgHistory = nullptr;
    QToolBar *tlbMain = nullptr;
    TImageBtn *btnMin = nullptr;
    TImageBtn *btnMaxRestore = nullptr;
    TImageBtn *btnClose = nullptr;
    QWidget *pnlView = nullptr;
    QLabel *imgView = nullptr;
    QLabel *lblF1 = nullptr;
    QLabel *lblF2 = nullptr;
    QLabel *lblF3 = nullptr;
    QWidget *pnlStatus = nullptr;
    QLabel *lblZoom = nullptr;
    TdxSideBar *m_sideBar = nullptr;
    TfrmPage *m_page = nullptr;
    TfrmAttrSet *frmAttrSet = nullptr;
    TfrmObjectList *frmObjectList = nullptr;
    TPageDesign *m_design = nullptr;

    QAction *mniSave = nullptr;
    QAction *mniCancel = nullptr;
    QAction *mniBack = nullptr;
    QAction *mniRestore = nullptr;
    QAction *mniRefresh = nullptr;
    QAction *mniPrint = nullptr;
    QAction *mniPreview = nullptr;
    QAction *mniExportPdf = nullptr;
    QAction *mniPrintZero = nullptr;
    QAction *mniBatchPrint = nullptr;
    QAction *mniShowDlg = nullptr;
    QAction *mniShowZeroDlg = nullptr;
    QAction *mniShowTree = nullptr;

    QMenu *pmnModalTree = nullptr;
    QAction *btnNewKind = nullptr;
    QAction *btnDelKind = nullptr;
    QAction *btnNewItem = nullptr;
    QAction *btnEditItem = nullptr;
    QAction *btnDelItem = nullptr;
    QAction *btn1 = nullptr;
    QAction *btnToFiexd = nullptr;
    QAction *btnEditName = nullptr;
    QAction *btnCopy = nullptr;
    QAction *btnItemSaveAs = nullptr;
    QAction *btnInsertItem = nullptr;
    QMenu *pmnPrintNear = nullptr;
    QAction *btnAllHistory = nullptr;
    QAction *btnDelAllNear = nullptr;

    ModalTree m_library;
    TNavBarGroup *brgrpPrintNear = nullptr;
    // What the recent links stand for: the recent list as last read.
    QDomDocument m_recentDoc;
    TNavBarGroup *m_fixedGroup = nullptr;
    TNavBarLink *m_current = nullptr;
    TNavBarGroup *m_menuKind = nullptr;
    TNavBarLink *m_menuLink = nullptr;
    int m_editing = 0;
    bool m_shown = false;
    bool m_edgeCursor = false;

    // 0 minimise, 1 minimise hot, 2 maximise, 3 maximise hot, 4 restore,
    // 5 restore hot, 6 close, 7 close hot, 8 title.
    QList<QPixmap> imgSysBtn;
    QImage m_deskImage;
    QImage m_titleBack;
    QImage m_sideBack;
    QImage m_viewBack;
};

} // namespace qm
