#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

#include <functional>
#include <optional>

#include "app_export.h"
#include "features/ai_chat/kundali_chat_mapper.h"
#include "models/saved_chat_report_model.h"
#include "core/state/provider_container.h"

class QLabel;
class QVBoxLayout;

namespace tarvano::ai {

struct SavedReportHooks {
  std::function<void()> back;
  std::function<void(const models::SavedChatReportModelPtr&)> openReport;
};

// One chart's saved reports, newest first, each with its delete button.
class APP_EXPORT SavedReportsScreen : public QWidget {
  Q_OBJECT

 public:
  SavedReportsScreen(providers::ProviderContainer& container, ai_chat::KundaliData kundali, SavedReportHooks hooks,
                     QWidget* parent = nullptr);
  QStringList rowTitles() const;

 private:
  void render();
  providers::ProviderContainer& container_;
  std::string key_;
  SavedReportHooks hooks_;
  QWidget* list_;
  QVBoxLayout* rows_;
  QLabel* empty_;
};

// Every detailed report of every chart, searchable by name or birth date.
class APP_EXPORT DetailedReportHistoryScreen : public QWidget {
  Q_OBJECT

 public:
  DetailedReportHistoryScreen(providers::ProviderContainer& container, SavedReportHooks hooks,
                              QWidget* parent = nullptr);
  QLineEdit* search() const { return search_; }
  QStringList rowTexts() const;
  QString emptyText() const;

 private:
  void render();
  providers::ProviderContainer& container_;
  SavedReportHooks hooks_;
  QLineEdit* search_;
  QWidget* list_;
  QVBoxLayout* rows_;
  QLabel* empty_;
};

// One saved report, readable and selectable.
class APP_EXPORT SavedReportViewerScreen : public QWidget {
  Q_OBJECT

 public:
  SavedReportViewerScreen(models::SavedChatReportModelPtr report, std::function<void()> back,
                          QWidget* parent = nullptr);
  QString shownText() const;

 private:
  QLabel* text_;
};

}  // namespace tarvano::ai
