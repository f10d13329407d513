#pragma once

#include <QAbstractButton>
#include <QWidget>

#include "app_export.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::kundali {

class LanguageSelector;

// The head of the kundali page: at its right end the personal /
// match-making switch, which sets the kind of the current chart, and the
// app language drop-down.
class APP_EXPORT KundaliHeader : public QWidget {
 public:
  explicit KundaliHeader(providers::ProviderContainer& container, QWidget* parent = nullptr);

  QAbstractButton* personalSegment() const { return personal_; }
  QAbstractButton* matchMakingSegment() const { return matchMaking_; }
  LanguageSelector* languageSelector() const { return language_; }

 private:
  void refresh();

  providers::ProviderContainer& container_;
  QAbstractButton* personal_;
  QAbstractButton* matchMaking_;
  LanguageSelector* language_;
};

}  // namespace tarvano::kundali
