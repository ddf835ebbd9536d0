#pragma once

// The root's page of the reserved accounts: for the chosen step (the
// reorganisation of the reserved references, the five cash points at
// Bunia, the reset before launch) the service's preview of the plan, why a
// proposal is blocked, and the submission of that very plan to a second
// root, confirmed then sent with the transaction PIN. Nothing is applied
// here. A proposal counts as recorded only when the service says it waits
// for a second root and applied nothing; any other answer clears the
// preview, so the check is read again before another try.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace ReservedAccountSteps {

// {key, label, format} of the three steps, in the selector's order.
QVariantList steps();
// The body's `data` when it is an object, else the body when it is an
// object, else an empty object.
OrderedJson data(const OrderedJson &body);
// One line per blocker: an object's message, reason or code (or "Contrôle
// non satisfait"), any other value's text; none when not a list.
QStringList blockerLines(const OrderedJson &blockers);
// The proposal body of the step, from the preview and the PIN typed.
OrderedJson proposalBody(const QString &step, const OrderedJson &preview, const QString &pin);
// Whether the preview holds what a proposal of the step sends back.
bool canSendPlan(const QString &step, const OrderedJson &preview);
// Whether the answer says the proposal waits for a second root.
bool recorded(const OrderedJson &answer);

} // namespace ReservedAccountSteps

class RootReservedAccountsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(QVariantList steps READ steps CONSTANT)
    Q_PROPERTY(QString step READ step NOTIFY changed)
    Q_PROPERTY(int stepIndex READ stepIndex NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY changed)
    Q_PROPERTY(bool prelaunch READ prelaunch NOTIFY changed)
    // The preview, with `format` set to the step's for the review.
    Q_PROPERTY(QVariantMap plan READ plan NOTIFY changed)
    Q_PROPERTY(bool blocked READ blocked NOTIFY changed)
    Q_PROPERTY(QStringList blockerLines READ blockerLines NOTIFY changed)
    Q_PROPERTY(bool submitted READ submitted NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)

public:
    explicit RootReservedAccountsScreenState(QObject *parent = nullptr);
    ~RootReservedAccountsScreenState() override;

    bool allowed() const;
    QVariantList steps() const { return ReservedAccountSteps::steps(); }
    QString step() const { return step_; }
    int stepIndex() const;
    bool loading() const { return loading_; }
    QString error() const { return error_; }
    bool hasPreview() const { return preview_.isObject(); }
    bool prelaunch() const { return step_ == u"prelaunch-reset"; }
    QVariantMap plan() const;
    bool blocked() const { return hasPreview() && preview_.value(u"eligible") != OrderedJson(true); }
    QStringList blockerLines() const;
    bool submitted() const { return submitted_; }
    bool canSubmit() const { return !loading_ && !submitted_ && preview_.value(u"eligible") == OrderedJson(true); }

    Q_INVOKABLE void selectStep(const QString &step);
    Q_INVOKABLE void reload();
    Q_INVOKABLE void submit();
    // The confirmation dialog's answer.
    Q_INVOKABLE void answerConfirmation(bool yes);

    QCoro::Task<void> load();
    QCoro::Task<void> propose();

Q_SIGNALS:
    void changed();
    void confirmationRequested(const QString &title, const QString &text);
    void confirmationAnswered(bool yes);

private:
    void viewerChanged();
    bool isCurrent(quint64 generation, const QString &user) const;

    QString user_;
    bool seen_ = false;
    QString step_ = QStringLiteral("financial-layout");
    OrderedJson preview_;
    QString error_;
    quint64 generation_ = 0;
    bool loading_ = false;
    bool submitted_ = false;
};
