#include "controls/TQmMemo.h"

#include "common/DelimitedText.h"

#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace qm {

// The Qt editor inside the control: plain text in a sunken edge, Enter left
// to the page, the marker of bound controls on top of the text.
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
    // Ignored rather than eaten, so the page sees Enter and moves on.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->ignore();
            return;
        }
        QTextEdit::keyPressEvent(event);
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
    return m_edit->toPlainText();
}

void TQmMemo::setText(const QString &text)
{
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    // Like every VCL control, writing the same text is no change.
    if (plain == Text())
        return;
    m_edit->setPlainText(plain);
    applyAlignment();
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
