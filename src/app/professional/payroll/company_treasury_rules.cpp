/*
 * Turns the service's treasury JSON into checked balances, display maps and the texts shown before
 * a decision. The functions keep no data between calls: each one reads the object it is given,
 * mostly through memberText(), which gives text for whatever kind of value it finds. Amounts stay
 * decimal text from end to end, and sums are worked out on digit strings, so neither binary
 * rounding nor integer overflow can alter them. The validators judge the shape of an answer, while
 * the card and review builders do not repeat those checks and fall back to empty text or a default
 * label. The wording of a request is built separately for its card, its decision dialog, its
 * review and its PIN line, so a change to one often concerns the others.
 */
#include "company_treasury_rules.h"

#include "client/core/identifiers.h"
#include "foundation/moneystep/money_step.h"

#include "client/outcomes/outcome_members.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "client/json/json_objects.h"

#include <QRegularExpression>
#include <QSet>

namespace {

using outcome_members::isTrue;
using outcome_members::member;

const OrderedJson *treasuryPresentMember(const OrderedJson &object, QStringView key)
{
    // A JSON null counts as a missing member, so callers test a single pointer for both cases.
    const OrderedJson *value = member(object, key);
    return value && !value->isNull() ? value : nullptr;
}

// The first of the keys whose value is present, as text; none otherwise.
std::optional<QString> treasuryFirstPresent(const OrderedJson &object, std::initializer_list<QStringView> keys)
{
    // The order of the keys is their priority. Presence alone ends the search: a key holding an
    // empty string is taken, and the later keys are not tried.
    for (QStringView key : keys)
        if (treasuryPresentMember(object, key))
            return CompanyTreasuryRules::memberText(object, key);
    return std::nullopt;
}

QString treasuryMoney(const OrderedJson &object, QStringView amountKey, const QString &currency)
{
    // A missing amount reaches the formatter as empty text, and trimming drops outer spaces from
    // whatever comes back.
    return financialMoneyText(CompanyTreasuryRules::memberText(object, amountKey), currency).trimmed();
}

bool treasuryExactAmount(const OrderedJson *value)
{
    // Takes JSON strings only, so the number 12.5 is refused while the string "12.5" passes;
    // "12.34567", "+5" and ".5" fail. The pattern must stay the same as in tenThousandths(),
    // because validBalances() dereferences that result after checking only here.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("-?\\d+(?:\\.\\d{1,4})?")));
    return value && value->isString() && pattern.match(value->toString()).hasMatch();
}

// Digits without leading zeros ("0" for zero).
QString treasuryStripZeros(const QString &digits)
{
    qsizetype first = 0;
    // Stopping before the last digit turns "0000" into "0" rather than an empty string. Empty
    // input skips the loop and comes back empty.
    while (first < digits.size() - 1 && digits.at(first) == u'0')
        ++first;
    return digits.mid(first);
}

int treasuryCompareMagnitudes(const QString &a, const QString &b)
{
    // The longer number is the greater only when neither has leading zeros, so callers strip both
    // first. At equal length, character order is numeric order: "125" comes before "130".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return QString::compare(a, b) < 0 ? -1 : (a == b ? 0 : 1);
}

QString treasuryAddMagnitudes(const QString &a, const QString &b)
{
    QString out;
    int carry = 0;
    // Works from the last digit and reads a missing digit of the shorter number as 0. The loop
    // also runs on for a leftover carry: "95" + "7" gives 2, then 0, then the carried 1, hence
    // "102".
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0 || j >= 0 || carry; --i, --j) {
        const int sum = (i >= 0 ? a.at(i).unicode() - u'0' : 0) + (j >= 0 ? b.at(j).unicode() - u'0' : 0) + carry;
        out.prepend(QChar(u'0' + sum % 10));
        carry = sum / 10;
    }
    return treasuryStripZeros(out);
}

// a - b for magnitudes with a >= b.
QString treasurySubtractMagnitudes(const QString &a, const QString &b)
{
    QString out;
    int borrow = 0;
    // Walks over the digits of a alone, which is enough because b is not longer. For "100" - "1"
    // the digits come out as 9, 9, 0, and stripping "099" leaves "99".
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0; --i, --j) {
        int d = (a.at(i).unicode() - u'0') - (j >= 0 ? b.at(j).unicode() - u'0' : 0) - borrow;
        borrow = d < 0 ? 1 : 0;
        // d lies between -10 and 9, so adding 10 before the modulo keeps the digit between 0 and
        // 9; -1 becomes 9, with the borrow already noted for the next column.
        out.prepend(QChar(u'0' + (d + 10) % 10));
    }
    return treasuryStripZeros(out);
}

QVariantMap treasuryDetailLine(const QString &label, const QString &value)
{
    return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

} // namespace

namespace CompanyTreasuryRules {

QString memberText(const OrderedJson &object, QStringView key)
{
    // Missing, null and empty string all read as empty text here. Code that must tell them apart
    // goes through treasuryPresentMember() instead.
    const OrderedJson *value = treasuryPresentMember(object, key);
    if (!value)
        return {};
    if (value->isString() || value->isNumber() || value->isBool())
        return value->scalarText();
    // An object or array is given as its JSON text, so an unexpected shape shows up in the result
    // instead of passing for an absent value.
    return QString::fromUtf8(value->serialize());
}

bool validRows(const OrderedJson *value)
{
    // A missing list is refused but an empty one passes: having no requests is a normal answer,
    // having no requests member is not. One element that is not an object refuses the whole list.
    if (!value || !value->isArray())
        return false;
    for (const OrderedJson &element : value->elements())
        if (!element.isObject())
            return false;
    return true;
}

// Gives the amount as a whole number of ten-thousandths in text form, or none when it is not a
// plain decimal with at most four places. Equal amounts get equal text, however many decimals they
// were written with.
std::optional<QString> tenThousandths(const QString &amount)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("-?\\d+(?:\\.\\d{1,4})?")));
    if (!pattern.match(amount).hasMatch())
        return std::nullopt;
    const bool minus = amount.startsWith(u'-');
    const QString magnitude = minus ? amount.mid(1) : amount;
    const qsizetype point = magnitude.indexOf(u'.');
    const QString whole = point < 0 ? magnitude : magnitude.left(point);
    const QString fraction = point < 0 ? QString() : magnitude.mid(point + 1);
    // Padding the fraction on the right to four digits fixes the scale: "12.5" becomes "12" +
    // "5000" = "125000", and "-0.05" becomes "0" + "0500", stripped to "500".
    const QString digits = treasuryStripZeros(whole + fraction.leftJustified(4, u'0'));
    // Zero carries no minus, so "-0.00" and "0" both give "0" and compare equal as text.
    return (minus && digits != u"0" ? QStringLiteral("-") : QString()) + digits;
}

// Expects an optional minus followed by digits, as tenThousandths() returns them; the input is not
// checked again here.
QString addIntegers(const QString &a, const QString &b)
{
    const bool aMinus = a.startsWith(u'-');
    const bool bMinus = b.startsWith(u'-');
    // Leading zeros must go before the magnitudes are compared, since that comparison starts from
    // their lengths.
    const QString am = treasuryStripZeros(aMinus ? a.mid(1) : a);
    const QString bm = treasuryStripZeros(bMinus ? b.mid(1) : b);
    QString magnitude;
    bool minus = false;
    // Like signs add up and keep their sign. Unlike signs subtract the smaller magnitude from the
    // larger and take the sign of the larger: "-300" and "125" give 300 - 125 = 175, hence "-175".
    if (aMinus == bMinus) {
        magnitude = treasuryAddMagnitudes(am, bm);
        minus = aMinus;
    } else if (treasuryCompareMagnitudes(am, bm) >= 0) {
        magnitude = treasurySubtractMagnitudes(am, bm);
        minus = aMinus;
    } else {
        magnitude = treasurySubtractMagnitudes(bm, am);
        minus = bMinus;
    }
    // Opposite amounts cancel to "0" without a minus; "-5" plus "5" would otherwise yield "-0",
    // which matches no normalised zero.
    return (minus && magnitude != u"0" ? QStringLiteral("-") : QString()) + magnitude;
}

bool validBalances(const OrderedJson *value, bool revenue)
{
    // Both currencies are required, in either order. The count of two, together with the refusal
    // of unknown and repeated codes below, leaves exactly one USD and one CDF row.
    if (!value || !value->isArray() || value->elements().size() != 2)
        return false;
    QSet<QString> seen;
    for (const OrderedJson &row : value->elements()) {
        if (!row.isObject())
            return false;
        const OrderedJson *currency = member(row, u"currency");
        const QString code = currency && currency->isString() ? currency->toString() : QString();
        if ((code != u"USD" && code != u"CDF") || seen.contains(code))
            return false;
        seen.insert(code);
        const OrderedJson *balance = member(row, u"balance");
        if (!treasuryExactAmount(balance))
            return false;
        // The available and held parts are required only of revenue rows; other rows need just a
        // currency and an exact balance.
        if (revenue) {
            const OrderedJson *available = member(row, u"available_balance");
            const OrderedJson *held = member(row, u"held_balance");
            if (!treasuryExactAmount(available) || !treasuryExactAmount(held))
                return false;
            // The dereferences rely on the treasuryExactAmount() checks above, so those must stay
            // ahead of this line.
            const QString sum = addIntegers(*tenThousandths(available->toString()), *tenThousandths(held->toString()));
            // Compares normalised text, so differing decimals do not matter: "10.5" matches
            // "10.0000" plus "0.5", as 105000 = 100000 + 5000.
            if (*tenThousandths(balance->toString()) != sum)
                return false;
        }
    }
    return seen.size() == 2;
}

bool acceptedDashboard(const OrderedJson &answer)
{
    if (!answer.isObject())
        return false;
    // Only an explicit boolean false refuses at this point. An answer without the flag, or with
    // another type in it, is still judged by its lists.
    const OrderedJson *success = member(answer, u"success");
    if (success && success->isBool() && !success->toBool())
        return false;
    return validBalances(member(answer, u"balances")) && validRows(member(answer, u"requests"))
        && validRows(member(answer, u"banks"));
}

// Gives the revenue rows only when the availability flag, the account scope and the balances all
// pass. None means the figures cannot be shown, which is different from zero balances.
std::optional<QList<OrderedJson>> revenueBalances(const OrderedJson &dashboard)
{
    const OrderedJson *accounts = member(dashboard, u"revenue_accounts");
    if (!accounts || !accounts->isObject() || !isTrue(*accounts, u"available"))
        return std::nullopt;
    // Demands a JSON number and compares its text, so a string with the same digits does not
    // match. The expected count and bounds are fixed here: a service answer with other values
    // yields none until this condition is changed too.
    const auto isNumber = [](const OrderedJson *v, QStringView text) { return v && v->isNumber() && v->numberText() == text; };
    const OrderedJson *scope = member(*accounts, u"scope");
    if (!isNumber(member(*accounts, u"accounts_count"), u"30") || !scope || !scope->isObject()
        || !isNumber(member(*scope, u"first_sequence"), u"21") || !isNumber(member(*scope, u"last_sequence"), u"50"))
        return std::nullopt;
    const OrderedJson *balances = member(*accounts, u"balances");
    // Passing true adds the check that each balance equals its available and held parts.
    if (!validBalances(balances, true))
        return std::nullopt;
    return fundingRows(balances);
}

QList<OrderedJson> fundingRows(const OrderedJson *value)
{
    // Accepts a null pointer, so the result of member() can be passed straight in; a missing list
    // then reads as an empty one.
    return value ? objectsOfList(*value) : QList<OrderedJson>();
}

QVariantMap balanceCard(const OrderedJson &row, bool revenue)
{
    const QString currency = memberText(row, u"currency");
    // The id joins the kind and the currency, as in "company-revenue-balance-USD", so the revenue
    // and contribution cards of one currency keep distinct ids.
    QVariantMap card{{QStringLiteral("id"), QStringLiteral("company-") + (revenue ? QStringLiteral("revenue") : QStringLiteral("contribution"))
                                                + QStringLiteral("-balance-") + currency},
                     {QStringLiteral("currency"), currency},
                     {QStringLiteral("amount"), treasuryMoney(row, u"balance", currency)}};
    // The two extra texts exist only on revenue cards; a reader of the map must expect those keys
    // to be absent elsewhere.
    if (revenue) {
        card.insert(QStringLiteral("available"),
                    QStringLiteral("Disponible : ") + treasuryMoney(row, u"available_balance", currency));
        card.insert(QStringLiteral("held"), QStringLiteral("Indisponible : ") + treasuryMoney(row, u"held_balance", currency));
    }
    return card;
}

QVariantMap bankFollowUp(const OrderedJson &dashboard)
{
    const OrderedJson *bankRows = member(dashboard, u"bank_balances");
    const OrderedJson *legacyRows = member(dashboard, u"legacy_balances");
    // Both lists must be well formed for the result to count as valid. The rows are still read
    // when they are not, so a caller has to look at "valid" before relying on the lists.
    const bool valid = validRows(bankRows) && validRows(legacyRows);
    QVariantList banks;
    for (const OrderedJson &row : fundingRows(bankRows)) {
        const QString currency = memberText(row, u"currency");
        const QString bankName = memberText(row, u"bank_name");
        QVariantMap bank{{QStringLiteral("title"), (bankName.isEmpty() ? QStringLiteral("Banque") : bankName)
                                                       + QStringLiteral(" · ") + currency},
                         {QStringLiteral("account"), memberText(row, u"bank_account_label")},
                         {QStringLiteral("available"),
                          QStringLiteral("Disponible pour dotation : ") + treasuryMoney(row, u"balance", currency)}};
        // The position is optional for a bank. "hasPosition" is written in both cases, whereas the
        // three texts that follow are present only when it is true.
        const OrderedJson *position = member(row, u"physical_position");
        const bool hasPosition = position && position->isObject();
        bank.insert(QStringLiteral("hasPosition"), hasPosition);
        if (hasPosition) {
            bank.insert(QStringLiteral("confirmedIn"),
                        QStringLiteral("Entrées avec tickets : ") + treasuryMoney(*position, u"confirmed_in", currency));
            bank.insert(QStringLiteral("confirmedOut"),
                        QStringLiteral("Sorties avec tickets : ") + treasuryMoney(*position, u"confirmed_out", currency));
            bank.insert(QStringLiteral("net"), QStringLiteral("Position documentée : ") + treasuryMoney(*position, u"net", currency));
        }
        banks.append(bank);
    }
    QStringList legacy;
    // Each legacy amount is formatted in its own row's currency, and amounts are listed rather
    // than summed because currencies may differ.
    for (const OrderedJson &row : fundingRows(legacyRows))
        legacy.append(treasuryMoney(row, u"balance", memberText(row, u"currency")));
    // "empty" is true only for a valid answer without banks, so a malformed answer is not
    // presented as having none.
    return QVariantMap{{QStringLiteral("valid"), valid},
                       {QStringLiteral("empty"), valid && banks.isEmpty()},
                       {QStringLiteral("banks"), banks},
                       {QStringLiteral("legacy"), legacy}};
}

QString verificationText(const QString &status)
{
    if (status == u"awaiting_bank_check")
        return QStringLiteral("En attente du contrôle de l’agent");
    if (status == u"checked_by_assigned_agent")
        return QStringLiteral("Ticket confirmé par l’agent Zorvane");
    if (status == u"legacy_unlinked")
        return QStringLiteral("Banque à compléter");
    // A status not known here is shown as the service sent it rather than hidden.
    return status;
}

QVariantMap requestCard(const OrderedJson &request, const QString &viewerId)
{
    const QString kind = memberText(request, u"kind");
    const QString status = memberText(request, u"status");
    const bool contribution = kind == u"contribution";
    // The viewer id must not be empty: a request without a requester reads as empty text too, and
    // the two would otherwise match and mark it as the viewer's own.
    const bool own = !viewerId.isEmpty() && memberText(request, u"requested_by_user_id") == viewerId;
    const QString statusText = status == u"approved"  ? QStringLiteral("Validée")
                               : status == u"rejected" ? QStringLiteral("Refusée")
                               : status == u"pending"  ? QStringLiteral("En attente de validation")
                               : status.isEmpty()      ? QStringLiteral("Indisponible")
                                                       : status;
    QVariantList details;
    const auto add = [&details](const QString &label, const std::optional<QString> &value) {
        // Empty values add no row, so the calls below can hand over any member without testing it
        // first.
        if (value && !value->isEmpty())
            details.append(treasuryDetailLine(label, *value));
    };
    const auto text = [&request](QStringView key) { return std::optional<QString>(memberText(request, key)); };
    // Service times read in Kinshasa time, never as the service writes them.
    const auto time = [&request](QStringView key) {
        // Empty text is kept away from the time formatter and returned as it is, which makes add()
        // drop the row.
        const QString value = memberText(request, key);
        return std::optional<QString>(value.isEmpty() ? QString() : Formatter::formatServiceTime(value));
    };
    add(QStringLiteral("Demandé par"), text(u"requested_by_email"));
    add(QStringLiteral("Le"), time(u"created_at"));
    if (contribution) {
        add(QStringLiteral("Banque partenaire"), treasuryFirstPresent(request, {u"bank_name_snapshot", u"bank_name", u"source_bank"}));
        add(QStringLiteral("Agence bancaire"), text(u"branch_name"));
        add(QStringLiteral("Déposant"), text(u"depositor_name"));
        const std::optional<QString> verification = text(u"bank_verification_status");
        add(QStringLiteral("Contrôle bancaire"),
            verification && !verification->isEmpty() ? std::optional<QString>(verificationText(*verification)) : std::nullopt);
        add(QStringLiteral("Compte bancaire Zorvane"), treasuryFirstPresent(request, {u"bank_account_label", u"source_account_label"}));
        add(QStringLiteral("Référence"), text(u"bank_reference"));
        add(QStringLiteral("Fonds reçus le"), time(u"received_on"));
        // The originally typed bank and account are shown only beside a linked bank account, and
        // only when either differs from it. If both pairs agree, the row would repeat what is
        // listed above.
        if (treasuryPresentMember(request, u"source_bank") && treasuryPresentMember(request, u"bank_account_label")) {
            const QString sourceBank = memberText(request, u"source_bank");
            const QString sourceAccount = memberText(request, u"source_account_label");
            // source_bank is left out of this lookup on purpose of the comparison: falling back to
            // it would compare the typed name with itself and hide a difference.
            const QString bankName = treasuryFirstPresent(request, {u"bank_name_snapshot", u"bank_name"}).value_or(QString());
            if (sourceBank != bankName || sourceAccount != memberText(request, u"bank_account_label"))
                add(QStringLiteral("Saisie historique"), sourceBank + QStringLiteral(" · ") + sourceAccount);
        }
    } else {
        add(QStringLiteral("Bénéficiaire"), text(u"target_label"));
        add(QStringLiteral("Compte"), text(u"target_identifier"));
        const QString origin = memberText(request, u"bank_name");
        // An endowment without a bank still gets this row, with a fixed text, so the absence of a
        // known origin stays visible.
        add(QStringLiteral("Origine de trésorerie"), origin.isEmpty() ? QStringLiteral("Non ventilé · à rapprocher") : origin);
    }
    add(QStringLiteral("Décision par"), treasuryFirstPresent(request, {u"decided_by_email", u"decision_by_email"}));
    add(QStringLiteral("Motif du refus"), text(u"rejection_reason"));

    const bool pending = status == u"pending";
    const bool canApprove = isTrue(request, u"can_approve");
    const bool canReject = isTrue(request, u"can_reject");
    QString blockText;
    // The viewer's own request is blocked even if the service's flag allows approval, since the
    // decision belongs to another manager. A blank reason is replaced, so a blocked request has
    // some explanation.
    if (pending && (!canApprove || own)) {
        blockText = memberText(request, u"approval_block_reason");
        if (blockText.trimmed().isEmpty())
            blockText = QStringLiteral("Un autre responsable autorisé doit examiner cette demande.");
    }
    // Approving and rejecting both need a pending request from someone else, but follow separate
    // flags: with can_approve false and can_reject true, the card offers the refusal together with
    // the block text. Correction is offered only to the requester of a rejected request, while
    // bank completion and proof viewing depend on the service's flags alone.
    return QVariantMap{
        {QStringLiteral("requestId"), memberText(request, u"request_id")},
        {QStringLiteral("title"), contribution ? QStringLiteral("Apport de la société") : QStringLiteral("Dotation de trésorerie")},
        {QStringLiteral("amount"), treasuryMoney(request, u"amount", memberText(request, u"currency"))},
        {QStringLiteral("status"), statusText},
        {QStringLiteral("approved"), status == u"approved"},
        {QStringLiteral("purpose"), memberText(request, u"purpose")},
        {QStringLiteral("details"), details},
        {QStringLiteral("canCorrect"), status == u"rejected" && own},
        {QStringLiteral("canCompleteBank"), isTrue(request, u"can_complete_bank_details")},
        {QStringLiteral("canViewProof"), isTrue(request, u"can_view_evidence")},
        {QStringLiteral("pending"), pending},
        {QStringLiteral("blockText"), blockText},
        {QStringLiteral("showApprove"), pending && canApprove && !own},
        {QStringLiteral("showReject"), pending && canReject && !own}};
}

QVariantMap decisionContent(const OrderedJson &request, bool approve)
{
    QStringList lines;
    const auto line = [&lines](const QString &label, const std::optional<QString> &value) {
        // Unlike the rows of requestCard(), a line is dropped only when its member is missing or
        // null; an empty string keeps its label.
        if (value)
            lines.append(label + QStringLiteral(" : ") + *value);
    };
    const auto present = [&request](QStringView key) {
        return treasuryPresentMember(request, key) ? std::optional<QString>(memberText(request, key)) : std::nullopt;
    };
    line(QStringLiteral("Banque"), treasuryFirstPresent(request, {u"bank_name_snapshot", u"bank_name", u"source_bank"}));
    line(QStringLiteral("Compte de réception"), treasuryFirstPresent(request, {u"bank_account_label", u"source_account_label"}));
    line(QStringLiteral("Agence bancaire"), present(u"branch_name"));
    line(QStringLiteral("Déposant"), present(u"depositor_name"));
    line(QStringLiteral("Date du ticket"), present(u"received_on"));
    line(QStringLiteral("Référence"), present(u"bank_reference"));
    line(QStringLiteral("Motif"), present(u"purpose"));
    // The person credited by name, then his account: the check is of both.
    if (const std::optional<QString> account = present(u"target_identifier")) {
        const std::optional<QString> name = present(u"target_label");
        const QString number = ZorvaneAccountNumber::format(*account);
        // The name is joined to the account only when it holds more than spaces; otherwise the
        // formatted number stands alone, without a dangling separator.
        line(QStringLiteral("Bénéficiaire"), name && !name->trimmed().isEmpty() ? name->trimmed() + QStringLiteral(" · compte ") + number
                                                                                 : number);
    }
    // Any kind other than "contribution", a missing one included, takes the endowment wording.
    const bool contribution = memberText(request, u"kind") == u"contribution";
    const QString consequence =
        !approve ? QStringLiteral("Ce refus conserve la trace de la demande et n’effectue aucun mouvement de fonds.")
        : contribution
            ? QStringLiteral("La réception réelle des fonds, leur origine et le justificatif ont été contrôlés. La validation "
                             "créditera la trésorerie Zorvane.")
            : QStringLiteral("La validation débitera la trésorerie Zorvane et créditera le bénéficiaire indiqué. Vérifiez son "
                             "identité et son compte.");
    return QVariantMap{{QStringLiteral("title"), approve ? QStringLiteral("Confirmer le contrôle") : QStringLiteral("Refuser la demande")},
                       {QStringLiteral("amount"), treasuryMoney(request, u"amount", memberText(request, u"currency"))},
                       {QStringLiteral("lines"), lines},
                       {QStringLiteral("consequence"), consequence},
                       {QStringLiteral("refusal"), !approve}};
}

// Builds the review for an approval only; it takes no decision flag, and its closing text states
// which side is credited or debited.
MoneyStepReview approvalReview(const OrderedJson &request)
{
    const QString currency = memberText(request, u"currency");
    const bool contribution = memberText(request, u"kind") == u"contribution";
    MoneyStepReview review(contribution ? QStringLiteral("Confirmer le contrôle de l’apport")
                                        : QStringLiteral("Confirmer la dotation"));
    if (contribution) {
        const std::optional<QString> bank =
            treasuryFirstPresent(request, {u"bank_name_snapshot", u"bank_name", u"source_bank"});
        const QString depositor = memberText(request, u"depositor_name").trimmed();
        // The payer is the depositor, the bank, or both joined by a separator, depending on what
        // is filled in. With neither, the generic label below is used, so the debited side is not
        // left blank.
        QString from = depositor;
        if (bank && !bank->trimmed().isEmpty())
            from = from.isEmpty() ? bank->trimmed() : from + QStringLiteral(" · ") + bank->trimmed();
        review.recipient(QStringLiteral("Trésorerie Zorvane"), QStringLiteral("Crédité à"))
            .debited(from.isEmpty() ? QStringLiteral("Banque partenaire") : from, QStringLiteral("Versé par"))
            .amount(memberText(request, u"amount"), currency, QStringLiteral("Apport"));
        if (const std::optional<QString> reference = treasuryFirstPresent(request, {u"bank_reference"}))
            review.line(QStringLiteral("Référence bancaire"), *reference);
    } else {
        // The person credited by name, then his account.
        const QString name = memberText(request, u"target_label").trimmed();
        const QString account = memberText(request, u"target_identifier").trimmed();
        // The prefix is added only to a real account, so an empty number still tests as empty when
        // the recipient is put together.
        const QString number = account.isEmpty() ? QString() : QStringLiteral("compte ") + ZorvaneAccountNumber::format(account);
        review.recipient(name.isEmpty() ? number : number.isEmpty() ? name : name + QStringLiteral(" · ") + number,
                         QStringLiteral("Bénéficiaire"))
            .debited(QStringLiteral("Trésorerie Zorvane · apports disponibles"), QStringLiteral("Compte débité"))
            .amount(memberText(request, u"amount"), currency, QStringLiteral("Dotation"));
    }
    // The fee is zero, so the total repeats the amount as the service sent it. A fee introduced
    // here would have to be reflected in the total and in decisionPinText() as well.
    review.fee(QStringLiteral("0")).total(memberText(request, u"amount"));
    if (const QString purpose = memberText(request, u"purpose").trimmed(); !purpose.isEmpty())
        review.line(QStringLiteral("Motif"), purpose);
    if (const QString by = memberText(request, u"requested_by_email").trimmed(); !by.isEmpty())
        review.line(QStringLiteral("Demandé par"), by);
    review.closing(contribution ? QStringLiteral("La validation créditera la trésorerie Zorvane.")
                                : QStringLiteral("La validation débitera la trésorerie Zorvane et créditera le bénéficiaire "
                                                 "indiqué. Vérifiez son identité et son compte."));
    return review;
}

std::optional<QString> availableIn(const OrderedJson &dashboard, const QString &currency)
{
    // Held in a local because fundingRows() takes a pointer, which needs an object that outlives
    // the call.
    const OrderedJson rows = dashboard.value(u"balances");
    for (const OrderedJson &row : fundingRows(&rows))
        if (memberText(row, u"currency") == currency && !memberText(row, u"balance").isEmpty())
            return memberText(row, u"balance");
    // None means no row of that currency has a balance text. A balance of "0.00" is returned as
    // such, so callers can tell an empty treasury from an unknown one.
    return std::nullopt;
}

QString decisionPinText(const OrderedJson &request, bool approve)
{
    const QString amount = memberText(request, u"amount");
    const QString currency = memberText(request, u"currency");
    // A refusal credits nobody, so its text names the amount alone and the money-step review is
    // not needed.
    if (!approve)
        return QStringLiteral("Refus de la demande · ") + treasuryMoney(request, u"amount", currency);
    // The PIN card of the money-step contract: what moves and who is
    // credited (the Zorvane treasury for a bank contribution, the person
    // and his account for a dotation).
    QString credited = QStringLiteral("Trésorerie Zorvane");
    if (memberText(request, u"kind") != u"contribution") {
        const QString name = memberText(request, u"target_label").trimmed();
        const QString account = memberText(request, u"target_identifier").trimmed();
        const QString number = account.isEmpty() ? QString() : QStringLiteral("compte ") + ZorvaneAccountNumber::format(account);
        // Composed in the same way as the recipient in approvalReview(). The two must stay alike,
        // or the PIN card would name the credited person differently from the review just read.
        credited = name.isEmpty() ? number : number.isEmpty() ? name : name + QStringLiteral(" · ") + number;
    }
    // This review serves only to produce the subtitle, so it gets just the amount, the fee and the
    // credited side.
    MoneyStepReview review;
    review.amount(amount, currency).fee(QStringLiteral("0")).recipient(credited, QStringLiteral("Crédité à"));
    return review.pinSubtitle();
}

} // namespace CompanyTreasuryRules
