// The dispatcher's two entries that commands run from code need, held here
// until the command state and dispatcher are built: installing records the
// pending command's triple, running it does nothing.
#include "shell/command_dispatch_standin.h"

#include <vector>

#include "shell/command_reader.h"

namespace shell {

namespace {
std::vector<CommandTriple> installed;
}  // namespace

int16_t CommandStateSwitch(int16_t mode)
{
    const PendingCommandRecord& pending = PendingCommand();
    if (mode != 1 || pending.recordNumber == 0)
        return 1;
    CommandTriple t{pending.record.page, pending.record.group, pending.record.item};
    if (installed.size() < 1000)
        installed.push_back(t);
    CommandStateSet(CommandNestingDepth(), t);
    return 0;
}

int16_t CommandDispatch() { return 1; }

int CommandDispatchCount() { return static_cast<int>(installed.size()); }
CommandTriple CommandDispatchTriple(int i)
{
    return i >= 0 && i < CommandDispatchCount() ? installed[static_cast<size_t>(i)] : CommandTriple{};
}
void CommandDispatchStandinReset() { installed.clear(); }

}  // namespace shell
