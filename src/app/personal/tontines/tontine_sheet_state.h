#pragma once

// What every tontine sheet shares: the session it was opened under (once a
// different user, role, lock or sign-out is seen the sheet stays stale and
// nothing can be sent from it), and the rules that turn its fields into the
// small result map the opener acts on. The sheets never call the service.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;

class TontineSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool stale READ stale NOTIFY staleChanged)

public:
    explicit TontineSheetState(QObject *parent = nullptr);
    explicit TontineSheetState(AuthProvider *auth, QObject *parent = nullptr);

    bool stale() const { return stale_; }

    // Called as the sheet opens: the session it belongs to from now on.
    Q_INVOKABLE void arm();

    // Amounts: the exact text with four decimals, or "" when refused (the
    // sheet then shows refusedAmountNotice() and stays open).
    Q_INVOKABLE QString validatedAmount(const QString &text) const;
    Q_INVOKABLE QString refusedAmountNotice() const;
    // Why an amount typed in the tontine's currency cannot be sent (more
    // decimals than its step, a sign), or an empty text.
    Q_INVOKABLE QString stepRefusal(const QString &text, const QString &currency) const;
    // A field's start text: the record's amount as an exact text, "" when
    // it is none.
    // A remaining amount put in the field as a person types it.
    Q_INVOKABLE QString prefilledAmount(const QVariant &value, const QString &currency) const;
    Q_INVOKABLE QString money(const QVariant &value) const;
    // The text form of a record's value ("" when absent or null).
    Q_INVOKABLE QString textOf(const QVariantMap &record, const QString &key) const;

    // Activation: start_date and cycle_count, each only when not blank
    // (cycle_count 0 when it does not read as a whole number).
    Q_INVOKABLE QVariantMap activationResult(const QString &startDate, const QString &cycleCount) const;
    // Contribution, repayment, bid: `amount`, and `cycle_id` (its text, or
    // no value) when the sheet was opened with a record.
    Q_INVOKABLE QVariantMap amountResult(const QString &amount, const QVariantMap &record, bool withRecord) const;

    // The member body: a typed code wins over a scan; an empty map when
    // there is neither (the sheet shows memberMissingNotice()).
    Q_INVOKABLE QVariantMap memberResult(const QString &code, const QString &scannedValue, const QString &scannedText,
                                         const QString &role) const;
    Q_INVOKABLE QString memberMissingNotice() const;
    Q_INVOKABLE QString memberRefusedNotice() const;

    // A picked day as "2025-03-07", or "" outside the days a tontine date
    // may take (from yesterday to ten years ahead); `month` counts from 1.
    Q_INVOKABLE QString dateText(int year, int month, int day) const;

    // The internal request sheet: the types the tontine allows ({value,
    // label}), whether its auto-approval switch shows, and its result map,
    // or {"error": notice} when a field is refused (the sheet stays open).
    Q_INVOKABLE QVariantList requestTypes(const QVariantMap &tontine) const;
    Q_INVOKABLE bool autoApproveShown(const QVariantMap &tontine) const;
    Q_INVOKABLE QVariantMap requestResult(const QVariantMap &tontine, const QString &type, const QString &amount,
                                          const QString &title, const QString &reason, const QString &dueDate,
                                          const QString &count, const QString &hours, const QString &targetValue,
                                          const QString &targetText, bool autoApprove) const;
    Q_INVOKABLE QString beneficiaryRefusedNotice() const { return QStringLiteral("QR beneficiaire non valide."); }

    // The invitation QR of a tontine record and its caption.
    Q_INVOKABLE QString invitationText(const QVariantMap &tontine) const;
    Q_INVOKABLE QString invitationCaption(const QVariantMap &tontine) const;

Q_SIGNALS:
    void staleChanged();

private:
    void check();

    QPointer<AuthProvider> auth_;
    std::optional<QString> actor_;
    std::optional<QString> role_;
    bool stale_ = false;
};
