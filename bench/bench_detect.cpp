// How well fields are proposed from a form's picture, and how fast: every
// generated form under every look (tools/formgen), scored against its
// truth, then a 300 dpi A5 scan timed.
//   bench_detect [forms per layout]   (default 6)
#include "scan/FieldProposals.h"
#include "tools/formgen/GeneratedForms.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

using namespace formgen;

namespace {

struct Tally {
    int fields = 0;
    int found = 0;
    int falses = 0;
    int forms = 0;
};

const char *layoutName(Layout layout)
{
    switch (layout) {
    case Layout::Pairs: return "pairs";
    case Layout::Money: return "money";
    case Layout::Table: return "table";
    case Layout::Lines: return "lines";
    }
    return "";
}

void score(const Form &form, const QList<qm::FieldProposal> &proposals, Tally &tally, bool verbose)
{
    ++tally.forms;
    QList<bool> used(proposals.size(), false);
    for (const TrueField &field : form.fields) {
        ++tally.fields;
        bool found = false;
        for (qsizetype i = 0; i < proposals.size() && !found; ++i)
            if (!used[i] && Finds(proposals[i], field))
                used[i] = found = true;
        tally.found += found;
        if (!found && verbose)
            std::printf("    missed %s %s (%.1f,%.1f %.1fx%.1f)\n", qPrintable(qm::ProposedKindName(field.kind)),
                        qPrintable(field.label), field.area.x(), field.area.y(), field.area.width(), field.area.height());
    }
    for (qsizetype i = 0; i < proposals.size(); ++i)
        if (!used[i]) {
            ++tally.falses;
            if (verbose)
                std::printf("    false %s %s (%.1f,%.1f %.1fx%.1f)\n", qPrintable(qm::ProposedKindName(proposals[i].kind)),
                            qPrintable(proposals[i].name), proposals[i].area.x(), proposals[i].area.y(),
                            proposals[i].area.width(), proposals[i].area.height());
        }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int perLayout = argc > 1 ? std::max(1, atoi(argv[1])) : 6;
    const bool verbose = qEnvironmentVariableIsSet("QM_BENCH_VERBOSE");
    const QList<Layout> layouts{Layout::Pairs, Layout::Money, Layout::Table, Layout::Lines};
    std::printf("%-48s %8s %8s %10s\n", "look", "fields", "found", "false/form");
    Tally all;
    for (const Look &look : Looks()) {
        Tally tally;
        for (Layout layout : layouts)
            for (int variant = 0; variant < perLayout; ++variant) {
                const Form form = DrawForm(layout, variant, look);
                if (verbose)
                    std::printf("  %s %d (%s)\n", layoutName(layout), variant, qPrintable(look.name));
                score(form, qm::ProposeFields(form.picture, form.pixelsPerMM), tally, verbose);
            }
        std::printf("%-48s %8d %7.1f%% %10.2f\n", qPrintable(look.name), tally.fields, 100.0 * tally.found / tally.fields,
                    double(tally.falses) / tally.forms);
        all.fields += tally.fields;
        all.found += tally.found;
        all.falses += tally.falses;
        all.forms += tally.forms;
    }
    std::printf("%-48s %8d %7.1f%% %10.2f\n", "all", all.fields, 100.0 * all.found / all.fields,
                double(all.falses) / all.forms);

    // A 300 dpi A5 scan: the first run loads the reader's language data.
    Look a5;
    a5.dpi = 300;
    const Form form = DrawForm(Layout::Pairs, 0, a5);
    QList<qint64> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        qm::ProposeFields(form.picture, form.pixelsPerMM);
        times << timer.elapsed();
    }
    std::sort(times.begin() + 1, times.end());
    std::printf("300 dpi A5 scan (%dx%d): later runs median %lld ms (the first, loading the language data, %lld ms)\n",
                form.picture.width(), form.picture.height(), times[3], times[0]);
    return 0;
}
