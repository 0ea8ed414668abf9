#include "app/Plaudo.h"

#include "common/ProgramFolder.h"

#include <QLibrary>

// The plug-in was built for the Windows calling convention of 32-bit code;
// elsewhere there is only one.
#if defined(Q_OS_WIN) && defined(Q_PROCESSOR_X86_32)
#define QM_PLUGIN_CALL __stdcall
#else
#define QM_PLUGIN_CALL
#endif

namespace qm {

namespace {
using ShowFormFunction = int(QM_PLUGIN_CALL *)(void *window, const char *customer, int mode);
} // namespace

void CallFeedbackPlugin(quintptr window, FeedbackMode mode)
{
    // Qt adds the platform's prefix and suffix to the bare name.
    QLibrary library(ProgramPath(QStringLiteral("Plaudo")));
    if (!library.load())
        return;
    if (auto showForm = reinterpret_cast<ShowFormFunction>(library.resolve("ShowForm"))) {
        static const char customer[] = "";
        showForm(reinterpret_cast<void *>(window), customer, static_cast<int>(mode));
    }
    library.unload();
}

} // namespace qm
