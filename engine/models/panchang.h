#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "storage/type_adapter.h"
#include "storage/value.h"

namespace tarvano::models {

// The panchang values of a chart's moment. Every field is optional; the
// chart computation fills tithi, yoga, karan and the tithi and moon fields
// (12 to 16); the others are kept in the record but filled by nothing.
struct PanchangFields {
  std::optional<std::int64_t> tithi{};           // 0: 1 to 30
  std::optional<std::string> nakshatra{};        // 1
  std::optional<std::string> yoga{};             // 2
  std::optional<std::string> karan{};            // 3
  std::optional<std::string> sunrise{};          // 4
  std::optional<std::string> sunset{};           // 5
  std::optional<std::string> moonrise{};         // 6
  std::optional<std::string> moonset{};          // 7
  std::optional<std::string> rahuKalam{};        // 8
  std::optional<std::string> day{};              // 9
  std::optional<std::string> month{};            // 10
  std::optional<std::string> year{};             // 11
  std::optional<std::string> tithiName{};        // 12: "Purnima" for 15, "Amavasya" for 30
  std::optional<double> tithiPercentage{};       // 13: 0 to below 100
  std::optional<std::int64_t> moonPhaseAngle{};  // 14: whole degrees, 0 to 359
  std::optional<std::string> moonPhase{};        // 15: "New Moon", ..., "Waning Crescent"
  std::optional<std::string> moonPaksha{};       // 16: "Shukla Paksha" or "Krishna Paksha"
};

class Panchang;
using PanchangPtr = std::shared_ptr<const Panchang>;

// A chart record: built once through create, never changed, shared by
// pointer and compared by identity.
class Panchang final : public storage::Record, public PanchangFields {
  struct Token {
    explicit Token() = default;
  };

 public:
  static PanchangPtr create(PanchangFields fields = {});

  Panchang(Token, PanchangFields fields) : PanchangFields(std::move(fields)) {}
  Panchang(const Panchang&) = delete;
  Panchang& operator=(const Panchang&) = delete;

  // Field name -> value in field order, absent fields as null.
  nlohmann::ordered_json toJson() const;
  // "Panchang(tithi: 5, nakshatra: null, ..., moonPaksha: Shukla Paksha)".
  std::string toString() const;
};

class PanchangAdapter final : public storage::RecordAdapter<Panchang> {
 public:
  static constexpr int kTypeId = 3;
  int typeId() const override { return kTypeId; }
  storage::RecordPtr read(storage::RecordReader& reader) const override;

 protected:
  void writeRecord(storage::RecordWriter& writer, const Panchang& record) const override;
};

// The state of the chart-panchang holder: one Panchang, initially one with
// every field absent.
class PanchangController {
 public:
  PanchangController() : panchang_(Panchang::create()) {}
  explicit PanchangController(PanchangPtr panchang);

  const PanchangPtr& panchang() const { return panchang_; }
  PanchangController copyWith(PanchangPtr panchang) const { return PanchangController(std::move(panchang)); }

 private:
  PanchangPtr panchang_;
};

}  // namespace tarvano::models
