#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tarvano::localization {
class AssetReader;
}

namespace tarvano::muhurta {

// The catalogue could not be read: the asset is missing, is not JSON, is not
// an object, or an entry has a member of the wrong type. what() names the
// asset and, for a wrong type, the entry and the member.
class AuspiciousPoojaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AuspiciousMantra {
  static constexpr std::int64_t defaultCount = 108;

  std::string text;
  std::string transliteration;
  std::string meaning;
  std::int64_t recommendedCount = defaultCount;

  // Absent or null members take their defaults; any other type throws
  // AuspiciousPoojaError (`where` prefixes its message).
  static AuspiciousMantra fromJson(const nlohmann::json& object, std::string_view where = "mantra");
  bool operator==(const AuspiciousMantra&) const = default;
};

// What the catalogue tells about one auspicious day.
struct AuspiciousPoojaInfo {
  std::string deity;
  std::string description;
  std::vector<std::string> poojas;
  std::optional<AuspiciousMantra> mantra;
  std::string stotra;

  // A mantra is present and its text is not empty.
  bool hasMantra() const { return mantra && !mantra->text.empty(); }

  // As AuspiciousMantra::fromJson; `where` names the entry in errors.
  static AuspiciousPoojaInfo fromJson(const nlohmann::json& object, std::string_view where = "entry");
  bool operator==(const AuspiciousPoojaInfo&) const = default;
};

// Day name -> its pooja information, in the asset's member order.
class AuspiciousPoojaCatalog {
 public:
  using Entry = std::pair<std::string, AuspiciousPoojaInfo>;

  AuspiciousPoojaCatalog() = default;
  explicit AuspiciousPoojaCatalog(std::vector<Entry> entries) : entries_(std::move(entries)) {}

  // The entry of the exact day name, or null.
  const AuspiciousPoojaInfo* find(std::string_view dayName) const;
  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }

  // Members whose key begins with "_" and members that are not objects are
  // skipped; anything else malformed throws AuspiciousPoojaError.
  static AuspiciousPoojaCatalog parse(std::string_view jsonText);

 private:
  std::vector<Entry> entries_;
};

// Reads "assets/data/auspicious_pooja.json" once. A failed read holds
// nothing, so the next call reads again.
class AuspiciousPoojaRepository {
 public:
  // The asset's path below the assets folder.
  static constexpr std::string_view assetPath = "data/auspicious_pooja.json";

  explicit AuspiciousPoojaRepository(const localization::AssetReader& assets) : assets_(&assets) {}

  // The catalogue; reads and parses the asset on the first successful call.
  // Throws AuspiciousPoojaError.
  const AuspiciousPoojaCatalog& loadAll();
  bool isLoaded() const { return catalog_.has_value(); }

 private:
  const localization::AssetReader* assets_;
  std::optional<AuspiciousPoojaCatalog> catalog_;
};

}  // namespace tarvano::muhurta
