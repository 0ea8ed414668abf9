#include "controls/TQmMemo.h"

#include "common/DelimitedText.h"
#include "controls/PrintPlacement.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <cmath>
#include <memory>

namespace qm {

namespace {

constexpr double kTwipsPerInch = 1440;

// The memo's print rectangle has always been handed over in twips, its
// edges cut to whole twips: rounded for the left edge of a portrait page,
// truncated towards zero everywhere else. The text lands where those whole
// twips lie on the printer.
double ThroughTwips(int pixels, double dpi, bool nearest)
{
    const double twips = pixels * kTwipsPerInch / dpi;
    return (nearest ? std::nearbyint(twips) : std::trunc(twips)) * dpi / kTwipsPerInch;
}

// The text starts 1 mm right of the memo's left edge; the other edges are
// the memo's own, so the text runs 1 mm narrower than the memo.
QRectF PrintRectangle(const PrintPlacement &place, double mmWidth, double mmHeight)
{
    const double dpiX = Dpi(place.Printer(), place.AlongX());
    const double dpiY = Dpi(place.Printer(), place.AlongY());
    const int left = RoundToPixel(place.X(1));
    const int top = RoundToPixel(place.Y(0));
    const int right = RoundToPixel(place.Width(mmWidth)) + RoundToPixel(place.X(0));
    const int bottom = RoundToPixel(place.Height(mmHeight)) + RoundToPixel(place.Y(0));
    return QRectF(QPointF(ThroughTwips(left, dpiX, !place.Rotated()), ThroughTwips(top, dpiY, false)),
                  QPointF(ThroughTwips(right, dpiX, false), ThroughTwips(bottom, dpiY, false)));
}

// How far down the whole lines reach that fit into `height`: a line the
// rectangle's bottom would cut is not printed at all.
double FittingHeight(QTextDocument &document, double height)
{
    document.size(); // lays the whole document out
    double fitting = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const double bottom = layout->position().y() + layout->lineAt(i).rect().bottom();
            if (bottom > height)
                return fitting;
            fitting = bottom;
        }
    }
    return fitting;
}

} // namespace

// The Qt editor inside the control: plain text in a sunken edge, Enter left
// to the page (Ctrl+Enter breaks the line), the marker of bound controls on top of the text.
class TQmMemo::TextEdit final : public QTextEdit {
public:
    explicit TextEdit(TQmMemo *owner)
        : QTextEdit(owner)
        , m_owner(owner)
    {
        setAcceptRichText(false);
        setTabChangesFocus(true);
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

protected:
    // Enter alone is ignored rather than eaten, so the page sees it and
    // moves on; Ctrl+Enter is the clerk's way to break a line. Qt's editor
    // breaks lines on a plain Return only, and honours ReadOnly there.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
            QTextEdit::keyPressEvent(event);
            return;
        }
        if (!(event->modifiers() & Qt::ControlModifier)) {
            event->ignore();
            return;
        }
        QKeyEvent lineBreak(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QTextEdit::keyPressEvent(&lineBreak);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QTextEdit::paintEvent(event);
        QPainter painter(viewport());
        m_owner->PaintTargetMark(painter, viewport()->rect(), hasFocus());
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QTextEdit::focusInEvent(event);
        viewport()->update();
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QTextEdit::focusOutEvent(event);
        viewport()->update();
    }

private:
    TQmMemo *m_owner;
};

TQmMemo::TQmMemo(QWidget *parent)
    : TQmControl(parent)
    , m_edit(new TextEdit(this))
{
    SetInner(m_edit);
    resize(185, 89);
    setColor(m_color);
    setTabStop(true);
    connect(m_edit, &QTextEdit::textChanged, this, [this] { FireChange(); });
}

QString TQmMemo::Text() const
{
    return m_shownPart.Value(m_edit->toPlainText());
}

void TQmMemo::setText(const QString &text)
{
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    // Like every VCL control, writing the same text is no change.
    if (plain == Text())
        return;
    showText(plain);
}

void TQmMemo::showText(const QString &text)
{
    m_edit->setPlainText(m_shownPart.Take(text, ShownLimit()));
    applyAlignment();
}

qsizetype TQmMemo::ShownLimit() const
{
    const double smallestMM = 5 * 25.4 / 72;
    const auto lines = qsizetype(MMHeight() / smallestMM) + 1;
    const auto perLine = qsizetype(MMWidth() / (smallestMM / 10)) + 1;
    return lines * (perLine + 1);
}

void TQmMemo::resizeEvent(QResizeEvent *event)
{
    TQmControl::resizeEvent(event);
    const QString shown = m_edit->toPlainText();
    if (!m_shownPart.IsCut(shown) || shown.size() == ShownLimit())
        return;
    // The value stays what it was: no change event.
    const QSignalBlocker quiet(m_edit);
    showText(m_shownPart.Value(shown));
}

QStringList TQmMemo::Lines() const
{
    QStringList lines = Text().split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TQmMemo::setLines(const QStringList &lines)
{
    QString text = lines.join(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        text += u'\n';
    setText(text);
}

QString TQmMemo::DelimitedText() const
{
    return JoinDelimited(Lines(), u',');
}

void TQmMemo::setDelimitedText(const QString &text)
{
    setLines(SplitDelimited(text, u','));
}

// A copy of the memo's text with its paragraph alignment and wrapping, laid
// out again for the printer (its fonts measured at the printer's
// resolution) into the print rectangle.
void TQmMemo::PrintSelf(PrintCanvas *canvas)
{
    const PrintPlacement place(this, *canvas);
    const QRectF box = PrintRectangle(place, MMWidth(), MMHeight());
    const std::unique_ptr<QTextDocument> document(m_edit->document()->clone());
    document->setDefaultFont(PrintFont(Font()));
    document->documentLayout()->setPaintDevice(place.Printer());
    document->setDocumentMargin(0);
    document->setTextWidth(box.width());

    QPainter *painter = canvas->painter;
    painter->save();
    painter->translate(box.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, 0, box.width(), FittingHeight(*document, box.height()));
    context.palette.setColor(QPalette::Text, painter->pen().color());
    painter->setClipRect(context.clip);
    document->documentLayout()->draw(painter, context);
    painter->restore();
}

void TQmMemo::setMyAlignment(Vcl::TAlignment alignment)
{
    m_alignment = alignment;
    applyAlignment();
}

// Gives every paragraph the alignment, through a cursor of its own so the
// clerk's caret and selection stay. Formatting is no change of the value.
void TQmMemo::applyAlignment()
{
    const QSignalBlocker quiet(m_edit);
    QTextCursor all(m_edit->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(Vcl::HorizontalAlignment(m_alignment));
    all.mergeBlockFormat(format);
}

void TQmMemo::setColor(int color)
{
    m_color = color;
    SetBackgroundColor(this, color);
}

bool TQmMemo::ReadOnly() const
{
    return m_edit->isReadOnly();
}

void TQmMemo::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
}

} // namespace qm
