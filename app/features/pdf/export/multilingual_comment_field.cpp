/*
 * Turns words typed in Roman letters into the script of the chosen PDF language, either at every
 * keystroke or when a word ends. Edits arrive in onTextChanged, which compares the editor's text
 * with lastText_ and hands over to the live or the on-space handler. Both write through replace,
 * which mutes the change signal and brings lastText_ up to date. Live mode also keeps the Roman
 * letters of the current word in romanBuffer_ and its place in compositionStart_. Language and
 * mode changes go through refreshHeader, so label, toggle and chip agree.
 */
#include "features/pdf/export/multilingual_comment_field.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "common_widgets/translate.h"
#include "localization/offline_transliterator.h"
#include "localization/pdf_language_names.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "features/pdf/pdf_export_state.h"

namespace tarvano::widgets {

using localization::OfflineTransliterator;
using localization::PDFLanguages;

namespace {

// Ends a word in both modes: on-space mode converts when the text ends in one of these, live mode
// starts a new word after it.
bool isBoundary(QChar c) {
  static const QString boundaries = QStringLiteral(" \n\t.,!?;:");
  return boundaries.contains(c);
}

// Digits, the apostrophe and the hyphen belong to a word, so "it's" is converted as one piece.
bool isRomanUnit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '\'' || u == '-';
}

// True for an empty word as well, so the caller tests for that separately.
bool isRomanWord(const QString& word) {
  return std::all_of(word.begin(), word.end(), isRomanUnit);
}

// The language's name in the screen's language (by its English name).
QString displayNameOf(PDFLanguages language, const QWidget* context) {
  // A string_view need not end in a null character, so its size is passed along.
  const std::string_view name = localization::displayName(language);
  return translated(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())), context);
}

// The letter A of the language's script, shown on the mode toggle.
QString scriptLetterOf(PDFLanguages language) {
  // Languages without a case of their own get the Devanagari letter. English lands there too, but
  // its toggle is hidden.
  switch (language) {
    case PDFLanguages::gujarati:
      return QStringLiteral("\u0A85");
    case PDFLanguages::kannada:
      return QStringLiteral("\u0C85");
    case PDFLanguages::bengali:
      return QStringLiteral("\u0985");
    case PDFLanguages::tamil:
      return QStringLiteral("\u0B85");
    case PDFLanguages::telugu:
      return QStringLiteral("\u0C05");
    default:
      return QStringLiteral("\u0905");
  }
}

// Goes through UTF-8 both ways. The result can be longer or shorter than the input, so callers
// work out positions again from its size.
QString transliterate(const QString& text, PDFLanguages language) {
  return QString::fromStdString(OfflineTransliterator::transliterate(text.toStdString(), language));
}

}  // namespace

MultilingualCommentField::MultilingualCommentField(providers::ProviderContainer& ref, const QString& hint,
                                                   int minLines, QWidget* parent)
    : QWidget(parent), ref_(ref) {
  setObjectName(QStringLiteral("commentFieldBox"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);

  auto* header = new QHBoxLayout;
  header->setSpacing(0);
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("commentHeaderLabel"));
  // Ignored drops the label's own width from the layout: it takes what the toggle and chip leave,
  // and a long text is elided instead of widening the field.
  label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  label_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(styles::AppColors::textSecondary().name()));
  header->addWidget(label_, 1);
  header->addSpacing(8);
  toggle_ = new QToolButton(this);
  toggle_->setObjectName(QStringLiteral("commentModeToggle"));
  toggle_->setCheckable(true);
  toggle_->setStyleSheet(QStringLiteral(
      "QToolButton { border: 1px solid rgba(99,26,37,90); border-radius: 10px; padding: 2px 8px; background: white;"
      " color: #631A25; }"
      "QToolButton:checked { background: rgba(99,26,37,40); }"));
  // Bound to clicked, not toggled: refreshHeader calls setChecked, which emits toggled and would
  // flip the mode again.
  connect(toggle_, &QToolButton::clicked, this, [this] { toggleMode(); });
  header->addWidget(toggle_);
  header->addSpacing(6);
  chip_ = new QToolButton(this);
  chip_->setObjectName(QStringLiteral("commentLanguageChip"));
  chip_->setToolTip(translated(QStringLiteral("Comment language"), parent));
  chip_->setStyleSheet(QStringLiteral(
      "QToolButton { border: 1px solid #631A25; border-radius: 10px; padding: 2px 8px; background: white;"
      " color: #631A25; }"));
  connect(chip_, &QToolButton::clicked, this, [this] { showLanguageMenu(); });
  header->addWidget(chip_);
  col->addLayout(header);

  editor_ = new QPlainTextEdit(this);
  editor_->setObjectName(QStringLiteral("commentField"));
  editor_->setPlaceholderText(hint);
  // The hint names what the comment is for.
  editor_->setAccessibleName(hint);
  editor_->document()->setDocumentMargin(12);
  // The field's ground and text follow the theme, as the sheet around it.
  editor_->setStyleSheet(
      QStringLiteral("QPlainTextEdit { border: 1px solid #BDBDBD; border-radius: 8px; padding: 8px; background: %1;"
                     " color: %2; }"
                     "QPlainTextEdit:focus { border: 2px solid #631A25; border-radius: 10px; }")
          .arg(styles::AppColors::surface().name(), styles::AppColors::textPrimary().name()));
  const int lineHeight = editor_->fontMetrics().lineSpacing();
  // Room for at least one line even when minLines is 0 or negative. With a line spacing of 16 and
  // minLines 3 this gives 88 pixels.
  editor_->setMinimumHeight(lineHeight * std::max(1, minLines) + 40);
  col->addWidget(editor_);

  // The starting text is recorded before the signal is connected, so the first edit has something
  // to be compared with.
  lastText_ = editor_->toPlainText();
  compositionStart_ = static_cast<int>(lastText_.size());
  connect(editor_, &QPlainTextEdit::textChanged, this, &MultilingualCommentField::onTextChanged);
  // Only the header needs redrawing here, since the handlers ask effectiveLanguage again at each
  // edit.
  ref_.listen(pdf::pdfLanguageProvider, this, [this](const PDFLanguages&) { refreshHeader(); });
  refreshHeader();
}

// A language picked on the chip wins over the report's language until the override is reset.
PDFLanguages MultilingualCommentField::effectiveLanguage() const {
  return languageOverride_ ? *languageOverride_ : ref_.read(pdf::pdfLanguageProvider);
}

void MultilingualCommentField::toggleMode() {
  onSpaceMode_ = !onSpaceMode_;
  // Text already in the field stays as it is; conversion in the new mode begins with what is typed
  // next.
  resetComposition();
  refreshHeader();
}

void MultilingualCommentField::chooseLanguage(PDFLanguages language) {
  // Picking the report's own language drops the override instead of storing it, so the field
  // follows later changes of the report language again.
  if (language == ref_.read(pdf::pdfLanguageProvider)) {
    languageOverride_.reset();
  } else {
    languageOverride_ = language;
  }
  resetComposition();
  refreshHeader();
}

void MultilingualCommentField::showLanguageMenu() {
  QMenu menu(this);
  menu.setStyleSheet(QStringLiteral("QMenu::item { min-height: 40px; padding: 4px 24px; }"
                                    "QMenu::item:selected { background: rgba(99,26,37,30); }"));
  const PDFLanguages shown = effectiveLanguage();
  // Relies on the enum's values running from 0 to kPDFLanguageCount - 1 without gaps.
  for (int i = 0; i < localization::kPDFLanguageCount; ++i) {
    const auto language = static_cast<PDFLanguages>(i);
    QAction* action = menu.addAction(displayNameOf(language, this));
    if (language == shown) {
      QFont bold = action->font();
      bold.setBold(true);
      action->setFont(bold);
    }
    connect(action, &QAction::triggered, this, [this, language] { chooseLanguage(language); });
  }
  // exec returns once the menu has closed, so the menu can live on the stack while its actions
  // fire.
  menu.exec(chip_->mapToGlobal(QPoint(0, chip_->height())));
}

void MultilingualCommentField::refreshHeader() {
  const PDFLanguages language = effectiveLanguage();
  const QString name = displayNameOf(language, this);
  // Looked up by their English texts, which also stand when no translation is loaded.
  QString text;
  if (language == PDFLanguages::english) {
    text = translated(QStringLiteral("Type in English"), this);
  } else {
    // The placeholder is filled in after the lookup, so one translated sentence serves all
    // languages.
    text = translated(onSpaceMode_ ? QStringLiteral("Type in Roman \u2014 press space to convert to {language}")
                                   : QStringLiteral("Type in Roman \u2014 {language} appears as you type"),
                      this)
               .replace(QStringLiteral("{language}"), name);
  }
  if (languageOverride_) text += QStringLiteral(" \u2022 ") + translated(QStringLiteral("custom"), this);
  // Keeps the full text, because the label may hold a shortened one that cannot be lengthened
  // again on resize.
  headerText_ = text;
  label_->setText(label_->fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, label_->width())));
  label_->setToolTip(text);

  toggle_->setVisible(language != PDFLanguages::english);
  toggle_->setText(QStringLiteral("Aa \u2192 ") + scriptLetterOf(language));
  toggle_->setChecked(onSpaceMode_);
  toggle_->setToolTip(onSpaceMode_ ? translated(QStringLiteral("Convert-on-space mode (tap to switch to live)"), this)
                                   : translated(QStringLiteral("Live mode (tap to switch to convert-on-space)"), this));
  chip_->setText(name + QStringLiteral(" \u25BE"));
}

void MultilingualCommentField::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  label_->setText(label_->fontMetrics().elidedText(headerText_, Qt::ElideRight, std::max(0, label_->width())));
}

void MultilingualCommentField::resetComposition() {
  romanBuffer_.clear();
  compositionStart_ = static_cast<int>(editor_->toPlainText().size());
}

void MultilingualCommentField::replace(int from, int to, const QString& with, int cursor) {
  // The edit below emits textChanged before replace returns; the flag makes onTextChanged skip it,
  // or the converted text would be handled as typing.
  writing_ = true;
  QTextCursor c(editor_->document());
  // The edit block joins removal and insertion into one undo step.
  c.beginEditBlock();
  c.setPosition(from);
  c.setPosition(to, QTextCursor::KeepAnchor);
  c.insertText(with);
  c.endEditBlock();
  writing_ = false;
  lastText_ = editor_->toPlainText();
  QTextCursor at = editor_->textCursor();
  // Clamping lets live mode pass INT_MAX to mean the end of the text.
  at.setPosition(std::clamp(cursor, 0, static_cast<int>(lastText_.size())));
  editor_->setTextCursor(at);
}

void MultilingualCommentField::onTextChanged() {
  if (writing_) return;  // the field's own rewrite
  const QString text = editor_->toPlainText();
  // textChanged can also fire for formatting alone, which must not disturb the current word.
  if (text == lastText_) return;
  // English is left as typed, but the state keeps pace, so a later switch of language does not
  // convert the earlier text.
  if (effectiveLanguage() == PDFLanguages::english) {
    lastText_ = text;
    resetComposition();
    return;
  }
  if (onSpaceMode_) {
    handleOnSpaceMode(text);
  } else {
    handleLiveMode(text);
  }
}

void MultilingualCommentField::handleLiveMode(const QString& text) {
  const int length = static_cast<int>(text.size());
  const int cursor = editor_->textCursor().position();
  // Only one character added at the very end continues a word. Say the word starts at 2, the
  // buffer holds "k" and the text has 3 units: typing "a" makes the length 4 and the buffer "ka",
  // and units 2 to 4 are replaced by the conversion of "ka". The whole word is converted anew
  // because a later letter can change how earlier ones are written.
  if (cursor == length && text.size() == lastText_.size() + 1 && text.startsWith(lastText_)) {
    const QChar typed = text.back();
    if (!isBoundary(typed) && isRomanUnit(typed)) {
      romanBuffer_ += typed;
      const int start = std::clamp(compositionStart_, 0, length);
      compositionStart_ = start;
      replace(start, length, transliterate(romanBuffer_, effectiveLanguage()), INT_MAX);
      return;
    }
    // A boundary, or a character that is not Roman, stays as typed and the next word starts behind
    // it.
    romanBuffer_.clear();
    compositionStart_ = length;
    lastText_ = text;
    return;
  }
  // A deletion, paste or edit elsewhere: the next letters start afresh at
  // the cursor, and the letters before are not read again.
  lastText_ = text;
  romanBuffer_.clear();
  compositionStart_ = std::clamp(cursor, 0, length);
}

void MultilingualCommentField::handleOnSpaceMode(const QString& text) {
  const QString previous = lastText_;
  lastText_ = text;
  // The size test comes first and also guarantees that the text is not empty when back() is
  // called. Deletions and same-length edits convert nothing.
  if (text.size() <= previous.size() || !isBoundary(text.back())) return;
  // Finds the last word. In "ab namaste " wordEnd goes from 10 back to 9 and wordStart from 9 to
  // 3, giving "namaste"; the trailing space is outside the range and survives.
  int wordEnd = static_cast<int>(text.size()) - 1;
  while (wordEnd > 0 && isBoundary(text.at(wordEnd))) --wordEnd;
  int wordStart = wordEnd;
  while (wordStart > 0 && !isBoundary(text.at(wordStart - 1))) --wordStart;
  const QString word = text.mid(wordStart, wordEnd - wordStart + 1);
  // A word already in the target script fails this test, so it is not converted twice. Text made
  // only of boundaries stops here too.
  if (word.isEmpty() || !isRomanWord(word)) return;
  const QString converted = transliterate(word, effectiveLanguage());
  if (converted == word) return;
  const int oldCursor = editor_->textCursor().position();
  const int newLength = static_cast<int>(text.size() - word.size() + converted.size());
  // A cursor behind the word moves by the change in length: if 7 letters become 5 units, 11
  // becomes 9. One before or inside the word keeps its position, limited to the new length.
  const int cursor = oldCursor < wordEnd + 1 ? std::clamp(oldCursor, 0, newLength)
                                             : oldCursor + static_cast<int>(converted.size() - word.size());
  replace(wordStart, wordEnd + 1, converted, cursor);
}

}  // namespace tarvano::widgets
