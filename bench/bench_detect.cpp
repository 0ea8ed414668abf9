// How well fields are proposed from a form's picture, and how fast: every
// generated form under every look (tools/formgen), scored against its
// truth; the sample templates the library ships (drawn and laid out apart
// from this finder, tools/picgen/SampleForms.h), scored against their
// fields; then a 300 dpi A5 scan timed.
//   bench_detect [forms per layout]   (default 6)
#include "scan/FieldProposals.h"
#include "tools/formgen/GeneratedForms.h"
#include "tools/picgen/SampleForms.h"

#include <QFile>
#include <QRegularExpression>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace formgen;

namespace {

// Running counts: true fields seen, how many of them a proposal matched, proposals left unmatched,
// and forms scored; the printed rates divide these.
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
    // Reached only for a value outside the four listed layouts.
    return "";
}

// Matches greedily and one to one: each true field, in order, takes the first unused proposal that
// Finds it, and every proposal still unused afterwards counts as false. If fields A and B both
// match proposals 0 and 1, A takes 0 and B takes 1; a third proposal adds one false.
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
        // The bool adds 1 when matched and 0 when missed.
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

// A sample field's value area: the smallest printed box around it (a
// field sits a little inside its box), else the field grown by a
// millimetre and a half.
QRectF valueArea(const samples::Form &form, const samples::Field &field)
{
    // Stays null until a framed or underlined box qualifies: it must hold the field's centre and
    // be narrower than three field widths plus 10, so a field 20 wide accepts boxes under 70 wide;
    // among those, the smallest area wins.
    QRectF best;
    for (const samples::Print &print : form.prints) {
        const bool boxed = print.style & (samples::Frame | samples::Underline);
        if (boxed && print.rect.contains(field.rect.center()) && print.rect.width() < 3 * field.rect.width() + 10
            && (best.isNull() || print.rect.width() * print.rect.height() < best.width() * best.height()))
            best = print.rect;
    }
    if (best.isNull())
        return field.rect.adjusted(-1.5, -1.5, 1.5, 1.5);
    // An amount grid keeps its own rectangle even when a box was found.
    if (field.className == QLatin1String("TQmCurEdit"))
        return field.rect;
    return best.united(field.rect);
}

// Maps a sample field's class to the kind the finder proposes; an edit keyed "capitals" is the
// amount in capitals; classes not listed give no kind, so scoreSamples leaves those fields out of
// the truth.
std::optional<qm::ProposedKind> kindOf(const samples::Field &field)
{
    using qm::ProposedKind;
    const QString &c = field.className;
    if (c == QLatin1String("TQmEdit"))
        return field.key == QLatin1String("capitals") ? ProposedKind::AmountCapitals : ProposedKind::Text;
    if (c == QLatin1String("TQmMemo"))
        return ProposedKind::MultiLineText;
    if (c == QLatin1String("TQmCurEdit"))
        return ProposedKind::AmountGrid;
    if (c == QLatin1String("TQmYear"))
        return ProposedKind::Year;
    if (c == QLatin1String("TQmMonth"))
        return ProposedKind::Month;
    if (c == QLatin1String("TQmDay"))
        return ProposedKind::Day;
    if (c == QLatin1String("TQmCheck"))
        return ProposedKind::Check;
    return std::nullopt;
}

// The shipped sample's form picture, as its template holds it.
QImage samplePicture(const samples::Form &form)
{
    QFile file(QStringLiteral(QM_DATA_DIR "/Modal/%1.xml").arg(form.file));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray xml = file.readAll();
    // The 10 skips the opening tag's ten characters, so the slice holds only the encoded picture.
    const int from = xml.indexOf("<StrImage>") + 10, to = xml.indexOf("</StrImage>");
    // The lines end in "&#13;", whose digits are base64 too.
    return QImage::fromData(QByteArray::fromBase64(xml.mid(from, to - from).replace("&#13;", "")), "JPEG");
}

void scoreSamples()
{
    Tally tally;
    for (const samples::Form &sample : samples::sampleForms()) {
        Form form;
        form.picture = samplePicture(sample);
        // Samples whose template is missing or whose picture fails to decode are skipped and do
        // not count as forms.
        if (form.picture.isNull())
            continue;
        // Pixels per millimetre come from the picture's width over the sample's width; 2480 pixels
        // over 210 mm gives about 11.8, reported below as 300 dpi.
        form.pixelsPerMM = form.picture.width() / sample.size.width();
        for (const samples::Field &field : sample.fields)
            if (const std::optional<qm::ProposedKind> kind = kindOf(field))
                form.fields.append({*kind, valueArea(sample, field), field.key, 0});
        std::printf("  sample %s, %.0f dpi\n", qPrintable(sample.name), form.pixelsPerMM * 25.4);
        // Sample misses and false proposals are always listed, whatever the verbose setting.
        score(form, qm::ProposeFields(form.picture, form.pixelsPerMM), tally, true);
    }
    std::printf("%-48s %8d %7.1f%% %10.2f\n", "shipped sample forms", tally.fields, 100.0 * tally.found / tally.fields,
                double(tally.falses) / tally.forms);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // A non-numeric or non-positive argument makes atoi give 0 or less, which is raised to 1.
    const int perLayout = argc > 1 ? std::max(1, atoi(argv[1])) : 6;
    const bool verbose = qEnvironmentVariableIsSet("QM_BENCH_VERBOSE");
    const QList<Layout> layouts{Layout::Pairs, Layout::Money, Layout::Table, Layout::Lines};
    std::printf("%-48s %8s %8s %10s   %s\n", "look", "fields", "found", "false/form",
                "per layout: found/false per form");
    Tally all;
    // Each look scores four layouts with perLayout variants each, so the default gives 24 forms
    // per look.
    for (const Look &look : Looks()) {
        Tally tally;
        QString perLayoutRow;
        for (Layout layout : layouts) {
            Tally ofLayout;
            for (int variant = 0; variant < perLayout; ++variant) {
                const Form form = DrawForm(layout, variant, look);
                if (verbose)
                    std::printf("  %s %d (%s)\n", layoutName(layout), variant, qPrintable(look.name));
                score(form, qm::ProposeFields(form.picture, form.pixelsPerMM), ofLayout, verbose);
            }
            // For example, 45 of 50 fields found and 3 false over 6 forms gives "pairs
            // 90.0%/0.50".
            perLayoutRow += QStringLiteral("  %1 %2%/%3").arg(QLatin1String(layoutName(layout)))
                                .arg(100.0 * ofLayout.found / ofLayout.fields, 0, 'f', 1)
                                .arg(double(ofLayout.falses) / ofLayout.forms, 0, 'f', 2);
            // The layout's counts roll up into the look, and the look's into the overall total
            // below.
            tally.fields += ofLayout.fields;
            tally.found += ofLayout.found;
            tally.falses += ofLayout.falses;
            tally.forms += ofLayout.forms;
        }
        std::printf("%-48s %8d %7.1f%% %10.2f   %s\n", qPrintable(look.name), tally.fields,
                    100.0 * tally.found / tally.fields, double(tally.falses) / tally.forms, qPrintable(perLayoutRow));
        all.fields += tally.fields;
        all.found += tally.found;
        all.falses += tally.falses;
        all.forms += tally.forms;
    }
    std::printf("%-48s %8d %7.1f%% %10.2f\n", "all", all.fields, 100.0 * all.found / all.fields,
                double(all.falses) / all.forms);

    scoreSamples();

    // A 300 dpi A5 scan: the first run loads the reader's language data.
    Look a5;
    // Only the resolution is set; the rest of the look keeps its defaults.
    a5.dpi = 300;
    const Form form = DrawForm(Layout::Pairs, 0, a5);
    QList<qint64> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        qm::ProposeFields(form.picture, form.pixelsPerMM);
        // Whole milliseconds, enough for runs of this length.
        times << timer.elapsed();
    }
    // Only runs 1 to 4 are sorted, so times[0] stays the first run and times[2] is the lower of
    // the two middle later runs; runs of 900, 40, 38, 42 and 39 ms report 39 and 900.
    std::sort(times.begin() + 1, times.end());
    std::printf("300 dpi A5 scan (%dx%d): later runs median %lld ms (the first, loading the language data, %lld ms)\n",
                form.picture.width(), form.picture.height(), times[2], times[0]);
    return 0;
}
