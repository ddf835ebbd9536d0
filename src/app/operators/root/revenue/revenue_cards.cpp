/*
 * Turns the revenue maps received from the service into maps of ready-made French text for the
 * cards. The functions keep no state and call no service, so the same input and reference date
 * lead through the same choices each time. Values that are absent or of the wrong type mostly
 * become a fallback text, an empty string or a left-out fact, so a card can still be drawn from an
 * incomplete answer. The overview functions serve accounts and currency totals, others serve
 * positions, assignments and journal entries, and recentRow() renames keys so that amounts() can
 * draw a recent line too.
 */
#include "revenue_cards.h"

#include "revenue_values.h"

#include "operators/root/enterpriseaccounts/revenue_rules.h"

using namespace RevenueRules;
using namespace RevenueValues;

namespace RevenueCards {

namespace {




// A count: a JSON number truncated, else none.
std::optional<qint64> number(const QVariant &value)
{
    return isNumber(value) ? std::optional<qint64>(qint64(value.toDouble())) : std::nullopt;
}

// The caller picks the text for an unknown count: the overview passes "0", while position() passes
// a dash so that an unknown count is not read as zero entries.
QString countText(const QVariant &value, const QString &absent)
{
    const std::optional<qint64> n = number(value);
    return n ? QString::number(*n) : absent;
}

// Applied to both the search and the text searched, so case and spacing don't matter: "AB 12" and
// "ab12" both become "ab12".
QString searchable(QString text)
{
    return text.toLower().remove(u' ');
}

} // namespace

QVariantMap fact(const QString &label, const QString &value, bool emphasized)
{
    return {{s("label"), label}, {s("value"), value}, {s("emphasized"), emphasized}};
}

QVariantMap overviewAccount(const QVariantMap &account)
{
    const QVariant purpose = account.value(s("purpose_label"));
    QVariantList positions;
    for (const QVariant &row : revenueRows(account.value(s("positions")))) {
        const QVariantMap p = row.toMap();
        const QVariant currency = p.value(s("currency"));
        // The balance is read only when the position is marked available. Otherwise revenueMoney()
        // gets an empty value and no currency, so a figure sent along with an unavailable position
        // never reaches the card.
        positions.append(fact(s("Solde ") + currencyName(currency),
                              isTrue(p.value(s("available"))) ? revenueMoney(p.value(s("balance")), currency) : revenueMoney(QVariant()),
                              true));
    }
    // A missing or non-numeric count becomes 0, and 0 gives an empty pending text below; 2 gives
    // "2 affectation(s) en préparation".
    const qint64 pending = number(account.value(s("pending_assignments_count"))).value_or(0);
    // The account's own purpose label wins over the one derived from its purpose code. Integrity
    // is confirmed only by the exact word "ok"; a missing or unknown status reads "À vérifier".
    return {{s("id"), text(account.value(s("account_id")))},
            {s("title"), present(purpose) ? text(purpose) : revenueLabel(account.value(s("purpose_code")))},
            {s("number"), revenueAccountNumber(account.value(s("zorvane_account_number")))},
            {s("status"), revenueStatus(account.value(s("status")))},
            {s("integrity"), text(account.value(s("integrity_status"))) == u"ok" ? s("Équilibre vérifié") : s("À vérifier")},
            {s("positions"), positions},
            {s("assignments"), countText(account.value(s("active_assignments_count")), s("0")) + s(" affectation(s) actuelle(s) · ")
                                   + countText(account.value(s("historical_assignments_count")), s("0")) + s(" ancienne(s)")},
            {s("pending"), pending > 0 ? QString::number(pending) + s(" affectation(s) en préparation") : QString()}};
}

QVariantMap overviewTotal(const QVariantMap &total)
{
    const QVariant currency = total.value(s("currency"));
    // Unknown counts as none here, so the warning appears only for a positive number: 3 gives "3
    // position(s) manquante(s)…", while 0 or an absent value gives an empty string.
    const qint64 missing = number(total.value(s("missing_positions"))).value_or(0);
    // The control text works the other way round from the missing text: it is empty only for the
    // status "ok", so an absent status also asks for an accounting check.
    return {{s("title"), s("Total ") + currencyName(currency)},
            {s("balance"), revenueMoney(total.value(s("balance")), currency)},
            {s("net"), revenueMoney(total.value(s("net_revenue")), currency)},
            {s("missing"), missing > 0 ? QString::number(missing) + s(" position(s) manquante(s). Le total des soldes ne peut pas être confirmé.")
                                       : QString()},
            {s("control"), text(total.value(s("integrity_status"))) == u"ok"
                               ? QString()
                               : s("Un contrôle comptable est nécessaire. Consultez les comptes à vérifier.")}};
}

// Search and filter must both accept the account. The search runs first and can only reject; a
// blank one, even made of spaces, is skipped. A filter key not listed below keeps every account
// that passed the search.
bool overviewKeeps(const QVariantMap &account, const QString &search, const QString &filter)
{
    const QString wanted = searchable(search);
    if (!wanted.isEmpty()) {
        // Both purpose texts are searched, the one received and the one derived from the code, so
        // an account is found by the title its card shows in either case.
        const QString haystack = searchable(QStringList{text(account.value(s("zorvane_account_number"))), text(account.value(s("label"))),
                                                        text(account.value(s("purpose_label"))),
                                                        revenueLabel(account.value(s("purpose_code")))}
                                                .join(u' '));
        if (!haystack.contains(wanted))
            return false;
    }
    if (filter == u"active")
        return text(account.value(s("status"))) == u"active";
    // Exact opposite of "active": an account with a missing or unknown status falls here, so each
    // account belongs to one of the two filters.
    if (filter == u"inactive")
        return text(account.value(s("status"))) != u"active";
    if (filter == u"issues")
        return text(account.value(s("integrity_status"))) != u"ok";
    if (filter == u"historical") {
        // The active count must be a real number equal to 0, since an unknown count doesn't prove
        // that nothing is active. With 2 historical assignments, an active count of 0 keeps the
        // account and a missing one drops it.
        const std::optional<qint64> active = number(account.value(s("active_assignments_count")));
        return active && *active == 0 && number(account.value(s("historical_assignments_count"))).value_or(0) > 0;
    }
    return true;
}

QString integritySentence(const QVariant &status)
{
    // Only a QString is compared. Any other type leaves the word empty and ends, like an unknown
    // word, at the last sentence, which claims neither agreement nor a discrepancy.
    const QString word = status.typeId() == QMetaType::QString ? status.toString() : QString();
    if (word == u"ok")
        return s("Le solde et le journal sont cohérents.");
    if (word == u"mismatch")
        return s("Un écart comptable est présent. Faites examiner les écritures avant toute décision.");
    if (word == u"missing_position")
        return s("La position de cette devise est absente. Son solde n’est pas connu.");
    if (word == u"ambiguous_position")
        return s("Plusieurs positions ont été trouvées. Le solde ne peut pas être confirmé.");
    if (word == u"invalid_revenue_provenance")
        return s("Une commission ne correspond pas à sa preuve comptable. Un examen est nécessaire.");
    if (word == u"currency_mismatch")
        return s("La devise de certaines écritures est incohérente. Un examen est nécessaire.");
    return s("Vérification comptable indisponible.");
}

QVariantMap position(const QVariantMap &p)
{
    const QVariant currency = p.value(s("currency"));
    const QString c = text(currency);
    const QVariant last = p.value(s("last_entry_at"));
    return {{s("key"), s("position-verification-") + c},
            {s("title"), c == u"CDF" ? s("Franc congolais · FC") : s("Dollar américain · USD")},
            {s("balance"), isTrue(p.value(s("available"))) ? revenueMoney(p.value(s("balance")), c) : revenueMoney(QVariant())},
            {s("facts"), QVariantList{fact(s("Recettes nettes cumulées"), revenueMoney(p.value(s("net_revenue")), c)),
                                      fact(s("Commissions reçues"), revenueMoney(p.value(s("revenue_credits")), c)),
                                      fact(s("Annulations de commissions"), revenueMoney(p.value(s("revenue_reversals")), c))}},
            {s("checks"), QVariantList{fact(s("Toutes les entrées du journal"), revenueMoney(p.value(s("credits")), c)),
                                       fact(s("Toutes les sorties du journal"), revenueMoney(p.value(s("debits")), c)),
                                       fact(s("Solde calculé depuis le journal"), revenueMoney(p.value(s("journal_balance")), c)),
                                       fact(s("Écart avec le solde enregistré"), revenueMoney(p.value(s("balance_difference")), c))}},
            {s("entries"), countText(p.value(s("entries_count")), s("—")) + s(" écriture(s) · ")
                               + (present(last) ? s("Dernier mouvement le ") + revenueTime(last) : s("Aucun mouvement confirmé"))},
            {s("integrity"), integritySentence(p.value(s("integrity_status")))},
            {s("ok"), text(p.value(s("integrity_status"))) == u"ok"}};
}

// The reference date goes unchanged to revenueAssignmentStatus(), even when there is none; no
// clock is read here. An assignment without an end date says so instead of showing an empty date.
QVariantMap assignment(const QVariantMap &a, const std::optional<QDateTime> &reference)
{
    const QVariant label = a.value(s("revenue_label"));
    const QVariant until = a.value(s("effective_until"));
    return {{s("title"), present(label) ? text(label) : revenueLabel(a.value(s("revenue_code")))},
            {s("line"), currencyName(a.value(s("currency"))) + s(" · version ") + text(a.value(s("version")))},
            {s("status"), revenueAssignmentStatus(a, reference)},
            {s("start"), s("Début : ") + revenueDate(a.value(s("effective_from")))},
            {s("end"), present(until) ? s("Fin : ") + revenueDate(until) : s("Fin : non définie")}};
}

QVariantMap movement(const QVariantMap &entry)
{
    const bool credit = text(entry.value(s("entry_type"))) == u"credit";
    const QVariant currency = entry.value(s("currency"));
    const QString amount = revenueMoney(entry.value(s("amount")), currency);
    // Missing and empty references both read "Non renseignée", so the three base facts keep their
    // place on the card. It captures the entry by reference, which holds because it is called only
    // within this function.
    const auto reference = [&entry](const char *key) {
        const QVariant value = entry.value(QString::fromLatin1(key));
        return present(value) && !text(value).isEmpty() ? text(value) : s("Non renseignée");
    };
    QVariantList references{fact(s("Référence"), reference("reference")), fact(s("Transaction"), reference("transaction_id")),
                            fact(s("Écriture du journal"), reference("entry_id"))};
    // The route and the reversed entry are listed only when present, so a movement shows three to
    // five references.
    if (present(entry.value(s("revenue_route_id"))))
        references.append(fact(s("Affectation de recette"), text(entry.value(s("revenue_route_id")))));
    if (present(entry.value(s("revenue_reversal_of"))))
        references.append(fact(s("Écriture annulée"), text(entry.value(s("revenue_reversal_of")))));
    const QVariant description = entry.value(s("description"));
    // The sign comes from the entry type, not from the amount: revenueMoney() formats the amount
    // as received and the prefix is put in front. A debit uses the typographic minus U+2212, so a
    // text comparison with a hyphen would fail.
    return {{s("key"), s("movement-references-") + text(entry.value(s("entry_id")))},
            {s("amount"), (credit ? s("+ ") : s("\u2212 ")) + amount},
            {s("credit"), credit},
            {s("direction"), credit ? s("Entrée · crédit") : s("Sortie · débit")},
            {s("label"), revenueMovementLabel(entry)},
            {s("date"), revenueTime(entry.value(s("created_at")))},
            {s("description"), present(description) ? text(description) : QString()},
            {s("references"), references}};
}

// Serves rows that use the report's amount names; a recent line must go through recentRow() first.
// Without an entity name the title is the currency alone; with "Nord" and no currency it is "Nord
// · Devise non renseignée".
QVariantMap amounts(const QVariantMap &row, const QString &entityName, const QString &dateLine, const QString &key)
{
    const QVariant currency = row.value(s("currency"));
    const QString code = text(currency);
    const QString currencyText = code.isEmpty() ? s("Devise non renseignée") : currencyName(currency);
    QVariantList facts;
    if (present(row.value(s("operations_count"))))
        facts.append(fact(s("Opérations"), text(row.value(s("operations_count")))));
    if (present(row.value(s("volume"))))
        facts.append(fact(s("Volume des opérations"), revenueMoney(row.value(s("volume")), code.isEmpty() ? QVariant() : currency)));
    // An empty currency is replaced by an invalid QVariant, so revenueMoney() is told there is
    // none instead of getting an empty code.
    const QVariant shown = code.isEmpty() ? QVariant() : currency;
    // The one emphasized fact of the card. This amount and the gross fees are always listed,
    // unlike the operation count and volume above, which are left out when absent.
    facts.append(fact(s("ZORVANE"), revenueMoney(row.value(s("zorvane_revenue")), shown), true));
    facts.append(fact(s("Frais bruts"), revenueMoney(row.value(s("gross_fees")), shown)));
    QVariantList breakdown{fact(s("Agences"), revenueMoney(row.value(s("agency_revenue")), shown)),
                           fact(s("Cabines"), revenueMoney(row.value(s("cabine_revenue")), shown)),
                           fact(s("Partenaires"), revenueMoney(row.value(s("partner_revenue")), shown))};
    // The three shares above always appear, even without an amount; the unallocated part is added
    // only when the row carries it.
    if (present(row.value(s("unallocated_revenue"))))
        breakdown.append(fact(s("Part non affectée"), revenueMoney(row.value(s("unallocated_revenue")), shown)));
    return {{s("key"), key},
            {s("title"), entityName.isEmpty() ? currencyText : entityName + s(" · ") + currencyText},
            {s("date"), dateLine},
            {s("facts"), facts},
            {s("breakdown"), breakdown}};
}

// Copies five amounts to the names amounts() reads, so a fee_amount of 5 is also found under
// gross_fees. The original keys stay, a value already held under a target name is replaced, and a
// missing source leaves an invalid value that amounts() still passes to revenueMoney().
QVariantMap recentRow(const QVariantMap &line)
{
    QVariantMap out = line;
    out.insert(s("gross_fees"), line.value(s("fee_amount")));
    out.insert(s("zorvane_revenue"), line.value(s("zorvane_amount")));
    out.insert(s("agency_revenue"), line.value(s("agency_amount")));
    out.insert(s("cabine_revenue"), line.value(s("cabine_amount")));
    out.insert(s("partner_revenue"), line.value(s("partner_amount")));
    return out;
}

} // namespace RevenueCards
