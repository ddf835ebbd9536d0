#pragma once

// "Structures en attente": the first 50 structures whose file waits for a
// decision, their file's amounts, and the approval or rejection of each.
// A decision already sent for a structure cannot be sent again while it
// runs; the outcome shows in the root message dialog, and an accepted
// decision reads the queue again.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class RootAgenciesPendingScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    // The root message dialog: {title, message, icon, tone}; empty when closed.
    Q_PROPERTY(QVariantMap dialog READ dialog NOTIFY changed)

public:
    explicit RootAgenciesPendingScreenState(QObject *parent = nullptr);
    ~RootAgenciesPendingScreenState() override;

    bool loading() const { return loading_; }
    // "Aucune structure en attente", "1 structure en attente", "3 structures en attente".
    QString totalText() const
    {
        if (total_ <= 0)
            return QStringLiteral("Aucune structure en attente");
        return QString::number(total_) + (total_ > 1 ? QStringLiteral(" structures en attente") : QStringLiteral(" structure en attente"));
    }
    QVariantList cards() const;
    QVariantMap dialog() const { return dialog_; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void approve(const QString &agencyId);
    Q_INVOKABLE void reject(const QString &agencyId);
    Q_INVOKABLE bool isDeciding(const QString &agencyId) const { return deciding_.contains(agencyId); }
    Q_INVOKABLE void closeDialog();
    // The file sheet: name, owner line and the three amounts.
    Q_INVOKABLE QVariantMap file(const QString &agencyId) const;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> decide(QString agencyId, bool approval);

    bool loading_ = true;
    qint64 total_ = 0;
    QList<OrderedJson> structures_;
    QVariantMap dialog_;
    QSet<QString> deciding_;
};
