#pragma once
// Shared by the readers of a form's picture in this folder; OpenCV's types
// stay out of the headers the floors above include.
#include "scan/FormLines.h"

#include <opencv2/core.hpp>

class QImage;

namespace qm {

// A stroke is at most this thick; a filled area is no ink (a stamp box, a
// black bar).
constexpr double kThickestRuleMM = 1.2;

// A length in whole pixels, at least `least`.
int PixelsOf(double mm, double pixelsPerMM, int least);

// Each pixel's darkest channel: a red, blue or green rule is as dark there
// as a black one, while cream or yellowish paper stays light.
cv::Mat DarkestChannel(const QImage &picture);

// Ink against the local paper: the paper's shade is what remains once thin
// dark strokes are closed over, so uneven or textured paper cancels out and
// a filled area (closed over as it stands) is no ink at all.
cv::Mat ContrastToPaper(const cv::Mat &darkest, double pixelsPerMM);

// FindFormLines on the contrast ContrastToPaper gave.
FormLines FormLinesOf(const cv::Mat &contrast, double pixelsPerMM);

} // namespace qm
