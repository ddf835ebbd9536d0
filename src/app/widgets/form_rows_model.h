#pragma once

// The rows of a form's repeated fields (a ticket's categories, a pass's
// parts, an editor's sections) as a list model whose rows change in place.
// A Repeater or a ListView over a QVariantList property builds every row
// again each time the list is read anew, so the field being typed in goes
// away after each keystroke that writes back; over this model, a row whose
// values changed is updated (its delegate's `modelData` follows) and keeps
// its delegate, its field and its focus. Rows come and go at the end, or,
// with a key field, where the keys differ. One role, `modelData`, the row.
// A list inside a row (a section's fields) has its own model of the same
// kind, `childRows(index, "fields")`, kept up to date with its row.
//
//     Q_PROPERTY(FormRowsModel *categoryRows READ categoryRows CONSTANT)
//     connect(this, &State::changed, this, [this] { categoryRows_.setRows(categories()); });
//
//     Repeater { model: root.form.categoryRows; delegate: Item { required property var modelData; … } }

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class FormRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the state of a form")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // `keyField`: the row field that names a row (its rows then follow
    // their keys); empty, a row is its position.
    explicit FormRowsModel(QObject *parent = nullptr, QString keyField = QString());

    void setRows(const QVariantList &rows);
    const QVariantList &rows() const { return rows_; }
    int count() const { return int(rows_.size()); }

    // The list `field` of the row at `row` as a model of its own, keyed by
    // `keyField`; it follows the row while the row stays (then empties).
    Q_INVOKABLE FormRowsModel *childRows(int row, const QString &field, const QString &keyField = QString());

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::UserRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The same value of the same type, maps and lists compared entry by
    // entry (QVariant's own comparison takes "1" for 1 and "true" for true).
    static bool sameValue(const QVariant &a, const QVariant &b);

Q_SIGNALS:
    void countChanged();

private:
    bool sameRow(const QVariant &a, const QVariant &b) const;
    QString rowKey(const QVariant &row, qsizetype position) const;
    void updateChildren();

    struct Child {
        QString rowKey;
        QString field;
        FormRowsModel *rows = nullptr;
    };

    QString keyField_;
    QVariantList rows_;
    QList<Child> children_;
};
