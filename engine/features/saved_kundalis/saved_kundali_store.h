#pragma once

// The saved charts: single charts in "personal_kundali" and match-making
// pairs in "match_making_kundali", each entry under its own id. An entry
// keeps the birth data only; opening it computes the chart again. The App
// wraps these stores in state holders that publish their lists.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "models/kundali_detail_model.h"
#include "models/match_making_kundali_hive_model.h"
#include "models/personal_kundali_hive_model.h"

namespace tarvano::storage {
class Box;
}

namespace tarvano::saved_kundalis {

using DevLog = std::function<void(const std::string&)>;
using PersonalKundalis = std::vector<models::PersonalKundaliHiveModelPtr>;
using MatchMakingKundalis = std::vector<models::MatchMakingKundaliHiveModelPtr>;

inline constexpr const char* kPersonalKundaliBoxName = "personal_kundali";
inline constexpr const char* kMatchMakingKundaliBoxName = "match_making_kundali";

// Whether two birth records describe the same chart: every field of the
// birth data (name, date and time texts, place texts, coordinates, zone and
// the UTC moment) is equal. Absent records are equal only to each other.
bool sameBirthData(const models::KundaliDetailModelPtr& a, const models::KundaliDetailModelPtr& b);

// Entries whose name contains the query, ignoring case (ASCII), in their
// order; an empty query keeps every entry. A missing name counts as "".
PersonalKundalis filterByName(const PersonalKundalis& entries, const std::string& query);
// A pair matches by the male or the female name.
MatchMakingKundalis filterByName(const MatchMakingKundalis& entries, const std::string& query);

// An entry of a saved list that is no chart of the list's kind (another
// version's data, a damaged record). It stays in the box as it is.
struct UnreadableEntry {
  std::string key;     // the box key, as BoxKey::describe gives it
  std::string reason;  // why it is no chart; for the developer log
  bool operator==(const UnreadableEntry&) const = default;
};

// The saved single charts over their box.
class PersonalKundaliStore {
 public:
  // Reads the box at once (see getKundalis).
  explicit PersonalKundaliStore(std::shared_ptr<storage::Box> box, DevLog log = {});

  // Reads the box in key order, entry by entry, skipping empty slots, into
  // kundalis and returns it. An entry of another kind logs "Error: " and the
  // failure, is kept aside in unreadable() and stays in the box; the others
  // are read.
  const PersonalKundalis& getKundalis();
  // The full list as last read, never filtered.
  const PersonalKundalis& kundalis() const { return kundalis_; }
  // The entries of the last read that are no chart.
  const std::vector<UnreadableEntry>& unreadable() const { return unreadable_; }
  // Whether the last read took every entry of the box: only then does a
  // chart missing from the list count as gone.
  bool isComplete() const { return unreadable_.empty(); }

  // Stores the entry under its id (replacing an entry of that id), then
  // reads the box again. A failed write throws and leaves the list as it was.
  void addKundali(const models::PersonalKundaliHiveModelPtr& entry);
  // Removes the key equal to the entry's id, then reads the box again.
  void deleteKundali(const models::PersonalKundaliHiveModelPtr& entry);
  // The entries of the full list whose name contains the query, as
  // filterByName finds them, over names folded once per read.
  PersonalKundalis search(const std::string& query) const;
  // True when an entry of the full list has the candidate's birth data,
  // whatever search is in force and whatever its id (a reopened chart gets
  // a fresh id).
  bool isKundaliPresent(const models::PersonalKundaliHiveModel& candidate) const;

 private:
  std::shared_ptr<storage::Box> box_;
  DevLog log_;
  PersonalKundalis kundalis_;
  // The name of each entry of kundalis_, folded as the search folds it.
  std::vector<std::string> foldedNames_;
  std::vector<UnreadableEntry> unreadable_;
};

// The saved match-making pairs over their box.
class MatchMakingKundaliStore {
 public:
  // Reads the box at once (see _loadAllKundalis).
  explicit MatchMakingKundaliStore(std::shared_ptr<storage::Box> box, DevLog log = {});

  // Reads every pair of the box in key order, entry by entry, skipping empty
  // slots, into kundalis. An entry of another kind logs "Error: " and the
  // failure, is kept aside in unreadable() and stays in the box.
  const MatchMakingKundalis& _loadAllKundalis();
  const MatchMakingKundalis& kundalis() const { return kundalis_; }
  const std::vector<UnreadableEntry>& unreadable() const { return unreadable_; }
  bool isComplete() const { return unreadable_.empty(); }

  // Stores the pair under its id, then reads the box again and logs
  // "Kundali Added". A failed write throws and leaves the list as it was.
  void addKundali(const models::MatchMakingKundaliHiveModelPtr& pair);
  void deleteKundali(const models::MatchMakingKundaliHiveModelPtr& pair);
  // As PersonalKundaliStore::search, by the male or the female name.
  MatchMakingKundalis search(const std::string& query) const;
  // True when a saved pair has the same birth data on both sides.
  bool isKundaliPresent(const models::MatchMakingKundaliHiveModel& candidate) const;

 private:
  std::shared_ptr<storage::Box> box_;
  DevLog log_;
  MatchMakingKundalis kundalis_;
  // The male and the female name of each pair, folded.
  std::vector<std::pair<std::string, std::string>> foldedNames_;
  std::vector<UnreadableEntry> unreadable_;
};

}  // namespace tarvano::saved_kundalis
