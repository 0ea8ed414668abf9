#pragma once
#include <QDialog>
#include <QHash>

#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class ModalTree;
struct TNavBarGroup;
struct TNavBarLink;

// "批量删除": the library's kinds, each with its templates, to be ticked
// and deleted at once. A kind's box follows its templates' boxes (ticked,
// unticked or mixed) and ticks or unticks them all. Deleting works on the
// library, its documents and the side bar at once, and the dialog stays
// open showing what is left.
class TfrmDeleteModal : public QDialog {
    Q_OBJECT
public:
    // How a template's link and a kind's group leave the side bar: the main
    // window lets go of them too.
    using RemoveLink = std::function<void(TNavBarLink *)>;
    using RemoveGroup = std::function<void(TNavBarGroup *)>;

    TfrmDeleteModal(ModalTree &library, RemoveLink removeLink, RemoveGroup removeGroup, QWidget *parent = nullptr);

    // A kind row per group, unticked, with a template row per link; all
    // expanded, the first row focused.
    void Fill(const QList<TNavBarGroup *> &groups);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnDeleteClick();
    void deleteTemplate(QTreeWidgetItem *row);

    ModalTree &m_library;
    RemoveLink m_removeLink;
    RemoveGroup m_removeGroup;
    QTreeWidget *grdDeleteModal;
    QPushButton *btnDelete;
    QPushButton *btnCancel;
    QHash<const QTreeWidgetItem *, TNavBarGroup *> m_groups;
    QHash<const QTreeWidgetItem *, TNavBarLink *> m_links;
};

} // namespace qm
