/*
 * Builds the two texts that name a user: a readable label, and a pseudonym that depends on the id
 * alone, so it survives a renamed user.
 */
#include "observability/logged_user.h"

#include "text/ids.h"
#include "text/unicode.h"

namespace tarvano::observability {

std::string LoggedUser::label() const {
  std::string name = text::trimUnicode(displayName);
  if (name.empty()) name = "anonymous";
  return name + "<" + (id.empty() ? std::string("no-id") : id) + ">";
}

std::string LoggedUser::pseudonym() const {
  return "user-" + (id.empty() ? std::string("unknown") : text::sha256Hex(id).substr(0, 16));
}

}  // namespace tarvano::observability
