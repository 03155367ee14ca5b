// The few message boxes the work files and the element store show. They take
// their texts from the message lookups (messages/message_text.h) and show them
// through the platform's message box (platform/ui/dialogs.h).
#pragma once

#include <cstdint>
#include <string>

namespace store {

// "FILE OPEN" box: the text of "vopcls1" and the path that failed, as a
// native path ("/" between its parts).
void StoreFileOpenFailureShow(const char* path);
// While a file is written under a temporary name (to replace the real one
// only once complete), a failure to make it names the file the user chose.
// Both are program paths; an empty actual path forgets the pair.
void StoreFileShownAs(const std::string& actual, const std::string& shown);
// The limit box of "vgen1" (text line 1 formatted with the limit, caption line 2).
void StoreLimitMessageShow(int limit);
// The damaged-offset warning of "vget1" (OK/Cancel); true when OK was chosen.
bool StoreDamagedOffsetAsk();

}  // namespace store
