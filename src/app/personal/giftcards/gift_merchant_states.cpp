/*
 * Runs the merchant's two gift dialogs: one asks for a quote and sends a payment request, the
 * other shows a sent request and may cancel it. Both captured their session at start(), and a
 * write is offered only while that session still holds. A write is built as a MoneyStep and handed
 * to the page's outcome through runClosing, whose callback closes the dialog. Signals of the
 * sign-in, the accounts and the outcome are all passed on as changed, because titles, texts and
 * permissions are computed when read.
 */
#include "personal/giftcards/gift_merchant_states.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "personal/giftcards/gift_card_service.h"
#include "personal/giftcards/gift_texts.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/shell/money_input.h"
#include "personal/transfers/account_identity_text.h"

namespace {

// "Bénéficiaire (nom du profil) : …", the label line and "Compte : …".
QString beneficiaryLines(const OrderedJson &first, const OrderedJson &fallback, const QString &noName)
{
    using GiftTexts::text;
    // An empty text in `first` counts as absent and is looked up in `fallback`; the name then has
    // `noName` as its last resort.
    auto pick = [&](QStringView key) {
        const QString value = text(first, key);
        return value.isEmpty() ? text(fallback, key) : value;
    };
    // The label is chosen by the presence of its key, not by its text: a label present but empty
    // in `first` is kept and `fallback` is not consulted. It stays JSON because accountAliasText
    // takes the value itself.
    const OrderedJson label = first.contains(u"beneficiary_account_label") ? first.value(u"beneficiary_account_label")
                                                                           : fallback.value(u"beneficiary_account_label");
    const QString name = pick(u"beneficiary_display_name");
    return QStringLiteral("Bénéficiaire (nom du profil) : ") + (name.isEmpty() ? noName : name) + u'\n'
        + accountAliasText(label) + QStringLiteral("\nCompte : ") + pick(u"beneficiary_account_masked");
}

// Runs `step` of a dialog from `where` through the page's `outcome`: the
// dialog closes once it is done (`close`), the page telling it.
QCoro::Task<> runClosing(QObject *where, MoneyStepOutcome *outcome, MoneyStep step, std::function<void()> close,
                         decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin)
{
    // These three assignments replace whatever the caller had set in the step, so a closing action
    // or a scripted dialog has to come in through the parameters.
    step.clear = std::move(close);
    step.askReview = std::move(review);
    step.askPin = std::move(pin);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome->run(where, std::move(step));
    co_await std::move(running);
}

} // namespace

// What both dialogs are.

GiftMerchantDialogState::GiftMerchantDialogState(GiftContext context, MoneyStepOutcome *outcome, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
    , outcome_(outcome)
{
    // The sign-in and the accounts may be null, in which case the dialog gets no signal from them.
    // The outcome may not: busy() dereferences it without a test.
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &GiftMerchantDialogState::changed);
    if (context_.accounts)
        connect(context_.accounts, &MoneyAccountsProvider::changed, this, &GiftMerchantDialogState::changed);
    connect(outcome_, &MoneyStepOutcome::changed, this, &GiftMerchantDialogState::changed);
}

bool GiftMerchantDialogState::isCurrent() const
{
    // A closed dialog is not current, whatever its session, so a check made after finish() gives
    // false as well.
    return open_ && session_.holds(context_.auth, context_.accounts);
}

void GiftMerchantDialogState::close()
{
    // A dismissal is ignored while the page's outcome is busy. The success callback calls finish()
    // directly, so this test cannot hold back the closing of a step that is done.
    if (open_ && !busy())
        finish();
}

void GiftMerchantDialogState::finish()
{
    // The flag falls before either signal, so a listener reading isOpen() or isCurrent() already
    // sees the closed dialog.
    open_ = false;
    Q_EMIT changed();
    Q_EMIT closed();
}

// The request.

GiftMerchantRequestState::GiftMerchantRequestState(GiftContext context, const GiftCardService *service,
                                                   MoneyStepOutcome *outcome, QObject *parent)
    : GiftMerchantDialogState(std::move(context), outcome, parent)
    , service_(service)
{
}

void GiftMerchantRequestState::start(GiftSession session, QString giftToken, OrderedJson preview)
{
    // The outcome belongs to the page, so a step still running there refuses the new opening and
    // leaves the token, preview and amount as they were.
    if (busy())
        return;
    session_ = std::move(session);
    token_ = giftToken;
    // Anything but an object becomes an empty object, so the getters below look their keys up in
    // an object and come out empty. The amount typed for an earlier scan is dropped too.
    preview_ = preview.isObject() ? preview : OrderedJson::object();
    amount_.clear();
    outcome_->another(stepName);
    open_ = true;
    Q_EMIT changed();
}

QString GiftMerchantRequestState::title() const
{
    return isCurrent() ? QStringLiteral("Demander un paiement cadeau") : GiftTexts::accountChangedTitle;
}

QString GiftMerchantRequestState::partnerText() const
{
    return QStringLiteral("Partenaire : ") + GiftTexts::text(preview_, u"merchant_name");
}

QString GiftMerchantRequestState::beneficiaryText() const
{
    // The preview serves as both sources, so the fallback adds nothing here; a missing name leaves
    // the label with no text after it.
    return beneficiaryLines(preview_, preview_, QString());
}

QString GiftMerchantRequestState::productText() const
{
    // With a product the price comes from the preview and the typed amount plays no part, here as
    // in amountError(), canSubmit() and doSubmit().
    if (!hasProduct())
        return QString();
    const OrderedJson product = preview_.value(u"product");
    return GiftTexts::text(product, u"name") + QStringLiteral(" · ")
        + GiftTexts::money(preview_.value(u"product_amount"), currency()) + u'\n'
        + GiftTexts::text(product, u"pickup_instructions");
}

QString GiftMerchantRequestState::currency() const
{
    return GiftTexts::text(preview_, u"currency");
}

void GiftMerchantRequestState::setAmountText(const QString &amount)
{
    // An edit during a write is refused, so the field keeps showing the amount being sent. An
    // equal text returns early too, so that writing the same value back does not dismiss the
    // outcome's message.
    if (busy() || amount_ == amount)
        return;
    // The text is kept as typed, valid or not; ticketPrice judges it whenever an error, a
    // permission or the amount to send is needed.
    amount_ = amount;
    // What was told of the last try goes with the edit.
    if (outcome_->shown())
        outcome_->dismiss();
    Q_EMIT changed();
}

QString GiftMerchantRequestState::amountError() const
{
    // An empty field shows no error, yet canSubmit() stays false for it: without a product, ""
    // gives no message and no submission, while a text ticketPrice refuses gives the message as
    // well.
    if (hasProduct() || amount_.isEmpty() || ticketPrice(amount_))
        return QString();
    return QStringLiteral("Montant positif, deux décimales maximum.");
}

bool GiftMerchantRequestState::canSubmit() const
{
    return isCurrent() && !busy() && (hasProduct() || ticketPrice(amount_));
}

void GiftMerchantRequestState::submit()
{
    // The returned task is dropped on purpose of the call: a QCoro task starts at once and runs on
    // without its handle.
    if (canSubmit())
        doSubmit();
}

QCoro::Task<> GiftMerchantRequestState::doSubmit()
{
    // The dialog may be destroyed while the coroutine is suspended, so the callbacks reach it
    // through this pointer and not through `this`.
    QPointer<GiftMerchantRequestState> self(this);
    // Tested again because doSubmit() is public and can be called without submit(). The
    // dereference of ticketPrice below relies on it: without a product, canSubmit() is true only
    // if the price parsed.
    if (!canSubmit() || !service_)
        co_return;
    using GiftTexts::text;
    const QString amount = hasProduct() ? text(preview_, u"product_amount") : *ticketPrice(amount_);
    // The callbacks work on copies of the session, preview and token, so they need no member of a
    // dialog that may be gone by the time they run.
    const GiftSession session = session_;
    const OrderedJson preview = preview_;
    const QString token = token_;
    const GiftCardService *service = service_;
    // Turns false when the dialog is destroyed, closed or no longer under its session; the quote
    // and the write are both given this same test.
    const std::function<bool()> still = [self]() { return self && self->isCurrent(); };

    // The quote, read within the press: what the review states and what
    // the request confirms. A quote refused is told in the dialog, before
    // any PIN.
    auto quote = std::make_shared<OrderedJson>();
    MoneyStep step(stepName);
    step.pinTitle = QStringLiteral("Envoyer la demande au bénéficiaire");
    const auto reading = [service, session, token, amount]() -> QCoro::Task<OrderedJson> {
        QCoro::Task<OrderedJson> quoting = service->requestQuote(session.actorId, token, amount);
        OrderedJson read = co_await std::move(quoting);
        co_return read;
    };
    // Stores the quote through the shared pointer before building the review. The intent's
    // callback further down reads the same object, so the quote_id sent is that of the quote on
    // display.
    const auto filling = [quote, preview](MoneyStep &prepared, const OrderedJson &q) {
        *quote = q;
        // The quote's own text wins, and the scanned preview fills in only what the quote leaves
        // empty.
        auto pick = [&](QStringView key) {
            const QString value = text(q, key);
            return value.isEmpty() ? text(preview, key) : value;
        };
        // As in beneficiaryLines, the key's presence decides, so a label present in the quote is
        // used even when empty.
        const OrderedJson label = q.contains(u"beneficiary_account_label") ? q.value(u"beneficiary_account_label")
                                                                           : preview.value(u"beneficiary_account_label");
        // Amount, currency and expiry are taken from the quote alone, with no fallback to the
        // preview: the merchant must confirm the figures of the quote, not those of the scan.
        MoneyStepReview review(QStringLiteral("Vérifier la demande commerçant"));
        review.line(QStringLiteral("Partenaire"), pick(u"merchant_name"))
            .line(QStringLiteral("Bénéficiaire (nom du profil)"),
                  pick(u"beneficiary_display_name") + u'\n' + accountAliasText(label))
            .line(QStringLiteral("Compte"), pick(u"beneficiary_account_masked"))
            .line(QStringLiteral("Montant demandé"), GiftTexts::money(q.value(u"amount"), text(q, u"currency")))
            .line(QStringLiteral("Frais"), QStringLiteral("0"))
            .line(QStringLiteral("Devis valable jusqu’au"),
                  GiftTexts::date(q.value(u"expires_at")) + QStringLiteral(" (Kinshasa)"))
            .closing(QStringLiteral("Créer cette demande ne débite aucun fonds. Le bénéficiaire devra la confirmer "
                                    "avec son PIN sur son appareil. La demande reste valable 15 minutes."))
            .confirmLabel(QStringLiteral("Confirmer et saisir mon PIN"));
        prepared.review = review;
        // Besides the line shown to the merchant, the step itself receives the expiry, as the
        // quote's raw text and not the formatted date.
        prepared.quoteExpiresAt = text(q, u"expires_at");
    };
    step.prepare = quotedMoneyStep(reading, still, filling);
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("title"), QStringLiteral("Demande bon cadeau"));
    // The quote is known once read: its id and amount go with the intent.
    intentWriteStep(step, FinancialIntentKind::giftRequest, context_.intents, OrderedJson::object(), presentation, still,
                    QStringLiteral("Demande envoyée, aucun débit."), [quote](OrderedJson &body, OrderedJson &shown) {
                        // Only the quote's id is added to the body: the gift token and the amount
                        // already went out with the quote request. Amount and currency go to the
                        // presentation.
                        body.set(QStringLiteral("quote_id"), quote->value(u"quote_id"));
                        shown.set(QStringLiteral("amount"), quote->value(u"amount"));
                        shown.set(QStringLiteral("currency"), quote->value(u"currency"));
                    });
    // The request waits for its beneficiary: sent, and told so.
    step.heldText = QStringLiteral("Demande envoyée, aucun débit.");
    // The request sent, the dialog closes; the page tells it.
    QCoro::Task<> running = runClosing(this, outcome_, std::move(step), [self] {
        // The dialog may have been destroyed while the step ran; there is then nothing left to
        // close.
        if (self)
            self->finish();
    }, stepReview_, stepPin_);
    co_await std::move(running);
}

// The status of one request.

GiftRequestStatusState::GiftRequestStatusState(GiftContext context, MoneyStepOutcome *outcome, QObject *parent)
    : GiftMerchantDialogState(std::move(context), outcome, parent)
{
}

void GiftRequestStatusState::start(QString actorId, std::optional<QString> userType, OrderedJson row)
{
    if (busy())
        return;
    const std::optional<GiftSession> now = GiftSession::now(actorId, userType, context_.accounts);
    // Without a snapshot the user is still recorded, with an empty text and 0 for the rest. The
    // dialog opens all the same, since open_ is set below in both cases.
    session_ = now.value_or(GiftSession{actorId, userType, QString(), 0});
    row_ = row;
    outcome_->another(stepName);
    open_ = true;
    Q_EMIT changed();
}

QString GiftRequestStatusState::title() const
{
    return isCurrent() ? QStringLiteral("Ma demande commerçant") : GiftTexts::accountChangedTitle;
}

QStringList GiftRequestStatusState::lines() const
{
    // Once stale, nothing of the row is returned: the request's names, account and amount leave
    // the screen and a single instruction replaces them.
    if (!isCurrent())
        return {QStringLiteral("Rouvrez vos demandes depuis le compte d’origine.")};
    using GiftTexts::text;
    const QString merchant = text(row_, u"merchant_name");
    QStringList lines;
    lines << (merchant.isEmpty() ? QStringLiteral("Partenaire Zorvane") : merchant)
          << beneficiaryLines(row_, row_, QStringLiteral("Titulaire non renseigné"))
          << GiftTexts::money(row_.value(u"amount"), text(row_, u"currency"))
          << GiftTexts::status(row_.value(u"status"));
    // The deadline and the reference are optional lines, added only when the row holds their key;
    // the other lines are present for each request, with a substitute where the merchant or holder
    // has no name.
    if (row_.contains(u"expires_at"))
        lines << QStringLiteral("Échéance : ") + GiftTexts::date(row_.value(u"expires_at")) + QStringLiteral(" (Kinshasa)");
    if (row_.contains(u"operation_id"))
        lines << QStringLiteral("Référence : ") + ConfirmedReceipt::readableReference(text(row_, u"operation_id"));
    lines << QStringLiteral("Seul le bénéficiaire peut confirmer le paiement sur son appareil. Le QR et la demande ne "
                            "débitent rien.");
    return lines;
}

bool GiftRequestStatusState::canCancel() const
{
    // Comparing the text alone is not enough: the value must also be a JSON string, so a status of
    // another type never opens the cancellation.
    return isCurrent() && GiftTexts::text(row_, u"status") == u"pending" && row_.value(u"status").isString();
}

void GiftRequestStatusState::cancel()
{
    if (isCurrent() && !busy())
        doCancel();
}

QCoro::Task<> GiftRequestStatusState::doCancel()
{
    QPointer<GiftRequestStatusState> self(this);
    using GiftTexts::text;
    // Review and body are both built from this one copy, so the amount shown and the request_id
    // sent belong to the same request.
    const OrderedJson row = row_;
    const std::function<bool()> still = [self]() { return self && self->isCurrent(); };
    MoneyStep step(stepName);
    step.pinTitle = QStringLiteral("Annuler ma demande");
    // No quote is needed to cancel, so the review is complete before the step runs, and the step
    // has neither a prepare stage nor a callback to fill the body later, unlike doSubmit().
    step.review = MoneyStepReview(QStringLiteral("Annuler ma demande commerçant ?"));
    step.review.line(QStringLiteral("Montant"), GiftTexts::money(row.value(u"amount"), text(row, u"currency")))
        .closing(QStringLiteral("Cette annulation ne débite aucun fonds. Un paiement déjà confirmé ne peut pas être "
                                "annulé ici."))
        .confirmLabel(QStringLiteral("Confirmer et saisir mon PIN"));
    OrderedJson body = OrderedJson::object();
    // The id is passed on as the JSON value received, not as text, so it keeps its type.
    body.set(QStringLiteral("request_id"), row.value(u"request_id"));
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("title"), QStringLiteral("Annulation demande cadeau"));
    intentWriteStep(step, FinancialIntentKind::giftRequestCancel, context_.intents, body, presentation, still,
                    QStringLiteral("Demande annulée."));
    // The request cancelled, the dialog closes; the page tells it.
    QCoro::Task<> running = runClosing(this, outcome_, std::move(step), [self] {
        if (self)
            self->finish();
    }, stepReview_, stepPin_);
    co_await std::move(running);
}
