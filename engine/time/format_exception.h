#pragma once

#include <stdexcept>
#include <string>

namespace tarvano {

// Text that does not have the expected form. what() is the message and, when
// the offending text is given (even empty), a newline and that text
// ("Invalid date format\nxyz").
class FormatException : public std::runtime_error {
 public:
  explicit FormatException(const std::string& message) : std::runtime_error(message), message_(message) {}
  FormatException(const std::string& message, const std::string& source)
      : std::runtime_error(message + "\n" + source), message_(message), source_(source) {}

  const std::string& message() const noexcept { return message_; }
  const std::string& source() const noexcept { return source_; }

 private:
  std::string message_;
  std::string source_;
};

}  // namespace tarvano
