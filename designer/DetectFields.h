#pragma once
#include "scan/FieldProposals.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace qm {

// The form's picture with every proposal framed on it: a tick box at the
// frame's corner and the name and kind above. A click on the tick box ticks
// or unticks, a click in the frame picks its row.
class ProposalView : public QWidget {
    Q_OBJECT
public:
    // `pictureArea`: where the picture lies on the page, in millimetres, as
    // the proposals' areas are.
    ProposalView(const QImage &picture, const QRectF &pictureArea, QWidget *parent);

    void SetProposals(const QList<FieldProposal> *proposals, std::function<bool(int)> ticked);
    void SetCurrent(int index);
    // Where proposal `index` and its tick box lie on the view.
    QRect FrameOf(int index) const;
    QRect TickBoxOf(int index) const;

signals:
    void TickClicked(int index);
    void Picked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int proposalAt(const QPoint &point) const;

    QImage m_picture;
    QRectF m_pictureArea;
    double m_scale;
    const QList<FieldProposal> *m_proposals = nullptr;
    std::function<bool(int)> m_ticked;
    int m_current = -1;
};

// The fields the form's picture suggests, drawn over the picture and listed
// beside it: the clerk unticks what is not wanted and retypes names, then
// takes the ticked ones.
class TfrmDetectFields : public QDialog {
    Q_OBJECT
public:
    // `refusal` answers a name the clerk typed with why it cannot be used
    // (taken by a control of the page), or an empty text.
    TfrmDetectFields(QWidget *parent, const QImage &picture, const QRectF &pictureArea,
                     const QList<FieldProposal> &proposals, std::function<QString(const QString &)> refusal);

    // The ticked proposals under the names the list shows; a grid whose
    // capitals field was left out no longer names one.
    QList<FieldProposal> Accepted() const;

    QTableWidget *tblFields;
    QLabel *lblCount;
    QPushButton *btnAll;
    QPushButton *btnNone;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    ProposalView *viewer;

    void accept() override;

private:
    void buildLayout();
    void fillTable();
    void tickAll(bool ticked);
    void showCount();
    bool isTicked(int row) const;
    QString nameOf(int row) const;
    // Why the ticked names cannot be taken as they stand, or an empty text.
    QString namesRefusal() const;

    QList<FieldProposal> m_proposals;
    const QStringList m_proposedNames;
    std::function<QString(const QString &)> m_refusal;
};

class TPageDesign;

// "从底图识别字段": proposes the fields the page's background picture asks
// for and no field covers yet, lets the clerk choose in the dialog and adds
// the chosen ones as one step. Says so when there is no picture or nothing
// left to propose.
void DetectFieldsFromBackground(TPageDesign &design);

} // namespace qm
