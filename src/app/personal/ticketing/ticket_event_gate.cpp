// The event's gate: scanning a ticket or a boarding pass, its check-in,
// and the staff the owner mandates to check tickets in.

#include "personal/ticketing/ticket_event_screen_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "foundation/moneystep/money_review_state.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/launch_links.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"
#include "personal/ticketing/ticket_operation_states.h"
#include "personal/ticketing/ticketing_service.h"
#include "personal/ticketing/ticketing_texts.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "widgets/operation_feedback_controller.h"
#include "widgets/operation_feedback_host.h"
#include "foundation/wallet/wallet_provider.h"
#include "personal/ticketing/ticket_event_fields.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDateTime>
#include <QSet>
#include <QTimer>

using namespace TicketEventFields;

// Opens the scanner for the event's gate and remembers who asked for it. The context captured here
// is the link to acceptScan(): a scanned value counts only while scanning_ is set, so scan() has
// to come first, and scanClosed() breaks the link.
void TicketEventScreenState::scan()
{
    // can_scan must be a JSON boolean true. A missing field, a null or the text "true" all leave
    // the scanner closed.
    if (!event_ || !canAct() || !isTrue(*event_, u"can_scan"))
        return;
    scanning_ = capture();
    if (!scanning_)
        return;
    if (transport_)
        Q_EMIT scanRequested(QStringLiteral("Contrôler un embarquement"),
                             QStringLiteral("Scannez le QR temporaire affiché par le voyageur."),
                             QStringLiteral("Vérifiez le titre et confirmez ce passage avec votre PIN."));
    else
        Q_EMIT scanRequested(QStringLiteral("Contrôler un billet"), QStringLiteral("Scannez le QR privé présenté à l’entrée."),
                             QStringLiteral("La lecture seule ne valide aucune entrée. Vous vérifierez le billet et "
                                            "saisirez votre PIN."));
}

// Forgets the captured context, so a value that still arrives after the scanner was closed finds
// scanning_ empty in acceptScan() and is dropped.
void TicketEventScreenState::scanClosed()
{
    scanning_.reset();
}

// Takes the scanner's result and sends nothing until three checks pass: the context is still
// current, the code is of the kind this page handles, and the token is well formed. With
// transport_ set, for example, a code with ticketTarget true and boardingTarget false ends in the
// wrongBoardingText notice.
void TicketEventScreenState::acceptScan(bool ticketTarget, bool boardingTarget, const QString &value)
{
    // The context is copied out and cleared before any check, so one opening of the scanner yields
    // at most one check-in, and a rejected code needs a new scan().
    const std::optional<Context> context = scanning_;
    scanning_.reset();
    if (!context || !contextCurrent(*context) || !event_)
        return;
    // A code of the other kind sends nothing.
    if (transport_ ? !boardingTarget : !ticketTarget) {
        guard_->showNotice(transport_ ? wrongBoardingText : wrongTicketText);
        return;
    }
    // A malformed token gets the same notice as a code of the other kind, and no request is made
    // for it.
    if (!TicketingLinks::validToken(value)) {
        guard_->showNotice(transport_ ? wrongBoardingText : wrongTicketText);
        return;
    }
    doCheckin(*context, value.toLower());
}

// Runs one check-in: a preview request for the token, a review of what it returned, the PIN, then
// the confirmed operation through execute(). The preview alone leads to no check-in; without a PIN
// the coroutine ends with nothing executed.
QCoro::Task<> TicketEventScreenState::doCheckin(Context context, QString token)
{
    // The object can be destroyed while the coroutine is suspended, so self is tested before
    // members are touched again after a wait.
    QPointer<TicketEventScreenState> self(this);
    const std::function<bool()> still = stillCurrent(context);
    // A copy, because event_ may be replaced or emptied during the waits below, while the title
    // fallback still needs the event that was scanned for.
    const OrderedJson event = *event_;
    guard_->startBusy();
    try {
        QCoro::Task<OrderedJson> previewing = service_->checkinPreview(context.actorId, textOf(event, u"event_id"), token);
        const OrderedJson answer = co_await std::move(previewing);
        if (self && contextCurrent(context)) {
            // The ticket may be nested under "ticket" or be the answer itself. quote_id and
            // expires_at are read from the outer answer in both cases.
            const OrderedJson *inner = answer.find(u"ticket");
            const OrderedJson ticket = inner && inner->isObject() ? *inner : answer;
            QString title = textOf(ticket, u"event_title");
            if (title.isEmpty())
                title = textOf(event, u"title");
            QString text = (transport_ ? QStringLiteral("Trajet") : QStringLiteral("Événement")) + QStringLiteral(" : ")
                + title + QStringLiteral("\nCatégorie : ") + textOf(ticket, u"category_name") + u'\n'
                + (transport_ ? QStringLiteral("Titre") : QStringLiteral("Billet")) + QStringLiteral(" : ")
                + textOf(ticket, u"ticket_id") + QStringLiteral("\nÉtat : ")
                + (transport_ ? QStringLiteral("Titre disponible") : TicketingTexts::status(ticket.value(u"status")));
            // The buyer line appears only with a non-empty display name, so the masked account
            // number is never shown alone.
            if (ticket.find(u"buyer_display_name") && !textOf(ticket, u"buyer_display_name").isEmpty())
                text += QStringLiteral("\nCompte Zorvane identifié : ") + textOf(ticket, u"buyer_display_name")
                    + QStringLiteral(" · ") + textOf(ticket, u"buyer_account_masked");
            text += QStringLiteral("\n\n")
                + (transport_ ? QStringLiteral("Confirmer enregistre cet embarquement et rend ce QR inutilisable.")
                              : QStringLiteral("Une seule validation serveur est autorisée. Confirmer marquera l’entrée "
                                               "comme utilisée."));
            const QString reviewTitle = transport_ ? QStringLiteral("Vérifier le titre avant l’embarquement")
                                                   : QStringLiteral("Vérifier le billet avant l’entrée");
            const QString expiresAt = textOf(answer, u"expires_at");
            QCoro::Task<bool> reviewing = confirm(context, reviewTitle, text, expiresAt);
            const QString pinTitle =
                transport_ ? QStringLiteral("Valider l’embarquement") : QStringLiteral("Valider l’entrée du billet");
            // The review task is handed over unfinished: the guard joins it to the PIN step, and
            // `still` lets it ask whether the context holds. An empty result means that no PIN was
            // given.
            QCoro::Task<std::optional<QString>> pinning =
                guard_->pinAfterReview(std::move(reviewing), pinTitle, context.generation, still);
            const std::optional<QString> pin = co_await std::move(pinning);
            if (pin) {
                // The operation is identified by the preview's quote_id alone; the ticket_id
                // travels separately as evidence and is not part of this body.
                OrderedJson body = OrderedJson::object();
                body.set(QStringLiteral("quote_id"), answer.value(u"quote_id"));
                OrderedJson evidence = OrderedJson::object();
                evidence.set(QStringLiteral("ticket_id"), ticket.value(u"ticket_id"));
                const QString success =
                    transport_ ? QStringLiteral("Embarquement validé") : QStringLiteral("Entrée validée");
                QCoro::Task<> running = execute(FinancialIntentKind::ticketCheckin, std::move(body), *pin, context,
                                                success, std::nullopt, std::move(evidence));
                co_await std::move(running);
            }
        }
    } catch (...) {
        // A failure is reported only while its generation is current, so a late error does not
        // appear over a newer state of the page.
        if (self && guard_->current(context.generation))
            guard_->fail(std::current_exception());
    }
    if (self && !guard_->disposed())
        guard_->setBusy(false);
}

void TicketEventScreenState::requestAgent()
{
    if (!ownerMayAct())
        return;
    granting_ = capture();
    if (granting_)
        Q_EMIT agentRequested();
}

// Consumes the context that requestAgent() captured. It is cleared even when the account is blank,
// so another attempt has to start from requestAgent() again.
void TicketEventScreenState::chooseAgent(const QString &account)
{
    const std::optional<Context> context = granting_;
    granting_.reset();
    // A blank account sends nothing.
    if (!context || account.trimmed().isEmpty() || !contextCurrent(*context))
        return;
    doStaff(*context, account.trimmed(), std::nullopt);
}

// Looks the mandate up in staff_ and passes on the whole record, since doStaff() also needs its
// masked account for the review text. An unknown id does nothing.
void TicketEventScreenState::revoke(const QString &mandateId)
{
    if (!ownerMayAct())
        return;
    for (const OrderedJson &mandate : staff_) {
        if (textOf(mandate, u"mandate_id") == mandateId) {
            if (const std::optional<Context> context = capture())
                doStaff(*context, QString(), mandate);
            return;
        }
    }
}

// Serves both staff changes: with `revoke` set it withdraws that mandate and ignores `account`;
// without it, it mandates `account`. Only a revocation has a review step before the PIN.
QCoro::Task<> TicketEventScreenState::doStaff(Context context, QString account, std::optional<OrderedJson> revoke)
{
    QPointer<TicketEventScreenState> self(this);
    // Taken before the first wait, so the request goes to the event the action was started on.
    const QString eventId = currentEventId();
    bool started = false;
    try {
        if (revoke) {
            QString masked = textOf(*revoke, u"account_masked");
            if (masked.isEmpty())
                masked = textOf(*revoke, u"account_number_masked");
            QCoro::Task<bool> reviewing = confirm(context, QStringLiteral("Révoquer cet agent ?"),
                                                  QStringLiteral("Le mandat de contrôle pour le compte ") + masked
                                                      + QStringLiteral(" sera révoqué uniquement pour cet événement."),
                                                  std::nullopt);
            const bool confirmed = co_await std::move(reviewing);
            if (!self || !confirmed)
                co_return;
        }
        // For a revocation this repeats the check after the review, during which the context may
        // have lapsed; for a grant it is the first check in this coroutine.
        if (!self || !contextCurrent(context))
            co_return;
        const QString pinTitle = revoke ? QStringLiteral("Révoquer le mandat") : QStringLiteral("Autoriser un agent de contrôle");
        QCoro::Task<std::optional<QString>> pinning = guard_->pin(pinTitle, context.generation);
        const std::optional<QString> pin = co_await std::move(pinning);
        if (!self || !pin || !contextCurrent(context))
            co_return;
        // Set just before the busy state begins, so that the end of the coroutine clears only a
        // busy state begun here. A cancelled PIN returns earlier and leaves it untouched.
        started = true;
        guard_->startBusy();
        QCoro::Task<void> sending = revoke ? service_->revokeStaff(context.actorId, eventId, textOf(*revoke, u"mandate_id"), *pin)
                                           : service_->addStaff(context.actorId, eventId, account, *pin);
        co_await std::move(sending);
        // The page is reloaded only after the service accepted the change and while the context's
        // generation is current; a failed request goes to the catch block instead.
        if (self && guard_->current(context.generation)) {
            guard_->setBusy(false);
            load();
        }
    } catch (...) {
        if (self && guard_->current(context.generation))
            guard_->fail(std::current_exception());
    }
    if (self && started && !guard_->disposed())
        guard_->setBusy(false);
}
