#pragma once

// The app-wide state of the astrocartography screen: the charts it can
// show, the chosen one, the computed chart of each input, the bodies drawn,
// the life intent of the places list and the places found near the lines;
// and the one-time loads of the city list and the land outlines.
//
// A chart is computed once per input and kept; a failed computation is not
// kept: the next request of that input (requestAcgChart, or a places search
// for it) computes again.

#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_export.h"
#include "features/astrocartography/acg_data.h"
#include "features/astrocartography/acg_intent.h"
#include "features/astrocartography/acg_options.h"
#include "features/astrocartography/acg_place_finder.h"
#include "features/astrocartography/acg_types.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::astrocartography {

using AcgChartPtr = std::shared_ptr<const AcgChart>;
using AcgChartValue = providers::AsyncValue<AcgChartPtr>;
using AcgCities = std::shared_ptr<const std::vector<AcgCity>>;
using AcgWorldPtr = std::shared_ptr<const AcgWorld>;
using AcgHits = std::vector<AcgPlaceHit>;
using AcgHitsValue = providers::AsyncValue<AcgHits>;

// A load that runs once on a worker and is kept until release(); callers
// that ask while it runs share it; a failure is handed to every waiting
// caller and forgotten, so the next call loads again. UI thread only.
template <class T>
class AcgOnceLoader;

class APP_EXPORT AcgCitiesLoader : public QObject {
 public:
  using Done = std::function<void(std::exception_ptr, AcgCities)>;
  // read: the asset bytes of the city file, run on a worker.
  explicit AcgCitiesLoader(std::function<std::string()> read, QObject* parent = nullptr);
  ~AcgCitiesLoader() override;
  // done runs on the UI thread (at once when the list is loaded), unless
  // context is gone by then.
  void load(QObject* context, Done done);
  AcgCities loaded() const;
  // Keeps the list only while a holder of it lives (the screen closed).
  void release();

 private:
  std::unique_ptr<AcgOnceLoader<std::vector<AcgCity>>> loader_;
};

class APP_EXPORT AcgWorldLoader : public QObject {
 public:
  using Done = std::function<void(std::exception_ptr, AcgWorldPtr)>;
  // read: the bytes of an outline asset path, run on a worker.
  explicit AcgWorldLoader(std::function<std::string(const char* asset)> read, QObject* parent = nullptr);
  ~AcgWorldLoader() override;
  void load(QObject* context, Done done);
  AcgWorldPtr loaded() const;
  // Keeps the outlines only while a holder of them lives (the screen closed).
  void release();

 private:
  std::unique_ptr<AcgOnceLoader<AcgWorld>> loader_;
};

// Reads an asset's bytes (AppAssets); tests override it with fixtures.
using AcgAssetReader = std::function<std::string(const char* asset)>;
extern APP_EXPORT const providers::Provider<AcgAssetReader> acgAssetReaderProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<AcgCitiesLoader>> acgCitiesLoaderProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<AcgWorldLoader>> acgWorldLoaderProvider;

// The charts the picker offers: the user's own chart, then the saved ones,
// under the selected ayanamsa.
extern APP_EXPORT const providers::Provider<std::vector<AcgChartInput>> acgChartOptionsProvider;
// The picker's choice (none at first); ignored while the options lack it.
extern APP_EXPORT const providers::StateProvider<std::optional<AcgChartInput>> acgSelectedChartProvider;
// The chart shown: the choice when offered, else the first option.
APP_EXPORT std::optional<AcgChartInput> resolveAcgChart(providers::ProviderContainer& container);

// Loading, then on the next turn of the event loop the computed chart or
// the computation's error.
class APP_EXPORT AcgChartNotifier : public providers::Notifier<AcgChartValue> {
 public:
  explicit AcgChartNotifier(AcgChartInput input) : input_(std::move(input)) {}
  AcgChartValue build() override;
  // Computes again when the last computation failed.
  void retryIfFailed();
  const AcgChartInput& input() const { return input_; }

 private:
  void scheduleCompute();
  AcgChartInput input_;
  int generation_ = 0;
};

extern APP_EXPORT const providers::ProviderFamily<providers::NotifierProvider<AcgChartNotifier>, AcgChartInput>
    acgChartProvider;
// The chart holder of an input, computing again after a failure: what every
// screen asks for a chart through.
APP_EXPORT AcgChartNotifier& requestAcgChart(providers::ProviderContainer& container, const AcgChartInput& input);

// All twelve bodies in body order.
extern APP_EXPORT const providers::Provider<AcgBodySet> acgAvailableBodiesProvider;

class APP_EXPORT AcgBodySelection : public providers::Notifier<AcgBodySet> {
 public:
  // The bodies of the love intent: Venus, Moon, Jupiter.
  AcgBodySet build() override;
  void toggle(AcgBody body);
  void clear();
  void selectAll(const AcgBodySet& bodies);
};
extern APP_EXPORT const providers::NotifierProvider<AcgBodySelection> acgSelectedBodiesProvider;

extern APP_EXPORT const providers::StateProvider<std::optional<AcgIntent>> acgSelectedIntentProvider;
extern APP_EXPORT const providers::Provider<std::optional<AcgIntent>> acgEffectiveIntentProvider;

struct AcgPlaceHitsKey {
  AcgChartInput input;
  std::optional<AcgIntent> intent;
  bool operator<(const AcgPlaceHitsKey& o) const {
    if (input < o.input) return true;
    if (o.input < input) return false;
    return intent < o.intent;
  }
};

// Waits for the input's chart and the city list, then searches the lines
// of every available body (only the intent's, when one is given). Dropped
// when nothing watches it, so reopening the list searches again.
class APP_EXPORT AcgPlaceHitsNotifier : public providers::Notifier<AcgHitsValue> {
 public:
  explicit AcgPlaceHitsNotifier(AcgPlaceHitsKey key) : key_(std::move(key)) {}
  AcgHitsValue build() override;

 private:
  void chartSettled(int generation, const AcgChartValue& chart);
  AcgPlaceHitsKey key_;
  int generation_ = 0;
  std::shared_ptr<QObject> waiting_;
};

extern APP_EXPORT const providers::ProviderFamily<providers::NotifierProvider<AcgPlaceHitsNotifier>, AcgPlaceHitsKey>
    acgPlaceHitsProvider;

}  // namespace tarvano::astrocartography
