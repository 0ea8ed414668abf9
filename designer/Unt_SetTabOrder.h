#pragma once
#include <QDialog>
#include <QList>

#include <functional>

class QListWidget;
class QPushButton;
class QToolButton;

namespace qm {

class TfrmPage;
class TQmControl;

// The Enter order dialog: the page's windowed controls in the order Enter
// walks them, to be reordered, and the other controls beside them. Picking an
// entry with a double-click selects its control on the page behind.
class TfrmTabOrder : public QDialog {
    Q_OBJECT
public:
    // `selectOnPage` is the page's answer to a control picked alone in the
    // designer: it selects the control and shows its properties.
    TfrmTabOrder(QWidget *parent, std::function<void(TQmControl *)> selectOnPage);

    // Lists the page's windowed controls by their Enter order on the left and
    // the others (labels, pictures) on the right; name tags and anything else
    // that is no field control stay out.
    void FillEnterOrder(TfrmPage *page);
    // The controls of the focus list from the top.
    QList<TQmControl *> EnterOrder() const;
    // The page takes the focus list's order: from the last entry to the
    // first, each control gets its entry's place as TabOrder.
    void ApplyEnterOrder() const;

    // Move the selected entries of the focus list one place up or down as a
    // block; a block at the end moves nothing.
    void btnUpClick();
    void btnDownClick();

    QListWidget *lstTabOrder;
    QListWidget *lstLableControl;
    QToolButton *btnUp;
    QToolButton *btnDown;
    QPushButton *btnOK;
    QPushButton *btnCancel;

protected:
    // Enter and Escape close the dialog whichever control has the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void lstDblClick(QListWidget *list);
    void swapEntries(int from, int to);

    std::function<void(TQmControl *)> m_selectOnPage;
};

} // namespace qm
