#pragma once
#include <QDialog>
#include <QImage>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace qm {

class TfrmPage;

// The pages a preview shows: filled pages of one template, any number of
// them, each filled only when it is shown.
class PreviewSource {
public:
    virtual ~PreviewSource() = default;
    virtual int PageCount() const = 0;
    // Puts the values of page `index` (0 is the first) on the template page
    // and returns that page, ready to render. Throws QmError when a value
    // does not fit its field.
    virtual const TfrmPage &FillPage(int index) = 0;
};

// The page as the clerk filled it: one page.
class FilledPage : public PreviewSource {
public:
    explicit FilledPage(const TfrmPage &page)
        : m_page(page)
    {
    }
    int PageCount() const override { return 1; }
    const TfrmPage &FillPage(int) override { return m_page; }

private:
    const TfrmPage &m_page;
};

// Print preview ("打印预览"): each page as the printer puts it on paper, at
// the paper's size, the values where the page's offsets place them; the
// template's background picture faintly behind them when switched on. Zoom
// 100% is the paper's real size on the screen. The shown page is drawn once
// per page, zoom and background switch. "打印" closes the dialog accepted:
// the caller then prints what the source holds.
class TfrmPrintPreview : public QDialog {
    Q_OBJECT
public:
    // Shows the first page fitted to the width. Throws QmError when it
    // cannot be drawn.
    explicit TfrmPrintPreview(PreviewSource &source, QWidget *parent = nullptr);

    // The shown page (0 is the first) and its picture.
    int CurrentPage() const { return m_page; }
    const QImage &Picture() const { return m_picture; }
    // The zoom in percent of the real size.
    int Zoom() const { return m_zoom; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QHBoxLayout *createToolBar();
    void showPage(int index);
    // The zoom the zoom list asks for; fitting the width follows the window.
    int wantedZoom() const;
    int fittingZoom() const;
    void followZoom();
    // Draws the shown page at the zoom; throws QmError when it cannot.
    void render();
    // render() for the clerk's commands: a page that cannot be drawn is
    // named in a message, and the picture stays as it was.
    void refresh();
    void updatePageControls();

    PreviewSource &m_source;
    int m_page = 0;
    int m_zoom = 100;
    double m_paperWidthMM = 0;
    QImage m_picture;
    QPushButton *btnPrint = nullptr;
    QComboBox *cbbZoom = nullptr;
    QCheckBox *ckbBackground = nullptr;
    QPushButton *btnPrior = nullptr;
    QLabel *lblPage = nullptr;
    QPushButton *btnNext = nullptr;
    QLabel *lblPaper = nullptr;
    QPushButton *btnClose = nullptr;
    QScrollArea *pnlPaper = nullptr;
    QLabel *imgPaper = nullptr;
};

} // namespace qm
