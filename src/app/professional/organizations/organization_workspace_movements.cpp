// The movements tab of the organization workspace: the transactions
// listed, the ways to receive and the withdrawal.

#include "organization_detail_screen_state.h"
#include "professional/organizations/organization_workspace_tabs_internal.h"

// ---- movements

QVariantList OrganizationDetailScreenState::transactionRows() const
{
    QVariantList out;
    if (!holder_)
        return out;
    for (const OrderedJson &movement : holder_->organizationTransactions()) {
        const QString type = textOf(movement, u"type");
        // The service's direction when it gives one (a refund comes in),
        // else what the kind of movement says.
        const QString direction = textOf(movement, u"direction");
        // A direction given by the service wins over the type: "transfer_in" with "debit" is
        // outgoing. Without a direction, "payment_received" counts as incoming and an unlisted
        // type as outgoing. Any direction other than "credit" is outgoing.
        const bool incoming = direction.isEmpty()
            ? type == u"deposit" || type == u"payment_received" || type == u"transfer_in"
            : direction == u"credit";
        out.append(QVariantMap{
            {"title", movementLabel(type)},
            {"subtitle", textOf(movement, u"description")},
            {"incoming", incoming},
            {"amount", (incoming ? QStringLiteral("+ ") : QStringLiteral("- ")) + money(movement, u"amount")},
        });
    }
    return out;
}

void OrganizationDetailScreenState::receiveBy(const QString &way)
{
    if (movementBusy_ || orgId_.isEmpty())
        return;
    // The id becomes one segment of the route, so it is percent-encoded: a slash in it would
    // otherwise split the path. A way other than "pay" or "qr" does nothing.
    if (way == u"pay")
        Q_EMIT navigate(QStringLiteral("/public-institutions/") + QString::fromUtf8(QUrl::toPercentEncoding(orgId_)));
    else if (way == u"qr")
        Q_EMIT navigate(routeTo(QStringLiteral("collection-space")));
}

void OrganizationDetailScreenState::beginWithdrawal()
{
    // movementBusy_ covers the whole life of the withdrawal dialog, not just the sending, and also
    // holds back receiveBy().
    if (movementBusy_ || !moneyActionsEnabled())
        return;
    // The scope is recorded as the dialog opens. withdraw() and the running step compare against
    // it, so a withdrawal begun in one context is not sent in another.
    withdrawalScope_ = scope();
    movementBusy_ = true;
    Q_EMIT changed();
}

void OrganizationDetailScreenState::cancelWithdrawal()
{
    // Dropped even when nothing is busy. A step still running sees the missing scope through its
    // "current" test.
    withdrawalScope_.reset();
    if (!movementBusy_)
        return;
    movementBusy_ = false;
    Q_EMIT changed();
}

void OrganizationDetailScreenState::withdraw(const QVariant &person, const QString &amountText, const QString &currency,
                                             const QString &reference, const QString &description)
{
    // The person comes either as a payload already parsed by the scanner or as plain text; both
    // are reduced to the raw QR text, which withdrawTask() parses again.
    const bool payload = person.canConvert<ZorvaneQrPayload>();
    const QString qrText = payload ? person.value<ZorvaneQrPayload>().raw() : person.toString();
    // The name the scanner read from the service for this QR, if any.
    QString personName;
    if (payload) {
        const ZorvaneQrPayload scanned = person.value<ZorvaneQrPayload>();
        if (scanned.hasIdentity() && scanned.identity()->isValid())
            personName = scanned.identity()->displayName();
    }
    // beginWithdrawal() must have come first, and a step already under way blocks another, so a
    // double press starts one withdrawal.
    if (!movementBusy_ || !withdrawalScope_ || !holder_ || withdrawalOutcome_->busy())
        return;
    withdrawalOutcome_->dismiss();
    const QString name = MoneyStepNames::organizationWithdrawal;
    const std::optional<QString> amount = parsedAmount(amountText);
    // A missing amount and a scope that no longer holds are both refused at the amount field. The
    // scope can be dereferenced because its presence was tested above.
    if (!amount || !holds(*withdrawalScope_)) {
        // Told at the amount; the dialog keeps what was typed.
        withdrawalOutcome_->refuse(name, PageToldOutcome::Place::Amount, withdrawalAmountText);
        return;
    }
    // An empty refusal means the QR text is accepted; otherwise the reason is shown at the
    // recipient and nothing starts.
    const QString refusal = staffScanRefusal(qrText);
    if (!refusal.isEmpty()) {
        withdrawalOutcome_->refuse(name, PageToldOutcome::Place::Recipient, refusal);
        return;
    }
    QCoro::Task<void> task = withdrawTask(qrText, personName, *amount,
                                          currency == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD"),
                                          reference.trimmed(), description.trimmed());
    Q_UNUSED(task);
}

QCoro::Task<void> OrganizationDetailScreenState::withdrawTask(QString qrText, QString personName, QString amount,
                                                              QString currency, QString reference, QString description)
{
    QPointer<OrganizationDetailScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    // A copy, since the member is reset when the withdrawal ends or is cancelled. It is still set
    // here because the coroutine runs at once from withdraw(), which has tested it.
    const Scope made = *withdrawalScope_;
    const QString id = made.orgId;
    const std::optional<ZorvaneQrPayload> person = ZorvaneQrPayload::parse(qrText);
    // The scanner's name is preferred; the label carried by the QR itself only fills the gap.
    if (personName.isEmpty() && person)
        personName = person->displayLabel();
    const std::optional<OrderedJson> org = organization();
    const QString accountNumber = org ? orText(textOf(*org, u"zorvane_account_number"), textOf(*org, u"account_number"))
                                      : QString();

    // The organisation's own account pays the person; no fee is taken.
    MoneyStep step(MoneyStepNames::organizationWithdrawal);
    MoneyStepReview review(QStringLiteral("Récapitulatif du retrait organisation"));
    // With a fee of 0 the total equals the amount: a withdrawal of 50 takes 50 from the
    // organisation.
    review.recipient(personName)
        .amount(amount, currency)
        .fee(QStringLiteral("0"))
        .total(amount)
        .debited(accountNumber.isEmpty() ? title() : title() + QStringLiteral(" · ") + accountNumber)
        .payer(title(), QStringLiteral("Organisation"));
    if (!reference.isEmpty())
        review.line(QStringLiteral("Référence"), reference);
    if (!description.isEmpty())
        review.line(QStringLiteral("Description"), description);
    review.confirmLabel(QStringLiteral("Retirer avec mon PIN"));
    step.review = review;
    // The balance is taken in the currency of the withdrawal. When it is absent the facts stay
    // unset, rather than being read as a balance of zero.
    if (org) {
        const QString balance = org->value(currency == u"CDF" ? u"balance_cdf" : u"balance_usd").scalarText();
        if (!balance.isEmpty()) {
            step.facts.available = balance;
            step.facts.availableCurrency = currency;
            step.facts.shortBalanceText = QStringLiteral("Solde de l’organisation insuffisant.");
        }
    }
    step.pinTitle = QStringLiteral("Confirmer le retrait organisation");
    step.pinNote = QStringLiteral("Saisissez votre PIN de transaction.");
    step.receiptTitle = QStringLiteral("Retrait organisation");
    step.receiptPayer = title();
    // Answers whether the step still belongs to this screen: false once the screen is gone, the
    // withdrawal cancelled or the scope changed.
    step.current = [self, made] { return self && self->withdrawalScope_ && self->holds(made); };
    step.send = [self, holder, id, amount, currency, reference, description, person,
                 qrText](QString pin) -> QCoro::Task<WriteOutcome> {
        // Nothing has been sent at this point, so a vanished screen or holder, or a QR that did
        // not parse, is a plain refusal.
        if (!self || !holder || !person)
            co_return WriteOutcome::refused(WriteOutcome::refusedText());
        QCoro::Task<bool> sending = holder->withdrawOrganization(id, amount, currency, reference, description,
                                                                 person->value().trimmed(), qrText, pin);
        pin.fill(u'0');
        const bool done = co_await std::move(sending);
        // After sending, the same loss can no longer be a refusal: the money may have moved, so
        // the outcome is left unconfirmed.
        if (!self || !holder)
            co_return WriteOutcome::notConfirmed();
        const WriteOutcome outcome = holder->lastMoneyOutcome();
        // Either sign of success is enough, the returned true or an applied outcome. Only when
        // both are missing does the holder's outcome go back unchanged.
        if (!done && !outcome.isApplied())
            co_return outcome;
        const WriteOutcome applied = WriteOutcome::applied(outcome.answer(), QStringLiteral("Retrait enregistre"));
        co_return applied;
    };
    // The withdrawal ends: its dialog closes.
    const std::function<void()> end = [self] {
        if (!self)
            return;
        self->withdrawalScope_.reset();
        self->movementBusy_ = false;
        Q_EMIT self->withdrawalDone();
        Q_EMIT self->changed();
    };
    step.clear = end;
    // A withdrawal done reads the organisation and its movements again in
    // the holder; one that may have gone out reads them here.
    const std::function<void()> reload = readAgainAfterMoney(holder, id, false);
    scriptStep(step);

    MoneyStepOutcome::Result result = MoneyStepOutcome::Result::Abandoned;
    try {
        QCoro::Task<MoneyStepOutcome::Result> running = withdrawalOutcome_->run(this, std::move(step));
        result = co_await std::move(running);
    } catch (...) {
        // An exception does not tell whether the request went out, so it is treated as unconfirmed
        // rather than failed.
        result = MoneyStepOutcome::Result::NotConfirmed;
    }
    if (!self)
        co_return;
    if (result == MoneyStepOutcome::Result::NotConfirmed) {
        // Never offered again blindly: the withdrawal ends, told "à
        // vérifier" on the movements, which are read again.
        end();
        // The reading is skipped when the page has passed to another scope, though the withdrawal
        // is closed in both cases.
        if (holds(made))
            reload();
    }
    Q_EMIT changed();
}
