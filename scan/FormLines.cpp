#include "scan/FormLines.h"

#include "scan/PaperInk.h"

#include <QImage>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

// How much darker than the paper a stroke must be, on average along a
// millimetre of it, to be ink; paper grain and scanner noise stay below it,
// a faded rule stays above.
constexpr int kInkContrast = 18;
// Beside a strong stroke, what is much weaker is its echo (JPEG ringing,
// the scanner's blur), not a rule of its own.
constexpr double kEchoShare = 0.35;
// A rule is at least this long (a cell of a money grid is about as narrow);
// a single stroke of a printed label is shorter.
constexpr double kShortestRuleMM = 5.0;
// A rule this long stands by itself. A shorter one must meet a rule of the
// other direction, as the sides of a form's cells do: strokes of a line of
// text, however they line up end to end, meet none.
constexpr double kFreeRuleMM = 25.0;
// Gaps a faded or broken rule may have and still be one rule.
constexpr double kBridgedGapMM = 0.6;
// A stroke with ink beside it on both sides over more than this share of its
// length is text.
constexpr double kTextShare = 0.5;
// A rule, broken or faded as it may be, is ink along this share of its length.
constexpr double kRuleCoverage = 0.85;
// A rule is straight: across its length it wanders no more than a scan
// turned by a degree would make it (strokes of text joined end to end do).
constexpr double kMostSlope = 0.02;

cv::Mat lineKernel(bool horizontal, int length) {
    return cv::getStructuringElement(cv::MORPH_RECT, horizontal ? cv::Size(length, 1) : cv::Size(1, length));
}

// Where there is ink at all, for telling a rule from a line of text.
cv::Mat anyInk(const cv::Mat &contrast, double pixelsPerMM) {
    cv::Mat soft;
    cv::GaussianBlur(contrast, soft, cv::Size(0, 0), std::max(0.8, 0.15 * pixelsPerMM));
    cv::Mat ink;
    cv::threshold(soft, ink, kInkContrast, 1, cv::THRESH_BINARY);
    cv::Mat sums;
    cv::integral(ink, sums, CV_32S);
    return sums;
}

// A rule is ink along nearly all its length and has clear paper along at
// least one side; a row of printed text, however its strokes line up, has
// gaps between its characters and the rest of them on both sides.
bool looksLikeARule(const cv::Mat &inkSums, const cv::Rect &stroke, bool horizontal, double pixelsPerMM) {
    const int near = PixelsOf(0.3, pixelsPerMM, 1);
    const int far = PixelsOf(1.2, pixelsPerMM, 2);
    const int across0 = horizontal ? stroke.y : stroke.x;
    const int across1 = across0 + (horizontal ? stroke.height : stroke.width);
    const int along0 = horizontal ? stroke.x : stroke.y;
    const int along1 = along0 + (horizontal ? stroke.width : stroke.height);
    const int limit = (horizontal ? inkSums.rows : inkSums.cols) - 1;
    auto inkedShare = [&](int from, int to) {
        from = std::clamp(from, 0, limit);
        to = std::clamp(to, 0, limit);
        if (to <= from)
            return 0.0;
        int inked = 0;
        for (int a = along0; a < along1; ++a) {
            const int sum = horizontal
                ? inkSums.at<int>(to, a + 1) - inkSums.at<int>(from, a + 1) - inkSums.at<int>(to, a) + inkSums.at<int>(from, a)
                : inkSums.at<int>(a + 1, to) - inkSums.at<int>(a, to) - inkSums.at<int>(a + 1, from) + inkSums.at<int>(a, from);
            inked += sum > 0;
        }
        return double(inked) / (along1 - along0);
    };
    const double before = inkedShare(across0 - far, across0 - near);
    const double after = inkedShare(across1 + near, across1 + far);
    return inkedShare(across0, across1) >= kRuleCoverage && std::min(before, after) < kTextShare;
}

// The ink of strokes running one way: the contrast averaged along that way,
// which keeps a rule whole and evens out noise, then thresholded against
// the paper and against the strongest stroke nearby across it.
cv::Mat inkAlong(const cv::Mat &contrast, bool horizontal, double pixelsPerMM) {
    cv::Mat along;
    const int run = PixelsOf(0.5, pixelsPerMM, 3);
    cv::blur(contrast, along, horizontal ? cv::Size(run, 1) : cv::Size(1, run));
    cv::Mat strongest;
    cv::dilate(along, strongest, lineKernel(!horizontal, PixelsOf(2.0, pixelsPerMM, 3) | 1));
    cv::Mat echo;
    cv::Mat scaled;
    strongest.convertTo(scaled, CV_8U, kEchoShare);
    cv::compare(along, scaled, echo, cv::CMP_LT);
    cv::Mat ink;
    cv::threshold(along, ink, kInkContrast, 255, cv::THRESH_BINARY);
    ink.setTo(0, echo);
    return ink;
}

// The long straight strokes of one direction: gaps bridged first, then
// everything shorter than a rule opened away.
cv::Mat strokesAlong(const cv::Mat &ink, bool horizontal, double pixelsPerMM) {
    cv::Mat strokes;
    cv::morphologyEx(ink, strokes, cv::MORPH_CLOSE, lineKernel(horizontal, PixelsOf(kBridgedGapMM, pixelsPerMM, 1) + 1));
    cv::morphologyEx(strokes, strokes, cv::MORPH_OPEN, lineKernel(horizontal, PixelsOf(kShortestRuleMM, pixelsPerMM, 8)));
    return strokes;
}

// Each stroke becomes a rule at its ink-weighted centre line, so a rule
// drawn between two pixel rows is placed between them.
QList<FormRule> rulesOf(const cv::Mat &strokes, const cv::Mat &contrast, const cv::Mat &inkSums, bool horizontal,
                        double pixelsPerMM) {
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(strokes, labels, stats, centroids, 8, CV_32S);
    std::vector<double> weight(count, 0), across(count, 0);
    for (int y = 0; y < labels.rows; ++y) {
        const int *label = labels.ptr<int>(y);
        const uchar *ink = contrast.ptr<uchar>(y);
        for (int x = 0; x < labels.cols; ++x) {
            if (!label[x])
                continue;
            weight[label[x]] += ink[x];
            across[label[x]] += double(ink[x]) * ((horizontal ? y : x) + 0.5);
        }
    }
    const double thickest = kThickestRuleMM * pixelsPerMM;
    QList<FormRule> rules;
    for (int i = 1; i < count; ++i) {
        const int length = stats.at<int>(i, horizontal ? cv::CC_STAT_WIDTH : cv::CC_STAT_HEIGHT);
        const double thickness = double(stats.at<int>(i, cv::CC_STAT_AREA)) / length;
        const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                           stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
        const int spread = horizontal ? box.height : box.width;
        if (thickness > thickest || weight[i] <= 0 || spread > thickness + kMostSlope * length + 2
            || !looksLikeARule(inkSums, box, horizontal, pixelsPerMM))
            continue;
        FormRule rule;
        rule.position = across[i] / weight[i];
        rule.from = stats.at<int>(i, horizontal ? cv::CC_STAT_LEFT : cv::CC_STAT_TOP);
        rule.to = rule.from + length;
        rule.thickness = thickness;
        rules.append(rule);
    }
    std::sort(rules.begin(), rules.end(),
              [](const FormRule &a, const FormRule &b) { return a.position < b.position; });
    return rules;
}

QList<FormRule> rulesAlong(const cv::Mat &contrast, const cv::Mat &inkSums, bool horizontal, double pixelsPerMM) {
    const cv::Mat strokes = strokesAlong(inkAlong(contrast, horizontal, pixelsPerMM), horizontal, pixelsPerMM);
    return rulesOf(strokes, contrast, inkSums, horizontal, pixelsPerMM);
}

bool meets(const FormRule &rule, const FormRule &across, double reach) {
    return across.position >= rule.from - reach && across.position <= rule.to + reach
        && rule.position >= across.from - reach && rule.position <= across.to + reach;
}

// Keeps the rules long enough to stand by themselves and the short ones
// that meet one of those across.
QList<FormRule> anchored(const QList<FormRule> &rules, const QList<FormRule> &across, double pixelsPerMM) {
    const double free = kFreeRuleMM * pixelsPerMM;
    QList<FormRule> anchors;
    for (const FormRule &a : across)
        if (a.to - a.from >= free)
            anchors.append(a);
    QList<FormRule> kept;
    for (const FormRule &rule : rules) {
        const double reach = pixelsPerMM + rule.thickness / 2;
        const bool standsAlone = rule.to - rule.from >= free;
        if (standsAlone || std::any_of(anchors.begin(), anchors.end(),
                                       [&](const FormRule &a) { return meets(rule, a, reach + a.thickness / 2); }))
            kept.append(rule);
    }
    return kept;
}

} // namespace

FormLines FormLinesOf(const cv::Mat &contrast, double pixelsPerMM) {
    const cv::Mat inkSums = anyInk(contrast, pixelsPerMM);
    const QList<FormRule> horizontal = rulesAlong(contrast, inkSums, true, pixelsPerMM);
    const QList<FormRule> vertical = rulesAlong(contrast, inkSums, false, pixelsPerMM);
    return {anchored(horizontal, vertical, pixelsPerMM), anchored(vertical, horizontal, pixelsPerMM)};
}

FormLines FindFormLines(const QImage &picture, double pixelsPerMM) {
    if (picture.isNull() || pixelsPerMM <= 0)
        return {};
    return FormLinesOf(ContrastToPaper(DarkestChannel(picture), pixelsPerMM), pixelsPerMM);
}

} // namespace qm
