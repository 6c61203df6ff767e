#include "console/numbers/print_number_line.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/numbers/number_text.h"
#include "console/screen/text_screen.h"

namespace console {

void printNumberLine(Single v) {
    // The text and its space in one buffer: a number's text is at most 13 bytes.
    const std::string text = numberText(v);
    char line[16];
    const std::size_t length = std::min(text.size(), sizeof line - 1);
    text.copy(line, length);
    line[length] = ' ';
    printLine(std::string_view(line, length + 1));
}

}  // namespace console
