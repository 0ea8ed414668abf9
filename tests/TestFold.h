#pragma once
// Reads the calibration page as the clerk does with a fold: the paper folded
// edge to edge creases at its middle, and the scale printed across that
// middle is read where the crease crosses it, between its ticks. Here the
// paper is a picture of the whole sheet; the scale's ticks are found as the
// first row (column) of ink holding as many evenly spaced marks, one
// millimetre apart, as the scale has ticks.
#include "page/CalibrationSheet.h"

#include <QImage>
#include <QList>

#include <cmath>
#include <optional>

// The centres of the ink runs along row `at` (or column), in pixels.
inline QList<double> InkRuns(const QImage &paper, bool alongX, int at, int level = 160)
{
    QList<double> centres;
    const int length = alongX ? paper.width() : paper.height();
    int start = -1;
    for (int i = 0; i <= length; ++i) {
        const bool ink = i < length && qGray(alongX ? paper.pixel(i, at) : paper.pixel(at, i)) < level;
        if (ink && start < 0)
            start = i;
        if (!ink && start >= 0) {
            centres << (start + i - 1) / 2.0;
            start = -1;
        }
    }
    return centres;
}

// The reading where the crease crosses the scale read for the left offset
// (`across`) or for the top offset, in millimetres; none when no such scale
// is on the paper or the crease misses it. `dpi` per axis.
inline std::optional<double> FoldReading(const QImage &paper, bool across, double dpiX, double dpiY)
{
    const int ticks = qm::kHighestReading - qm::kLowestReading + 1;
    const double pitch = (across ? dpiX : dpiY) / 25.4;
    const int lines = across ? paper.height() : paper.width();
    for (int at = 0; at < lines; ++at) {
        const QList<double> runs = InkRuns(paper, across, at);
        // The longest stretch of runs one millimetre apart.
        qsizetype first = 0;
        for (qsizetype i = 1; i <= runs.size(); ++i) {
            if (i < runs.size() && std::abs(runs[i] - runs[i - 1] - pitch) <= 0.2 * pitch)
                continue;
            if (i - first == ticks) {
                const double crease = (across ? paper.width() : paper.height()) / 2.0;
                for (qsizetype t = first; t + 1 < i; ++t)
                    if (runs[t] <= crease && crease <= runs[t + 1])
                        return qm::kHighestReading - (t - first) - (crease - runs[t]) / (runs[t + 1] - runs[t]);
                return std::nullopt;
            }
            first = i;
        }
    }
    return std::nullopt;
}
