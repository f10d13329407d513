#pragma once

// The document language as twelve chips in the fixed language order: a
// wrapping row, or on the phone one line of segments that scrolls sideways. A choice sets the document language and, when a local
// profile is loaded, stores it there as the preferred language, from which
// the next start takes its first document language.

#include <QWidget>

#include <vector>

#include "app_export.h"
#include "localization/pdf_languages.h"

class QPushButton;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::widgets {

class APP_EXPORT ReportLanguagePicker : public QWidget {
  Q_OBJECT

 public:
  // chips: filled when chosen; segments (the phone's): a check mark and a
  // light tint on the chosen one.
  enum class Look { chips, segments };
  ReportLanguagePicker(providers::ProviderContainer& ref, QWidget* parent, Look look = Look::chips);

  // The chips in language order.
  const std::vector<QPushButton*>& chips() const { return chips_; }
  QPushButton* chip(localization::PDFLanguages language) const;

  // A tap on a chip, also on the selected one.
  void select(localization::PDFLanguages language);

 private:
  void refresh(localization::PDFLanguages shown);

  providers::ProviderContainer& ref_;
  Look look_;
  std::vector<QPushButton*> chips_;
};

}  // namespace tarvano::widgets
