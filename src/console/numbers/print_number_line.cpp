#include "console/numbers/print_number_line.h"

#include "console/numbers/number_text.h"
#include "console/screen/text_screen.h"

namespace console {

void printNumberLine(Single v) { printLine(numberText(v) + ' '); }

}  // namespace console
