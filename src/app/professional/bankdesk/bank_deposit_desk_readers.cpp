// What the bank deposit tab reads from its desk: the banks and branches
// offered, the ticket's date, the target and the recorded ticket.

#include "professional/bankdesk/bank_deposit_desk.h"
#include "professional/bankdesk/bank_deposit_desk_internal.h"

// ---- what the tab shows ---------------------------------------------------------------

QVariantList BankDepositDesk::rootBanks() const
{
    QVariantList list;
    for (const OrderedJson &bank : rootBankRecords()) {
        const QString name = textOf(bank, u"bank_name").trimmed();
        // A bank without a name still gets a readable label, and its id stays the value.
        list.append(QVariantMap{{QStringLiteral("value"), textOf(bank, u"bank_id")},
                                {QStringLiteral("label"), name.isEmpty() ? QStringLiteral("Banque partenaire") : name}});
    }
    return list;
}

int BankDepositDesk::rootBankIndex() const
{
    // Walks the same list in the same order as rootBanks(), so the index fits the selector. It is
    // -1 while no bank is chosen or when the chosen one has left the list.
    const QList<OrderedJson> banks = rootBankRecords();
    for (qsizetype i = 0; rootBankId_ && i < banks.size(); ++i)
        if (textOf(banks.at(i), u"bank_id") == *rootBankId_)
            return int(i);
    return -1;
}

QString BankDepositDesk::rootNoBankText() const
{
    // Waits for the first load, because an empty list before it only means that nothing has
    // arrived yet.
    const bool loaded = scope_.loadedOnce && scope_.loadedOnce();
    if (isRoot() && loaded && rootBankRecords().isEmpty())
        return QStringLiteral("Aucune banque partenaire disponible. Vérifiez les banques et leurs responsables depuis "
                              "l’espace root.");
    return QString();
}

bool BankDepositDesk::showBranchSelector() const
{
    if (isRoot())
        return true;
    // A teller with a fixed branch has nothing to choose, so the selector shows only when the
    // assignment names none.
    return hasTellerAssignment() && assignedDepositBranchId().isEmpty();
}

bool BankDepositDesk::branchSelectable() const
{
    // An adopted request holds the branch in place, and so does a review or a submission under
    // way, since the draft being confirmed is tied to that branch.
    return !depositBranches().isEmpty() && !request_ && !busy();
}

QVariantList BankDepositDesk::branches() const
{
    QVariantList list;
    for (const OrderedJson &branch : depositBranches()) {
        QStringList parts;
        // Blank parts are left out so that no separator dangles: Centre and Nord give "Centre ·
        // Nord", Centre alone gives "Centre".
        for (QStringView key : {QStringView(u"branch_name"), QStringView(u"city")}) {
            const QString part = textOf(branch, key).trimmed();
            if (!part.isEmpty())
                parts.append(part);
        }
        list.append(QVariantMap{{QStringLiteral("value"), textOf(branch, u"branch_id")},
                                {QStringLiteral("label"), parts.join(QStringLiteral(" · "))}});
    }
    return list;
}

int BankDepositDesk::branchIndex() const
{
    // The empty id is ruled out first. Without that, a listed branch lacking an id would match it
    // and appear selected when nothing is.
    const QString id = depositDeskText(selectedDepositBranch(), u"branch_id");
    const QList<OrderedJson> all = depositBranches();
    for (qsizetype i = 0; !id.isEmpty() && i < all.size(); ++i)
        if (textOf(all.at(i), u"branch_id") == id)
            return int(i);
    return -1;
}

QString BankDepositDesk::branchQr() const
{
    if (isRoot() || !hasTellerAssignment() || !assignedDepositBranchId().isEmpty())
        return QString();
    // Read from the listed record, so the code appears only once a current branch is chosen: B7
    // gives ZORVANE:BANK_BRANCH:B7.
    const QString id = depositDeskText(selectedDepositBranch(), u"branch_id");
    return id.isEmpty() ? QString() : QStringLiteral("ZORVANE:BANK_BRANCH:") + id;
}

bool BankDepositDesk::amountLocked() const
{
    // A request from which no amount can be read leaves the field open, so the teller can still
    // type one.
    return request_ && !cashDepositRequestAmount(*request_).isEmpty();
}

QString BankDepositDesk::ticketDateText() const
{
    return ticketDate_.toString(QStringLiteral("yyyy-MM-dd"));
}

QString BankDepositDesk::ticketDateShown() const
{
    // Built from the ISO text above, so the shown day and the recorded one cannot differ.
    return Formatter::formatServiceTime(ticketDateText());
}

ZorvaneQrIdentity BankDepositDesk::targetIdentity() const
{
    // The target decides, not the stored identity: without a resolved target an empty identity is
    // returned, whatever targetIdentity_ still holds.
    return target_ ? targetIdentity_ : ZorvaneQrIdentity();
}

QString BankDepositDesk::targetTypeLabel() const
{
    return target_ ? bankCashTargetTypeLabel(*target_) : QString();
}

QString BankDepositDesk::targetInitials() const
{
    return target_ && targetIdentity_.isValid() ? bankCashInitials(targetIdentity_.displayName()) : QString();
}

QString BankDepositDesk::poolTitle() const
{
    const QString name = depositDeskText(depositBank(), u"bank_name").trimmed();
    return QStringLiteral("Compte Zorvane auprès de ") + (name.isEmpty() ? QStringLiteral("la banque") : name);
}

QString BankDepositDesk::poolAccount() const
{
    const QString label =
        depositDeskText(depositBank(), QString(QStringLiteral("pool_account_") + currency_.toLower())).trimmed();
    // This fallback is for display only. In the same case bankDepositUnavailable() refuses the
    // deposit.
    return label.isEmpty() ? QStringLiteral("Non configuré") : label;
}

QString BankDepositDesk::createdCode() const
{
    return created_ ? created_->ticketCode() : QString();
}

QString BankDepositDesk::createdCreator() const
{
    return created_ ? created_->depositCreatorText() : QString();
}

QString BankDepositDesk::customerInputForResolution() const
{
    // The remembered QR text is used only while the field, spaces aside, equals the number that
    // came from it. Changing one digit makes the typed text count, so a scan never stands in for a
    // different number.
    const QString trimmed = customer_.trimmed();
    if (rememberedQr_ && rememberedNumber_ && trimmed == *rememberedNumber_)
        return *rememberedQr_;
    return trimmed;
}
