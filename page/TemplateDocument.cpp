#include "page/TemplateDocument.h"

#include "common/QmError.h"
#include "common/Settings.h"
#include "common/XmlFile.h"
#include "controls/TQmEditComboBox.h"
#include "controls/TQmImage.h"
#include "designer/ControlDescription.h"
#include "designer/PropertyEngine.h"
#include "page/Unt_Page.h"

#include <QDir>
#include <QSet>

namespace qm {

namespace {

const QString kPage = QStringLiteral("PAGE");

QString childText(const QDomElement &element, const QString &name)
{
    return element.firstChildElement(name).text();
}

QDomElement addValue(QDomDocument &doc, QDomElement &parent, const QString &path, const QString &value)
{
    QDomElement child = doc.createElement(path);
    if (!value.isEmpty())
        child.appendChild(doc.createTextNode(value));
    parent.appendChild(child);
    return child;
}

// The edited properties: one child per row of the class's "PropertyEdit".
void addEditedProperties(QDomDocument &doc, QDomElement &element, const QDomElement &classEntry, QObject *object)
{
    const QDomElement rows = classEntry.firstChildElement(QStringLiteral("PropertyEdit"));
    for (QDomElement row = rows.firstChildElement(); !row.isNull(); row = row.nextSiblingElement()) {
        const QString path = childText(row, QStringLiteral("Property"));
        if (!path.isEmpty())
            addValue(doc, element, path, ReadPropertyText(FindProperty(object, path)));
    }
}

void addControl(QDomDocument &doc, QDomElement &root, TQmControl *control, bool withValues)
{
    const QString className = ClassNameOf(control);
    const QDomElement entry = FindClassEntry(className);
    QDomElement element = doc.createElement(className.toUpper());
    root.appendChild(element);
    // The defaults first, so that a reader applying the document in order
    // sets them before the edited values.
    const QDomElement defaults = entry.firstChildElement(QStringLiteral("Property"));
    for (QDomElement child = defaults.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        element.appendChild(doc.importNode(child, true));
    addEditedProperties(doc, element, entry, control);
    const QString valuePath = childText(entry, QStringLiteral("ValueProp"));
    if (withValues && !valuePath.isEmpty())
        addValue(doc, element, valuePath, ReadPropertyText(FindProperty(control, valuePath)));
}

// The offsets belong to the workstation: whatever the page holds is written
// to Cfg.ini too, so the file and the page agree.
void writeOffsetsToSettings(const QDomElement &pageElement)
{
    for (QDomElement child = pageElement.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.tagName();
        for (const QString &key : {QStringLiteral("OffSetX"), QStringLiteral("OffSetY")})
            if (name.compare(key, Qt::CaseInsensitive) == 0)
                WriteIniString(QStringLiteral("PrintSet"), key, child.text().isEmpty() ? QStringLiteral("5") : child.text());
    }
}

QObject *createTarget(TfrmPage &page, const QDomElement &element)
{
    if (element.tagName() == kPage)
        return &page;
    return page.NewControl(element.tagName());
}

void applyElement(TfrmPage &page, QObject *target, const QDomElement &element, DocumentReadResult &result)
{
    WritePropertyText(FindProperty(target, QStringLiteral("Name")), childText(element, QStringLiteral("Name")), &page);
    auto *control = qobject_cast<TQmControl *>(target);
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const PropertyRef ref = FindProperty(target, child.tagName());
        if (!ref.IsValid())
            continue;
        WritePropertyText(ref, child.text(), &page);
        if (control && control->IsWindowed() && qstrcmp(ref.property.name(), "TabOrder") == 0) {
            result.tabOrders[child.text().toInt()] = control;
            if (child.text() == QLatin1String("0"))
                result.focusCandidate = control;
        }
    }
}

// A document is refused before anything of it reaches the page when it is no
// template, names two of its controls alike (the page finds controls by
// name), or holds more controls than any form can use: each control is a widget, and
// a crafted file must not keep the clerk waiting.
void checkDocument(const QDomDocument &doc, const QString &path)
{
    const QString file = QDir::toNativeSeparators(path);
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("PRINT"))
        throw QmError(QStringLiteral("文件“%1”不是模板文件：根元素是“%2”，应为“PRINT”。").arg(file, root.tagName()));
    QSet<QString> names;
    qsizetype controls = 0;
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        if (element.tagName() == kPage || !IsRegisteredClass(element.tagName()))
            continue;
        if (++controls > kMaxDocumentControls)
            throw QmError(QStringLiteral("文件“%1”中的控件超过%2个，不予读取。").arg(file).arg(kMaxDocumentControls));
        const QString name = childText(element, QStringLiteral("Name"));
        if (name.isEmpty())
            continue;
        if (names.contains(name.toLower()))
            throw QmError(QStringLiteral("文件“%1”中有多个控件名为“%2”，不予读取。").arg(file, name));
        names.insert(name.toLower());
    }
}

} // namespace

void WriteTemplateDocument(TfrmPage &page, const QString &path, bool withValues)
{
    QDomDocument doc = NewXmlDocument(QStringLiteral("PRINT"));
    QDomElement root = doc.documentElement();
    for (TQmControl *control : page.ControlsInDocumentOrder())
        addControl(doc, root, control, withValues);
    QDomElement pageElement = doc.createElement(kPage);
    root.appendChild(pageElement);
    addEditedProperties(doc, pageElement, FindClassEntry(QStringLiteral("TfrmPage")), &page);
    writeOffsetsToSettings(pageElement);
    SaveXmlFile(doc, path);
}

DocumentReadResult ReadTemplateDocument(TfrmPage &page, const QString &path)
{
    DocumentReadResult result;
    const QDomDocument doc = LoadXmlFile(path);
    checkDocument(doc, path);
    for (QDomElement element = doc.documentElement().firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        QObject *target = createTarget(page, element);
        if (!target)
            continue;
        applyElement(page, target, element, result);
        if (auto *combo = qobject_cast<TQmEditComboBox *>(target))
            combo->ClearSelection();
        if (target == &page) {
            page.setOffSetX(ReadOffSet(true));
            page.setOffSetY(ReadOffSet(false));
        }
        if (qobject_cast<TQmImage *>(target) && ReadPropertyText(FindProperty(target, QStringLiteral("IsBack"))) == QLatin1String("1"))
            result.background = static_cast<TQmControl *>(target);
    }
    return result;
}

} // namespace qm
