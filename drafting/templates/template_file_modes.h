// The modes of CurveTemplateFileIo, a curve template's file.
#pragma once

#include <cstdint>

namespace drafting {

enum TemplateFileMode : int16_t {
  kTemplateClose = -2,      // closes the open template
  kTemplateCreate = -1,     // creates it with the header given
  kTemplateOpen = 0,        // opens it and reads its header
  kTemplateCurveRead = 1,   // reads curve number `count`
  kTemplateCurveWrite = 2,  // writes it
  kTemplateDelete = 3,      // deletes the file
};

}  // namespace drafting
