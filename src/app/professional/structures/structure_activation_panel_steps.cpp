// The confirmation of a structure's activation on the money steps' road:
// its review, its sending under the kept record and its reconciliation.

#include "structure_activation_panel_state.h"
#include "professional/structures/structure_activation_panel_state_internal.h"

#include "foundation/wallet/wallet_provider.h"

// Checks what can be checked locally, then describes the activation as one MoneyStep and lets
// outcome_ run it. The step calls back into sendActivation() once it has a PIN. The quote, actor,
// source and key are copied first, so what is reviewed and what is sent stay the same even if the
// panel is bound elsewhere in between.
QCoro::Task<> StructureActivationPanelState::doConfirm()
{
    QPointer<StructureActivationPanelState> self(this);
    const std::optional<OrderedJson> quote = quote_;
    const std::optional<QString> actor = actorId_;
    const QString key = bindingKey_;
    const std::optional<QString> sourceId = sourceAccountId_;
    const QString structureId = agencyId();
    const bool tierChange = changingTier();
    if (busy() || !quote || !actor || !sourceId || !context_.holders.client)
        co_return;
    // Consent is needed only for a new activation with a monthly amount. A kept one had passed
    // this check before its record was written, and consent_ is not restored with the record.
    if (!pending_ && !monthlyIsZero() && !consent_)
        co_return;
    // A resend must repeat the first request, source account included. If the record names m3 and
    // m5 is now active, the owner has to switch back to m3; checking the result needs no switch,
    // because doReconcile() takes the source from the record.
    if (pending_ && pending_->value(u"source_account_id").scalarText() != *sourceId) {
        setMessage(QStringLiteral("Sélectionnez le compte source de la demande précédente pour la reprendre. Vous pouvez "
                                  "d’abord vérifier son résultat."));
        co_return;
    }
    // Any status other than present stops here, an unknown one included, so the review is not
    // opened for an activation that could not be authorised.
    if (!context_.holders.auth || context_.holders.auth->transactionPinStatus() != TransactionPinStatus::present) {
        setMessage(QStringLiteral("Créez votre PIN transactionnel avant l’activation."));
        co_return;
    }
    // What the panel said before goes: the step tells its own outcome.
    setMessage(QString());

    // The shared road: the quote reviewed in full (the plan and its month,
    // what the source account funds and what the structure pays Zorvane),
    // the source's balance against its debit and the quote's validity
    // before the PIN, the activation sent once under its kept key, one
    // told outcome with its receipt.
    MoneyStep step(MoneyStepNames::structureActivation);
    // The review is built from the copied quote, and its title is reused for the PIN card and the
    // receipt, so the three name the operation alike.
    step.review = activationReview(*quote, *sourceId, tierChange);
    step.pinTitle = step.review.title();
    const OrderedJson quoteSource = mapOf(quote->find(u"source"));
    const OrderedJson quoteTerms = mapOf(quote->find(u"monthly_terms"));
    QString sourceLabel = quoteSource.value(u"label").scalarText();
    if (sourceLabel.isEmpty())
        sourceLabel = *sourceId;
    // The PIN card repeats the debit and the monthly amount, each in its own currency: the debit
    // in the quote's, the monthly amount in that of the terms.
    step.pinNote = sourceLabel + u'\n' + QStringLiteral("Débit annoncé : ")
        + activationMoney(quoteSource.find(u"required_amount"), quoteCurrency()) + u'\n' + QStringLiteral("Mensualité : ")
        + activationMoney(quoteTerms.find(u"monthly_amount"), termsCurrency());
    // The source account is the active one: the wallet holds its balance.
    if (context_.holders.wallet) {
        // The balance is asked for in the quote's currency so that it can be compared with the
        // debit. Without a wallet holder both facts stay unset.
        step.facts.available = context_.holders.wallet->exactBalanceFor(quoteCurrency());
        step.facts.availableCurrency = quoteCurrency();
    }
    // A new activation's quote is refused once over; a kept one goes again
    // as it was sent, under its key (the service answers it as it stands).
    if (const OrderedJson *expires = quote->find(u"expires_at"); !pending_ && expires && expires->isString())
        step.quoteExpiresAt = expires->toString();
    step.clock = context_.clock;
    step.receiptTitle = step.review.title();
    step.receiptPayer = sourceLabel;
    step.notConfirmedText = unconfirmedText;
    // The step stays current only while the panel exists and has the binding it started with. A
    // change of tier, account or user makes it stale.
    step.current = [self, key] { return self && self->bindingKey_ == key; };
    // The lambda owns copies of its values because it can run long after doConfirm() has
    // suspended. Only the panel is reached through a guarded pointer.
    step.send = [self, key, quote = *quote, actor = *actor, source = *sourceId, structureId,
                 tierChange](QString pin) -> QCoro::Task<WriteOutcome> {
        // The binding is compared again here because the review and the PIN entry took time.
        // Nothing has been sent at this point, and the PIN is overwritten before leaving.
        if (!self || self->bindingKey_ != key) {
            pin.fill(u'0');
            co_return WriteOutcome::notConfirmed(unconfirmedText);
        }
        QCoro::Task<WriteOutcome> sending = self->sendActivation(pin, key, quote, actor, source, structureId, tierChange);
        // sendActivation() took the PIN by value, and writing to a shared QString detaches it
        // first, so the zeros go into this copy and not into the one being sent.
        pin.fill(u'0');
        const WriteOutcome outcome = co_await std::move(sending);
        co_return outcome;
    };
    // The choice paid is spent: a new one starts from a new quote.
    step.clear = [self] {
        if (!self)
            return;
        // The pending record is not touched here: whether it stays or goes is decided in
        // sendActivation() from the service's answer.
        self->quote_.reset();
        self->consent_ = false;
        Q_EMIT self->changed();
    };
    scriptPaymentStep(step, context_.askPin, stepReview_);
    try {
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
        co_await std::move(running);
    } catch (...) {
        // The text is shown only if the panel is still on the same binding; otherwise it would
        // appear under another structure or tier.
        if (self && self->bindingKey_ == key)
            self->setMessage(unavailableText);
    }
    if (self)
        Q_EMIT self->changed();
}

// Builds the review from the quote's own terms, turning to the panel's inputs only where the quote
// is silent. It changes no state, so it can be built before anything is decided.
MoneyStepReview StructureActivationPanelState::activationReview(const OrderedJson &quote, const QString &sourceId,
                                                                bool tierChange) const
{
    const QString currency = quoteCurrency();
    const OrderedJson quoteSource = mapOf(quote.find(u"source"));
    const OrderedJson quoteTerms = mapOf(quote.find(u"monthly_terms"));
    const QString required = activationAmount(quoteSource.find(u"required_amount"));
    // A dash stands for an amount the quote does not give. With no funding amount and no fee, the
    // required amount is shown as the funding and the fee as 0.0000: for a required 12.50 that
    // reads 12.50 plus 0, and still adds up to the total.
    QString funding = activationAmount(quote.find(u"funding_amount"));
    if (funding == u"—")
        funding = required;
    QString fundingFee = activationAmount(quote.find(u"funding_fee_amount"));
    if (fundingFee == u"—")
        fundingFee = QStringLiteral("0.0000");
    QString name = structure_.value(u"agency_name").scalarText();
    if (name.isEmpty())
        name = agencyId();
    // The quote's tier comes before the selected one because a restored record may be for another
    // tier: the storage key holds only the actor and the structure.
    QString tier = quoteTerms.value(u"to_tier_code").scalarText();
    if (tier.isEmpty())
        tier = tierCode_;
    // The account's label and formatted number are looked up among the eligible accounts. If the
    // source is no longer listed there, the label kept in the quote is used instead.
    QString sourceText;
    for (const OrderedJson &row : eligibleAccounts())
        if (row.value(u"account_id").scalarText() == sourceId)
            sourceText = row.value(u"label").scalarText() + QStringLiteral(" · ")
                + ZorvaneAccountNumber::format(row.value(u"zorvane_account_number").scalarText());
    if (sourceText.isEmpty())
        sourceText = quoteSource.value(u"label").scalarText();
    const QString title = tierChange ? QStringLiteral("Confirmer le changement de niveau")
                                     : QStringLiteral("Activer ") + (isCabine_ ? QStringLiteral("la cabine") : QStringLiteral("l’agence"));
    MoneyStepReview review(title);
    review.line(QStringLiteral("Niveau"), tier)
        .line(QStringLiteral("Mensualité"), activationMoney(quoteTerms.find(u"monthly_amount"), termsCurrency()));
    // A scheduled change shows its effective date, any other its next due date if there is one.
    // Times are converted before "UTC" is added: 2027-01-30T05:14:00+01:00 is shown as 30/01/2027
    // 04:14 UTC.
    if (quoteTerms.value(u"change_mode").scalarText() == u"scheduled")
        review.line(QStringLiteral("Baisse à effet le"), termsTime(quoteTerms.value(u"scheduled_effective_at")) + QStringLiteral(" UTC"));
    else if (!quoteTerms.value(u"next_due_at").scalarText().isEmpty())
        review.line(QStringLiteral("Prochaine échéance"), termsTime(quoteTerms.value(u"next_due_at")) + QStringLiteral(" UTC"));
    // The owner pays from the source account: the desk's payer.
    QString owner = context_.holders.auth && context_.holders.auth->displayName() ? *context_.holders.auth->displayName()
                                                                                  : QString();
    // The payer line falls back to the source account's text when the user has no display name.
    if (owner.isEmpty())
        owner = sourceText;
    review.payer(owner, QStringLiteral("Payé par"))
        .amount(funding, currency, QStringLiteral("Alimentation nécessaire"))
        .fee(fundingFee)
        .total(required)
        .recipient(name + QStringLiteral(" · niveau ") + tier, QStringLiteral("Compte bénéficiaire"))
        .debited(sourceText, QStringLiteral("Compte source Money"))
        .line(QStringLiteral("Frais payés à Zorvane par la structure"), activationMoney(quote.find(u"fees_total"), currency))
        .closing(QStringLiteral("Les frais sont débités du compte de la structure. Le débit du compte source indiqué "
                                "finance uniquement son éventuel approvisionnement."));
    return review;
}

// Takes one activation from its record to its answer. The order matters: the key is chosen, the
// record is stored and read back, pending_ is set, and only then is the request sent. If the
// application stops after sending, the stored record still holds the key with which the result can
// be asked for. The parameters are taken by value because the coroutine outlives the caller's
// expressions.
QCoro::Task<WriteOutcome> StructureActivationPanelState::sendActivation(QString pin, QString key, OrderedJson quote,
                                                                        QString actor, QString sourceId,
                                                                        QString structureId, bool tierChange)
{
    QPointer<StructureActivationPanelState> self(this);
    // This copy of the pointer allows the stored record to be removed after the panel is
    // destroyed, so the store has to outlive the request.
    PreferencesStore *const preferences = context_.preferences;
    const QString item = activationItem(structureId);
    // Only a new activation needs the kept keys, since a pending one has its key in its record.
    if (!pending_) {
        // The kept keys could not be read: nothing goes, rather than this
        // activation under a new key.
        std::optional<QString> unread;
        try {
            co_await UnsettledItems::loaded(*context_.holders.client);
        } catch (const WalletException &failure) {
            unread = failure.message();
        } catch (...) {
            unread = UnsettledItems::unreadableText();
        }
        // Loading suspended the coroutine, so the panel, its binding and the client are checked
        // again before any of them is used.
        if (!self || self->bindingKey_ != key || !context_.holders.client)
            co_return WriteOutcome::notConfirmed(unconfirmedText);
        if (unread)
            co_return WriteOutcome::refused(*unread);
    }
    OrderedJson record = OrderedJson::object();
    // A resend reuses the whole record, key and quote included. Building a new one could draw
    // another key, and the service could then take the resend for a second order.
    if (pending_) {
        record = *pending_;
    } else {
        record.set(QStringLiteral("actor_id"), actor);
        record.set(QStringLiteral("agency_id"), structureId);
        record.set(QStringLiteral("source_account_id"), sourceId);
        // The key is tied to the structure's item and to the intent, which contains neither the
        // key nor the PIN. Trying the same quote again after a mistyped PIN therefore still
        // describes the same intent, while another quote_id makes a different one.
        record.set(QStringLiteral("idempotency_key"), UnsettledItems::of(*context_.holders.client)
                                                          .keyFor(item, completeIntent(structureId, sourceId, quote)));
        record.set(QStringLiteral("quote"), quote);
    }
    // The body is built from the quote in the record rather than from the parameter, so what is
    // sent is what was stored.
    const OrderedJson sentQuote = mapOf(record.find(u"quote"));
    busy_ = true;
    message_.clear();
    Q_EMIT changed();

    // The record is written, and read back equal, before anything leaves.
    const QString storeKey = recordKey(actor, structureId);
    const QString text = QString::fromUtf8(record.serialize());
    // Missing preferences, a failed write, an exception and a read that differs all leave this
    // false, and then nothing is sent.
    bool stored = false;
    if (context_.preferences) {
        try {
            stored = context_.preferences->setString(storeKey, text)
                && context_.preferences->stringValue(storeKey).value_or(QString()) == text;
        } catch (...) {
            stored = false;
        }
    }
    if (!stored) {
        // Nothing left under a key drawn for this record: it goes with it.
        if (!pending_ && context_.holders.client)
            UnsettledItems::of(*context_.holders.client).end(completeIntent(structureId, sourceId, quote));
        // A resend that could not be stored again keeps its pending record and its key, because an
        // earlier sending may already have reached the service.
        busy_ = false;
        Q_EMIT changed();
        co_return WriteOutcome::notConfirmed(unconfirmedText);
    }
    // From here the activation counts as possibly sent: doCalculate() refuses a new quote, and
    // doConfirm() resends this record until forget() removes it.
    pending_ = record;
    Q_EMIT changed();

    // The route reads its key in the body: the record's, kept for this
    // intent on this structure until the service settles it.
    OrderedJson body = completeBody(structureId, record.value(u"source_account_id").scalarText(), sentQuote,
                                    record.value(u"idempotency_key").scalarText(), pin);
    // The body now carries its own PIN text, so this copy can be overwritten before the wait for
    // the network.
    pin.fill(u'0');
    WriteRequest request;
    request.path = base() + QStringLiteral("/complete");
    request.body = std::move(body);
    request.options.extras.expectedActorId = actor;
    request.options.extras.expectedBusinessAccount = sourceId;
    // The item links the sending to the structure; doReconcile() later reports its reading under
    // the same item.
    request.item = item;
    request.notConfirmedText = unconfirmedText;
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(*context_.holders.client, std::move(request));
    const WriteOutcome outcome = co_await std::move(sending);
    if (outcome.isApplied()) {
        // The record is removed first, before the reload, so a panel closed during the reload does
        // not find a completed activation still pending next time.
        if (self)
            self->forget(actor, structureId);
        else if (preferences)
            preferences->remove(storeKey);
        if (!self || self->bindingKey_ != key)
            co_return outcome;
        // The host reloads before the outcome is told, so the structure on screen has been
        // refreshed when the success text appears.
        QCoro::Task<> refreshing = self->refreshHost();
        co_await std::move(refreshing);
        if (!self)
            co_return outcome;
        self->busy_ = false;
        const OrderedJson &answer = outcome.answer();
        QString told;
        // The scheduled case is tested first because a scheduled drop is a tier change as well.
        // Tested second, it would be announced as already applied, with its fees charged.
        if (answer.value(u"change_mode").scalarText() == u"scheduled")
            told = QStringLiteral("Baisse programmée pour le ") + termsTime(answer.value(u"scheduled_effective_at"))
                + QStringLiteral(" UTC. Le niveau déjà payé est conservé jusqu’à cette date. Aucun nouveau prélèvement de "
                                 "mensualité maintenant.");
        else if (tierChange)
            told = QStringLiteral("Changement de niveau confirmé. Les frais affichés ont été appliqués au compte de "
                                  "la structure.");
        else
            told = QStringLiteral("Activation confirmée. Le capital restant est disponible pour les opérations de "
                                  "la structure.");
        // The outcome is rebuilt so that it keeps the service's answer but carries the panel's own
        // text.
        co_return WriteOutcome::applied(answer, told);
    }
    // A refusal the service stated ends the request. Still under way
    // (held), not confirmed, or stopped by the client before sending: the
    // record and its key stay for the verification and the same resend.
    if (outcome.isRefused() && outcome.settled()) {
        if (self)
            self->forget(actor, structureId);
        else if (preferences)
            preferences->remove(storeKey);
    }
    if (self) {
        self->busy_ = false;
        Q_EMIT self->changed();
    }
    co_return outcome;
}

// The prefix keeps the two kinds apart: id 42 gives "agency:42" or "cabine:42". Sending and
// reconciling must produce the same text, or the reading would be recorded against another item.
QString StructureActivationPanelState::activationItem(const QString &structureId) const
{
    return (isCabine_ ? QStringLiteral("cabine:") : QStringLiteral("agency:")) + structureId;
}

// One function builds both the request and its intent, so the two cannot drift apart when a field
// is added. The consent is written as true without looking at consent_; the callers rely on the
// check in doConfirm().
OrderedJson StructureActivationPanelState::completeBody(const QString &structureId, const QString &sourceId,
                                                        const OrderedJson &quote, const QString &idempotencyKey,
                                                        const QString &pin) const
{
    const OrderedJson terms = mapOf(quote.find(u"monthly_terms"));
    QString tier = terms.value(u"to_tier_code").scalarText();
    if (tier.isEmpty())
        tier = tierCode_;
    // The monthly amount and currency are copied as the quote gave them, not reformatted, so the
    // service receives the values it announced. Where the terms lack one, an empty value is set in
    // its place.
    const OrderedJson *monthlyAmount = terms.find(u"monthly_amount");
    const OrderedJson *monthlyCurrency = terms.find(u"currency");
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("agency_id"), structureId);
    body.set(QStringLiteral("source_account_id"), sourceId);
    body.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
    if (!idempotencyKey.isEmpty())
        body.set(QStringLiteral("idempotency_key"), idempotencyKey);
    body.set(QStringLiteral("agency_tier_code"), tier);
    if (!pin.isEmpty())
        body.set(QStringLiteral("pin"), pin);
    body.set(QStringLiteral("consent_monthly_billing"), true);
    body.set(QStringLiteral("monthly_amount"), monthlyAmount ? *monthlyAmount : OrderedJson());
    body.set(QStringLiteral("monthly_currency"), monthlyCurrency ? *monthlyCurrency : OrderedJson());
    return body;
}

// The same text has to come out when a key is drawn, when it is dropped after a failed write and
// when it is settled by doReconcile(). All three pass the structure, source and quote of the one
// record.
QString StructureActivationPanelState::completeIntent(const QString &structureId, const QString &sourceId,
                                                      const OrderedJson &quote) const
{
    return WriteDoor::intentOf(QByteArrayLiteral("POST"), base() + QStringLiteral("/complete"),
                               completeBody(structureId, sourceId, quote, QString(), QString()));
}

// Settles a kept activation by reading its state under its own key. It sends only a GET, so it can
// be repeated without creating an order.
QCoro::Task<> StructureActivationPanelState::doReconcile()
{
    QPointer<StructureActivationPanelState> self(this);
    const std::optional<OrderedJson> record = pending_;
    const std::optional<QString> actor = actorId_;
    const QString key = bindingKey_;
    if (busy() || !record || !actor || !context_.holders.client)
        co_return;
    setBusy(true);
    setMessage(QString());
    outcome_->dismiss();
    try {
        // The key becomes one path segment, so it is percent-encoded: a slash inside it turns into
        // %2F instead of splitting the path.
        const QString idempotencyKey = record->value(u"idempotency_key").scalarText();
        const QString path = base() + QStringLiteral("/activation-requests/")
            + QString::fromLatin1(QUrl::toPercentEncoding(idempotencyKey));
        OrderedJson query = OrderedJson::object();
        query.set(QStringLiteral("agency_id"), agencyId());
        // The source comes from the record, as the owner may have switched accounts since the
        // activation was sent.
        query.set(QStringLiteral("source_account_id"), record->value(u"source_account_id").scalarText());
        RequestOptions options;
        options.extras.expectedActorId = *actor;
        QCoro::Task<HttpResponse> asking = context_.holders.client->get(path, query, options);
        const HttpResponse response = co_await std::move(asking);
        if (!self || self->bindingKey_ != key)
            co_return;
        // Its state was read: the structure takes actions again, and a
        // completed activation ends its key.
        const QString structureId = record->value(u"agency_id").scalarText();
        UnsettledItems &items = UnsettledItems::of(*self->context_.holders.client);
        items.read(self->activationItem(structureId));
        // Only "completed" ends the request. Any other state, or none, keeps the record and its
        // key for another check or the same resend.
        if (response.data.value(u"state").scalarText() == u"completed") {
            // The intent is recomputed from the record's own source and quote, so it names the key
            // drawn for this activation and not one for the current selection.
            items.record(self->activationItem(structureId),
                         self->completeIntent(structureId, record->value(u"source_account_id").scalarText(),
                                              mapOf(record->find(u"quote"))),
                         WriteOutcome::applied(OrderedJson::object(), QString()));
            self->forget(*actor, record->value(u"agency_id").scalarText());
            QCoro::Task<> refreshing = self->refreshHost();
            co_await std::move(refreshing);
            if (!self)
                co_return;
            // The paid quote is dropped after the reload; left in place, it could be confirmed
            // again as a new activation now that no record is pending.
            self->quote_.reset();
            self->message_ = QStringLiteral("Activation déjà confirmée. Aucun second paiement effectué.");
        } else {
            self->message_ = QStringLiteral("Résultat non confirmé. Reprenez seulement ce même devis et cette même "
                                            "référence ; aucun nouvel ordre ne sera créé.");
        }
    } catch (const TransportFailure &failure) {
        // A failed check proves nothing about the payment, so only the message changes and the
        // record stays.
        if (self && self->bindingKey_ == key)
            self->message_ = failureMessage(failure);
    } catch (...) {
        if (self && self->bindingKey_ == key)
            self->message_ = unavailableText;
    }
    if (self) {
        self->busy_ = false;
        Q_EMIT self->changed();
    }
}
