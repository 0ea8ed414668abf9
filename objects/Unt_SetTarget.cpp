/*
 * Implements a panel that edits a binding string. It has a kind combo filled from the store and a
 * table with one row for each text-like control, each row holding a field combo. Prepare reads the
 * line edit set by SetCurrentEditor to preselect the kind and each control's listed field; with no
 * editor, the binding counts as empty. On 确定 it builds "name:kind.field|" entries, encodes them
 * into the Target property of each bound control and each unbound control of the old group, emits
 * TargetEdited for each change and writes the plain string back to the editor.
 */
#include "objects/Unt_SetTarget.h"

#include "common/DelimitedText.h"
#include "common/EncodedText.h"
#include "common/WheelFocus.h"
#include "controls/Binding.h"
#include "controls/TQmControl.h"
#include "objects/Unt_ChooseTarget.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"
#include "targets/TargetStore.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
// The combo's items hold the store's kind type under this role. The blank first item has no type.
constexpr int kTypeRole = Qt::UserRole + 1;

// The kind list marks each kind's type with a box before its name: button
// face for a group object, sky blue for a single object.
class KindItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;
        painter->fillRect(option.rect, selected ? palette.color(QPalette::Highlight) : QColor(Qt::white));
        const QString type = index.data(kTypeRole).toString();
        // An item with no type data, such as the blank first item, gets no box.
        if (!type.isNull()) {
            const QRect box(option.rect.left(), option.rect.top() + 1, 11, option.rect.height() - 2);
            painter->fillRect(box, type == QLatin1String("0") ? kSkyBlue : palette.color(QPalette::Button));
        }
        painter->setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
        // The text starts 15 pixels in, clear of the 11-pixel box.
        painter->drawText(option.rect.adjusted(15, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
    }
};

QString targetOf(TQmControl *control)
{
    return ReadPropertyText(FindProperty(control, QStringLiteral("Target")));
}

bool offeredForBinding(const TQmControl *control)
{
    // Only controls whose kind is typed text or listed text get a row.
    return IsTypedText(control->Kind()) || control->Kind() == ValueKind::ListedText;
}

} // namespace

TfrmSetTarget::TfrmSetTarget(QWidget *parent)
    : QWidget(parent)
    , cbbTarget(new QComboBox(this))
    , tblSetTarget(new QTableWidget(0, 2, this))
    , btnSet(new QPushButton(QStringLiteral("设置"), this))
    , btnOk(new QPushButton(QStringLiteral("确定"), this))
{
    setObjectName(QStringLiteral("TfrmSetTarget"));
    cbbTarget->setObjectName(QStringLiteral("cbbTarget"));
    cbbTarget->setItemDelegate(new KindItemDelegate(cbbTarget));
    tblSetTarget->setObjectName(QStringLiteral("tblSetTarget"));
    tblSetTarget->horizontalHeader()->hide();
    tblSetTarget->verticalHeader()->hide();
    tblSetTarget->setColumnWidth(0, 97);
    tblSetTarget->setColumnWidth(1, 218);
    tblSetTarget->setSelectionMode(QAbstractItemView::NoSelection);
    tblSetTarget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Both columns always in full: the rows never scroll sideways.
    tblSetTarget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The minimum width is both column widths plus the vertical scroll bar and both frame edges.
    tblSetTarget->setMinimumSize(97 + 218 + tblSetTarget->verticalScrollBar()->sizeHint().width()
                                     + 2 * tblSetTarget->frameWidth(),
                                 200);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("选择对象"), this));
    top->addWidget(cbbTarget, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSet);
    buttons->addWidget(btnOk);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(tblSetTarget, 1);
    layout->addLayout(buttons);

    // activated fires only when the user picks a kind, not when Prepare calls setCurrentIndex.
    connect(cbbTarget, &QComboBox::activated, this, &TfrmSetTarget::cbbTargetCloseUp);
    connect(btnOk, &QPushButton::clicked, this, &TfrmSetTarget::btnOkClick);
    connect(btnSet, &QPushButton::clicked, this, &TfrmSetTarget::btnSetClick);
}

void TfrmSetTarget::SetCurrentEditor(QLineEdit *editor)
{
    m_editor = editor;
}

QComboBox *TfrmSetTarget::FieldBox(int row) const
{
    // Returns null when the row has no combo widget.
    return qobject_cast<QComboBox *>(tblSetTarget->cellWidget(row, 1));
}

// The kind of the first item of the binding string being edited.
QString TfrmSetTarget::editedKind() const
{
    // Returns the kind of the first entry, trimmed. It is empty when there is no editor or no
    // entry.
    const QList<BindingEntry> entries = ReadBindingList(m_editor ? m_editor->text() : QString());
    return entries.isEmpty() ? QString() : entries.first().kind.trimmed();
}

bool TfrmSetTarget::inEditedGroup(const TQmControl *control) const
{
    const QString edited = m_editor ? m_editor->text() : QString();
    // A control is in the edited group when its decoded Target equals the editor's text, ignoring
    // case.
    return DecodeText(targetOf(const_cast<TQmControl *>(control))).compare(edited, Qt::CaseInsensitive) == 0;
}

// The field the binding string gives the control: its last entry wins.
QString TfrmSetTarget::listedField(const TQmControl *control) const
{
    // The key includes ':', so "Edit1:" does not match an item for "Edit10". The field is taken
    // after the first dot; for "Edit1:K.A|Edit1:K.B|" the result is "B".
    const QString key = control->Name() + QLatin1Char(':');
    QString field;
    for (const QString &item : SplitDelimited(m_editor ? m_editor->text() : QString(), u'|')) {
        const qsizetype dot = item.indexOf(u'.');
        if (item.startsWith(key) && dot >= 0)
            field = item.mid(dot + 1);
    }
    return field;
}

void TfrmSetTarget::Prepare(const QList<TQmControl *> &controls, const QObject *edited)
{
    cbbTarget->clear();
    // The blank first item stands for no kind; fillFieldChoices treats index 0 or -1 as no kind.
    cbbTarget->addItem(QString());
    for (const KindEntry &kind : store().kinds()) {
        cbbTarget->addItem(kind.name);
        cbbTarget->setItemData(cbbTarget->count() - 1, kind.type, kTypeRole);
    }
    // An empty or unknown kind leaves the combo with no current item.
    const int kindIndex = editedKind().isEmpty() ? -1 : cbbTarget->findText(editedKind(), Qt::MatchExactly);
    cbbTarget->setCurrentIndex(kindIndex);
    fillFieldChoices();

    tblSetTarget->setRowCount(0);
    m_controls.clear();
    m_oldGroup.clear();
    for (TQmControl *control : controls) {
        if (!offeredForBinding(control))
            continue;
        const int row = tblSetTarget->rowCount();
        tblSetTarget->insertRow(row);
        auto *name = new QTableWidgetItem(control->Name());
        name->setFlags(Qt::ItemIsEnabled);
        // The row of the control being edited is marked sky blue.
        name->setBackground(control == edited ? kSkyBlue : palette().color(QPalette::Mid));
        tblSetTarget->setItem(row, 0, name);
        auto *field = new QComboBox(tblSetTarget);
        ChangeOnWheelOnlyWithFocus(field);
        tblSetTarget->setCellWidget(row, 1, field);
        // Only a control already in the edited group shows its listed field. m_oldGroup records
        // this so 确定 can clear a control that was unbound here.
        const QString listed = inEditedGroup(control) ? listedField(control) : QString();
        m_controls << control;
        m_oldGroup << !listed.isEmpty();
        showField(row, listed);
    }
}

void TfrmSetTarget::showField(int row, const QString &field)
{
    QComboBox *box = FieldBox(row);
    box->clear();
    box->addItems(m_fieldChoices);
    // A field the kind no longer has still shows what the control is bound to.
    if (!field.isEmpty() && box->findText(field, Qt::MatchExactly) < 0)
        box->addItem(field);
    // With no kind chosen the list is empty and nothing is current; otherwise an empty field
    // selects the blank first choice.
    box->setCurrentIndex(box->findText(field, Qt::MatchExactly));
}

void TfrmSetTarget::fillFieldChoices()
{
    m_fieldChoices.clear();
    // With no kind chosen, every field box is left empty, so 确定 binds nothing.
    if (cbbTarget->currentIndex() <= 0)
        return;
    m_fieldChoices << QString();
    for (const QDomElement &column : TargetStore::columns(store().FindKind(cbbTarget->currentText())))
        m_fieldChoices << TargetStore::columnName(column);
}

void TfrmSetTarget::cbbTargetCloseUp()
{
    fillFieldChoices();
    // Choosing another kind blanks every row's field; choosing the edited kind again restores the
    // listed fields.
    const bool editedKindChosen = cbbTarget->currentText() == editedKind();
    for (int row = 0; row < m_controls.size(); ++row) {
        TQmControl *control = m_controls.at(row);
        const bool keeps = editedKindChosen && control && inEditedGroup(control);
        showField(row, keeps ? listedField(control) : QString());
    }
}

void TfrmSetTarget::btnOkClick()
{
    const QString kind = cbbTarget->currentText();
    QString binding;
    for (int row = 0; row < m_controls.size(); ++row) {
        const QString field = FieldBox(row)->currentText();
        // Rows without a field are left out of the string.
        if (m_controls.at(row) && !field.isEmpty())
            binding += m_controls.at(row)->Name() + QLatin1Char(':') + kind + QLatin1Char('.') + field
                + QLatin1Char('|');
    }
    const QString encoded = EncodeText(binding);
    for (int row = 0; row < m_controls.size(); ++row) {
        TQmControl *control = m_controls.at(row);
        if (!control)
            continue;
        const bool bound = !FieldBox(row)->currentText().isEmpty();
        // An unbound control outside the old group keeps its Target. An old-group control that was
        // unbound here gets an empty Target.
        if (!bound && !m_oldGroup.at(row))
            continue;
        const QString before = targetOf(control);
        const QString after = bound ? encoded : QString();
        // Every bound control receives the same encoded string.
        WritePropertyText(FindProperty(control, QStringLiteral("Target")), after, nullptr);
        if (after != before)
            emit TargetEdited(control, before, after);
    }
    closePopup();
    if (m_editor)
        m_editor->setText(binding);
}

void TfrmSetTarget::btnSetClick()
{
    closePopup();
    // The dialog is parented to the editor's window, because the popup holding this panel is
    // hidden just before.
    TfrmChooseTarget dialog(m_editor ? m_editor->window() : window());
    dialog.Preselect(QString());
    dialog.SetMode(1);
    dialog.exec();
}

void TfrmSetTarget::closePopup()
{
    // The panel hides its window only when it is hosted in a popup; when it is its own window,
    // nothing happens.
    if (window() != this && (window()->windowFlags() & Qt::Popup) == Qt::Popup)
        window()->hide();
}

} // namespace qm
