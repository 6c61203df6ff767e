#include "console/numbers/random_source.h"

#include "console/console.h"

namespace console {

std::uint32_t& randomState() { return console().randomState; }

Single nextRandom() {
    std::uint32_t& state = randomState();
    state = (state * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    // Exact: a 24-bit whole number over a power of two.
    return Single::fromFloat(static_cast<float>(state) / 16777216.0f);
}

}  // namespace console
