#pragma once

// The review of a change proposed by one root, as the second root reads it
// before deciding: from the approval's parsed payload, one of seven layouts
// (residence for votes, revenue activation, personnel payroll, pre-launch
// reset, reserved accounts, account mandate, or the field-by-field
// comparison), each a card with a title, a subtitle and its rows. Nothing
// here sends anything.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// A proposed change of the company accounts' fee policy, read from its
// payload; none unless every part of it reads.
struct CompanyFeePolicyReview {
    std::optional<QDateTime> previousEffectiveAt;
    bool previousZeroTariff = false;
    QDateTime proposedEffectiveAt;
    bool proposedZeroTariff = false;
    QString reason;
};
std::optional<CompanyFeePolicyReview> readCompanyFeePolicyReview(const QVariant &payload);
// A policy time as a Kinshasa date, followed by " (Kinshasa)".
QString formatAccountPolicyDate(const QDateTime &time);

namespace RootChangeReview {

enum class Layout { none, residence, revenueActivation, payroll, prelaunchReset, reservedAccounts, mandate, comparison };

// One row of a card: a text (`bold` or `selectable` when asked), or a gap
// of `gap` points.
struct Row {
    QString text;
    bool bold = false;
    bool selectable = false;
    int gap = 0;
};

struct Card {
    Layout layout = Layout::none;
    QString title;
    QString subtitle;
    QList<Row> rows;
};

// A complete residence-for-votes payload.
bool canReviewVoteResidence(const QVariant &value);
Card build(const QVariantMap &payload);
// The rows of a pre-launch reset plan.
QList<Row> prelaunchResetRows(const QVariantMap &payload);
// The rows of the fee-policy panel.
QList<Row> feePolicyRows(const CompanyFeePolicyReview &review);

} // namespace RootChangeReview

// What RootChangeReview.qml shows of one payload.
class RootChangeReviewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap payload READ payload WRITE setPayload NOTIFY changed)
    // "none", "residence", "revenueActivation", "payroll", "prelaunchReset",
    // "reservedAccounts", "mandate" or "comparison".
    Q_PROPERTY(QString layout READ layout NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // [{text, bold, selectable, gap}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit RootChangeReviewState(QObject *parent = nullptr);

    QVariantMap payload() const { return payload_; }
    void setPayload(const QVariantMap &payload);
    QString layout() const;
    bool shown() const { return card_.layout != RootChangeReview::Layout::none; }
    QString title() const { return card_.title; }
    QString subtitle() const { return card_.subtitle; }
    QVariantList rows() const;

    Q_INVOKABLE static bool canReviewVoteResidence(const QVariant &value);

Q_SIGNALS:
    void changed();

private:
    QVariantMap payload_;
    RootChangeReview::Card card_;
};

// The rows of a pre-launch reset plan (PrelaunchResetReview.qml).
class PrelaunchResetReviewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap payload READ payload WRITE setPayload NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit PrelaunchResetReviewState(QObject *parent = nullptr);
    QVariantMap payload() const { return payload_; }
    void setPayload(const QVariantMap &payload);
    QVariantList rows() const;

Q_SIGNALS:
    void changed();

private:
    QVariantMap payload_;
};

// The rows of the company fee-policy panel, from an approval's payload
// (CompanyFeePolicyReviewPanel.qml); no row when the payload does not read.
class CompanyFeePolicyReviewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap payload READ payload WRITE setPayload NOTIFY changed)
    Q_PROPERTY(bool readable READ readable NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit CompanyFeePolicyReviewState(QObject *parent = nullptr);
    QVariantMap payload() const { return payload_; }
    void setPayload(const QVariantMap &payload);
    bool readable() const;
    QVariantList rows() const;

Q_SIGNALS:
    void changed();

private:
    QVariantMap payload_;
};
