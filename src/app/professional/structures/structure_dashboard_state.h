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
#include "foundation/moneystep/money_step.h"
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
    // The dialog's own reads (the PIN status, the balance) or its money step
    // run.
    Q_PROPERTY(bool fundingBusy READ fundingBusy NOTIFY changed)
    // The funding's money step: its outcome told in the dialog (at the
    // amount, else beside its button) and its receipt once funded.
    Q_PROPERTY(MoneyStepOutcome *fundingOutcome READ fundingOutcome CONSTANT)
    // The amount's own refusal (the owner's balance as last read).
    Q_PROPERTY(QString fundingAmountError READ fundingAmountError NOTIFY changed)
    // What the amount field says: that refusal as typed, else the step's
    // refusal at the amount. One text.
    Q_PROPERTY(QString fundingFieldError READ fundingFieldError NOTIFY changed)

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
    // What the funding's step told last in the dialog, wherever it stands
    // (its success is the page's message).
    QString fundingError() const
    {
        return fundingOutcome_->tone() == OperationFeedbackTone::Success ? QString() : fundingOutcome_->text();
    }
    bool fundingBusy() const { return funding_.busy || fundingOutcome_->busy(); }
    QString fundingAmountError() const;
    QString fundingFieldError() const;
    MoneyStepOutcome *fundingOutcome() const { return fundingOutcome_; }
    // Tests answer the funding's review (a review confirmed when none).
    using ReviewScript = std::function<QCoro::Task<bool>(OperationReview)>;
    void scriptFundingReview(ReviewScript review) { reviewScript_ = std::move(review); }

    // The first frame: loads the dashboard when none is held.
    Q_INVOKABLE void start();
    // The page is shown again (back from an operation, or from another tab):
    // its figures are read again, since a money step may have moved them.
    // Nothing before the first load has started.
    Q_INVOKABLE void reshown();
    Q_INVOKABLE virtual void refresh();
    Q_INVOKABLE void retry();
    // "Debiter mon compte": the funding's money step (fundingTask), from
    // the amount's checks to its receipt.
    Q_INVOKABLE void submitFunding();

    QCoro::Task<void> loadTask(bool force);
    QCoro::Task<void> fundingTask();

Q_SIGNALS:
    void changed();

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
    // receives, and the owner's account it debits.
    QString fundedName() const;
    // The owner who pays (his name), and his account the funding debits.
    QString ownerName() const;
    QString ownAccountText() const;
    // The owner's structures to switch between, named `unnamed` when they
    // have no name; none while there are fewer than two.
    QVariantList choices(const QString &unnamed) const;
    // The agent's own choice of the structure to work for.
    void choose(const QString &id);
    // A draft selected elsewhere (a registration, the onboarding's tiles)
    // does not take the desk over: while the agent has not chosen here, the
    // page works for an active structure of his when the selection is not one.
    void keepActiveSelection();
    // The funding dialog opens for the structure of `row`, with nothing
    // told: the owner's balance its amount is held to is read again.
    void openFundingFor(const OrderedJson &row);

    // ---- where the dashboards differ
    // The exact amount of the typed text, or none with `*refusal` said.
    virtual std::optional<QString> exactFundingAmount(QString *refusal) const = 0;
    // The funding went through, its dialog is closed and its receipt
    // offered by the outcome.
    virtual void fundingDone() = 0;

    const WalletDesk::Structure kind_;
    PaymentHolders holders_;
    PinAsk askPin_;
    Clock clock_;
    QString tab_ = QStringLiteral("overview");
    StructureFundingForm funding_;

private:
    void followReset();
    // The PIN status read again when not known, before the review: none
    // when known, else the refusal that stops the step.
    QCoro::Task<std::optional<MoneyStepRefusal>> pinStatusKnown();
    // The owner has a transaction PIN, which the funding asks.
    bool ownerHasPin() const;

    MoneyStepOutcome *fundingOutcome_ = nullptr;
    // Built with a test's PIN dialog: its review is the test's too.
    bool scripted_ = true;
    ReviewScript reviewScript_;

    bool started_ = false;
    bool chosenHere_ = false;
    qint64 generation_ = 0;
};
