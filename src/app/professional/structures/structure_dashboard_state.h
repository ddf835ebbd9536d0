#pragma once

// What the agency's and the cash point's dashboards share: the holders they
// read (the selected structure of their kind and its dashboard, both held
// by the wallet holder's desk), the tab, the loads (again when the holder
// is reset under an open page), the switch between the owner's structures
// and the funding step from the owner's own wallet, confirmed with the PIN.
// Each dashboard shows its own figures and says through the hooks below how
// it checks the amount and what it shows once the funding went through.

#include "structure_funding.h"

#include "client/json/ordered_json.h"
#include "personal/payments/payment_context.h"
#include "foundation/wallet/wallet_desk.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class StructureDashboard;

class StructureDashboardState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // The funding dialog.
    Q_PROPERTY(bool fundingOpen READ fundingOpen NOTIFY changed)
    Q_PROPERTY(QString fundingAmount READ fundingAmount WRITE setFundingAmount NOTIFY changed)
    Q_PROPERTY(QString fundingCurrency READ fundingCurrency WRITE setFundingCurrency NOTIFY changed)
    Q_PROPERTY(QString fundingAccount READ fundingAccount NOTIFY changed)
    Q_PROPERTY(QString fundingReference READ fundingReference NOTIFY changed)
    Q_PROPERTY(QString fundingError READ fundingError NOTIFY changed)
    Q_PROPERTY(bool fundingBusy READ fundingBusy NOTIFY changed)
    // The amount's own refusal, shown at the field (the owner's balance).
    Q_PROPERTY(QString fundingAmountError READ fundingAmountError NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;

    ~StructureDashboardState() override;

    const QString &tab() const { return tab_; }
    void setTab(const QString &tab);
    bool loading() const;
    QString errorText() const;

    bool fundingOpen() const { return funding_.open; }
    const QString &fundingAmount() const { return funding_.amount; }
    void setFundingAmount(const QString &text);
    const QString &fundingCurrency() const { return funding_.currency; }
    virtual void setFundingCurrency(const QString &currency) = 0;
    const QString &fundingAccount() const { return funding_.account; }
    const QString &fundingReference() const { return funding_.reference; }
    const QString &fundingError() const { return funding_.error; }
    bool fundingBusy() const { return funding_.busy; }
    QString fundingAmountError() const;

    // The first frame: loads the dashboard when none is held.
    Q_INVOKABLE void start();
    // The page is shown again (back from an operation, or from another tab):
    // its figures are read again, since a money step may have moved them.
    // Nothing before the first load has started.
    Q_INVOKABLE void reshown();
    Q_INVOKABLE virtual void refresh();
    Q_INVOKABLE void retry();
    // "Débiter mon compte": the amount is checked, then its review is asked
    // (fundingReviewRequested); the PIN comes only once the review is
    // confirmed (answerFundingReview(true)), then fundingTask sends.
    Q_INVOKABLE void submitFunding();
    Q_INVOKABLE void answerFundingReview(bool confirmed);

    QCoro::Task<void> loadTask(bool force);
    QCoro::Task<void> fundingTask();

Q_SIGNALS:
    void changed();
    // The funding sent under `operationKey` failed: its reason stands in
    // the dialog, beside the button pressed, and nowhere else.
    void fundingFailed(const QString &operationKey);
    // The review of the funding about to be sent, as { label, value } rows.
    void fundingReviewRequested(const QVariantList &rows);

protected:
    // The application's holders, the PIN dialog and the system clock.
    StructureDashboardState(WalletDesk::Structure kind, QObject *parent);
    StructureDashboardState(WalletDesk::Structure kind, PaymentHolders holders, PinAsk askPin, Clock clock,
                            QObject *parent);

    // The desk's dashboard of this kind; null while none is held.
    const StructureDashboard *dashboard() const;
    bool hasDashboard() const { return dashboard() != nullptr; }
    // The desk's selection of this kind (empty without one), and its row
    // in the desk's list (an empty object without one).
    QString selectedId() const;
    OrderedJson selectedRow() const;
    // The selected structure's name, as the funding's review names who
    // receives, and the review's figures as its PIN card restates them.
    QString fundedName() const;
    QString fundingRestated(const QString &amount) const;
    // The owner's structures to switch between, named `unnamed` when they
    // have no name; none while there are fewer than two.
    QVariantList choices(const QString &unnamed) const;
    // The agent's own choice of the structure to work for.
    void choose(const QString &id);
    // A draft selected elsewhere (a registration, the onboarding's tiles)
    // does not take the desk over: while the agent has not chosen here, the
    // page works for an active structure of his when the selection is not one.
    void keepActiveSelection();
    // The funding dialog opens: the owner's balance its amount is held to
    // is read again.
    void readOwnBalance();

    // ---- where the dashboards differ
    // The exact amount of the typed text, or none with `*refusal` said.
    virtual std::optional<QString> exactFundingAmount(QString *refusal) const = 0;
    // The funding went through and its dialog is closed.
    virtual void fundingDone(const QString &operationKey) = 0;

    const WalletDesk::Structure kind_;
    PaymentHolders holders_;
    PinAsk askPin_;
    Clock clock_;
    QString tab_ = QStringLiteral("overview");
    StructureFundingForm funding_;

private:
    void followReset();
    // The exact amount to send, or none with `*refusal` said.
    std::optional<QString> checkedFundingAmount(QString *refusal) const;

    // The opening of the dialog whose review is awaited, if any.
    std::optional<qint64> reviewing_;

    bool started_ = false;
    bool chosenHere_ = false;
    qint64 generation_ = 0;
};
