// Who may record a bank deposit, at which bank and branch: the teller's
// assignment, Root's choice of bank and what makes a deposit unavailable.

#include "professional/bankdesk/bank_deposit_desk.h"
#include "professional/bankdesk/bank_deposit_desk_internal.h"

// ---- who may record, at which bank and branch ------------------------------------------

std::optional<OrderedJson> BankDepositDesk::tellerDepositAssignment() const
{
    // Each gate must hold in turn, and the first that fails gives nullopt. The account role and
    // the desk's staff record are checked separately, and the record's user_id must equal the
    // signed-in user's, so another user's record never grants a deposit.
    const AuthProvider *auth = holders_.auth;
    if (!auth)
        return std::nullopt;
    const AppRole role = AppPermissions::parseRole(auth->userTypeText());
    if (role != AppRole::bankStaff && role != AppRole::bankAdmin)
        return std::nullopt;
    const std::optional<OrderedJson> record = staff();
    if (!record || textOf(*record, u"user_id") != auth->userIdText() || textOf(*record, u"role") != u"teller")
        return std::nullopt;
    const QString desk = textOf(*record, u"desk_type");
    if (desk != u"zorvane_external" && desk != u"both")
        return std::nullopt;
    if (textOf(*record, u"bank_id").isEmpty())
        return std::nullopt;
    // This record later serves as the bank record too: depositBank() returns it for a teller, so
    // bank_id, deposit_branches and the pool_account_ members are all read from it.
    return record;
}

bool BankDepositDesk::canCreateDeposit() const
{
    return isRoot() || hasTellerAssignment();
}

QString BankDepositDesk::assignedDepositBranchId() const
{
    // Empty in two cases: no teller assignment at all, or an assignment without a fixed branch.
    // Code that must tell them apart tests hasTellerAssignment() first.
    return depositDeskText(tellerDepositAssignment(), u"branch_id");
}

std::optional<OrderedJson> BankDepositDesk::rootDepositContext() const
{
    if (!isRoot() || !scope_.dashboard)
        return std::nullopt;
    const std::optional<OrderedJson> board = scope_.dashboard();
    if (!board)
        return std::nullopt;
    const OrderedJson *context = member(*board, u"root_deposit_context");
    if (!context || !context->isObject())
        return std::nullopt;
    // Returned by value, because the pointer leads into the local board, which ends with this
    // call.
    return *context;
}

QList<OrderedJson> BankDepositDesk::rootBankRecords() const
{
    const std::optional<OrderedJson> context = rootDepositContext();
    if (!context)
        return {};
    const OrderedJson banks = context->value(u"banks");
    return depositDeskMaps(&banks);
}

std::optional<OrderedJson> BankDepositDesk::selectedRootBank() const
{
    // Only the id of the chosen bank is kept, and the record is looked up again in the current
    // dashboard. A bank gone from that list therefore counts as not chosen.
    if (!rootBankId_)
        return std::nullopt;
    for (const OrderedJson &bank : rootBankRecords())
        if (textOf(bank, u"bank_id") == *rootBankId_)
            return bank;
    return std::nullopt;
}

std::optional<OrderedJson> BankDepositDesk::depositBank() const
{
    return isRoot() ? selectedRootBank() : tellerDepositAssignment();
}

QString BankDepositDesk::depositBankId() const
{
    return depositDeskText(depositBank(), u"bank_id");
}

QList<OrderedJson> BankDepositDesk::depositBranches() const
{
    const std::optional<OrderedJson> bank = depositBank();
    if (!bank)
        return {};
    // The same kind of list sits under a different key by role: branches in root's bank record,
    // deposit_branches in the teller's assignment.
    const OrderedJson list = bank->value(isRoot() ? u"branches" : u"deposit_branches");
    return depositDeskMaps(&list);
}

std::optional<OrderedJson> BankDepositDesk::selectedDepositBranch() const
{
    // A teller's fixed branch wins over any chosen one, while root's choice is always taken as it
    // stands. Either id must still be in the current list, otherwise there is no record to return.
    const QString assigned = isRoot() ? QString() : assignedDepositBranchId();
    const QString wanted = !assigned.isEmpty() ? assigned : chosenBranchId_.value_or(QString());
    if (wanted.isEmpty())
        return std::nullopt;
    for (const OrderedJson &branch : depositBranches())
        if (textOf(branch, u"branch_id") == wanted)
            return branch;
    return std::nullopt;
}

QString BankDepositDesk::selectedDepositBranchId() const
{
    // Unlike selectedDepositBranch(), a fixed branch id is returned even when the list does not
    // hold it. With branch_id B7 and a list of only B1, this gives B7 while the record is nullopt,
    // so a filled id does not prove that a record exists.
    const QString assigned = isRoot() ? QString() : assignedDepositBranchId();
    if (!assigned.isEmpty())
        return assigned;
    return depositDeskText(selectedDepositBranch(), u"branch_id");
}

QString BankDepositDesk::requestId() const
{
    return request_ ? textOf(*request_, u"request_id") : QString();
}

std::optional<QString> BankDepositDesk::bankDepositUnavailable(const QString &currencyCode) const
{
    // The upper-case form goes into the texts and the lower-case one into the record keys: USD
    // reads pool_account_usd and can_receive_usd. The checks run from the widest cause to the
    // narrowest, and the first that fails gives the one text returned.
    const QString upper = currencyCode.toUpper();
    const QString cur = currencyCode.toLower();
    const bool root = isRoot();
    const bool loaded = scope_.loadedOnce && scope_.loadedOnce();
    // Tested before the bank, since without the context no bank can be found and the user would be
    // told to choose from an empty list.
    if (root && !rootDepositContext())
        return loaded ? QStringLiteral("Le contexte de dépôt root est indisponible. Actualisez le guichet.")
                      : QStringLiteral("Chargement des banques partenaires…");
    const std::optional<OrderedJson> bank = depositBank();
    if (!bank)
        return QStringLiteral("Choisissez la banque ayant reçu les fonds.");
    const std::optional<OrderedJson> branch = selectedDepositBranch();
    // Tests the id and not the record, so a teller whose fixed branch is not listed passes on with
    // branch empty. Root cannot get past this point without a record, as his id is read from it.
    if (selectedDepositBranchId().isEmpty()) {
        if (root || !depositBranches().isEmpty())
            return QStringLiteral("Choisissez l’agence bancaire figurant sur le reçu.");
        return QStringLiteral("Aucun guichet actif ne permet de préparer un dépôt avec cette affectation.");
    }
    if (root) {
        // Root needs an explicit true on the branch: an absent member, a null or the number 1 all
        // refuse. The bank's own flag below is read the other way round.
        const OrderedJson *can = branch ? member(*branch, QString(QStringLiteral("can_receive_") + cur)) : nullptr;
        if (!can || !can->isBool() || !can->toBool()) {
            const QString reasons = branch ? depositDeskReasons(*branch, cur) : QString();
            return !reasons.isEmpty()
                       ? reasons
                       : QStringLiteral("Aucun responsable indépendant ne peut valider ce dépôt en %1.").arg(upper);
        }
    } else if (branch) {
        // For a teller only a numeric 0 blocks. An absent count, or no branch record to read it
        // from, lets the checks go on.
        const OrderedJson *count = member(*branch, u"eligible_approver_count");
        if (count && count->isNumber() && moneyToDouble(*count) == 0.0)
            return QStringLiteral("Aucun responsable indépendant ne peut valider ce dépôt.");
    }
    // An account made only of spaces counts as missing, as it does in poolAccount().
    if (textOf(*bank, QString(QStringLiteral("pool_account_") + cur)).trimmed().isEmpty())
        return QStringLiteral("Le compte bancaire Zorvane en %1 n’est pas configuré. Contactez le responsable des "
                              "banques partenaires.")
            .arg(upper);
    // Here silence means yes: a bank record without the flag is accepted, and only false or 0
    // refuses.
    if (depositDeskRefuses(member(*bank, QString(QStringLiteral("can_receive_") + cur)))) {
        const QString reasons = depositDeskReasons(*bank, cur);
        return !reasons.isEmpty() ? reasons
                                  : QStringLiteral("Cette banque ne peut pas recevoir ce dépôt actuellement. Vérifiez "
                                                   "sa certification et l’affectation des responsables.");
    }
    return std::nullopt;
}
