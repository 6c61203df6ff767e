#include "console/numbers/print_number_line.h"

#include <string_view>

#include "console/numbers/number_text.h"
#include "console/screen/text_screen.h"

namespace console {

void printNumberLine(Single v) {
    NumberTextBuffer line = numberTextBuffer(v);
    line.bytes[line.length++] = ' ';
    printLine(line.text());
}

}  // namespace console
