// samplegen: builds the sample templates that Qm418Print ships in data/: the
// four template documents (Modal/), their library kind "示例模板"
// (ModalTree.xml) and the data objects their fields are bound to
// (Target.xml), from tools/picgen/SampleForms.h and the form pictures
// picgen drew.
//
//   QT_QPA_PLATFORM=offscreen samplegen <data folder> <form pictures folder>
//
// The templates are built as the designer builds them, through the page and
// the property engine, and written by the program's own document writer. A
// kind or data object of the same name from an earlier run is replaced, so
// the output is the same on every run. Run tools/make-pictures.sh after a
// change and commit what it writes.

#include "../picgen/SampleForms.h"

#include "common/EncodedText.h"
#include "common/ProgramFolder.h"
#include "common/QmError.h"
#include "controls/ControlRegistry.h"
#include "controls/TQmControl.h"
#include "controls/TQmImage.h"
#include "library/ModalTree.h"
#include "page/TemplateDocument.h"
#include "page/Unt_Page.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"
#include "targets/TargetStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QTextStream>

#include <cstdio>

namespace {

using namespace qm;

void setProperty(TfrmPage &page, TQmControl *control, const QString &path, const QString &text)
{
    const PropertyRef ref = FindProperty(control, path);
    if (!ref.IsValid())
        throw QmError(QStringLiteral("%1 has no property %2").arg(ClassNameOf(control), path));
    WritePropertyText(ref, text, &page);
}

QByteArray readPicture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw QmError(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

// The controls of one form on `page`, in the form's order: that is their
// Enter order.
void buildFields(TfrmPage &page, const samples::Form &form, const QByteArray &picture)
{
    QHash<QString, TQmControl *> byKey;
    QMap<QString, QStringList> syncGroups;
    QMap<QString, QString> bindings;
    QList<QPair<TQmControl *, QString>> bound;
    for (const samples::Field &field : form.fields) {
        TQmControl *control = page.NewControl(field.className);
        if (!control)
            throw QmError(QStringLiteral("no control class %1").arg(field.className));
        ApplyInitialValues(control, &page);
        control->setName(page.NewControlName());
        byKey.insert(field.key, control);
        setProperty(page, control, QStringLiteral("MMLeft"), QString::number(field.rect.left()));
        setProperty(page, control, QStringLiteral("MMTop"), QString::number(field.rect.top()));
        // A check mark takes its size from its picture set.
        if (FindProperty(control, QStringLiteral("MMWidth")).IsValid()) {
            setProperty(page, control, QStringLiteral("MMWidth"), QString::number(field.rect.width()));
            setProperty(page, control, QStringLiteral("MMHeight"), QString::number(field.rect.height()));
        }
        for (const auto &[path, text] : field.properties)
            setProperty(page, control, path, text.startsWith(u'@') ? byKey.value(text.mid(1))->Name() : text);
        if (auto *image = qobject_cast<TQmImage *>(control); image && !image->SetPictureBytes(picture))
            throw QmError(QStringLiteral("the picture of %1 is no JPEG picture").arg(form.name));
        if (!field.sync.isEmpty())
            syncGroups[field.sync] << control->Name();
        if (!field.binding.isEmpty()) {
            const QString kind = field.binding.section(u'.', 0, 0);
            bindings[kind] += control->Name() + u':' + field.binding + u'|';
            bound << qMakePair(control, kind);
        }
    }
    for (const QStringList &members : std::as_const(syncGroups))
        for (const QString &name : members)
            setProperty(page, page.ControlNamed(name), QStringLiteral("SynControl"), members.join(u';'));
    for (const auto &[control, kind] : std::as_const(bound))
        setProperty(page, control, QStringLiteral("Target"), EncodeText(bindings.value(kind)));
}

void writeTemplate(const samples::Form &form, const QString &pictures)
{
    QWidget view;
    auto *page = new TfrmPage(&view);
    page->setMMWidth(form.size.width());
    page->setMMHeight(form.size.height());
    page->setPrintDir(0);
    buildFields(*page, form, readPicture(pictures + u'/' + form.file + QStringLiteral(".jpg")));
    WriteTemplateDocument(*page, ModalTree::DocumentPath(form.file), false);
}

// The kind "示例模板" with one entry per form, after the kinds already there.
void writeLibraryKind(const QList<samples::Form> &forms)
{
    ModalTree library;
    library.Load();
    for (const QDomElement &kind : library.Kinds())
        if (ChildText(kind, QStringLiteral("ID")) == samples::kKindId)
            ModalTree::Remove(kind);
    QDomElement kind = library.AddKind(samples::kKindName);
    SetChildText(kind, QStringLiteral("ID"), samples::kKindId);
    for (const samples::Form &form : forms)
        ModalTree::AddItem(kind, form.name, form.file);
    library.Save();
}

// The group data objects the forms bind to, with their records.
void writeDataKinds(const QList<samples::DataKind> &kinds)
{
    TargetStore store(ProgramPath(QStringLiteral("Target.xml")));
    for (const samples::DataKind &data : kinds) {
        if (const QDomElement old = store.FindKind(data.name); !old.isNull())
            store.deleteKind(old);
        QDomElement kind = store.AddKind(data.name, KindType::Group);
        store.renameColumn(TargetStore::columns(kind).constFirst(), data.fields.constFirst());
        for (const QString &field : data.fields.mid(1))
            store.AddColumn(kind, field);
        for (const QStringList &values : data.records) {
            const Record record = store.addRecord(kind);
            for (qsizetype i = 0; i < values.size(); ++i)
                store.setValue(record.at(i), values.at(i));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: QT_QPA_PLATFORM=offscreen samplegen <data folder> <form pictures folder>\n");
        return 2;
    }
    const QString data = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString pictures = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    try {
        SetProgramFolder(data);
        RegisterFieldControls();
        LoadDescription();
        LoadControlResources();
        const QList<samples::Form> forms = samples::sampleForms();
        for (const samples::Form &form : forms) {
            writeTemplate(form, pictures);
            QTextStream(stdout) << "Modal/" << form.file << ".xml  " << form.name << Qt::endl;
        }
        writeLibraryKind(forms);
        writeDataKinds(samples::sampleKinds());
        QTextStream(stdout) << "ModalTree.xml, Target.xml" << Qt::endl;
    } catch (const QmError &error) {
        QTextStream(stderr) << "samplegen: " << error.message() << Qt::endl;
        return 1;
    }
    return 0;
}
