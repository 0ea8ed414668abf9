/*
 * Fixtures for page tests: a folder with the field controls registered and the description loaded,
 * a shown view owning a TfrmPage, and placing a control as the designer does.
 */
#include "tests/TestPage.h"

#include "controls/ControlRegistry.h"
#include "page/Unt_Page.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"

qm::TQmControl *PlaceControl(qm::TfrmPage &page, const QString &className, const QString &name)
{
    qm::TQmControl *control = page.NewControl(className);
    qm::ApplyInitialValues(control, &page);
    control->setName(name);
    return control;
}

DescribedFolder::DescribedFolder()
{
    qm::RegisterFieldControls();
    qm::LoadDescription();
}

DescribedFolder::~DescribedFolder()
{
    // The description is unloaded before the base folder is removed.
    qm::UnloadDescription();
}

PageFixture::PageFixture(const QSize &viewSize)
    : view(std::make_unique<QWidget>())
{
    view->resize(viewSize);
    page = new qm::TfrmPage(view.get());
    page->show();
    view->show();
}

PageFixture::~PageFixture()
{
    view.reset();
}
