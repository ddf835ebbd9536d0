// What the personnel salary panel reads from its state: its notices, the
// pending payment, the employee and the beneficiary, and the salary rows.

#include "personnel_salary_panel_state.h"
#include "professional/payroll/personnel_salary_panel_state_internal.h"

// The panel's own error_ wins over the outcome of a money step. An outcome appears here only when
// refused; notice() takes the shown ones that were not, so one outcome never stands as both an
// error and a notice.
QString PersonnelSalaryPanelState::errorText() const
{
    if (error_)
        return *error_;
    return outcome_->refused() ? outcome_->text() : QString();
}

// A notice set by the panel itself hides the money step's text until run or applyScope clears it.
QString PersonnelSalaryPanelState::notice() const
{
    if (notice_)
        return *notice_;
    return outcome_->shown() && !outcome_->refused() ? outcome_->text() : QString();
}

// The tone follows the same precedence as notice(), so text and colour come from the same source.
// A proposal just sent is Pending because a second root still has to approve it.
int PersonnelSalaryPanelState::noticeTone() const
{
    if (notice_)
        return *notice_ == proposedText ? OperationFeedbackTone::Pending : OperationFeedbackTone::Success;
    return outcome_->tone();
}

// A payment awaiting its outcome blocks proposals as well as new payments. Only resume, which does
// not ask canAct, works while pending_ is set.
bool PersonnelSalaryPanelState::canAct() const
{
    return !busy_ && canPrepare() && !pending_;
}

bool PersonnelSalaryPanelState::hasPending() const
{
    return pending_ != nullptr;
}

QString PersonnelSalaryPanelState::pendingText() const
{
    return pending_ ? QStringLiteral("Versement à vérifier · ") + financialMoneyText(pending_->amount, pending_->currency)
                    : QString();
}

// Hands out a copy, so the caller's value stays whole when pending_ is reset after the payment
// settles.
std::optional<PersonnelSalaryPayment> PersonnelSalaryPanelState::pendingPayment() const
{
    if (!pending_)
        return std::nullopt;
    return *pending_;
}

// What the panel shows.

QString PersonnelSalaryPanelState::proposalsText() const
{
    // Without a dossier, or when the field is no list, the count is 0 and nothing is shown. With 3
    // waiting the text starts with "3 propositions"; with 1, the singular sentence is used unless
    // the notice already tells it.
    const int n = dossier_ ? dossier_->value(QStringLiteral("pending_proposals")).toList().size() : 0;
    // The proposal just sent is told by the notice; the count says it again
    // only once something else happened.
    if (n <= 0 || (n == 1 && notice_ == proposedText))
        return {};
    return n == 1 ? QStringLiteral("Une proposition attend un autre Root.")
                  : QString::number(n) + QStringLiteral(" propositions attendent un autre Root.");
}

// False until a page has been read, so every action that goes through canAct stays closed while
// the dossier is unknown.
bool PersonnelSalaryPanelState::canPrepare() const
{
    return dossier_ && isTrueFlag(dossier_->value(QStringLiteral("can_prepare")));
}

bool PersonnelSalaryPanelState::sourceConfigured() const
{
    return dossier_ && isTrueFlag(dossier_->value(QStringLiteral("source_configured")));
}

QString PersonnelSalaryPanelState::staffName() const
{
    return dossier_ ? salaryText(dossier_->value(QStringLiteral("staff_name"))) : QString();
}

QString PersonnelSalaryPanelState::staffAccountNumber() const
{
    return dossier_ ? salaryText(dossier_->value(QStringLiteral("staff_account_number"))) : QString();
}

// Empty when the name is unknown: a bare staff number is never shown as an employee. confirm
// relies on this to leave the line out of its review.
QString PersonnelSalaryPanelState::employeeText() const
{
    const QString name = staffName();
    return name.isEmpty() ? QString() : name + QStringLiteral(" · personnel n° ") + QString::number(staffNumber_);
}

// Warns only when both account numbers are known and differ. A missing number on either side gives
// no warning, as there is nothing to compare.
QString PersonnelSalaryPanelState::beneficiaryWarning() const
{
    const QString own = staffAccountNumber();
    return hasBeneficiary() && !own.isEmpty() && !beneficiaryNumber().isEmpty() && beneficiaryNumber() != own
               ? notEmployeeAccountText
               : QString();
}

// An absent, null or empty beneficiary counts as none. The beneficiary getters call this first,
// and it is false without a dossier, which is what lets them dereference dossier_ afterwards.
bool PersonnelSalaryPanelState::hasBeneficiary() const
{
    const QVariant b = dossier_ ? dossier_->value(QStringLiteral("beneficiary")) : QVariant();
    return b.typeId() == QMetaType::QVariantMap && !b.toMap().isEmpty();
}

QString PersonnelSalaryPanelState::beneficiaryName() const
{
    return hasBeneficiary() ? salaryText(dossier_->value(QStringLiteral("beneficiary")).toMap().value(QStringLiteral("personal_name")))
                            : QString();
}

QString PersonnelSalaryPanelState::beneficiaryNumber() const
{
    return hasBeneficiary()
               ? salaryText(dossier_->value(QStringLiteral("beneficiary")).toMap().value(QStringLiteral("personal_number")))
               : QString();
}

bool PersonnelSalaryPanelState::beneficiaryActive() const
{
    return hasBeneficiary()
           && salaryText(dossier_->value(QStringLiteral("beneficiary")).toMap().value(QStringLiteral("status"))) == u"active";
}

// An active beneficiary is not enough: the role recorded with the link must equal the employee's
// present role. After a change of role the link stops counting here and proposeSalary refuses
// until it is validated again.
bool PersonnelSalaryPanelState::linkActive() const
{
    return beneficiaryActive()
           && salaryText(dossier_->value(QStringLiteral("beneficiary")).toMap().value(QStringLiteral("staff_role")))
                  == salaryText(dossier_->value(QStringLiteral("staff_role")));
}

// The order matters: linkActive implies beneficiaryActive, so the stricter test comes first. The
// middle text is reached only when the status is active but the role no longer matches.
QString PersonnelSalaryPanelState::linkText() const
{
    if (linkActive())
        return QStringLiteral("Lien actif");
    if (beneficiaryActive())
        return QStringLiteral("Faites valider le rattachement pour la fonction actuelle.");
    return QStringLiteral("Lien retiré");
}

// Builds one display row for each entry, in the order readPage keeps. Payment date, reference and
// operation are filled for paid entries only, and stay blank for the others whatever the service
// sent.
QVariantList PersonnelSalaryPanelState::entryRows() const
{
    QVariantList out;
    for (const QVariantMap &e : entries_) {
        const QString status = salaryText(e.value(QStringLiteral("status")));
        // A status this table does not know is shown as the service wrote it rather than hidden.
        const QString statusText = status == u"approved"    ? QStringLiteral("Approuvé")
                                   : status == u"paid"      ? QStringLiteral("Versé")
                                   : status == u"cancelled" ? QStringLiteral("Annulé")
                                                            : status;
        const bool paid = status == u"paid";
        const QString paidAt = paid ? kinshasa(e.value(QStringLiteral("paid_at"))) : QString();
        const QString reference = paid ? salaryText(e.value(QStringLiteral("reference"))) : QString();
        const QString operation = paid ? salaryText(e.value(QStringLiteral("payment_operation_id"))) : QString();
        out.append(QVariantMap{
            {QStringLiteral("id"), salaryText(e.value(QStringLiteral("payroll_id")))},
            {QStringLiteral("title"), dateText(e.value(QStringLiteral("period_start"))) + QStringLiteral(" au ")
                                          + dateText(e.value(QStringLiteral("period_end"))) + QStringLiteral(" · ")
                                          + financialMoneyText(e.value(QStringLiteral("amount")),
                                                               salaryText(e.value(QStringLiteral("currency"))))},
            {QStringLiteral("status"), statusText},
            {QStringLiteral("paidAt"), paidAt.isEmpty() ? QString() : QStringLiteral("Versé le ") + paidAt},
            // References as a person reads them: an operation's id shortened
            // as its receipt names it, never a whole id.
            {QStringLiteral("reference"),
             reference.isEmpty() ? QString() : QStringLiteral("Reçu ") + ConfirmedReceipt::readableReference(reference)},
            {QStringLiteral("operation"), operation.isEmpty()
                                              ? QString()
                                              : QStringLiteral("Opération ") + ConfirmedReceipt::readableReference(operation)},
            {QStringLiteral("approved"), status == u"approved"}});
        if (paid) {
            // The receipt of a paid salary, by its operation or its reference.
            const OrderedJson record = OrderedJson::fromQJson(QJsonObject::fromVariantMap(e));
            // Amount and date are taken from the JSON form of the entry, as the receipt is built
            // from OrderedJson values; the currency goes through salaryText first so stray spaces
            // do not reach it.
            const OrderedJson amount = record.value(u"amount");
            const OrderedJson currency = OrderedJson(salaryText(e.value(QStringLiteral("currency"))));
            const OrderedJson paidOn = record.value(u"paid_at");
            const std::vector<OrderedJson> references{record.value(u"payment_operation_id"), record.value(u"reference")};
            const std::optional<ConfirmedReceipt> receipt = ConfirmedReceipt::create(
                amount, true, currency, ConfirmedReceipt::parseDate(paidOn), references, QStringLiteral("Versement de salaire"));
            // The row was already appended, so it is taken off the end, completed and put back in
            // the same place. hasReceipt is set even when no receipt could be made, which lets the
            // view test it without looking for the receipt itself.
            QVariantMap row = out.takeLast().toMap();
            row.insert(QStringLiteral("hasReceipt"), receipt.has_value());
            if (receipt)
                row.insert(QStringLiteral("receipt"), QVariant::fromValue(*receipt));
            out.append(row);
        }
    }
    return out;
}

QString PersonnelSalaryPanelState::day(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Only the first ten characters are read, so "2025-03-31T22:30:00Z" gives 31/03/2025 with no shift
// of time zone. Shorter or invalid text gives a dash.
QString PersonnelSalaryPanelState::dateText(const QVariant &value)
{
    const QString t = salaryText(value);
    const QDate date = t.size() >= 10 ? QDate::fromString(t.left(10), Qt::ISODate) : QDate();
    return date.isValid() ? day(date) : QStringLiteral("—");
}

// A time without a zone is taken as UTC. "2025-03-31T23:30:00" gets a Z, then one hour, and shows
// as 01/04/2025 00:30 (Kinshasa). Empty or unreadable text gives an empty string, which entryRows
// uses to drop the date.
QString PersonnelSalaryPanelState::kinshasa(const QVariant &value)
{
    QString t = salaryText(value);
    if (t.isEmpty())
        return {};
    static const QRegularExpression zone(QStringLiteral("(Z|[+-][0-9]{2}:[0-9]{2})\\z"));
    if (!zone.match(t).hasMatch())
        t += u'Z';
    const QDateTime at = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!at.isValid())
        return {};
    // Kinshasa keeps UTC+1 all year, so a fixed 3600 seconds is enough and no time zone database
    // is needed.
    return at.toUTC().addSecs(3600).toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" (Kinshasa)");
}

// Checks the 8-4-4-4-12 hexadecimal shape only, in either case, and not the version digits.
// readPage skips an entry whose id fails this.
bool PersonnelSalaryPanelState::isUuid(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    static const QRegularExpression uuid(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}")));
    return uuid.match(value.toString().trimmed()).hasMatch();
}
