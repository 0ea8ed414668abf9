#pragma once
#include <QWidget>

namespace qm {

class TfrmPage;

// A millimetre ruler along the page's top (Kind 0) or left edge (Kind 1):
// ticks every millimetre, centimetre numbers, a black guide line at the
// designer's last position and a red line at the printer offset.
class TDrawPanel : public QWidget {
    Q_OBJECT
public:
    // The ruler reads the offsets of `page`; it has no parent until the page
    // shows it on its own parent.
    explicit TDrawPanel(const TfrmPage *page);

    static constexpr int kBreadth = 19;

    int Kind() const { return m_kind; }
    // 0 horizontal (19 pixels high), 1 vertical (19 pixels wide).
    void SetKind(int kind);
    int Marker() const { return m_marker; }
    void SetMarker(int marker);
    // The pixel at which 0 mm lies.
    int Origin() const { return m_origin; }
    void SetOrigin(int origin);

signals:
    // A press on the ruler: in edit mode it selects the page.
    void Clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void paintTicks(QPainter &painter) const;
    void paintLineAt(QPainter &painter, int position, const QColor &color) const;

    const TfrmPage *m_page;
    int m_kind = 0;
    int m_marker = 0;
    int m_origin = 0;
};

} // namespace qm
