// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace console::platform {

// What a system call's error number means, in French for the errors a file or a folder gives,
// whatever the process's locale: the messages a pupil reads are French throughout.
std::string systemErrorText(int error);

}  // namespace console::platform
