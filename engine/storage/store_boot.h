#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/box.h"
#include "storage/type_adapter.h"
#include "time/duration.h"

namespace tarvano::storage {

class Store;

// The record kinds, in the order the start-up registers them. Each module
// that defines a kind supplies its adapter; the start-up passes them to
// StoreBoot::registerRecordKinds in this order.
struct RecordKindEntry {
  std::string_view kind;
  int typeId;
  std::string_view adapter;
};
inline constexpr std::array<RecordKindEntry, 12> kRecordKinds = {{
    {"Planets", 2, "PlanetsAdapter"},
    {"Panchang", 3, "PanchangAdapter"},
    {"KundaliDetailModel", 1, "KundaliDetailModelAdapter"},
    {"KundaliModel", 4, "KundaliModelAdapter"},
    {"UserModel", 5, "UserModelAdapter"},
    {"PersonalKundaliHiveModel", 12, "PersonalKundaliHiveModelAdapter"},
    {"MatchMakingKundaliHiveModel", 13, "MatchMakingKundaliHiveModelAdapter"},
    {"AstrologyUser", 8, "AstrologyUserAdapter"},
    {"CustomPlace", 15, "CustomPlaceAdapter"},
    {"Address", 0, "AddressAdapter"},
    {"SavedChatReportModel", 16, "SavedChatReportModelAdapter"},
    {"UserKundali", 17, "UserKundaliAdapter"},
}};

// The boxes opened at start-up, in this order, each with what it holds.
// A cache holds only what the app can compute again: what a repair of it
// sets aside is not worth telling the user.
struct StoreBoxEntry {
  std::string_view name;
  BoxKind kind;
  bool cache = false;
};
inline constexpr std::array<StoreBoxEntry, 21> kStoreBoxes = {{
    {"kundaliBox", BoxKind::record(4)},
    {"astrologyUserBox", BoxKind::any()},
    {"match_making_kundali", BoxKind::any()},
    {"personal_kundali", BoxKind::any()},
    {"chartTypeBox", BoxKind::any()},
    {"user_box", BoxKind::any()},
    {"localCartBox", BoxKind::any()},
    {"addresses", BoxKind::record(0)},
    {"custom_places", BoxKind::record(15)},
    {"saved_chat_reports", BoxKind::record(16)},
    {"chat_history", BoxKind::text()},
    {"user_kundali", BoxKind::record(17)},
    {"ai_usage", BoxKind::any()},
    {"ai_settings", BoxKind::any()},
    {"notification_prefs", BoxKind::any()},
    {"panchang_prefs", BoxKind::any()},
    {"theme_prefs", BoxKind::any()},
    {"generated_reports", BoxKind::any(), true},
    {"weekly_forecast", BoxKind::any(), true},
    {"rating_prompt", BoxKind::any()},
    {"local_notifications", BoxKind::any()},
}};

// Whether the box (by its name in any case) is a cache of kStoreBoxes.
bool isCacheBox(std::string_view name);

// Marker in the store folder: the one-time copy of legacy box files is done.
inline constexpr std::string_view kMigrationMarker = ".boxes_migrated";

// Folders the platform layer supplies.
struct StoreFolders {
  std::string applicationSupport;    // the store folder
  std::string applicationDocuments;  // where earlier installations kept box files
};

// Waits between attempts to open a locked box; injected so tests do not wait.
using Sleeper = std::function<void(Duration)>;
// A sleeper that blocks the calling thread.
Sleeper blockingSleeper();

// Brings the store up at start-up: the folder, the legacy migration, the
// record kinds and the boxes, which then stay open for the process's life.
class StoreBoot {
 public:
  static constexpr int kOpenAttempts = 3;

  StoreBoot(Store& store, Sleeper sleeper);

  // Creates the store folder with its parents (a failure throws and stops
  // the start-up), migrates legacy boxes into it and initialises the store
  // there.
  void initStoreDirectory(const StoreFolders& folders);

  // Copies top-level box data files of the documents folder that the store
  // folder lacks, once, then writes the marker. Never throws: a failure is
  // logged and the marker is not written, so the next start tries again.
  void _migrateLegacyBoxes(const std::string& storeFolder, const std::string& documentsFolder);

  // Registers the adapters in the given order (kRecordKinds).
  void registerRecordKinds(const std::vector<std::shared_ptr<const TypeAdapter>>& adapters);

  // Opens the box, trying three times (waiting 150 ms, then 300 ms, while
  // another process may release its lock), and records it in openedBoxes
  // under the name as given. The third failure is rethrown.
  std::shared_ptr<Box> openStoreBox(BoxKind kind, const std::string& name);

  // Every box of kStoreBoxes, in order, but those named in `apart`: boxes
  // that grow with the user's data, which start-up reads on a worker thread
  // through storeBoxReader and adoptStoreBox.
  void openStoreBoxes(const std::vector<std::string>& apart = {});
  // The two halves of opening a box of kStoreBoxes (Store::boxReader): the
  // reader may run on any thread and tries as openStoreBox does (its waits
  // hold that thread); adoptStoreBox takes the box it read into
  // the store and into openedBoxes, on the store's thread.
  std::function<std::shared_ptr<Box>()> storeBoxReader(const std::string& name);
  std::shared_ptr<Box> adoptStoreBox(const std::string& name, std::shared_ptr<Box> read);

  // The boxes opened here, by the name as given (not lower-cased); the
  // account purge clears them by name.
  const std::map<std::string, std::shared_ptr<Box>>& openedBoxes() const { return _openedBoxes; }

 private:
  void copyThroughTemporary(const std::string& from, const std::string& to);

  Store& store_;
  Sleeper sleeper_;
  std::map<std::string, std::shared_ptr<Box>> _openedBoxes;
};

}  // namespace tarvano::storage
