#pragma once

// What Win32 adds to DesktopServices (ui/desktop_services.hpp): the libraries the program starts
// for the shell's open action and its pictures.

#include <optional>

#include "core/text.hpp"
#include "matches/ports.hpp"
#include "ui/desktop_services.hpp"

namespace kovarra::win32 {

// Starts COM for the shell's open action; ReleaseLibraries undoes it and the drawing library.
void StartLibraries();
void ReleaseLibraries();

}  // namespace kovarra::win32
