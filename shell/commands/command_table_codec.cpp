// The trimming and comparison of command keys. Kept apart from the reader so
// that the resource compiler and the dump tool in tools/ build from the same
// code without the program's file layer.
#include <cstring>

#include "shell/commands/command_table.h"

namespace shell {

// ---- command keys -----------------------------------------------------------

void CommandKeyTrim(const char* key, char* out) {
  int n = 0;
  while (key && n < kCommandKeyMax && key[n] != 0) ++n;
  while (n > 0 && key[n - 1] == ' ') --n;
  for (int i = 0; i < n; ++i)
    if (key[i] == '(') {
      n = i;
      break;
    }
  if (n > 0) std::memcpy(out, key, n);
  out[n] = 0;
}

int CommandKeyCompare(const char* a, const char* b) {
  char ta[kCommandKeyMax + 1];
  char tb[kCommandKeyMax + 1];
  CommandKeyTrim(a, ta);
  CommandKeyTrim(b, tb);
  size_t la = std::strlen(ta);
  if (la != std::strlen(tb)) return 1;
  return std::memcmp(ta, tb, la) == 0 ? 0 : 2;
}

}  // namespace shell
