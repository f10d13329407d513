#pragma once

// Pieces the store's pages share: their colours, the product pictures
// (through the image cache, decoded off the window's thread), the image
// carousel, the price texts, the cart icon with its badge, the spinner and
// the navigation the pages are given.

#include <QColor>
#include <QImage>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_export.h"
#include "models/store_records.h"

class QLabel;
class QHBoxLayout;

namespace tarvano::store {

// The store's maroon, its amber and the red of badges and errors.
inline QColor storeMaroon() { return QColor(0x63, 0x1A, 0x25); }
inline QColor storeAmber() { return QColor(0xFF, 0xC1, 0x07); }
inline QColor storeRed() { return QColor(0xE5, 0x39, 0x35); }

// What a store page may do outside itself.
struct StoreNavigation {
  std::function<void(const QString&)> go;    // replace the location
  std::function<void(const QString&)> push;  // a route on top
  // A page that is not a route on top of the current one.
  std::function<void(std::function<QWidget*(QWidget* parent)>)> pushPage;
  std::function<bool()> canPop;
  std::function<void()> pop;
  // Pushes the route and calls back once it is no longer in front.
  std::function<void(const QString&, std::function<void()>)> pushAndWait;
};

// One product picture, cropped to fill: a turning amber ring while it
// loads, a red error mark when it failed, nothing for an empty address
// list entry when `emptyIsError` is false.
class APP_EXPORT NetworkImage : public QWidget {
  Q_OBJECT

 public:
  explicit NetworkImage(QWidget* parent = nullptr);
  void setUrl(const QString& url, bool emptyIsError = true);
  void setRadius(int radius) { radius_ = radius; }
  // Whole: the picture is fitted inside, in its own proportions, with the
  // ground showing around it; otherwise it covers the area, cut to fit.
  void setFitsWhole(bool whole) {
    fitsWhole_ = whole;
    update();
  }
  // Where the picture is drawn, in this widget's coordinates.
  QRectF pictureRect() const;
  bool isLoading() const { return loading_; }
  bool hasFailed() const { return failed_; }
  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  QString url_;
  QImage image_;
  bool loading_ = false;
  bool failed_ = false;
  int radius_ = 8;
  bool fitsWhole_ = false;
  int phase_ = 0;
  int timer_ = 0;
  int request_ = 0;
};

// The images of a product, one at a time, with dots below when there is
// more than one; a drag or a dot click changes the picture.
class APP_EXPORT ImageCarousel : public QWidget {
  Q_OBJECT

 public:
  explicit ImageCarousel(std::vector<std::string> images, QWidget* parent = nullptr);
  int index() const { return index_; }
  int count() const { return static_cast<int>(images_.size()); }
  void showIndex(int index);
  NetworkImage* image() const { return image_; }
  // The dot rectangles, in this widget's coordinates.
  std::vector<QRect> dotRects() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::vector<std::string> images_;
  NetworkImage* image_;
  int index_ = 0;
  int pressX_ = 0;
};

// The price of a product: the price struck through and the offer in
// amber when the offer applies, else the price alone.
APP_EXPORT QWidget* priceRow(const models::Product& product, const QString& suffix, int gap, int pointSize,
                             QWidget* parent);
// The same with pixel sizes: the price alone (bold), the struck price and
// the offer.
APP_EXPORT QWidget* priceRowSized(const models::Product& product, const QString& suffix, int gap, int pricePx,
                                  int struckPx, int offerPx, QWidget* parent);

// The cart icon in amber with the red count at its top right (no badge at 0).
class APP_EXPORT CartIconButton : public QToolButton {
  Q_OBJECT

 public:
  CartIconButton(int iconSize, QWidget* parent = nullptr);
  void setCount(qint64 count);
  qint64 count() const { return count_; }
  // The badge's least width and its height (16 unless set).
  void setBadgeMinimum(int diameter);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qint64 count_ = 0;
  int badgeMinimum_ = 16;
  int iconSize_;
};

// A turning amber ring in the middle of its area.
class APP_EXPORT StoreSpinner : public QWidget {
  Q_OBJECT

 public:
  explicit StoreSpinner(QWidget* parent = nullptr, QColor colour = storeAmber(), int diameter = 36);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  QColor colour_;
  int diameter_;
  int phase_ = 0;
};

// A maroon bar with an optional back arrow and a title area.
class APP_EXPORT StoreBar : public QWidget {
  Q_OBJECT

 public:
  StoreBar(const QString& title, std::function<void()> onBack, QWidget* parent = nullptr);
  QHBoxLayout* row() const { return row_; }
  QToolButton* backButton() const { return back_; }
  QLabel* titleLabel() const { return title_; }
  void setBackground(const QColor& colour);
  // The title in the middle of the bar, whatever stands beside it.
  void centreTitle();

 private:
  QHBoxLayout* row_;
  QToolButton* back_ = nullptr;
  QLabel* title_;
};

// "500" or "1180.00" and the like.
APP_EXPORT QString twoDecimals(double amount);
APP_EXPORT QString rupees(double amount);  // "₹" + two decimals

}  // namespace tarvano::store
