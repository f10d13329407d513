#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

#include "app_export.h"
#include "utils/chaldean_numerology.h"


// Display parts of a numerology reading shared by the numerology page, the
// my-number card and sheet and the chart details' numerology section.
namespace tarvano::widgets {

// A foreground and a background, made afresh from the palette's brightness.
struct APP_EXPORT NumerologyTone {
  QColor foreground;
  QColor background;
  static NumerologyTone lucky();
  static NumerologyTone neutral();
  static NumerologyTone unlucky();
};

// Sets the palette's brightness to the theme in force, so the light or dark
// picks that follow match it.
APP_EXPORT void syncNumerologyPalette(const QWidget* context);

// The verdict on how the birth and destiny numbers get on.
class APP_EXPORT NumerologyHarmonyBox : public QWidget {
 public:
  NumerologyHarmonyBox(const utils::NumerologyReading& reading, QWidget* parent = nullptr);
  // "my_number_harmony_conflict", "..._aligned" or "..._mixed".
  static const char* verdictKey(const utils::NumerologyReading& reading);
};

// One labelled fact: a 130-wide label column and the value.
class APP_EXPORT NumerologyFactRow : public QWidget {
 public:
  NumerologyFactRow(const QString& label, const QString& value, QWidget* parent = nullptr);
};

// A small informational note with an info mark.
class APP_EXPORT NumerologyNote : public QWidget {
 public:
  explicit NumerologyNote(const QString& text, QWidget* parent = nullptr);
};

// One number in a tinted circle; the user's own numbers are ringed.
class APP_EXPORT NumberChip : public QWidget {
 public:
  NumberChip(int number, NumerologyTone tone, bool own, int size = 24, QWidget* parent = nullptr);
  int number() const { return number_; }
  bool own() const { return own_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int number_;
  NumerologyTone tone_;
  bool own_;
};

// A labelled row of chips; nothing when the list is empty. The label's
// column is labelWidth wide (labelWidthFor: rows under one another line
// their chips up).
class APP_EXPORT NumberSetRow : public QWidget {
 public:
  NumberSetRow(const QString& label, const std::vector<int>& numbers, NumerologyTone tone,
               const std::vector<int>& ownNumbers, int labelWidth, QWidget* parent = nullptr);
  // At least 84, and wide enough for the longest word of the labels.
  static int labelWidthFor(const QStringList& labels, const QWidget* context);
};

// A tinted block: the label and the chips, the note, and an optional warning.
class APP_EXPORT NumberSetBlock : public QWidget {
 public:
  NumberSetBlock(const QString& label, const std::vector<int>& numbers, NumerologyTone tone, const QString& note,
                 const std::vector<int>& ownNumbers, const QString& warning = {}, QWidget* parent = nullptr);
};

// The lucky, neutral and unlucky blocks of the birth number's profile.
class APP_EXPORT NumberSetBlocks : public QWidget {
 public:
  NumberSetBlocks(const utils::NumerologyReading& reading, QWidget* parent = nullptr);
};

// The big number with its label and meaning.
class APP_EXPORT NumberHeader : public QWidget {
 public:
  NumberHeader(int number, const QString& label, const utils::NumberProfile& profile, std::optional<QColor> colour = {},
               int size = 52, QWidget* parent = nullptr);
};

}  // namespace tarvano::widgets
