/*
 * Turns a form's picture into an ink map: each pixel's darkest channel, then how much darker it is
 * than the paper around it, with lengths in millimetres turned into pixels at the picture's
 * resolution.
 */
#include "scan/PaperInk.h"

#include <QImage>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace qm {

int PixelsOf(double mm, double pixelsPerMM, int least) {
    // Rounds to the nearest pixel: at 8 pixels per millimetre, 0.3 mm gives 2.
    return std::max(least, int(std::lround(mm * pixelsPerMM)));
}

cv::Mat DarkestChannel(const QImage &picture) {
    if (picture.format() == QImage::Format_Grayscale8)
        return cv::Mat(picture.height(), picture.width(), CV_8UC1, const_cast<uchar *>(picture.constBits()),
                       size_t(picture.bytesPerLine())).clone();
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    cv::Mat out(rgb.height(), rgb.width(), CV_8UC1);
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar *in = rgb.constScanLine(y);
        uchar *row = out.ptr<uchar>(y);
        for (int x = 0; x < rgb.width(); ++x, in += 3)
            row[x] = std::min({in[0], in[1], in[2]});
    }
    return out;
}

// Both are taken of a lightly smoothed copy, or the grain's bright specks
// would pass for paper.
cv::Mat ContrastToPaper(const cv::Mat &darkest, double pixelsPerMM) {
    // The closing square is twice the thickest rule, made odd by `| 1` so it has a centre: at 10
    // px/mm, 2.4 mm gives 24, then 25.
    const int side = PixelsOf(2 * kThickestRuleMM, pixelsPerMM, 3) | 1;
    cv::Mat smooth;
    cv::GaussianBlur(darkest, smooth, cv::Size(0, 0), std::max(0.5, 0.08 * pixelsPerMM));
    cv::Mat paper;
    cv::morphologyEx(smooth, paper, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(side, side)));
    return paper - smooth;
}

} // namespace qm
