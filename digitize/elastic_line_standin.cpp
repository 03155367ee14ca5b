// Stand-in for the elastic-line state (see elastic_line_standin.h).
#include "digitize/elastic_line_standin.h"

namespace digitize {

namespace {
ElasticLineState elastic;
}

ElasticLineState& ElasticLine() { return elastic; }

void ElasticLineReset() { elastic = ElasticLineState{}; }

}  // namespace digitize
