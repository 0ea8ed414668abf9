#pragma once
#include "controls/PrintCanvas.h"
#include "controls/TQmControl.h"

#include <QImage>

namespace qm {

// A box to tick on the paper form. On the screen a white square with a frame
// that shows the check picture when checked; on paper the print picture.
// Check marks whose SynControl names each other form a radio group.
class TQmCheck : public TQmControl {
    Q_OBJECT
    Q_PROPERTY(int CheckStyle READ CheckStyle WRITE setCheckStyle)
    Q_PROPERTY(int CheckColor READ CheckColor WRITE setCheckColor)
    Q_PROPERTY(QString Size READ Size WRITE setSize)
    Q_PROPERTY(bool Checked READ Checked WRITE setChecked)
    Q_PROPERTY(QString SynControl READ SynControl WRITE setSynControl)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ TabStop WRITE setTabStop)
    Q_PROPERTY(qm::EventBinding OnClick READ OnClick WRITE setOnClick)
public:
    // Throws QmError when a default picture is missing.
    Q_INVOKABLE explicit TQmCheck(QWidget *parent = nullptr);

    // Draws the value on the printer at its place on the paper form.
    void PrintSelf(PrintCanvas *canvas) override;
    ValueKind Kind() const override { return ValueKind::Check; }
    // The box's size is its Size property.
    bool CanResize() const override { return false; }

    int CheckStyle() const { return m_checkStyle; }
    void setCheckStyle(int style);
    // 0 frames the box in black, anything else in red.
    int CheckColor() const { return m_checkColor; }
    void setCheckColor(int color);
    // The box in screen pixels, "width*height". Throws QmError naming the text
    // when a part is not a whole number; the text stays stored and the box
    // keeps its size.
    QString Size() const { return m_size; }
    void setSize(const QString &size);
    bool Checked() const { return m_checked; }
    // Checking a radio group member unchecks the other members.
    void setChecked(bool checked);

    const QImage &CheckPicture() const { return m_checkPicture; }
    // What printing draws into the box when it is checked.
    const QImage &PrintPicture() const { return m_printPicture; }

    // Loads the picture set of the style, colour and size named in the
    // control description, if it has one. Throws QmError naming a missing
    // picture file, keeping the pictures it had.
    void LoadCheckPictures(bool repaint);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString pictureSetKey() const;
    void loadPictures(const QString &checkFile, const QString &printFile);
    void uncheckGroupMembers();
    void toggleByUser();

    int m_checkStyle = 0;
    int m_checkColor = 0;
    QString m_size;
    bool m_checked = false;
    QImage m_checkPicture;
    QImage m_printPicture;
    // Once a document being loaded has chosen a picture set by style, the
    // further settings of the same load keep it.
    bool m_picturesByStyle = false;
};

} // namespace qm
