#pragma once

#include <cstdint>
#include <source_location>

namespace console {

// Writes the report of a fatal error and stops the program. The failing operation is identified
// by where it called this, which gives the report's stable segment:offset address.
[[noreturn]] void reportFatalError(std::uint16_t code,
                                   std::source_location where = std::source_location::current());

// The break key in a number entry: "*Break*" at the cursor, then the common stop.
[[noreturn]] void stopOnBreak();

// The common stop: the key prompt when one is due, the start display put back, the exit.
[[noreturn]] void stopProgram();

}  // namespace console
