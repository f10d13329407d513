#include "common_widgets/card_rows_model.h"

#include <utility>

namespace tarvano::widgets {

CardRowsModel::CardRowsModel(QObject* parent) : QAbstractListModel(parent) {}

void CardRowsModel::setRows(std::size_t count, TextsOf textsOf, QString keysHint) {
  beginResetModel();
  count_ = count;
  textsOf_ = std::move(textsOf);
  keysHint_ = std::move(keysHint);
  composed_.assign(count, std::nullopt);
  endResetModel();
}

const CardTexts& CardRowsModel::texts(int row) const {
  std::optional<CardTexts>& slot = composed_.at(static_cast<std::size_t>(row));
  if (!slot) slot = textsOf_ ? textsOf_(static_cast<std::size_t>(row)) : CardTexts{};
  return *slot;
}

int CardRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(count_); }

QVariant CardRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= count_) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return texts(index.row()).title;
    case LinesRole:
      return texts(index.row()).lines;
    case NoteRole:
      return texts(index.row()).note;
    case Qt::AccessibleTextRole: {
      const CardTexts& t = texts(index.row());
      QStringList parts{t.title};
      parts << t.lines;
      if (!t.note.isEmpty()) parts << t.note;
      return parts.join(QStringLiteral(", "));
    }
    case Qt::AccessibleDescriptionRole:
      return keysHint_;
    default:
      return {};
  }
}

}  // namespace tarvano::widgets
