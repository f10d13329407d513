#include "observability/logged_user.h"

#include "text/unicode.h"

namespace tarvano::observability {

std::string LoggedUser::label() const {
  std::string name = text::trimUnicode(displayName);
  if (name.empty()) name = "anonymous";
  return name + "<" + (id.empty() ? std::string("no-id") : id) + ">";
}

}  // namespace tarvano::observability
