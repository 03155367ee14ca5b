// Stand-in current size table; see the header.
#include "files/size_table_standin.h"

namespace files {

namespace {
SizeCodeTable table;
}

SizeCodeTable& SizeCodeTableCurrent() { return table; }
void SizeCodeTableStandinReset() { table = SizeCodeTable{}; }

}  // namespace files
