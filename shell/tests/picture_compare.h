// The screenshot comparisons of the end-to-end tests; shared with the
// modules' own view tests from platform/tests.
#pragma once

#include "platform/tests/picture_compare.h"
