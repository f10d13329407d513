#pragma once

#include <string>
#include <string_view>

// Values placed in addresses.
namespace tarvano::text {

// The bytes as a URI component, the way browsers' encodeURIComponent writes
// them: ASCII letters, digits and - _ . ! ~ * ' ( ) stay, every other byte
// becomes %XX (upper-case hex), so a value can never add a path segment, a
// query key or a fragment.
std::string encodeUriComponent(std::string_view utf8);

}  // namespace tarvano::text
