#pragma once

// The rows of the history list as a list model: one role, `modelData`, the
// entry itself. A list that only grew (the next page) inserts its new rows
// at the end, a list that did not change says nothing, any other change
// resets the model; the view then keeps its place and its rows instead of
// rebuilding every row from a copied array at each change of the page.

#include "client/records/transaction.h"

#include <QAbstractListModel>
#include <QList>

class TransactionRowsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit TransactionRowsModel(QObject *parent = nullptr);

    void setEntries(const QList<Transaction> &entries);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::UserRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Transaction> entries_;
};
