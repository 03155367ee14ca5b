// Stand-in TIIP wait state; see the header.
#include "exchange/tiip_wait_standin.h"

namespace exchange {

namespace {
TiipWait tiip;
}  // namespace

TiipWait& TiipWaitState() { return tiip; }

}  // namespace exchange
