#pragma once

#include <string>

namespace tarvano::observability {

// The signed-in user as stamped on log records. Each field may be empty.
struct LoggedUser {
  std::string id;
  std::string displayName;
  std::string email;

  // "<name><<id>>": the trimmed display name or "anonymous", then the id or
  // "no-id" in angle brackets ("Asha<u-1>", "anonymous<no-id>").
  std::string label() const;
  // What a log line names the user by: "user-" and the first 16 hex digits
  // of the id's SHA-256 ("user-unknown" without an id). Log lines never
  // carry the name or the id itself.
  std::string pseudonym() const;

  bool operator==(const LoggedUser&) const = default;
};

}  // namespace tarvano::observability
