#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tarvano::prefs {

// Small string preferences (the screen language, ...). The App keeps them in
// QSettings; tests and engine code use the in-memory store.
class PrefsStore {
 public:
  virtual ~PrefsStore() = default;

  // The text stored under the key, or none when the key is not set.
  virtual std::optional<std::string> getString(const std::string& key) const = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  // Removing a key that is not set does nothing.
  virtual void remove(const std::string& key) = 0;
  // Every key set, in no particular order (stores prune their own prefixes).
  virtual std::vector<std::string> keys() const = 0;
};

// Safe to share between threads (the diary writes its lists on a worker).
class MemoryPrefsStore final : public PrefsStore {
 public:
  std::optional<std::string> getString(const std::string& key) const override;
  void setString(const std::string& key, const std::string& value) override;
  void remove(const std::string& key) override;
  std::vector<std::string> keys() const override;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> values_;
};

}  // namespace tarvano::prefs
