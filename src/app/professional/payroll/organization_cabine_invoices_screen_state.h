#pragma once

// An organization's invoices paid in cash at a cash point: the form that
// issues one (its file reference, label, pupil reference, amount and
// currency) with the PIN, the list of the invoices with their state, the
// cancellation of one still to be paid, and the receipt of a paid one.
//
// One run at a time; each run keeps its own session test (user, user
// type, session generation, signed in and unlocked, organization) and
// drops what arrives once it fails.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthProvider;
class HttpClient;

class OrganizationCabineInvoicesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString orgId READ orgId WRITE setOrgId NOTIFY changed)
    Q_PROPERTY(QString fileReference MEMBER fileReference_ NOTIFY changed)
    Q_PROPERTY(QString label MEMBER label_ NOTIFY changed)
    Q_PROPERTY(QString pupilReference MEMBER pupilReference_ NOTIFY changed)
    Q_PROPERTY(QString amount MEMBER amount_ NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QVariantMap fieldErrors READ fieldErrors NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool listed READ listed NOTIFY changed)
    // [{reference, title, line, receiptLine, canCancel, cancelSubtitle, hasReceipt, receipt}]
    Q_PROPERTY(QVariantList invoices READ invoiceRows NOTIFY changed)
    Q_PROPERTY(bool receiptsUsable READ receiptsUsable NOTIFY changed)

public:
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle)>;

    static inline const QString noPinText = QStringLiteral("Configurez votre PIN transactionnel pour gérer les factures.");
    static inline const QString amountText = QStringLiteral("Saisissez un montant positif dans cette devise.");

    explicit OrganizationCabineInvoicesScreenState(QObject *parent = nullptr);
    OrganizationCabineInvoicesScreenState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~OrganizationCabineInvoicesScreenState() override;

    void setPinAsk(PinAsk ask) { pinAsk_ = std::move(ask); }

    const QString &orgId() const { return orgId_; }
    void setOrgId(const QString &id);
    const QString &currency() const { return currency_; }
    void setCurrency(const QString &currency);
    void setForm(const QString &fileReference, const QString &label, const QString &pupil, const QString &amount);
    const QVariantMap &fieldErrors() const { return fieldErrors_; }
    bool busy() const { return busy_; }
    const QString &error() const { return error_; }
    bool listed() const { return listed_; }
    QVariantList invoiceRows() const;
    bool receiptsUsable() const;

    // The amount as sent ("," read as "."), or none when the currency's
    // rule refuses it.
    static std::optional<QString> amountFor(const QString &text, const QString &currency);
    static QString statusLabel(const QString &status);

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void issue();
    Q_INVOKABLE void cancel(const QString &reference);
    Q_INVOKABLE void copyReference(const QString &reference);
    // Whether the invoice of `reference` is still listed under the guard of
    // the run that listed it (receipt actions act only then).
    Q_INVOKABLE bool receiptCurrent(const QString &reference) const;

Q_SIGNALS:
    void changed();
    void notice(const QString &text);

private:
    struct Scope {
        QString actor;
        QString userType;
        qint64 generation = 0;
        QString orgId;
        bool operator==(const Scope &) const = default;
    };
    std::optional<Scope> liveScope() const;
    bool holds(const Scope &scope) const;
    using Submit = std::function<QCoro::Task<void>(QString actor, QString pin)>;
    void run(QString title, QString subtitle, Submit submit);
    QCoro::Task<void> runTask(Scope scope, QString title, QString subtitle, Submit submit);

    QPointer<AuthProvider> auth_;
    QPointer<HttpClient> client_;
    PinAsk pinAsk_;
    QString orgId_;
    QString fileReference_;
    QString label_;
    QString pupilReference_;
    QString amount_;
    QString currency_ = QStringLiteral("CDF");
    QVariantMap fieldErrors_;
    bool busy_ = false;
    bool listed_ = false;
    QString error_;
    QList<QVariantMap> invoices_;
    std::optional<Scope> receiptGuard_;
    // The organization changed during a run: list again once it ends.
    bool listAgain_ = false;
};
