// Opens and saves template documents of 10 to 10,000 controls over a
// 2 MB JPEG background and prints the times and the peak memory. Rows of 20
// controls fill the 99 mm page and start over at the top. The events an
// opening posts are handled before the next step, as the event loop would
// before the clerk sees the page; their time is printed apart.
// Run: build/bench/bench_templates
#include "common/EncodedText.h"
#include "common/ProgramFolder.h"
#include "controls/ControlRegistry.h"
#include "rtti/ControlDescription.h"
#include "bench/BenchFolder.h"
#include "bench/BenchTiming.h"
#include "bench/BenchPictures.h"
#include "page/Unt_Page.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <vector>

using namespace qm;

namespace {

// Builds the document as raw bytes. One background picture named Qm1 and then `controls` minus one
// controls make `controls` in all. Each control's place comes from its index. For example, i = 47
// gives left 5 + 7 × 10 = 75 mm and top 5 + 2 × 2 = 9 mm. At i = 900 the row index 45 wraps to 0
// and the top returns to 5. The lowest top, 93 mm, plus the 6 mm height ends at 99 mm.
QByteArray templateDocument(int controls, const QByteArray &jpeg)
{
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<PRINT>";
    // The JPEG goes inline as base64 in 76-character lines. Base64 is pure ASCII, so toLatin1
    // loses nothing.
    doc += "<TQMIMAGE><Name>Qm1</Name><MMLeft>0</MMLeft><MMTop>0</MMTop><MMWidth>210</MMWidth><MMHeight>99</MMHeight>"
           "<StrImage>" + EncodeBase64Lines(jpeg).toLatin1() + "</StrImage><IsBack>1</IsBack></TQMIMAGE>";
    const char *classes[] = {"TQMEDIT", "TQMLABEL", "TQMMEMO", "TQMEDITCOMBOBOX", "TQMCUREDIT", "TQMCHECK"};
    // Runs controls − 1 times, so a count of 1 or less writes only the background. Names start at
    // Qm2 because Qm1 is taken by the picture.
    for (int i = 0; i < controls - 1; ++i) {
        const QByteArray name = "Qm" + QByteArray::number(i + 2);
        // The six classes repeat in turn, and TabOrder follows the index.
        doc += QByteArray("<") + classes[i % 6] + "><OnChange>NotifyEvent</OnChange><Name>" + name + "</Name>"
               "<MMLeft>" + QByteArray::number(5 + i % 20 * 10) + "</MMLeft><MMTop>" + QByteArray::number(5 + i / 20 % 45 * 2)
               + "</MMTop><MMWidth>30</MMWidth><MMHeight>6</MMHeight><Font.Name>\xcb\xce\xcc\xe5</Font.Name>"
               "<Font.Size>10</Font.Size><TabOrder>" + QByteArray::number(i) + "</TabOrder></" + classes[i % 6] + ">";
    }
    doc += "<PAGE><MMWidth>210</MMWidth><MMHeight>99</MMHeight><PrintDir>0</PrintDir></PAGE></PRINT>\r\n";
    return doc;
}

// ru_maxrss is the peak of the whole process so far, in kilobytes on Linux. Each printed row
// therefore also covers the sizes run before it.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, since the platform is chosen then. This lets the benchmark
    // run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    MakeBenchProgramFolder(folder.path());

    const QByteArray jpeg = NoisyJpeg(2 * 1024 * 1024, qRgb(200, 200, 220));
    std::printf("background JPEG: %.2f MB\n", jpeg.size() / 1048576.0);
    std::printf("%8s %12s %12s %12s %14s\n", "controls", "open ms", "events ms", "save ms", "peak RSS MB");
    std::vector<int> sizes = {10, 100, 1000, 10000};
    // One argument replaces the four sizes. A non-number reads as 0, which gives a page with only
    // the background.
    if (argc > 1)
        sizes = {std::atoi(argv[1])};
    for (int controls : sizes) {
        const QString path = folder.filePath(QStringLiteral("t%1.xml").arg(controls));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(templateDocument(controls, jpeg));
        file.close();
        TfrmPage page;
        std::vector<double> opens, events, saves;
        // Seven runs each reopen the same file on the same page, and the median keeps one slow run
        // from skewing the row.
        for (int run = 0; run < 7; ++run) {
            QElapsedTimer timer;
            timer.start();
            page.LoadDocument(path);
            opens.push_back(timer.nsecsElapsed() / 1e6);
            timer.restart();
            // Handling the posted events here keeps their cost out of both the open and the save
            // figures.
            QCoreApplication::sendPostedEvents();
            events.push_back(timer.nsecsElapsed() / 1e6);
            timer.restart();
            // Every run overwrites the same saved file.
            page.SaveDocument(folder.filePath("saved.xml"), true);
            saves.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("%8d %12.1f %12.1f %12.1f %14.1f\n", controls, Median(opens), Median(events), Median(saves),
                    peakKilobytes() / 1024.0);
    }
    return 0;
}
