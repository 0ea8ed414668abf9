#pragma once
#include <QHash>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class TPageDesign;
class TQmControl;

// The object list of edit mode, beside the property panel: every control of
// the page with its name, its kind and its caption (a label's words) or the
// field it is bound to. Selecting in the list selects on the page and the
// page's selection shows in the list; a double click renames the control
// (unique names, as the panel's name row), one step for undo.
class TfrmObjectList : public QWidget {
    Q_OBJECT
public:
    TfrmObjectList(TPageDesign *design, QWidget *parent = nullptr);

    static constexpr int kWidth = 220;

    QTreeWidget *List() const { return lstObjects; }
    // The row of a control; nullptr for one the list does not show.
    QTreeWidgetItem *ItemOf(const QWidget *control) const { return m_items.value(control); }

private:
    void fill();
    void followSelection(QWidget *control, bool selected);
    void selectOnPage();
    void renamed(QTreeWidgetItem *item, int column);
    static QString captionOf(const TQmControl *control);

    TPageDesign *m_design;
    QTreeWidget *lstObjects;
    QHash<const QWidget *, QTreeWidgetItem *> m_items;
    // Set while the list itself changes, so that it does not answer itself.
    bool m_updating = false;
};

} // namespace qm
