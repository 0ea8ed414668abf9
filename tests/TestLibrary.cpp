/*
 * Builds a template library in the test program folder and drives the main window's side bar over
 * it. WriteLibrary writes the ModalTree.xml index and one GBK-encoded template document per
 * template, and IndexOnDisk reads the index back as compact strings that tests compare.
 * LibraryWindow writes the library before it creates and shows TfrmMain, so the window starts on
 * that library. The point finders scan the side bar for a link, a group header or empty space, and
 * choose() right-clicks there and clicks a named action of the pmnModalTree menu. TypeName and
 * ChooseFile answer the dialogs those actions open.
 */
#include "tests/TestLibrary.h"

#include "app/Unt_Main.h"
#include "app/Unt_NewNavBarView.h"
#include "common/EncodedText.h"
#include "common/XmlFile.h"
#include "controls/ControlRegistry.h"
#include "controls/TQmControl.h"
#include "library/ModalTree.h"
#include "page/Unt_Page.h"
#include "rtti/ControlDescription.h"
#include "targets/TargetStore.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

using namespace qm;

ModalAnswers::Answer TypeName(const QString &name, QString *caption, QString *preset)
{
    // The answer captures the name and the out-pointers by value, so the strings they point to
    // must still exist when the dialog appears. It reports the dialog's title and the edit's
    // preset text before overwriting the text, then presses Return to accept.
    return [=](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("edtValue"));
        // QVERIFY returns from the lambda on failure, so nothing after it runs when the edit is
        // missing.
        QVERIFY(edit);
        if (caption)
            *caption = dialog->windowTitle();
        if (preset)
            *preset = edit->text();
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

ModalAnswers::Answer ChooseFile(const QString &path)
{
    return [=](QWidget *dialog) {
        // A dialog that is not a QFileDialog, or one without a fileNameEdit child, fails the test;
        // otherwise the path is typed and Return accepts it as a user's entry would.
        auto *fileDialog = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(fileDialog);
        auto *edit = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(path);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

QByteArray TemplateDocument(const QString &marker)
{
    // The text is built first and then converted to GBK bytes to match its GB2312 declaration. A
    // marker "T1" gives an edit Qm1 at 10,10, sized 40 by 6, showing T1 on a page 100 by 50 in the
    // MM fields. The marker goes in without escaping, so it must hold no XML special characters.
    return ToGbkBytes(QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<PRINT><TQMEDIT><Name>Qm1</Name>"
                          "<MMLeft>10</MMLeft><MMTop>10</MMTop><MMWidth>40</MMWidth><MMHeight>6</MMHeight>"
                          "<Text>%1</Text></TQMEDIT><PAGE><MMWidth>100</MMWidth><MMHeight>50</MMHeight></PAGE>"
                          "</PRINT>")
            .arg(marker));
}

void WriteLibrary(const TestProgramFolder &folder, const QList<KindSpec> &kinds, const QStringList &fixedCopies)
{
    // The fixed kind is created and appended first so it leads the index; its items are added
    // later, whenever a requested copy is met while the other kinds are written.
    QDomDocument doc = NewXmlDocument(QStringLiteral("ModalTree"));
    QDomElement fixed = doc.createElement(QStringLiteral("Kind"));
    // Captions go through EncodeText while IDs and File names are stored as they are; IndexOnDisk
    // decodes captions the same way.
    SetChildText(fixed, QStringLiteral("Caption"), EncodeText(QStringLiteral("常用模板")));
    SetChildText(fixed, QStringLiteral("ID"), QStringLiteral("{FIXED}"));
    SetChildText(fixed, QStringLiteral("IsFixed"), QStringLiteral("1"));
    doc.documentElement().appendChild(fixed);
    for (const KindSpec &wanted : kinds) {
        QDomElement kind = doc.createElement(QStringLiteral("Kind"));
        SetChildText(kind, QStringLiteral("Caption"), EncodeText(wanted.caption));
        // A kind captioned Bills gets the ID {ID-Bills}, and fixed copies point back at it through
        // a KindID with the same string.
        SetChildText(kind, QStringLiteral("ID"), QStringLiteral("{ID-") + wanted.caption + QLatin1Char('}'));
        for (const QString &name : wanted.templates) {
            QDomElement item = doc.createElement(QStringLiteral("Item"));
            SetChildText(item, QStringLiteral("File"), name);
            SetChildText(item, QStringLiteral("Caption"), EncodeText(name));
            kind.appendChild(item);
            // Each template's document goes to Modal/<name>.xml with the name as its marker, so
            // opening template T1 puts T1 in the page's Qm1.
            folder.write(QStringLiteral("Modal/") + name + QStringLiteral(".xml"), TemplateDocument(name));
            // A name in fixedCopies gets an extra Item in the fixed kind that carries its owning
            // kind's ID and caption. A name that sits in two kinds yields two copies, and a name
            // in no kind yields none.
            if (fixedCopies.contains(name)) {
                QDomElement copy = doc.createElement(QStringLiteral("Item"));
                SetChildText(copy, QStringLiteral("KindID"), QStringLiteral("{ID-") + wanted.caption + QLatin1Char('}'));
                SetChildText(copy, QStringLiteral("KindCaption"), EncodeText(wanted.caption));
                SetChildText(copy, QStringLiteral("File"), name);
                SetChildText(copy, QStringLiteral("Caption"), EncodeText(name));
                fixed.appendChild(copy);
            }
        }
        doc.documentElement().appendChild(kind);
    }
    // The index is saved last, after every template document has been written.
    SaveXmlFile(doc, folder.path(QStringLiteral("ModalTree.xml")));
}

QStringList IndexOnDisk(const TestProgramFolder &folder)
{
    // The file is read afresh on each call, so the result shows what the program saved, not what
    // WriteLibrary wrote.
    const QDomDocument doc = LoadXmlFile(folder.path(QStringLiteral("ModalTree.xml")));
    QStringList kinds;
    for (QDomElement kind = doc.documentElement().firstChildElement(QStringLiteral("Kind")); !kind.isNull();
         kind = kind.nextSiblingElement(QStringLiteral("Kind"))) {
        QStringList items;
        for (QDomElement item = kind.firstChildElement(QStringLiteral("Item")); !item.isNull();
             item = item.nextSiblingElement(QStringLiteral("Item")))
            items << DecodeText(item.firstChildElement(QStringLiteral("Caption")).text());
        // A kind Bills holding T1 and T2 gives "Bills:T1,T2", with a leading * when
        // ModalTree::IsFixed reports the kind as fixed. A kind with no items ends in a bare colon.
        const QString mark = ModalTree::IsFixed(kind) ? QStringLiteral("*") : QString();
        kinds << mark + DecodeText(kind.firstChildElement(QStringLiteral("Caption")).text()) + QLatin1Char(':')
                     + items.join(QLatin1Char(','));
    }
    return kinds;
}

QString PageMarker(const TfrmMain &window)
{
    // The control is found by its object name Qm1 anywhere under the page; without it the result
    // is an empty string.
    const auto *field = window.Page()->findChild<TQmControl *>(QStringLiteral("Qm1"));
    return field ? field->property("Text").toString() : QString();
}

TNavBarGroup *GroupNamed(const TdxSideBar *bar, const QString &caption)
{
    // Captions must match exactly. The first group with the caption wins, and null comes back when
    // none matches.
    for (TNavBarGroup *group : bar->Groups())
        if (group->caption == caption)
            return group;
    return nullptr;
}

TNavBarLink *LinkNamed(const TdxSideBar *bar, const QString &group, const QString &caption)
{
    // The link is searched only inside the first group with that caption, so a same-captioned link
    // in another group is never found.
    if (TNavBarGroup *found = GroupNamed(bar, group))
        for (TNavBarLink *link : found->links)
            if (link->caption == caption)
                return link;
    return nullptr;
}

QStringList CaptionsOf(const TNavBarGroup *group)
{
    QStringList captions;
    for (const TNavBarLink *link : group->links)
        captions << link->caption;
    return captions;
}

namespace {

// A point of the side bar where `found` holds, searched row by row.
QPoint pointWhere(const TdxSideBar *bar, const std::function<bool(const QPoint &)> &found)
{
    // Probes every second row from y=1 down, at two columns per row: the bar's middle and x=40. A
    // bar 300 wide is probed at (150,1), (40,1), (150,3) and so on, and the first hit wins.
    // Anything lying only on even rows or away from those columns is missed, and (-1, -1) means no
    // hit.
    for (int y = 1; y < bar->height(); y += 2)
        for (int x : {bar->width() / 2, 40})
            if (found(QPoint(x, y)))
                return QPoint(x, y);
    return QPoint(-1, -1);
}

} // namespace

QPoint LinkPoint(const TdxSideBar *bar, const TNavBarLink *link)
{
    // Hit-testing goes through the bar's own LinkAt, so the point is wherever the bar itself
    // reports the link.
    return pointWhere(bar, [&](const QPoint &p) { return bar->LinkAt(p) == link; });
}

QPoint HeaderPoint(const TdxSideBar *bar, const TNavBarGroup *group)
{
    return pointWhere(bar, [&](const QPoint &p) { return bar->GroupHeaderAt(p) == group; });
}

QPoint EmptyPoint(const TdxSideBar *bar)
{
    // A point counts as empty when neither a group header nor any group's area claims it.
    return pointWhere(bar, [&](const QPoint &p) { return !bar->GroupHeaderAt(p) && !bar->GroupAreaAt(p); });
}

LibraryWindow::LibraryWindow(const QList<KindSpec> &kinds, const QStringList &fixedCopies)
{
    // Controls, description and store are set up and the library written before TfrmMain is
    // created, so everything is in the folder when the window starts.
    RegisterFieldControls();
    LoadDescription();
    LoadControlResources();
    loadStore();
    WriteLibrary(folder, kinds, fixedCopies);
    window = std::make_unique<TfrmMain>();
    window->resize(1000, 700);
    window->show();
    // A window that never gets exposed only raises a warning; the test carries on, and later
    // clicks may then miss.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the main window was not shown");
}

LibraryWindow::~LibraryWindow()
{
    // The window is destroyed first, while the program folder still exists.
    window.reset();
}

TdxSideBar *LibraryWindow::bar() const
{
    return window->SideBar();
}

QMenu *LibraryWindow::openMenuAt(const QPoint &point)
{
    // A finder's (-1, -1) means nothing was found, and then no click is made.
    if (point.x() < 0)
        return nullptr;
    QTest::mouseClick(bar(), Qt::RightButton, {}, point);
    // The menu is looked up by object name among the window's children and counts only if the
    // right click left it visible.
    auto *menu = window->findChild<QMenu *>(QStringLiteral("pmnModalTree"));
    return menu && menu->isVisible() ? menu : nullptr;
}

void LibraryWindow::choose(const QPoint &point, const QString &action)
{
    QMenu *menu = openMenuAt(point);
    QVERIFY2(menu, "the library menu did not open");
    // The action is looked up by object name across the whole window, then clicked at the centre
    // of its geometry inside the menu.
    auto *item = window->findChild<QAction *>(action);
    // A disabled action fails the test, with the action's name as the message.
    QVERIFY2(item->isEnabled(), qPrintable(action));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

void LibraryWindow::chooseOnLink(const QString &group, const QString &link, const QString &action)
{
    TNavBarLink *found = LinkNamed(bar(), group, link);
    QVERIFY(found);
    TNavBarGroup *owner = bar()->GroupOf(found);
    // The owning group is expanded first so that its link can be hit on the bar.
    if (!owner->expanded)
        bar()->SetExpanded(owner, true);
    choose(LinkPoint(bar(), found), action);
}

void LibraryWindow::chooseOnKind(const QString &group, const QString &action)
{
    choose(HeaderPoint(bar(), GroupNamed(bar(), group)), action);
}
