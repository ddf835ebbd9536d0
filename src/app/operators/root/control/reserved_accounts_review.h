#pragma once

// The read-only reading of a reserved-accounts plan (the reorganisation of
// the 1 000 reserved accounts, or the five cash points at Bunia): its
// heading and texts, the counts of its consequences, one entry per account
// it changes and one per identity it touches, and its motive. Every key is
// optional; each missing value has its own fallback.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace ReservedAccounts {

bool isBusinessSetup(const QVariantMap &plan);
QString heading(const QVariantMap &plan);
// The plan's texts under the heading.
QStringList introduction(const QVariantMap &plan);
// "label : value" for each count present, in the plan's order of labels.
QStringList summaryLines(const QVariantMap &plan);
// One entry per changed account: `title`, `subtitle` and `lines`.
QVariantList accounts(const QVariantMap &plan);
// One entry per touched identity: `title` and `description`.
QVariantList identities(const QVariantMap &plan);
// "Motif : …", or empty.
QString reasonLine(const QVariantMap &plan);

} // namespace ReservedAccounts

class ReservedAccountsReviewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap plan READ plan WRITE setPlan NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QStringList introduction READ introduction NOTIFY changed)
    Q_PROPERTY(QStringList summaryLines READ summaryLines NOTIFY changed)
    Q_PROPERTY(QVariantList accounts READ accounts NOTIFY changed)
    Q_PROPERTY(QVariantList identities READ identities NOTIFY changed)
    Q_PROPERTY(QString reasonLine READ reasonLine NOTIFY changed)

public:
    using QObject::QObject;
    QVariantMap plan() const { return plan_; }
    void setPlan(const QVariantMap &plan);
    QString heading() const { return ReservedAccounts::heading(plan_); }
    QStringList introduction() const { return ReservedAccounts::introduction(plan_); }
    QStringList summaryLines() const { return ReservedAccounts::summaryLines(plan_); }
    QVariantList accounts() const { return ReservedAccounts::accounts(plan_); }
    QVariantList identities() const { return ReservedAccounts::identities(plan_); }
    QString reasonLine() const { return ReservedAccounts::reasonLine(plan_); }

Q_SIGNALS:
    void changed();

private:
    QVariantMap plan_;
};
