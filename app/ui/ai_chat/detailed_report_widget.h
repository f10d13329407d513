#pragma once

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "app_export.h"
#include "features/ai_chat/kundali_chat_mapper.h"
#include "features/ai_chat/report_section_parser.h"
#include "models/kundali_model.h"
#include "providers/ai/detailed_report_provider.h"
#include "core/state/provider_container.h"

class QHBoxLayout;
class QVBoxLayout;

namespace tarvano::ai {

// The banner's numbers for a parse: sections done, the current step, its
// title and the percent of 13.
struct ReportProgress {
  int done = 0;
  int step = 0;
  QString title;
  int percent = 0;
};
APP_EXPORT ReportProgress reportProgress(const DetailedReportState& state);

// The "Detailed Report" section of the personal details page: the chart's
// detailed AI report while it is written, section by section.
class APP_EXPORT DetailedReportWidget : public QWidget {
  Q_OBJECT

 public:
  DetailedReportWidget(providers::ProviderContainer& container, const models::KundaliModelPtr& chart,
                       std::function<void()> openHistory, QWidget* parent = nullptr);

  QString bannerText() const;
  QStringList sectionTitles() const;
  QPushButton* regenerateButton() const { return regenerate_; }
  bool showsAiOffCard() const;

 private:
  void render();
  QWidget* sectionCard(const ai_chat::ReportSectionView& section);
  static std::string cardKey(const ai_chat::ReportSectionView& section);
  DetailedReportNotifier& notifier();

  providers::ProviderContainer& container_;
  ai_chat::KundaliData kundali_;
  std::function<void()> openHistory_;
  QWidget* aiOff_;
  QWidget* content_;
  QFrame* bannerBox_;
  QLabel* banner_;
  QLabel* bannerTail_;
  QWidget* pen_;
  QProgressBar* progress_;
  QHBoxLayout* flagSlot_;
  QPointer<QWidget> flag_;
  std::string flaggedContent_;
  std::vector<QWidget*> cards_;
  std::vector<std::string> cardKeys_;
  QLabel* error_;
  QPushButton* regenerate_;
  QWidget* sections_;
  QVBoxLayout* sectionLayout_;
  std::string shownContent_;
};

}  // namespace tarvano::ai
