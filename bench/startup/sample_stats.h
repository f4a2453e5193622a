// Median, mean and range of a benchmark's samples.
#pragma once

#include <algorithm>
#include <numeric>
#include <vector>

namespace bench {

// All four are in the unit of the samples, and all are 0 when there were none.
struct Summary {
    double median = 0;
    double mean = 0;
    double min = 0;
    double max = 0;
};

// Takes its own copy, so sorting leaves the caller's order alone.
inline Summary summarize(std::vector<double> samples) {
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    // Sorted 1, 2, 4, 9 gives (2 + 4) / 2 = 3; sorted 1, 2, 9 gives the middle one, 2.
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
    const double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / n;
    return {median, mean, samples.front(), samples.back()};
}

} // namespace bench
