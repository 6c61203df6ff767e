// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace test_support {

// How far apart the values of a sweep over a fast path's whole domain lie: every value in the
// optimised native build, one in `slowStride` under the sanitizers and in the browser's build,
// where the same sweep takes many times as long.
constexpr std::uint32_t sweepStride([[maybe_unused]] std::uint32_t slowStride) {
#if defined(__SANITIZE_ADDRESS__) || defined(__EMSCRIPTEN__)
    return slowStride;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
    return slowStride;
#else
    return 1;
#endif
#else
    return 1;
#endif
}

}  // namespace test_support
