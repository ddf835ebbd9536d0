#pragma once

// The editor of the priority tiles: the chosen ids in order (moved, removed,
// added up to eight) and whether the default order was restored. The home
// page's state makes one per opening and reads its result on saving.

#include "service_catalog.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class DashboardServiceEditorState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Ouvert par l’accueil")
    // {id, label, icon, outlined, color, position, first, last}
    Q_PROPERTY(QVariantList selectedRows READ selectedRows NOTIFY changed)
    // {id, label, icon, outlined, color}: offered services not chosen.
    Q_PROPERTY(QVariantList otherRows READ otherRows NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(int limit READ limit CONSTANT)
    Q_PROPERTY(bool full READ full NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool reset READ reset NOTIFY changed)

public:
    DashboardServiceEditorState(QList<ZorvaneServiceEntry> offered, QStringList selected, QObject *parent = nullptr);

    QVariantList selectedRows() const;
    QVariantList otherRows() const;
    int count() const { return int(selected_.size()); }
    int limit() const;
    bool full() const { return count() >= limit(); }
    QString countText() const;
    bool reset() const { return reset_; }
    const QStringList &selectedIds() const { return selected_; }

    Q_INVOKABLE void move(const QString &id, int step);
    Q_INVOKABLE void remove(const QString &id);
    Q_INVOKABLE void add(const QString &id);
    Q_INVOKABLE void restoreDefaults();

Q_SIGNALS:
    void changed();

private:
    const ZorvaneServiceEntry *entry(const QString &id) const;

    QList<ZorvaneServiceEntry> offered_;
    QStringList selected_;
    bool reset_ = false;
};
