/*
 * Holds what the withdrawal review dialog shows and turns its buttons into a decided signal with
 * an action name and a note. The manager flag switches the role: a teller writes a note and
 * submits it, a manager approves or sends back. Setters emit changed only when assignField reports
 * a change, and nothing is sent to the service from here.
 */
#include "personal/withdrawal/cash_withdrawal_review_state.h"

#include "foundation/shell/field_assign.h"

void CashWithdrawalReviewState::setManager(bool value)
{
    if (assignField(manager_, value))
        Q_EMIT changed();
}

void CashWithdrawalReviewState::setCurrent(bool value)
{
    if (assignField(current_, value))
        Q_EMIT changed();
}

void CashWithdrawalReviewState::setTicketCode(const QString &value)
{
    if (assignField(ticketCode_, value))
        Q_EMIT changed();
}

void CashWithdrawalReviewState::setAmountLabel(const QString &value)
{
    if (assignField(amountLabel_, value))
        Q_EMIT changed();
}

void CashWithdrawalReviewState::setTellerNote(const QString &value)
{
    if (assignField(tellerNote_, value))
        Q_EMIT changed();
}

void CashWithdrawalReviewState::setNote(const QString &value)
{
    // A manager cannot alter the note. The text is cut to noteLimit before it is compared, so
    // typing past the limit emits nothing.
    if (manager_ || !assignField(note_, value.left(noteLimit)))
        return;
    Q_EMIT changed();
}

QString CashWithdrawalReviewState::title() const
{
    return manager_ ? QStringLiteral("Examiner le complément") : QStringLiteral("Soumettre au gérant");
}

QString CashWithdrawalReviewState::heading() const
{
    return QStringLiteral("Ticket ") + ticketCode_ + QStringLiteral(" · ") + amountLabel_;
}

bool CashWithdrawalReviewState::canSubmit() const
{
    // Outer spaces do not count: " ab " has two characters and is refused, "abc" passes. A manager
    // needs no note.
    return manager_ || note_.trimmed().size() >= 3;
}

bool CashWithdrawalReviewState::decide()
{
    // Checked again here, so a call made while the state is not current emits nothing.
    if (!current_ || !canSubmit())
        return false;
    if (manager_)
        Q_EMIT decided(QStringLiteral("approve_review"), QString());
    else
        Q_EMIT decided(QStringLiteral("submit_review"), note_.trimmed());
    return true;
}

bool CashWithdrawalReviewState::sendBack()
{
    if (!current_ || !manager_)
        return false;
    Q_EMIT decided(QStringLiteral("reject_review"), QString());
    return true;
}
