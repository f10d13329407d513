/*
 * Keeps in-memory lists of saved charts and pairs in step with their storage boxes, and answers
 * name searches and duplicate checks from those lists. Each store reads its box on construction
 * and again after every successful add or delete, so the box remains the source and the list is
 * never edited by itself. A read also rebuilds the folded names, which run parallel to the list by
 * index. Both stores share one reading template, which sets aside records of the wrong kind.
 */
#include "features/saved_kundalis/saved_kundali_store.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "storage/box.h"
#include "storage/value.h"

namespace tarvano::saved_kundalis {

namespace {

// Changes the bytes A to Z and leaves the rest alone, so multi-byte UTF-8 characters stay intact
// but are matched with case. Names and queries must both pass through here to compare equal.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

// The name as a search compares it; a missing name counts as "".
std::string foldedName(const models::KundaliDetailModelPtr& details) {
  return details && details->name ? lowered(*details->name) : std::string();
}

bool contains(const std::string& folded, const std::string& loweredQuery) {
  return folded.find(loweredQuery) != std::string::npos;
}

bool nameContains(const models::KundaliDetailModelPtr& details, const std::string& loweredQuery) {
  return contains(foldedName(details), loweredQuery);
}

// Returns references into d, not copies, so the tuple must not outlive the record. A birth field
// added to the model takes part in the duplicate check only once it is listed here.
auto birthFields(const models::KundaliDetailModel& d) {
  return std::tie(d.name, d.dob, d.tob, d.country, d.city, d.latitude, d.longitude, d.timezone, d.time, d.day,
                  d.month, d.year, d.hour, d.minute, d.isNorthHemisphere);
}

void requireBox(const std::shared_ptr<storage::Box>& box) {
  if (!box) throw std::invalid_argument("saved charts need an open box");
}

void logLine(const DevLog& log, const std::string& line) {
  if (log) log(line);
}

// The records of kind R in the box, entry by entry: one that is not an R is
// logged and set aside, never a reason to drop the others.
template <class R>
std::vector<std::shared_ptr<const R>> readEntries(const storage::Box& box, const DevLog& log,
                                                  std::vector<UnreadableEntry>& unreadable) {
  std::vector<std::shared_ptr<const R>> read;
  // Cleared first, so the list describes this read and does not pile up over repeated ones.
  unreadable.clear();
  for (const auto& [key, value] : box.toMap()) {
    // An empty slot is not reported as unreadable, so it does not make the store incomplete.
    if (value.isNull()) continue;
    try {
      // A record of another kind throws here; catching inside the loop lets the remaining entries
      // still be read.
      read.push_back(value.template record<R>());
    } catch (const std::exception& e) {
      logLine(log, std::string("Error: ") + e.what());
      unreadable.push_back({key.describe(), e.what()});
    }
  }
  return read;
}

}  // namespace

bool sameBirthData(const models::KundaliDetailModelPtr& a, const models::KundaliDetailModelPtr& b) {
  // With at least one side absent, the result is true only if both are.
  if (!a || !b) return !a && !b;
  // The same object on both sides is settled by the pointer comparison, without going through the
  // fields.
  return a == b || birthFields(*a) == birthFields(*b);
}

PersonalKundalis filterByName(const PersonalKundalis& entries, const std::string& query) {
  if (query.empty()) return entries;
  const std::string q = lowered(query);
  PersonalKundalis out;
  for (const auto& entry : entries)
    if (nameContains(entry->kundaliDetailModel, q)) out.push_back(entry);
  return out;
}

MatchMakingKundalis filterByName(const MatchMakingKundalis& entries, const std::string& query) {
  if (query.empty()) return entries;
  const std::string q = lowered(query);
  MatchMakingKundalis out;
  for (const auto& pair : entries)
    if (nameContains(pair->maleKundaliDetails, q) || nameContains(pair->femaleKundaliDetails, q)) out.push_back(pair);
  return out;
}

// --- single charts ---

PersonalKundaliStore::PersonalKundaliStore(std::shared_ptr<storage::Box> box, DevLog log)
    : box_(std::move(box)), log_(std::move(log)) {
  // Checks the member, because the parameter has already been moved from; it must come before the
  // first read, which dereferences the box.
  requireBox(box_);
  getKundalis();
}

// The returned reference is to the member list, so the next read, add or delete changes what the
// caller sees through it.
const PersonalKundalis& PersonalKundaliStore::getKundalis() {
  kundalis_ = readEntries<models::PersonalKundaliHiveModel>(*box_, log_, unreadable_);
  foldedNames_.clear();
  foldedNames_.reserve(kundalis_.size());
  for (const auto& entry : kundalis_) foldedNames_.push_back(foldedName(entry->kundaliDetailModel));
  return kundalis_;
}

PersonalKundalis PersonalKundaliStore::search(const std::string& query) const {
  if (query.empty()) return kundalis_;
  const std::string q = lowered(query);
  PersonalKundalis out;
  // Index i addresses the same entry in both vectors, which holds because getKundalis rebuilds
  // them together and in the same order.
  for (std::size_t i = 0; i < kundalis_.size(); ++i) {
    if (contains(foldedNames_[i], q)) out.push_back(kundalis_[i]);
  }
  return out;
}

void PersonalKundaliStore::addKundali(const models::PersonalKundaliHiveModelPtr& entry) {
  if (!entry) throw std::invalid_argument("no chart to save");
  // If put throws, the read below is not reached and the list keeps its former content.
  box_->put(storage::BoxKey(entry->id), storage::Value(entry));
  getKundalis();
}

void PersonalKundaliStore::deleteKundali(const models::PersonalKundaliHiveModelPtr& entry) {
  if (!entry) throw std::invalid_argument("no chart to delete");
  // The id decides what is removed, so an equal copy of the entry works as well as the listed
  // object.
  box_->deleteKey(storage::BoxKey(entry->id));
  getKundalis();
}

// Compares with the list as last read and does not go back to the box.
bool PersonalKundaliStore::isKundaliPresent(const models::PersonalKundaliHiveModel& candidate) const {
  return std::any_of(kundalis_.begin(), kundalis_.end(), [&](const auto& saved) {
    return sameBirthData(saved->kundaliDetailModel, candidate.kundaliDetailModel);
  });
}

// --- pairs ---

MatchMakingKundaliStore::MatchMakingKundaliStore(std::shared_ptr<storage::Box> box, DevLog log)
    : box_(std::move(box)), log_(std::move(log)) {
  requireBox(box_);
  _loadAllKundalis();
}

const MatchMakingKundalis& MatchMakingKundaliStore::_loadAllKundalis() {
  kundalis_ = readEntries<models::MatchMakingKundaliHiveModel>(*box_, log_, unreadable_);
  foldedNames_.clear();
  foldedNames_.reserve(kundalis_.size());
  for (const auto& pair : kundalis_) {
    // Male first, female second; search relies on both being present, with "" for a missing name.
    foldedNames_.emplace_back(foldedName(pair->maleKundaliDetails), foldedName(pair->femaleKundaliDetails));
  }
  return kundalis_;
}

MatchMakingKundalis MatchMakingKundaliStore::search(const std::string& query) const {
  if (query.empty()) return kundalis_;
  const std::string q = lowered(query);
  MatchMakingKundalis out;
  for (std::size_t i = 0; i < kundalis_.size(); ++i) {
    // One condition covers both names, so a pair matching on both sides is still added once.
    if (contains(foldedNames_[i].first, q) || contains(foldedNames_[i].second, q)) out.push_back(kundalis_[i]);
  }
  return out;
}

void MatchMakingKundaliStore::addKundali(const models::MatchMakingKundaliHiveModelPtr& pair) {
  if (!pair) throw std::invalid_argument("no pair to save");
  box_->put(storage::BoxKey(pair->id), storage::Value(pair));
  _loadAllKundalis();
  // Logged last, so the line appears only after both the write and the new read have succeeded.
  logLine(log_, "Kundali Added");
}

void MatchMakingKundaliStore::deleteKundali(const models::MatchMakingKundaliHiveModelPtr& pair) {
  if (!pair) throw std::invalid_argument("no pair to delete");
  box_->deleteKey(storage::BoxKey(pair->id));
  _loadAllKundalis();
}

// Each side is compared with its own counterpart, so the same two people with the sides exchanged
// count as a different pair.
bool MatchMakingKundaliStore::isKundaliPresent(const models::MatchMakingKundaliHiveModel& candidate) const {
  return std::any_of(kundalis_.begin(), kundalis_.end(), [&](const auto& saved) {
    return sameBirthData(saved->maleKundaliDetails, candidate.maleKundaliDetails) &&
           sameBirthData(saved->femaleKundaliDetails, candidate.femaleKundaliDetails);
  });
}

}  // namespace tarvano::saved_kundalis
