#include "designer/PageDesign.h"

#include "controls/TQmImage.h"
#include "designer/DesignHookUtils.h"
#include "designer/Unt_AttrSet.h"
#include "designer/Unt_SetTabOrder.h"
#include "page/TDrawPanel.h"
#include "page/Unt_Page.h"

#include <QMenu>

namespace qm {

TPageDesign::TPageDesign(TfrmPage *page, TfrmAttrSet *panel)
    : QObject(page)
    , m_page(page)
    , m_panel(panel)
    , m_menu(new QMenu(page))
{
    m_panel->SetPage(page);
    m_menu->setObjectName(QStringLiteral("pmTabOrder"));
    QAction *order = m_menu->addAction(QStringLiteral("回车顺序"), this, &TPageDesign::mniN1Click);
    order->setObjectName(QStringLiteral("mniN1"));
    QAction *all = m_menu->addAction(QStringLiteral("全选"), this, &TPageDesign::mniN2Click);
    all->setObjectName(QStringLiteral("mniN2"));

    connect(page, &TfrmPage::EditModeChanged, this, &TPageDesign::SetEditMode);
    connect(page, &TfrmPage::Cleared, this, [this] {
        if (m_designer)
            m_designer->ClearSelection();
        m_panel->ShowProperties(m_page);
    });
    connect(page, &TfrmPage::RulerClicked, this, [this] {
        if (m_designer)
            selectPage();
    });
    connect(page, &TfrmPage::SizeWritten, this, [this] {
        if (m_designer)
            m_designer->RedrawHandles(true);
    });
    connect(page, &TfrmPage::Scrolled, this, [this] {
        if (m_designer && m_panel->ShownControl() == m_page)
            m_designer->RedrawHandles(true);
    });
    connect(page, &TfrmPage::KeepToolReleased, m_panel, &TfrmAttrSet::PressPointerTool);
    SetEditMode(page->EditMode());
}

TPageDesign::~TPageDesign()
{
    m_panel->SetDesigner(nullptr);
    delete m_designer.data();
}

void TPageDesign::SetEditMode(bool on)
{
    if (on && !m_designer) {
        m_designer = new TDesignerHook(m_page);
        m_designer->OnBeforeMouseDown = [this](Qt::MouseButton button, QWidget *&control, bool &handled) {
            BeforeMouseDown(button, control, handled);
        };
        m_designer->OnControlsMoved = [this](QWidget *control, int count) { ControlsMoved(control, count); };
        m_designer->OnMouseReleased = [this](QWidget *control, int count) { MouseReleased(control, count); };
        m_designer->OnHandleResize = [this](QWidget *control, int, int, int, int, int) { HandleResize(control); };
        m_designer->OnControlDeleting = [this](QWidget *control, int) { ControlDeleting(control); };
        m_designer->ShowProperties = [this](QWidget *control) { m_panel->ShowProperties(control); };
    } else if (!on && m_designer) {
        delete m_designer.data();
    }
    m_panel->SetDesigner(m_designer);
    m_panel->ShowProperties(nullptr);
    m_panel->PressPointerTool();
    m_panel->setVisible(on);
}

void TPageDesign::BeforeMouseDown(Qt::MouseButton button, QWidget *&control, bool &handled)
{
    const QDomElement tool = m_panel->PressedToolEntry();
    handled = !tool.isNull();
    if (button == Qt::RightButton) {
        handled = true;
        control = nullptr;
        m_menu->popup(m_designer->PressPoint());
        return;
    }
    if (tool.isNull())
        return;
    m_designer->ClearSelection();
    control = m_page->CreateControl(tool.tagName(), m_page->mapFromGlobal(m_designer->PressPoint()));
    if (control)
        MouseReleased(control, 1);
    if (!m_page->KeepTool())
        m_panel->PressPointerTool();
}

void TPageDesign::ControlsMoved(QWidget *control, int count)
{
    m_page->HorizontalRuler()->SetMarker(control->x());
    m_page->VerticalRuler()->SetMarker(control->y());
    if (count == 1)
        RunReactions(control, QStringLiteral("Move"));
    for (QWidget *selected : m_designer->Selection())
        m_page->UpdateNameTag(selected, count == 1);
}

void TPageDesign::MouseReleased(QWidget *control, int count)
{
    m_page->setFocus();
    if (count >= 2) {
        m_panel->ClearRows();
        return;
    }
    m_designer->ClearSelection();
    m_designer->Select(control);
    m_designer->RedrawHandles(true);
    m_panel->ShowProperties(control);
}

void TPageDesign::HandleResize(QWidget *control)
{
    if (control == m_page)
        m_page->FitRulers();
    RunReactions(control, QStringLiteral("Resize"));
    m_page->UpdateNameTag(control, true);
}

void TPageDesign::ControlDeleting(QWidget *control)
{
    m_page->RemoveNameTag(control);
}

void TPageDesign::selectPage()
{
    MouseReleased(m_page, 1);
}

void TPageDesign::mniN1Click()
{
    TfrmTabOrder dialog(m_page->window(), [this](TQmControl *control) { MouseReleased(control, 1); });
    dialog.FillEnterOrder(m_page);
    if (dialog.exec() == QDialog::Accepted)
        dialog.ApplyEnterOrder();
}

void TPageDesign::mniN2Click()
{
    if (!m_designer)
        return;
    m_designer->ClearSelection();
    // Pictures (the scanned form among them) are never selected this way.
    for (TQmControl *control : m_page->findChildren<TQmControl *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<TQmImage *>(control))
            m_designer->Select(control);
    m_designer->RedrawHandles(true);
    m_panel->ShowProperties(m_designer->SelectionCount() == 1 ? m_designer->Selected(0) : nullptr);
}

} // namespace qm
