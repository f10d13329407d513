#pragma once

// The astrologer's comment input. Roman letters typed for a document in an
// Indian script are rewritten into that script, either live (the letters
// since the last word break are re-read on every key) or a word at a time
// when a word ends. English and the European languages stay as typed. The
// field follows the document language unless a language is chosen in it.

#include <QString>
#include <QWidget>

#include <optional>

#include "app_export.h"
#include "localization/pdf_languages.h"

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::widgets {

class APP_EXPORT MultilingualCommentField : public QWidget {
  Q_OBJECT

 public:
  MultilingualCommentField(providers::ProviderContainer& ref, const QString& hint, int minLines, QWidget* parent);

  QPlainTextEdit* editor() const { return editor_; }
  QToolButton* modeToggle() const { return toggle_; }
  QToolButton* languageChip() const { return chip_; }
  // The header's whole text (shown elided when narrow).
  QString headerText() const { return headerText_; }

  bool onSpaceMode() const { return onSpaceMode_; }
  std::optional<localization::PDFLanguages> languageOverride() const { return languageOverride_; }
  // The toggle's tap: flips the mode.
  void toggleMode();
  // A choice from the chip's menu; the document language itself clears the
  // field's own choice.
  void chooseLanguage(localization::PDFLanguages language);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  localization::PDFLanguages effectiveLanguage() const;
  void onTextChanged();
  void handleLiveMode(const QString& text);
  void handleOnSpaceMode(const QString& text);
  void resetComposition();
  // Replaces [from, to) by `with` as one undo step, cursor then at `cursor`.
  void replace(int from, int to, const QString& with, int cursor);
  void refreshHeader();
  void showLanguageMenu();

  providers::ProviderContainer& ref_;
  QLabel* label_ = nullptr;
  QToolButton* toggle_ = nullptr;
  QToolButton* chip_ = nullptr;
  QPlainTextEdit* editor_ = nullptr;
  QString headerText_;

  std::optional<localization::PDFLanguages> languageOverride_;
  bool onSpaceMode_ = false;
  QString lastText_;
  QString romanBuffer_;
  int compositionStart_ = 0;
  bool writing_ = false;
};

}  // namespace tarvano::widgets
