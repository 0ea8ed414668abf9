#include "page/Unt_PageOffSet.h"

#include "common/HintBox.h"
#include "common/QmError.h"
#include "common/Settings.h"
#include "page/Unt_Page.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr double kFieldLimit = 99999.99;

// The group of two fields captioned "左偏移" and "顶偏移".
QGroupBox *createGroup(QWidget *parent, const QString &title, QWidget *left, QWidget *top)
{
    auto *group = new QGroupBox(title, parent);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("左偏移"), left);
    form->addRow(QStringLiteral("顶偏移"), top);
    return group;
}

} // namespace

TfrmOffSet::TfrmOffSet(TfrmPage *page, QWidget *parent)
    : QDialog(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("frmOffSet"));
    setWindowTitle(QStringLiteral("偏移量设置"));

    edtOffSetX = createField(QStringLiteral("edtOffSetX"), ReadOffSet(true));
    edtOffSetY = createField(QStringLiteral("edtOffSetY"), ReadOffSet(false));
    edtAbeamX = createField(QStringLiteral("edtAbeamX"), ReadAbeam(true));
    edtAbeamY = createField(QStringLiteral("edtAbeamY"), ReadAbeam(false));
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createGroup(this, QStringLiteral("偏移设置（毫米）"), edtOffSetX, edtOffSetY));
    layout->addWidget(createGroup(this, QStringLiteral("横打微调（毫米）"), edtAbeamX, edtAbeamY));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    QWidget::setTabOrder(edtOffSetX, edtOffSetY);
    QWidget::setTabOrder(edtOffSetY, edtAbeamX);
    QWidget::setTabOrder(edtAbeamX, edtAbeamY);
    QWidget::setTabOrder(edtAbeamY, btnOK);
    QWidget::setTabOrder(btnOK, btnCancel);
    edtOffSetX->setFocus();

    connect(btnOK, &QPushButton::clicked, this, &TfrmOffSet::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A numeric field showing ",0.00": thousands grouped, two decimals, a minus
// sign for negative values, in the system's separators.
QDoubleSpinBox *TfrmOffSet::createField(const QString &name, double value)
{
    auto *field = new QDoubleSpinBox(this);
    field->setObjectName(name);
    QLocale grouped;
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    field->setLocale(grouped);
    field->setGroupSeparatorShown(true);
    field->setDecimals(2);
    field->setRange(-kFieldLimit, kFieldLimit);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setValue(value);
    field->installEventFilter(this);
    return field;
}

// Enter in a field moves on to the next field or button instead of closing
// the dialog through its default button.
bool TfrmOffSet::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *field = qobject_cast<QDoubleSpinBox *>(watched);
        if (field && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            field->interpretText();
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmOffSet::btnOKClick()
{
    for (QDoubleSpinBox *field : {edtOffSetX, edtOffSetY, edtAbeamX, edtAbeamY})
        field->interpretText();
    m_page->setOffSetX(edtOffSetX->value());
    m_page->setOffSetY(edtOffSetY->value());
    try {
        WriteOffSet(true, edtOffSetX->value());
        WriteOffSet(false, edtOffSetY->value());
        WriteAbeam(true, edtAbeamX->value());
        WriteAbeam(false, edtAbeamY->value());
    } catch (const QmError &error) {
        ShowHint(this, error.message());
        return;
    }
    m_page->RepaintRulers();
    accept();
}

} // namespace qm
