#pragma once
#include "designer/DesignCommands.h"
#include "designer/PanelReactions.h"
#include "rtti/EventBinding.h"

#include <QDomElement>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace qm {

class TcxCheckComboBox;
class TDesignerHook;
class TfrmSetTarget;
class TfrmPage;
class TQmComboBox;
class TQmControl;

// The property panel docked at the main window's right edge in edit mode:
// rows of captions and editors for the shown control, built from its class
// entry in RTTI.xml; the toolbox of creatable classes; a short help text.
// Every edit is written straight to the control.
class TfrmAttrSet : public QWidget, public HandlerReceiver, public PanelFunctions, public ReactionHost {
    Q_OBJECT
public:
    explicit TfrmAttrSet(QWidget *parent = nullptr);
    ~TfrmAttrSet() override;

    static constexpr int kWidth = 258;

    // The page whose controls the panel edits, and the designer while edit
    // mode lasts (nullptr otherwise).
    void SetPage(TfrmPage *page) { m_page = page; }
    void SetDesigner(TDesignerHook *designer) { m_designer = designer; }

    // Builds the rows of `control` (nullptr empties the panel); nothing
    // happens when it is already shown. A value an editor does not accept
    // stops the build there and is reported; the rows so far stay.
    void ShowProperties(QObject *control);
    // The selection of the designer: one control as ShowProperties shows
    // it; several with the rows they all have, a row blank where their
    // values differ, an edit written to all of them.
    void ShowControls(const QList<QWidget *> &controls);
    // The rows built again for what is shown, after a step went back.
    void Refresh();
    void ClearRows();
    QObject *ShownControl() const override { return m_shown; }
    // The several controls the rows edit together; empty otherwise.
    QList<QObject *> ShownGroup() const;

    // The class entry of the pressed toolbox button; null for the pointer.
    QDomElement PressedToolEntry() const;
    void PressPointerTool();

    // The print offsets changed while the page's rows show: their number
    // editors follow.
    void ShowOffsets(double x, double y);

    // The editors of the current rows, top row first, and the row of each.
    QList<QWidget *> Editors() const;
    QDomElement RowOf(const QObject *editor) const { return m_rowOf.value(editor); }
    QList<QToolButton *> ToolButtons() const { return m_toolButtons; }
    // The binding panel the "Target" rows drop down.
    TfrmSetTarget *SetTargetPanel() const { return m_setTarget; }

    QStringList HandlerNames() const override;
    void RunHandler(const QString &name, QObject *sender, EventArgs &args) override;
    void CallPanelFunction(const QString &name, const QStringList &arguments) override;
    QList<ReactionEntry> ReactionList() const override { return m_reactions; }
    QObject *PanelObject() override { return this; }

    // Writes the editor's value into the shown control through its row.
    void NotifyEvent(QObject *editor);

signals:
    // A row's value reached the shown control (an edit of the clerk's).
    void PropertyEdited(QObject *control, const QString &path);

signals:
    // The clerk changed a property of the shown control (text forms before
    // and after), or its bounds through a panel function.
    void Edited(QObject *control, const QString &path, const QString &before, const QString &after);
    void GeometryEdited();
    void PictureEdited(QObject *control, const QByteArray &before, const QByteArray &after);
    // The clerk changed a property of the several shown controls.
    void GroupEdited(const QString &path, const QList<GroupPropertyCommand::Change> &changes);

private:
    void createLayout();
    void BuildToolbox();
    QWidget *CreateRow(const QString &caption, const QString &editorClass, const QDomElement &row);
    void buildRows(const QList<QObject *> &sources);
    void buildRow(const QDomElement &row, const QList<QObject *> &sources);
    bool sharedByGroup(const QDomElement &row) const;
    void notifyGroup(QObject *editor, const QDomElement &row);
    void attachBindingPanel(QWidget *editor);
    void showError(const QString &message);
    // Every control answers to a name of its own: empty names and names
    // another control of the page has (in any letter case) are refused.
    bool nameRefused(const QString &name) const;
    void watchNameEdit(QWidget *editor);

    QList<TQmControl *> pageControls() const;
    static bool allowedInSyncGroup(const QString &kind, const TQmControl *control);
    // The functions and handlers the rows of RTTI.xml name.
    void InitCur_CN(TQmComboBox *editor);
    void InitTargetKind();
    void InitSynControl(const QString &kind);
    void SynClickCheck(TcxCheckComboBox *editor);
    void AutoSizeImage();
    void SelectImg();

    QScrollArea *sboxAttr = nullptr;
    QWidget *pnlAttrCaption = nullptr;
    QWidget *pnlAttr = nullptr;
    QVBoxLayout *m_captionColumn = nullptr;
    QVBoxLayout *m_editorColumn = nullptr;
    QToolBar *barTools = nullptr;
    QButtonGroup *m_toolGroup = nullptr;
    QToolButton *tbtnCursor = nullptr;
    QList<QToolButton *> m_toolButtons;
    QHash<QToolButton *, QDomElement> m_toolEntries;
    QPlainTextEdit *cxm1 = nullptr;

    QList<ReactionEntry> m_reactions;
    QPointer<QWidget> m_lastEditor;
    TfrmSetTarget *m_setTarget = nullptr;
    QPointer<QObject> m_shown;
    QList<QPointer<QObject>> m_group;
    QList<QPointer<QWidget>> m_rows;
    QHash<const QObject *, QDomElement> m_rowOf;
    QPointer<QWidget> m_offSetXEditor;
    QPointer<QWidget> m_offSetYEditor;
    // The shown control's name when its name edit began.
    QString m_nameBeforeEdit;
    TfrmPage *m_page = nullptr;
    TDesignerHook *m_designer = nullptr;
};

} // namespace qm
