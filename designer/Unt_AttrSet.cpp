/*
 * Builds and runs the designer's property panel, one caption and one editor per row. For the shown
 * control, or a group of selected controls, it reads the class's PropertyEdit rows from the
 * description document, creates an editor by class name, fills it with the control's current
 * value, and binds its events only after that. Edits come back through the named handlers that
 * RunHandler dispatches: NotifyEvent writes the editor's value into the shown control, or into
 * every group member through notifyGroup, and emits Edited or GroupEdited with the before and
 * after texts. The panel also hosts the control toolbox, built from description entries marked as
 * tools, and one binding panel shared by the drop-downs of binding rows. ClearRows runs before
 * each rebuild, because the row map, the reactions and the offset editors all point into the
 * widgets it deletes.
 */
#include "designer/Unt_AttrSet.h"

#include "common/ProgramFolder.h"
#include "common/QmError.h"
#include "common/UpdatesLock.h"
#include "common/DelimitedText.h"
#include "common/HintBox.h"
#include "common/XmlFile.h"
#include "controls/TQmImage.h"
#include "designer/Editors.h"
#include "designer/ListEditors.h"
#include "designer/Unt_SelectImage.h"
#include "designer/DesignHookUtils.h"
#include "designer/TextEditors.h"
#include "objects/Unt_SetTarget.h"
#include "page/Unt_Page.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"
#include "targets/TargetStore.h"

#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr int kRowHeight = kEditorRowHeight;
// The caption column is one pixel narrower than this (120), so it ends exactly where kEditorLeft
// puts the editor column; the static_assert in createLayout ties the two together.
constexpr int kCaptionWidth = 121;
constexpr int kEditorLeft = 120;
constexpr int kEditorWidth = kEditorColumnWidth;

// An Editer element names its class either as its own text or, when it has child elements, in a
// Class child; both forms are trimmed before comparing or creating.
QString editorClassOf(const QDomElement &editer)
{
    return editer.firstChildElement().isNull() ? editer.text().trimmed() : ChildText(editer, QStringLiteral("Class")).trimmed();
}

// Property texts are matched without regard to case, so "name" and "NAME" are also the name row.
bool isNameRow(const QDomElement &row)
{
    return ChildText(row, QStringLiteral("Property")).compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0;
}

// Rows that name one control alone: its name, and the groups whose strings
// list their members by name (bindings, sync groups).
bool isOwnRow(const QDomElement &row)
{
    const QString property = ChildText(row, QStringLiteral("Property"));
    for (const char *own : {"Name", "Target", "SynControl", "TabOrder"})
        if (property.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Rows whose editor writes a value (rather than opening a dialog or a
// group's check list).
bool writesValue(const QDomElement &row)
{
    const QDomElement events = row.firstChildElement(QStringLiteral("Editer")).firstChildElement(QStringLiteral("Event"));
    // Any handler other than NotifyEvent, for example SelectImg or SynClickCheck, marks a row that
    // acts rather than writes, and the first such handler decides at once.
    for (QDomElement event = events.firstChildElement(); !event.isNull(); event = event.nextSiblingElement())
        if (event.text().trimmed() != QLatin1String("NotifyEvent"))
            return false;
    // Also reached when there is no Event element at all: the loop then runs zero times, and this
    // check makes an eventless row count as not writing.
    return !events.firstChildElement().isNull();
}

// Only these two classes hold a number that ShowOffsets may overwrite; any other editor on an
// offset row is left alone.
bool isNumberEditor(const QWidget *editor)
{
    const QString name = ClassNameOf(editor);
    return name == QLatin1String("TcxCurrencyEdit") || name == QLatin1String("TcxSpinEdit");
}

// The stretch is added first and stays last, because rows are inserted at index 0; so rows pile up
// from the top and the free space stays below them.
QVBoxLayout *stackFromTop(QWidget *column)
{
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    return layout;
}

} // namespace

TfrmAttrSet::TfrmAttrSet(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAttrSet"));
    setFixedWidth(kWidth);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);
    // createLayout must come first: BuildToolbox adds its buttons to barTools and m_toolGroup, and
    // createLayout creates both.
    createLayout();
    BuildToolbox();
    SetReactionHost(this);
    // One binding panel serves every binding row. It stays hidden until a row's drop-down shows
    // it, and its edits are reported as changes to the Target property of the control it names.
    m_setTarget = new TfrmSetTarget(this);
    m_setTarget->hide();
    connect(m_setTarget, &TfrmSetTarget::TargetEdited, this,
            [this](QObject *control, const QString &before, const QString &after) {
                emit Edited(control, QStringLiteral("Target"), before, after);
            });
}

TfrmAttrSet::~TfrmAttrSet()
{
    // The binding panel sits in a row editor's drop-down, which would hand
    // it back to this panel while it is being torn down.
    delete m_setTarget;
    // Undoes the SetReactionHost(this) made in the constructor.
    SetReactionHost(nullptr);
}

void TfrmAttrSet::createLayout()
{
    auto *pnl3 = new QWidget(this);
    pnl3->setObjectName(QStringLiteral("pnl3"));
    pnl3->setFixedHeight(26);
    auto *title = new QLabel(QStringLiteral("属性设置"), pnl3);
    title->move(8, 7);
    auto *unit = new QLabel(QStringLiteral("单位：毫米"), pnl3);
    unit->move(184, 7);

    sboxAttr = new QScrollArea(this);
    sboxAttr->setObjectName(QStringLiteral("sboxAttr"));
    sboxAttr->setFrameShape(QFrame::NoFrame);
    sboxAttr->setFixedHeight(300);
    sboxAttr->setWidgetResizable(true);
    sboxAttr->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scrolled widget holds two fixed-width columns side by side: captions on the left and
    // editors on the right, both aligned to the top.
    auto *rows = new QWidget;
    pnlAttrCaption = new QWidget(rows);
    pnlAttrCaption->setObjectName(QStringLiteral("pnlAttrCaption"));
    pnlAttr = new QWidget(rows);
    pnlAttr->setObjectName(QStringLiteral("pnlAttr"));
    m_captionColumn = stackFromTop(pnlAttrCaption);
    m_editorColumn = stackFromTop(pnlAttr);
    auto *columns = new QHBoxLayout(rows);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    pnlAttrCaption->setFixedWidth(kCaptionWidth - 1);
    pnlAttr->setFixedWidth(kEditorWidth);
    columns->addWidget(pnlAttrCaption, 0, Qt::AlignTop);
    columns->addWidget(pnlAttr, 0, Qt::AlignTop);
    columns->addStretch();
    sboxAttr->setWidget(rows);
    sboxAttr->viewport()->setPalette(palette());
    rows->setPalette(palette());
    rows->setAutoFillBackground(true);
    static_assert(kEditorLeft == kCaptionWidth - 1, "the editor column starts where the captions end");

    barTools = new QToolBar(this);
    barTools->setObjectName(QStringLiteral("barTools"));
    barTools->setOrientation(Qt::Vertical);
    barTools->setMovable(false);
    barTools->setIconSize(QSize(24, 24));
    // An exclusive group lets at most one tool be checked, and PressedToolEntry relies on that.
    m_toolGroup = new QButtonGroup(this);
    m_toolGroup->setExclusive(true);

    cxm1 = new QPlainTextEdit(this);
    cxm1->setObjectName(QStringLiteral("cxm1"));
    cxm1->setEnabled(false);
    cxm1->setPlainText(QStringLiteral("说明：\n\n  1、按住Ctrl可继续添加控件\n  2、Shift：多选控件\n"
                                      "  3、Shift+上、下、左、右键微调大小\n  4、Ctrl+上、下、左、右键微调位置\n"
                                      "  5、文本框中Ctrl+回车换行"));

    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(0);
    tools->addWidget(barTools);
    tools->addWidget(cxm1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnl3);
    layout->addWidget(sboxAttr);
    // The fixed title strip (26) and the scroll area (300) take their own heights; stretch factor
    // 1 gives all remaining height to the toolbox and the help text.
    layout->addLayout(tools, 1);
}

void TfrmAttrSet::BuildToolbox()
{
    // Each button takes the hint as both tooltip and text. An icon is set only when a name is
    // given and the file exists under Pic/, so a missing picture leaves a text-only button.
    const auto addButton = [this](const QString &icon, const QString &hint) {
        auto *button = new QToolButton(barTools);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolTip(hint);
        button->setText(hint);
        button->setIconSize(QSize(24, 24));
        const QString path = ProgramPath(QStringLiteral("Pic/") + icon);
        if (!icon.isEmpty() && QFile::exists(path))
            button->setIcon(QIcon(path));
        barTools->addWidget(button);
        m_toolGroup->addButton(button);
        m_toolButtons << button;
        return button;
    };
    // The pointer tool starts checked and gets no entry in m_toolEntries.
    tbtnCursor = addButton(QStringLiteral("ToolCursor.png"), QString());
    tbtnCursor->setObjectName(QStringLiteral("tbtnCursor"));
    tbtnCursor->setChecked(true);
    const QDomElement root = Description().documentElement();
    for (QDomElement entry = root.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
        // Only top-level entries whose trimmed IsTool text is exactly "1" become tools; each
        // button is named "tbtn" plus the entry's tag.
        if (ChildText(entry, QStringLiteral("IsTool")).trimmed() != QLatin1String("1"))
            continue;
        QToolButton *button = addButton(ChildText(entry, QStringLiteral("ToolIco")).trimmed(),
                                        ChildText(entry, QStringLiteral("Hint")));
        button->setObjectName(QStringLiteral("tbtn") + entry.tagName());
        m_toolEntries.insert(button, entry);
    }
}

// Returns the description entry of the checked tool. The pointer tool has no entry, so while it is
// pressed, or when nothing is checked, the result is a null element.
QDomElement TfrmAttrSet::PressedToolEntry() const
{
    for (QToolButton *button : m_toolButtons)
        if (button->isChecked())
            return m_toolEntries.value(button);
    return QDomElement();
}

void TfrmAttrSet::PressPointerTool()
{
    tbtnCursor->setChecked(true);
}

void TfrmAttrSet::ClearRows()
{
    // The maps are emptied before the widgets go, so nothing keeps a key or pointer to an editor
    // being deleted.
    m_reactions.clear();
    m_rowOf.clear();
    // Rows are held by QPointer: a row already deleted elsewhere reads as null here, and deleting
    // null does nothing.
    for (const QPointer<QWidget> &widget : std::as_const(m_rows))
        delete widget.data();
    m_rows.clear();
    m_lastEditor = nullptr;
    // m_shown and m_group are reset too, so callers set them again only after clearing.
    m_shown = nullptr;
    m_group.clear();
    m_offSetXEditor = nullptr;
    m_offSetYEditor = nullptr;
}

void TfrmAttrSet::ShowProperties(QObject *control)
{
    // Showing the control already shown does nothing. When a group is shown, m_group is non-empty
    // and the panel is rebuilt for the single control. A null control leaves the panel empty.
    if (control == m_shown && m_group.isEmpty())
        return;
    const UpdatesLock lock(this);
    ClearRows();
    m_shown = control;
    if (control)
        buildRows({control});
}

// The rows of the first source's class; for several sources only those
// they share.
void TfrmAttrSet::buildRows(const QList<QObject *> &sources)
{
    const QDomElement rows =
        FindClassEntry(ClassNameOf(sources.constFirst())).firstChildElement(QStringLiteral("PropertyEdit"));
    // A QmError thrown while building stops at the failing row: rows built before it stay on the
    // panel, and the message is shown.
    try {
        for (QDomElement row = rows.firstChildElement(); !row.isNull(); row = row.nextSiblingElement())
            if (!row.firstChildElement(QStringLiteral("Editer")).isNull() && (sources.size() == 1 || sharedByGroup(row)))
                buildRow(row, sources);
    } catch (const QmError &error) {
        showError(error.message());
    }
    // The rows stand in reverse order of building; Tab runs from the top.
    const QList<QWidget *> editors = Editors();
    // Editors() lists the editor column from top to bottom, so chaining each editor to the next
    // makes Tab move downward. With editors A, B and C it sets A to B, then B to C.
    for (qsizetype i = 0; i + 1 < editors.size(); ++i)
        QWidget::setTabOrder(editors[i], editors[i + 1]);
}

void TfrmAttrSet::ShowControls(const QList<QWidget *> &controls)
{
    // value(0) yields null for an empty list, so an empty selection clears the panel through
    // ShowProperties.
    if (controls.size() < 2) {
        ShowProperties(controls.value(0));
        return;
    }
    QList<QObject *> sources;
    // The page has rows of its own: shared rows are the field controls'.
    for (QWidget *control : controls)
        if (control != m_page)
            sources << control;
    // The page selected together with a single field control shows that control alone.
    if (sources.size() < 2) {
        ShowProperties(sources.value(0));
        return;
    }
    const UpdatesLock lock(this);
    ClearRows();
    // m_group is filled only after ClearRows, which empties it. m_shown stays null in group mode,
    // so handlers that act on the shown control do nothing while a group is shown.
    for (QObject *control : sources)
        m_group << control;
    buildRows(sources);
}

QList<QObject *> TfrmAttrSet::ShownGroup() const
{
    QList<QObject *> group;
    // Members deleted since the selection read as null through their QPointer and are left out.
    for (const QPointer<QObject> &control : m_group)
        if (control)
            group << control;
    return group;
}

void TfrmAttrSet::Refresh()
{
    // The shown control and the live group are copied first, because ClearRows below resets the
    // members they come from.
    QObject *shown = m_shown;
    QList<QWidget *> group;
    for (QObject *control : ShownGroup())
        if (auto *widget = qobject_cast<QWidget *>(control))
            group << widget;
    // Clearing first also nulls m_shown, so ShowProperties cannot take its early return for the
    // control that was shown; it rebuilds that control's rows.
    ClearRows();
    if (group.size() > 1)
        ShowControls(group);
    else
        ShowProperties(shown);
}

// A row the group shares: every control's class has a row for the same
// property with the same editor, and it gives all of them one value.
bool TfrmAttrSet::sharedByGroup(const QDomElement &row) const
{
    // Rows that name one control alone, and rows whose editor acts instead of writing, are never
    // offered to a group.
    if (isOwnRow(row) || !writesValue(row))
        return false;
    const QString property = ChildText(row, QStringLiteral("Property"));
    const QString editor = editorClassOf(row.firstChildElement(QStringLiteral("Editer")));
    for (QObject *control : ShownGroup()) {
        const QDomElement rows = FindClassEntry(ClassNameOf(control)).firstChildElement(QStringLiteral("PropertyEdit"));
        bool found = false;
        // The property is compared without regard to case and the editor class exactly. A Width
        // row with a spin edit is shared only if every member's class has a Width row with a spin
        // edit too.
        for (QDomElement other = rows.firstChildElement(); !other.isNull() && !found; other = other.nextSiblingElement())
            found = ChildText(other, QStringLiteral("Property")).compare(property, Qt::CaseInsensitive) == 0
                    && editorClassOf(other.firstChildElement(QStringLiteral("Editer"))) == editor;
        if (!found)
            return false;
    }
    return true;
}

QList<QWidget *> TfrmAttrSet::Editors() const
{
    QList<QWidget *> editors;
    // The column's layout also holds the stretch item; its widget() is null, so it is skipped.
    for (int i = 0; i < m_editorColumn->count(); ++i)
        if (QWidget *editor = m_editorColumn->itemAt(i)->widget())
            editors << editor;
    return editors;
}

QWidget *TfrmAttrSet::CreateRow(const QString &caption, const QString &editorClass, const QDomElement &row)
{
    auto *captionBox = new QLineEdit(caption, pnlAttrCaption);
    captionBox->setEnabled(false);
    captionBox->setFixedHeight(kRowHeight);
    // Both columns insert at index 0, so the row built last stands on top, with caption and editor
    // at the same height.
    m_captionColumn->insertWidget(0, captionBox);
    // CreateByClassName gets the panel as owner, and the editor is then moved into the editor
    // column.
    QWidget *editor = CreateByClassName(editorClass, this);
    editor->setParent(pnlAttr);
    fitEditorToRow(editor);
    m_editorColumn->insertWidget(0, editor);
    editor->show();
    m_rows << captionBox << editor;
    m_rowOf.insert(editor, row);
    // Init functions that buildRow runs next (InitTargetKind, InitSynControl, InitCur_CN_Init)
    // find the new editor through m_lastEditor.
    m_lastEditor = editor;
    attachBindingPanel(editor);
    return editor;
}

// A binding row's editor drops the binding panel down, prepared for its
// binding string each time it opens.
void TfrmAttrSet::attachBindingPanel(QWidget *editor)
{
    auto *popEdit = qobject_cast<TQmPopEdit *>(editor);
    if (!popEdit)
        return;
    // Each time the drop-down opens, the panel is pointed at that row's edit again and prepared
    // from the page's controls and the shown control.
    m_setTarget->SetCurrentEditor(popEdit);
    popEdit->setPopupContent(m_setTarget);
    connect(popEdit, &TQmPopEdit::DroppingDown, this, [this, popEdit] {
        m_setTarget->SetCurrentEditor(popEdit);
        m_setTarget->Prepare(pageControls(), m_shown);
    });
}

void TfrmAttrSet::buildRow(const QDomElement &row, const QList<QObject *> &sources)
{
    const QDomElement editer = row.firstChildElement(QStringLiteral("Editer"));
    const QString editorClass = editorClassOf(editer);
    // A row whose editor nobody registered cannot be built.
    if (!IsRegisteredClass(editorClass))
        return;
    QWidget *editor = CreateRow(row.tagName(), editorClass, row);
    const QDomElement init = editer.firstChildElement(QStringLiteral("Init"));
    // Init attributes and functions run before the value is written, so an editor whose list Init
    // fills already holds the items when the value is set.
    ApplyAttributes(init.firstChildElement(QStringLiteral("Attr")), editor, this);
    CallFunctions(init.firstChildElement(QStringLiteral("Fun")), this);
    if (!row.firstChildElement(QStringLiteral("Reaction")).isNull())
        m_reactions << ReactionEntry{editor, row};
    const QString property = ChildText(row, QStringLiteral("Property"));
    // SetProp names where the editor takes the value; GetProp is used when no SetProp is given.
    QString setProp = ChildText(row, QStringLiteral("SetProp"));
    if (setProp.isEmpty())
        setProp = ChildText(row, QStringLiteral("GetProp"));
    // Example: three controls with Width texts 10, 10 and 12 give {10, 12} after removing
    // duplicates, so nothing is written and the editor is blanked. With 10, 10 and 10 the single
    // value 10 is written. A source that lacks the property adds nothing.
    QStringList values;
    for (QObject *control : sources)
        if (const PropertyRef source = FindProperty(control, property); source.IsValid())
            values << ReadPropertyText(source);
    values.removeDuplicates();
    const PropertyRef target = FindProperty(editor, setProp);
    if (values.size() == 1 && target.IsValid())
        WritePropertyText(target, values.constFirst(), this);
    ApplyAttributes(editer.firstChildElement(QStringLiteral("Attr")), editor, this);
    if (values.size() > 1)
        ShowBlank(editor);
    // Events are bound only now, so that showing the value ran no handler.
    ApplyAttributes(editer.firstChildElement(QStringLiteral("Event")), editor, this);
    if (isNameRow(row))
        watchNameEdit(editor);
    // Offset editors are recorded only for the page's own rows; ShowOffsets writes into them
    // later.
    if (m_shown == m_page) {
        if (property.compare(QLatin1String("OffSetX"), Qt::CaseInsensitive) == 0)
            m_offSetXEditor = editor;
        else if (property.compare(QLatin1String("OffSetY"), Qt::CaseInsensitive) == 0)
            m_offSetYEditor = editor;
    }
}

void TfrmAttrSet::ShowOffsets(double x, double y)
{
    // Nothing is written unless the page itself is the shown control.
    if (!m_page || m_shown != m_page)
        return;
    const auto show = [this](QWidget *editor, double value) {
        if (!editor || !isNumberEditor(editor))
            return;
        const QDomElement row = RowOf(editor);
        QString path = ChildText(row, QStringLiteral("SetProp"));
        if (path.isEmpty())
            path = ChildText(row, QStringLiteral("GetProp"));
        const PropertyRef ref = FindProperty(editor, path);
        if (ref.IsValid())
            WritePropertyText(ref, QString::number(value, 'g', 15), this);
    };
    show(m_offSetXEditor, x);
    show(m_offSetYEditor, y);
}

QStringList TfrmAttrSet::HandlerNames() const
{
    // The handler names this panel answers when an editor's Event attributes are bound; RunHandler
    // maps each name to its method.
    return {QStringLiteral("NotifyEvent"), QStringLiteral("SynClickCheck"), QStringLiteral("SelectImg"),
            QStringLiteral("AutoSizeImage"), QStringLiteral("InitCur_CN")};
}

void TfrmAttrSet::RunHandler(const QString &name, QObject *sender, EventArgs &)
{
    // A sender of another class casts to null, and the handler then returns without effect; an
    // unknown name is ignored.
    if (name == QLatin1String("NotifyEvent"))
        NotifyEvent(sender);
    else if (name == QLatin1String("SynClickCheck"))
        SynClickCheck(qobject_cast<TcxCheckComboBox *>(sender));
    else if (name == QLatin1String("SelectImg"))
        SelectImg();
    else if (name == QLatin1String("AutoSizeImage"))
        AutoSizeImage();
    else if (name == QLatin1String("InitCur_CN"))
        InitCur_CN(qobject_cast<TQmComboBox *>(sender));
}

void TfrmAttrSet::CallPanelFunction(const QString &name, const QStringList &arguments)
{
    // Init functions run while a row is being built, so they act on m_lastEditor, the editor just
    // created; InitCur_CN_Init fills that editor the same way the event form does.
    if (name == QLatin1String("InitCur_CN_Init"))
        InitCur_CN(qobject_cast<TQmComboBox *>(m_lastEditor.data()));
    else if (name == QLatin1String("InitTargetKind"))
        InitTargetKind();
    else if (name == QLatin1String("InitSynControl"))
        InitSynControl(arguments.value(0));
    else if (name == QLatin1String("SelectImg"))
        SelectImg();
    else if (name == QLatin1String("AutoSizeImage"))
        AutoSizeImage();
}

QList<TQmControl *> TfrmAttrSet::pageControls() const
{
    // Only direct children of the page are listed; without a page the list is empty.
    return m_page ? m_page->findChildren<TQmControl *>(Qt::FindDirectChildrenOnly) : QList<TQmControl *>();
}

void TfrmAttrSet::InitCur_CN(TQmComboBox *editor)
{
    if (!editor)
        return;
    editor->clearItems();
    // The leading empty item lets the row be set to no control.
    editor->addItem(QString());
    for (TQmControl *control : pageControls())
        if (IsTypedText(control->Kind()))
            editor->addItem(control->Name());
}

void TfrmAttrSet::InitTargetKind()
{
    auto *editor = qobject_cast<TQmComboBox *>(m_lastEditor.data());
    if (!editor)
        return;
    editor->clearItems();
    editor->addItem(QString());
    for (const KindEntry &kind : store().kinds())
        editor->addItem(kind.name);
}

// Which controls may join a sync group of the given kind.
bool TfrmAttrSet::allowedInSyncGroup(const QString &kind, const TQmControl *control)
{
    // Kinds are compared without regard to case. An unknown kind admits every control: for example
    // "Other" returns true for a check box and a text field alike.
    const auto is = [&kind](const char *name) { return kind.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    const ValueKind held = control->Kind();
    // Every field holding text joins a group of edits, the date parts too
    // (their values convert on the way); the money grid has groups of its own.
    if (is("InPutEdit"))
        return CarriesText(held) && held != ValueKind::GridAmount;
    if (is("Year"))
        return held == ValueKind::Year;
    if (is("Month"))
        return held == ValueKind::Month;
    if (is("Day"))
        return held == ValueKind::Day;
    if (is("MoneyEdit"))
        return held == ValueKind::GridAmount;
    if (is("CheckGroup"))
        return held == ValueKind::Check;
    return true;
}

void TfrmAttrSet::InitSynControl(const QString &kind)
{
    auto *editor = qobject_cast<TcxCheckComboBox *>(m_lastEditor.data());
    const auto *shown = qobject_cast<const TQmControl *>(m_shown.data());
    // The check list needs one shown control; in group mode m_shown is null and the list stays as
    // it was.
    if (!editor || !shown)
        return;
    editor->clearItems();
    // Members already listed in the shown control's SynControl, split at ';', start checked; every
    // other admitted control starts unchecked.
    const QStringList members = SplitDelimited(shown->SynControl(), u';');
    for (TQmControl *control : pageControls())
        if (allowedInSyncGroup(kind, control))
            editor->addItem(control->Name(), members.contains(control->Name()));
}

void TfrmAttrSet::SynClickCheck(TcxCheckComboBox *editor)
{
    auto *shown = qobject_cast<TQmControl *>(m_shown.data());
    if (!editor || !shown || !m_page)
        return;
    // Every former member is cleared first, so one that is unchecked now ends up with an empty
    // list, while checked ones are written again below.
    for (const QString &name : SplitDelimited(shown->SynControl(), u';'))
        if (TQmControl *former = FindPageControl(shown, name))
            former->setSynControl(QString());
    // The check list's text is the new group string, and each checked member receives it as its
    // SynControl.
    const QString group = editor->Text();
    bool shownLeft = false;
    for (int i = 0; i < editor->itemCount(); ++i) {
        TQmControl *member = FindPageControl(shown, editor->itemText(i));
        if (!member)
            continue;
        if (editor->itemChecked(i))
            member->setSynControl(group);
        else if (member == shown)
            shownLeft = true;
    }
    shown->setSynControl(group);
    // The shown control keeps the list only when it checked itself; emptying
    // it waits until the check list's own handling is over.
    if (shownLeft)
        QMetaObject::invokeMethod(this, [shown = QPointer<TQmControl>(shown)] {
            if (shown)
                shown->setSynControl(QString());
        }, Qt::QueuedConnection);
}

void TfrmAttrSet::SelectImg()
{
    auto *picture = qobject_cast<TQmImage *>(m_shown.data());
    if (!picture)
        return;
    // The dialog starts with the current picture, and nothing changes unless it is accepted.
    TfrmSelectImage dialog(window());
    dialog.setPictureBytes(picture->PictureBytes());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QByteArray before = picture->PictureBytes();
    picture->SetPictureBytes(dialog.PictureBytes());
    // The bytes read back after setting are compared with those before, so accepting the same
    // picture emits nothing.
    if (picture->PictureBytes() != before)
        emit PictureEdited(picture, before, picture->PictureBytes());
}

bool TfrmAttrSet::nameRefused(const QString &name) const
{
    // A name counts as refused whenever NameRefusal returns a message, and the message is that
    // reason.
    return !NameRefusal(m_page, m_shown, name, m_nameBeforeEdit).isEmpty();
}

// The name row writes as the clerk types, except a name the control cannot
// take; when the edit ends on such a name, the control keeps the name it had
// and the clerk is told why.
void TfrmAttrSet::watchNameEdit(QWidget *editor)
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    const auto *control = qobject_cast<const TQmControl *>(m_shown.data());
    if (!edit || !control)
        return;
    // The name the control has when the row is built is the one restored if the first edit ends on
    // a refused name.
    m_nameBeforeEdit = control->Name();
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        const auto *control = qobject_cast<const TQmControl *>(m_shown.data());
        // RowOf is empty once ClearRows has run, so a late editingFinished from a row being
        // removed does nothing.
        if (!control || RowOf(edit).isNull())
            return;
        const QString typed = edit->text();
        if (!nameRefused(typed)) {
            // An accepted name becomes the new fallback for later edits in this row.
            m_nameBeforeEdit = control->Name();
            return;
        }
        const QString message = NameRefusal(m_page, m_shown, typed, m_nameBeforeEdit);
        edit->setText(m_nameBeforeEdit);
        // The edit may end because the focus is moving on: the box waits
        // until that is over.
        QMetaObject::invokeMethod(this, [this, message] { ShowHint(window(), message); }, Qt::QueuedConnection);
    });
}

void TfrmAttrSet::NotifyEvent(QObject *editor)
{
    const QDomElement row = RowOf(editor);
    // In group mode every member is written through notifyGroup, and nothing below runs.
    if (!row.isNull() && !m_group.isEmpty()) {
        notifyGroup(editor, row);
        return;
    }
    if (row.isNull() || !m_shown)
        return;
    const PropertyRef target = FindProperty(m_shown, ChildText(row, QStringLiteral("Property")));
    const PropertyRef source = FindProperty(editor, ChildText(row, QStringLiteral("GetProp")));
    // A refused name is not written: the control keeps its name, and watchNameEdit restores the
    // edit and explains when editing ends. The page's own name row skips this test.
    if (isNameRow(row) && m_shown != m_page && source.IsValid() && nameRefused(ReadPropertyText(source)))
        return;
    if (target.IsValid() && source.IsValid()) {
        const QString before = ReadPropertyText(target);
        try {
            // The page is passed as the context of the write; a QmError shows its message and
            // stops before any event or redraw.
            WritePropertyText(target, ReadPropertyText(source), m_page);
        } catch (const QmError &error) {
            showError(error.message());
            return;
        }
        // after is read back from the control, and Edited is emitted only when that text differs
        // from before.
        const QString after = ReadPropertyText(target);
        if (after != before)
            emit Edited(m_shown, ChildText(row, QStringLiteral("Property")), before, after);
    }
    // The name-tag and handle steps run even when no property was written.
    if (ChildText(row, QStringLiteral("Reaction")) == QLatin1String("Move") && m_page)
        m_page->UpdateNameTag(qobject_cast<QWidget *>(m_shown.data()), true);
    if (ChildText(row, QStringLiteral("ReDrawGrabHandle")) == QLatin1String("1") && m_designer)
        m_designer->RedrawHandles(true);
}

void TfrmAttrSet::notifyGroup(QObject *editor, const QDomElement &row)
{
    const auto *widget = qobject_cast<const QWidget *>(editor);
    const PropertyRef source = FindProperty(editor, ChildText(row, QStringLiteral("GetProp")));
    // An editor still blank means the group's values differ and none has been chosen, so no member
    // is overwritten.
    if (!source.IsValid() || (widget && ShowsBlank(widget)))
        return;
    const QString path = ChildText(row, QStringLiteral("Property"));
    const QString text = ReadPropertyText(source);
    QList<GroupPropertyCommand::Change> changes;
    for (QObject *control : ShownGroup()) {
        const PropertyRef target = FindProperty(control, path);
        if (!target.IsValid())
            continue;
        const QString before = ReadPropertyText(target);
        try {
            WritePropertyText(target, text, m_page);
        } catch (const QmError &error) {
            showError(error.message());
            // On failure the loop stops: members written before it stay in changes and are
            // reported below.
            break;
        }
        // Each change is keyed by the member's Name property together with its text before and
        // after.
        changes << GroupPropertyCommand::Change{control->property("Name").toString(), before, ReadPropertyText(target)};
        if (ChildText(row, QStringLiteral("Reaction")) == QLatin1String("Move") && m_page)
            m_page->UpdateNameTag(qobject_cast<QWidget *>(control), false);
    }
    if (!changes.isEmpty())
        emit GroupEdited(path, changes);
    if (ChildText(row, QStringLiteral("ReDrawGrabHandle")) == QLatin1String("1") && m_designer)
        m_designer->RedrawHandles(true);
}

void TfrmAttrSet::AutoSizeImage()
{
    auto *picture = qobject_cast<TQmImage *>(m_shown.data());
    if (!picture || !m_page)
        return;
    // The picture is set to cover the whole page, from 0,0 to the page's width and height in
    // millimetres.
    picture->SetMMBounds(MMRect{0, 0, m_page->MMWidth(), m_page->MMHeight()});
    if (m_designer)
        m_designer->RedrawHandles(true);
    // Both reactions run because the new bounds change the picture's place and its size at once.
    RunReactions(picture, QStringLiteral("Move"));
    RunReactions(picture, QStringLiteral("Resize"));
    m_page->UpdateNameTag(picture, true);
    emit GeometryEdited();
}

void TfrmAttrSet::showError(const QString &message)
{
    ShowHint(this, message);
}

} // namespace qm
