// FormFlagShow: the picture and sound of the exchange kind a form shows (the
// import dialog's file type, the settings form's tab), looked up under
// "G_BMP" beside the program and then in the current folder; without a file
// the form's own picture of that kind is drawn.
#pragma once

#include <string>

#include "platform/ui/form.h"

namespace dexlan {

// kind: "DXF", "Tiip" or "AAMA"; the image control is `imgFlag`.
void FormFlagShow(platform::ui::Form& form, const std::string& kind);

// The file "G_BMP/<kind><extension>" beside the program, else in the current
// folder; "" when neither holds it.
std::string FlagFilePath(const std::string& kind, const std::string& extension);

}  // namespace dexlan
