#include "tests/TestPage.h"

#include "rtti/PropertyEngine.h"
#include "page/Unt_Page.h"

qm::TQmControl *PlaceControl(qm::TfrmPage &page, const QString &className, const QString &name)
{
    qm::TQmControl *control = page.NewControl(className);
    qm::ApplyInitialValues(control, &page);
    control->setName(name);
    return control;
}
