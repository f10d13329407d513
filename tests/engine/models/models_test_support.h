#pragma once

// Shared by the chart record tests: a registry with the chart adapters,
// stored-form helpers and a filled chart.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "models/chart_record_adapters.h"
#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"
#include "models/panchang.h"
#include "models/planets.h"
#include "storage/frame_codec.h"
#include "storage/storage_error.h"
#include "storage/type_registry.h"
#include "storage/value.h"
#include "text/ids.h"
#include "time/date_time.h"

namespace models_test {

using namespace tarvano;
using namespace tarvano::models;
using storage::Bytes;
using storage::Value;

inline std::shared_ptr<storage::TypeRegistry> chartRegistry() {
  auto registry = std::make_shared<storage::TypeRegistry>();
  registerChartRecordAdapters(*registry);
  return registry;
}

inline const storage::TypeRegistry& registry() {
  static const auto shared = chartRegistry();
  return *shared;
}

// The stored form of a value: its type byte, then its data.
inline Bytes encode(const Value& value) { return storage::encodeValue(value, registry()); }
inline Value decode(const Bytes& bytes) { return storage::decodeValue(bytes, registry()); }

template <class R>
std::shared_ptr<const R> decodeAs(const Bytes& bytes) {
  return decode(bytes).record<R>();
}

// The error text of reading the bytes, or "(read)" when they read.
inline std::string readError(const Bytes& bytes) {
  try {
    decode(bytes);
  } catch (const storage::StorageError& e) {
    return e.what();
  }
  return "(read)";
}

inline Bytes hex(const std::string& text) {
  Bytes out;
  std::istringstream in(text);
  std::string byte;
  while (in >> byte) out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
  return out;
}

inline std::string hexOf(const Bytes& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ' ';
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0xF];
  }
  return out;
}

inline void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A stored record written by hand: the type byte, the count of the pairs
// given, then each field number with its stored value bytes.
inline Bytes storedRecord(int typeId, const std::vector<std::pair<std::uint8_t, Bytes>>& fields) {
  Bytes out{static_cast<std::uint8_t>(32 + typeId), static_cast<std::uint8_t>(fields.size())};
  for (const auto& [number, value] : fields) {
    out.push_back(number);
    append(out, value);
  }
  return out;
}

// The fields of an encoded record as pairs, so that a test can drop or
// replace some before writing it again by hand.
using StoredPairs = std::vector<std::pair<std::uint8_t, Bytes>>;
StoredPairs storedPairs(const Value& record);

// A birth record with every field.
KundaliDetailModelPtr sampleDetails(const std::string& name = "Asha");
PanchangPtr samplePanchang();
// A chart with every field present: thirteen bodies, houses, signs,
// divisional lists, birth data, panchang, time, id and both cusp lists.
KundaliModelPtr sampleChart();
// The fields of a chart with empty lists, for building small charts.
KundaliModelFields emptyChartFields();

}  // namespace models_test
