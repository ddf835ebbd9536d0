// What the withdrawal page reads from its state: the ticket and its phase,
// the review, the amounts, the completion and the pending tickets.

#include "professional/cashpointdesk/cabine_withdraw_screen_state.h"
#include "professional/cashpointdesk/cabine_withdraw_screen_state_internal.h"

// Derives what the withdrawal page shows from the state's members, changing none of them. view()
// names the part of the page to show, and the other readers fill it from the kept record, the
// completion or the pending list. The ticket's code is looked for in three places in turn: the
// kept record, then the scan, then the typed text. A blank code in the record, or a scan that
// yields none, falls through to the next place, so the result can still be empty when nothing was
// typed.
QString CabineWithdrawScreenState::ticketCode() const
{
    if (record_) {
        const QString stored = textOf(*record_, u"ticket_code").trimmed();
        if (!stored.isEmpty())
            return stored;
    }
    if (scanned_) {
        const std::optional<QString> scanned = ticketCodeOf(*scanned_);
        if (scanned)
            return *scanned;
    }
    return code_.trimmed();
}

QString CabineWithdrawScreenState::view() const
{
    // The order of these tests is a priority: a restoration under way hides everything else, and a
    // completion wins over a record that is still held.
    if (restoring_)
        return QStringLiteral("restoring");
    if (cabineId_.isEmpty())
        return QStringLiteral("no_cabine");
    if (completion_)
        return QStringLiteral("completion");
    // A record still in its claim phase shows the entry form, just as no record does. The summary
    // needs a later phase and a ticket object in the record.
    if (!record_ || textOf(*record_, u"phase") == claimPhase)
        return QStringLiteral("entry");
    const OrderedJson *ticket = record_->find(u"ticket");
    if (ticket && ticket->isObject())
        return QStringLiteral("summary");
    // A record past its claim but without a ticket object has no view of its own and gives an
    // empty name.
    return QString();
}

QString CabineWithdrawScreenState::cabineName() const
{
    if (holders_.wallet && holders_.wallet->desk()->cabineDashboard()) {
        const QString name = textOf(holders_.wallet->desk()->cabineDashboard()->structure(), u"agency_name");
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("Cabine sélectionnée");
}

QString CabineWithdrawScreenState::phase() const
{
    return record_ ? textOf(*record_, u"phase") : QString();
}

QString CabineWithdrawScreenState::reviewStatus() const
{
    if (!record_)
        return QString();
    const OrderedJson ticket = record_->value(u"ticket");
    return textOf(ticket, u"cash_review_status");
}

QString CabineWithdrawScreenState::beneficiaryLine() const
{
    if (!record_)
        return QString();
    const OrderedJson ticket = record_->value(u"ticket");
    if (textOf(ticket, u"payout_kind") != beneficiaryKind)
        return QString();
    return QStringLiteral("Bénéficiaire vérifié : ") + textOf(ticket, u"beneficiary_name");
}

QVariantList CabineWithdrawScreenState::amountRows() const
{
    if (!record_)
        return {};
    OrderedJson ticket = record_->value(u"ticket");
    if (!ticket.isObject())
        return {};
    // Both members are set on the local ticket, so the kept record stays as it was stored. The
    // fees that the ticket holds as fee_allocation are given to the row builder under
    // fee_snapshot.
    ticket.set(QStringLiteral("channel"), QStringLiteral("cabine"));
    ticket.set(QStringLiteral("fee_snapshot"), ticket.value(u"fee_allocation"));
    // The customer receives the cash; the cashier hands it out.
    QVariantList rows = Withdrawal::amountRowList(ticket);
    for (QVariant &row : rows) {
        QVariantMap line = row.toMap();
        // The row is found by its exact French label: if that wording changes where the rows are
        // built, the customer's label stays on the cashier's page.
        if (line.value(QStringLiteral("label")).toString() == u"Espèces à recevoir") {
            line.insert(QStringLiteral("label"), QStringLiteral("Espèces à remettre"));
            // toMap() returned a copy, so the changed line has to be put back into its row.
            row = line;
        }
    }
    return rows;
}

QString CabineWithdrawScreenState::completionTitle() const
{
    // Without a completion this also gives the ordinary title, so the text alone does not prove
    // that a handover was recorded.
    return completion_ && isTrue(*completion_, u"already_completed") ? QStringLiteral("Ce ticket était déjà payé")
                                                                      : QStringLiteral("Remise enregistrée");
}

QString CabineWithdrawScreenState::completionAmount() const
{
    if (!completion_ || !completion_->contains(u"amount"))
        return QString();
    // In the page's money form ("10,00 USD"), never as the service wrote it.
    return financialMoneyText(textOf(*completion_, u"amount"), textOf(*completion_, u"currency"));
}

bool CabineWithdrawScreenState::completionCurrent() const
{
    return completion_ && current(completionKey_);
}

bool CabineWithdrawScreenState::dialogCurrent() const
{
    return !dialog_.isEmpty() && current(dialogKey_);
}

QVariantList CabineWithdrawScreenState::pendingRows() const
{
    QVariantList rows;
    for (const OrderedJson &row : pending_) {
        const bool beneficiary = textOf(row, u"payout_kind") == beneficiaryKind;
        QString who;
        if (beneficiary)
            who = QStringLiteral("Retrait par un proche · ") + textOf(row, u"beneficiary_name");
        else
            who = textOf(row, u"customer_name");
        // Only a client's row can get here with no text, since a relative's row begins with fixed
        // words.
        if (who.isEmpty())
            who = QStringLiteral("Client Zorvane");
        const QString account = ZorvaneAccountNumber::format(textOf(row, u"customer_account_number"));
        const QString payout = textOf(row, u"payout_state");
        // The review flag is tested before the payout state: a "claimed" row with
        // can_approve_cash_review set gives "review", the same row without it gives "blocked", and
        // a row in neither case stays "claim".
        QString action = QStringLiteral("claim");
        if (isTrue(row, u"can_approve_cash_review"))
            action = QStringLiteral("review");
        else if (payout == u"claimed" || payout == u"uncertain")
            action = QStringLiteral("blocked");
        rows.append(QVariantMap{
            {QStringLiteral("amountText"), QStringLiteral("Espèces à remettre : ")
                                               + financialMoneyText(textOf(row, u"amount"), textOf(row, u"currency"))},
            {QStringLiteral("whoText"), who},
            {QStringLiteral("accountText"),
             !beneficiary && !account.isEmpty() ? QStringLiteral("Compte : ") + account : QString()},
            {QStringLiteral("codeText"), QStringLiteral("Ticket : ") + textOf(row, u"ticket_code")},
            {QStringLiteral("ticketCode"), textOf(row, u"ticket_code")},
            {QStringLiteral("action"), action}});
    }
    return rows;
}
