#pragma once

// The sheet in which a user flags an AI reading: a reason, optional details,
// and a send that becomes one row of the backend's reports table; and the
// two small flag buttons that open it from a reading.

#include <QToolButton>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

#include "app_export.h"
#include "features/ai_content_report/ai_content_report_repository.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::widgets {
class CommonButton;
}

namespace tarvano::ai {

class APP_EXPORT ReportAiContentSheet : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxDetails = 2000;
  static constexpr int kExcerptLength = 320;

  ReportAiContentSheet(providers::ProviderContainer& container, AiReportSurface surface,
                       std::optional<QString> content, std::optional<QString> question, std::function<void()> close,
                       QWidget* parent = nullptr);

  QPushButton* reasonOption(AiReportReason reason) const;
  std::optional<AiReportReason> reason() const { return reason_; }
  QPlainTextEdit* detailsField() const { return details_; }
  widgets::CommonButton* sendButton() const { return send_; }
  QPushButton* cancelButton() const { return cancel_; }
  // The error line; empty while none shows.
  QString errorText() const;
  // The excerpt box's text; empty without one.
  QString excerptText() const;
  QString introText() const;
  bool isSending() const { return sending_; }

  // The reported text as the excerpt box shows it.
  static QString excerptOf(const QString& content);

 private:
  void choose(AiReportReason reason);
  void send();
  void setSending(bool sending);
  void showError(const QString& text);

  providers::ProviderContainer& container_;
  AiReportSurface surface_;
  std::optional<QString> content_;
  std::optional<QString> question_;
  std::function<void()> close_;
  std::optional<AiReportReason> reason_;
  bool sending_ = false;
  std::array<QPushButton*, 7> options_{};
  QLabel* intro_ = nullptr;
  QLabel* excerpt_ = nullptr;
  QPlainTextEdit* details_ = nullptr;
  QLabel* counter_ = nullptr;
  QLabel* error_ = nullptr;
  widgets::CommonButton* send_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Opens the sheet over the window of `context`; `closed` runs once it is
// gone.
APP_EXPORT void showReportAiContentSheet(QWidget* context, providers::ProviderContainer& container,
                                         AiReportSurface surface, std::optional<QString> content = std::nullopt,
                                         std::optional<QString> question = std::nullopt,
                                         std::function<void()> closed = {});

// The flag that sits in the corner of a reading (32 by 32, the colour at
// 62 %); a tap opens the sheet with the reading and its question.
class APP_EXPORT ReportAiContentCornerButton : public QToolButton {
  Q_OBJECT

 public:
  ReportAiContentCornerButton(providers::ProviderContainer& container, AiReportSurface surface, QString content,
                              std::optional<QString> question, QColor color, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
};

// The flag as a bar's icon button; a tap opens the sheet with the reading
// and no question.
class APP_EXPORT ReportAiContentIconButton : public QToolButton {
  Q_OBJECT

 public:
  ReportAiContentIconButton(providers::ProviderContainer& container, AiReportSurface surface, QString content,
                            QColor color, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
};

}  // namespace tarvano::ai
