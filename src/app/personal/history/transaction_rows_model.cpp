/*
 * Serves the history rows from an implicitly shared copy of the entries. setEntries is its only
 * writer; rowCount and data read it, so each change must stay between its begin and end calls.
 */
#include "transaction_rows_model.h"

#include <algorithm>

TransactionRowsModel::TransactionRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void TransactionRowsModel::setEntries(const QList<Transaction> &entries)
{
    if (entries_.isSharedWith(entries))
        return;
    const qsizetype kept = entries_.size();
    // The size test must come first, since std::equal reads `kept` elements of the new list. From
    // 20 rows to 40 with the first 20 equal, rows 20 to 39 are inserted.
    if (entries.size() >= kept && std::equal(entries_.cbegin(), entries_.cend(), entries.cbegin())) {
        if (entries.size() == kept)
            return;
        beginInsertRows(QModelIndex(), int(kept), int(entries.size() - 1));
        entries_ = entries;
        endInsertRows();
        return;
    }
    beginResetModel();
    entries_ = entries;
    endResetModel();
}

int TransactionRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant TransactionRowsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::UserRole || !index.isValid() || index.row() >= entries_.size())
        return {};
    return QVariant::fromValue(entries_.at(index.row()));
}

QHash<int, QByteArray> TransactionRowsModel::roleNames() const
{
    return {{Qt::UserRole, QByteArrayLiteral("modelData")}};
}
