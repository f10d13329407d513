#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarvano::prefs {

class PrefsStore;

// Texts a store could not read, kept under a key of their own as a JSON
// array of strings before the store writes over them. Entries are only
// ever added, never replaced; the bounds keep a store that is damaged over
// and over from filling the preferences.
inline constexpr std::size_t kMaxKeptAsideTexts = 200;
inline constexpr std::size_t kMaxKeptAsideBytes = 2u << 20;

// Adds each text not already kept to the array under `key`. A value found
// there that is not such an array (an older form kept one raw text) becomes
// its first entry. Returns how many texts the bounds refused (0 normally).
std::size_t keepAside(PrefsStore& prefs, const std::string& key, const std::vector<std::string>& texts);

// The texts kept under `key`, oldest first.
std::vector<std::string> keptAside(const PrefsStore& prefs, const std::string& key);

}  // namespace tarvano::prefs
