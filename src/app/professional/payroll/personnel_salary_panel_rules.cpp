// The checks of the personnel salary panel's input dialog: the account, the
// amount and the period, with its day picker.

#include "personnel_salary_panel_state.h"
#include "professional/payroll/personnel_salary_panel_state_internal.h"

// Checks of the input dialog.

QString PersonnelSalaryPanelState::accountError(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{15}")));
    if (!digits.match(t).hasMatch() || !ZorvaneAccountNumber::isCurrent(t))
        return QStringLiteral("Saisissez les 15 chiffres du compte personnel.");
    return {};
}

// A salary is paid in its currency's step: the proposal refuses more
// decimals, and a sign, before anything is proposed.
QString PersonnelSalaryPanelState::amountError(const QString &text, const QString &currency)
{
    if (const std::optional<QString> refusal = currencyStepRefusal(text, currency))
        return *refusal;
    return financialAmountInput(text.trimmed()) ? QString() : QStringLiteral("Saisissez un montant positif.");
}

QString PersonnelSalaryPanelState::periodError(const QString &start, const QString &end)
{
    const QDate from = QDate::fromString(start.trimmed(), Qt::ISODate);
    const QDate to = QDate::fromString(end.trimmed(), Qt::ISODate);
    const QDate first(2000, 1, 1);
    const QDate last(2100, 12, 31);
    if (!from.isValid() || !to.isValid())
        return QStringLiteral("Choisissez le premier et le dernier jour de la période du salaire.");
    if (from < first || to > last)
        return QStringLiteral("Choisissez une période entre 2000 et 2100.");
    if (from > to)
        return QStringLiteral("Le dernier jour de la période vient après le premier.");
    return {};
}

void PersonnelSalaryPanelState::chooseDay(bool start, int year, int month, int day)
{
    const QDate chosen(year, month, day);
    if (!chosen.isValid())
        return;
    (start ? periodStart_ : periodEnd_) = chosen.toString(Qt::ISODate);
    Q_EMIT periodChanged();
}

void PersonnelSalaryPanelState::resetPeriod()
{
    if (periodStart_.isEmpty() && periodEnd_.isEmpty())
        return;
    periodStart_.clear();
    periodEnd_.clear();
    Q_EMIT periodChanged();
}

QString PersonnelSalaryPanelState::periodDayText(bool start) const
{
    const QString iso = start ? periodStart_ : periodEnd_;
    const QString shown = iso.isEmpty() ? QString() : dateText(iso);
    return (start ? QStringLiteral("Premier jour : ") : QStringLiteral("Dernier jour : "))
           + (shown.isEmpty() ? QStringLiteral("à choisir") : shown);
}

QVariantMap PersonnelSalaryPanelState::periodPickerDay(bool start) const
{
    // The picker opens on the day chosen, else on the first (or the last)
    // day of last month, as a salary is prepared after its month.
    QDate day = QDate::fromString(start ? periodStart_ : periodEnd_, Qt::ISODate);
    if (!day.isValid()) {
        const QDate today = QDate::currentDate();
        const QDate thisMonth(today.year(), today.month(), 1);
        day = start ? thisMonth.addMonths(-1) : thisMonth.addDays(-1);
    }
    return {{QStringLiteral("year"), day.year()}, {QStringLiteral("month"), day.month()}, {QStringLiteral("day"), day.day()}};
}
