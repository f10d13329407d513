#pragma once

#include <QAbstractButton>
#include <QFrame>
#include <QString>

#include <functional>

#include "app_export.h"

class QLabel;

namespace tarvano::saved_kundalis {

// The red delete control of a card ("deleteKundaliButton").
class APP_EXPORT DeleteKundaliButton : public QAbstractButton {
 public:
  DeleteKundaliButton(int side, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {side_, side_}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int side_;
};

// The texts of one card, already composed ("DOB: 05/01/1990").
struct SavedKundaliCardTexts {
  QString title;
  QStringList lines;
  // The phone card of a single chart shows it after a place pin when set.
  QString place;
};

// A card of a saved chart or pair: the title, its lines and a delete button;
// a click anywhere but on the delete button opens the entry.
class APP_EXPORT SavedKundaliCard : public QFrame {
 public:
  enum class Form {
    wide,    // 400 wide, the delete button at the end (the desktop lists)
    pair,    // 350 wide, the phone list of pairs
    square,  // a grid cell, the delete button in the top right corner
  };

  SavedKundaliCard(const SavedKundaliCardTexts& texts, Form form, std::function<void()> onOpen,
                   std::function<void()> onDelete, QWidget* parent = nullptr);

  DeleteKundaliButton* deleteButton() const { return delete_; }
  QLabel* titleLabel() const { return title_; }
  QSize sizeHint() const override;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Form form_;
  std::function<void()> onOpen_;
  QLabel* title_ = nullptr;
  QString fullTitle_;
  DeleteKundaliButton* delete_ = nullptr;
};

}  // namespace tarvano::saved_kundalis
