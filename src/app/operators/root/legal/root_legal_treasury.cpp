/*
 * Turns dossier records into display text, action flags, form fields and copied rows, keeping no
 * state beyond constant tables and taking the current time from the caller. Values are read
 * through `field` and `text`, so a missing one arrives as an empty string, and the functions test
 * for emptiness rather than for presence in most places. Status decisions compare the raw codes;
 * labels are only for display. `occurrenceCard` combines the status predicates, the title and the
 * due-day line, while `draftFields` lists the inputs, has `initialText` prefill them on an edit,
 * and leaves `fieldsForQml` to flatten the result. Stored times are UTC without a zone and are
 * moved one hour forward for display and for prefilled inputs.
 */
#include "root_legal_treasury.h"

#include "root_legal_service.h"

#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"

#include <QHash>
#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <QUrl>

namespace RootLegalTreasury {

namespace {

// A period key as a person reads it: "2026-11" is "novembre 2026", "2026"
// the year; any other key (a dossier's reference) stays as it came.
QString periodText(const QString &key)
{
    static const char16_t *const months[] = {u"janvier", u"février", u"mars",     u"avril",   u"mai",      u"juin",
                                             u"juillet", u"août",    u"septembre", u"octobre", u"novembre", u"décembre"};
    // Anchored, so a longer reference that merely contains such a pattern is not taken for a
    // month.
    static const QRegularExpression monthly(QRegularExpression::anchoredPattern(QStringLiteral("(\\d{4})-(\\d{2})")));
    const QRegularExpressionMatch match = monthly.match(key.trimmed());
    if (match.hasMatch()) {
        const int month = match.captured(2).toInt();
        // The pattern also lets "00" and "13" to "99" through, and this range check keeps them
        // from indexing outside the twelve names. "2026-11" reads entry 10, "novembre"; "2026-13"
        // falls through and is returned unchanged.
        if (month >= 1 && month <= 12)
            return QString::fromUtf16(months[month - 1]) + u' ' + match.captured(1);
    }
    return key;
}

// A day "yyyy-MM-dd" as "dd/MM/yyyy"; any other text as it came.
QString dayText(const QString &day)
{
    // A date that does not exist, such as "2026-02-30", is invalid here and is therefore shown as
    // it came rather than hidden.
    const QDate date = QDate::fromString(day.trimmed(), Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : day;
}


// The common reader of this code: an absent key and a null both give an empty string, so callers
// that must tell them apart have to ask `contains` first.
QString field(const OrderedJson &row, QStringView key)
{
    return text(row.value(key));
}

// The obligation type that involves no payment: `canPrepare` asks no account assignment for it,
// and `draftFields` leaves out the amount, currency and time inputs.
const QString documentary = QStringLiteral("documentary");

} // namespace

QString text(const OrderedJson &value)
{
    return value.scalarText();
}

// Presence decides, not content: a row whose `status` is there but null gives an empty status and
// does not fall back to `state`.
QString statusOf(const OrderedJson &row)
{
    return row.contains(u"status") ? text(row.value(u"status")) : text(row.value(u"state"));
}

// Several codes share one label, for example "pending" and "submitted", or "settled" and
// "reconciled". A label therefore cannot be turned back into its code, and logic must compare
// codes. The lookup is exact, with no trimming or change of case.
std::optional<QString> statusLabel(const QString &status)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("pending"), QStringLiteral("En attente de validation")},
        {QStringLiteral("draft"), QStringLiteral("Brouillon")},
        {QStringLiteral("submitted"), QStringLiteral("En attente de validation")},
        {QStringLiteral("approved"), QStringLiteral("Validée")},
        {QStringLiteral("scheduled"), QStringLiteral("Programmée")},
        {QStringLiteral("blocked"), QStringLiteral("Bloquée")},
        {QStringLiteral("funded"), QStringLiteral("Alimentée, à régler")},
        {QStringLiteral("settlement_pending"), QStringLiteral("Versement à rapprocher")},
        {QStringLiteral("reported"), QStringLiteral("Versement à rapprocher")},
        {QStringLiteral("documented"), QStringLiteral("Formalité documentée")},
        {QStringLiteral("applied"), QStringLiteral("Appliquée")},
        {QStringLiteral("settled"), QStringLiteral("Payée et rapprochée")},
        {QStringLiteral("reconciled"), QStringLiteral("Payée et rapprochée")},
        {QStringLiteral("completed"), QStringLiteral("Terminée")},
        {QStringLiteral("rejected"), QStringLiteral("Rejetée")},
        {QStringLiteral("cancelled"), QStringLiteral("Annulée")},
        {QStringLiteral("expired"), QStringLiteral("Autorisation expirée")},
    };
    const auto found = labels.constFind(status);
    if (found == labels.constEnd())
        return std::nullopt;
    return *found;
}

// A code the table lacks stays visible as it was sent, so a new status still shows something on
// the card.
QString shownStatus(const QString &status)
{
    return statusLabel(status).value_or(status);
}

// Decides whether the card still carries a due-day line; `canSettle`, `canEdit` and `canCancel`
// come from the two predicates below instead.
bool isClosed(const QString &status)
{
    return status == u"reconciled" || status == u"documented" || status == u"cancelled";
}

// States in which a settlement can be recorded. `occurrenceCard` adds one more case, a row blocked
// for lack of verified own funds.
bool isProvable(const QString &status)
{
    return status == u"approved" || status == u"funded" || status == u"reported";
}

// Overlaps with `isProvable` on "approved", so such a card offers settling as well as editing and
// cancelling.
bool isRevisable(const QString &status)
{
    return status == u"draft" || status == u"approved" || status == u"blocked";
}

std::optional<OrderedJson> obligationOf(const QList<OrderedJson> &obligations, const QString &key)
{
    // The `contains` test matters when `key` is empty: a catalogue entry without a key would
    // otherwise read as empty too and match a row that names no obligation. With duplicate keys
    // the first entry wins.
    for (const OrderedJson &obligation : obligations)
        if (obligation.contains(u"key") && field(obligation, u"key") == key)
            return obligation;
    return std::nullopt;
}

QString occurrenceTitle(const OrderedJson &row, const QList<OrderedJson> &obligations)
{
    // Each step asks whether the member exists, not whether it has text, so a label that is
    // present but empty ends the search with an empty title.
    if (row.contains(u"label"))
        return field(row, u"label");
    if (row.contains(u"obligation_label"))
        return field(row, u"obligation_label");
    const QString key = field(row, u"obligation_key");
    if (const std::optional<OrderedJson> obligation = obligationOf(obligations, key); obligation && obligation->contains(u"label"))
        return field(*obligation, u"label");
    return key;
}

QString dueDayLine(const QString &legalDueDate, const QDateTime &nowUtc)
{
    if (legalDueDate.isEmpty())
        return {};
    // The due day is placed at midnight UTC to match `today` below. Both ends then lie on the same
    // UTC clock and their distance is a whole number of days.
    const QDateTime due = QDateTime::fromString(legalDueDate + QStringLiteral("T00:00:00Z"), Qt::ISODate);
    if (!due.isValid())
        return {};
    // Kinshasa is UTC+1 all year round.
    const QDate kinshasaToday = nowUtc.toUTC().addSecs(3600).date();
    // The Kinshasa calendar day is written as a UTC midnight, purely for the subtraction. At 23:30
    // UTC on 5 November the Kinshasa day is already the 6th, so a due date of 13 November gives 7
    // days and is announced, while the 14th gives 8 and stays silent.
    const QDateTime today(kinshasaToday, QTime(0, 0), QTimeZone::utc());
    const qint64 days = today.secsTo(due) / 86400;
    if (days > 7)
        return {};
    // The division is exact, so yesterday gives -1 and not a fraction rounded to 0; a due date of
    // today is never reported as overdue.
    if (days < 0)
        return QStringLiteral("Échéance dépassée");
    if (days == 0)
        return QStringLiteral("Échéance aujourd’hui");
    return QStringLiteral("Échéance dans %1 jour(s)").arg(days);
}

QString blockReasonText(const QString &reason)
{
    if (reason == u"insufficient_verified_own_funds")
        return QStringLiteral("fonds propres vérifiés insuffisants");
    return reason;
}

QString kinshasaTimeText(const QString &utcWithoutZone)
{
    // The appended "Z" makes Qt read the text as UTC; without it the time would be taken as local
    // to the machine.
    const QDateTime utc = QDateTime::fromString(utcWithoutZone + u'Z', Qt::ISODate);
    if (!utc.isValid())
        return utcWithoutZone;
    // Adding the hour moves the clock digits while the value stays marked as UTC, so the result is
    // fit for display only and must not be used as an instant. "2026-11-05T23:30:00" becomes
    // "06/11/2026 à 00:30 (Kinshasa)", with the day moving along.
    return utc.addSecs(3600).toUTC().toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm")) + QStringLiteral(" (Kinshasa)");
}

// Builds the text lines first and the action flags last. The flags depend on `readOnly`, the
// status code, the block reason and the catalogue, never on the lines, so wording can change
// without altering what is offered.
QVariantMap occurrenceCard(const OrderedJson &row, const QList<OrderedJson> &obligations, bool readOnly,
                           const QDateTime &nowUtc)
{
    const QString status = statusOf(row);
    QStringList lines;
    lines << periodText(field(row, u"period_key")) + QStringLiteral(" · ") + dayText(field(row, u"legal_due_date"));
    const QString amount = field(row, u"amount");
    const QString currency = field(row, u"currency");
    // Without an amount the currency stands alone, because the money formatter is called only when
    // there is a figure to format.
    lines << shownStatus(status) + QStringLiteral(" · ")
            + (amount.isEmpty() ? currency : financialMoneyText(amount, currency).trimmed());
    if (!readOnly && !isClosed(status)) {
        const QString due = dueDayLine(field(row, u"legal_due_date"), nowUtc);
        if (!due.isEmpty())
            lines << due;
    }
    const auto addWhen = [&](const QString &prefix, const QString &value) {
        if (!value.isEmpty())
            lines << prefix + value;
    };
    addWhen(QStringLiteral("Pièce · "), field(row, u"assessment_reference"));
    addWhen(QStringLiteral("Alimentation interne · "), field(row, u"funding_reference"));
    addWhen(QStringLiteral("À contrôler · "), blockReasonText(field(row, u"block_reason")));
    // `legalRecord` turns a missing or malformed settlement into an empty object, so the member
    // test below covers every case in which there is no settlement to show.
    const OrderedJson settlement = legalRecord(row.value(u"settlement"));
    if (!settlement.members().empty()) {
        lines << QStringLiteral("Versement officiel · ") + field(settlement, u"official_reference");
        addWhen(QStringLiteral("Référence bancaire · "), field(settlement, u"bank_reference"));
        addWhen(QStringLiteral("Justificatif · "), field(settlement, u"evidence_reference"));
    }
    // A row blocked for this one reason can still be settled; blocked for any other reason it can
    // only be edited or cancelled.
    const bool blockedForFunds = status == u"blocked" && field(row, u"block_reason") == u"insufficient_verified_own_funds";
    const bool revisable = !readOnly && isRevisable(status);
    // Editing needs the catalogue entry as well as a revisable state, since `draftFields` takes
    // its questions from the obligation's type, frequency and key. Cancelling needs no form fields
    // from it and stays available when the entry is gone.
    return {{QStringLiteral("title"), occurrenceTitle(row, obligations)},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("occurrenceId"), field(row, u"occurrence_id")},
            {QStringLiteral("canSubmit"), !readOnly && status == u"draft"},
            {QStringLiteral("canSettle"), !readOnly && (isProvable(status) || blockedForFunds)},
            {QStringLiteral("canEdit"), revisable && obligationOf(obligations, field(row, u"obligation_key")).has_value()},
            {QStringLiteral("canCancel"), revisable}};
}

// Chooses the shape of the settlement form. An amount of "0.00" with a currency counts as no
// payment, whereas an empty or unreadable amount with a currency fails the conversion and is
// treated as a payment, which keeps the bank reference mandatory.
bool noPayment(const OrderedJson &row)
{
    const OrderedJson currency = row.value(u"currency");
    if (currency.isNull() || text(currency).isEmpty())
        return true;
    bool ok = false;
    const double amount = text(row.value(u"amount")).toDouble(&ok);
    return ok && amount == 0.0;
}

bool canPrepare(const OrderedJson &obligation, const OrderedJson &treasury)
{
    // These conditions come before the type test, so a documentary obligation is refused too when
    // the treasury is not installed or the obligation is merely monitored.
    if (treasury.value(u"installed") != OrderedJson(true) || field(obligation, u"verification_status") == u"monitoring")
        return false;
    if (field(obligation, u"type") == documentary)
        return true;
    // An obligation that is paid needs an account assigned to its beneficiary; the documentary
    // case has returned already.
    return assignmentOf(treasury, field(obligation, u"beneficiary_key")).has_value();
}

QString helpMarkdown(const OrderedJson &obligation)
{
    QStringList parts{field(obligation, u"explanation")};
    // Adds a heading only when its text exists, so the help never shows an empty section.
    const auto section = [&](QStringView key, const QString &title) {
        const QString value = field(obligation, key);
        if (!value.isEmpty())
            parts << QStringLiteral("### ") + title + QStringLiteral("\n\n") + value;
    };
    section(u"base", QStringLiteral("Assiette"));
    section(u"formula", QStringLiteral("Règle de calcul"));
    section(u"revenue_relation", QStringLiteral("Lien avec les recettes de Zorvane"));
    section(u"due_rule", QStringLiteral("Échéance"));
    const QList<OrderedJson> sources = legalRows(obligation.value(u"sources"));
    if (!sources.isEmpty()) {
        QStringList items{QStringLiteral("### Sources")};
        for (const OrderedJson &source : sources) {
            // Strict parsing rejects malformed addresses instead of repairing them. The scheme and
            // host tests then drop relative addresses and any scheme other than https, and the
            // loop goes on with the next source.
            const QUrl url(field(source, u"url"), QUrl::StrictMode);
            if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
                continue;
            // The label stays one link text; the address stays one target.
            QString label = field(source, u"label");
            // Square brackets would end or nest the link text and a line break would split the
            // list item, so each becomes a space.
            label.replace(QRegularExpression(QStringLiteral("[\\[\\]\\r\\n]")), QStringLiteral(" "));
            // A closing parenthesis would end the Markdown target early. Percent-encoding both
            // kinds keeps an address such as "/a(b)" whole, as "/a%28b%29".
            const QString target = QString::fromUtf8(url.toEncoded()).replace(u'(', QStringLiteral("%28")).replace(u')', QStringLiteral("%29"));
            items << QStringLiteral("- [") + label + QStringLiteral("](") + target + u')';
        }
        parts << items.join(u'\n');
    }
    return parts.join(QStringLiteral("\n\n"));
}

namespace {

Choices currencies()
{
    return {{QStringLiteral("CDF"), QStringLiteral("CDF")}, {QStringLiteral("USD"), QStringLiteral("USD")}};
}

Field textField(const QString &key, const QString &label, bool required = true, const QString &initial = QString())
{
    return Field{key, label, initial, std::nullopt, required};
}

} // namespace

// The obligation's type, frequency, verification status and key each add their own inputs, and the
// order of insertion is the order on the form. The field keys are also what `initialText` looks
// up, so renaming one breaks its prefill.
QList<Field> draftFields(const OrderedJson &obligation, const OrderedJson &existing)
{
    const bool editing = !existing.members().empty();
    const QString frequency = field(obligation, u"frequency");
    const QString key = field(obligation, u"key");
    const bool payable = field(obligation, u"type") != documentary;
    QList<Field> fields;
    // The period and line are asked only for a new draft; an edit form does not contain them. A
    // frequency outside the four named ones gets the general reference wording and no line input.
    if (!editing) {
        QString period = QStringLiteral("Référence du dossier");
        if (frequency == u"monthly")
            period = QStringLiteral("Période · AAAA-MM");
        else if (frequency == u"annual" || frequency == u"installment")
            period = QStringLiteral("Exercice · AAAA");
        fields << textField(QStringLiteral("period_key"), period);
        if (frequency == u"once")
            fields << textField(QStringLiteral("line_key"), QStringLiteral("Ligne du dossier ou de l’avis"));
        else if (frequency == u"installment")
            fields << textField(QStringLiteral("line_key"), QStringLiteral("Numéro de tranche"));
    }
    fields << textField(QStringLiteral("legal_due_date"), QStringLiteral("Échéance légale · AAAA-MM-JJ"))
           << textField(QStringLiteral("assessment_reference"), QStringLiteral("Avis ou déclaration"))
           << textField(QStringLiteral("evidence_reference"), QStringLiteral("Référence de la pièce justificative"))
           << textField(QStringLiteral("evidence_sha256"), QStringLiteral("Empreinte SHA-256 du justificatif, si connue"), false)
           << textField(QStringLiteral("recipient_name"), QStringLiteral("Bénéficiaire officiel"))
           << textField(QStringLiteral("recipient_reference"), QStringLiteral("Référence officielle du destinataire"))
           << textField(QStringLiteral("payment_channel"), QStringLiteral("Canal officiel"));
    if (payable) {
        if (field(obligation, u"verification_status") == u"needs_qualification")
            fields << textField(QStringLiteral("qualification_reference"), QStringLiteral("Référence de la qualification écrite"));
        fields << textField(QStringLiteral("amount"), QStringLiteral("Montant exact liquidé"));
        if (key == u"cnss_payroll_contributions")
            fields << textField(QStringLiteral("employer_amount"), QStringLiteral("Part patronale"))
                   << textField(QStringLiteral("employee_amount"), QStringLiteral("Part salariale"));
        // The credits start at "0" so that the required input is already answered when there are
        // none. On an edit this default survives if the record holds no value, because
        // `initialText` then returns the field's own initial text.
        if (key == u"dgi_corporate_tax_balance")
            fields << textField(QStringLiteral("gross_assessment_amount"), QStringLiteral("Montant avant crédits"))
                   << textField(QStringLiteral("allowed_credit_amount"), QStringLiteral("Crédits et acomptes"), true,
                                QStringLiteral("0"));
        fields << Field{QStringLiteral("currency"), QStringLiteral("Devise"), QString(), currencies(), true}
               << textField(QStringLiteral("execute_at"), QStringLiteral("Alimentation · AAAA-MM-JJTHH:mm (Kinshasa)"))
               << textField(QStringLiteral("expires_at"), QStringLiteral("Fin de validité · AAAA-MM-JJTHH:mm (Kinshasa)"));
    }
    // Runs last, once all the fields exist, so that every input including the currency choice
    // takes its value from the record.
    if (editing)
        for (Field &f : fields)
            f.initialValue = initialText(f, existing);
    return fields;
}

// The parameter is called `f` because naming it `field` would hide the helper of that name, which
// is used in the body.
QString initialText(const Field &f, const OrderedJson &existing)
{
    OrderedJson value = existing.value(f.key);
    // Looks into `details` only when the record itself lacks the key; a null at the top level
    // counts as present and ends the search.
    if (!existing.contains(f.key))
        value = legalRecord(existing.value(u"details")).value(f.key);
    // The stored value is offered as a fingerprint only when the record says it is one of a
    // document; otherwise the optional input stays empty.
    if (f.key == u"evidence_sha256" && field(existing, u"evidence_kind") != u"document_sha256")
        return {};
    if ((f.key == u"execute_at" || f.key == u"expires_at") && value.isString()) {
        const QDateTime utc = QDateTime::fromString(value.toString() + u'Z', Qt::ISODate);
        if (!utc.isValid())
            return value.toString();
        // Sixteen characters are exactly the form's AAAA-MM-JJTHH:mm, which cuts off the seconds
        // and the zone mark. "2026-11-05T08:30:00" is offered as "2026-11-05T09:30", in Kinshasa
        // time.
        return utc.addSecs(3600).toString(Qt::ISODate).left(16);
    }
    if (value.isNull())
        return f.initialValue;
    return text(value);
}

QList<Field> settlementFields(const OrderedJson &row)
{
    // A payment must carry its bank reference and may leave the official receipt out; without a
    // payment the receipt becomes the required proof and the two bank inputs disappear.
    const bool payment = !noPayment(row);
    QList<Field> fields;
    if (payment)
        fields << textField(QStringLiteral("bank_reference"), QStringLiteral("Référence bancaire"));
    fields << textField(QStringLiteral("official_reference"), QStringLiteral("Quittance ou récépissé officiel"), !payment);
    if (payment)
        fields << textField(QStringLiteral("group_amount"),
                            QStringLiteral("Montant bancaire si le versement regroupe plusieurs lignes"), false);
    fields << textField(QStringLiteral("evidence_reference"), QStringLiteral("Référence au registre de pièces"))
           << textField(QStringLiteral("settlement_date"), QStringLiteral("Date officielle · AAAA-MM-JJ"))
           << textField(QStringLiteral("reason"), QStringLiteral("Motif et contrôles effectués"));
    return fields;
}

Choices beneficiaries(const QList<OrderedJson> &obligations)
{
    Choices bodies{{QStringLiteral("dgi"), QStringLiteral("DGI · Fiscalité nationale")},
                   {QStringLiteral("bcc_startup"), QStringLiteral("BCC · Agréments et démarrage")},
                   {QStringLiteral("bcc_recurring"), QStringLiteral("BCC · Frais récurrents")},
                   {QStringLiteral("cnss"), QStringLiteral("CNSS · Cotisations sociales")},
                   {QStringLiteral("inpp"), QStringLiteral("INPP · Formation professionnelle")},
                   {QStringLiteral("onem"), QStringLiteral("ONEM · Contribution patronale")}};
    // Seeded with the fixed keys, so a catalogue entry cannot rename or repeat one of those
    // bodies. Among new bodies sharing a key, the first one's authority becomes the label.
    QSet<QString> known;
    for (const auto &body : std::as_const(bodies))
        known.insert(body.first);
    for (const OrderedJson &obligation : obligations) {
        const QString key = field(obligation, u"beneficiary_key");
        if (key.isEmpty() || known.contains(key))
            continue;
        known.insert(key);
        bodies.append({key, field(obligation, u"authority")});
    }
    return bodies;
}

Choices accountChoices(const OrderedJson &list)
{
    Choices choices;
    for (const OrderedJson &account : legalRows(list)) {
        const QString id = field(account, u"account_id");
        QStringList parts;
        for (QStringView key : {QStringView(u"account_reference"), QStringView(u"label")}) {
            const QString part = field(account, key);
            if (!part.isEmpty())
                parts << part;
        }
        const QString label = parts.join(QStringLiteral(" · "));
        bool replaced = false;
        // A repeated account id keeps its first position but takes the last label, so the list
        // never offers the same account twice.
        for (auto &choice : choices)
            if (choice.first == id) {
                choice.second = label;
                replaced = true;
            }
        if (!replaced)
            choices.append({id, label});
    }
    return choices;
}

std::optional<OrderedJson> assignmentOf(const OrderedJson &treasury, const QString &beneficiaryKey)
{
    const OrderedJson overview = legalRecord(treasury.value(u"overview"));
    for (const OrderedJson &assignment : legalRows(overview.value(u"assignments")))
        if (field(assignment, u"beneficiary_key") == beneficiaryKey)
            return assignment;
    return std::nullopt;
}

QStringList approvalLines(const OrderedJson &approval, const Choices &bodies, const Choices &accounts)
{
    // An entry with an empty label counts as not found, which lets the callers below fall back to
    // the value itself.
    const auto labelOf = [](const Choices &choices, const QString &value) {
        for (const auto &choice : choices)
            if (choice.first == value && !choice.second.isEmpty())
                return choice.second;
        return QString();
    };
    const OrderedJson payload = legalRecord(approval.value(u"payload"));
    const OrderedJson after = legalRecord(payload.value(u"after"));
    // Flattens the nested records into one map in which a later record replaces an earlier one.
    // With an amount of 100 in `payload` and 120 in `after`, the line shows 120; a `settlement`
    // value has the last word. The hash has no order, so the order of the lines comes from the
    // table alone, and keys outside the table are not shown.
    QHash<QString, OrderedJson> merged;
    for (const OrderedJson &record : {payload, after, legalRecord(after.value(u"account")), legalRecord(after.value(u"details")),
                                      legalRecord(payload.value(u"occurrence")), legalRecord(payload.value(u"settlement"))})
        for (const OrderedJson::Member &member : record.members())
            merged.insert(member.first, member.second);
    static const QList<QPair<QString, QString>> table{
        {QStringLiteral("beneficiary_name"), QStringLiteral("Bénéficiaire")},
        {QStringLiteral("beneficiary_key"), QStringLiteral("Organisme")},
        {QStringLiteral("period_key"), QStringLiteral("Période")},
        {QStringLiteral("legal_due_date"), QStringLiteral("Échéance légale")},
        {QStringLiteral("execute_at"), QStringLiteral("Alimentation")},
        {QStringLiteral("expires_at"), QStringLiteral("Fin de validité")},
        {QStringLiteral("amount"), QStringLiteral("Montant")},
        {QStringLiteral("currency"), QStringLiteral("Devise")},
        {QStringLiteral("assessment_reference"), QStringLiteral("Avis")},
        {QStringLiteral("recipient_name"), QStringLiteral("Destinataire officiel")},
        {QStringLiteral("recipient_reference"), QStringLiteral("Référence destinataire")},
        {QStringLiteral("payment_channel"), QStringLiteral("Canal")},
        {QStringLiteral("account_reference"), QStringLiteral("Compte interne")},
        {QStringLiteral("source_account_reference"), QStringLiteral("Compte source")},
        {QStringLiteral("reserve_account_reference"), QStringLiteral("Compte réglementaire")},
        {QStringLiteral("is_paused"), QStringLiteral("Suspension du traitement")},
        {QStringLiteral("qualification_reference"), QStringLiteral("Qualification écrite")},
        {QStringLiteral("fee_amount"), QStringLiteral("Frais de transfert")},
        {QStringLiteral("line_key"), QStringLiteral("Ligne du dossier")},
        {QStringLiteral("employer_amount"), QStringLiteral("Part patronale")},
        {QStringLiteral("employee_amount"), QStringLiteral("Part salariale")},
        {QStringLiteral("gross_assessment_amount"), QStringLiteral("Montant avant crédits")},
        {QStringLiteral("allowed_credit_amount"), QStringLiteral("Crédits et acomptes")},
        {QStringLiteral("protected_amount"), QStringLiteral("Montant à protéger")},
        {QStringLiteral("account_id"), QStringLiteral("Compte")},
        {QStringLiteral("minimum_balance"), QStringLiteral("Seuil de trésorerie")},
        {QStringLiteral("bank_reference"), QStringLiteral("Référence bancaire")},
        {QStringLiteral("official_reference"), QStringLiteral("Quittance ou récépissé")},
        {QStringLiteral("evidence_reference"), QStringLiteral("Référence de la preuve")},
        {QStringLiteral("settlement_date"), QStringLiteral("Date officielle")},
        {QStringLiteral("reason"), QStringLiteral("Motif")},
    };
    // Amounts in the French style with the content's currency; the funding
    // and validity times in Kinshasa time.
    static const QSet<QString> amounts{QStringLiteral("amount"), QStringLiteral("fee_amount"),
                                       QStringLiteral("employer_amount"), QStringLiteral("employee_amount"),
                                       QStringLiteral("gross_assessment_amount"), QStringLiteral("allowed_credit_amount"),
                                       QStringLiteral("protected_amount"), QStringLiteral("minimum_balance")};
    // Only plain decimals go to the money formatter. Text such as "1e5" or "12,50" does not match
    // and is shown as sent.
    static const QRegularExpression decimal(QRegularExpression::anchoredPattern(QStringLiteral("-?\\d+(?:\\.\\d+)?")));
    const QString currency = text(merged.value(QStringLiteral("currency")));
    const QString named = text(merged.value(QStringLiteral("beneficiary_name")));
    QStringList lines;
    for (const auto &[key, label] : table) {
        const OrderedJson raw = merged.value(key);
        QString value = text(raw);
        if (value.isEmpty())
            continue;
        if (amounts.contains(key) && decimal.match(value).hasMatch()) {
            value = financialMoneyText(value, currency).trimmed();
        } else if (key == u"execute_at" || key == u"expires_at") {
            value = kinshasaTimeText(value);
        } else if (key == u"period_key") {
            value = periodText(value);
        } else if (key == u"is_paused") {
            // The flag may arrive as a boolean, a number or a string. Any present value other than
            // true, "1" or "true" reads as "Non"; an absent one has been skipped above.
            const bool on = raw.isBool() ? raw.toBool() : (value == u"1" || value == u"true");
            value = on ? QStringLiteral("Oui") : QStringLiteral("Non");
        } else if (key == u"beneficiary_key") {
            // The body by its name; once only when the content names it already.
            const QString name = labelOf(bodies, value);
            // The key's line is dropped when it would add nothing to the beneficiary name: the key
            // has no known label, or the label is identical. With a different name both lines
            // appear.
            if (!named.isEmpty() && (name.isEmpty() || name == named))
                continue;
            value = name.isEmpty() ? DisplayLabels::readable(value) : name;
        } else if (key == u"account_id") {
            const QString account = labelOf(accounts, value);
            if (!account.isEmpty())
                value = account;
        }
        lines << label + QStringLiteral(" · ") + value;
    }
    return lines;
}

// The three conditions must hold together, and an approval without a payload hash cannot be
// decided even by another person. The status is read from `status` alone, without the fallback to
// `state`.
bool canDecide(const OrderedJson &approval, const QString &actorId)
{
    return text(approval.value(u"status")) == u"pending" && !text(approval.value(u"payload_hash")).isEmpty()
        && text(approval.value(u"requested_by")) != actorId;
}

// One of the two is enough: an internal funding reference, or a settlement object with at least
// one member.
bool inRegister(const OrderedJson &row)
{
    return !field(row, u"funding_reference").isEmpty() || !legalRecord(row.value(u"settlement")).members().empty();
}

QString registerCell(const QString &value)
{
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]"));
    // Spreadsheets read a cell that starts with one of these signs as a formula, even after
    // leading spaces.
    static const QRegularExpression formula(QStringLiteral("^\\s*[=+@-]"));
    QString cell = value;
    cell.replace(breaks, QStringLiteral(" "));
    // The apostrophe goes in before the quoting so that it ends up inside the quotes. The text
    // =A1" becomes '=A1", then '=A1"" and finally "'=A1""" with its outer quotes.
    if (formula.match(cell).hasMatch())
        cell.prepend(u'\'');
    cell.replace(u'"', QStringLiteral("\"\""));
    return u'"' + cell + u'"';
}

QString registerCopy(const QList<OrderedJson> &rows)
{
    const QStringList titles{QStringLiteral("Bénéficiaire"), QStringLiteral("Obligation"), QStringLiteral("Période"),
                             QStringLiteral("Échéance"), QStringLiteral("Montant"), QStringLiteral("Devise"),
                             QStringLiteral("État"), QStringLiteral("Alimentation"), QStringLiteral("Référence bancaire"),
                             QStringLiteral("Quittance")};
    // Every cell, titles included, goes through `registerCell`. Its quoting keeps a semicolon in a
    // text from opening a new column, and its removal of line breaks keeps each row on one line.
    const auto line = [](const QStringList &cells) {
        QStringList quoted;
        for (const QString &cell : cells)
            quoted << registerCell(cell);
        return quoted.join(u';');
    };
    QStringList lines{line(titles)};
    for (const OrderedJson &row : rows) {
        const OrderedJson settlement = legalRecord(row.value(u"settlement"));
        // The cells must follow the order of the titles above. Period, date and amount are copied
        // in their stored form, not in the card's formatting, and a status without a label leaves
        // its cell empty instead of showing the code.
        lines << line({field(row, u"authority"), field(row, u"obligation_label"), field(row, u"period_key"),
                       field(row, u"legal_due_date"), field(row, u"amount"), field(row, u"currency"),
                       statusLabel(field(row, u"status")).value_or(QString()), field(row, u"funding_reference"),
                       field(settlement, u"bank_reference"), field(settlement, u"official_reference")});
    }
    return lines.join(u'\n');
}

QVariantList fieldsForQml(const QList<Field> &fields)
{
    QVariantList list;
    for (const Field &f : fields) {
        QStringList values;
        QStringList labels;
        // The two lists are filled together, so a value and its label share an index. `choice` is
        // sent separately because empty lists alone could not tell a text input from a choice
        // without options.
        if (f.options)
            for (const auto &[value, label] : *f.options) {
                values << value;
                labels << label;
            }
        list.append(QVariantMap{{QStringLiteral("key"), f.key},
                                {QStringLiteral("label"), f.label},
                                {QStringLiteral("initialValue"), f.initialValue},
                                {QStringLiteral("required"), f.required},
                                {QStringLiteral("choice"), f.options.has_value()},
                                {QStringLiteral("optionValues"), values},
                                {QStringLiteral("optionLabels"), labels}});
    }
    return list;
}

} // namespace RootLegalTreasury
