/*
 * Keeps a three-column tree list in step with the page's controls while a designer is attached,
 * and mirrors selection both ways. fill rebuilds every row from the page whenever the design
 * reports ControlsChanged, and records each control-to-row pair in m_items. followSelection copies
 * the designer's selection changes onto rows, and selectOnPage sends the list's selection back
 * through SelectControls. The m_updating flag is raised around each of these so that a change made
 * by one side does not echo back. A double click opens the name cell, and renamed hands the typed
 * name to the design only after the edit closes.
 */
#include "designer/ObjectList.h"

#include "common/XmlFile.h"
#include "controls/Binding.h"
#include "controls/TQmControl.h"
#include "designer/PageDesign.h"
#include "page/Unt_Page.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

// Column indices of each row; the control pointer is stored on NameColumn only, so controlOf reads
// it from there.
enum Column { NameColumn, KindColumn, CaptionColumn };

// The list's widget for a row; what the page shows is the control itself.
constexpr int kControlRole = Qt::UserRole;

QWidget *controlOf(const QTreeWidgetItem *item)
{
    // Returns nullptr for a null item or for a row whose data holds no QWidget pointer.
    return item ? item->data(NameColumn, kControlRole).value<QWidget *>() : nullptr;
}

} // namespace

TfrmObjectList::TfrmObjectList(TPageDesign *design, QWidget *parent)
    : QWidget(parent)
    , m_design(design)
{
    setObjectName(QStringLiteral("frmObjectList"));
    setFixedWidth(kWidth);
    auto *title = new QLabel(QStringLiteral("对象列表"), this);
    title->setContentsMargins(8, 6, 0, 6);
    lstObjects = new QTreeWidget(this);
    lstObjects->setObjectName(QStringLiteral("lstObjects"));
    lstObjects->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("类型"), QStringLiteral("内容")});
    lstObjects->setRootIsDecorated(false);
    lstObjects->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A double click anywhere on a row edits its name.
    lstObjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstObjects->header()->setStretchLastSection(true);
    lstObjects->setColumnWidth(NameColumn, 70);
    lstObjects->setColumnWidth(KindColumn, 60);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(lstObjects, 1);

    // Any step, undo or edit-mode change rebuilds the rows, so the rows and m_items follow the
    // page after each of them.
    connect(design, &TPageDesign::ControlsChanged, this, &TfrmObjectList::fill);
    connect(design, &TPageDesign::SelectionChanged, this, &TfrmObjectList::followSelection);
    connect(lstObjects, &QTreeWidget::itemSelectionChanged, this, &TfrmObjectList::selectOnPage);
    connect(lstObjects, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { lstObjects->editItem(item, NameColumn); });
    connect(lstObjects, &QTreeWidget::itemChanged, this, &TfrmObjectList::renamed);
    // Fills once at construction, so the list matches the page's current mode before any signal
    // arrives.
    fill();
}

QString TfrmObjectList::captionOf(const TQmControl *control)
{
    // A bound control shows kind and field joined by a dot, e.g. kind Customer and field Name give
    // "Customer.Name"; the binding wins over any text.
    if (const BindingEntry bound = FindBindingEntry(control->Target(), control->Name()); bound.found)
        return bound.kind + QLatin1Char('.') + bound.field;
    // A label's words are its caption; a field's typed value is none.
    return control->IsWindowed() ? QString() : control->property("Text").toString();
}

// The list shows the page in edit mode only, in the order a document
// lists the controls.
void TfrmObjectList::fill()
{
    TfrmPage *page = m_design->Page();
    // Designer() is non-null only in edit mode; outside it the widget is hidden and left empty.
    const bool editing = m_design->Designer() != nullptr;
    setVisible(editing);
    // clear() and the selection restore below emit itemSelectionChanged; the flag keeps
    // selectOnPage from pushing that back to the page.
    m_updating = true;
    lstObjects->clear();
    m_items.clear();
    if (editing) {
        for (TQmControl *control : page->ControlsInDocumentOrder()) {
            auto *item = new QTreeWidgetItem(
                {control->Name(), ChildText(FindClassEntry(ClassNameOf(control)), QStringLiteral("Hint")), captionOf(control)});
            item->setData(NameColumn, kControlRole, QVariant::fromValue<QWidget *>(control));
            // Editable is needed for editItem to open an editor; with NoEditTriggers set, only the
            // double-click handler opens one.
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            lstObjects->addTopLevelItem(item);
            m_items.insert(control, item);
        }
        // Reselects the rows of the designer's current selection, which clear() dropped; a
        // selected widget without a row is skipped.
        for (QWidget *selected : m_design->Designer()->Selection())
            if (QTreeWidgetItem *item = m_items.value(selected))
                item->setSelected(true);
    }
    m_updating = false;
}

void TfrmObjectList::followSelection(QWidget *control, bool selected)
{
    QTreeWidgetItem *item = m_items.value(control);
    // Widgets the list does not show are ignored, and a change that arrives while the list itself
    // is updating is not reflected back.
    if (!item || m_updating)
        return;
    m_updating = true;
    item->setSelected(selected);
    if (selected)
        lstObjects->scrollToItem(item);
    m_updating = false;
}

void TfrmObjectList::selectOnPage()
{
    if (m_updating)
        return;
    QList<QWidget *> controls;
    // Rows without a control pointer are left out of the selection sent to the page.
    for (QTreeWidgetItem *item : lstObjects->selectedItems())
        if (QWidget *control = controlOf(item))
            controls << control;
    // SelectControls clears and reselects on the designer, which emits SelectionChanged for each
    // control; the flag stops followSelection from touching rows meanwhile.
    m_updating = true;
    m_design->SelectControls(controls);
    m_updating = false;
}

// Only the name column is edited; any other edit of a row is put back. The
// rename waits until the list's edit is over: it fills the list anew.
void TfrmObjectList::renamed(QTreeWidgetItem *item, int column)
{
    auto *control = qobject_cast<TQmControl *>(controlOf(item));
    if (m_updating || !control)
        return;
    // For a column other than the name, typed is the control's current name, so RenameControl sees
    // no change.
    const QString typed = column == NameColumn ? item->text(column) : control->Name();
    // Queued so that the rename, and any fill it causes, runs after itemChanged returns; clearing
    // the list inside this handler would delete the item being edited.
    QMetaObject::invokeMethod(
        this,
        [this, control = QPointer<TQmControl>(control), typed] {
            // A refused name or a vanished control refills the list, which puts back the old text;
            // an accepted rename emits ControlsChanged through push, which refills it too.
            if (!control || !m_design->RenameControl(control, typed))
                fill();
        },
        Qt::QueuedConnection);
}

} // namespace qm
