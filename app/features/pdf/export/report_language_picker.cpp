/*
 * Builds one checkable button per document language and keeps the buttons in step with the shared
 * language state. A tap runs select, which writes the language to its provider, repaints through
 * refresh and then updates the user record if one is loaded. Changes made elsewhere reach the same
 * refresh through the listener set up in the constructor. Button position and enum value are the
 * same number throughout, so building, lookup and repainting must keep one order.
 */
#include "features/pdf/export/report_language_picker.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common_widgets/sideways_scroll.h"
#include "common_widgets/translate.h"
#include "common_widgets/wrap_layout.h"
#include "localization/pdf_language_names.h"
#include "models/user_records.h"
#include "providers/auth_providers/auth_providers.h"
#include "core/state/provider_container.h"
#include "features/pdf/pdf_export_state.h"

namespace tarvano::widgets {

using localization::PDFLanguages;

namespace {

// The alpha in rgba runs to 255, so 89 gives the unchecked border about 35% of the #631A25 colour.
const QString kChipStyle = QStringLiteral(
    "QPushButton { background: white; color: #212121; font-weight: 400; border: 1px solid rgba(99,26,37,89);"
    " border-radius: 16px; padding: 6px 14px; }"
    "QPushButton:checked { background: #631A25; color: white; font-weight: 600; border: 1px solid #631A25; }");
const QString kSegmentStyle = QStringLiteral(
    "QPushButton { background: white; color: #212121; border: 1px solid #631A25; border-radius: 16px;"
    " padding: 6px 14px; }"
    "QPushButton:checked { background: rgba(99,26,37,26); color: #631A25; font-weight: 600; }");

// The language's name in the screen's language (by its English name).
QString nameOf(PDFLanguages language, const QWidget* context) {
  // The length is passed along because a string_view need not end in a null character.
  const std::string_view name = localization::displayName(language);
  return widgets::translated(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())), context);
}

}  // namespace

ReportLanguagePicker::ReportLanguagePicker(providers::ProviderContainer& ref, QWidget* parent, Look look)
    : QWidget(parent), ref_(ref), look_(look) {
  setObjectName(QStringLiteral("reportLanguagePicker"));
  // Chips wrap into rows; the phone's segments stay on one centred line that
  // scrolls sideways.
  QWidget* host = this;
  QLayout* layout = nullptr;
  QHBoxLayout* line = nullptr;
  QScrollArea* strip = nullptr;
  if (look_ == Look::segments) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    strip = new QScrollArea(this);
    // refresh finds the strip by this name, so the two strings must stay equal.
    strip->setObjectName(QStringLiteral("languageSegments"));
    strip->setFrameShape(QFrame::NoFrame);
    // Lets the host grow to the strip's width, so the stretches at both ends share the spare room
    // and centre the segments.
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    host = new QWidget(strip);
    line = new QHBoxLayout(host);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addStretch(1);
    layout = line;
    column->addWidget(strip);
  } else {
    layout = new WrapLayout(8, 8, this);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  // The cast needs enum values that run from 0 without gaps; chips_[i] then belongs to value i.
  for (int i = 0; i < localization::kPDFLanguageCount; ++i) {
    const auto language = static_cast<PDFLanguages>(i);
    auto* chip = new QPushButton(nameOf(language, this), host);
    chip->setObjectName(QStringLiteral("languageChip"));
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(look_ == Look::chips ? kChipStyle : kSegmentStyle);
    // The checked state follows the holder only; a tap never unchecks.
    connect(chip, &QPushButton::clicked, this, [this, language] { select(language); });
    layout->addWidget(chip);
    chips_.push_back(chip);
  }
  if (strip) {
    line->addStretch(1);
    strip->setWidget(host);
    scrollSideways(strip);
  }
  ref_.listen(pdf::pdfLanguageProvider, this, [this](const PDFLanguages& shown) { refresh(shown); });
  // Sets the starting state; it comes after setWidget because refresh measures the strip's widget.
  refresh(ref_.read(pdf::pdfLanguageProvider));
}

// Throws std::out_of_range for a value that has no chip.
QPushButton* ReportLanguagePicker::chip(PDFLanguages language) const {
  return chips_.at(static_cast<std::size_t>(language));
}

// setChecked does not emit clicked, so repainting never leads back into select.
void ReportLanguagePicker::refresh(PDFLanguages shown) {
  for (std::size_t i = 0; i < chips_.size(); ++i) {
    const auto language = static_cast<PDFLanguages>(i);
    chips_[i]->setChecked(language == shown);
    if (look_ == Look::segments) {
      // The text is rebuilt from the name each time, so check marks cannot pile up and a
      // deselected segment loses its own.
      chips_[i]->setText(language == shown ? QStringLiteral("\u2713 ") + nameOf(language, this) : nameOf(language, this));
    }
  }
  // Finds nothing in the chips look, which keeps its natural height.
  if (auto* strip = findChild<QScrollArea*>(QStringLiteral("languageSegments"))) {
    // As tall as one segment (the check mark may widen it).
    strip->setFixedHeight(strip->widget()->sizeHint().height());
  }
}

// Qt flips a checkable button before it emits clicked, so a tap on the selected chip arrives here
// with that chip unchecked, and refresh checks it again.
void ReportLanguagePicker::select(PDFLanguages language) {
  ref_.notifier(pdf::pdfLanguageProvider).setState(language);
  refresh(language);  // also when the holder already held it
  const auto& profile = ref_.read(accounts::userProvider);
  // The document language is already set here; only storing it in the profile is skipped.
  if (profile.isLoading() || profile.isError()) return;
  const models::UserModelPtr* loaded = profile.valueOrNull();
  if (!loaded || !*loaded) return;
  const models::UserModelPtr user = *loaded;  // the state is replaced below
  models::UserModelChanges changes;
  // Stores the untranslated display name, so the saved value does not depend on the screen's
  // language.
  changes.selectedLanguage = std::string(localization::displayName(language));
  ref_.notifier(accounts::userProvider).updateUser(user->copyWith(changes));
}

}  // namespace tarvano::widgets
