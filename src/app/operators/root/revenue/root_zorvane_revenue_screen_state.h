#pragma once

// The report of the fees the platform collected and how each was shared:
// per currency, per kind of operation, per partner entity, and the latest
// revenue lines, read through the root holder.

#include "revenue_page_state.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>

class RootZorvaneRevenueScreenState : public RevenuePageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY changed)
    Q_PROPERTY(QString reportLine READ reportLine NOTIFY changed)
    // Cards: [{key, title, date, facts, breakdown}]
    Q_PROPERTY(QVariantList summary READ summary NOTIFY changed)
    Q_PROPERTY(QVariantList operations READ operations NOTIFY changed)
    Q_PROPERTY(QVariantList entities READ entities NOTIFY changed)
    Q_PROPERTY(QVariantList recent READ recent NOTIFY changed)

public:
    explicit RootZorvaneRevenueScreenState(QObject *parent = nullptr);
    RootZorvaneRevenueScreenState(AuthProvider *auth, RootProvider *root, HttpClient *client, QObject *parent = nullptr);

    // `success` not false and the four lists present.
    static bool acceptable(const QVariantMap &report);

    bool hasReport() const { return report_.has_value(); }
    QString reportLine() const;
    QVariantList summary() const;
    QVariantList operations() const;
    QVariantList entities() const;
    QVariantList recent() const;

protected:
    void clear() override { report_.reset(); }
    QCoro::Task<void> load(bool silent) override;

private:
    std::optional<QVariantMap> report_;
};
