/*
 * Reads the printed labels of a form by pasting every requested box into one white page, each
 * scaled to a common character height and stacked with blank room between, then running one
 * Tesseract recognition over that page. Each recognized symbol goes back to the box whose strip
 * holds its vertical middle, with its position mapped back into the source picture's pixels. One
 * lazily created reader serves every call under a mutex, so readings run one after another.
 */
#include "scan/LabelReader.h"

#include <opencv2/imgproc.hpp>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <memory>
#include <mutex>

namespace qm {

namespace {

// The reader is surest of characters about this tall, in pixels.
constexpr int kReadHeight = 40;
// Room between the boxes stacked into one picture, so that no two of them
// read as one line.
constexpr int kSpacing = 28;

// Loading the language data takes longer than reading a form, so the
// reader is made once and then shared, one reading at a time.
tesseract::TessBaseAPI *reader()
{
    static std::unique_ptr<tesseract::TessBaseAPI> api;
    // Set before Init is tried, so a failed load is never retried and every later call gets null.
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto made = std::make_unique<tesseract::TessBaseAPI>();
        if (made->Init(nullptr, "chi_sim", tesseract::OEM_LSTM_ONLY) == 0) {
            made->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
            made->SetVariable("debug_file", "/dev/null");
            api = std::move(made);
        }
    }
    return api.get();
}

std::mutex &readerLock()
{
    static std::mutex lock;
    return lock;
}

struct Placed {
    cv::Rect box;   // in the picture
    cv::Rect at;    // in the stacked picture
    double scale;
};

} // namespace

QList<QList<ReadCharacter>> ReadLabels(const cv::Mat &ink, const QList<cv::Rect> &boxes)
{
    QList<QList<ReadCharacter>> read(boxes.size());
    if (boxes.isEmpty())
        return read;
    QList<Placed> placed;
    int width = 0, height = kSpacing;
    for (const cv::Rect &box : boxes) {
        // Scales each box so its height becomes kReadHeight: a 20-pixel box is doubled, an
        // 80-pixel one halved; the max keeps a zero height from dividing by zero.
        const double scale = double(kReadHeight) / std::max(1, box.height);
        const cv::Rect at(kSpacing, height, std::max(1, int(box.width * scale)), kReadHeight);
        placed.append({box, at, scale});
        height += kReadHeight + kSpacing;
        width = std::max(width, at.x + at.width + kSpacing);
    }
    cv::Mat page(height, width, CV_8UC1, cv::Scalar(255));
    for (const Placed &p : placed) {
        cv::Mat scaled;
        // The box is clipped to the picture first, so one reaching past an edge still reads its
        // inner part; shrinking averages areas, enlarging interpolates.
        cv::resize(ink(p.box & cv::Rect(0, 0, ink.cols, ink.rows)), scaled, p.at.size(), 0, 0,
                   p.scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
        cv::Mat dark;
        cv::threshold(scaled, dark, 96, 255, cv::THRESH_BINARY_INV);
        dark.copyTo(page(p.at));
    }
    const std::lock_guard<std::mutex> hold(readerLock());
    tesseract::TessBaseAPI *api = reader();
    if (!api)
        return read;
    api->SetImage(page.data, page.cols, page.rows, 1, int(page.step));
    if (api->Recognize(nullptr) != 0)
        return read;
    std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
    if (!it)
        return read;
    do {
        int left, top, right, bottom;
        if (!it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom))
            continue;
        const std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_SYMBOL));
        if (!text)
            continue;
        const int middle = (top + bottom) / 2;
        for (qsizetype i = 0; i < placed.size(); ++i) {
            const Placed &p = placed[i];
            // A strip owns its box's height plus half the spacing above and below, so a symbol
            // slightly taller than its box still lands in exactly one strip.
            if (middle < p.at.y - kSpacing / 2 || middle >= p.at.y + p.at.height + kSpacing / 2)
                continue;
            // Undoes the placement: subtract the strip's origin, divide by the scale, add the
            // box's origin.
            const cv::Rect box(p.box.x + int((left - p.at.x) / p.scale), p.box.y + int((top - p.at.y) / p.scale),
                               std::max(1, int((right - left) / p.scale)), std::max(1, int((bottom - top) / p.scale)));
            read[i].append({QString::fromUtf8(text.get()).trimmed(), box});
            break;
        }
    } while (it->Next(tesseract::RIL_SYMBOL));
    // Drops the page and its results from the shared reader while the lock is still held.
    api->Clear();
    return read;
}

} // namespace qm
