/*
 * Copies, cuts, pastes and duplicates designer controls as an XML document with a PRINT root and
 * one element per control. The clipboard carries that document's bytes under the controls' own
 * MIME type and also as text. Pasting parses and checks the document, gives every control a fresh
 * name and rewrites the bindings, sync groups and grid links among the pasted ones. It drops their
 * Enter order, moves them to the cursor or one grid step on, and loads them into a throwaway page
 * before creating them on the real one. DesignClipboard turns this into four actions and reports
 * any refusal as a hint, leaving the page unchanged.
 */
#include "designer/DesignClipboard.h"

#include "common/Geometry.h"
#include "common/HintBox.h"
#include "common/QmError.h"
#include "common/XmlFile.h"
#include "controls/TQmControl.h"
#include "controls/TQmCurEdit.h"
#include "designer/DesignCommands.h"
#include "designer/NameReferences.h"
#include "designer/PageDesign.h"
#include "designer/Snapping.h"
#include "page/TemplateDocument.h"
#include "page/Unt_Page.h"
#include "rtti/ControlDescription.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QStringDecoder>

#include <cmath>
#include <functional>

namespace qm {

namespace {

// The source name that parse and check errors of pasted text report.
const QString kClipboardName = QStringLiteral("剪贴板");

// The names a document's controls had and get, keyed by the old name with
// its letter case folded (the page finds controls so).
using NewNames = QHash<QString, QString>;

// Empty when the name is not one of the pasted controls, since the lookup falls back to an empty
// string.
QString renamed(const NewNames &names, const QString &name)
{
    return names.value(name.toCaseFolded());
}

// Only direct children of the root whose tag is a field control class; other elements are passed
// over.
QList<QDomElement> controlElements(const QDomDocument &doc)
{
    QList<QDomElement> elements;
    for (const QDomElement &element : ChildElements(doc.documentElement()))
        if (IsFieldControlClass(element.tagName()))
            elements << element;
    return elements;
}

void renameChild(QDomElement element, const QString &path, const std::function<QString(const QString &)> &rename)
{
    for (QDomElement child : ChildElements(element, path))
        SetText(child, rename(child.text()));
}

// fresh must hold one name per element, in the same order. An element without a Name still gets
// its fresh name, but no reference can point to it through the map.
void renameControls(const QList<QDomElement> &elements, const QStringList &fresh)
{
    NewNames names;
    for (qsizetype i = 0; i < elements.size(); ++i)
        if (const QString old = ChildText(elements[i], QStringLiteral("Name")); !old.isEmpty())
            names.insert(old.toCaseFolded(), fresh[i]);
    // A binding or sync group is the same for all its members: the pasted
    // ones form one of their own.
    const NameChange pasted = [&names](const QString &name) { return renamed(names, name); };
    for (qsizetype i = 0; i < elements.size(); ++i) {
        QDomElement element = elements[i];
        SetChildText(element, QStringLiteral("Name"), fresh[i]);
        renameChild(element, QStringLiteral("Target"),
                    [&](const QString &binding) { return RenamedBinding(binding, pasted); });
        renameChild(element, QStringLiteral("SynControl"),
                    [&](const QString &group) { return RenamedSyncGroup(group, pasted); });
        // The capitals a money grid fills may lie outside what was pasted.
        renameChild(element, QStringLiteral("ResponseControl"), [&](const QString &name) {
            // A name found among the pasted controls follows them; any other keeps pointing at the
            // control already on the page.
            const QString inPaste = renamed(names, name);
            return inPaste.isEmpty() ? name : inPaste;
        });
        // Pasted controls come last in the Enter order, as placed ones do.
        for (QDomElement tabOrder : ChildElements(element, QStringLiteral("TabOrder")))
            element.removeChild(tabOrder);
    }
}

// The smallest value of the path's children that are numbers.
std::optional<double> leastOf(const QList<QDomElement> &elements, const QString &path)
{
    // Texts that are not numbers, and infinities or NaN, are skipped; with no number at all the
    // result stays empty.
    std::optional<double> least;
    for (const QDomElement &element : elements)
        for (const QDomElement &child : ChildElements(element, path)) {
            bool ok = false;
            const double value = child.text().toDouble(&ok);
            if (ok && std::isfinite(value))
                least = least ? std::min(*least, value) : value;
        }
    return least;
}

// Example: 10.004 shifted by 2 gives 12.004, rounded to two decimals as 12, and is written as
// "12".
void shift(const QList<QDomElement> &elements, const QString &path, double by)
{
    for (const QDomElement &element : elements)
        for (QDomElement child : ChildElements(element, path)) {
            bool ok = false;
            const double value = child.text().toDouble(&ok);
            // Millimetres carry two decimals.
            if (ok && std::isfinite(value))
                SetText(child, QString::number(std::round((value + by) * 100) / 100, 'g', 15));
        }
}

// The corner goes to `to`, or a step further than it was.
void place(const QList<QDomElement> &elements, const QString &path, std::optional<double> to, double step)
{
    // Each axis goes separately, so the smallest left and smallest top of the group, even from
    // different controls, end at the cursor. Example: lefts 30 and 45 placed at 10 shift by -20 to
    // 10 and 25.
    const std::optional<double> least = leastOf(elements, path);
    if (least)
        shift(elements, path, to ? *to - *least : step);
}

} // namespace

QDomDocument ControlsToDocument(const QList<TQmControl *> &controls)
{
    QDomDocument doc = NewXmlDocument(QStringLiteral("PRINT"));
    QDomElement root = doc.documentElement();
    // One element per control, in the list's order, which is also the order pasting creates them
    // in.
    for (TQmControl *control : controls)
        root.appendChild(ControlToElement(doc, control, false));
    return doc;
}

QMimeData *ControlsToMimeData(const QDomDocument &doc)
{
    const QByteArray bytes = SerializeXml(doc);
    // Handed to the caller, who owns it; the clipboard takes it over in Copy.
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kControlsMimeType), bytes);
    // The same bytes as text; GB18030 reads every GB2312 and GBK byte.
    data->setText(QStringDecoder("GB18030").decode(bytes));
    return data;
}

QDomDocument ControlsFromMimeData(const QMimeData *data)
{
    const QString mime = QString::fromLatin1(kControlsMimeType);
    QByteArray bytes;
    // The controls' own format is preferred; text counts only when, trimmed, it starts like XML.
    // Null data, or anything else, is refused.
    if (data && data->hasFormat(mime)) {
        bytes = data->data(mime);
    } else if (data && data->hasText() && data->text().trimmed().startsWith(QLatin1Char('<'))) {
        // Text has no encoding of its own: the byte order mark says UTF-8,
        // whatever the declaration names.
        bytes = QByteArray("\xEF\xBB\xBF") + data->text().toUtf8();
    } else {
        throw QmError(QStringLiteral("剪贴板中没有可以粘贴的控件。"));
    }
    QDomDocument doc;
    try {
        doc = ParseXml(bytes, kClipboardName);
        CheckTemplateDocument(doc, kClipboardName);
    } catch (const QmError &error) {
        // Parse and check errors keep their message but gain the paste prefix.
        throw QmError(QStringLiteral("无法粘贴：%1").arg(error.message()));
    }
    // A well-formed template that holds no controls is refused as well.
    if (controlElements(doc).isEmpty())
        throw QmError(QStringLiteral("剪贴板中没有可以粘贴的控件。"));
    return doc;
}

QList<TQmControl *> PasteControls(TfrmPage &page, const QDomDocument &source, std::optional<QPointF> atMM,
                                  double stepMM)
{
    // A deep copy, so the caller's document is never changed by renaming or moving.
    QDomDocument doc = source.cloneNode(true).toDocument();
    QDomElement root = doc.documentElement();
    // Only controls are pasted: the page's own element stays behind.
    for (QDomElement element : ChildElements(root))
        if (!IsFieldControlClass(element.tagName()))
            root.removeChild(element);
    const QList<QDomElement> elements = controlElements(doc);
    const qsizetype onPage = page.findChildren<TQmControl *>(Qt::FindDirectChildrenOnly).size();
    // Counts only controls that are direct children of the page, so the total after pasting stays
    // within kMaxDocumentControls.
    if (onPage + elements.size() > kMaxDocumentControls)
        throw QmError(QStringLiteral("无法粘贴：模板中的控件将超过%1个。").arg(kMaxDocumentControls));

    // Renaming comes first, because the trial load and the real one both need names the page does
    // not have yet.
    renameControls(elements, page.NewControlNames(int(elements.size())));
    place(elements, QStringLiteral("MMLeft"), atMM ? std::optional<double>(atMM->x()) : std::nullopt, stepMM);
    place(elements, QStringLiteral("MMTop"), atMM ? std::optional<double>(atMM->y()) : std::nullopt, stepMM);

    // Every value is tried on a page of its own first, so that a refused
    // one leaves the clerk's page as it was.
    {
        // Loading mode is set on the trial page; the page is destroyed at the end of this block,
        // taking whatever it loaded with it.
        TfrmPage trial;
        trial.setLoading(true);
        try {
            DocumentToPage(trial, doc);
        } catch (const QmError &error) {
            throw QmError(QStringLiteral("无法粘贴：%1").arg(error.message()));
        }
    }
    QList<TQmControl *> pasted;
    // An element that yields no control is left out of the result.
    for (const QDomElement &element : elements)
        if (TQmControl *control = ElementToControl(page, element))
            pasted << control;
    // A grid links the edit that spells out its amount when it finds it on
    // the page; pasted before that edit, it found none yet.
    for (TQmControl *control : pasted)
        if (auto *grid = qobject_cast<TQmCurEdit *>(control))
            grid->setResponseControl(grid->ResponseControl());
    return pasted;
}

// ------------------------------------------------------------------ commands

DesignClipboard::DesignClipboard(TPageDesign *design)
    : QObject(design)
    , m_design(design)
{
    // Builds one window-wide shortcut action that runs a method of this object; Paste is built by
    // hand because it needs the cursor position.
    const auto action = [this](const QString &name, const QString &text, const QKeySequence &keys,
                               void (DesignClipboard::*run)()) {
        auto *command = new QAction(text, this);
        command->setObjectName(name);
        command->setShortcut(keys);
        command->setShortcutContext(Qt::WindowShortcut);
        connect(command, &QAction::triggered, this, run);
        return command;
    };
    m_cut = action(QStringLiteral("mniCut"), QStringLiteral("剪切"), QKeySequence(Qt::CTRL | Qt::Key_X),
                   &DesignClipboard::Cut);
    m_copy = action(QStringLiteral("mniCopy"), QStringLiteral("复制"), QKeySequence(Qt::CTRL | Qt::Key_C),
                    &DesignClipboard::Copy);
    m_paste = new QAction(QStringLiteral("粘贴"), this);
    m_paste->setObjectName(QStringLiteral("mniPaste"));
    m_paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    m_paste->setShortcutContext(Qt::WindowShortcut);
    connect(m_paste, &QAction::triggered, this, [this] { Paste(QCursor::pos()); });
    m_duplicate = action(QStringLiteral("mniDuplicate"), QStringLiteral("创建副本"), QKeySequence(Qt::CTRL | Qt::Key_D),
                         &DesignClipboard::Duplicate);
}

void DesignClipboard::SetEnabled(bool on)
{
    // Applies to every action Actions returns, so menus and shortcuts switch together.
    for (QAction *command : Actions())
        command->setEnabled(on);
}

QList<TQmControl *> DesignClipboard::selectedControls() const
{
    QList<TQmControl *> controls;
    // Empty without a designer; selected widgets that are not controls are skipped.
    if (TDesignerHook *designer = m_design->Designer())
        for (QWidget *selected : designer->Selection())
            if (auto *control = qobject_cast<TQmControl *>(selected))
                controls << control;
    return controls;
}

void DesignClipboard::Copy()
{
    const QList<TQmControl *> controls = selectedControls();
    // An empty selection leaves the clipboard as it was.
    if (!controls.isEmpty())
        QGuiApplication::clipboard()->setMimeData(ControlsToMimeData(ControlsToDocument(controls)));
}

void DesignClipboard::Cut()
{
    if (selectedControls().isEmpty())
        return;
    // Copied before deleting, since afterwards the selection would be gone.
    Copy();
    m_design->Designer()->DeleteSelection(QStringLiteral("剪切控件"));
}

void DesignClipboard::Paste(const QPoint &global)
{
    if (!m_design->Designer())
        return;
    TfrmPage *page = m_design->Page();
    QDomDocument doc;
    try {
        doc = ControlsFromMimeData(QGuiApplication::clipboard()->mimeData());
    } catch (const QmError &error) {
        ShowHint(page->window(), error.message());
        return;
    }
    const QPoint at = page->mapFromGlobal(global);
    std::optional<QPointF> atMM;
    // Only a cursor over the visible page places the paste there, converted to millimetres at the
    // page's scale and rounded; otherwise the controls move one grid step from where they were.
    if (page->rect().contains(at) && page->isVisible())
        atMM = QPointF(RoundMMReading(page->Scale().MM(Axis::Horizontal, at.x())),
                       RoundMMReading(page->Scale().MM(Axis::Vertical, at.y())));
    paste(doc, atMM, QStringLiteral("粘贴控件"));
}

void DesignClipboard::Duplicate()
{
    const QList<TQmControl *> controls = selectedControls();
    // Never goes through the clipboard, and always shifts by one grid step.
    if (!controls.isEmpty())
        paste(ControlsToDocument(controls), std::nullopt, QStringLiteral("创建副本"));
}

void DesignClipboard::paste(const QDomDocument &doc, std::optional<QPointF> atMM, const QString &step)
{
    TfrmPage *page = m_design->Page();
    QList<TQmControl *> pasted;
    try {
        pasted = PasteControls(*page, doc, atMM, m_design->Grid()->Step());
    } catch (const QmError &error) {
        // Any refusal is shown as a hint, and the page stays as it was.
        ShowHint(page->window(), error.message());
        return;
    }
    // Nothing created means no step for the designer to record.
    if (pasted.isEmpty())
        return;
    m_design->ControlsAdded(step, pasted);
}

} // namespace qm
