#include "console/numbers/print_number_line.h"

#include <algorithm>
#include <string_view>

#include "console/numbers/number_text.h"
#include "console/screen/text_screen.h"

namespace console {

void printNumberLine(Single v) {
    NumberTextBuffer line = numberTextBuffer(v);
    line.bytes[line.length] = ' ';
    // The bound, which always holds, tells the compiler the copy is short.
    printLine(std::string_view(line.bytes.data(), std::min(line.length + 1, line.bytes.size())));
}

}  // namespace console
