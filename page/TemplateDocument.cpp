#include "page/TemplateDocument.h"

#include "common/QmError.h"
#include "common/Settings.h"
#include "common/XmlFile.h"
#include "controls/ControlValue.h"
#include "controls/TQmEditComboBox.h"
#include "controls/TQmImage.h"
#include "page/Unt_Page.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"

#include <QDir>
#include <QSet>

namespace qm {

namespace {

const QString kPage = QStringLiteral("PAGE");

// The edited properties: one child per row of the class's "PropertyEdit".
void addEditedProperties(QDomElement &element, const QDomElement &classEntry, QObject *object)
{
    const QDomElement rows = classEntry.firstChildElement(QStringLiteral("PropertyEdit"));
    for (QDomElement row = rows.firstChildElement(); !row.isNull(); row = row.nextSiblingElement()) {
        const QString path = ChildText(row, QStringLiteral("Property"));
        if (!path.isEmpty())
            AppendChild(element, path, ReadPropertyText(FindProperty(object, path)));
    }
}

// A control's name is the text of its first "Name" child. Other children
// whose paths reach the name too ("NAME", "x.Name") never rename it: the
// check of a document's names and the page must see the same names.
QString nameOf(const QDomElement &element)
{
    return ChildText(element, QStringLiteral("Name"));
}

bool isOwnName(const QObject *target, const PropertyRef &ref)
{
    return ref.owner == target && qstrcmp(ref.property.name(), "Name") == 0;
}

// A value the property refuses names the control and the property.
void writeChild(TfrmPage &page, const QDomElement &element, const QDomElement &child, const PropertyRef &ref)
{
    try {
        WritePropertyText(ref, child.text(), &page);
    } catch (const QmError &error) {
        const QString owner = element.tagName() == kPage ? QStringLiteral("页面")
                                                         : QStringLiteral("控件“%1”").arg(nameOf(element));
        throw QmError(QStringLiteral("%1的属性“%2”：%3").arg(owner, child.tagName(), error.message()));
    }
}

// Every child in order: its name a property path, its text the value.
void applyElement(TfrmPage &page, QObject *target, const QDomElement &element, DocumentReadResult *result)
{
    WritePropertyText(FindProperty(target, QStringLiteral("Name")), nameOf(element), &page);
    auto *control = qobject_cast<TQmControl *>(target);
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const PropertyRef ref = FindProperty(target, child.tagName());
        if (!ref.IsValid() || isOwnName(target, ref))
            continue;
        writeChild(page, element, child, ref);
        if (result && control && control->IsWindowed() && qstrcmp(ref.property.name(), "TabOrder") == 0) {
            result->tabOrders[child.text().toInt()] = control;
            if (child.text() == QLatin1String("0"))
                result->focusCandidate = control;
        }
    }
}

bool isBackground(QObject *control)
{
    return qobject_cast<TQmImage *>(control)
        && ReadPropertyText(FindProperty(control, QStringLiteral("IsBack"))) == QLatin1String("1");
}

// The first name two controls of the document share, letter case aside
// (the page finds controls so); empty when every name is its own.
QString sharedName(const QDomElement &root)
{
    QSet<QString> names;
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        if (element.tagName() == kPage || !IsRegisteredClass(element.tagName()))
            continue;
        const QString name = nameOf(element);
        if (name.isEmpty())
            continue;
        if (names.contains(name.toCaseFolded()))
            return name;
        names.insert(name.toCaseFolded());
    }
    return QString();
}

} // namespace

void CheckTemplateDocument(const QDomDocument &doc, const QString &path)
{
    const QString file = QDir::toNativeSeparators(path);
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("PRINT"))
        throw QmError(QStringLiteral("文件“%1”不是模板文件：根元素是“%2”，应为“PRINT”。").arg(file, root.tagName()));
    qsizetype controls = 0;
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement())
        if (element.tagName() != kPage && IsRegisteredClass(element.tagName()) && ++controls > kMaxDocumentControls)
            throw QmError(QStringLiteral("文件“%1”中的控件超过%2个，不予读取。").arg(file).arg(kMaxDocumentControls));
    if (const QString name = sharedName(root); !name.isEmpty())
        throw QmError(QStringLiteral("文件“%1”中有多个控件名为“%2”，不予读取。").arg(file, name));
}

void CheckImportableTemplate(const QString &path)
{
    const QDomDocument doc = LoadXmlFile(path);
    if (doc.documentElement().tagName() != QLatin1String("PRINT"))
        throw QmError(QStringLiteral("无效的模板文件！"));
    // What opening would refuse is not taken into the library.
    CheckTemplateDocument(doc, path);
}

QDomElement ControlToElement(QDomDocument &doc, TQmControl *control, bool withValues)
{
    const QString className = ClassNameOf(control);
    const QDomElement entry = FindClassEntry(className);
    QDomElement element = doc.createElement(className.toUpper());
    const QDomElement defaults = entry.firstChildElement(QStringLiteral("Property"));
    for (QDomElement child = defaults.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        element.appendChild(doc.importNode(child, true));
    addEditedProperties(element, entry, control);
    const QString valuePath = StoredValuePath(control);
    if (withValues && !valuePath.isEmpty())
        AppendChild(element, valuePath, ReadPropertyText(FindProperty(control, valuePath)));
    return element;
}

QDomDocument PageToDocument(TfrmPage &page, bool withValues)
{
    QDomDocument doc = NewXmlDocument(QStringLiteral("PRINT"));
    QDomElement root = doc.documentElement();
    for (TQmControl *control : page.ControlsInDocumentOrder())
        root.appendChild(ControlToElement(doc, control, withValues));
    QDomElement pageElement = doc.createElement(kPage);
    root.appendChild(pageElement);
    addEditedProperties(pageElement, FindClassEntry(QStringLiteral("TfrmPage")), &page);
    return doc;
}

TQmControl *ElementToControl(TfrmPage &page, const QDomElement &element, DocumentReadResult *result)
{
    TQmControl *control = page.NewControl(element.tagName());
    if (!control)
        return nullptr;
    applyElement(page, control, element, result);
    if (auto *combo = qobject_cast<TQmEditComboBox *>(control))
        combo->ClearSelection();
    return control;
}

DocumentReadResult DocumentToPage(TfrmPage &page, const QDomDocument &doc)
{
    DocumentReadResult result;
    for (QDomElement element = doc.documentElement().firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        if (element.tagName() == kPage) {
            applyElement(page, &page, element, &result);
            page.setOffSetX(ReadOffSet(true));
            page.setOffSetY(ReadOffSet(false));
            continue;
        }
        TQmControl *control = ElementToControl(page, element, &result);
        if (control && isBackground(control))
            result.background = control;
    }
    return result;
}

void WriteTemplateDocument(TfrmPage &page, const QString &path, bool withValues)
{
    const QDomDocument doc = PageToDocument(page, withValues);
    // What the reader would refuse is never written.
    if (const QString name = sharedName(doc.documentElement()); !name.isEmpty())
        throw QmError(QStringLiteral("无法保存文件“%1”：有多个控件名为“%2”。").arg(QDir::toNativeSeparators(path), name));
    SaveXmlFile(doc, path);
}

namespace {

// Builds the page from a document that passed the document checks; a value
// its property refuses is reported with the file it came from.
DocumentReadResult readCheckedDocument(TfrmPage &page, const QDomDocument &doc, const QString &path)
{
    CheckTemplateDocument(doc, path);
    try {
        return DocumentToPage(page, doc);
    } catch (const QmError &error) {
        throw QmError(QStringLiteral("文件“%1”中%2").arg(QDir::toNativeSeparators(path), error.message()));
    }
}

} // namespace

DocumentReadResult ReadTemplateDocument(TfrmPage &page, const QString &path)
{
    return readCheckedDocument(page, LoadXmlFile(path), path);
}

DocumentReadResult ReadTemplateBytes(TfrmPage &page, const QByteArray &bytes, const QString &sourceName)
{
    return readCheckedDocument(page, ParseXml(bytes, sourceName), sourceName);
}

void CheckTemplateBytes(const QByteArray &bytes, const QString &sourceName)
{
    TfrmPage page;
    // As when a page opens a document: no handler reacts to values being set.
    page.setLoading(true);
    ReadTemplateBytes(page, bytes, sourceName);
}

} // namespace qm
