// Stand-in for the tracing over the pictures (see trace_tools_standin.h).
#include "digitize/trace_tools_standin.h"

#include "digitize/trace_screen.h"
#include "messages/message_text.h"
#include "store/operation_input.h"

namespace digitize {

namespace {

void NotAvailable() {
  store::PromptTextShow(messages::MessageTextGet(messages::kCategoryExchange, "dgtrc93"));
}

}  // namespace

void TraceToolRun(int16_t action) {
  NotAvailable();
  if (action >= 1 && action <= 18) TraceButtonDraw(action, kTraceReleased);
}

}  // namespace digitize
