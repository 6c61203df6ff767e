#include "console/failure/failure.h"

#include "console/failure/error_codes.h"

namespace console {

void raiseFailure(std::uint16_t code, FailurePlace place) { throw Failure{code, place}; }

void raiseBreak() { throw Failure{errors::breakKey, {}}; }

void raiseEndOfInput() { throw Failure{0, {}}; }

}  // namespace console
