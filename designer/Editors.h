#pragma once
#include "rtti/EventBinding.h"

#include <QObject>

class QWidget;

namespace qm {

// Registers the nine editor kinds of the property panel by name, so that the
// rows of RTTI.xml can create them.
void RegisterEditorKinds();

// The property panel's editor column and the height of one row.
constexpr int kEditorColumnWidth = 136;
constexpr int kEditorRowHeight = 20;

// Sizes an editor for its row. The wheel changes it only while it has the
// focus: scrolling the panel over a row must never change a value.
void fitEditorToRow(QWidget *editor);

// A row shared by several controls whose values differ shows no value: the
// editor stays blank until the clerk gives it one. A blank number editor
// holds a value below any it takes, so that every typed value is a change.
void ShowBlank(QWidget *editor);
// True while the editor still shows the blank, so there is nothing to write.
bool ShowsBlank(const QWidget *editor);

// The object behind an editor's "Properties": the editor kind's settings and
// events, reached from RTTI.xml as "Properties.OnChange" and the like. Its
// parent is the editor, which every handler receives as the sender.
class EditorProperties : public QObject {
    Q_OBJECT
    Q_PROPERTY(qm::EventBinding OnChange READ OnChange WRITE setOnChange)
public:
    explicit EditorProperties(QWidget *editor);

    EventBinding OnChange() const { return m_onChange; }
    void setOnChange(const EventBinding &binding) { m_onChange = binding; }

    // The editor's value changed, typed or written by the program.
    void FireChange() const;

protected:
    void fire(const EventBinding &binding) const;

private:
    EventBinding m_onChange;
};

// The settings of editors with a drop-down part.
class DropDownProperties : public EditorProperties {
    Q_OBJECT
    Q_PROPERTY(qm::EventBinding OnDropDown READ OnDropDown WRITE setOnDropDown)
public:
    using EditorProperties::EditorProperties;

    EventBinding OnDropDown() const { return m_onDropDown; }
    void setOnDropDown(const EventBinding &binding) { m_onDropDown = binding; }

    // The drop-down is about to open: its handler may refill the list.
    void FireDropDown() const { fire(m_onDropDown); }

private:
    EventBinding m_onDropDown;
};

} // namespace qm
