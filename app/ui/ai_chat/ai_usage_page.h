#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <functional>

#include "app_export.h"
#include "core/state/provider_container.h"
#include "storage/box.h"

namespace tarvano::ai {

// "2025-03-07 09:05" of a local date-time.
APP_EXPORT QString usageDateText(const DateTime& time);

// The AI settings: the switch, the language of AI answers and reports, the
// usage counters with their estimated cost, and their reset.
class APP_EXPORT AiUsagePage : public QWidget {
  Q_OBJECT

 public:
  AiUsagePage(providers::ProviderContainer& container, std::function<void()> back, QWidget* parent = nullptr);

  QCheckBox* aiSwitch() const { return switch_; }
  QComboBox* languagePicker() const { return language_; }
  QPushButton* resetButton() const { return reset_; }
  // The label and value of each counter line, in order.
  QStringList rowTexts() const;
  QString lastUseText() const { return lastUse_->text(); }
  QString totalText() const { return total_->text(); }
  // The refresh control, and whether its re-sync of the profile still runs.
  QToolButton* refreshButton() const { return refreshAction_; }
  bool isRefreshing() const { return refreshing_; }

 private:
  void refresh();
  void syncProfile();

  providers::ProviderContainer& container_;
  storage::BoxSubscription usageWatch_;
  QCheckBox* switch_;
  QLabel* switchHint_;
  QComboBox* language_;
  QLabel* lastUse_;
  QLabel* total_;
  QPushButton* reset_;
  QToolButton* refreshAction_;
  QWidget* indicator_;
  bool refreshing_ = false;
  std::vector<std::pair<QLabel*, QLabel*>> rows_;
};

}  // namespace tarvano::ai
