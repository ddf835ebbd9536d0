#pragma once

// The activation plan of the revenue accounts 21–50 as the service
// previews it, read for display and checked whole before a proposal may be
// made.

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace RevenueActivation {

inline const QString planFormat = QStringLiteral("zorvane.revenue-activation.v3");

// "001" and the slot padded to twelve digits.
QString slotNumber(int slot);
// True only for a complete and consistent plan: thirty accounts 21–50,
// thirty-six routes on eighteen known revenue codes in USD and CDF over
// the accounts 21–38, the accounts 39–50 kept as reserves.
bool isReviewable(const QVariantMap &preview);

} // namespace RevenueActivation

// What the plan's view shows: one line per account and per route.
class RevenueActivationReviewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap preview READ preview WRITE setPreview NOTIFY changed)
    // [{title, text}]
    Q_PROPERTY(QVariantList accountLines READ accountLines NOTIFY changed)
    Q_PROPERTY(QVariantList routeLines READ routeLines NOTIFY changed)
    Q_PROPERTY(bool reviewable READ reviewable NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)

public:
    explicit RevenueActivationReviewState(QObject *parent = nullptr);

    QVariantMap preview() const { return preview_; }
    void setPreview(const QVariantMap &preview);
    QVariantList accountLines() const;
    QVariantList routeLines() const;
    bool reviewable() const { return RevenueActivation::isReviewable(preview_); }
    QString summary() const;

Q_SIGNALS:
    void changed();

private:
    QVariantMap preview_;
};
