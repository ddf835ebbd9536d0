#pragma once

// The activation plan of the revenue accounts 21–50 as the service
// previews it, read for display and checked whole before a proposal may be
// made.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace RevenueActivation {

inline const QString planFormat = QStringLiteral("zorvane.revenue-activation.v3");

// "001" and the slot padded to twelve digits.
QString slotNumber(int slot);
// True only for a complete and consistent plan: thirty accounts 21–50,
// thirty-six routes on eighteen known revenue codes in USD and CDF over
// the accounts 21–38, the accounts 39–50 kept as reserves.
bool isReviewable(const QVariantMap &preview);
// A text, not blank once trimmed, of at most `maximum` UTF-16 units and
// without control characters (U+0000–U+001F, U+007F).
bool textRule(const QVariant &value, int maximum = 160);
// A version: a whole number of 0 or more, or a text of digits within 64 bits.
std::optional<qint64> version(const QVariant &value);

} // namespace RevenueActivation

// What the plan's view shows: one line per account and per route.
class RevenueActivationReviewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap preview READ preview WRITE setPreview NOTIFY changed)
    // [{title, value, lines}], only for a reviewable plan.
    Q_PROPERTY(QVariantList accountRows READ accountRows NOTIFY changed)
    Q_PROPERTY(QVariantList routeRows READ routeRows NOTIFY changed)
    Q_PROPERTY(bool reviewable READ reviewable NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // "Motif : …", or empty.
    Q_PROPERTY(QString reasonText READ reasonText NOTIFY changed)

public:
    explicit RevenueActivationReviewState(QObject *parent = nullptr);

    QVariantMap preview() const { return preview_; }
    void setPreview(const QVariantMap &preview);
    QVariantList accountRows() const;
    QVariantList routeRows() const;
    bool reviewable() const { return RevenueActivation::isReviewable(preview_); }
    QString statusText() const;
    QString reasonText() const;

Q_SIGNALS:
    void changed();

private:
    QVariantMap preview_;
};
