#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace tarvano::models {

// An optional text field of a chart record, read as std::optional<std::string>
// is. A record derived from another (a divisional chart's copy of a body)
// views the texts it does not change in the record it derives from instead
// of holding copies: its block keeps that record alive. Every copy or move
// of a text holds its own again, so a view never outlives what it views.
class RecordText {
 public:
  using value_type = std::string;

  RecordText() = default;
  RecordText(std::nullopt_t) {}
  RecordText(const RecordText& other) : own_(other.get()) {}
  RecordText(RecordText&& other) : own_(other.view_ ? *other.view_ : std::move(other.own_)) {}
  RecordText(const std::optional<std::string>& text) : own_(text) {}
  RecordText(std::optional<std::string>&& text) : own_(std::move(text)) {}
  template <class U>
    requires(!std::same_as<std::remove_cvref_t<U>, RecordText> &&
             !std::same_as<std::remove_cvref_t<U>, std::optional<std::string>> &&
             !std::same_as<std::remove_cvref_t<U>, std::nullopt_t> && std::constructible_from<std::string, U &&>)
  RecordText(U&& text) : own_(std::in_place, std::forward<U>(text)) {}

  RecordText& operator=(const RecordText& other) {
    if (this != &other) {
      own_ = other.get();
      view_ = nullptr;
    }
    return *this;
  }
  RecordText& operator=(RecordText&& other) {
    if (this != &other) {
      if (other.view_) {
        own_ = *other.view_;
      } else {
        own_ = std::move(other.own_);
      }
      view_ = nullptr;
    }
    return *this;
  }
  template <class U>
    requires(!std::same_as<std::remove_cvref_t<U>, RecordText> &&
             std::is_assignable_v<std::optional<std::string>&, U &&>)
  RecordText& operator=(U&& text) {
    own_ = std::forward<U>(text);
    view_ = nullptr;
    return *this;
  }

  // Views `source` from now on: only for a record whose owner keeps the
  // record (or table) that holds `source` alive at least as long.
  void view(const RecordText& source) {
    own_.reset();
    view_ = &source.get();
  }
  void view(const std::optional<std::string>& source) {
    own_.reset();
    view_ = &source;
  }

  const std::optional<std::string>& get() const { return view_ ? *view_ : own_; }
  operator const std::optional<std::string>&() const { return get(); }

  bool has_value() const { return get().has_value(); }
  explicit operator bool() const { return has_value(); }
  const std::string& operator*() const { return *get(); }
  const std::string* operator->() const { return &*get(); }
  const std::string& value() const { return get().value(); }
  template <class U>
  std::string value_or(U&& fallback) const {
    return get().value_or(std::forward<U>(fallback));
  }

  void reset() {
    own_.reset();
    view_ = nullptr;
  }
  template <class... Args>
  std::string& emplace(Args&&... args) {
    view_ = nullptr;
    return own_.emplace(std::forward<Args>(args)...);
  }

  friend bool operator==(const RecordText& a, const RecordText& b) { return a.get() == b.get(); }
  template <class U>
    requires(!std::same_as<std::remove_cvref_t<U>, RecordText>)
  friend bool operator==(const RecordText& a, const U& b) {
    return a.get() == b;
  }

 private:
  std::optional<std::string> own_;
  const std::optional<std::string>* view_ = nullptr;
};

}  // namespace tarvano::models
