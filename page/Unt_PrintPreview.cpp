/*
 * Shows a read-only preview of a print job, one page at a time, at a chosen zoom or a zoom that
 * fits the paper's width. The source fills page m_page, and render draws it as an image at a dpi
 * derived from the zoom. Page buttons, PageUp/PageDown, zoom changes, resizes and the background
 * checkbox each go through showPage, followZoom or refresh, which redraw only when the page or
 * zoom actually changes. Print and Close end the dialog with accept or reject.
 */
#include "page/Unt_PrintPreview.h"

#include "common/Geometry.h"
#include "common/HintBox.h"
#include "common/QmError.h"
#include "page/PrintPipeline.h"
#include "page/PrintPreview.h"
#include "page/Unt_Page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qm {

namespace {

// The background picture shows faintly, so that the values stand out.
constexpr qreal kFaintBackground = 0.35;
// Bounds, in percent, for the fit-to-width zoom.
constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 400;
// Room around the paper in the view, in screen pixels.
constexpr int kPaperMargin = 12;

// First zoom entry. It carries no item data, and wantedZoom uses that to tell it from the fixed
// percentages, which carry their value.
const QString kFitWidth = QStringLiteral("适合宽度");
const QList<int> kZooms{50, 75, 100, 125, 150, 200, 300};

QString millimetres(double mm)
{
    // The 'g' format with 15 digits drops trailing zeros: 210 becomes "210" and 210.5 becomes
    // "210.5".
    return QString::number(mm, 'g', 15);
}

// Most of the main window, also when a dialog over it (the batch print)
// opens the preview.
QSize previewSize(const QWidget *parent)
{
    // Walks up to the top-level widget so that a dialog over the main window still sizes the
    // preview by the window. With no parent, a fixed 1000 × 720 is used.
    const QWidget *outermost = parent;
    while (outermost && outermost->parentWidget())
        outermost = outermost->parentWidget();
    return outermost ? outermost->size() * 0.85 : QSize(1000, 720);
}

} // namespace

TfrmPrintPreview::TfrmPrintPreview(PreviewSource &source, QWidget *parent)
    : QDialog(parent)
    , m_source(source)
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    pnlPaper = new QScrollArea(this);
    pnlPaper->setObjectName(QStringLiteral("pnlPaper"));
    pnlPaper->setBackgroundRole(QPalette::Dark);
    pnlPaper->setAlignment(Qt::AlignCenter);
    imgPaper = new QLabel(pnlPaper);
    imgPaper->setObjectName(QStringLiteral("imgPaper"));
    imgPaper->setFrameShape(QFrame::Box);
    pnlPaper->setWidget(imgPaper);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(createToolBar());
    layout->addWidget(pnlPaper, 1);

    // Every page is one of the same template: one paper width to fit.
    m_paperWidthMM = m_source.FillPage(0).MMWidth();

    // The size is set and the layout activated first, so that pnlPaper has its real width when
    // fittingZoom reads it.
    resize(previewSize(parent));
    layout->activate();
    updatePageControls();
    // m_zoom is set directly and render is called here, because followZoom would skip drawing when
    // the zoom happens to equal the initial m_zoom.
    m_zoom = wantedZoom();
    render();
}

QHBoxLayout *TfrmPrintPreview::createToolBar()
{
    auto *bar = new QHBoxLayout;
    const auto button = [this, bar](const QString &name, const QString &caption) {
        auto *pushButton = new QPushButton(caption, this);
        pushButton->setObjectName(name);
        // Without autoDefault, Enter does not press Print or another button.
        pushButton->setAutoDefault(false);
        bar->addWidget(pushButton);
        return pushButton;
    };
    btnPrint = button(QStringLiteral("btnPrint"), QStringLiteral("打印"));
    cbbZoom = new QComboBox(this);
    cbbZoom->setObjectName(QStringLiteral("cbbZoom"));
    cbbZoom->addItem(kFitWidth);
    for (const int zoom : kZooms)
        cbbZoom->addItem(QStringLiteral("%1%").arg(zoom), zoom);
    bar->addWidget(cbbZoom);
    ckbBackground = new QCheckBox(QStringLiteral("显示底图"), this);
    ckbBackground->setObjectName(QStringLiteral("ckbBackground"));
    ckbBackground->setChecked(true);
    bar->addWidget(ckbBackground);
    btnPrior = button(QStringLiteral("btnPrior"), QStringLiteral("上一页"));
    lblPage = new QLabel(this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(lblPage);
    btnNext = button(QStringLiteral("btnNext"), QStringLiteral("下一页"));
    bar->addStretch();
    lblPaper = new QLabel(this);
    lblPaper->setObjectName(QStringLiteral("lblPaper"));
    bar->addWidget(lblPaper);
    btnClose = button(QStringLiteral("btnClose"), QStringLiteral("关闭"));

    connect(btnPrint, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbbZoom, &QComboBox::currentIndexChanged, this, &TfrmPrintPreview::followZoom);
    connect(ckbBackground, &QCheckBox::clicked, this, &TfrmPrintPreview::refresh);
    connect(btnPrior, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    return bar;
}

void TfrmPrintPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A fixed percentage is unaffected by a resize, so followZoom redraws only when fit-to-width
    // gives a new value.
    followZoom();
}

void TfrmPrintPreview::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_PageUp)
        showPage(m_page - 1);
    else if (event->key() == Qt::Key_PageDown)
        showPage(m_page + 1);
    else
        QDialog::keyPressEvent(event);
}

void TfrmPrintPreview::showPage(int index)
{
    // Out-of-range requests, such as PageUp on the first page, and the current page are ignored
    // without redrawing.
    if (index < 0 || index >= m_source.PageCount() || index == m_page)
        return;
    m_page = index;
    updatePageControls();
    refresh();
}

void TfrmPrintPreview::updatePageControls()
{
    const int count = m_source.PageCount();
    for (QWidget *control : {static_cast<QWidget *>(btnPrior), static_cast<QWidget *>(lblPage),
                             static_cast<QWidget *>(btnNext)})
        control->setVisible(count > 1);
    btnPrior->setEnabled(m_page > 0);
    btnNext->setEnabled(m_page + 1 < count);
    lblPage->setText(QStringLiteral("第 %1 页，共 %2 页").arg(m_page + 1).arg(count));
}

int TfrmPrintPreview::wantedZoom() const
{
    const QVariant chosen = cbbZoom->currentData();
    return chosen.isValid() ? chosen.toInt() : fittingZoom();
}

// The paper's width fills the view, the room of a vertical scroll bar kept
// free, so that a bar coming or going does not change the fit.
int TfrmPrintPreview::fittingZoom() const
{
    // Example: realWidth 500 px and room 750 px give int(750 × 100 / 500) = 150%. A room of 30 px
    // gives 6, which is raised to kMinZoom, 10. If either value is not positive, 100% is used.
    const double realWidth = MMToPixels(logicalDpiX(), m_paperWidthMM);
    const int room = pnlPaper->width() - 2 * pnlPaper->frameWidth() - pnlPaper->verticalScrollBar()->sizeHint().width()
        - 2 * kPaperMargin;
    if (realWidth <= 0 || room <= 0)
        return 100;
    return qBound(kMinZoom, int(room * 100 / realWidth), kMaxZoom);
}

void TfrmPrintPreview::followZoom()
{
    const int zoom = wantedZoom();
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    refresh();
}

void TfrmPrintPreview::render()
{
    const TfrmPage &page = m_source.FillPage(m_page);
    const qreal ratio = devicePixelRatioF();
    // The image is drawn at device pixels. For example, 96 dpi at 150% with ratio 2 gives 288 dpi,
    // and the dpi is never less than 1.
    const int dpi = qMax(1, qRound(logicalDpiX() * m_zoom / 100.0 * ratio));
    const qreal background = ckbBackground->isChecked() ? kFaintBackground : 0;
    // The printer's scale correction makes up for its own feed: on paper the
    // values land unstretched, as shown without it.
    PrintJob job = PrintJobOf(page);
    // Only the scale is reset; the job's other values, offsets included, are drawn as printed.
    job.scaleX = job.scaleY = 1;
    m_picture = PaperPicture(page, job, dpi, background);
    QPixmap shown = QPixmap::fromImage(m_picture);
    // With the device pixel ratio set on the pixmap, the high-dpi image shows at its logical size
    // on screen.
    shown.setDevicePixelRatio(ratio);
    imgPaper->setPixmap(shown);
    imgPaper->adjustSize();
    lblPaper->setText(QStringLiteral("纸张 %1 × %2 毫米　%3%")
                          .arg(millimetres(page.MMWidth()), millimetres(page.MMHeight()))
                          .arg(m_zoom));
}

void TfrmPrintPreview::refresh()
{
    // Errors from drawing are shown as a hint, and the picture shown before stays in place.
    try {
        render();
    } catch (const QmError &error) {
        ShowHint(this, error.message());
    }
}

} // namespace qm
