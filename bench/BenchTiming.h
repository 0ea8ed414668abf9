#pragma once
// Figures the benchmarks print.
#include <algorithm>
#include <vector>

// The middle one of repeated timings: one slow run (a page fault, another
// process) does not move it.
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
