// Stand-in for the automatic area tools (see trace_area_standin.h).
#include "digitize/trace_area_standin.h"

#include "messages/message_text.h"
#include "store/operation_input.h"

namespace digitize {

void AutoAreaTrace(geometry::PointF, geometry::PointF) {
  store::PromptTextShow(messages::MessageTextGet(messages::kCategoryExchange, "dgtrc94"));
}

void PartPlaceRun() {
  store::PromptTextShow(messages::MessageTextGet(messages::kCategoryExchange, "dgtrc95"));
}

}  // namespace digitize
