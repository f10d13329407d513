#pragma once

// The controls the AI screens share: buttons in the theme's secondary
// colour (filled, outlined or plain text), icon actions and icons drawn by
// the app rather than taken from an emoji font, and the small action chip
// that shows a progress ring in place of its icon while it works.

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <functional>

#include "app_export.h"
#include "common_widgets/line_icons.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::widgets {
class ProgressRing;
}

namespace tarvano::ai {

// A page of the account's conversations or reports once its account signs
// out: `forget` takes what it shows of them off it, and the page leaves
// (`back`) when it is the one in front.
APP_EXPORT void leaveOnSignOut(QWidget* page, providers::ProviderContainer& container, std::function<void()> forget,
                               std::function<void()> back);

// The theme's secondary colour, the colour of the AI screens' controls.
APP_EXPORT QColor chatControlColor();

enum class ChatButtonKind { filled, outlined, text };

// A rounded button; `icon` (optional) stands before the label.
APP_EXPORT QPushButton* chatButton(const QString& label, ChatButtonKind kind, QWidget* parent,
                                   const widgets::IconPainter& icon = {});
// An app bar action: the symbol in the bar's icon colour, with a tooltip.
APP_EXPORT QToolButton* chatIconAction(const widgets::IconPainter& icon, const QString& tooltip, QWidget* parent,
                                       const QColor& color = {});
// The symbol as a label of `size` pixels.
APP_EXPORT QLabel* chatIconLabel(const widgets::IconPainter& icon, const QColor& color, int size, QWidget* parent);

// A small chip with an icon and a label. Without an action it is grey and
// ignores taps; while busy it ignores taps and turns a ring where its icon
// was.
class APP_EXPORT ChatActionChip : public QPushButton {
 public:
  ChatActionChip(QWidget* parent = nullptr);
  void setLook(const widgets::IconPainter& icon, const QString& label, bool enabled);
  void setBusy(bool busy);
  bool isBusy() const { return busy_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();
  widgets::IconPainter icon_;
  widgets::ProgressRing* ring_ = nullptr;
  bool busy_ = false;
  bool actionable_ = true;
};

}  // namespace tarvano::ai
