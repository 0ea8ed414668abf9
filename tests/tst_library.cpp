/*
 * Tests the template library window through LibraryWindow. Each test builds a program folder from
 * kinds, their template names and the templates copied into the fixed group. It then clicks links,
 * opens context menus and triggers actions, and answers the modal dialogs that come up from
 * answers queued beforehand in ModalAnswers. The checks look at the side bar's groups and links,
 * the current template, the page and its controls, and the index and template files on disk. start
 * has to run first in each test, because every helper reads m_window or m_folder. cleanup drops
 * the window after each test, so no test sees another's folder.
 */
#include "library/ModalTree.h"
#include "app/Unt_Main.h"
#include "app/Unt_NewNavBarView.h"
#include "designer/Unt_AttrSet.h"
#include "common/EncodedText.h"
#include "common/Geometry.h"
#include "common/Settings.h"
#include "common/XmlFile.h"
#include "controls/TQmControl.h"
#include "page/Unt_Page.h"
#include "targets/TargetStore.h"
#include "tests/TestDialogs.h"
#include "tests/TestLibrary.h"
#include "tests/TestProgramFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QWheelEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>

using namespace qm;

// Owns one library window per test. The raw pointers below point into it.
class TestLibrary : public QObject {
    Q_OBJECT

    std::unique_ptr<LibraryWindow> m_library;
    // Set by start and only meaningful until cleanup resets m_library. Both point at members of
    // that object.
    TestProgramFolder *m_folder = nullptr;
    TfrmMain *m_window = nullptr;

    // kinds pairs each kind's name with its template names, in side bar order. fixedCopies names
    // templates that also appear as copies in the fixed group (常用模板).
    void start(const QList<KindSpec> &kinds, const QStringList &fixedCopies = {})
    {
        m_library = std::make_unique<LibraryWindow>(kinds, fixedCopies);
        m_folder = &m_library->folder;
        m_window = m_library->window.get();
    }

    TdxSideBar *bar() const { return m_window->SideBar(); }
    QAction *item(const QString &name) const { return m_window->findChild<QAction *>(name); }
    // Returns the context menu shown for that point on the side bar. The caller closes it.
    QMenu *openMenuAt(const QPoint &point) { return m_library->openMenuAt(point); }
    void choose(const QPoint &point, const QString &name) { m_library->choose(point, name); }
    void chooseOnLink(const QString &group, const QString &link, const QString &name)
    {
        m_library->chooseOnLink(group, link, name);
    }
    void chooseOnKind(const QString &group, const QString &name) { m_library->chooseOnKind(group, name); }

    // The texts of a document's millimetre elements, in document order.
    static QStringList millimetresIn(const QByteArray &document)
    {
        QStringList numbers;
        // The back-reference makes the closing tag match the opening one. For example,
        // "<MMLeft>52.92</MMLeft>" gives "MMLeft=52.92". Reading the bytes as Latin-1 is enough
        // because the tag names and numbers are ASCII.
        const QRegularExpression element(QStringLiteral("<(MM\\w+)>([^<]*)</\\1>"));
        for (const QRegularExpressionMatch &match : element.globalMatch(QString::fromLatin1(document)))
            numbers << match.captured(1) + QLatin1Char('=') + match.captured(2);
        return numbers;
    }

private slots:
    // Qt Test calls this after every test function. Resetting destroys the window and its folder
    // before the next start.
    void cleanup()
    {
        m_library.reset();
    }

    // Two cases: the fixed group is hidden when it holds no copy and shown when it holds one.
    void sideBarFollowsTheIndex_data()
    {
        QTest::addColumn<QStringList>("fixedCopies");
        QTest::addColumn<bool>("fixedShown");
        QTest::newRow("fixed kind without copies") << QStringList() << false;
        QTest::newRow("fixed kind with a copy") << QStringList{QStringLiteral("汇款单")} << true;
    }
    void sideBarFollowsTheIndex()
    {
        QFETCH(QStringList, fixedCopies);
        QFETCH(bool, fixedShown);
        start({{QStringLiteral("银行"), {QStringLiteral("汇款单"), QStringLiteral("进账单")}}, {QStringLiteral("空"), {}}},
              fixedCopies);
        // Each group becomes "caption/image/visible/link captions", with the visible flag printed
        // as 1 or 0. The fixed group comes first with image 2, then the kinds with image 1,
        // visible even when empty. Last comes 最近打印 with image 0, hidden.
        const QList<TNavBarGroup *> groups = bar()->Groups();
        QStringList shape;
        for (const TNavBarGroup *group : groups)
            shape << QStringLiteral("%1/%2/%3/%4")
                         .arg(group->caption)
                         .arg(group->image)
                         .arg(group->visible)
                         .arg(CaptionsOf(group).join(QLatin1Char(',')));
        QCOMPARE(shape, (QStringList{QStringLiteral("常用模板/2/%1/%2").arg(fixedShown).arg(fixedCopies.join(',')),
                                     QStringLiteral("银行/1/1/汇款单,进账单"), QStringLiteral("空/1/1/"),
                                     QStringLiteral("最近打印/0/0/")}));
        // The recent-print group is skipped. Every other group and link carries an index entry
        // whose caption must match what the bar shows, and each link uses image 3.
        for (const TNavBarGroup *group : groups.mid(0, 3)) {
            QCOMPARE(ModalTree::Caption(group->kind), group->caption);
            for (const TNavBarLink *link : group->links) {
                QCOMPARE(link->image, 3);
                QCOMPARE(ModalTree::Caption(link->item), link->caption);
            }
        }
    }

    void firstShowingOpensTheFirstTemplate_data()
    {
        QTest::addColumn<QStringList>("fixedCopies");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("opened");
        // 空 comes first but has no templates, so without copies the first template of 银行 opens. A
        // copy makes the fixed group the first one with a link.
        QTest::newRow("no copies: first kind with templates") << QStringList() << "银行" << "汇款单";
        QTest::newRow("fixed kind with a copy comes first") << QStringList{"进账单"} << "常用模板" << "进账单";
    }
    void firstShowingOpensTheFirstTemplate()
    {
        QFETCH(QStringList, fixedCopies);
        QFETCH(QString, group);
        QFETCH(QString, opened);
        start({{QStringLiteral("空"), {}}, {QStringLiteral("银行"), {QStringLiteral("汇款单"), QStringLiteral("进账单")}}},
              fixedCopies);
        // The group that opened at startup must be expanded, with its first link both selected and
        // current. The page must show that template.
        TNavBarGroup *expected = GroupNamed(bar(), group);
        QVERIFY(expected->expanded);
        QCOMPARE(expected->selected, expected->links.first());
        QCOMPARE(m_window->CurrentTemplate(), expected->links.first());
        QCOMPARE(PageMarker(*m_window), opened);
    }

    void emptyLibraryStartsWithAnEmptyPage()
    {
        // With no template anywhere, nothing is opened and the page holds no controls.
        start({{QStringLiteral("空"), {}}});
        QVERIFY(!m_window->CurrentTemplate());
        QVERIFY(m_window->Page()->findChildren<TQmControl *>().isEmpty());
    }

    void clickingALinkOpensItsTemplate()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("汇款单"), QStringLiteral("进账单")}}});
        TNavBarLink *second = LinkNamed(bar(), QStringLiteral("银行"), QStringLiteral("进账单"));
        // A real left click at the link's place on the bar, not a direct call, opens the template.
        QTest::mouseClick(bar(), Qt::LeftButton, {}, LinkPoint(bar(), second));
        QCOMPARE(m_window->CurrentTemplate(), second);
        QCOMPARE(PageMarker(*m_window), QStringLiteral("进账单"));
    }

    void unreadableTemplateIsReported()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("汇款单"), QStringLiteral("进账单")}}});
        // The broken document is written after start, so the fault only shows when the link is
        // clicked and the file is read.
        m_folder->write(QStringLiteral("Modal/进账单.xml"), "<PRINT><TQMEDIT>");
        TNavBarLink *broken = LinkNamed(bar(), QStringLiteral("银行"), QStringLiteral("进账单"));
        QString shown;
        ModalAnswers answers;
        // The message box's title and text are captured as "title|text". Return closes it so the
        // click can finish.
        answers.add(PressKey(Qt::Key_Return, &shown));
        QTest::mouseClick(bar(), Qt::LeftButton, {}, LinkPoint(bar(), broken));
        QVERIFY2(shown.startsWith(QStringLiteral("提示|")) && shown.contains(QStringLiteral("进账单.xml")),
                 qPrintable(shown));
        // The link still becomes current even though its document failed to load.
        QCOMPARE(m_window->CurrentTemplate(), broken);
    }

    void menuItemsFollowThePlaceClicked_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QString>("deleteCaption");
        // Each list gives the object names of the enabled, non-separator actions in menu order.
        // The delete action reads 删除模板 on library kinds and links, and 删除常用 in the fixed group and
        // the empty area.
        QTest::newRow("library link") << "link"
                                      << QStringList{"btnNewKind", "btnDelKind", "btnNewItem", "btnEditItem",
                                                     "btnDelItem", "btn1", "btnToFiexd", "btnEditName", "btnCopy",
                                                     "btnItemSaveAs", "btnInsertItem"}
                                      << "删除模板";
        QTest::newRow("library kind") << "kind"
                                      << QStringList{"btnNewKind", "btnDelKind", "btnNewItem", "btn1", "btnEditName",
                                                     "btnInsertItem"}
                                      << "删除模板";
        QTest::newRow("fixed copy") << "fixed link"
                                    << QStringList{"btnNewKind", "btnDelItem", "btn1", "btnEditName", "btnCopy",
                                                   "btnItemSaveAs"}
                                    << "删除常用";
        QTest::newRow("fixed kind") << "fixed kind" << QStringList{"btnNewKind", "btn1", "btnEditName"} << "删除常用";
        QTest::newRow("empty area") << "empty" << QStringList{"btnNewKind", "btn1"} << "删除常用";
    }
    void menuItemsFollowThePlaceClicked()
    {
        QFETCH(QString, place);
        QFETCH(QStringList, enabled);
        QFETCH(QString, deleteCaption);
        start({{QStringLiteral("银行"), {QStringLiteral("汇款单")}}}, {QStringLiteral("汇款单")});
        // Both groups are expanded so their links have places on the bar to point at.
        TNavBarGroup *fixed = m_window->FixedKindGroup();
        bar()->SetExpanded(fixed, true);
        TNavBarGroup *bank = GroupNamed(bar(), QStringLiteral("银行"));
        bar()->SetExpanded(bank, true);
        QPoint point;
        if (place == QLatin1String("link"))
            point = LinkPoint(bar(), bank->links.first());
        else if (place == QLatin1String("kind"))
            point = HeaderPoint(bar(), bank);
        else if (place == QLatin1String("fixed link"))
            point = LinkPoint(bar(), fixed->links.first());
        else if (place == QLatin1String("fixed kind"))
            point = HeaderPoint(bar(), fixed);
        else
            point = EmptyPoint(bar());
        // The returned menu must exist before its actions are read.
        QMenu *menu = openMenuAt(point);
        QVERIFY(menu);
        QStringList actual;
        for (QAction *action : menu->actions())
            if (!action->isSeparator() && action->isEnabled())
                actual << action->objectName();
        QCOMPARE(actual, enabled);
        // The delete item is looked up on the window, not in the menu, so the test shows the one
        // action is relabelled for each place.
        QCOMPARE(item(QStringLiteral("btnDelItem"))->text(), deleteCaption);
        menu->close();
    }

    void newKindIsAppendedWithATrimmedName()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("汇款单")}}});
        ModalAnswers answers;
        QString caption;
        // The typed name has blanks and a tab around it. It must be stored as 快递单, and the name
        // dialog's title is captured.
        answers.add(TypeName(QStringLiteral("  \t快递单  "), &caption));
        choose(EmptyPoint(bar()), QStringLiteral("btnNewKind"));
        QCOMPARE(caption, QStringLiteral("新增分类"));
        // IndexOnDisk lists each group as "kind:templates" in file order, with * marking the fixed
        // group. The new kind is added at the end, still empty.
        QCOMPARE(IndexOnDisk(*m_folder),
                 (QStringList{QStringLiteral("*常用模板:"), QStringLiteral("银行:汇款单"), QStringLiteral("快递单:")}));
        const QDomDocument doc = LoadXmlFile(m_folder->path(QStringLiteral("ModalTree.xml")));
        const QDomElement added = doc.documentElement().lastChildElement(QStringLiteral("Kind"));
        QCOMPARE(added.firstChildElement().tagName(), QStringLiteral("Caption"));
        // A new kind gets its Caption as first child and an ID written as an upper-case GUID in
        // braces.
        QVERIFY(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
                    .match(ChildText(added, QStringLiteral("ID")))
                    .hasMatch());
        QVERIFY(GroupNamed(bar(), QStringLiteral("快递单")));
    }

    void blankNameIsRefusedAndNothingChanges()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("汇款单")}}});
        const QByteArray before = m_folder->read(QStringLiteral("ModalTree.xml"));
        ModalAnswers answers;
        QString refusal;
        // The answers are used in order: a blank name, Return on the refusal, then Escape on the
        // name dialog that opens again. allUsed shows the dialog really was asked again.
        answers.add(TypeName(QStringLiteral("   ")));
        answers.add(PressKey(Qt::Key_Return, &refusal));
        answers.add(PressKey(Qt::Key_Escape));
        choose(EmptyPoint(bar()), QStringLiteral("btnNewKind"));
        QVERIFY(answers.allUsed());
        QCOMPARE(refusal, QStringLiteral("提示|请输入名称！"));
        QCOMPARE(m_folder->read(QStringLiteral("ModalTree.xml")), before);
        // Three groups remain: the fixed group, 银行 and the recent-print group.
        QCOMPARE(bar()->Groups().size(), 3);
    }

    void deletingAKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("index");
        // The empty kind goes without any message, so shown stays empty and the Return answer goes
        // unused. A kind that still holds templates is refused and the index keeps it.
        QTest::newRow("empty kind goes without a question")
            << "空" << QString() << QStringList{"*常用模板:", "银行:汇款单"};
        QTest::newRow("kind with templates is refused")
            << "银行" << "提示|该分类下存在模板，不能删除该分类！" << QStringList{"*常用模板:", "银行:汇款单", "空:"};
    }
    void deletingAKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        QFETCH(QStringList, index);
        start({{QStringLiteral("银行"), {QStringLiteral("汇款单")}}, {QStringLiteral("空"), {}}});
        QString shown;
        ModalAnswers answers;
        answers.add(PressKey(Qt::Key_Return, &shown));
        chooseOnKind(kind, QStringLiteral("btnDelKind"));
        QCOMPARE(shown, refusal);
        QCOMPARE(IndexOnDisk(*m_folder), index);
        // The group stays on the bar exactly when the deletion was refused.
        QCOMPARE(GroupNamed(bar(), kind) != nullptr, !refusal.isEmpty());
    }

    void newTemplateIsWrittenAndEdited()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("汇款单")}}, {QStringLiteral("空"), {}}});
        ModalAnswers answers;
        QString caption;
        answers.add(TypeName(QStringLiteral(" 支票 "), &caption));
        // The new template is created in the empty kind 空, so it becomes that group's first and
        // only link.
        chooseOnKind(QStringLiteral("空"), QStringLiteral("btnNewItem"));
        QCOMPARE(caption, QStringLiteral("新建模板"));
        QCOMPARE(IndexOnDisk(*m_folder),
                 (QStringList{QStringLiteral("*常用模板:"), QStringLiteral("银行:汇款单"), QStringLiteral("空:支票")}));
        TNavBarGroup *group = GroupNamed(bar(), QStringLiteral("空"));
        QVERIFY(group->expanded);
        QCOMPARE(group->selected, group->links.first());
        QCOMPARE(m_window->CurrentTemplate(), group->links.first());
        // The document file is named by the index entry's File value, under Modal with .xml added.
        const QString file = ModalTree::File(group->links.first()->item);
        QVERIFY(QFileInfo::exists(m_folder->path(QStringLiteral("Modal/") + file + QStringLiteral(".xml"))));
        QVERIFY(m_window->Page()->EditMode());
        // EditingFlag is 1 while a new template is being designed, against 2 when an existing one
        // is edited. The bar is disabled either way until save or cancel.
        QCOMPARE(m_window->EditingFlag(), 1);
        QVERIFY(!bar()->isEnabled());
        // A fresh page of bill size to design on, and the panel beside it.
        QCOMPARE(m_window->Page()->MMWidth(), 210.0);
        QCOMPARE(m_window->Page()->MMHeight(), 99.0);
        QVERIFY(m_window->AttrSet()->isVisible());
    }

    void editThenSaveOrCancel_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<double>("left");
        // 10 mm is where Qm1 starts in the test template, so after cancel the reopened file still
        // holds it.
        QTest::newRow("save keeps the edit") << "mniSave" << 33.0;
        QTest::newRow("cancel drops the edit") << "mniCancel" << 10.0;
    }
    void editThenSaveOrCancel()
    {
        QFETCH(QString, command);
        QFETCH(double, left);
        start({{QStringLiteral("银行"), {QStringLiteral("汇款单"), QStringLiteral("进账单")}}});
        // Editing opens the link's template in edit mode, makes it current and selects it in its
        // group.
        chooseOnLink(QStringLiteral("银行"), QStringLiteral("进账单"), QStringLiteral("btnEditItem"));
        TNavBarLink *edited = LinkNamed(bar(), QStringLiteral("银行"), QStringLiteral("进账单"));
        QCOMPARE(m_window->CurrentTemplate(), edited);
        QCOMPARE(PageMarker(*m_window), QStringLiteral("进账单"));
        QCOMPARE(bar()->GroupOf(edited)->selected, edited);
        QCOMPARE(m_window->EditingFlag(), 2);
        QVERIFY(m_window->Page()->EditMode());
        QVERIFY(!bar()->isEnabled());
        // The panel was filled while the window did not paint; it paints now.
        QVERIFY(m_window->findChild<QWidget *>(QStringLiteral("frmAttrSet"))->updatesEnabled());
        m_window->Page()->findChild<TQmControl *>(QStringLiteral("Qm1"))->setMMLeft(33);
        item(command)->trigger();
        QVERIFY(!m_window->Page()->EditMode());
        QCOMPARE(m_window->EditingFlag(), 0);
        QVERIFY(bar()->isEnabled());
        // Reopening the link reloads the document from disk, so the check reads what was saved,
        // not what the page still holds.
        m_window->OpenLink(edited);
        // Millimetres land on whole pixels: a reading is within a pixel.
        QVERIFY(qAbs(m_window->Page()->findChild<TQmControl *>(QStringLiteral("Qm1"))->MMLeft() - left) < 0.3);
    }

    // Zoom is a view setting. A document written before, its numbers from
    // whole pixels, keeps them through zooming and saving; saving at 150% is
    // byte for byte saving at 100%.
    void zoomKeepsTheMillimetresAndTheSavedTemplate()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("进账单")}}});
        const QString path = QStringLiteral("Modal/进账单.xml");
        // The document is written as GBK bytes under a GB2312 declaration. Qm4 has no size
        // elements, while Qm2 turns AutoSize off.
        m_folder->write(path, ToGbkBytes(QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<PRINT><TQMLABEL><Name>Qm2</Name><MMLeft>52.92</MMLeft>"
            "<MMTop>6.35</MMTop><MMWidth>17.2</MMWidth><MMHeight>4.5</MMHeight><AutoSize>0</AutoSize><Text>户名</Text>"
            "</TQMLABEL><TQMLABEL><Name>Qm4</Name><MMLeft>5</MMLeft><MMTop>40.01</MMTop><Text>金额</Text></TQMLABEL>"
            "<TQMEDIT><Name>Qm1</Name><MMLeft>33.87</MMLeft><MMTop>10.05</MMTop><MMWidth>40.22</MMWidth>"
            "<MMHeight>5.56</MMHeight><Font.Name>宋体</Font.Name><Font.Size>10</Font.Size></TQMEDIT><TQMCHECK><Name>Qm3</Name><MMLeft>120.12</MMLeft>"
            "<MMTop>20.9</MMTop></TQMCHECK><PAGE><MMWidth>210.08</MMWidth><MMHeight>99.75</MMHeight></PAGE></PRINT>")));
        m_window->OpenLink(LinkNamed(bar(), QStringLiteral("银行"), QStringLiteral("进账单")));
        // These are the numbers as first written. Each must come back unchanged after a save at
        // full scale, though the save may add more.
        const QStringList written = millimetresIn(m_folder->read(path));
        // Enters edit mode on the template, runs between, saves, and returns the file's bytes. So
        // both passes save through the same path.
        const auto editAndSave = [&](const std::function<void()> &between) {
            chooseOnLink(QStringLiteral("银行"), QStringLiteral("进账单"), QStringLiteral("btnEditItem"));
            between();
            item(QStringLiteral("mniSave"))->trigger();
            return m_folder->read(path);
        };
        const QByteArray atFullScale = editAndSave([] {});
        // A label sized to its caption (Qm4) gains its measured size.
        const QStringList saved = millimetresIn(atFullScale);
        for (const QString &number : written)
            QVERIFY2(saved.contains(number), qPrintable(number));

        TfrmPage *page = m_window->Page();
        const QLabel *shown = m_window->findChild<QLabel *>(QStringLiteral("lblZoom"));
        QCOMPARE(shown->text(), QStringLiteral("缩放：100%"));
        // The program runs under its skin, an application style sheet, which
        // changes how Qt hands a font down to a field's inner widgets.
        struct Skin {
            Skin() { qApp->setStyleSheet(QStringLiteral("QDialog { background: white; }")); }
            ~Skin() { qApp->setStyleSheet(QString()); }
        } skin;
        const QByteArray zoomed = editAndSave([&] {
            auto *edit = page->findChild<TQmControl *>(QStringLiteral("Qm1"));
            const MMRect bounds = edit->MMBounds();
            const QSize fullSize = edit->size();
            const QLineEdit *typed = edit->findChild<QLineEdit *>();
            const int fullText = typed->fontInfo().pixelSize();
            // A wheel event goes to the innermost widget under the point, as with a real mouse. So
            // the event is sent to the child at (5, 5) if there is one, with the point mapped into
            // it.
            QWidget *under = edit->childAt(5, 5) ? edit->childAt(5, 5) : edit;
            const QPointF at = under->mapFrom(edit, QPointF(5, 5));
            const QPoint onPage = edit->mapTo(page, QPoint(5, 5));
            const QPoint inView = page->mapToParent(onPage);
            // An angle delta of 120 is one notch. With Ctrl held it zooms 1.0 to 1.25.
            QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(under, &wheel);
            QCOMPARE(page->Zoom(), 1.25);
            // The point under the mouse stays under it where the view can
            // scroll: across (the page is wider than the view), not down.
            QVERIFY(qAbs(page->mapToParent(edit->mapTo(page, QPoint(5, 5))).x() - inView.x()) <= 2);
            QTest::keyClick(page, Qt::Key_Plus, Qt::ControlModifier);
            QCOMPARE(page->Zoom(), 1.5);
            QCOMPARE(shown->text(), QStringLiteral("缩放：150%"));
            QCOMPARE(edit->MMBounds(), bounds);
            // At 150% the field is about 1.5 times its full-scale width, allowing 3 px of
            // rounding.
            QVERIFY(qAbs(edit->width() - fullSize.width() * 1.5) <= 3);
            // What the clerk types grows with the field.
            QVERIFY2(qAbs(typed->fontInfo().pixelSize() - fullText * 1.5) <= 1,
                     qPrintable(QString("%1 -> %2").arg(fullText).arg(typed->fontInfo().pixelSize())));
            // The page's width follows its own 210.08 mm at 1.5 times, within one pixel.
            QVERIFY(qAbs(page->width() - MMToScreenPixels(Axis::Horizontal, 210.08) * 1.5) <= 1);
            QTest::keyClick(page, Qt::Key_Minus, Qt::ControlModifier);
            QCOMPARE(page->Zoom(), 1.25);
            // Fit-to-width makes the page no wider than the view and less than 80 px narrower than
            // it.
            m_window->findChild<QAbstractButton *>(QStringLiteral("btnZoomWidth"))->click();
            const QWidget *view = page->parentWidget();
            QVERIFY(page->width() <= view->width() && page->width() > view->width() - 80);
            m_window->findChild<QAbstractButton *>(QStringLiteral("btnZoomActual"))->click();
            QCOMPARE(shown->text(), QStringLiteral("缩放：100%"));
            // Back at 100% the field has exactly its first size again, not merely one near it.
            QCOMPARE(edit->size(), fullSize);
            // The pass ends at 125%, so the save happens while zoomed. Its bytes must equal the
            // save at full scale.
            QTest::keyClick(page, Qt::Key_Plus, Qt::ControlModifier);
            QCOMPARE(page->Zoom(), 1.25);
        });
        QCOMPARE(zoomed, atFullScale);
    }

    void ctrlZTakesBackTheLastStepAndSaveForgetsThem()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("进账单")}}});
        chooseOnLink(QStringLiteral("银行"), QStringLiteral("进账单"), QStringLiteral("btnEditItem"));
        auto *control = m_window->Page()->findChild<TQmControl *>(QStringLiteral("Qm1"));
        const double left = control->MMLeft();
        // An arrow moves one grid step.
        const double moved = RoundMMReading(left + ReadDesignerGrid().step);
        QWidget *under = control->childAt(5, 5) ? control->childAt(5, 5) : control;
        // The click selects the control first. Without a selection the arrow key has nothing to
        // move.
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(control, QPoint(5, 5)));
        QTest::keyClick(m_window->Page(), Qt::Key_Right);
        QCOMPARE(control->MMLeft(), moved);
        // The undo item names the step it would take back.
        QCOMPARE(item(QStringLiteral("mniUndo"))->text(), QStringLiteral("撤销 移动控件"));
        QTest::keyClick(m_window->Page(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(control->MMLeft(), left);
        QTest::keyClick(m_window->Page(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(control->MMLeft(), moved);
        item(QStringLiteral("mniSave"))->trigger();
        // After saving there is nothing left to undo, so the item is disabled.
        QVERIFY(!item(QStringLiteral("mniUndo"))->isEnabled());
    }

    void savingATemplateKeepsItsOffsetsInSettings()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("进账单")}}});
        chooseOnLink(QStringLiteral("银行"), QStringLiteral("进账单"), QStringLiteral("btnEditItem"));
        // The offsets go to two places on save: the PrintSet settings and the template's PAGE
        // element.
        m_window->Page()->setOffSetX(7.5);
        m_window->Page()->setOffSetY(-1);
        item(QStringLiteral("mniSave"))->trigger();
        QCOMPARE(ReadIniString("PrintSet", "OffSetX"), QString("7.5"));
        QCOMPARE(ReadIniString("PrintSet", "OffSetY"), QString("-1"));
        const QString file = ModalTree::File(m_window->CurrentTemplate()->item);
        const QDomElement pageElement = LoadXmlFile(ModalTree::DocumentPath(file)).documentElement().firstChildElement("PAGE");
        QCOMPARE(pageElement.firstChildElement("OffSetX").text(), QString("7.5"));
    }

    void deletingTheCurrentTemplate_data()
    {
        QTest::addColumn<QStringList>("templates");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("selected"); // empty: no current template, empty page
        // Deleting the current link opens the next one if it was first, and otherwise the one
        // before it. Deleting the only link leaves no current template and an empty page.
        QTest::newRow("first link: the next one opens") << QStringList{"甲", "乙", "丙"} << "甲" << "乙";
        QTest::newRow("middle link: the one before opens") << QStringList{"甲", "乙", "丙"} << "乙" << "甲";
        QTest::newRow("last link: the one before opens") << QStringList{"甲", "乙", "丙"} << "丙" << "乙";
        QTest::newRow("only link: empty page") << QStringList{"甲"} << "甲" << QString();
    }
    void deletingTheCurrentTemplate()
    {
        QFETCH(QStringList, templates);
        QFETCH(QString, deleted);
        QFETCH(QString, selected);
        start({{QStringLiteral("银行"), templates}});
        m_window->OpenLink(LinkNamed(bar(), QStringLiteral("银行"), deleted));
        QString question;
        ModalAnswers answers;
        answers.add(PressKey(Qt::Key_Return, &question));
        chooseOnLink(QStringLiteral("银行"), deleted, QStringLiteral("btnDelItem"));
        // The confirmation names the template. Return answers yes.
        QCOMPARE(question, QStringLiteral("提示|您确定删除 %1 吗？").arg(deleted));
        QVERIFY(!QFileInfo::exists(m_folder->path(QStringLiteral("Modal/") + deleted + QStringLiteral(".xml"))));
        QStringList rest = templates;
        rest.removeOne(deleted);
        // Here rest is the list without the deleted name. For 甲,乙,丙 with 乙 deleted, the index
        // reads "银行:甲,丙".
        QCOMPARE(IndexOnDisk(*m_folder), (QStringList{QStringLiteral("*常用模板:"), "银行:" + rest.join(',')}));
        TNavBarGroup *group = GroupNamed(bar(), QStringLiteral("银行"));
        QCOMPARE(CaptionsOf(group), rest);
        if (selected.isEmpty()) {
            QVERIFY(!m_window->CurrentTemplate());
            QVERIFY(m_window->Page()->findChildren<TQmControl *>().isEmpty());
        } else {
            QCOMPARE(group->selected, LinkNamed(bar(), QStringLiteral("银行"), selected));
            QCOMPARE(m_window->CurrentTemplate(), group->selected);
            QCOMPARE(PageMarker(*m_window), selected);
        }
    }

    // 甲 opened at start. Deleting 乙 leaves 甲 current and its page as it was.
    void deletingAnotherTemplateKeepsThePage()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("甲"), QStringLiteral("乙")}}});
        TNavBarLink *current = m_window->CurrentTemplate();
        ModalAnswers answers;
        answers.add(PressKey(Qt::Key_Return));
        chooseOnLink(QStringLiteral("银行"), QStringLiteral("乙"), QStringLiteral("btnDelItem"));
        QCOMPARE(m_window->CurrentTemplate(), current);
        QCOMPARE(PageMarker(*m_window), QStringLiteral("甲"));
        QCOMPARE(IndexOnDisk(*m_folder), (QStringList{QStringLiteral("*常用模板:"), QStringLiteral("银行:甲")}));
    }

    void cancelledDeletionChangesNothing()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("甲")}}});
        const QByteArray before = m_folder->read(QStringLiteral("ModalTree.xml"));
        ModalAnswers answers;
        answers.add(PressKey(Qt::Key_Escape));
        chooseOnLink(QStringLiteral("银行"), QStringLiteral("甲"), QStringLiteral("btnDelItem"));
        // Escape declines the question, so the index bytes, the document and the bar all stay as
        // they were.
        QCOMPARE(m_folder->read(QStringLiteral("ModalTree.xml")), before);
        QVERIFY(QFileInfo::exists(m_folder->path(QStringLiteral("Modal/甲.xml"))));
        QCOMPARE(CaptionsOf(GroupNamed(bar(), QStringLiteral("银行"))), QStringList{QStringLiteral("甲")});
    }

    void toFixedTwiceAddsOneCopy()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("甲"), QStringLiteral("乙")}}});
        // The fixed group is hidden until it gets its first copy.
        QVERIFY(!m_window->FixedKindGroup()->visible);
        chooseOnLink(QStringLiteral("银行"), QStringLiteral("乙"), QStringLiteral("btnToFiexd"));
        chooseOnLink(QStringLiteral("银行"), QStringLiteral("乙"), QStringLiteral("btnToFiexd"));
        // The second "to fixed" on the same template adds no second copy.
        QCOMPARE(IndexOnDisk(*m_folder), (QStringList{QStringLiteral("*常用模板:乙"), QStringLiteral("银行:甲,乙")}));
        const QDomDocument doc = LoadXmlFile(m_folder->path(QStringLiteral("ModalTree.xml")));
        // The fixed group is the index's first Kind, so its first Item is the copy.
        const QDomElement copy = doc.documentElement().firstChildElement().firstChildElement(QStringLiteral("Item"));
        QStringList children;
        for (QDomElement child = copy.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            children << child.tagName() + QLatin1Char('=') + child.text();
        // The copy records its kind's ID and caption and the template's File and Caption, in that
        // order. The captions are stored through EncodeText while File is plain.
        QCOMPARE(children, (QStringList{QStringLiteral("KindID={ID-银行}"),
                                        QStringLiteral("KindCaption=") + EncodeText(QStringLiteral("银行")),
                                        QStringLiteral("File=乙"), QStringLiteral("Caption=") + EncodeText("乙")}));
        QVERIFY(m_window->FixedKindGroup()->visible);
        QCOMPARE(CaptionsOf(m_window->FixedKindGroup()), QStringList{QStringLiteral("乙")});
    }

    void deletingATemplateTakesItsCopyAlong()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("甲"), QStringLiteral("乙")}}}, {QStringLiteral("乙")});
        ModalAnswers answers;
        answers.add(PressKey(Qt::Key_Return));
        QCOMPARE(m_window->CurrentTemplate()->caption, QStringLiteral("乙")); // the copy was opened first
        // Deleting the template from its kind also removes its copy from the fixed group, which
        // then hides.
        chooseOnLink(QStringLiteral("银行"), QStringLiteral("乙"), QStringLiteral("btnDelItem"));
        QCOMPARE(IndexOnDisk(*m_folder), (QStringList{QStringLiteral("*常用模板:"), QStringLiteral("银行:甲")}));
        QVERIFY(m_window->FixedKindGroup()->links.isEmpty());
        QVERIFY(!m_window->FixedKindGroup()->visible);
        // The deleted template is neither current nor shown any more.
        QVERIFY(!m_window->CurrentTemplate());
        QVERIFY(m_window->Page()->ControlsInDocumentOrder().isEmpty());
    }

    void removingACopyKeepsTheTemplate()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("甲")}}}, {QStringLiteral("甲")});
        ModalAnswers answers;
        QString question;
        answers.add(PressKey(Qt::Key_Return, &question));
        // Deleting from the fixed group asks the same question but removes only the copy. The
        // template's file and its link in 银行 stay.
        chooseOnLink(QStringLiteral("常用模板"), QStringLiteral("甲"), QStringLiteral("btnDelItem"));
        QCOMPARE(question, QStringLiteral("提示|您确定删除 甲 吗？"));
        QCOMPARE(IndexOnDisk(*m_folder), (QStringList{QStringLiteral("*常用模板:"), QStringLiteral("银行:甲")}));
        QVERIFY(QFileInfo::exists(m_folder->path(QStringLiteral("Modal/甲.xml"))));
        QVERIFY(!m_window->FixedKindGroup()->visible);
    }

    void renamedTemplateLeavesItsCopyBehind()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("甲")}}}, {QStringLiteral("甲")});
        ModalAnswers answers;
        QString caption;
        QString preset;
        // The typed name has blanks around it. The dialog's title and preset text are captured
        // too.
        answers.add(TypeName(QStringLiteral(" 丁 "), &caption, &preset));
        chooseOnLink(QStringLiteral("银行"), QStringLiteral("甲"), QStringLiteral("btnEditName"));
        QCOMPARE(caption, QStringLiteral("修改"));
        QCOMPARE(preset, QStringLiteral("甲"));
        // Renaming changes only the template's caption. The copy keeps 甲.
        QCOMPARE(IndexOnDisk(*m_folder), (QStringList{QStringLiteral("*常用模板:甲"), QStringLiteral("银行:丁")}));
        QCOMPARE(CaptionsOf(GroupNamed(bar(), QStringLiteral("银行"))), QStringList{QStringLiteral("丁")});

        // The copy no longer matches: deleting the template leaves it.
        answers.add(PressKey(Qt::Key_Return));
        chooseOnLink(QStringLiteral("银行"), QStringLiteral("丁"), QStringLiteral("btnDelItem"));
        QCOMPARE(IndexOnDisk(*m_folder), (QStringList{QStringLiteral("*常用模板:甲"), QStringLiteral("银行:")}));
        QVERIFY(m_window->FixedKindGroup()->visible);
    }

    void renamingAKind()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("甲")}}});
        ModalAnswers answers;
        // The trailing line break is trimmed, so the kind is stored as 银行单据.
        answers.add(TypeName(QStringLiteral("银行单据\n")));
        chooseOnKind(QStringLiteral("银行"), QStringLiteral("btnEditName"));
        QCOMPARE(IndexOnDisk(*m_folder), (QStringList{QStringLiteral("*常用模板:"), QStringLiteral("银行单据:甲")}));
        QVERIFY(GroupNamed(bar(), QStringLiteral("银行单据")));
    }

    void exportCopiesByteForByte()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("甲")}}});
        // The bytes are given with an explicit length of 19 so the NUL inside them is kept. The
        // export must copy them as they are, CRLFs and all.
        const QByteArray original = QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<PRINT>\r\n")
                                    + QByteArray("\xd6\xd0\x00\x01 odd bytes kept", 19) + "</PRINT>";
        m_folder->write(QStringLiteral("Modal/甲.xml"), original);
        const QString target = m_folder->path(QStringLiteral("out/导出.xml"));
        QDir().mkpath(QFileInfo(target).absolutePath());
        ModalAnswers answers;
        // ChooseFile answers the save dialog with the target path.
        answers.add(ChooseFile(target));
        chooseOnLink(QStringLiteral("银行"), QStringLiteral("甲"), QStringLiteral("btnItemSaveAs"));
        QVERIFY(answers.allUsed());
        QCOMPARE(m_folder->read(QStringLiteral("out/导出.xml")), original);
    }

    void importKeepsTheFileAndAddsALinkAtTheEnd()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("甲")}}});
        // The comment and CRLF after the root would be lost by a parse-and-save, so their presence
        // after import shows the file was copied as bytes.
        const QByteArray original = TemplateDocument(QStringLiteral("外来")) + "\n<!-- kept -->\r\n";
        m_folder->write(QStringLiteral("in/外来模板.xml"), original);
        TNavBarLink *current = m_window->CurrentTemplate();
        ModalAnswers answers;
        QString caption;
        QString preset;
        answers.add(ChooseFile(m_folder->path(QStringLiteral("in/外来模板.xml"))));
        answers.add(TypeName(QStringLiteral(" 外来模板 "), &caption, &preset));
        chooseOnKind(QStringLiteral("银行"), QStringLiteral("btnInsertItem"));
        // The name dialog's title names the kind, and its preset is the chosen file's base name.
        QCOMPARE(caption, QStringLiteral("分类：银行"));
        QCOMPARE(preset, QStringLiteral("外来模板"));
        QCOMPARE(IndexOnDisk(*m_folder),
                 (QStringList{QStringLiteral("*常用模板:"), QStringLiteral("银行:甲,外来模板")}));
        TNavBarGroup *group = GroupNamed(bar(), QStringLiteral("银行"));
        QCOMPARE(CaptionsOf(group), (QStringList{QStringLiteral("甲"), QStringLiteral("外来模板")}));
        // Importing adds the link last but neither opens it nor moves the selection.
        QCOMPARE(m_window->CurrentTemplate(), current);
        QCOMPARE(group->selected, current);
        const QString file = ModalTree::File(group->links.last()->item);
        QCOMPARE(m_folder->read(QStringLiteral("Modal/") + file + QStringLiteral(".xml")), original);
    }

    void importRefusesWhatIsNoTemplate_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // The refusal text shows why: a wrong root element, malformed XML (the message names the
        // file), or two control names equal apart from case (the message names the second).
        QTest::newRow("other root element")
            << QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<History/>") << "无效的模板文件！";
        QTest::newRow("not XML") << QByteArray("<PRINT><TQMEDIT></PRINT>") << "别的.xml";
        QTest::newRow("two controls of one name")
            << QByteArray("<PRINT><TQMEDIT><Name>Qm1</Name></TQMEDIT><TQMEDIT><Name>qM1</Name></TQMEDIT></PRINT>")
            << "“qM1”";
    }
    void importRefusesWhatIsNoTemplate()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        start({{QStringLiteral("银行"), {QStringLiteral("甲")}}});
        const QByteArray before = m_folder->read(QStringLiteral("ModalTree.xml"));
        // The Modal folder's file count is taken before the attempt, to show that no document was
        // copied in when the import is refused.
        const qsizetype documents = QDir(m_folder->path(QStringLiteral("Modal"))).entryList(QDir::Files).size();
        m_folder->write(QStringLiteral("in/别的.xml"), content);
        ModalAnswers answers;
        QString shown;
        answers.add(ChooseFile(m_folder->path(QStringLiteral("in/别的.xml"))));
        answers.add(PressKey(Qt::Key_Return, &shown));
        chooseOnKind(QStringLiteral("银行"), QStringLiteral("btnInsertItem"));
        QVERIFY2(shown.startsWith(QStringLiteral("提示|")) && shown.contains(message), qPrintable(shown));
        QCOMPARE(m_folder->read(QStringLiteral("ModalTree.xml")), before);
        QCOMPARE(QDir(m_folder->path(QStringLiteral("Modal"))).entryList(QDir::Files).size(), documents);
    }

    void failedIndexSaveNamesTheFile()
    {
        start({{QStringLiteral("银行"), {QStringLiteral("甲")}}});
        // A folder in the index's place cannot be replaced by a file.
        QFile::remove(m_folder->path(QStringLiteral("ModalTree.xml")));
        // A folder with content now sits where the index file was, so the index cannot be saved
        // there.
        QDir().mkpath(m_folder->path(QStringLiteral("ModalTree.xml/blocked")));
        ModalAnswers answers;
        QString shown;
        answers.add(TypeName(QStringLiteral("新")));
        answers.add(PressKey(Qt::Key_Return, &shown));
        choose(EmptyPoint(bar()), QStringLiteral("btnNewKind"));
        // The save failure is shown as a message that names ModalTree.xml.
        QVERIFY2(shown.startsWith(QStringLiteral("提示|")) && shown.contains(QStringLiteral("ModalTree.xml")),
                 qPrintable(shown));
    }

    // An index that did not load whole shows an empty library; the commands
    // that would save it over the file are refused, saying why.
    void unreadableIndexIsNeverSavedOver_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("new kind") << "btnNewKind";
        QTest::newRow("batch delete") << "btn1";
        QTest::newRow("restore") << "mniRestore";
    }
    void unreadableIndexIsNeverSavedOver()
    {
        QFETCH(QString, command);
        // The index is rewritten so t2's File climbs out of its folder. Reloading with mniRefresh
        // must then report t2 and that value, and show no 银行 group.
        start({{QStringLiteral("银行"), {QStringLiteral("t1"), QStringLiteral("t2")}}});
        QByteArray index = m_folder->read(QStringLiteral("ModalTree.xml"));
        QVERIFY(index.contains("<File>t2</File>"));
        index.replace("<File>t2</File>", "<File>../evil</File>");
        m_folder->write(QStringLiteral("ModalTree.xml"), index);
        ModalAnswers answers;
        QString loadMessage;
        QString refusal;
        answers.add(PressKey(Qt::Key_Return, &loadMessage));
        item(QStringLiteral("mniRefresh"))->trigger();
        QVERIFY2(loadMessage.contains(QStringLiteral("“t2”")) && loadMessage.contains(QStringLiteral("../evil")),
                 qPrintable(loadMessage));
        QVERIFY(!GroupNamed(bar(), QStringLiteral("银行")));
        answers.add(PressKey(Qt::Key_Return, &refusal));
        // mniRestore is triggered as a window action. The other commands are chosen from the menu
        // at an empty place on the bar.
        if (command == QLatin1String("mniRestore"))
            item(command)->trigger();
        else
            choose(EmptyPoint(bar()), command);
        // The refusal names the index file and the entry that kept it from loading.
        QVERIFY2(refusal.startsWith(QStringLiteral("提示|")) && refusal.contains(QStringLiteral("ModalTree.xml"))
                     && refusal.contains(QStringLiteral("../evil")),
                 qPrintable(refusal));
        // The file on disk is still the faulty index byte for byte, and no kind 新 was added.
        QCOMPARE(m_folder->read(QStringLiteral("ModalTree.xml")), index);
        QVERIFY(!GroupNamed(bar(), QStringLiteral("新")));
    }

    void trimmingRemovesBlanksAndControlCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Blanks inside a name stay. Only those at either end go.
        QTest::newRow("blanks") << "  甲 乙  " << "甲 乙";
        QTest::newRow("tabs and line breaks") << "\t\r\n甲\t\n" << "甲";
        // Control characters such as 0x01, 0x1f and 0x7f are removed at both ends, as blanks are.
        QTest::newRow("other control characters") << QString("\x01\x1f甲\x7f") << "甲";
        // The ideographic space U+3000 counts as a blank.
        QTest::newRow("ideographic space") << "\u3000甲\u3000" << "甲";
        // A name of only blanks trims to empty. The name dialog then refuses it.
        QTest::newRow("only blanks") << " \t " << "";
    }
    void trimmingRemovesBlanksAndControlCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(TrimName(typed), stored);
    }
};

// Widgets are created here, so a QApplication is needed, not the GUI-less one.
QTEST_MAIN(TestLibrary)
#include "tst_library.moc"
