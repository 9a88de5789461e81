/*
 * Turns the profanity service into a BadWordCheck and hands it, with the name, to the overload of
 * each rule that takes such a check.
 */
#include "server/PlayerName.h"

#include "platform/services/Services.h"

namespace quenvale {

namespace {

BadWordCheck CheckWith(const IProfanityFilter* filter) {
  // Readiness is asked anew for each name, so a service that becomes ready later counts from the
  // next call on.
  if (filter == nullptr || !filter->IsReady()) {
    return {};
  }
  // The check holds the bare pointer, so the filter must outlive it.
  return [filter](std::string_view text) { return filter->ContainsBadWord(text); };
}

}  // namespace

bool IsAcceptedPlayerName(std::string_view utf8, const IProfanityFilter* filter) {
  return IsAcceptedPlayerName(utf8, CheckWith(filter));
}

std::optional<NameRefusal> RefusePlayerName(std::string_view utf8, const IProfanityFilter* filter) {
  return RefusePlayerName(utf8, CheckWith(filter));
}

bool IsUploadablePlayerName(std::string_view utf8, const IProfanityFilter* filter) {
  return IsUploadablePlayerName(utf8, CheckWith(filter));
}

}  // namespace quenvale
