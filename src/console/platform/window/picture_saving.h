#pragma once

#include <string>

#include "console/platform/picture/picture.h"

namespace console::platform {

// Saves the picture as combustion-DATE-TIME.png, in the current folder when it can be written,
// else in the user's pictures folder, never over a file that is there. Returns the window title
// that says where it went, or that it could not be saved.
std::string savePictureFile(const Picture& picture);

}  // namespace console::platform
