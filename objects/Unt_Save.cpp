/*
 * Implements the name entry dialog: a line edit, 确定, which accepts only text that is not empty
 * after TrimmedName, and 取消. AttachNameKeyFilter adds two guards against ':' and '.': the event
 * filter swallows typed separator keys, and a textEdited handler strips separators from text that
 * arrives another way.
 */
#include "objects/Unt_Save.h"

#include "common/HintBox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qm {

namespace {

bool isBlank(QChar c)
{
    // Control characters also count as blank, so trimming removes characters such as U+0000 that
    // isSpace does not match.
    return c.isSpace() || c.category() == QChar::Other_Control;
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char(':') || c == QLatin1Char('.');
}

QPushButton *makeButton(const QString &text, const QString &name, int left, QWidget *panel)
{
    auto *button = new QPushButton(text, panel);
    button->setObjectName(name);
    button->setGeometry(left, 8, 75, 25);
    // Enter belongs to "确定" wherever the focus is, also on "取消".
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmSave::TfrmSave(const QString &caption, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSave"));
    setWindowTitle(caption);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    setFixedSize(398, 162);

    auto *pnlTop = new QWidget(this);
    pnlTop->setGeometry(0, 0, 398, 121);
    auto *lblName = new QLabel(QStringLiteral("名称"), pnlTop);
    lblName->move(32, 32);
    edtValue = new QLineEdit(pnlTop);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    edtValue->setGeometry(32, 56, 345, 21);
    lblName->setBuddy(edtValue);

    auto *pnlBottom = new QWidget(this);
    pnlBottom->setGeometry(0, 121, 398, 41);
    btnOk = makeButton(QStringLiteral("确定"), QStringLiteral("btnOk"), 192, pnlBottom);
    btnOk->setDefault(true);
    btnCancel = makeButton(QStringLiteral("取消"), QStringLiteral("btnCancel"), 288, pnlBottom);

    connect(btnOk, &QPushButton::clicked, this, &TfrmSave::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    edtValue->setFocus();
}

void TfrmSave::SetText(const QString &text)
{
    edtValue->setText(text);
    edtValue->selectAll();
}

QString TfrmSave::Text() const
{
    return edtValue->text();
}

void TfrmSave::AttachNameKeyFilter()
{
    // A second call does nothing, so the filter and the connection are never added twice.
    if (m_nameKeyFilter)
        return;
    m_nameKeyFilter = true;
    edtValue->installEventFilter(this);
    // Typed keys are swallowed by the filter; text that arrives another way
    // (pasted, dropped, from an input method) loses the separators here, since
    // one there would corrupt a binding string just the same.
    connect(edtValue, &QLineEdit::textEdited, this, &TfrmSave::dropSeparators);
    // Strips separators from any text already set, for example by SetText.
    dropSeparators();
}

QString TfrmSave::TrimmedName(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // For example, "\t ab c\n" becomes "ab c", and text made only of blanks becomes empty.
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool TfrmSave::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtValue && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // Only a key whose text is exactly one separator is eaten; returning true keeps it from
        // the line edit.
        if (typed.size() == 1 && isSeparator(typed.at(0)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSave::btnOkClick()
{
    if (!TrimmedName(edtValue->text()).isEmpty()) {
        accept();
        return;
    }
    ShowHint(this, QStringLiteral("请输入名称！"));
    edtValue->setFocus();
}

void TfrmSave::dropSeparators()
{
    const QString text = edtValue->text();
    QString kept;
    // The cursor moves left once for each separator removed before it. For example, "a:b.c" with
    // the cursor at 5 becomes "abc" with the cursor at 3.
    int cursor = edtValue->cursorPosition();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isSeparator(text.at(i)))
            kept.append(text.at(i));
        else if (i < edtValue->cursorPosition())
            --cursor;
    }
    // Unchanged text is left alone, because setText would also clear the undo history.
    if (kept == text)
        return;
    edtValue->setText(kept);
    edtValue->setCursorPosition(cursor);
}

} // namespace qm
