#pragma once
#include <QImage>
#include <QWidget>

namespace qm {

// The program's one main window: the desk picture behind the library side
// bar, the view area with the template page, and the property panel.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);

    // Reads "DeskImage/Desk1.jpg" from the program folder.
    void LoadDeskImage();
    const QImage &deskImage() const { return m_deskImage; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QImage m_deskImage;
};

} // namespace qm
