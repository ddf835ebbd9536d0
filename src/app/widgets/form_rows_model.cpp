/*
 * Brings the held rows to a new list through removals, insertions and per-row changes instead of a
 * model reset, so views can keep the delegates of the rows that stay. setRows finds the span that
 * differs, replaces it, then compares the rows by value. Nested lists handed out by childRows are
 * models of the same class, refilled from their parent once its own rows are in place.
 */
#include "form_rows_model.h"

#include <QQmlEngine>

#include <utility>

FormRowsModel::FormRowsModel(QObject *parent, QString keyField)
    : QAbstractListModel(parent)
    , keyField_(std::move(keyField))
{
}

bool FormRowsModel::sameValue(const QVariant &a, const QVariant &b)
{
    if (a.metaType() != b.metaType())
        return false;
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap left = a.toMap();
        const QVariantMap right = b.toMap();
        if (left.size() != right.size())
            return false;
        // Both maps iterate in sorted key order, so equal maps meet key for key; the size test
        // above keeps `other` from running past its end.
        for (auto it = left.cbegin(), other = right.cbegin(); it != left.cend(); ++it, ++other) {
            if (it.key() != other.key() || !sameValue(it.value(), other.value()))
                return false;
        }
        return true;
    }
    if (a.typeId() == QMetaType::QVariantList || a.typeId() == QMetaType::QStringList) {
        const QVariantList left = a.toList();
        const QVariantList right = b.toList();
        if (left.size() != right.size())
            return false;
        for (qsizetype i = 0; i < left.size(); ++i) {
            if (!sameValue(left.at(i), right.at(i)))
                return false;
        }
        return true;
    }
    return a == b;
}

bool FormRowsModel::sameRow(const QVariant &a, const QVariant &b) const
{
    // With no key field every pair matches, so in setRows head runs to the shorter length and rows
    // come or go at the end only.
    return keyField_.isEmpty() || sameValue(a.toMap().value(keyField_), b.toMap().value(keyField_));
}

void FormRowsModel::setRows(const QVariantList &rows)
{
    const qsizetype before = rows_.size();
    // The rows kept at the start and, with keys, at the end; those between
    // them go and the new ones come in their place.
    qsizetype head = 0;
    while (head < before && head < rows.size() && sameRow(rows_.at(head), rows.at(head)))
        ++head;
    qsizetype tail = 0;
    if (!keyField_.isEmpty()) {
        // Bounded by what head left, so no row is counted twice. Keys a, b, c becoming a, x, c
        // give head 1 and tail 1: row 1 is removed, then x is inserted at 1.
        while (tail < before - head && tail < rows.size() - head
               && sameRow(rows_.at(before - 1 - tail), rows.at(rows.size() - 1 - tail)))
            ++tail;
    }
    if (before - tail > head) {
        beginRemoveRows(QModelIndex(), int(head), int(before - tail - 1));
        rows_.remove(head, before - tail - head);
        endRemoveRows();
    }
    if (rows.size() - tail > head) {
        beginInsertRows(QModelIndex(), int(head), int(rows.size() - tail - 1));
        for (qsizetype i = head; i < rows.size() - tail; ++i)
            rows_.insert(i, rows.at(i));
        endInsertRows();
    }
    // By now rows_ is as long as rows, but a kept row may still hold old values; only rows that
    // differ are written and announced.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (sameValue(rows_.at(i), rows.at(i)))
            continue;
        rows_[i] = rows.at(i);
        const QModelIndex changed = index(int(i));
        Q_EMIT dataChanged(changed, changed);
    }
    updateChildren();
    if (rows_.size() != before)
        Q_EMIT countChanged();
}

QString FormRowsModel::rowKey(const QVariant &row, qsizetype position) const
{
    return keyField_.isEmpty() ? QString::number(position) : row.toMap().value(keyField_).toString();
}

void FormRowsModel::updateChildren()
{
    for (const Child &child : std::as_const(children_)) {
        QVariantList rows;
        for (qsizetype i = 0; i < rows_.size(); ++i) {
            // A child whose row has gone matches nothing and gets an empty list. It stays in
            // children_, so it fills again if its key returns.
            if (rowKey(rows_.at(i), i) == child.rowKey) {
                rows = rows_.at(i).toMap().value(child.field).toList();
                break;
            }
        }
        child.rows->setRows(rows);
    }
}

FormRowsModel *FormRowsModel::childRows(int row, const QString &field, const QString &keyField)
{
    if (row < 0 || row >= rows_.size())
        return nullptr;
    const QString key = rowKey(rows_.at(row), row);
    // keyField is not part of the lookup: it counts only on the call that makes the model.
    for (const Child &child : std::as_const(children_)) {
        if (child.rowKey == key && child.field == field)
            return child.rows;
    }
    auto *rows = new FormRowsModel(this, keyField);
    QQmlEngine::setObjectOwnership(rows, QQmlEngine::CppOwnership);
    rows->setRows(rows_.at(row).toMap().value(field).toList());
    children_.append(Child{key, field, rows});
    return rows;
}

int FormRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant FormRowsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::UserRole || !index.isValid() || index.row() >= rows_.size())
        return {};
    return rows_.at(index.row());
}

QHash<int, QByteArray> FormRowsModel::roleNames() const
{
    return {{Qt::UserRole, QByteArrayLiteral("modelData")}};
}
