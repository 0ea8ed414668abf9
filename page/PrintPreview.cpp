#include "page/PrintPreview.h"

#include "common/Geometry.h"
#include "controls/TQmBarcode.h"
#include "controls/TQmImage.h"
#include "page/PrintPipeline.h"
#include "page/Unt_Page.h"

#include <QDate>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScopeGuard>

#include <climits>
#include <utility>

namespace qm {

namespace {

// Lengths along the template's axes in the device's pixels. A rotated page
// takes its x with the vertical resolution and its y with the horizontal
// one, as the placement rule does.
double alongX(const QPaintDevice &device, const PrintJob &job, double mm)
{
    return MMToPixels(&device, job.rotated ? Axis::Vertical : Axis::Horizontal, mm);
}

double alongY(const QPaintDevice &device, const PrintJob &job, double mm)
{
    return MMToPixels(&device, job.rotated ? Axis::Horizontal : Axis::Vertical, mm);
}

// The part of the paper the printer reaches, in the device's pixels from its
// drawing origin: up to the paper's far edges.
QRectF reachableArea(const TfrmPage &page, const QPaintDevice &device, const PrintJob &job)
{
    const QPointF origin = DrawingOrigin(job);
    return QRectF(0, 0, alongX(device, job, page.MMWidth() - origin.x()),
                  alongY(device, job, page.MMHeight() - origin.y()));
}

// The background picture goes through its own PrintSelf, at the place the
// job gives it, so that it lies under the values exactly as the paper form
// lies under the print.
void drawBackground(const TfrmPage &page, QPainter &painter, QPaintDevice &device, const PrintJob &job,
                    qreal opacity)
{
    painter.save();
    painter.setOpacity(opacity);
    PrintCanvas canvas{&device, &painter, job};
    for (TQmControl *control : page.ControlsInDocumentOrder())
        if (auto *picture = qobject_cast<TQmImage *>(control); picture && picture->IsBack() == 1)
            picture->PrintSelf(&canvas);
    painter.restore();
}

// Records where drawing puts ink, in device pixels, as far as the painter's
// clip lets it through. Text arrives as glyph outlines (the engine's default
// text drawing), so blanks leave no ink.
class InkEngine : public QPaintEngine {
public:
    InkEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawPath(const QPainterPath &path) override { addInk(path.boundingRect()); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        addInk(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
    }
    void drawPixmap(const QRectF &target, const QPixmap &, const QRectF &) override { addInk(target); }
    void drawImage(const QRectF &target, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        addInk(target);
    }

    // The ink since the last call; null when nothing was drawn.
    QRectF takeInk() { return std::exchange(m_ink, QRectF()); }

private:
    void addInk(const QRectF &logical)
    {
        const QTransform toDevice = painter()->combinedTransform();
        QRectF ink = toDevice.mapRect(logical);
        if (painter()->hasClipping())
            ink &= toDevice.mapRect(painter()->clipBoundingRect());
        m_ink |= ink;
    }

    QRectF m_ink;
};

// A paint device of the paper's size that only measures ink, at the layout
// resolution.
class InkDevice : public QPaintDevice {
public:
    explicit InkDevice(const QSizeF &paperMM)
        : m_paperMM(paperMM)
    {
    }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QRectF takeInk() { return m_engine.takeInk(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return qRound(MMToPixels(kLayoutDpi, m_paperMM.width()));
        case PdmHeight: return qRound(MMToPixels(kLayoutDpi, m_paperMM.height()));
        case PdmWidthMM: return qRound(m_paperMM.width());
        case PdmHeightMM: return qRound(m_paperMM.height());
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return kLayoutDpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSizeF m_paperMM;
    mutable InkEngine m_engine;
};

} // namespace

QPointF DrawingOrigin(const PrintJob &job)
{
    // The placement rule read backwards (PrintPlacement): portrait takes the
    // offsets off; landscape takes OffSetY − AbeamX off x and adds OffSetX +
    // AbeamY to y.
    if (job.rotated)
        return QPointF(job.offSetY - job.abeamX, -(job.offSetX + job.abeamY));
    return QPointF(job.offSetX, job.offSetY);
}

void RenderPaper(const TfrmPage &page, QPainter &painter, QPaintDevice &device, const PrintJob &job,
                 qreal backgroundOpacity)
{
    const QPointF origin = DrawingOrigin(job);
    painter.save();
    const auto restore = qScopeGuard([&] { painter.restore(); });
    painter.translate(RoundToPixel(alongX(device, job, origin.x())), RoundToPixel(alongY(device, job, origin.y())));
    if (backgroundOpacity > 0)
        drawBackground(page, painter, device, job, backgroundOpacity);
    painter.setClipRect(reachableArea(page, device, job));
    RenderPage(page, painter, device, job);
}

QImage PaperPicture(const TfrmPage &page, const PrintJob &job, int dpi, qreal backgroundOpacity)
{
    const QSize size(qMax(1, qRound(MMToPixels(dpi, page.MMWidth()))),
                     qMax(1, qRound(MMToPixels(dpi, page.MMHeight()))));
    QImage paper(size, QImage::Format_RGB32);
    paper.fill(Qt::white);
    const auto setDpi = [&paper](double dotsPerInch) {
        paper.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
        paper.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    };
    // Laid out as a printer lays it out, then drawn at the picture's size.
    setDpi(kLayoutDpi);
    {
        QPainter painter(&paper);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(double(dpi) / kLayoutDpi, double(dpi) / kLayoutDpi);
        RenderPaper(page, painter, paper, job, backgroundOpacity);
    }
    setDpi(dpi);
    return paper;
}

PrintJob PdfJobOf(const TfrmPage &page)
{
    return PrintJob{0, 0, page.PrintDir() != 0, 0, 0};
}

QList<TQmControl *> FieldsWiderThanTheirBoxes(const TfrmPage &page)
{
    QList<TQmControl *> wide;
    for (TQmControl *control : page.ControlsInDocumentOrder())
        if (control->OverflowsBox())
            wide << control;
    return wide;
}

QStringList BarcodeRefusals(const TfrmPage &page)
{
    QStringList refusals;
    for (TQmControl *control : page.ControlsInDocumentOrder())
        if (const auto *barcode = qobject_cast<const TQmBarcode *>(control))
            if (const QString refusal = barcode->Refusal(); !refusal.isEmpty())
                refusals << refusal;
    return refusals;
}

QString PdfFileName(const QString &templateName, const QDate &date)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name = templateName.trimmed();
    name.replace(forbidden, QStringLiteral("_"));
    const QString day = date.toString(QStringLiteral("yyyyMMdd"));
    return (name.isEmpty() ? day : name + u'_' + day) + QStringLiteral(".pdf");
}

QList<TQmControl *> FieldsOutsidePrintableArea(const TfrmPage &page, const PrintJob &job)
{
    InkDevice device(QSizeF(page.MMWidth(), page.MMHeight()));
    const QRectF reachable = reachableArea(page, device, job);
    QList<TQmControl *> outside;
    QPainter painter(&device);
    RenderPage(page, painter, device, job, [&](TQmControl &control) {
        const QRectF ink = device.takeInk();
        if (!ink.isNull() && !reachable.contains(ink))
            outside << &control;
    });
    return outside;
}

} // namespace qm
