// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

// The median of a benchmark's runs and a range about it.
struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

// The median and the values at the shares lowShare and highShare of the sorted runs (0 and 1: the
// extremes). At least one value.
inline Spread spreadOf(std::vector<double> values, double lowShare = 0.0, double highShare = 1.0) {
    std::sort(values.begin(), values.end());
    const auto at = [&](double share) {
        return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
    };
    return {at(0.5), at(lowShare), at(highShare)};
}

}  // namespace bench
