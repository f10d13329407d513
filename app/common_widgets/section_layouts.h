#pragma once

#include <QWidget>

#include <vector>

#include "app_export.h"

class QBoxLayout;

namespace tarvano::widgets {

// Centres one child and limits it to a width of at most 1500.
class APP_EXPORT SectionShell : public QWidget {
 public:
  static constexpr int kMaxWidth = 1500;
  explicit SectionShell(QWidget* child, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }

 private:
  QWidget* child_;
};

// Two blocks: side by side on a desktop-width window (each half of the
// remaining width, 24 apart, aligned at the top), else one above the other
// across the full width.
class APP_EXPORT SectionColumnPair : public QWidget {
 public:
  static constexpr int kGap = 24;
  SectionColumnPair(QWidget* first, QWidget* second, QWidget* parent = nullptr);
  bool isSideBySide() const { return sideBySide_; }

 private:
  void arrange(bool force = false);
  QWidget* first_;
  QWidget* second_;
  QBoxLayout* layout_;
  bool sideBySide_ = false;
};

// A list of blocks: on a desktop-width window two to a row (each half of the
// remaining width, 12 apart, as tall as the taller), an odd last one alone
// across the full width, rows 12 apart; elsewhere one under another, 12
// apart. No blocks: an empty box.
class APP_EXPORT SectionPairedList : public QWidget {
 public:
  static constexpr int kGap = 12;
  explicit SectionPairedList(std::vector<QWidget*> blocks, QWidget* parent = nullptr);
  bool isPaired() const { return paired_; }
  QSize sizeHint() const override;

 private:
  void arrange(bool force = false);
  std::vector<QWidget*> blocks_;
  bool paired_ = false;
};

}  // namespace tarvano::widgets
