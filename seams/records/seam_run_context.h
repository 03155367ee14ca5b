// What a run of the seam generation hands to the steps it calls: set by the
// command or update that opens the run.
#pragma once

namespace seams {

class SeamCopyIndex;

struct SeamRunContext {
  // The corners draw no feedback (neither the wipe of the old pictures nor
  // the new corner), and a run may hold its line seam lines between steps:
  // the opener redraws every window when it is done, which paints over
  // that drawing.
  bool feedbackOff = false;
  // The opener's copy index, which the run's lookups read; none: the run
  // makes its own.
  SeamCopyIndex* copies = nullptr;
};

}  // namespace seams
