#pragma once
#include "designer/Editors.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

class QFrame;
class QToolButton;

namespace qm {

// Single-line text.
class TcxTextEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(qm::EditorProperties *Properties READ Properties)
public:
    explicit TcxTextEdit(QWidget *owner);
    EditorProperties *Properties() const { return m_properties; }

private:
    EditorProperties *m_properties;
};

class TcxCurrencyEdit;

class TcxCurrencyEditProperties : public EditorProperties {
    Q_OBJECT
    Q_PROPERTY(int DecimalPlaces READ DecimalPlaces WRITE setDecimalPlaces)
public:
    explicit TcxCurrencyEditProperties(TcxCurrencyEdit *editor);
    int DecimalPlaces() const;
    void setDecimalPlaces(int places);

private:
    TcxCurrencyEdit *m_editor;
};

// A number shown with a fixed count of decimals. Only numeric text can be
// typed: a letter never reaches the value.
class TcxCurrencyEdit : public QDoubleSpinBox {
    Q_OBJECT
    Q_PROPERTY(double Value READ value WRITE setValue)
    Q_PROPERTY(qm::TcxCurrencyEditProperties *Properties READ Properties)
public:
    explicit TcxCurrencyEdit(QWidget *owner);
    TcxCurrencyEditProperties *Properties() const { return m_properties; }

private:
    TcxCurrencyEditProperties *m_properties;
};

class TcxSpinEdit;

class TcxSpinEditProperties : public EditorProperties {
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE setMaxValue)
public:
    explicit TcxSpinEditProperties(TcxSpinEdit *editor);
    int MinValue() const;
    void setMinValue(int value);
    int MaxValue() const;
    void setMaxValue(int value);

private:
    TcxSpinEdit *m_editor;
};

// A whole number with up and down buttons; without limits it takes any.
class TcxSpinEdit : public QSpinBox {
    Q_OBJECT
    Q_PROPERTY(int Value READ value WRITE setValue)
    Q_PROPERTY(qm::TcxSpinEditProperties *Properties READ Properties)
public:
    explicit TcxSpinEdit(QWidget *owner);
    TcxSpinEditProperties *Properties() const { return m_properties; }

private:
    TcxSpinEditProperties *m_properties;
};

class TQmButtonEdit;

class TQmButtonEditProperties : public EditorProperties {
    Q_OBJECT
    Q_PROPERTY(qm::EventBinding OnButtonClick READ OnButtonClick WRITE setOnButtonClick)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
public:
    explicit TQmButtonEditProperties(TQmButtonEdit *editor);

    EventBinding OnButtonClick() const { return m_onButtonClick; }
    void setOnButtonClick(const EventBinding &binding) { m_onButtonClick = binding; }
    void FireButtonClick() const { fire(m_onButtonClick); }
    bool ReadOnly() const;
    void setReadOnly(bool readOnly);

private:
    TQmButtonEdit *m_editor;
    EventBinding m_onButtonClick;
};

// Text with a button at its right end. Rows whose value is too large or not
// text at all (a picture) keep it in "ButtonCaption" and act by the button.
class TQmButtonEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QString ButtonCaption READ ButtonCaption WRITE setButtonCaption)
    Q_PROPERTY(qm::TQmButtonEditProperties *Properties READ Properties)
public:
    explicit TQmButtonEdit(QWidget *owner);
    TQmButtonEditProperties *Properties() const { return m_properties; }

    // Reads back the text written; the button then shows "<>".
    QString ButtonCaption() const { return m_buttonCaption; }
    void setButtonCaption(const QString &caption);
    QToolButton *Button() const { return m_button; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TQmButtonEditProperties *m_properties;
    QToolButton *m_button;
    QString m_buttonCaption;
};

// A read-only text with a drop-down part, showing a control's binding. The
// binding panel that edits it is handed over as the drop-down's content.
class TQmPopEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString TargetStr READ TargetStr WRITE setTargetStr)
    Q_PROPERTY(qm::DropDownProperties *Properties READ Properties)
public:
    explicit TQmPopEdit(QWidget *owner);
    ~TQmPopEdit() override;
    DropDownProperties *Properties() const { return m_properties; }

    // The shown binding string encoded as documents keep it, and back.
    QString TargetStr() const;
    void setTargetStr(const QString &encoded);

    // The widget the drop-down shows, opened right-aligned under the edit;
    // empty until one is handed over. The content stays its owner's: when
    // the edit goes, it returns to the parent it had.
    void setPopupContent(QWidget *content);
    QWidget *Popup() const;
    void DropDown();

signals:
    // The drop-down is about to open: its content prepares itself for the
    // edit's text.
    void DroppingDown();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    DropDownProperties *m_properties;
    QToolButton *m_button;
    QFrame *m_popup;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_contentOwner;
};

} // namespace qm
