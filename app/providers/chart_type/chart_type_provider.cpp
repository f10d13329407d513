/*
 * Reads and writes the chosen chart style in a box and pushes it to chart widgets. The notifier
 * wraps a short-lived chart::ChartTypeNotifier around the box for a read or a write and
 * republishes its result as an AsyncValue. Bound widgets listen to the notifier's changed signal
 * and turn its state into an optional style.
 */
#include "providers/chart_type/chart_type_provider.h"

#include <QString>

#include <stdexcept>

#include "chart/chart_settings.h"
#include "core/state/provider_container.h"
#include "storage/box.h"
#include "storage/memory_box.h"
#include "common_widgets/charts/kundali_chart_widget.h"

namespace tarvano::charts {

namespace {

storage::Box& openBox(providers::Ref& ref) {
  const std::shared_ptr<storage::Box>& box = ref.read(chartTypeBoxProvider);
  if (!box) throw std::logic_error("the chartTypeBox box is not open");
  return *box;
}

// Loading and error are tested first, so neither yields a style even if hasValue() were true.
std::optional<QString> styleOf(const providers::AsyncValue<std::string>& state) {
  if (state.isLoading() || state.isError() || !state.hasValue()) return std::nullopt;
  return QString::fromStdString(state.value());
}

}  // namespace

const providers::Provider<std::shared_ptr<storage::Box>> chartTypeBoxProvider(
    "chartTypeBoxProvider", [](providers::Ref&) { return storage::makeMemoryBox(std::string(chart::chartTypeBoxName)); });

const providers::NotifierProvider<ChartTypeProviderNotifier> chartTypeProvider("chartTypeProvider");

providers::AsyncValue<std::string> ChartTypeProviderNotifier::build() {
  // The box is opened inside guard, so a missing box becomes an error state as well.
  return providers::AsyncValue<std::string>::guard([&] {
    chart::ChartTypeNotifier reader(openBox(ref()));
    return reader.build();
  });
}

void ChartTypeProviderNotifier::updateChartType(const std::string& assetPath) {
  setState(providers::AsyncValue<std::string>::loading());
  chart::ChartTypeNotifier writer(openBox(ref()));
  writer.updateChartType(assetPath);
  // The reference points into writer, so it must not outlive this call.
  const chart::ChartTypeNotifier::State& result = writer.state();
  if (result.status == chart::ChartTypeNotifier::Status::data) {
    setState(providers::AsyncValue<std::string>::data(result.value));
  } else {
    setState(providers::AsyncValue<std::string>::errorOf(std::runtime_error(result.error)));
  }
}

void bindChartStyle(KundaliChartWidget* chart, providers::ProviderContainer& container) {
  // Sections may bind their own charts; the page binds every chart of a
  // section again, which must not double the connections.
  if (!chart || chart->property("chartStyleBound").toBool()) return;
  // Marks the widget itself, so a second bind returns early whichever caller made the first.
  chart->setProperty("chartStyleBound", true);
  auto& notifier = container.notifier(chartTypeProvider);
  // The signal reports later changes, so the current state has to be applied once by hand.
  chart->setChartStyle(styleOf(notifier.state()));
  // Passing chart as context makes Qt drop the connection when the widget is destroyed.
  QObject::connect(&notifier, &providers::NotifierBase::changed, chart,
                   [chart, &notifier] { chart->setChartStyle(styleOf(notifier.state())); });
}

QWidget* bindChartStyles(QWidget* view, providers::ProviderContainer& container) {
  if (auto* chart = dynamic_cast<KundaliChartWidget*>(view)) bindChartStyle(chart, container);
  for (QWidget* child : view->findChildren<QWidget*>()) {
    if (auto* chart = dynamic_cast<KundaliChartWidget*>(child)) bindChartStyle(chart, container);
  }
  return view;
}

}  // namespace tarvano::charts
