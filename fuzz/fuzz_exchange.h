// What the import entries share: the exchange state started afresh for each
// file, the grain lines and drill marks an import asks for made as single
// elements (the editing tools the program hands the import make their own
// elements; the import only places what they make), and the work file
// emptied after each file.
#pragma once

namespace fuzz {

void ExchangeStart();
void ExchangeRoundStart();
void ExchangeRoundEnd();

}  // namespace fuzz
