#pragma once

#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <vector>

#include "app_export.h"

class QAbstractButton;

namespace tarvano::widgets {

// The plain app bar: 56 high, the theme's app bar colours, the title in the
// app bar title style, and a back control when there is a page to go back
// to (an onBack action is set).
class APP_EXPORT CommonAppBar : public QWidget {
 public:
  static constexpr int kPreferredHeight = 56;

  explicit CommonAppBar(const QString& title = {}, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QString title() const { return title_; }
  // A second, smaller line under the title (not with a centred title);
  // empty: none.
  void setSubtitle(const QString& subtitle);
  QString subtitle() const { return subtitle_; }
  // Shows the back control; an empty action hides it.
  void setOnBack(std::function<void()> onBack);
  QAbstractButton* backButton() const { return back_; }
  // Adds a button at the right end (48 wide), after the ones added before.
  // A hidden action takes no room; call relayoutActions after hiding or
  // showing one.
  void addAction(QWidget* action);
  void relayoutActions();
  // Centres the title on one line, its font scaled down until it fits.
  void setCentredTitle(bool centred);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString title_;
  QString subtitle_;
  std::function<void()> onBack_;
  QAbstractButton* back_;
  std::vector<QWidget*> actions_;
  bool centred_ = false;
};

// Gives a full page the app's background and a zero-margin column headed by
// the bar; the page's content goes below it in the returned column.
APP_EXPORT QVBoxLayout* pageColumnUnder(CommonAppBar* bar, QWidget* page);

}  // namespace tarvano::widgets
