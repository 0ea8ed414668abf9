#include "scan/FieldProposals.h"

#include "common/QmError.h"
#include "scan/LabelReader.h"
#include "scan/PaperInk.h"

#include <QSet>
#include <QImage>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace qm {

namespace {

// Contrast to the paper that counts as printed type.
constexpr int kTypeContrast = 40;
// A scan turned by more than this is taken as it is.
constexpr double kMostSkewDegrees = 1.2;
// Type closer than this along a line is one run of words; a wider gap parts
// labels (and leaves room for a value).
constexpr double kWordGapMM = 2.4;
// A blank after a label narrower than this is spacing, not room for a value.
constexpr double kNarrowestBlankMM = 12;
// A blank cell at least this tall takes several lines.
constexpr double kMultiLineMM = 14;
// The widest blank a year, a month or a day takes before its unit.
constexpr double kWidestYearMM = 22;
constexpr double kWidestDayMM = 14;
// Where a cell's content begins inside its rules.
constexpr double kCellMarginMM = 0.5;

const QString kUnits = QStringLiteral("亿千百十万元角分仟佰拾");
const QStringList kStampWords{QStringLiteral("盖章"), QStringLiteral("签章"), QStringLiteral("签字"),
                              QStringLiteral("签名"), QStringLiteral("复核"), QStringLiteral("记账"),
                              QStringLiteral("经办"), QStringLiteral("印鉴"), QStringLiteral("公章"),
                              QStringLiteral("审核"), QStringLiteral("出纳"), QStringLiteral("主管"),
                              QStringLiteral("制单"), QStringLiteral("会计"), QStringLiteral("记帐")};
const QString kDateParts = QStringLiteral("年月日");
// Units an address is written before, as a date's parts are.
const QString kPlaceParts = QStringLiteral("省市县");
const QString kUnitsAfterBlanks = kDateParts + kPlaceParts;
// The widest blank a province, city or county takes before its unit.
constexpr double kWidestPlaceMM = 40;

enum class Role { Blank, Label, Stamp, Units, Capitals, Note, Number, Title, Squares };

// A run of printed type on one line: a label, a title, a note.
struct TypeRun {
    cv::Rect box;
    int cell = -1;
    QList<ReadCharacter> characters;
    QString text;
    bool title = false;
    bool taken = false;
};

struct Cell {
    cv::Rect box;
    QList<int> runs;
    QList<int> squares;
    Role role = Role::Blank;
    QString text;
    bool used = false;      // its value is placed, or it is part of a grid
    bool labelled = false;  // its label named a value elsewhere
};

struct Layout {
    double ppm = 1;
    cv::Size size;
    FormLines lines;
    QList<Cell> cells;
    QList<TypeRun> runs;
    QList<cv::Rect> squares;
    double typeHeight = 1;
    int contentRight = 0;
};

double overlap(int a0, int a1, int b0, int b1)
{
    return std::max(0, std::min(a1, b1) - std::max(a0, b0));
}

// A name the clerk can read: the label without spaces, punctuation and
// brackets.
QString cleaned(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            out += c;
    return out.left(12);
}

// --- Deskewing ---------------------------------------------------------

// The turn (degrees) that brings the form's rules and lines of type level:
// the one whose rows of ink are the most sharply parted from the paper
// between them, on a small copy.
double skewDegrees(const cv::Mat &darkest, double ppm)
{
    const double f = std::min(1.0, 3.0 / ppm);
    cv::Mat small;
    cv::resize(darkest, small, cv::Size(std::max(1, int(darkest.cols * f)), std::max(1, int(darkest.rows * f))), 0, 0,
               cv::INTER_AREA);
    cv::Mat ink;
    cv::threshold(ContrastToPaper(small, ppm * f), ink, kTypeContrast / 2, 1.0, cv::THRESH_BINARY);
    ink.convertTo(ink, CV_32F);
    const cv::Point2f centre(ink.cols / 2.0f, ink.rows / 2.0f);
    auto sharpness = [&](double degrees) {
        cv::Mat turned, rows;
        cv::warpAffine(ink, turned, cv::getRotationMatrix2D(centre, degrees, 1), ink.size(), cv::INTER_LINEAR);
        cv::reduce(turned, rows, 1, cv::REDUCE_SUM);
        return rows.dot(rows);
    };
    double best = 0, bestScore = sharpness(0);
    for (double step : {0.2, 0.05}) {
        const double around = best;
        for (double degrees = around - 6 * step; degrees <= around + 6 * step + 1e-9; degrees += step) {
            if (std::abs(degrees) > kMostSkewDegrees)
                continue;
            if (const double score = sharpness(degrees); score > bestScore * 1.0001) {
                best = degrees;
                bestScore = score;
            }
        }
    }
    return best;
}

// --- Cells -------------------------------------------------------------

// The spaces the rules close in, found on a copy of about four pixels a
// millimetre with every rule drawn a little longer, so that a corner whose
// rules fall short of each other still closes.
QList<cv::Rect> cellsOf(const FormLines &lines, cv::Size size, double ppm)
{
    const double f = std::min(1.0, 4.0 / ppm);
    const cv::Size coarse(std::max(1, int(size.width * f)), std::max(1, int(size.height * f)));
    cv::Mat walls(coarse, CV_8UC1, cv::Scalar(0));
    const double reach = 1.2 * ppm;
    for (const FormRule &r : lines.horizontal)
        cv::line(walls, cv::Point(int((r.from - reach) * f), int(r.position * f)),
                 cv::Point(int((r.to + reach) * f), int(r.position * f)), 255, 1);
    for (const FormRule &r : lines.vertical)
        cv::line(walls, cv::Point(int(r.position * f), int((r.from - reach) * f)),
                 cv::Point(int(r.position * f), int((r.to + reach) * f)), 255, 1);
    cv::Mat open = walls == 0;
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(open, labels, stats, centroids, 4, CV_32S);
    QList<cv::Rect> cells;
    const double least = 2.0 * ppm * f;
    for (int i = 1; i < count; ++i) {
        const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                           stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
        const bool edge = box.x == 0 || box.y == 0 || box.br().x >= coarse.width || box.br().y >= coarse.height;
        if (edge || box.width < least || box.height < least
            || stats.at<int>(i, cv::CC_STAT_AREA) < 0.85 * box.area())
            continue;
        cells.append(cv::Rect(int(box.x / f), int(box.y / f), int(box.width / f), int(box.height / f)));
    }
    return cells;
}

// --- Type and squares --------------------------------------------------

cv::Mat withoutRules(const cv::Mat &ink, const FormLines &lines, double ppm)
{
    cv::Mat out = ink.clone();
    const double grow = 0.35 * ppm;
    for (const FormRule &r : lines.horizontal) {
        const int half = int(std::ceil(r.thickness / 2 + grow));
        cv::rectangle(out, cv::Point(int(r.from - grow), int(r.position) - half),
                      cv::Point(int(r.to + grow), int(r.position) + half), 0, cv::FILLED);
    }
    for (const FormRule &r : lines.vertical) {
        const int half = int(std::ceil(r.thickness / 2 + grow));
        cv::rectangle(out, cv::Point(int(r.position) - half, int(r.from - grow)),
                      cv::Point(int(r.position) + half, int(r.to + grow)), 0, cv::FILLED);
    }
    return out;
}

// A printed box to tick: a hollow square of thin lines, drawn or the □
// character.
bool isSquare(const cv::Mat &ink, const cv::Rect &box, double ppm)
{
    const double w = box.width / ppm, h = box.height / ppm;
    if (w < 2.2 || w > 7.5 || h < 2.2 || h > 7.5 || w / h < 0.8 || w / h > 1.25)
        return false;
    const cv::Rect inner(box.x + box.width / 4, box.y + box.height / 4, box.width / 2, box.height / 2);
    if (cv::countNonZero(ink(inner)) > 0.03 * inner.area())
        return false;
    const int band = std::max(1, box.width / 8);
    const cv::Rect sides[] = {{box.x, box.y, box.width, band},
                              {box.x, box.br().y - band, box.width, band},
                              {box.x, box.y, band, box.height},
                              {box.br().x - band, box.y, band, box.height}};
    for (const cv::Rect &side : sides) {
        cv::Mat along;
        cv::reduce(ink(side) > 0, along, side.width > side.height ? 0 : 1, cv::REDUCE_MAX);
        if (cv::countNonZero(along) < 0.8 * along.total())
            return false;
    }
    return true;
}

QList<cv::Rect> squaresOf(const cv::Mat &ink, double ppm)
{
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
    QList<cv::Rect> squares;
    for (int i = 1; i < count; ++i) {
        const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                           stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
        if (isSquare(ink, box, ppm))
            squares.append(box);
    }
    return squares;
}

// Runs of type: the ink spread along its line by a word gap and a little
// across, kept from spreading over a rule into the next cell; each run's box
// is that of its own ink. Specks and large blots (a stamp) are no type.
QList<TypeRun> runsOf(const cv::Mat &type, const FormLines &lines, double ppm)
{
    cv::Mat spread;
    cv::dilate(type, spread, cv::getStructuringElement(cv::MORPH_RECT,
                                                       cv::Size(PixelsOf(kWordGapMM, ppm, 3), PixelsOf(0.8, ppm, 2))));
    const int wall = std::max(2, int(0.2 * ppm));
    for (const FormRule &r : lines.horizontal)
        cv::line(spread, cv::Point(int(r.from), int(r.position)), cv::Point(int(r.to), int(r.position)), 0, wall);
    for (const FormRule &r : lines.vertical)
        cv::line(spread, cv::Point(int(r.position), int(r.from)), cv::Point(int(r.position), int(r.to)), 0, wall);
    cv::Mat runLabels;
    const int runCount = cv::connectedComponents(spread, runLabels, 8, CV_32S);
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(type, labels, stats, centroids, 8, CV_32S);
    std::vector<cv::Rect> boxes(runCount);
    const double speck = 0.35 * ppm, blot = 12 * ppm;
    for (int i = 1; i < count; ++i) {
        const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                           stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
        if (std::max(box.width, box.height) < speck || box.width > blot || box.height > blot)
            continue;
        const int x = std::clamp(int(centroids.at<double>(i, 0)), 0, type.cols - 1);
        const int y = std::clamp(int(centroids.at<double>(i, 1)), 0, type.rows - 1);
        const int run = runLabels.at<int>(y, x);
        if (run > 0)
            boxes[run] = boxes[run].area() ? (boxes[run] | box) : box;
    }
    QList<TypeRun> runs;
    for (const cv::Rect &box : boxes)
        if (box.area() > 0 && box.height >= 0.8 * ppm) {
            TypeRun run;
            run.box = box;
            runs.append(run);
        }
    return runs;
}

// --- Reading the layout ------------------------------------------------

int cellHolding(const QList<Cell> &cells, cv::Point at)
{
    int found = -1;
    for (qsizetype i = 0; i < cells.size(); ++i)
        if (cells[i].box.contains(at) && (found < 0 || cells[i].box.area() < cells[found].box.area()))
            found = int(i);
    return found;
}

// 人民币 or 大写, also with one character mistaken (a date's 大写 aside).
bool spellsCapitals(const QString &text)
{
    static const QStringList words{QStringLiteral("大写"), QStringLiteral("人民"), QStringLiteral("民币")};
    return std::any_of(words.begin(), words.end(), [&](const QString &w) { return text.contains(w); })
        && !text.contains(QStringLiteral("日期"));
}

// Stamps and signatures, also where the reader mistook a character of the
// word: a seal (章) or a check (核) is always one, and so is a two-character
// word ending in 字 (签字) or starting with 记 or 制 (记账, 制单).
bool isStampOrSignature(const QString &text)
{
    return std::any_of(kStampWords.begin(), kStampWords.end(), [&](const QString &w) { return text.contains(w); })
        || text.contains(u'章') || text.contains(u'核')
        || (text.size() == 2 && (text.endsWith(u'字') || text.startsWith(u'记') || text.startsWith(u'制')));
}

Role roleOf(const Layout &layout, const Cell &cell)
{
    if (!cell.squares.isEmpty())
        return Role::Squares;
    if (cell.runs.isEmpty())
        return Role::Blank;
    if (std::any_of(cell.runs.begin(), cell.runs.end(), [&](int r) { return layout.runs[r].title; }))
        return Role::Title;
    const QString text = cell.text;
    if (isStampOrSignature(text))
        return Role::Stamp;
    if (!text.isEmpty() && text.size() <= 2 && std::all_of(text.begin(), text.end(), [](QChar c) { return kUnits.contains(c); }))
        return Role::Units;
    if (spellsCapitals(text))
        return Role::Capitals;
    if (text.size() > 12)
        return Role::Note;
    if (!text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; }))
        return Role::Number;
    return Role::Label;
}

Layout readLayout(const cv::Mat &contrast, double ppm)
{
    Layout layout;
    layout.ppm = ppm;
    layout.size = contrast.size();
    layout.lines = FormLinesOf(contrast, ppm);
    for (const cv::Rect &box : cellsOf(layout.lines, layout.size, ppm))
    {
        Cell cell;
        cell.box = box;
        layout.cells.append(cell);
    }
    cv::Mat ink;
    cv::threshold(contrast, ink, kTypeContrast, 255, cv::THRESH_BINARY);
    layout.squares = squaresOf(ink, ppm);
    cv::Mat type = withoutRules(ink, layout.lines, ppm);
    for (const cv::Rect &square : layout.squares)
        type(square).setTo(0);
    layout.runs = runsOf(type, layout.lines, ppm);

    std::vector<int> heights;
    for (const TypeRun &run : layout.runs)
        heights.push_back(run.box.height);
    if (!heights.empty()) {
        std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
        layout.typeHeight = heights[heights.size() / 2];
    }
    QList<cv::Rect> toRead;
    QList<int> readRuns;
    for (qsizetype i = 0; i < layout.runs.size(); ++i) {
        TypeRun &run = layout.runs[i];
        run.title = run.box.height > 1.45 * layout.typeHeight;
        run.cell = cellHolding(layout.cells, (run.box.tl() + run.box.br()) / 2);
        layout.contentRight = std::max(layout.contentRight, run.box.br().x);
        if (run.title || run.box.width > 150 * ppm)
            continue;
        const int pad = std::max(1, run.box.height / 6);
        toRead.append(cv::Rect(run.box.x - pad, run.box.y - pad, run.box.width + 2 * pad, run.box.height + 2 * pad)
                      & cv::Rect(0, 0, type.cols, type.rows));
        readRuns.append(int(i));
    }
    const QList<QList<ReadCharacter>> read = ReadLabels(type, toRead);
    for (qsizetype i = 0; i < readRuns.size(); ++i) {
        TypeRun &run = layout.runs[readRuns[i]];
        run.characters = read[i];
        for (const ReadCharacter &c : run.characters)
            run.text += c.text;
    }
    for (const FormRule &r : layout.lines.horizontal)
        layout.contentRight = std::max(layout.contentRight, int(r.to));
    for (qsizetype i = 0; i < layout.squares.size(); ++i) {
        const cv::Rect &s = layout.squares[i];
        if (const int cell = cellHolding(layout.cells, (s.tl() + s.br()) / 2); cell >= 0)
            layout.cells[cell].squares.append(int(i));
    }
    for (qsizetype i = 0; i < layout.runs.size(); ++i)
        if (const int cell = layout.runs[i].cell; cell >= 0)
            layout.cells[cell].runs.append(int(i));
    for (Cell &cell : layout.cells) {
        std::sort(cell.runs.begin(), cell.runs.end(), [&](int a, int b) {
            const cv::Rect &ra = layout.runs[a].box, &rb = layout.runs[b].box;
            return ra.y + ra.height / 2 < rb.y || (ra.y < rb.y + rb.height / 2 && ra.x < rb.x);
        });
        for (int r : cell.runs)
            cell.text += cleaned(layout.runs[r].text);
        cell.role = roleOf(layout, cell);
    }
    return layout;
}

// --- Neighbours --------------------------------------------------------

std::optional<int> neighbour(const Layout &layout, int of, int dx, int dy)
{
    const cv::Rect &a = layout.cells[of].box;
    const double reach = 2.5 * layout.ppm;
    std::optional<int> found;
    for (qsizetype i = 0; i < layout.cells.size(); ++i) {
        const cv::Rect &b = layout.cells[i].box;
        if (i == of)
            continue;
        bool next = false;
        if (dx) {
            const double along = overlap(a.y, a.br().y, b.y, b.br().y);
            const double gap = dx > 0 ? b.x - a.br().x : a.x - b.br().x;
            next = gap >= -1 && gap <= reach && along >= 0.8 * std::min(a.height, b.height);
        } else {
            const double along = overlap(a.x, a.br().x, b.x, b.br().x);
            const double gap = dy > 0 ? b.y - a.br().y : a.y - b.br().y;
            next = gap >= -1 && gap <= reach && along >= 0.8 * std::max(a.width, b.width);
        }
        if (next)
            found = int(i);
    }
    return found;
}

QRectF inner(const Layout &layout, const cv::Rect &box)
{
    const double m = kCellMarginMM;
    return QRectF(box.x / layout.ppm + m, box.y / layout.ppm + m, box.width / layout.ppm - 2 * m,
                  box.height / layout.ppm - 2 * m);
}

QRectF toMM(const Layout &layout, int left, int top, int right, int bottom)
{
    return QRectF(QPointF(left / layout.ppm, top / layout.ppm), QPointF(right / layout.ppm, bottom / layout.ppm));
}

class Proposer {
public:
    explicit Proposer(Layout &layout) : m(layout) {}

    QList<FieldProposal> Propose()
    {
        grids();
        dates();
        orderDates();
        blankCells();
        checks();
        blanksAfterLabels();
        capitalsBeside();
        return m_proposals;
    }

private:
    void add(ProposedKind kind, const QRectF &area, const QString &label, const QString &fallback)
    {
        if (area.width() < 2 || area.height() < 2)
            return;
        const QPointF centre = area.center();
        if (std::any_of(m_proposals.begin(), m_proposals.end(),
                        [&](const FieldProposal &p) { return p.area.contains(centre) || area.contains(p.area.center()); }))
            return;
        FieldProposal p;
        p.kind = kind;
        p.area = area;
        p.label = label;
        const QString base = cleaned(label).isEmpty() ? fallback : cleaned(label);
        p.name = base;
        for (int n = 2; m_names.contains(p.name); ++n)
            p.name = base + QString::number(n);
        m_names.insert(p.name);
        m_proposals.append(p);
    }

    bool narrow(const Cell &cell) const
    {
        const double w = cell.box.width / m.ppm;
        return w >= 2.0 && w <= 9.5 && cell.box.height >= 2.5 * m.ppm;
    }

    // The cells right of `first` that match its width: a row of boxes.
    QList<int> rowOfBoxes(int first) const
    {
        QList<int> row{first};
        const int width = m.cells[first].box.width;
        for (std::optional<int> next = neighbour(m, first, 1, 0); next; next = neighbour(m, *next, 1, 0)) {
            const Cell &cell = m.cells[*next];
            if (!narrow(cell) || std::abs(cell.box.width - width) > 0.25 * width || row.contains(*next))
                break;
            row.append(*next);
        }
        return row;
    }

    // Money grids: a row of equal narrow blank boxes under a row of the
    // same boxes headed 亿 … 分.
    void grids()
    {
        QSet<int> seen;
        for (qsizetype i = 0; i < m.cells.size(); ++i) {
            if (seen.contains(int(i)) || !narrow(m.cells[i]) || m.cells[i].role != Role::Blank)
                continue;
            if (const std::optional<int> left = neighbour(m, int(i), -1, 0);
                left && narrow(m.cells[*left]) && m.cells[*left].role == Role::Blank)
                continue;
            const QList<int> row = rowOfBoxes(int(i));
            for (int c : row)
                seen.insert(c);
            if (row.size() < 5)
                continue;
            int blank = 0, headed = 0, units = 0;
            for (int c : row) {
                blank += m.cells[c].role == Role::Blank;
                const std::optional<int> above = neighbour(m, c, 0, -1);
                if (!above)
                    continue;
                headed += !m.cells[*above].runs.isEmpty();
                units += m.cells[*above].role == Role::Units;
            }
            const cv::Rect &first = m.cells[row.first()].box, &last = m.cells[row.last()].box;
            const double pitch = double(last.x - first.x) / (row.size() - 1);
            const double gap = pitch - first.width;
            const int left = int(first.x - gap / 2), right = int(last.br().x + gap / 2);
            const bool grid = blank >= row.size() - 1 && (units >= row.size() / 3 || headed >= row.size() * 2 / 3);
            for (int c : row) {
                m.cells[c].used = true;
                if (const std::optional<int> above = neighbour(m, c, 0, -1); grid && above)
                    m.cells[*above].used = true;
            }
            const std::optional<int> labelCell = neighbour(m, row.first(), -1, 0);
            QString label;
            if (labelCell && m.cells[*labelCell].role == Role::Label) {
                label = m.cells[*labelCell].text;
                m.cells[*labelCell].labelled = true;
            }
            if (!grid) {
                if (!label.isEmpty())
                    add(ProposedKind::Text, toMM(m, left, first.y, right, first.br().y), label, QStringLiteral("文本"));
                continue;
            }
            add(ProposedKind::AmountGrid, toMM(m, left, first.y, right, first.br().y), label, QStringLiteral("金额"));
            m_proposals.last().cells = int(row.size());
            m_proposals.last().cellPitch = pitch / m.ppm;
        }
    }

    // A blank before each of 年, 月, 日: the date's year, month and day.
    void dates()
    {
        for (qsizetype r = 0; r < m.runs.size(); ++r)
            datesAfter(int(r));
    }

    // 年, 月, 日 (or 省, 市, 县) closely followed by another character is
    // part of a word (日期, 月结, 市场), not the end of a blank.
    static bool inAWord(const TypeRun &run, const ReadCharacter &c)
    {
        for (qsizetype i = 0; i + 1 < run.characters.size(); ++i)
            if (&run.characters[i] == &c) {
                const ReadCharacter &next = run.characters[i + 1];
                return next.box.x - c.box.br().x < 0.6 * c.box.width && !kUnitsAfterBlanks.contains(next.text)
                    && next.text != QLatin1String("/") && next.text != QStringLiteral("／");
            }
        return false;
    }

    void datesAfter(int r)
    {
        const TypeRun &run = m.runs[r];
        for (const ReadCharacter &c : run.characters) {
            const int part = kUnitsAfterBlanks.indexOf(c.text);
            if (c.text.size() != 1 || part < 0)
                continue;
            const bool place = part >= kDateParts.size();
            // A month's or day's blank has something before it: the cell's
            // rule or other type.
            int from = run.cell >= 0 ? m.cells[run.cell].box.x : -1;
            QString label;
            for (qsizetype o = 0; o < m.runs.size(); ++o) {
                const TypeRun &other = m.runs[o];
                if (other.cell != run.cell || overlap(other.box.y, other.box.br().y, c.box.y, c.box.br().y) < c.box.height / 2)
                    continue;
                for (const ReadCharacter &before : other.characters)
                    if (before.box.br().x <= c.box.x && before.box.br().x > from)
                        from = before.box.br().x;
                if (other.box.br().x <= c.box.x + c.box.width / 2 && o != r && other.box.br().x > from - 1)
                    from = std::max(from, other.box.br().x);
                if (other.box.br().x <= c.box.x && !other.characters.isEmpty()
                    && kUnitsAfterBlanks.indexOf(other.characters.first().text) < 0)
                    label = other.text;
            }
            // A date may stand alone: its year then has the room a year takes.
            if (from < 0 && part == 0)
                from = std::max(0, c.box.x - int(kWidestYearMM * m.ppm));
            if (from < 0 || c.box.x - from < 3.5 * m.ppm || inAWord(run, c))
                continue;
            if (label.isEmpty() && run.cell >= 0)
                if (const std::optional<int> left = neighbour(m, run.cell, -1, 0); left && m.cells[*left].role == Role::Label)
                    label = m.cells[*left].text;
            // The value is written just before its unit: a year in four
            // capitals at most, a month or day in two or three.
            const double widest = place ? kWidestPlaceMM : part == 0 ? kWidestYearMM : kWidestDayMM;
            from = std::max(from, c.box.x - int(widest * m.ppm));
            QString base = cleaned(label).remove(QStringLiteral("日期"));
            const int margin = int(0.6 * m.ppm), rise = c.box.height / 4;
            const ProposedKind kind = place       ? ProposedKind::Text
                                      : part == 0 ? ProposedKind::Year
                                      : part == 1 ? ProposedKind::Month
                                                  : ProposedKind::Day;
            add(kind, toMM(m, from + margin, c.box.y - rise, c.box.x - margin, c.box.br().y + rise),
                base + kUnitsAfterBlanks[part], QString(kUnitsAfterBlanks[part]));
            if (run.cell >= 0)
                m.cells[run.cell].used = true;
        }
    }

    // A blank cell beside or below a label cell; in a table, below a column
    // header, named by the header and the row.
    void blankCells()
    {
        for (qsizetype i = 0; i < m.cells.size(); ++i) {
            Cell &cell = m.cells[i];
            if (cell.used || cell.role != Role::Blank)
                continue;
            const std::optional<int> left = neighbour(m, int(i), -1, 0);
            const Role leftRole = left ? m.cells[*left].role : Role::Blank;
            int row = 1;
            std::optional<int> above = neighbour(m, int(i), 0, -1);
            while (above && m.cells[*above].role == Role::Blank) {
                ++row;
                above = neighbour(m, *above, 0, -1);
            }
            const Role aboveRole = above ? m.cells[*above].role : Role::Blank;
            if (leftRole == Role::Stamp || (leftRole != Role::Label && leftRole != Role::Capitals && aboveRole == Role::Stamp))
                continue;
            const bool byLeft = leftRole == Role::Label || leftRole == Role::Capitals;
            const bool byHeader = aboveRole == Role::Label;
            if (!byLeft && !byHeader)
                continue;
            QString name;
            if (byHeader) {
                int rows = row;
                for (std::optional<int> below = neighbour(m, int(i), 0, 1);
                     below && m.cells[*below].role == Role::Blank; below = neighbour(m, *below, 0, 1))
                    ++rows;
                name = m.cells[*above].text + (rows > 1 ? QString::number(row) : QString());
                m.cells[*above].labelled = true;
            }
            if (byLeft) {
                name = m.cells[*left].text + (byHeader ? name : QString());
                m.cells[*left].labelled = true;
            }
            cell.used = true;
            const QRectF area = inner(m, cell.box);
            ProposedKind kind = area.height() >= kMultiLineMM ? ProposedKind::MultiLineText : ProposedKind::Text;
            if (leftRole == Role::Capitals && !byHeader)
                kind = ProposedKind::AmountCapitals;
            add(kind, area, name, QStringLiteral("文本"));
        }
    }

    // A capitals label's cell with room after its words holds the capitals.
    void capitalsBeside()
    {
        for (FieldProposal &p : m_proposals) {
            if (p.kind != ProposedKind::AmountGrid)
                continue;
            p.capitalsName = nearestCapitals(p.area);
            if (p.capitalsName.isEmpty())
                p.capitalsName = capitalsLeftOf(p.area);
        }
    }

    // Where the label was misread: the text field right beside a money
    // grid, level with it, is the one that spells its amount out.
    QString capitalsLeftOf(const QRectF &grid)
    {
        for (FieldProposal &p : m_proposals) {
            const double level = std::min(p.area.bottom(), grid.bottom()) - std::max(p.area.top(), grid.top());
            if (p.kind == ProposedKind::Text && p.area.right() <= grid.left() + 1 && grid.left() - p.area.right() < 10
                && level >= 0.5 * grid.height()) {
                p.kind = ProposedKind::AmountCapitals;
                return p.name;
            }
        }
        return {};
    }

    // A date reads year, month, day: a second month on one line after the
    // first is its day (日 misread as 月).
    void orderDates()
    {
        for (FieldProposal &p : m_proposals) {
            if (p.kind != ProposedKind::Month)
                continue;
            for (const FieldProposal &q : m_proposals)
                if (&q != &p && q.kind == ProposedKind::Month && q.area.right() < p.area.left()
                    && std::abs(q.area.center().y() - p.area.center().y()) < 2) {
                    p.kind = ProposedKind::Day;
                    break;
                }
        }
    }

    QString nearestCapitals(const QRectF &grid) const
    {
        QString found;
        double best = 1e9;
        for (const FieldProposal &p : m_proposals) {
            if (p.kind != ProposedKind::AmountCapitals)
                continue;
            const double distance = std::abs(p.area.center().y() - grid.center().y());
            if (distance < best) {
                best = distance;
                found = p.name;
            }
        }
        return found;
    }

    // The room after a label on its line, up to the next type, rule or the
    // cell's edge: inside a cell, on an underline or on no line at all.
    void blanksAfterLabels()
    {
        for (qsizetype r = 0; r < m.runs.size(); ++r) {
            TypeRun &run = m.runs[r];
            if (run.title || run.taken || cleaned(run.text).isEmpty())
                continue;
            const QString text = cleaned(run.text);
            Role role = Role::Label;
            if (run.cell >= 0) {
                const Cell &cell = m.cells[run.cell];
                if (cell.used || cell.labelled || cell.role == Role::Squares)
                    continue;
                role = cell.role;
            } else {
                Cell alone;
                alone.runs = {int(r)};
                alone.text = text;
                role = roleOf(m, alone);
            }
            if (role != Role::Label && role != Role::Capitals)
                continue;
            if ((kDateParts.contains(text.right(1)) && text.size() <= 2) || stacked(run))
                continue;
            if (run.cell >= 0 && blankBelowCaption(run))
                continue;
            int stop = run.cell >= 0 ? m.cells[run.cell].box.br().x : m.contentRight;
            const int middle = run.box.y + run.box.height / 2;
            for (const TypeRun &other : m.runs)
                if (&other != &run && other.cell == run.cell && other.box.x >= run.box.br().x
                    && overlap(other.box.y, other.box.br().y, run.box.y, run.box.br().y) > run.box.height / 3)
                    stop = std::min(stop, other.box.x);
            for (const cv::Rect &square : m.squares)
                if (square.x >= run.box.br().x && square.y < run.box.br().y && square.br().y > run.box.y)
                    stop = std::min(stop, square.x);
            for (const FormRule &v : m.lines.vertical)
                if (v.position > run.box.br().x && v.from <= middle && v.to >= middle)
                    stop = std::min(stop, int(v.position));
            const int from = run.box.br().x + int(1.0 * m.ppm);
            stop -= int(1.0 * m.ppm);
            if (stop - from < kNarrowestBlankMM * m.ppm)
                continue;
            if (run.cell >= 0 && stop - from < 0.35 * m.cells[run.cell].box.width)
                continue;
            int top = run.box.y - run.box.height / 3, bottom = run.box.br().y + run.box.height / 3;
            // On an underline the value stands on the line and ends with it.
            bool onLine = false;
            for (const FormRule &h : m.lines.horizontal)
                if (h.position >= run.box.br().y - run.box.height / 4 && h.position <= run.box.br().y + run.box.height
                    && h.from <= from + run.box.height && h.to >= from + 2 * run.box.height) {
                    bottom = int(h.position - h.thickness - 0.3 * m.ppm);
                    top = std::min(top, bottom - int(1.6 * run.box.height));
                    stop = std::min(stop, int(h.to));
                    onLine = true;
                    break;
                }
            // Off the form's cells and lines only a label that ends in a colon
            // asks for a value after it; a heading or a note does not.
            const QString said = run.text.trimmed();
            if (run.cell < 0 && !onLine && !said.endsWith(u'：') && !said.endsWith(u':'))
                continue;
            if (stop - from < kNarrowestBlankMM * m.ppm)
                continue;
            if (run.cell >= 0) {
                top = std::max(top, m.cells[run.cell].box.y + int(kCellMarginMM * m.ppm));
                bottom = std::min(bottom, m.cells[run.cell].box.br().y - int(kCellMarginMM * m.ppm));
                m.cells[run.cell].used = true;
            }
            add(role == Role::Capitals ? ProposedKind::AmountCapitals : ProposedKind::Text,
                toMM(m, from, top, stop, bottom), run.text, QStringLiteral("文本"));
        }
    }

    // A caption in the top corner of a tall cell heads the lines below it.
    bool blankBelowCaption(const TypeRun &run)
    {
        Cell &cell = m.cells[run.cell];
        const int below = cell.box.br().y - run.box.br().y;
        if (cell.box.height < kMultiLineMM * m.ppm || run.box.y - cell.box.y > cell.box.height / 4
            || below < 0.6 * cell.box.height || cell.runs.size() != 1)
            return false;
        cell.used = true;
        const int margin = int(kCellMarginMM * m.ppm);
        add(ProposedKind::MultiLineText,
            toMM(m, cell.box.x + margin, run.box.br().y + margin, cell.box.br().x - margin, cell.box.br().y - margin),
            run.text, QStringLiteral("文本"));
        return true;
    }

    // Characters set one below the other (a heading written downwards)
    // are no label of a blank on their right.
    bool stacked(const TypeRun &run) const
    {
        if (run.box.width > 1.6 * run.box.height)
            return false;
        return std::any_of(m.runs.begin(), m.runs.end(), [&](const TypeRun &other) {
            const int gap = std::max(other.box.y - run.box.br().y, run.box.y - other.box.br().y);
            return &other != &run && other.box.width <= 1.6 * other.box.height && gap >= 0
                && gap < 0.8 * run.box.height
                && overlap(other.box.x, other.box.br().x, run.box.x, run.box.br().x)
                       >= 0.6 * std::min(other.box.width, run.box.width);
        });
    }

    // Each printed square with the words beside it.
    void checks()
    {
        for (const cv::Rect &square : m.squares) {
            QString label;
            TypeRun *labelRun = nullptr;
            int bestGap = int(4 * m.ppm);
            for (TypeRun &run : m.runs) {
                const int gap = run.box.x - square.br().x;
                if (gap >= -1 && gap < bestGap
                    && overlap(run.box.y, run.box.br().y, square.y, square.br().y) > square.height / 3) {
                    bestGap = gap;
                    label = run.text;
                    labelRun = &run;
                }
            }
            if (labelRun)
                labelRun->taken = true;
            // The box is where its lines run: half a stroke inside the ink.
            const int half = int(std::lround(0.12 * m.ppm));
            add(ProposedKind::Check,
                toMM(m, square.x + half, square.y + half, square.br().x - half, square.br().y - half), label,
                QStringLiteral("选项"));
        }
    }

    Layout &m;
    QList<FieldProposal> m_proposals;
    QSet<QString> m_names;
};

// Proposals read off the levelled picture, put back where they lie on the
// picture as it is.
void turnBack(QList<FieldProposal> &proposals, const cv::Mat &turn, double ppm)
{
    cv::Mat back;
    cv::invertAffineTransform(turn, back);
    for (FieldProposal &p : proposals) {
        const QPointF c = p.area.center() * ppm;
        const double x = back.at<double>(0, 0) * c.x() + back.at<double>(0, 1) * c.y() + back.at<double>(0, 2);
        const double y = back.at<double>(1, 0) * c.x() + back.at<double>(1, 1) * c.y() + back.at<double>(1, 2);
        p.area.moveCenter(QPointF(x, y) / ppm);
    }
}

QList<FieldProposal> proposeFields(const QImage &picture, double pixelsPerMM)
{
    cv::Mat darkest = DarkestChannel(picture);
    const double skew = skewDegrees(darkest, pixelsPerMM);
    cv::Mat turn;
    if (std::abs(skew) >= 0.05) {
        turn = cv::getRotationMatrix2D(cv::Point2f(darkest.cols / 2.0f, darkest.rows / 2.0f), skew, 1);
        cv::Mat level;
        cv::warpAffine(darkest, level, turn, darkest.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        darkest = level;
    }
    Layout layout = readLayout(ContrastToPaper(darkest, pixelsPerMM), pixelsPerMM);
    QList<FieldProposal> proposals = Proposer(layout).Propose();
    if (!turn.empty())
        turnBack(proposals, turn, pixelsPerMM);
    std::sort(proposals.begin(), proposals.end(), [](const FieldProposal &a, const FieldProposal &b) {
        const int rowA = int(a.area.center().y() / 4), rowB = int(b.area.center().y() / 4);
        return rowA != rowB ? rowA < rowB : a.area.left() < b.area.left();
    });
    return proposals;
}

} // namespace

QList<FieldProposal> ProposeFields(const QImage &picture, double pixelsPerMM)
{
    // Smaller than a form's smallest box there is nothing to propose.
    if (picture.isNull() || pixelsPerMM <= 0 || picture.width() < 2 * pixelsPerMM || picture.height() < 2 * pixelsPerMM)
        return {};
    try {
        return proposeFields(picture, pixelsPerMM);
    } catch (const cv::Exception &error) {
        throw QmError(QStringLiteral("无法从这张图片识别字段：%1").arg(QString::fromStdString(error.msg)));
    }
}

QString ProposedKindName(ProposedKind kind)
{
    switch (kind) {
    case ProposedKind::Text:
        return QStringLiteral("单行文本");
    case ProposedKind::MultiLineText:
        return QStringLiteral("多行文本");
    case ProposedKind::AmountGrid:
        return QStringLiteral("金额方格");
    case ProposedKind::AmountCapitals:
        return QStringLiteral("大写金额");
    case ProposedKind::Year:
        return QStringLiteral("年");
    case ProposedKind::Month:
        return QStringLiteral("月");
    case ProposedKind::Day:
        return QStringLiteral("日");
    case ProposedKind::Check:
        return QStringLiteral("勾选框");
    }
    return {};
}

} // namespace qm
