// Stand-in mail sending: there is no mail service behind the library yet, so
// nothing is sent and the caller learns that mail is not supported.
#include "corvel/mail.h"

namespace corvel {

int SendAttachedMail(std::uint32_t, int, const char* const*) { return kMailNotSupported; }

}  // namespace corvel
