#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

#include "app_export.h"
#include "providers/load_recovery.h"


namespace tarvano::widgets {

// The state of a load that failed: the sentence of what failed (no
// connection, server not answering, server error; else the error's own
// sentence) and a retry button. Shown again after it was hidden (its
// screen came back), it retries by itself; its first showing does not, so
// a load that fails at once cannot loop through it.
class APP_EXPORT LoadFailureView : public QWidget {
  Q_OBJECT

 public:
  LoadFailureView(const std::exception_ptr& error, std::function<void()> retry, QWidget* parent = nullptr,
                  bool compact = false);

  // The sentence shown, in the widget's language.
  static QString sentenceFor(const std::exception_ptr& error, const QWidget* context);

  // For a dark or brand-coloured ground: light text and a light button.
  void setOnDarkGround();
  // While shown, the server that failed is probed at a short pause, so the
  // load comes back soon after the server does.
  void probeWhileShown(providers::ProviderContainer& container);

  QLabel* sentence() const { return sentence_; }
  QPushButton* retryButton() const { return retry_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void tellRecovery(bool shown);

  std::function<void()> retryFn_;
  std::optional<providers::LoadFailure> failure_;
  QPointer<providers::LoadRecovery> recovery_;
  QLabel* sentence_ = nullptr;
  QPushButton* retry_ = nullptr;
  bool shownBefore_ = false;
  bool hiddenSince_ = false;
};

}  // namespace tarvano::widgets
