#pragma once
#include "designer/Editors.h"

#include <QComboBox>
#include <QList>
#include <QPixmap>

namespace qm {

// A drop-down choice list. Filling the list never changes the choice: the
// item chosen before stays chosen when the new list has one equal to it
// (letter case ignored), and neither counts as a change of the value. The
// panel's list functions use clearItems and addItem.
class TQmComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString DelimitedText READ DelimitedText WRITE setDelimitedText)
    Q_PROPERTY(QString StrIndex READ Text WRITE setStrIndex)
    Q_PROPERTY(QString Text READ Text)
    Q_PROPERTY(int ItemIndex READ currentIndex WRITE setCurrentIndex)
    Q_PROPERTY(qm::DropDownProperties *Properties READ Properties)
public:
    explicit TQmComboBox(QWidget *owner);
    DropDownProperties *Properties() const { return m_properties; }

    // The items, each followed by a line break; written as comma delimited
    // text.
    QString DelimitedText() const;
    void setDelimitedText(const QString &text);
    // The chosen item's text; empty with none chosen.
    QString Text() const { return currentText(); }
    // Chooses the first item equal to the text, letter case ignored; none
    // when no item is.
    void setStrIndex(const QString &text);

    void clearItems();
    void addItem(const QString &text);

    void showPopup() override;

protected:
    // Runs a change of the list with the choice kept.
    template <typename Change>
    void keepingChoice(Change change);

private:
    void restoreChoice();

    DropDownProperties *m_properties;
    // The text chosen last by the clerk or the program, kept across fills.
    QString m_choice;
};

// The font names the clerk can choose: the Windows names that documents use
// and the fonts of this machine. A name written that the list lacks joins it.
class TQmFontSet : public TQmComboBox {
    Q_OBJECT
    Q_PROPERTY(QString FontName READ Text WRITE setFontName)
public:
    explicit TQmFontSet(QWidget *owner);
    void setFontName(const QString &name);
};

// A choice among pictures from "Pic/" of the program folder. Items are named
// "1.", "2." ... by the place of their file in "Images", missing files
// counted; they show only their pictures.
class TQmImgCombobox : public TQmComboBox {
    Q_OBJECT
    Q_PROPERTY(QString Images READ Images WRITE setImages)
public:
    explicit TQmImgCombobox(QWidget *owner);

    QString Images() const { return m_images; }
    void setImages(const QString &names);
    // The picture of an item, at its natural size.
    QPixmap ItemPicture(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_images;
};

// A drop-down list of check boxes. Its "Text" is the checked items' texts
// joined by ";"; writing it checks exactly the items it names. Clicking an
// item in the open list toggles it and leaves the list open.
class TcxCheckComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(qm::EditorProperties *Properties READ Properties)
public:
    explicit TcxCheckComboBox(QWidget *owner);
    EditorProperties *Properties() const { return m_properties; }

    QString Text() const;
    void setText(const QString &text);

    void clearItems();
    void addItem(const QString &text, bool checked);
    int itemCount() const { return count(); }
    bool itemChecked(int index) const;
    void setItemChecked(int index, bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Fires the change event when the checked texts differ from the last.
    void noticeChange();

    EditorProperties *m_properties;
    QString m_lastText;
    // Set while several items change as one write.
    bool m_writing = false;
};

} // namespace qm
