/*
 * Ties an open sheet to one session and turns its raw field texts into the result map handed to
 * the opener. arm() records the user and role; from then on each change reported by the auth
 * provider runs check(), which can only turn the state stale, and another arm() is what clears it.
 * The form methods are const and keep nothing between calls, so the sheet passes in its fields
 * each time. They do not look at the stale flag, so the sheet must test it before acting on a
 * result.
 */
#include "tontine_sheet_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"
#include "tontine_rules.h"
#include "tontine_sections.h"
#include "foundation/scanner/zorvane_qr_identity.h"

#include <QDate>
#include <QDateTime>

namespace {

// Absent and null both become the empty text, so callers need a single isEmpty() test.
QString textForm(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace

TontineSheetState::TontineSheetState(QObject *parent)
    : TontineSheetState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr, parent)
{
}

TontineSheetState::TontineSheetState(AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , auth_(auth)
{
    // Without a provider nothing is connected, and arm() then leaves the state stale from the
    // start.
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &TontineSheetState::check);
    arm();
}

// The actor and role must be stored before check() runs, because it compares the live session with
// them. A sheet armed while locked or signed out turns stale at once.
void TontineSheetState::arm()
{
    actor_ = auth_ ? auth_->userId() : std::nullopt;
    role_ = auth_ ? auth_->userType() : std::nullopt;
    const bool wasStale = stale_;
    stale_ = false;
    check();
    // check() signals only the turn to stale, so the way back from stale to usable is signalled
    // here.
    if (wasStale && !stale_)
        Q_EMIT staleChanged();
}

void TontineSheetState::check()
{
    // Staleness latches: if user A signs out and signs in again, the sheet stays stale until the
    // next arm().
    if (stale_)
        return;
    const bool current = auth_ && auth_->isAuthenticated() && !auth_->isLocked() && auth_->userId() == actor_
                      && auth_->userType() == role_;
    if (current)
        return;
    stale_ = true;
    Q_EMIT staleChanged();
}

QString TontineSheetState::validatedAmount(const QString &text) const
{
    return TontineRules::validatedAmount(text).value_or(QString());
}

QString TontineSheetState::refusedAmountNotice() const
{
    return TontineRules::refusedAmountNotice();
}

QString TontineSheetState::prefilledAmount(const QVariant &value, const QString &currency) const
{
    // A value that does not read as an exact amount leaves the field empty instead of showing a
    // wrong figure.
    const std::optional<QString> exact = financialAmountInput(textForm(value));
    return exact ? amountForField(*exact, currency) : QString();
}

QString TontineSheetState::money(const QVariant &value) const
{
    return TontineRules::money(value);
}

QString TontineSheetState::textOf(const QVariantMap &record, const QString &key) const
{
    return textForm(record.value(key));
}

QVariantMap TontineSheetState::activationResult(const QString &startDate, const QString &cycleCount) const
{
    QVariantMap result;
    if (!startDate.trimmed().isEmpty())
        result.insert(QStringLiteral("start_date"), startDate.trimmed());
    // Unreadable text still sends the key, as 0, so a typing error is not mistaken for a field
    // left blank.
    if (!cycleCount.trimmed().isEmpty())
        result.insert(QStringLiteral("cycle_count"), TontineRules::wholeNumber(cycleCount).value_or(0));
    return result;
}

QString TontineSheetState::stepRefusal(const QString &text, const QString &currency) const
{
    return currencyStepRefusal(text, currency).value_or(QString());
}

QVariantMap TontineSheetState::amountResult(const QString &amount, const QVariantMap &record, bool withRecord) const
{
    QVariantMap result{{QStringLiteral("amount"), amount}};
    if (withRecord) {
        // With a record that has no cycle the key is present but holds an invalid QVariant, which
        // differs from the key being absent when withRecord is false.
        const QVariant cycle = record.value(QStringLiteral("cycle_id"));
        result.insert(QStringLiteral("cycle_id"), cycle.isValid() && !cycle.isNull() ? QVariant(cycle.toString())
                                                                                      : QVariant());
    }
    return result;
}

QVariantMap TontineSheetState::memberResult(const QString &code, const QString &scannedValue,
                                            const QString &scannedText, const QString &role) const
{
    // The two ways in use different keys: a typed code goes out as user, a scan as user_id with
    // the full QR text beside it. Presence of a scan is judged by scannedText, not by
    // scannedValue.
    const QString typed = code.trimmed();
    if (!typed.isEmpty())
        return {{QStringLiteral("user"), typed}, {QStringLiteral("role"), role}};
    if (scannedText.isEmpty())
        return {};
    return {{QStringLiteral("user_id"), scannedValue}, {QStringLiteral("qr_payload"), scannedText},
            {QStringLiteral("role"), role}};
}

QString TontineSheetState::memberMissingNotice() const
{
    return QStringLiteral("Scannez le QR ou saisissez le code du membre.");
}

QString TontineSheetState::memberRefusedNotice() const
{
    return QStringLiteral("QR non valide pour ajouter un membre.");
}

QString TontineSheetState::dateText(int year, int month, int day) const
{
    const QDate picked(year, month, day);
    const QDateTime now = QDateTime::currentDateTime();
    // The limits are moments reduced to days: at 10:00 on 2025-03-08 the earliest day is
    // 2025-03-07, and the latest lies 3650 days ahead. An impossible day such as 30 February fails
    // isValid() first.
    if (!picked.isValid() || picked < now.addSecs(-86400).date() || picked > now.addSecs(315360000).date())
        return {};
    return QString::number(year) + u'-' + TontineRules::two(month) + u'-' + TontineRules::two(day);
}

QString TontineSheetState::invitationText(const QVariantMap &tontine) const
{
    // A payload in the record is used as it stands, even when empty. Otherwise the text is built
    // from the id, so id 42 gives "zorvane:tontine:42", the prefix TontinesScreenState::join()
    // requires.
    const QVariant payload = tontine.value(QStringLiteral("join_qr_payload"));
    if (payload.isValid() && !payload.isNull())
        return payload.toString();
    return QStringLiteral("zorvane:tontine:") + textForm(tontine.value(QStringLiteral("tontine_id")));
}

QString TontineSheetState::invitationCaption(const QVariantMap &tontine) const
{
    const QVariant name = tontine.value(QStringLiteral("name"));
    const QVariant shown = name.isValid() && !name.isNull() ? name : tontine.value(QStringLiteral("title"));
    // The title replaces only an absent or null name. A name that is not a string gets the general
    // caption and is not converted to text.
    if (shown.typeId() != QMetaType::QString)
        return QStringLiteral("Invitation à la tontine");
    const QString text = shown.toString();
    return safeQrDisplayText(QStringView(text)).value_or(QStringLiteral("Invitation à la tontine"));
}

QVariantList TontineSheetState::requestTypes(const QVariantMap &tontine) const
{
    return TontineSections::requestTypes(tontine);
}

bool TontineSheetState::autoApproveShown(const QVariantMap &tontine) const
{
    const QVariant manager = tontine.value(QStringLiteral("is_manager"));
    const QString mode = textForm(tontine.value(QStringLiteral("approval_mode")));
    // The type test is strict: a 1 or the text "true" in is_manager does not count. A missing
    // approval mode is treated as "manager".
    return manager.typeId() == QMetaType::Bool && manager.toBool() && (mode.isEmpty() || mode == u"manager");
}

// Checks run in order and the first refusal is returned alone under "error", so a caller must look
// for that key before using the map. Optional texts are trimmed and left out when blank.
QVariantMap TontineSheetState::requestResult(const QVariantMap &tontine, const QString &type, const QString &amount,
                                             const QString &title, const QString &reason, const QString &dueDate,
                                             const QString &count, const QString &hours, const QString &targetValue,
                                             const QString &targetText, bool autoApprove) const
{
    // The currency step comes first so that its specific notice wins over the general amount
    // notice.
    if (const std::optional<QString> step = currencyStepRefusal(amount, textForm(tontine.value(QStringLiteral("currency")))))
        return {{QStringLiteral("error"), *step}};
    const std::optional<QString> exact = TontineRules::validatedAmount(amount);
    if (!exact)
        return {{QStringLiteral("error"), TontineRules::refusedAmountNotice()}};
    const bool loan = type == u"loan";
    // A value from positiveInt() counts as a refusal here. The count matters only for loans, and
    // the hours only when something was typed.
    const bool countRefused = loan && TontineRules::positiveInt(count).has_value();
    const bool hoursRefused = !hours.trimmed().isEmpty() && TontineRules::positiveInt(hours).has_value();
    if (countRefused || hoursRefused)
        return {{QStringLiteral("error"), QStringLiteral("Vérifiez le nombre d’échéances et le délai d’approbation.")}};
    QVariantMap result{{QStringLiteral("request_type"), type}, {QStringLiteral("amount"), *exact}};
    if (!title.trimmed().isEmpty())
        result.insert(QStringLiteral("title"), title.trimmed());
    if (!reason.trimmed().isEmpty())
        result.insert(QStringLiteral("reason"), reason.trimmed());
    if (!dueDate.trimmed().isEmpty())
        result.insert(QStringLiteral("due_date"), dueDate.trimmed());
    if (loan)
        result.insert(QStringLiteral("repayment_count"), TontineRules::wholeNumber(count).value_or(1));
    if (!targetValue.isEmpty()) {
        result.insert(QStringLiteral("target_user"), targetValue);
        result.insert(QStringLiteral("target_qr_payload"), targetText);
    }
    if (!hours.trimmed().isEmpty())
        result.insert(QStringLiteral("approval_hours"), TontineRules::wholeNumber(hours).value_or(0));
    // The switch's value is checked again against the record, so a setting left on for a tontine
    // that does not offer it is dropped.
    if (autoApprove && autoApproveShown(tontine))
        result.insert(QStringLiteral("auto_approve"), true);
    return result;
}
