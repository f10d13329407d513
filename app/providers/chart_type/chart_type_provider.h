#pragma once

// The chart style (the North Indian chart's background picture) as an
// app-wide holder over the "chartTypeBox" box: loading, the stored asset
// path (the first style when none is stored) or the failure.

#include <memory>
#include <string>

#include "app_export.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

class QWidget;

namespace tarvano::storage {
class Box;
}

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::charts {

class KundaliChartWidget;

// The open "chartTypeBox" box. Start-up overrides it with the box it opened;
// until then an in-memory box, so a choice works but is not kept.
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> chartTypeBoxProvider;

class APP_EXPORT ChartTypeProviderNotifier : public providers::Notifier<providers::AsyncValue<std::string>> {
 public:
  providers::AsyncValue<std::string> build() override;
  // Loading, then the stored path; a failed write leaves the error.
  void updateChartType(const std::string& assetPath);
};

extern APP_EXPORT const providers::NotifierProvider<ChartTypeProviderNotifier> chartTypeProvider;

// Keeps a chart view's style in step with chartTypeProvider for as long as
// the view lives: none (an empty box) while loading or failed.
APP_EXPORT void bindChartStyle(KundaliChartWidget* chart, providers::ProviderContainer& container);
// The same for the view, when it is a chart view, and every chart view in it.
APP_EXPORT QWidget* bindChartStyles(QWidget* view, providers::ProviderContainer& container);

}  // namespace tarvano::charts
