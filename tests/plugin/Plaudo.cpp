// Stands in for the feedback plug-in: every call of ShowForm appends one line
// "mode=<mode> window=<set|none> customer=<text>" to the file named by the
// environment variable QM_PLAUDO_LOG.
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int ShowForm(void *window, const char *customer, int mode)
{
    const char *logPath = std::getenv("QM_PLAUDO_LOG");
    if (!logPath)
        return 0;
    if (FILE *log = std::fopen(logPath, "a")) {
        std::fprintf(log, "mode=%d window=%s customer=%s\n", mode, window ? "set" : "none",
                     customer ? customer : "(null)");
        std::fclose(log);
    }
    return 1;
}
