/*
 * Drives the rent pages: the list of agreements for one role, or a single agreement with its
 * installments, as isDetail() decides. loadPage fills the records, and the getters turn them into
 * values for the view. Decisions, payments and invitations start from those records and work on
 * copies, because a reload can replace them while a request is pending. After a wait, the code
 * checks that the page still exists and its scope is current before it touches members. A decision
 * ends in a reload, whereas a payment replaces the paid row in place.
 */
#include "personal/rentals/rentals_screen_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "widgets/page_told_outcome.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "client/outcomes/operation_feedback_key.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "personal/rentals/rental_invitation_state.h"
#include "personal/rentals/rental_service.h"
#include "foundation/shell/exact_money.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/operation_feedback_host.h"
#include "widgets/operation_feedback_notice.h"

#include <QTimer>

#include <stdexcept>

namespace {

QString money(const QString &amount, const QString &currency)
{
    return financialMoneyText(amount, currency);
}

} // namespace

RentalsScreenState::RentalsScreenState(QObject *parent)
    : RentalsScreenState(BookingContext::fromApp(), parent)
{
}

RentalsScreenState::RentalsScreenState(BookingContext context, QObject *parent)
    : BookingPageState(std::move(context), SessionStamp::authGeneration, genericText, parent)
    , outcome_(new MoneyStepOutcome(this))
{
    // Uses the base's context_, because the constructor parameter of nearly the same name has been
    // moved from by now.
    outcome_->setContext(context_);
    connect(outcome_, &MoneyStepOutcome::changed, this, &RentalsScreenState::changed);
}

RentalsScreenState::~RentalsScreenState()
{
    // Called while this class's own members still exist; they are destroyed as soon as this
    // destructor has returned.
    leave();
}

// Returns the page to its starting state. Dropping the decision keys means the next decision gets
// a new one, and clearing roleSettled_ lets the next load choose between landlord and tenant
// again.
void RentalsScreenState::clearPage()
{
    closeInvitation();
    rows_.clear();
    agreement_.reset();
    installments_.clear();
    decisionKeys_.clear();
    role_ = RentalRole::landlord;
    roleSettled_ = false;
}

// Creates the service on first use and keeps it for later calls; clearPage leaves it alone. decide
// and payInstallment hold its address across waits, so service_ must not be replaced while the
// page lives. context_.client has to be set before the first call.
RentalService &RentalsScreenState::service()
{
    if (!service_)
        service_ = std::make_unique<RentalService>(*context_.client);
    return *service_;
}

QVariantList RentalsScreenState::rows() const
{
    QVariantList out;
    for (const RentalAgreement &a : rows_) {
        out << QVariantMap{
            {QStringLiteral("rentalId"), a.rentalId},
            {QStringLiteral("title"), a.unitLabel},
            {QStringLiteral("party"), a.myRole == RentalRole::landlord ? a.tenantName : a.landlordName},
            {QStringLiteral("line"), RentalWords::statusLabel(a.status) + QStringLiteral(" · ") + money(a.amount, a.currency)
                                         + QStringLiteral("/mois")}};
    }
    return out;
}

QString RentalsScreenState::emptyText() const
{
    // Stays silent while loading and after an error, because an empty list does not yet mean there
    // is nothing to show.
    if (loading_ || error_ || !rows_.isEmpty())
        return QString();
    return role_ == RentalRole::landlord ? QStringLiteral("Aucun dossier de loyer créé.")
                                         : QStringLiteral("Aucune invitation de loyer reçue.");
}

// An empty map when no agreement is loaded. The "end" entry is present even without an end month,
// as an empty string, so the view can test its text and need not test for the key.
QVariantMap RentalsScreenState::card() const
{
    if (!agreement_)
        return {};
    const RentalAgreement &a = *agreement_;
    QVariantMap card{
        {QStringLiteral("unitLabel"), a.unitLabel},
        {QStringLiteral("status"), RentalWords::statusLabel(a.status)},
        {QStringLiteral("landlord"), QStringLiteral("Propriétaire : ") + a.landlordName},
        {QStringLiteral("tenant"), QStringLiteral("Locataire : ") + a.tenantName},
        {QStringLiteral("account"), QStringLiteral("Compte bénéficiaire : ") + BookingRules::receivingAccountLabel(a.receivingAccountMasked)},
        {QStringLiteral("rent"), money(a.amount, a.currency) + QStringLiteral(" par mois · le ") + QString::number(a.dueDay)},
        {QStringLiteral("start"), QStringLiteral("Début : ") + BookingRules::monthLabel(a.startsMonth)},
        {QStringLiteral("end"), a.endMonth ? QStringLiteral("Dernier mois : ") + BookingRules::monthLabel(*a.endMonth)
                                           : QString()}};
    return card;
}

bool RentalsScreenState::canAnswer() const
{
    return agreement_ && agreement_->myRole == RentalRole::tenant && agreement_->status == RentalStatus::pendingAcceptance;
}

// One action, RentalAction::end, has two wordings: closing an active agreement or withdrawing an
// invitation not yet accepted. decide makes the same distinction in its question. An empty label
// means that there is nothing to end, which covers tenants as well as declined and ended
// agreements.
QString RentalsScreenState::endLabel() const
{
    if (!agreement_ || agreement_->myRole != RentalRole::landlord)
        return QString();
    if (agreement_->status == RentalStatus::active)
        return QStringLiteral("Terminer le dossier");
    if (agreement_->status == RentalStatus::pendingAcceptance)
        return QStringLiteral("Retirer l’invitation");
    return QString();
}

// An ended agreement with an end month still shows its installments, since unpaid ones remain
// payable; a pending one without an end month shows none. loadPage uses the same condition to
// decide whether to fetch them, so change both together.
bool RentalsScreenState::showInstallments() const
{
    return agreement_ && (agreement_->status == RentalStatus::active || agreement_->endMonth);
}

// Builds one map per installment, in list order. The index in it is what the view hands back to
// pay(), so it is only meaningful for the list as it stood when these values were made.
QVariantList RentalsScreenState::installmentValues() const
{
    QVariantList out;
    const bool tenant = agreement_ && agreement_->myRole == RentalRole::tenant;
    for (int i = 0; i < installments_.size(); ++i) {
        const RentInstallment &r = installments_.at(i);
        // Stays an invalid QVariant unless the installment is paid, has a reference and
        // ConfirmedReceipt::create accepts the data. The view can take an invalid value as no
        // receipt to offer.
        QVariant receipt;
        if (r.status == RentInstallmentStatus::paid && r.reference) {
            std::vector<OrderedJson> references{OrderedJson(*r.reference)};
            // A paid installment may lack paid_at; the receipt is then attempted without a date.
            const std::optional<QDateTime> at =
                r.paidAt ? ConfirmedReceipt::parseDate(*r.paidAt) : std::optional<QDateTime>();
            const std::optional<ConfirmedReceipt> made = ConfirmedReceipt::create(
                OrderedJson(r.amount), true, OrderedJson(r.currency), at, references, QStringLiteral("Paiement de loyer"));
            if (made)
                receipt = QVariant::fromValue(*made);
        }
        out << QVariantMap{
            {QStringLiteral("index"), i},
            {QStringLiteral("month"), BookingRules::monthLabel(r.period)},
            {QStringLiteral("line"), BookingRules::dateLabel(r.dueOn) + QStringLiteral(" · ") + money(r.amount, r.currency)},
            {QStringLiteral("status"), RentalWords::installmentLabel(r.status)},
            {QStringLiteral("reference"), BookingRules::shownReference(r.reference).isEmpty()
                                               ? QString()
                                               : QStringLiteral("Référence : ") + BookingRules::shownReference(r.reference)},
            {QStringLiteral("paidLine"), r.paidAt ? QStringLiteral("Payé le ") + BookingRules::dateLabel(*r.paidAt) : QString()},
            {QStringLiteral("receipt"), receipt},
            {QStringLiteral("canPay"), tenant && r.canPay}};
    }
    return out;
}

// The route inside the app, without the /v1 prefix of RentalService::rentalPath; the two are not
// interchangeable.
QString RentalsScreenState::rentalRoute(const QString &rentalId) const
{
    return QStringLiteral("/rentals/") + encodedPathSegment(rentalId);
}

void RentalsScreenState::selectRole(int role)
{
    // The view passes a plain int. Any value other than the tenant's counts as landlord, so an
    // unexpected number cannot produce an invalid role.
    const RentalRole chosen = role == int(RentalRole::tenant) ? RentalRole::tenant : RentalRole::landlord;
    // Set before the early return on purpose: choosing the role already shown is still a choice,
    // and it stops loadPage from switching to the tenant list by itself.
    roleSettled_ = true;
    if (chosen == role_)
        return;
    role_ = chosen;
    // The old role's rows go before the new load, so they are not shown under the new role.
    rows_.clear();
    roleChosen();
}

// Loads the first page, or the next one when append is true. After each wait still() is asked
// before any member is touched, because the page may have been left or changed meanwhile; a new
// co_await here needs the same check.
QCoro::Task<void> RentalsScreenState::loadPage(bool append, QString actor, std::function<bool()> still)
{
    if (!isDetail()) {
        // The rows already held give the next offset: with 30 loaded, the next request starts at
        // 30.
        const int offset = append ? int(rows_.size()) : 0;
        QCoro::Task<RentalPage<RentalAgreement>> listing = service().list(actor, role_, offset);
        RentalPage<RentalAgreement> page = co_await std::move(listing);
        if (!still())
            co_return;
        // Applies only to a first page whose role nobody has chosen. If the landlord list is empty
        // and the tenant list has two rows, role_ becomes tenant and those two rows are shown. If
        // both are empty, the page stays on landlord with that role's empty text.
        if (!append && !roleSettled_ && role_ == RentalRole::landlord && page.rows.isEmpty()) {
            // Nothing as a landlord: a tenant opens on their own leases.
            QCoro::Task<RentalPage<RentalAgreement>> asTenant = service().list(actor, RentalRole::tenant, 0);
            RentalPage<RentalAgreement> tenantPage = co_await std::move(asTenant);
            if (!still())
                co_return;
            if (!tenantPage.rows.isEmpty()) {
                role_ = RentalRole::tenant;
                page = std::move(tenantPage);
            }
        }
        // Settled even when both lists were empty, so later reloads do not switch the role under
        // the user.
        roleSettled_ = true;
        takePage(rows_, page, append);
    } else {
        // Loading more installments reuses the agreement on the page and skips the detail request.
        // A fresh load, or an append with no agreement yet, reads it again.
        std::optional<RentalAgreement> agreement = agreement_;
        if (!append || !agreement) {
            QCoro::Task<RentalAgreement> reading = service().detail(actor, itemId());
            agreement = co_await std::move(reading);
            if (!still())
                co_return;
            // Tested before agreement_ is assigned, so an answer about another agreement never
            // replaces the one shown.
            if (agreement->rentalId != itemId())
                throw WalletException(genericText);
        }
        agreement_ = agreement;
        // Announced already here so that the card can appear while the installments are still
        // being fetched. The code below goes on with the local copy, not with agreement_.
        Q_EMIT changed();
        if (agreement->status == RentalStatus::active || agreement->endMonth) {
            const int offset = append ? int(installments_.size()) : 0;
            QCoro::Task<RentalPage<RentInstallment>> listing = service().installments(actor, agreement->rentalId, offset);
            RentalPage<RentInstallment> page = co_await std::move(listing);
            if (!still())
                co_return;
            takePage(installments_, page, append);
        } else {
            // No page is read on this branch, so the rows and hasMore_ left from an earlier state
            // have to be reset by hand.
            installments_.clear();
            hasMore_ = false;
        }
    }
}

// Starts the coroutine from a plain call. A QCoro task begins running at once and is not cancelled
// when its Task object is destroyed, so it can be dropped here.
void RentalsScreenState::startDecision(RentalAction action)
{
    QCoro::Task<void> deciding = decide(action);
    Q_UNUSED(deciding)
}

// Asks for confirmation, sends the action, shows the result and reloads. busy_ is set before the
// first wait, so a second click returns at the guard, and it stays set until settle() at the end.
QCoro::Task<void> RentalsScreenState::decide(RentalAction action)
{
    if (busy_ || loading_ || !agreement_ || !scopeCurrent())
        co_return;
    QPointer<RentalsScreenState> self(this);
    busy_ = true;
    Q_EMIT changed();
    // The copy fixes what is decided: the lines the user confirms and the version sent both come
    // from it, even if agreement_ changes while the question is open.
    const RentalAgreement agreement = *agreement_;
    const QString actor = BookingPageState::actor();
    QString title;
    QString confirm;
    QString success;
    switch (action) {
    case RentalAction::accept:
        title = QStringLiteral("Accepter ce dossier ?");
        confirm = QStringLiteral("Accepter");
        success = QStringLiteral("Dossier de loyer accepté.");
        break;
    case RentalAction::decline:
        title = QStringLiteral("Refuser cette invitation ?");
        confirm = QStringLiteral("Refuser");
        success = QStringLiteral("Invitation refusée.");
        break;
    case RentalAction::end:
        // Ending covers two cases with the same request. Only the wording differs, and it follows
        // the status as in endLabel.
        if (agreement.status == RentalStatus::pendingAcceptance) {
            title = QStringLiteral("Retirer cette invitation ?");
            confirm = QStringLiteral("Retirer l’invitation");
            success = QStringLiteral("Invitation retirée.");
        } else {
            title = QStringLiteral("Terminer ce dossier ?");
            confirm = QStringLiteral("Terminer le dossier");
            success = QStringLiteral("Dossier de loyer terminé.");
        }
        break;
    }
    QList<BookingReviewState::Line> lines{
        {QStringLiteral("Logement"), agreement.unitLabel},
        {QStringLiteral("Loyer mensuel"), money(agreement.amount, agreement.currency)},
        {QStringLiteral("Propriétaire"), agreement.landlordName},
        {QStringLiteral("Locataire"), agreement.tenantName},
        {QStringLiteral("Compte bénéficiaire"), BookingRules::receivingAccountLabel(agreement.receivingAccountMasked)},
        {QStringLiteral("Premier mois"), BookingRules::monthLabel(agreement.startsMonth)},
        {QStringLiteral("Jour d’échéance"), QStringLiteral("Le %1 du mois").arg(agreement.dueDay)}};
    // The note about the current month and unpaid installments concerns an agreement in force, so
    // it is left out when a pending invitation is withdrawn.
    if (action == RentalAction::end && agreement.status == RentalStatus::active)
        lines.append({QStringLiteral("Fin du dossier"),
                      QStringLiteral("Ce mois reste inclus. Les échéances non réglées restent payables.")});
    // self is tested first, because scopeCurrent() may not be called on a page that has been
    // destroyed.
    std::function<bool()> still = [self] { return self && self->scopeCurrent(); };
    QCoro::Task<bool> asking = review_->ask(title, confirm, lines, still);
    const bool confirmed = co_await std::move(asking);
    // The page can be destroyed while the question is open. From here on members are used, so this
    // test must come before them.
    if (!self)
        co_return;
    // The key belongs to an agreement, an action and a version. Accepting version 3 again after a
    // failure finds the same slot and reuses its key; once a reload brings version 4, the same
    // action gets a new one.
    const DecisionSlot slot{agreement.rentalId, int(action), agreement.version};
    if (confirmed && scopeCurrent()) {
        if (!decisionKeys_.contains(slot))
            decisionKeys_.insert(slot, PageToldOutcome::newKey(u"rental-decision"));
        // The notices' key; the client keeps the request's own.
        const QString key = decisionKeys_.value(slot);
        try {
            RentalService &rentals = service();
            QCoro::Task<RentalAgreement> deciding = OperationFeedbackKey::with(
                key, [&rentals, actor, agreement, action] { return rentals.decide(actor, agreement, action, QString()); });
            co_await std::move(deciding);
            // The request may have succeeded after the page was left. The result is then neither
            // announced nor reloaded here.
            if (self && scopeCurrent()) {
                notice(success, OperationFeedbackTone::Success, key);
                // The agreement in the answer is not used; a fresh load reads the agreement and
                // its installments together, so both reflect the decision.
                QCoro::Task<void> reloading = load(false);
                co_await std::move(reloading);
            }
        } catch (...) {
            // Captured first because the helpers below take the exception as a value. A failure
            // that definitive() accepts is shown as an error, any other as a warning.
            const std::exception_ptr failure = std::current_exception();
            if (self && scopeCurrent())
                notice(BookingRules::failureText(failure, genericText),
                       BookingRules::definitive(failure) ? OperationFeedbackTone::Error : OperationFeedbackTone::Warning,
                       key);
        }
    }
    // Reached after a refusal in the dialog and after a failure as well, so each path on which the
    // page survives frees it for the next action.
    if (self)
        settle();
}

// The view's index can be out of date after a reload, hence the range test. The row is passed by
// value, so a later change to installments_ does not affect the payment under way.
void RentalsScreenState::pay(int index)
{
    if (index < 0 || index >= installments_.size())
        return;
    QCoro::Task<void> paying = payInstallment(installments_.at(index));
    Q_UNUSED(paying)
}

QCoro::Task<void> RentalsScreenState::payInstallment(RentInstallment installment)
{
    // Repeats the conditions behind the view's canPay and adds the busy states, since the call may
    // arrive after the page has changed. outcome_ has its own busy state, which covers a payment
    // already in its steps.
    if (busy_ || loading_ || outcome_->busy() || !agreement_ || !scopeCurrent() || !installment.canPay
        || agreement_->myRole != RentalRole::tenant)
        co_return;
    const RentalAgreement agreement = *agreement_;
    // Clears the previous payment's outcome before a new one starts, so the two cannot be
    // confused.
    outcome_->dismiss();
    const std::optional<Payment> opened = openPayment(accountText, pinText);
    if (!opened)
        co_return;
    const QString actor = opened->actor;
    const QString sourceId = opened->sourceId;
    RentalService *rentals = &service();
    // payQuoted receives the three parts that are specific to rent: how to request the quote, how
    // to test it against the choice, and how to build the step from it. The first two work on
    // copies taken before the request, so the quote is compared with what the user picked and not
    // with what the page shows by then.
    QCoro::Task<void> paying = payQuoted<RentPaymentQuote>(
        outcome_, MoneyStepNames::commerceRent, *opened,
        [rentals, actor, agreement, installment, sourceId] {
            return rentals->quote(actor, agreement.rentalId, installment.period, sourceId);
        },
        [agreement, installment, sourceId](const RentPaymentQuote &quote) {
            return quote.matches(agreement, installment, sourceId);
        },
        mismatchText,
        [this, agreement](const RentPaymentQuote &quote, const Payment &paid) {
            return paymentStep(quote, agreement, paid);
        });
    co_await std::move(paying);
}

// Builds the review, the request and the handling of the answer for one quote. The figures shown
// come from the quote and not from the installment, so the user reviews the same fee and total
// that the quote id stands for.
MoneyStep RentalsScreenState::paymentStep(const RentPaymentQuote &quote, const RentalAgreement &agreement,
                                          const Payment &payment)
{
    const QString currency = quote.currency;
    MoneyStep step(MoneyStepNames::commerceRent);
    step.review = MoneyStepReview(QStringLiteral("Vérifier le paiement du loyer"))
                      .line(QStringLiteral("Logement"), agreement.unitLabel)
                      .line(QStringLiteral("Échéance"), BookingRules::dateLabel(quote.dueOn))
                      .recipient(quote.landlordName, QStringLiteral("Propriétaire"))
                      .line(QStringLiteral("Compte bénéficiaire"),
                            BookingRules::receivingAccountLabel(quote.receivingAccountMasked))
                      .debited(BookingRules::accountLabel(payment.spending))
                      .amount(quote.amount, currency, QStringLiteral("Loyer"))
                      .fee(quote.feeAmount)
                      .total(quote.totalDebited);
    preparePaymentStep(step, payment, quote.expiresAt, currency, quote.totalDebited);
    step.pinTitle = QStringLiteral("PIN du loyer");
    step.receiptTitle = QStringLiteral("Paiement de loyer");
    // The body identifies the payment by the quote, the account and the installment and carries no
    // amount. The amount and currency go only into the presentation below.
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("quote_id"), quote.quoteId);
    body.set(QStringLiteral("source_account_id"), quote.sourceAccountId);
    body.set(QStringLiteral("rental_id"), quote.rentalId);
    body.set(QStringLiteral("installment_id"), quote.installmentId);
    body.set(QStringLiteral("period"), quote.period);
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("rental_id"), quote.rentalId);
    presentation.set(QStringLiteral("installment_id"), quote.installmentId);
    presentation.set(QStringLiteral("period"), quote.period);
    presentation.set(QStringLiteral("amount"), quote.amount);
    presentation.set(QStringLiteral("currency"), quote.currency);
    // Copied, like period and installmentId below, because step.send runs after this method has
    // returned, when references to quote and payment may no longer be valid.
    const std::function<bool()> current = payment.current;
    const MoneyStep::Send sending = paymentSend(FinancialIntentKind::rentPayment, payment, body, presentation, paidText);
    QPointer<RentalsScreenState> self(this);
    const QString period = quote.period;
    const QString installmentId = quote.installmentId;
    // The installment the answer marks paid replaces the card's; an answer
    // that names another one, or no reference, is to be checked.
    step.send = [self, sending, current, period, installmentId](QString pin) -> QCoro::Task<WriteOutcome> {
        QCoro::Task<WriteOutcome> sent = sending(std::move(pin));
        const WriteOutcome outcome = co_await std::move(sent);
        // An outcome that is not applied goes back unchanged. So does an applied one when the page
        // is gone or no longer current: the payment stands, and only the update of the row is
        // skipped.
        if (!outcome.isApplied() || !self || !current())
            co_return outcome;
        // Works on a copy, so the outcome returned at the end keeps the service's answer as it
        // came. Forcing can_pay to false ensures that the replaced row no longer offers payment,
        // whatever the answer said.
        OrderedJson copy = outcome.answer();
        copy.set(QStringLiteral("can_pay"), false);
        std::optional<RentInstallment> paid;
        try {
            paid = RentInstallment::fromJson(copy);
        } catch (...) {
            // An applied payment whose answer cannot be read is reported as not confirmed: without
            // a readable installment there is nothing to show as paid.
            co_return WriteOutcome::notConfirmed(genericText);
        }
        // All four must hold: same period, same installment id, paid status and a reference. If a
        // payment for March is answered with April's installment, the result is not confirmed and
        // the March row stays as it was.
        if (paid->period != period || paid->installmentId != std::optional<QString>(installmentId)
            || paid->status != RentInstallmentStatus::paid || !paid->reference)
            co_return WriteOutcome::notConfirmed(receiptText);
        // Replaced in place by period, so the order and the number of rows stay the same and the
        // next append still starts at the right offset. If no row has that period, nothing changes
        // and the outcome is still returned.
        for (RentInstallment &row : self->installments_) {
            if (row.period == paid->period)
                row = *paid;
        }
        // Makes the view read the values again; with its paid status and reference, the row can
        // now carry a receipt.
        Q_EMIT self->changed();
        co_return outcome;
    };
    // The card paid is the form: it no longer offers its payment.
    step.clear = [] {};
    return step;
}

void RentalsScreenState::invite()
{
    // Invitations start only from the landlord's list, one at a time: while invitation_ is set,
    // another call does nothing.
    if (!scopeCurrent() || isDetail() || role_ != RentalRole::landlord || invitation_)
        return;
    QPointer<RentalsScreenState> self(this);
    // The invitation is a child of this page and uses the page's service, so it cannot be kept
    // beyond the page. Its scope test goes through a QPointer, which reads as null once the page
    // is destroyed.
    invitation_ = new RentalInvitationState(context_, actor(), [self] { return self && self->scopeCurrent(); },
                                            &service(), this);
    connect(invitation_, &RentalInvitationState::created, this, &RentalsScreenState::invitationDone);
    connect(invitation_, &RentalInvitationState::closed, this, &RentalsScreenState::closeInvitation);
    // Emitted after both connections are made, so the view never receives an invitation whose
    // closing would go unnoticed.
    Q_EMIT invitationChanged();
}

void RentalsScreenState::closeInvitation()
{
    if (!invitation_)
        return;
    // The order matters: the member is cleared and the change announced first, so the view lets go
    // of the object before it is deleted. deleteLater is needed because this slot also runs from
    // the invitation's own signals, and deleting the sender during its signal would leave it
    // running on freed memory. A repeated call finds null and returns.
    RentalInvitationState *old = invitation_;
    invitation_ = nullptr;
    Q_EMIT invitationChanged();
    old->deleteLater();
}

void RentalsScreenState::invitationDone(const QString &key, const QString &rentalId)
{
    // Closes first, so the form is gone even when the scope has changed and nothing more is shown.
    // The object is only scheduled for deletion, so key and rentalId stay valid below even if they
    // refer to its members.
    closeInvitation();
    if (!scopeCurrent())
        return;
    notice(invitedText, OperationFeedbackTone::Pending, key);
    Q_EMIT openRequested(rentalRoute(rentalId));
}
