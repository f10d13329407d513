#pragma once

#include <array>

// The look of the first-run screens: a fixed light palette that does not
// follow the app theme, a drifting backdrop, a header with the brand word,
// and the headline, caption, button, card and step-dot pieces the pages
// are made of.

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QWidget>

class QVariantAnimation;

#include <functional>
#include <vector>

#include "app_export.h"

class QVariantAnimation;

namespace tarvano::onboarding {

struct OnboardingPalette {
  static QColor background() { return QColor(0xFF, 0xF8, 0xF7); }
  static QColor ink() { return QColor(0x63, 0x1A, 0x25); }
  static QColor gold() { return QColor(0xFF, 0xE6, 0x8E); }
  static QColor accentRed() { return QColor(0xAA, 0x00, 0x2B); }
  static QColor caption() { return QColor(0x54, 0x42, 0x43); }
  static QColor muted() { return QColor(0x87, 0x72, 0x73); }
  static QColor fieldFill() { return QColor(0xFF, 0xF0, 0xF0); }
  static QColor fieldBorder() { return QColor(0xDA, 0xC1, 0xC1); }
  static QColor fieldText() { return QColor(0x22, 0x19, 0x1A); }
};

// The small decorative pictures of the first-run screens.
enum class OnboardingIcon { desktop, sparkles, pdf, arrowForward, arrowBack, refresh, bolt, people, timeline };
APP_EXPORT void paintOnboardingIcon(QPainter& painter, OnboardingIcon icon, const QRectF& rect, const QColor& color);

// The page frame: the backdrop (an 8-second animation running forth and
// back for as long as the scaffold lives), the header when asked for, and
// the content taking the remaining height.
class APP_EXPORT OnboardingScaffold : public QWidget {
 public:
  OnboardingScaffold(QWidget* content, bool showHeader, bool showBack, std::function<void()> onBack,
                     QWidget* parent = nullptr);
  QWidget* header() const { return header_; }
  QAbstractButton* backButton() const { return back_; }
  QWidget* content() const { return content_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // What the backdrop draws at a point of the drift: the discs' offset in
  // whole pixels and the dots' shades in steps of 1/255.
  struct Backdrop {
    QPoint offset;
    std::array<int, 7> dotAlpha{};
    bool operator==(const Backdrop&) const = default;
  };
  Backdrop backdropAt(double t) const;
  QRectF dotRect(int i) const;
  void onDrift();

  QWidget* header_ = nullptr;
  QAbstractButton* back_ = nullptr;
  QWidget* content_ = nullptr;
  QVariantAnimation* drift_ = nullptr;
  Backdrop shown_;
};

// Centred bold ink text at the given size.
class APP_EXPORT OnboardingHeadline : public QLabel {
 public:
  OnboardingHeadline(const QString& text, int size, bool italic, QWidget* parent = nullptr);
};

// Centred body text in the caption colour.
class APP_EXPORT OnboardingCaption : public QLabel {
 public:
  explicit OnboardingCaption(const QString& text, QWidget* parent = nullptr);
};

// The ink pill, 56 high: the label in white with a trailing icon. Always
// enabled: every tap runs the action.
class APP_EXPORT OnboardingPrimaryButton : public QAbstractButton {
 public:
  OnboardingPrimaryButton(const QString& label, std::function<void()> onTap, OnboardingIcon icon,
                          bool fullWidth, QWidget* parent = nullptr);
  void setLabel(const QString& label);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  OnboardingIcon icon_;
};

// A flat text button in ink.
class APP_EXPORT OnboardingTextButton : public QAbstractButton {
 public:
  OnboardingTextButton(const QString& label, std::function<void()> onTap, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A translucent rounded card around a child.
class APP_EXPORT OnboardingGlassCard : public QWidget {
 public:
  OnboardingGlassCard(QWidget* child, int padding, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A row of pills; the current one is wide, those up to it are ink and the
// ones after it faint. A new index on the screen moves the pills there over
// 240 ms, widths and colours alike, from wherever they stand.
class APP_EXPORT OnboardingStepDots : public QWidget {
 public:
  static constexpr int kMoveMs = 240;

  OnboardingStepDots(int count, int index, QWidget* parent = nullptr);
  void setIndex(int index);
  int index() const { return index_; }
  int count() const { return count_; }
  // The pill at i: its rectangle and colour as painted now.
  QRectF pillRect(int i) const;
  QColor pillColor(int i) const;
  QSize sizeHint() const override;
  // The move to the index set last.
  QVariantAnimation* moveAnimation() const { return move_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The pill's width and ink alpha at rest for the index.
  double restWidth(int i, int index) const;
  double restAlpha(int i, int index) const;
  double progress() const;

  int count_;
  int index_;
  QVariantAnimation* move_;
  // Each pill's width and alpha when the move began.
  std::vector<double> fromWidth_;
  std::vector<double> fromAlpha_;
};

}  // namespace tarvano::onboarding
