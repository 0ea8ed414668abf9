#include "controls/ChineseWording.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

using namespace qm;

namespace {

// How an amount in fen fails to come back from its capital text, as a money
// edit linked to a capital edit would read it; empty when it comes back.
QString RoundTripFault(qint64 fen)
{
    const QString capitals = AmountToCapitals(fen / 100.0);
    const qint64 readBack = std::llround(CapitalsToAmount(capitals) * 100);
    if (readBack == fen)
        return {};
    return QStringLiteral("%1 fen wrote %2, read back as %3 fen").arg(fen).arg(capitals).arg(readBack);
}

// The fault of the smallest amount in [first, last] fen that does not read
// back, or empty. The range is shared out over the processor's cores: the
// conversions keep no state.
QString FirstRoundTripFault(qint64 first, qint64 last)
{
    const qint64 workers = std::max(1u, std::thread::hardware_concurrency());
    const qint64 share = (last - first) / workers + 1;
    std::vector<QString> faults(workers);
    std::vector<std::thread> threads;
    for (qint64 worker = 0; worker < workers; ++worker) {
        threads.emplace_back([&, worker] {
            const qint64 end = std::min(last, first + (worker + 1) * share - 1);
            QString fault;
            for (qint64 fen = first + worker * share; fen <= end && fault.isEmpty(); ++fen)
                fault = RoundTripFault(fen);
            faults[worker] = fault;
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (const QString &fault : faults) {
        if (!fault.isEmpty())
            return fault;
    }
    return {};
}

// The fen amount whose decimal digits (most significant first) are the given ones.
qint64 FenFromDigits(const QList<int> &digits)
{
    qint64 fen = 0;
    for (const int digit : digits)
        fen = fen * 10 + digit;
    return fen;
}

constexpr qint64 kFenBound = 100'000'000'000'000;  // 10^12 yuan: every amount below reads back
constexpr int kFenDigits = 14;                      // digits of the largest amount below the bound

} // namespace

#define CHECK_ROUND_TRIP(fen)                                                                      \
    do {                                                                                           \
        if (const QString fault = RoundTripFault(fen); !fault.isEmpty())                          \
            QFAIL(qPrintable(fault));                                                              \
    } while (false)

class TestChineseWording : public QObject {
    Q_OBJECT

private slots:
    void amountToCapitals_data();
    void amountToCapitals();
    void capitalsToAmount_data();
    void capitalsToAmount();

    void monthToCapitals_data();
    void monthToCapitals();
    void dayToCapitals_data();
    void dayToCapitals();
    void yearToCapitals_data();
    void yearToCapitals();

    void everySmallAmountReadsBack();
    void everyPatternOfZerosReadsBack();
    void powerOfTenBoundariesReadBack();
    void randomAmountsReadBack();
};

void TestChineseWording::amountToCapitals_data()
{
    QTest::addColumn<double>("yuan");
    QTest::addColumn<QString>("capitals");

    // Nothing to write
    QTest::newRow("zero") << 0.0 << QString();
    QTest::newRow("below half a fen") << 0.004 << QString();
    QTest::newRow("negative") << -3.0 << QString();
    QTest::newRow("negative rounding to zero") << -0.001 << QString();
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QString();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << QString();
    QTest::newRow("minus infinite") << -std::numeric_limits<double>::infinity() << QString();

    // Fractions of a yuan
    QTest::newRow("jiao only") << 0.5 << QStringLiteral("伍角");
    QTest::newRow("fen only") << 0.05 << QStringLiteral("伍分");
    QTest::newRow("whole yuan") << 1.0 << QStringLiteral("壹元整");
    QTest::newRow("zero jiao before fen") << 1.05 << QStringLiteral("壹元零伍分");
    QTest::newRow("no fen") << 1.5 << QStringLiteral("壹元伍角");
    QTest::newRow("zero yuan units before fen") << 100.05 << QStringLiteral("壹佰元零伍分");
    QTest::newRow("all positions") << 1234.56 << QStringLiteral("壹仟贰佰叁拾肆元伍角陆分");

    // Rounding to the fen: ties to the even fen, the product taken in
    // extended precision (0.005 is stored a hair above half a fen, 0.015 and
    // 2.675 a hair below their half)
    QTest::newRow("tie down to even") << 0.125 << QStringLiteral("壹角贰分");
    QTest::newRow("tie up to even") << 0.375 << QStringLiteral("叁角捌分");
    QTest::newRow("stored above half a fen") << 0.005 << QStringLiteral("壹分");
    QTest::newRow("stored below 1.5 fen") << 0.015 << QStringLiteral("壹分");
    QTest::newRow("stored below 267.5 fen") << 2.675 << QStringLiteral("贰元陆角柒分");

    // Zeros inside and between the groups of four
    QTest::newRow("ten") << 10.0 << QStringLiteral("壹拾元整");
    QTest::newRow("zero tens") << 1001.0 << QStringLiteral("壹仟零壹元整");
    QTest::newRow("zero hundreds") << 1010.0 << QStringLiteral("壹仟零壹拾元整");
    QTest::newRow("zero thousands") << 10010.0 << QStringLiteral("壹万零壹拾元整");
    QTest::newRow("empty yuan group, fen") << 10000.01 << QStringLiteral("壹万元零壹分");
    QTest::newRow("empty yuan group") << 100000.0 << QStringLiteral("壹拾万元整");
    QTest::newRow("empty yuan group, jiao") << 1000000.5 << QStringLiteral("壹佰万元伍角");
    QTest::newRow("yi alone") << 100000000.0 << QStringLiteral("壹亿元整");
    QTest::newRow("empty wan group") << 100000001.0 << QStringLiteral("壹亿零壹元整");
    QTest::newRow("yi and wan") << 100010000.0 << QStringLiteral("壹亿零壹万元整");
    QTest::newRow("yi and ten wan") << 100100000.0 << QStringLiteral("壹亿零壹拾万元整");
    QTest::newRow("yi, wan and fen") << 120000000.07 << QStringLiteral("壹亿贰仟万元零柒分");
    QTest::newRow("largest below 10^12 yuan")
        << 999999999999.99 << QStringLiteral("玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
}

void TestChineseWording::amountToCapitals()
{
    QFETCH(double, yuan);
    QFETCH(QString, capitals);
    QCOMPARE(AmountToCapitals(yuan), capitals);
}

void TestChineseWording::capitalsToAmount_data()
{
    QTest::addColumn<QString>("capitals");
    QTest::addColumn<qint64>("fen");

    QTest::newRow("empty") << QString() << qint64(0);
    QTest::newRow("zero") << QStringLiteral("零") << qint64(0);
    QTest::newRow("jiao") << QStringLiteral("伍角") << qint64(50);
    QTest::newRow("jiao and fen") << QStringLiteral("伍角陆分") << qint64(56);
    QTest::newRow("digit after yuan counts as tenths") << QStringLiteral("壹元伍分") << qint64(150);
    QTest::newRow("zero jiao before fen") << QStringLiteral("贰佰元零捌分") << qint64(20008);
    QTest::newRow("whole") << QStringLiteral("壹佰元整") << qint64(10000);
    QTest::newRow("no money unit") << QStringLiteral("壹拾贰") << qint64(1200);

    // Forms written by hand
    QTest::newRow("leading ten") << QStringLiteral("拾元") << qint64(1000);
    QTest::newRow("leading ten with units") << QStringLiteral("拾伍") << qint64(1500);
    QTest::newRow("bare wan") << QStringLiteral("万") << qint64(1000000);
    QTest::newRow("wan wan is yi") << QStringLiteral("伍万万") << qint64(50000000000);
    QTest::newRow("section after wan") << QStringLiteral("壹万贰仟") << qint64(1200000);
    QTest::newRow("wan of wan") << QStringLiteral("伍万叁仟万") << qint64(53000000000);

    // Large units
    QTest::newRow("yi then wan") << QStringLiteral("壹亿零壹万元整") << qint64(10001000000);
    QTest::newRow("yi, wan and fen") << QStringLiteral("壹亿贰仟万元零柒分") << qint64(12000000007);
    QTest::newRow("largest below 10^12 yuan")
        << QStringLiteral("玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分") << qint64(99999999999999);

    // Anything outside the capital digits and units makes the text unreadable
    QTest::newRow("arabic digits") << QStringLiteral("100") << qint64(0);
    QTest::newRow("variant yuan 圆") << QStringLiteral("壹佰圆整") << qint64(0);
    QTest::newRow("trailing space") << QStringLiteral("壹佰元整 ") << qint64(0);
    QTest::newRow("stray character at the end") << QStringLiteral("壹佰元整x") << qint64(0);
}

void TestChineseWording::capitalsToAmount()
{
    QFETCH(QString, capitals);
    QFETCH(qint64, fen);
    QCOMPARE(std::llround(CapitalsToAmount(capitals) * 100), fen);
}

void TestChineseWording::monthToCapitals_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("capitals");

    const QStringList months{
        QStringLiteral("零壹"), QStringLiteral("零贰"), QStringLiteral("零叁"), QStringLiteral("零肆"),
        QStringLiteral("零伍"), QStringLiteral("零陆"), QStringLiteral("零柒"), QStringLiteral("零捌"),
        QStringLiteral("零玖"), QStringLiteral("零壹拾"), QStringLiteral("壹拾壹"), QStringLiteral("壹拾贰")};
    for (int month = 1; month <= 12; ++month)
        QTest::addRow("%d", month) << month << months.at(month - 1);
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("13") << 13 << QString();
    QTest::newRow("-1") << -1 << QString();
}

void TestChineseWording::monthToCapitals()
{
    QFETCH(int, month);
    QFETCH(QString, capitals);
    QCOMPARE(MonthToCapitals(month), capitals);
}

void TestChineseWording::dayToCapitals_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("capitals");

    QTest::newRow("1") << 1 << QStringLiteral("零壹");
    QTest::newRow("9") << 9 << QStringLiteral("零玖");
    QTest::newRow("10") << 10 << QStringLiteral("零壹拾");
    QTest::newRow("11") << 11 << QStringLiteral("壹拾壹");
    QTest::newRow("15") << 15 << QStringLiteral("壹拾伍");
    QTest::newRow("19") << 19 << QStringLiteral("壹拾玖");
    QTest::newRow("20") << 20 << QStringLiteral("零贰拾");
    QTest::newRow("21") << 21 << QStringLiteral("贰拾壹");
    QTest::newRow("29") << 29 << QStringLiteral("贰拾玖");
    QTest::newRow("30") << 30 << QStringLiteral("零叁拾");
    QTest::newRow("31") << 31 << QStringLiteral("叁拾壹");
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("32") << 32 << QString();
    QTest::newRow("-1") << -1 << QString();
}

void TestChineseWording::dayToCapitals()
{
    QFETCH(int, day);
    QFETCH(QString, capitals);
    QCOMPARE(DayToCapitals(day), capitals);
}

void TestChineseWording::yearToCapitals_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("capitals");

    QTest::newRow("2024") << QStringLiteral("2024") << QStringLiteral("贰零贰肆");
    QTest::newRow("2009") << QStringLiteral("2009") << QStringLiteral("贰零零玖");
    QTest::newRow("1987") << QStringLiteral("1987") << QStringLiteral("壹玖捌柒");
    QTest::newRow("two-digit year") << QStringLiteral("24") << QStringLiteral("贰肆");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("full-width digits") << QStringLiteral("２０３６") << QStringLiteral("贰零叁陆");
    QTest::newRow("non-digits kept") << QStringLiteral("20x5年") << QStringLiteral("贰零x伍年");
}

void TestChineseWording::yearToCapitals()
{
    QFETCH(QString, digits);
    QFETCH(QString, capitals);
    QCOMPARE(YearToCapitals(digits), capitals);
}

// Every amount a clerk types for everyday bills, fen by fen.
void TestChineseWording::everySmallAmountReadsBack()
{
    const QString fault = FirstRoundTripFault(1, 10'000'000);  // up to 100000.00 yuan
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// Zeros are what the wording folds (零仟零佰..., 亿万, 零元), so every choice of
// zero and non-zero digits over all fourteen positions is tried, with the
// smallest and the largest non-zero digit.
void TestChineseWording::everyPatternOfZerosReadsBack()
{
    for (const int digit : {1, 9}) {
        for (int pattern = 1; pattern < (1 << kFenDigits); ++pattern) {
            QList<int> digits;
            for (int position = kFenDigits - 1; position >= 0; --position)
                digits.append(pattern & (1 << position) ? digit : 0);
            CHECK_ROUND_TRIP(FenFromDigits(digits));
        }
    }
}

// Where the amount gains a digit the wording gains a unit: 10^k fen and the
// fen on either side of it, up to the largest amount below 10^12 yuan.
void TestChineseWording::powerOfTenBoundariesReadBack()
{
    for (qint64 power = 1; power < kFenBound; power *= 10) {
        for (const qint64 fen : {power - 1, power, power + 1}) {
            if (fen > 0)
                CHECK_ROUND_TRIP(fen);
        }
    }
    CHECK_ROUND_TRIP(kFenBound - 1);
    CHECK_ROUND_TRIP(kFenBound / 10 + 1);  // 100000000000.01 yuan
}

// Random amounts below 10^12 yuan: uniformly spread ones, which are mostly
// large, and ones of random length with each digit zero half the time.
void TestChineseWording::randomAmountsReadBack()
{
    std::mt19937_64 random(418);
    std::uniform_int_distribution<qint64> anyFen(1, kFenBound - 1);
    std::uniform_int_distribution<int> length(1, kFenDigits);
    std::uniform_int_distribution<int> nonZeroDigit(1, 9);
    std::bernoulli_distribution zero(0.5);

    for (int i = 0; i < 200'000; ++i)
        CHECK_ROUND_TRIP(anyFen(random));
    for (int i = 0; i < 200'000; ++i) {
        QList<int> digits{nonZeroDigit(random)};
        for (int n = length(random); digits.size() < n;)
            digits.append(zero(random) ? 0 : nonZeroDigit(random));
        CHECK_ROUND_TRIP(FenFromDigits(digits));
    }
}

QTEST_GUILESS_MAIN(TestChineseWording)
#include "tst_chinesewording.moc"
