// The mail library: sends files as attachments of a new mail. Only the
// stand-in exists so far; it sends nothing and answers "not supported".
#pragma once

#include <cstdint>

namespace corvel {

// Results, as the system mail interface gives them.
inline constexpr int kMailSent = 0;
inline constexpr int kMailUserAbort = 1;  // the user closed the mail unsent
inline constexpr int kMailFailure = 2;
inline constexpr int kMailNotSupported = 26;  // no mail service to hand the files to

// Sends fileCount files (program paths) as attachments of a new mail, over
// the owner window (a window handle of the program's window layer). One of
// the results above.
int SendAttachedMail(std::uint32_t owner, int fileCount, const char* const* paths);

}  // namespace corvel
