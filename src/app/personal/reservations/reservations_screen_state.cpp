/*
 * Runs the reservations page, which is a list for one role or, when isDetail() holds, a single
 * reservation. loadPage() fills rows_ or reservation_, and the value methods turn them into texts
 * for the view. Closing asks for a confirmation, sends the request and reloads; paying goes from
 * the accepted terms through a quote and its check to a MoneyStep; proposing opens a form that
 * reports back by signals. Closing and paying work on copies taken before they wait, because the
 * page's own data may change meanwhile.
 */
#include "personal/reservations/reservations_screen_state.h"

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
#include "personal/rentals/rental_records.h"
#include "personal/reservations/reservation_form_state.h"
#include "personal/reservations/reservation_service.h"
#include "foundation/shell/exact_money.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/operation_feedback_host.h"
#include "widgets/operation_feedback_notice.h"

#include <QTimer>

namespace {

} // namespace

QString reservationDateLabel(const QString &text)
{
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    QDate day;
    // The hour is added before the date is taken, because it can change the day:
    // 2026-03-04T23:30:00Z becomes 00:30 on the 5th and shows 05/03/2026. Kinshasa keeps UTC+1 all
    // year, so a fixed 3600 seconds is enough.
    if (at.isValid())
        day = text.endsWith(u'Z') ? at.toUTC().addSecs(3600).date() : at.date();
    else
        day = QDate::fromString(text, Qt::ISODate);
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : text;
}

ReservationsScreenState::ReservationsScreenState(QObject *parent)
    : ReservationsScreenState(BookingContext::fromApp(), parent)
{
}

ReservationsScreenState::ReservationsScreenState(BookingContext context, QObject *parent)
    : BookingPageState(std::move(context), SessionStamp::clientEpoch, genericText, parent)
    , outcome_(new MoneyStepOutcome(this))
{
    // context_ is the base's member; the parameter has been moved from by now. The outcome is a
    // child of this object, and its changes are passed on as the page's own.
    outcome_->setContext(context_);
    connect(outcome_, &MoneyStepOutcome::changed, this, &ReservationsScreenState::changed);
}

ReservationsScreenState::~ReservationsScreenState()
{
    // Called here because in the base destructor this class's members and overrides would already
    // be gone.
    leave();
}

// closeKeys_ is filed by version alone, so its keys must not pass from one reservation to another:
// version 3 of the next one would find the old key. service_ stays, as it holds nothing of the
// page.
void ReservationsScreenState::clearPage()
{
    closeForm();
    rows_.clear();
    reservation_.reset();
    closeKeys_.clear();
    termsAccepted_ = false;
    outcome_->dismiss();
    role_ = ReservationRole::customer;
}

ReservationService &ReservationsScreenState::service()
{
    // Made on first use, when context_.client must be set. It then stays, so the form and the
    // payment can hold its address.
    if (!service_)
        service_ = std::make_unique<ReservationService>(*context_.client);
    return *service_;
}

QVariantList ReservationsScreenState::rows() const
{
    QVariantList out;
    for (const Reservation &r : rows_) {
        out << QVariantMap{{QStringLiteral("reservationId"), r.reservationId},
                           {QStringLiteral("title"), r.serviceLabel},
                           {QStringLiteral("line"), reservationDateLabel(r.bookingDate) + QStringLiteral(" · ")
                                                        + ReservationWords::statusLabel(r.status)}};
    }
    return out;
}

QString ReservationsScreenState::emptyText() const
{
    // Empty while loading or after an error, so that an empty list is not announced before it is
    // known to be empty.
    if (loading_ || error_ || !rows_.isEmpty())
        return QString();
    return role_ == ReservationRole::customer ? QStringLiteral("Vos propositions et réservations apparaissent ici.")
                                              : QStringLiteral("Proposez une date à un client depuis vos contacts Zorvane.");
}

QVariantMap ReservationsScreenState::card() const
{
    if (!reservation_)
        return {};
    const Reservation &r = *reservation_;
    QString availability;
    // Told only for a proposal: a reserved one with dateAvailable false shows no notice. A date
    // both unavailable and past is told as past.
    if (r.status == ReservationStatus::proposed && !r.dateAvailable)
        availability = r.bookingDatePassed ? QStringLiteral("La date de cette proposition est passée.")
                                           : QStringLiteral("Ce créneau a déjà été réservé.");
    QStringList facts{QStringLiteral("Date · ") + reservationDateLabel(r.bookingDate),
                      QStringLiteral("Prestataire · ") + r.providerName,
                      QStringLiteral("Client · ") + r.customerName,
                      QStringLiteral("Compte bénéficiaire · ") + BookingRules::receivingAccountLabel(r.receivingAccountMasked),
                      QStringLiteral("Total · ") + financialMoneyText(r.totalAmount, r.currency),
                      QStringLiteral("Acompte · ") + financialMoneyText(r.depositAmount, r.currency),
                      QStringLiteral("Reste à payer · ") + financialMoneyText(r.remainingAmount, r.currency)};
    // The deadline is shown only if there is a balance payment, and the break keeps a second one
    // from repeating it.
    for (const ReservationPayment &p : r.payments) {
        if (p.stage == ReservationPaymentStage::balance) {
            facts << QStringLiteral("Date limite du solde · ") + reservationDateLabel(r.balanceDueDate);
            break;
        }
    }
    const bool settled = r.status == ReservationStatus::reserved || r.status == ReservationStatus::paid;
    return {{QStringLiteral("serviceLabel"), r.serviceLabel},
            {QStringLiteral("subtitle"), ReservationWords::categoryLabel(r.category) + QStringLiteral(" · ")
                                             + ReservationWords::statusLabel(r.status)},
            {QStringLiteral("availability"), availability},
            {QStringLiteral("facts"), facts},
            {QStringLiteral("terms"), r.cancellationTerms},
            {QStringLiteral("afterPayment"), settled ? QStringLiteral("Après paiement, contactez le prestataire pour"
                                                                      " appliquer ces conditions.")
                                                     : QString()}};
}

QVariantList ReservationsScreenState::paymentValues() const
{
    QVariantList out;
    if (!reservation_)
        return out;
    const Reservation &r = *reservation_;
    for (int i = 0; i < r.payments.size(); ++i) {
        const ReservationPayment &p = r.payments.at(i);
        if (!p.paid && !p.canPay)
            continue;
        // The index is the position in r.payments, not in this output, because pay() looks it up
        // there. If the deposit is skipped, the balance is the first row but still has index 1. An
        // empty text stands for a part that does not apply.
        out << QVariantMap{
            {QStringLiteral("index"), i},
            {QStringLiteral("line"), ReservationWords::stageLabel(p.stage) + QStringLiteral(" · ")
                                         + financialMoneyText(p.amount, r.currency)},
            {QStringLiteral("paidLine"), p.paid ? QStringLiteral("Payé le ") + (p.paidAt ? reservationDateLabel(*p.paidAt) : QString())
                                                : QString()},
            {QStringLiteral("reference"), p.paid && !BookingRules::shownReference(p.reference).isEmpty()
                                               ? QStringLiteral("Référence ") + BookingRules::shownReference(p.reference)
                                               : QString()},
            {QStringLiteral("payLabel"), p.canPay ? (p.stage == ReservationPaymentStage::deposit ? QStringLiteral("Payer l’acompte")
                                                                                                 : QStringLiteral("Payer le solde"))
                                                  : QString()}};
    }
    return out;
}

// An empty label means there is nothing to close. close() tests the same status itself and uses
// this text in its confirmation.
QString ReservationsScreenState::closeLabel() const
{
    if (!reservation_ || reservation_->status != ReservationStatus::proposed)
        return QString();
    return reservation_->myRole == ReservationRole::provider ? QStringLiteral("Retirer la proposition")
                                                             : QStringLiteral("Refuser la proposition");
}

QString ReservationsScreenState::reservationRoute(const QString &id) const
{
    return QStringLiteral("/reservations/") + encodedPathSegment(id);
}

void ReservationsScreenState::selectRole(int role)
{
    // Any number but the provider's counts as customer, so a stray value from the view cannot give
    // an invalid role.
    const ReservationRole chosen = role == int(ReservationRole::provider) ? ReservationRole::provider : ReservationRole::customer;
    if (chosen == role_)
        return;
    role_ = chosen;
    // Emptied before roleChosen(), so that rows of the former role do not stand under the new one.
    rows_.clear();
    roleChosen();
}

QCoro::Task<void> ReservationsScreenState::loadPage(bool append, QString actor, std::function<bool()> still)
{
    if (!isDetail()) {
        // Appending starts after the rows held: with 24 loaded the offset is 24. A fresh load
        // starts at 0.
        QCoro::Task<ReservationPage> listing = service().list(actor, role_, append ? int(rows_.size()) : 0);
        ReservationPage page = co_await std::move(listing);
        // Must come before any member is touched, since the page may have gone or changed during
        // the wait. The coroutine has its own copy of still, so it can be called even then.
        if (!still())
            co_return;
        takePage(rows_, page, append);
    } else {
        QCoro::Task<Reservation> reading = service().detail(actor, itemId());
        Reservation reservation = co_await std::move(reading);
        if (!still())
            co_return;
        reservation_ = reservation;
    }
}

void ReservationsScreenState::closeProposal()
{
    // Dropping a QCoro task does not stop its coroutine, so close() runs on by itself.
    QCoro::Task<void> closing = close();
    Q_UNUSED(closing)
}

QCoro::Task<void> ReservationsScreenState::close()
{
    if (busy_ || loading_ || !reservation_ || !scopeCurrent() || reservation_->status != ReservationStatus::proposed)
        co_return;
    QPointer<ReservationsScreenState> self(this);
    // A copy, because reservation_ may be replaced or reset while the user reads the confirmation.
    const Reservation reservation = *reservation_;
    const QString actor = BookingPageState::actor();
    const bool provider = reservation.myRole == ReservationRole::provider;
    const QString label = closeLabel();
    // Set before the first wait, so that a second press returns at the guard above. A refused
    // confirmation, a success and a failed request all meet again at settle().
    busy_ = true;
    Q_EMIT changed();
    std::function<bool()> still = [self] { return self && self->scopeCurrent(); };
    const QList<BookingReviewState::Line> lines{{QStringLiteral("Service"), reservation.serviceLabel},
                                                {QStringLiteral("Date"), reservationDateLabel(reservation.bookingDate)}};
    QCoro::Task<bool> asking = review_->ask(label, label, lines, still);
    const bool confirmed = co_await std::move(asking);
    // self is tested before scopeCurrent(), which is a member call and needs the page to exist.
    if (!self)
        co_return;
    if (confirmed && scopeCurrent()) {
        // One key for each version: a second try on version 3 reuses the key of the first; once a
        // reload brings version 4, a new key is made.
        if (!closeKeys_.contains(reservation.version))
            closeKeys_.insert(reservation.version, PageToldOutcome::newKey(u"reservation-close"));
        // The notices' key; the client keeps the request's own.
        const QString key = closeKeys_.value(reservation.version);
        try {
            ReservationService &reservations = service();
            QCoro::Task<Reservation> closing = OperationFeedbackKey::with(
                key, [&reservations, actor, reservation] { return reservations.close(actor, reservation, QString()); });
            co_await std::move(closing);
            // The page can have gone during the request too. The notice comes before the reload,
            // so it does not wait for the new data.
            if (self && scopeCurrent()) {
                notice(provider ? QStringLiteral("Proposition retirée.") : QStringLiteral("Proposition refusée."),
                       OperationFeedbackTone::Success, key);
                QCoro::Task<void> reloading = load(false);
                co_await std::move(reloading);
            }
        } catch (...) {
            // Outside the page's scope the failure is dropped here without a notice.
            const std::exception_ptr failure = std::current_exception();
            if (self && scopeCurrent())
                notice(BookingRules::failureText(failure, genericText), OperationFeedbackTone::Warning, key);
        }
    }
    if (self)
        settle();
}

void ReservationsScreenState::pay(int index)
{
    // The payments may have changed since the view read its index, hence the bounds. The payment
    // goes on by value, so the coroutine has its own.
    if (!reservation_ || index < 0 || index >= reservation_->payments.size())
        return;
    QCoro::Task<void> paying = payStage(reservation_->payments.at(index));
    Q_UNUSED(paying)
}

QCoro::Task<void> ReservationsScreenState::payStage(ReservationPayment payment)
{
    if (busy_ || loading_ || outcome_->busy() || !reservation_ || !scopeCurrent() || !payment.canPay
        || reservation_->myRole != ReservationRole::customer)
        co_return;
    const Reservation reservation = *reservation_;
    outcome_->dismiss();
    // The terms are accepted before anything is asked of the service.
    if (!termsAccepted_) {
        // setTermsAccepted() recognises this refusal by its text, so both must use the same
        // termsText.
        outcome_->refuse(MoneyStepNames::reservationPayment, PageToldOutcome::Place::Action, termsText);
        co_return;
    }
    const std::optional<Payment> opened = openPayment(accountText, pinText);
    if (!opened)
        co_return;
    const QString actor = opened->actor;
    const QString sourceId = opened->sourceId;
    ReservationService *reservations = &service();
    // payQuoted is given three functions: one asks for the quote, one checks it and one builds the
    // money step from it. The check uses the copies made at the press, so the quote is compared
    // with what the page held then.
    QCoro::Task<void> paying = payQuoted<ReservationQuote>(
        outcome_, MoneyStepNames::reservationPayment, *opened,
        [reservations, actor, reservation, payment, sourceId] {
            return reservations->quote(actor, reservation, payment, sourceId);
        },
        [reservation, payment, sourceId](const ReservationQuote &quote) {
            return quote.matches(reservation, payment, sourceId);
        },
        mismatchText,
        [this, reservation](const ReservationQuote &quote, const Payment &paid) {
            return paymentStep(quote, reservation, paid);
        });
    co_await std::move(paying);
}

// The lines come from the quote, which matches() compares with the reservation before this; only
// the service label is taken from the reservation, as a quote has none.
MoneyStep ReservationsScreenState::paymentStep(const ReservationQuote &quote, const Reservation &reservation,
                                               const Payment &payment)
{
    const QString currency = quote.currency;
    MoneyStep step(MoneyStepNames::reservationPayment);
    MoneyStepReview review(QStringLiteral("Vérifier le paiement"));
    review.line(QStringLiteral("Service"), reservation.serviceLabel)
        .line(QStringLiteral("Date de la prestation"), reservationDateLabel(quote.bookingDate))
        .recipient(quote.providerName, QStringLiteral("Prestataire"))
        .line(QStringLiteral("Compte bénéficiaire"), BookingRules::receivingAccountLabel(quote.receivingAccountMasked))
        .debited(BookingRules::accountLabel(payment.spending))
        .amount(quote.amount, currency, ReservationWords::stageLabel(quote.stage))
        .fee(quote.feeAmount)
        .total(quote.totalDebited)
        .line(QStringLiteral("Solde après paiement"), financialMoneyText(quote.remainingAmount, currency));
    // Only a deposit leaves a balance to pay later, so only then is its deadline shown.
    if (quote.stage == ReservationPaymentStage::deposit)
        review.line(QStringLiteral("Date limite du solde"), reservationDateLabel(quote.balanceDueDate));
    review.line(QStringLiteral("Conditions d’annulation acceptées"), quote.cancellationTerms);
    step.review = review;
    // Given the total, not the amount, since the fee is debited too: 200 with a fee of 4 takes
    // 204.
    preparePaymentStep(step, payment, quote.expiresAt, currency, quote.totalDebited);
    step.pinTitle = QStringLiteral("PIN de la réservation");
    step.receiptTitle = QStringLiteral("Paiement de réservation");
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("amount"), quote.amount);
    presentation.set(QStringLiteral("currency"), quote.currency);
    presentation.set(QStringLiteral("payment_stage"), ReservationWords::stage(quote.stage));
    step.send = paymentSend(FinancialIntentKind::reservationPayment, payment, quote.intentBody(), presentation, paidText);
    // The step can outlast the page, so clear holds a guarded pointer and does nothing once the
    // page is gone.
    QPointer<ReservationsScreenState> self(this);
    // The payment card paid is the form: it no longer offers its payment;
    // the terms are accepted again for the next one.
    step.clear = [self] {
        if (self)
            self->setTermsAccepted(false);
    };
    return step;
}

void ReservationsScreenState::setTermsAccepted(bool accepted)
{
    if (termsAccepted_ == accepted)
        return;
    termsAccepted_ = accepted;
    // Accepting removes the refusal about the terms and no other; a refusal with another text
    // stays.
    if (accepted && outcome_->refused() && outcome_->text() == termsText)
        outcome_->dismiss();
    Q_EMIT changed();
}

// Tests the role and can_pay as payStage() does, so the terms are not asked of someone who has
// nothing to pay.
bool ReservationsScreenState::asksTerms() const
{
    if (!reservation_ || reservation_->myRole != ReservationRole::customer)
        return false;
    for (const ReservationPayment &p : reservation_->payments)
        if (p.canPay)
            return true;
    return false;
}

void ReservationsScreenState::propose()
{
    if (!scopeCurrent() || isDetail() || role_ != ReservationRole::provider || form_)
        return;
    // The form tests the page's scope through this guarded pointer, so the test is false once the
    // page is gone.
    QPointer<ReservationsScreenState> self(this);
    form_ = new ReservationFormState(context_, actor(), [self] { return self && self->scopeCurrent(); },
                                     &service(), this);
    connect(form_, &ReservationFormState::created, this, &ReservationsScreenState::proposed);
    connect(form_, &ReservationFormState::closed, this, &ReservationsScreenState::closeForm);
    Q_EMIT formChanged();
}

void ReservationsScreenState::closeForm()
{
    if (!form_)
        return;
    ReservationFormState *old = form_;
    // Cleared before the signal, so that whoever reacts to formChanged already finds no form.
    // Deletion waits for the event loop because this can run inside the form's own closed or
    // created signal, and the form must outlive the emission.
    form_ = nullptr;
    Q_EMIT formChanged();
    old->deleteLater();
}

void ReservationsScreenState::proposed(const QString &key, const QString &reservationId)
{
    // The form goes even if the scope has changed; only the notice and the opening depend on it.
    // key and reservationId may refer to data of the form, which closeForm() only schedules for
    // deletion.
    closeForm();
    if (!scopeCurrent())
        return;
    notice(proposedText, OperationFeedbackTone::Pending, key);
    Q_EMIT openRequested(reservationRoute(reservationId));
}
