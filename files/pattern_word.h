// The data-offset transform of saved pattern files lives in the store
// (store/environment/pattern_word.h), whose element operations read and write those
// entries; the files module uses it under its own name too.
#pragma once

#include "store/environment/pattern_word.h"

namespace files {

using store::PatternWordTransform;

}  // namespace files
