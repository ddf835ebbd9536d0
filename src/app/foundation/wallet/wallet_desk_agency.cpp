/*
 * Runs the agency desk's operations: transfers, international transfers and their quotes, the
 * payout of an international transfer, and the location and route settings. Transfers are checked
 * and trimmed here, copied into a request and sent through agencyFundingCall to moneyCall, while
 * the overload that takes a keying goes through runFinancialIntent instead. Quotes share quoteCall
 * and settings share agencySettingWrite. Where a method handles an answer itself after an await,
 * it compares the generation taken at the start with the current one and drops the result if the
 * session has changed. Refusals and failures are reported through setError.
 */
#include "wallet_desk_private.h"

#include "client/core/http_client.h"
#include "client/wallet/wallet_service.h"
#include "client/wallet/write_door.h"
#include "financial_intent_provider.h"

using namespace walletdesk;

// ---- agency transfers ----------------------------------------------------------------

bool WalletDesk::refusesTransferForm(const QString &name, const QString &exact, const QString &pin)
{
    // Returns true when the form must not go on, with the error already set. The name is tested
    // first, so a form with an empty name and a bad amount reports the name. The name must come in
    // trimmed, because a name made of spaces would pass isEmpty().
    const QString refusal = name.isEmpty() ? recipientNameText : amountAndPinRefusal(exact, pin);
    if (refusal.isEmpty())
        return false;
    setError(refusal);
    notify();
    return true;
}

// Both createAgencyTransfer overloads start here, so they accept the same input. An empty result
// means stop: either the desk is disposed, which is silent, or the form was refused and the error
// is set. The form holds the texts to send, trimmed, so an amount typed with spaces around 250
// becomes 250.
std::optional<WalletDesk::AgencyTransferForm> WalletDesk::agencyTransferForm(const QString &amount,
                                                                           const QString &recipientName,
                                                                           const QString &pin)
{
    if (disposed())
        return std::nullopt;
    AgencyTransferForm form;
    // Read once with the form, so that whatever is built from the form names the same agency. It
    // may be absent.
    form.agencyId = selectedId(Structure::Agency);
    form.name = recipientName.trimmed();
    form.exact = amount.trimmed();
    if (refusesTransferForm(form.name, form.exact, pin))
        return std::nullopt;
    return form;
}

// Adds what the two funding transfers have in common to a call whose send and proof the caller has
// already set. A confirmed transfer is followed by a reload of the wallet dashboard.
QCoro::Task<std::optional<OrderedJson>> WalletDesk::agencyFundingCall(MoneyCall call, QString uncertainText,
                                                                      QString fingerprint)
{
    call.after = [this](OrderedJson) { return wallet_.loadDashboard(false); };
    call.uncertainText = std::move(uncertainText);
    // Copied from the call, since the parameter has been moved from by now. An answer that fails
    // the proof gets the same advice as a lost one: keep the draft and try again.
    call.proofText = call.uncertainText;
    call.fingerprint = std::move(fingerprint);
    QCoro::Task<std::optional<OrderedJson>> running = moneyCall(std::move(call));
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::createAgencyTransfer(QString amount, QString currency,
                                                                         std::optional<QString> expectedActorId,
                                                                         QString pin, QString recipientName,
                                                                         QString routeId, QString sourceAccountId)
{
    const std::optional<AgencyTransferForm> form = agencyTransferForm(amount, recipientName, pin);
    if (!form)
        co_return std::nullopt;
    // The 0x1f separator keeps neighbouring fields apart: name A1 with amount 50 and name A with
    // amount 150 would both read A150 if simply joined. A missing agency becomes an empty field,
    // so the later fields keep their places. The PIN is left out, so retyping it does not make a
    // different draft.
    const QString fingerprint = QStringList{QStringLiteral("agency-transfer"), routeId, sourceAccountId,
                                            form->agencyId.value_or(QString()), form->name, form->exact, currency}
                                    .join(QChar(0x1f));
    // The client's store keys the send by its intent (kept across a reset,
    // a sign-in and a restart): the desk brings none.
    AgencyTransferRequest request;
    request.routeId = routeId;
    request.sourceAccountId = sourceAccountId;
    request.agencyId = form->agencyId;
    request.recipientName = form->name;
    request.amount = form->exact;
    request.currency = currency;
    request.pin = pin;
    request.expectedActorId = nonEmpty(expectedActorId);
    // The request took its PIN above, and QString detaches on write, so the request keeps the
    // typed digits while this parameter turns to zeros. Filling it any earlier would send zeros as
    // the PIN.
    pin.fill(u'0');
    MoneyCall call;
    call.send = [this, request]() { return wallet_.service_->createAgencyTransfer(request); };
    call.proof = [](const OrderedJson &answer) {
        // Success alone does not prove the funding: the answer must also name the transfer and
        // give its status as funded. An answer with success true and another status fails the
        // proof.
        return isTrue(answer, u"success") && isText(answer, u"agency_transfer_id") && hasStatus(answer, u"funded");
    };
    const QString uncertain = QStringLiteral("Le financement du transfert n’est pas confirmé. Conservez ce brouillon "
                                             "et réessayez pour retrouver le reçu sans nouveau débit.");
    QCoro::Task<std::optional<OrderedJson>> running = agencyFundingCall(std::move(call), uncertain, fingerprint);
    co_return co_await std::move(running);
}

// For a caller that brings its own intent keying. This path does not use moneyCall, so the method
// clears the state of the previous operation, checks the source account and judges the answer
// itself.
QCoro::Task<std::optional<OrderedJson>> WalletDesk::createAgencyTransfer(QString amount, QString currency,
                                                                         QString expectedActorId,
                                                                         FinancialIntentKeying keying, QString pin,
                                                                         QString recipientName, QString routeId,
                                                                         QString sourceAccountId)
{
    const qint64 g = generation();
    const std::optional<AgencyTransferForm> form = agencyTransferForm(amount, recipientName, pin);
    if (!form)
        co_return std::nullopt;
    const std::optional<QString> agencyId = form->agencyId;
    const QString name = form->name;
    const QString exact = form->exact;
    // Clears what the previous operation left behind before the account check can refuse, so that
    // an old key, notice or exception is not taken for this transfer's.
    wallet_.lastIntentKey_.reset();
    wallet_.lastIntentConfirmedNotice_ = false;
    wallet_.lastIntentNoticeShown_ = false;
    wallet_.lastOperationException_.reset();
    wallet_.kycException_.reset();
    const std::optional<FinancialIntentScope> scope =
        wallet_.financialIntents_ ? wallet_.financialIntents_->boundScope() : std::nullopt;
    // The account bound to the intents, the account bound to the client and sourceAccountId must
    // all agree, and the bound actor must be the expected one. If the user switched account after
    // filling the form, the transfer stops here instead of debiting another account. Comparing
    // with a filled optional makes an absent account a mismatch.
    if (!scope || scope->actorId() != expectedActorId || scope->accountId() != std::optional<QString>(sourceAccountId)
        || wallet_.client_.boundBusinessAccount() != std::optional<QString>(sourceAccountId)) {
        setError(QStringLiteral("Le compte source du transfert a changé."));
        co_return std::nullopt;
    }
    // Everything is captured by value, so each run of build gives the same fields whatever becomes
    // of this coroutine's locals. The PIN is not in the body; it is passed to runFinancialIntent
    // as a separate argument.
    const std::function<OrderedJson()> build = [routeId, sourceAccountId, agencyId, name, exact, currency] {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("route_id"), routeId);
        body.set(QStringLiteral("source_account_id"), sourceAccountId);
        // Without a selected agency the key is left out altogether rather than sent as null or
        // empty.
        if (agencyId)
            body.set(QStringLiteral("agency_id"), *agencyId);
        body.set(QStringLiteral("recipient_name"), name);
        // The amount goes from its trimmed text to exactNumber; no floating-point value is made of
        // it here, which could alter the digits.
        body.set(QStringLiteral("amount"), exactNumber(exact, true));
        body.set(QStringLiteral("currency"), currency);
        return body;
    };
    const OrderedJson presentation = OrderedJson::object();
    QCoro::Task<std::optional<OrderedJson>> running = wallet_.runFinancialIntent(
        FinancialIntentKind::agencyTransfer, build, std::move(pin), std::move(keying), presentation);
    const std::optional<OrderedJson> answer = co_await std::move(running);
    // A changed session and a missing answer both stop here, and this method adds no error text of
    // its own.
    if (!current(g) || !answer)
        co_return std::nullopt;
    if (isText(*answer, u"agency_transfer_id") && hasStatus(*answer, u"funded"))
        co_return answer;
    // An answer came back but does not prove the funding, so the text sends the user to the
    // follow-up instead of calling the transfer refused.
    setError(QStringLiteral("Le financement du transfert reste à vérifier dans le suivi."));
    co_return std::nullopt;
}

// An empty list can mean no routes, a failed read, a disposed desk or a changed session. Of these,
// the failed read is the one that sets an error and notifies.
QCoro::Task<QList<OrderedJson>> WalletDesk::loadAgencyRoutes(QString currency)
{
    const qint64 g = generation();
    if (disposed())
        co_return QList<OrderedJson>();
    try {
        const std::optional<QString> id = selectedId(Structure::Agency);
        QCoro::Task<std::vector<OrderedJson>> request = wallet_.service_->getAgencyRoutes(id, currency);
        const std::vector<OrderedJson> routes = co_await std::move(request);
        if (!current(g))
            co_return QList<OrderedJson>();
        co_return QList<OrderedJson>(routes.begin(), routes.end());
    } catch (...) {
        if (current(g))
            setError(requestFailureText(std::current_exception()));
    }
    if (current(g))
        notify();
    co_return QList<OrderedJson>();
}

// Shared by the location and route saves. The body is built before the write starts, so it stays
// tied to the agency selected at that moment even if the selection changes while the write is
// pending.
QCoro::Task<bool> WalletDesk::agencySettingWrite(OrderedJson payload,
                                                 std::function<QCoro::Task<OrderedJson>(OrderedJson body)> save)
{
    const OrderedJson body = withAgencyFirst(selectedId(Structure::Agency), payload);
    const std::function<QCoro::Task<OrderedJson>()> send = [save, body]() { return save(body); };
    const std::function<QCoro::Task<void>(OrderedJson)> after = [this](OrderedJson) {
        return loadStructureDashboard(Structure::Agency, true);
    };
    QCoro::Task<bool> writing = structureWrite(Structure::Agency, send, after);
    co_return co_await std::move(writing);
}

QCoro::Task<bool> WalletDesk::saveAgencyLocation(OrderedJson payload)
{
    // This lambda only forwards the service's task, and the method around it is no coroutine
    // either. It returns the task of agencySettingWrite, which takes save by value and so keeps
    // its own copy while it is suspended.
    const std::function<QCoro::Task<OrderedJson>(OrderedJson)> save = [this](OrderedJson body) {
        return wallet_.service_->saveAgencyLocation(std::move(body));
    };
    return agencySettingWrite(std::move(payload), save);
}

QCoro::Task<bool> WalletDesk::saveAgencyRoute(OrderedJson payload)
{
    const std::function<QCoro::Task<OrderedJson>(OrderedJson)> save = [this](OrderedJson body) {
        return wallet_.service_->saveAgencyRoute(std::move(body));
    };
    return agencySettingWrite(std::move(payload), save);
}

// Checks the form, then funds the transfer through agencyFundingCall. The first failing check
// decides the message, in the order name, amount, PINs. Both PINs are optional: an empty one
// passes, but one that is filled in must be valid, so a good pin with a malformed senderPin is
// refused.
QCoro::Task<std::optional<OrderedJson>> WalletDesk::agencyInternationalTransfer(InternationalTransfer t)
{
    if (disposed())
        co_return std::nullopt;
    const QString exact = t.amount.trimmed();
    QString refusal;
    if (t.recipientName.trimmed().isEmpty())
        refusal = recipientNameText;
    else if (!isPositiveDecimal(exact))
        refusal = invalidAmountText;
    else if ((!t.pin.isEmpty() && !isValidTransactionPin(t.pin))
             || (!t.senderPin.isEmpty() && !isValidTransactionPin(t.senderPin)))
        refusal = pinText;
    if (!refusal.isEmpty()) {
        setError(refusal);
        notify();
        co_return std::nullopt;
    }
    const std::optional<QString> agencyId = selectedId(Structure::Agency);
    // The PINs and the expected actor stay out, so correcting a PIN keeps the same fingerprint,
    // while a new phone number or destination city gives another one.
    const QString fingerprint =
        QStringList{QStringLiteral("international-transfer"), agencyId.value_or(QString()), t.sourceIdentifier,
                    t.senderIdentity, t.recipientName.trimmed(), t.recipientPhone, t.recipientDocument, t.originCity,
                    t.destinationCity, t.destinationCountry, exact}
            .join(QChar(0x1f));
    AgencyInternationalTransferRequest request;
    request.agencyId = agencyId;
    request.sourceIdentifier = t.sourceIdentifier;
    request.senderIdentity = textOrNone(t.senderIdentity);
    request.recipientName = t.recipientName.trimmed();
    request.recipientPhone = t.recipientPhone;
    request.recipientDocument = t.recipientDocument;
    request.originCity = t.originCity;
    request.destinationCity = t.destinationCity;
    request.destinationCountry = t.destinationCountry;
    request.amount = exact;
    request.pin = textOrNone(t.pin);
    request.senderPin = textOrNone(t.senderPin);
    request.expectedActorId = nonEmpty(t.expectedActorId);
    // Both PINs are blanked only now that the request has its copies; the order of these steps
    // matters.
    t.pin.fill(u'0');
    t.senderPin.fill(u'0');
    MoneyCall call;
    call.send = [this, request]() { return wallet_.service_->agencyInternationalTransfer(request); };
    call.proof = [](const OrderedJson &answer) {
        // The pick-up code is required as well, since a payout can be reached by that code alone.
        // A funded answer without it is not accepted as a receipt.
        return isTrue(answer, u"success") && isText(answer, u"transfer_id") && hasStatus(answer, u"funded")
            && isText(answer, u"pickup_code");
    };
    const QString uncertain = QStringLiteral("Le financement du transfert international n’est pas confirmé. Conservez ce "
                                             "brouillon et réessayez pour retrouver le même reçu.");
    QCoro::Task<std::optional<OrderedJson>> running = agencyFundingCall(std::move(call), uncertain, fingerprint);
    co_return co_await std::move(running);
}

// Nothing is refused here: the name and amount go out trimmed but unchecked. The phone, the
// document and the PINs are left unset, so a quote can be asked for before the form is complete.
QCoro::Task<std::optional<OrderedJson>> WalletDesk::quoteAgencyInternationalTransfer(InternationalTransfer t)
{
    if (disposed())
        co_return std::nullopt;
    AgencyInternationalTransferRequest request;
    request.agencyId = selectedId(Structure::Agency);
    request.sourceIdentifier = t.sourceIdentifier;
    request.senderIdentity = textOrNone(t.senderIdentity);
    request.recipientName = t.recipientName.trimmed();
    request.originCity = t.originCity;
    request.destinationCity = t.destinationCity;
    request.destinationCountry = t.destinationCountry;
    request.amount = t.amount.trimmed();
    request.expectedActorId = nonEmpty(t.expectedActorId);
    QCoro::Task<std::optional<OrderedJson>> quoting =
        quoteCall([this, request]() { return wallet_.service_->quoteAgencyInternationalTransfer(request); });
    co_return co_await std::move(quoting);
}

// Runs a quote and returns the answer as received, with no proof, fingerprint or reload. A
// WalletException shows its own message and is kept in lastOperationException_; anything else
// shows the general connection error and leaves that field empty. If the session has changed,
// neither the error nor the field is touched.
QCoro::Task<std::optional<OrderedJson>> WalletDesk::quoteCall(std::function<QCoro::Task<OrderedJson>()> send)
{
    const qint64 g = generation();
    if (disposed())
        co_return std::nullopt;
    QString failure;
    wallet_.lastOperationException_.reset();
    try {
        QCoro::Task<OrderedJson> quoting = send();
        OrderedJson answer = co_await std::move(quoting);
        if (!current(g))
            co_return std::nullopt;
        co_return answer;
    } catch (const WalletException &error) {
        failure = error.message();
        if (current(g))
            wallet_.lastOperationException_ = error;
    } catch (...) {
        failure = connectionError;
    }
    if (current(g)) {
        setError(failure);
        notify();
    }
    co_return std::nullopt;
}

// Pays out an international transfer from its id or its pick-up code. Given only the code, it
// looks up the id first, and the payout does not start unless one is found.
QCoro::Task<std::optional<OrderedJson>> WalletDesk::agencyConfirmInternational(QString pickupCode, QString pin,
                                                                               QString transferId)
{
    const qint64 g = generation();
    // Read before the lookup, so that the lookup and the payout name the same agency even if the
    // selection changes in between.
    const std::optional<QString> agencyId = selectedId(Structure::Agency);
    // The payout is one item, its transfer, however it was reached: a
    // transfer reached by its pick-up code is looked up first, so that it is
    // held and keyed by its id (never by the code, a bearer's).
    if (transferId.isEmpty()) {
        OrderedJson body = OrderedJson::object();
        if (agencyId)
            body.set(QStringLiteral("agency_id"), *agencyId);
        body.set(QStringLiteral("transfer_id"), QString());
        body.set(QStringLiteral("pickup_code"), pickupCode);
        QString failure;
        try {
            QCoro::Task<HttpResponse> reading = WalletReader::post(
                wallet_.client_, QStringLiteral("/v1/agency/international-transfer/lookup"), std::move(body));
            const HttpResponse answer = co_await std::move(reading);
            // An answer that is not an object, or whose id is blank after trimming, leaves
            // transferId empty and ends below like a failed lookup.
            if (answer.data.isObject())
                transferId = answer.data.value(u"transfer_id").scalarText().trimmed();
        } catch (const WalletException &error) {
            failure = error.message();
        } catch (...) {
            failure = WalletReader::unavailableText();
        }
        if (!current(g))
            co_return std::nullopt;
        if (transferId.isEmpty()) {
            pin.fill(u'0');
            // The failure text is empty when the lookup did answer but gave no id; the general
            // text is used then.
            setError(failure.isEmpty() ? WalletReader::unavailableText() : failure);
            notify();
            co_return std::nullopt;
        }
    }
    MoneyCall call;
    // The closure copies the PIN here, before it is overwritten below. By now transferId is filled
    // on both paths.
    call.send = [this, agencyId, pickupCode, pin, transferId]() {
        return wallet_.service_->agencyConfirmInternational(agencyId, pickupCode, pin, transferId);
    };
    pin.fill(u'0');
    // Accepts whatever answer arrives; its content is not examined here.
    call.proof = [](const OrderedJson &) { return true; };
    call.after = [this](OrderedJson) { return loadStructureDashboard(Structure::Agency, true); };
    // A payout that may have been made: the next action on the same transfer
    // reloads the agency's figures first instead of paying the cash out twice.
    call.uncertainText = QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre.");
    // Ending the key with the id limits the hold to one transfer: after an unclear payout of T1, a
    // payout of T2 has another key and can go on.
    call.unsettledKind = QStringLiteral("agency:international:") + transferId;
    call.settle = [this]() { return loadStructureDashboard(Structure::Agency, true); };
    call.keepKyc = false;
    QCoro::Task<std::optional<OrderedJson>> running = moneyCall(call);
    co_return co_await std::move(running);
}
