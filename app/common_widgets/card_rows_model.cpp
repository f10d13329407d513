#include "common_widgets/card_rows_model.h"

#include <stdexcept>
#include <utility>

#include "common_widgets/plain_tool_tip.h"

namespace tarvano::widgets {

CardRowsModel::CardRowsModel(QObject* parent) : QAbstractListModel(parent) {}

void CardRowsModel::setRows(std::size_t count, TextsOf textsOf, QString keysHint) {
  beginResetModel();
  count_ = count;
  textsOf_ = std::move(textsOf);
  keysHint_ = std::move(keysHint);
  composed_.clear();
  endResetModel();
}

const CardTexts& CardRowsModel::texts(int row) const {
  const auto at = static_cast<std::size_t>(row);
  if (at >= count_) throw std::out_of_range("no such card row");
  auto it = composed_.find(at);
  if (it == composed_.end()) it = composed_.emplace(at, textsOf_ ? textsOf_(at) : CardTexts{}).first;
  return it->second;
}

int CardRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(count_); }

QVariant CardRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= count_) return {};
  switch (role) {
    case Qt::DisplayRole:
      return texts(index.row()).title;
    case Qt::ToolTipRole:
      return plainToolTip(texts(index.row()).title);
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
