#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <unordered_map>

#include "app_export.h"

namespace tarvano::widgets {

// The texts of one card, already composed ("DOB: 05/01/1990").
struct CardTexts {
  QString title;
  QStringList lines;
  // A line set apart after the others: a place after its pin, a warning in
  // its colour; empty when the card has none.
  QString note;
};

// The cards of a list that grows with the user's data as a model for a
// CardListView: one row per shown entry. A row's texts are composed when the
// row is first drawn or read, so a list of 10,000 entries opens without
// composing 10,000 cards. A screen reader reads the title, the lines and the
// note of a row, and `keysHint` as what its keys do.
class APP_EXPORT CardRowsModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { LinesRole = Qt::UserRole + 1, NoteRole };
  using TextsOf = std::function<CardTexts(std::size_t row)>;

  explicit CardRowsModel(QObject* parent = nullptr);

  // Shows `count` rows whose texts `textsOf` composes.
  void setRows(std::size_t count, TextsOf textsOf, QString keysHint);
  const CardTexts& texts(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::size_t count_ = 0;
  TextsOf textsOf_;
  QString keysHint_;
  // Only the rows drawn or read so far: a new set of rows drops them at the
  // cost of those, not of every row shown.
  mutable std::unordered_map<std::size_t, CardTexts> composed_;
};

}  // namespace tarvano::widgets
