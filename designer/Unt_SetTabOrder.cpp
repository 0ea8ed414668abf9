/*
 * Shows a page's controls in two lists, the windowed ones in Enter order and the rest beside them,
 * and lets that order be rearranged. FillEnterOrder fills both lists from the page's direct
 * children, the arrow buttons swap selected entries of the focus list with their neighbours, and
 * the caller then reads EnterOrder or writes it with ApplyEnterOrder. Each entry carries its
 * control in kControlRole beside its shown name, so moving an entry moves both.
 */
#include "designer/Unt_SetTabOrder.h"

#include "controls/TQmControl.h"
#include "page/Unt_Page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <map>

namespace qm {

namespace {

// The role under which each entry keeps its control as a QObject pointer; controlOf reads it back.
constexpr int kControlRole = Qt::UserRole;

QIcon arrowPicture(bool up)
{
    // A 16 by 16 transparent icon painted as an arrow: a triangular head and a 4-pixel-wide shaft,
    // the head on top for up and at the bottom for down.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x96));
    const QPolygonF head = up ? QPolygonF({QPointF(8, 2), QPointF(14, 9), QPointF(2, 9)})
                              : QPolygonF({QPointF(8, 14), QPointF(14, 7), QPointF(2, 7)});
    painter.drawPolygon(head);
    painter.drawRect(up ? QRectF(6, 9, 4, 5) : QRectF(6, 2, 4, 5));
    return QIcon(picture);
}

QToolButton *arrowButton(QWidget *strip, bool up, int top)
{
    auto *button = new QToolButton(strip);
    button->setAutoRaise(true);
    button->setIcon(arrowPicture(up));
    button->setIconSize(QSize(16, 16));
    button->setGeometry(5, top, 23, 22);
    return button;
}

QListWidget *entryList(QWidget *group, const char *name)
{
    auto *list = new QListWidget(group);
    list->setObjectName(QLatin1String(name));
    // Extended selection lets several entries be picked with Shift or Ctrl, so the arrows can move
    // them as a block.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

void addEntry(QListWidget *list, TQmControl *control)
{
    auto *entry = new QListWidgetItem(control->Name(), list);
    entry->setData(kControlRole, QVariant::fromValue<QObject *>(control));
}

TQmControl *controlOf(const QListWidgetItem *entry)
{
    // Null for no entry and for an entry whose stored object is not a TQmControl; ApplyEnterOrder
    // and lstDblClick pass such entries over.
    return entry ? qobject_cast<TQmControl *>(entry->data(kControlRole).value<QObject *>()) : nullptr;
}

} // namespace

TfrmTabOrder::TfrmTabOrder(QWidget *parent, std::function<void(TQmControl *)> selectOnPage)
    : QDialog(parent)
    , m_selectOnPage(std::move(selectOnPage))
{
    setWindowTitle(QStringLiteral("回车顺序"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(536, 353);
    buildLayout();
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnUp, &QToolButton::clicked, this, &TfrmTabOrder::btnUpClick);
    connect(btnDown, &QToolButton::clicked, this, &TfrmTabOrder::btnDownClick);
    for (QListWidget *list : {lstTabOrder, lstLableControl})
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { lstDblClick(list); });
    // Every child that exists after buildLayout gets this dialog as event filter, so eventFilter
    // sees focus and keys on both lists and all buttons.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

void TfrmTabOrder::buildLayout()
{
    auto *focusGroup = new QGroupBox(QStringLiteral("焦点控件"), this);
    focusGroup->setGeometry(0, 0, 345, 312);
    lstTabOrder = entryList(focusGroup, "lstTabOrder");
    auto *strip = new QWidget(focusGroup);
    strip->setFixedWidth(30);
    btnUp = arrowButton(strip, true, 40);
    btnUp->setObjectName(QStringLiteral("btnUp"));
    btnDown = arrowButton(strip, false, 72);
    btnDown->setObjectName(QStringLiteral("btnDown"));
    auto *focusLayout = new QHBoxLayout(focusGroup);
    focusLayout->setContentsMargins(6, 6, 0, 6);
    focusLayout->setSpacing(0);
    focusLayout->addWidget(lstTabOrder);
    focusLayout->addWidget(strip);

    auto *otherGroup = new QGroupBox(QStringLiteral("非焦点控件"), this);
    otherGroup->setGeometry(345, 0, 536 - 345, 312);
    lstLableControl = entryList(otherGroup, "lstLableControl");
    auto *otherLayout = new QHBoxLayout(otherGroup);
    otherLayout->setContentsMargins(6, 6, 6, 6);
    otherLayout->addWidget(lstLableControl);

    auto *bottom = new QWidget(this);
    bottom->setGeometry(0, 312, 536, 41);
    btnOK = new QPushButton(QStringLiteral("确定"), bottom);
    btnOK->setGeometry(304, 8, 75, 25);
    btnCancel = new QPushButton(QStringLiteral("取消"), bottom);
    btnCancel->setGeometry(408, 8, 75, 25);
}

void TfrmTabOrder::FillEnterOrder(TfrmPage *page)
{
    std::map<int, TQmControl *> byOrder;
    // Only direct children count; the map keeps windowed controls sorted by TabOrder ascending,
    // while the others go straight into the right list in child order.
    for (TQmControl *control : page->findChildren<TQmControl *>(Qt::FindDirectChildrenOnly)) {
        if (control->IsWindowed())
            byOrder[control->TabOrder()] = control;
        else
            addEntry(lstLableControl, control);
    }
    for (const auto &[order, control] : byOrder)
        addEntry(lstTabOrder, control);
    if (lstTabOrder->count() > 0)
        lstTabOrder->setCurrentRow(0);
}

QList<TQmControl *> TfrmTabOrder::EnterOrder() const
{
    QList<TQmControl *> controls;
    for (int i = 0; i < lstTabOrder->count(); ++i)
        controls << controlOf(lstTabOrder->item(i));
    return controls;
}

void TfrmTabOrder::ApplyEnterOrder() const
{
    const QList<TQmControl *> controls = EnterOrder();
    // Each control gets its row index as TabOrder, so the top entry gets 0.
    for (qsizetype i = controls.size() - 1; i >= 0; --i)
        if (controls[i])
            controls[i]->setTabOrder(int(i));
}

void TfrmTabOrder::btnUpClick()
{
    // Scanning from the top, each selected entry swaps with the one above and takes the selection
    // along, so the row it left is not moved twice. Rows 2 and 3 selected end as rows 1 and 2; a
    // selected top row ends the click before anything moves.
    for (int i = 0; i < lstTabOrder->count(); ++i) {
        if (!lstTabOrder->item(i)->isSelected())
            continue;
        if (i == 0)
            return;
        swapEntries(i, i - 1);
    }
}

void TfrmTabOrder::btnDownClick()
{
    const int last = lstTabOrder->count() - 1;
    // The mirror of btnUpClick, scanning from the bottom so a block moves down without an entry
    // being caught twice; a selected last row ends the click before anything moves.
    for (int i = last; i >= 0; --i) {
        if (!lstTabOrder->item(i)->isSelected())
            continue;
        if (i == last)
            return;
        swapEntries(i, i + 1);
    }
}

// The selected entry at `from` trades name and control with its neighbour
// at `to`, and the selection follows it.
void TfrmTabOrder::swapEntries(int from, int to)
{
    QListWidgetItem *moving = lstTabOrder->item(from);
    QListWidgetItem *other = lstTabOrder->item(to);
    const QString name = moving->text();
    const QVariant control = moving->data(kControlRole);
    moving->setText(other->text());
    moving->setData(kControlRole, other->data(kControlRole));
    other->setText(name);
    other->setData(kControlRole, control);
    moving->setSelected(false);
    other->setSelected(true);
}

void TfrmTabOrder::lstDblClick(QListWidget *list)
{
    // The control of the list's current entry goes to the page callback when both exist.
    if (TQmControl *control = controlOf(list->currentItem()); control && m_selectOnPage)
        m_selectOnPage(control);
}

bool TfrmTabOrder::eventFilter(QObject *watched, QEvent *event)
{
    // Focus entering the right list disables the arrows, since only the focus list can be
    // reordered; entering the focus list enables them again.
    if (event->type() == QEvent::FocusIn && (watched == lstTabOrder || watched == lstLableControl)) {
        btnUp->setEnabled(watched == lstTabOrder);
        btnDown->setEnabled(watched == lstTabOrder);
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter accept and Escape rejects from any watched child, and the key is
        // consumed so the child does not handle it too.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qm
