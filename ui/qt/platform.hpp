#pragma once

// What the Qt desktop adds to DesktopServices (ui/desktop_services.hpp): the title of a box
// whose title was left out, and Qt's own texts in the desktop's language.

#include <QTranslator>
#include <memory>
#include <optional>

#include "core/text.hpp"
#include "matches/ports.hpp"
#include "ui/desktop_services.hpp"

namespace kovarra::qt {

// The title of a message box whose title was left out.
Text DefaultMessageTitle();

// Qt's own texts (the buttons of its boxes) in the desktop's language, installed in the
// application; null when Qt has no translation for it. Dropping it takes it out again.
std::unique_ptr<QTranslator> InstallDesktopTranslations();

}  // namespace kovarra::qt
