#pragma once

// The state of an organization's payroll page ("Paie groupée"): the
// options and confirmed batches of one currency, a payroll file read and
// checked locally then quoted by the service line by line, its
// confirmation with the PIN (keyed by the quote), and the follow-up of one
// batch with its cash tickets.
//
// Every request is made under one session key (the signed-in user and the
// HTTP client's session generation); an answer that arrives under another
// key, or after the page closed, changes nothing. A new key wipes the page
// (the currency stays) and loads it again. One guarded step runs at a time.

#include "foundation/moneystep/money_step.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
class FileSelector;
class HttpClient;
class OrganizationPayrollService;


class OrganizationPayrollScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString orgId READ orgId WRITE setOrgId NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The error, else the notice.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(int currencyIndex READ currencyIndex NOTIFY changed)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)
    // What the page shows under the message: "" (nothing yet),
    // "unavailable", "noAccount", "form" or "quote".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QString noAccountText READ noAccountText NOTIFY changed)
    // [{value, text}]
    Q_PROPERTY(QVariantList accountItems READ accountItems NOTIFY changed)
    Q_PROPERTY(int accountIndex READ accountIndex NOTIFY changed)
    // The balance of the account to debit: "Solde disponible 420,00 USD".
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
    Q_PROPERTY(QString formatText READ formatText NOTIFY changed)
    Q_PROPERTY(QString exampleText READ exampleText CONSTANT)
    // Ready cash points: [{title, subtitle}]
    Q_PROPERTY(QVariantList cabines READ cabines NOTIFY changed)
    Q_PROPERTY(QString importLabel READ importLabel NOTIFY changed)
    Q_PROPERTY(bool canPreview READ canPreview NOTIFY changed)
    Q_PROPERTY(QString quoteTitle READ quoteTitle NOTIFY changed)
    Q_PROPERTY(QString quoteAmounts READ quoteAmounts NOTIFY changed)
    Q_PROPERTY(QString quoteTotal READ quoteTotal NOTIFY changed)
    // [{title, subtitle, trailing}]
    Q_PROPERTY(QVariantList quoteLines READ quoteLines NOTIFY changed)
    // [{title, subtitle, batchId}]
    Q_PROPERTY(QVariantList batches READ batchRows NOTIFY changed)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(QString detailTitle READ detailTitle NOTIFY changed)
    // [{title, subtitle, cabine, account, hasCode, canCancel}]
    Q_PROPERTY(QVariantList detailLines READ detailLines NOTIFY changed)
    // The brief message after a copy ("Code copié").
    Q_PROPERTY(QString brief READ brief NOTIFY changed)
    // The lot's confirmation, told once beside its button (its refusal,
    // its success with the receipt).
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    // Asks the PIN; none when dismissed. `stillCurrent` refuses a PIN typed
    // after the session moved.
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle,
                                                                     std::function<bool()> stillCurrent)>;
    // Puts a private code on the clipboard (tests replace it).
    using CopySecret = std::function<bool(const QString &)>;

    struct Key {
        QString actor;
        qint64 generation = 0;
        bool operator==(const Key &) const = default;
    };

    explicit OrganizationPayrollScreenState(QObject *parent = nullptr);
    OrganizationPayrollScreenState(AuthProvider *auth, HttpClient *client, FileSelector *files,
                                   QObject *parent = nullptr);
    ~OrganizationPayrollScreenState() override;

    static constexpr int briefMs = 4000;

    // A scripted PIN (a test): the review is taken as read.
    void setPinAsk(PinAsk ask)
    {
        pinAsk_ = std::move(ask);
        pinScripted_ = true;
    }
    MoneyStepOutcome *outcome() const { return outcome_; }
    void setCopySecret(CopySecret copy) { copySecret_ = std::move(copy); }

    QString orgId() const { return orgId_; }
    void setOrgId(const QString &orgId);
    bool busy() const { return busy_; }
    QString message() const;
    bool messageIsError() const { return error_.has_value(); }
    QString currency() const { return currency_; }
    void setCurrency(const QString &currency);
    int currencyIndex() const { return currency_ == u"USD" ? 1 : 0; }
    QString reference() const { return reference_; }
    void setReference(const QString &reference);
    QString mode() const;
    QString noAccountText() const;
    QVariantList accountItems() const;
    int accountIndex() const;
    QString balanceText() const;
    QString formatText() const;
    QString exampleText() const;
    QVariantList cabines() const;
    QString importLabel() const;
    bool canPreview() const;
    QString quoteTitle() const;
    QString quoteAmounts() const;
    QString quoteTotal() const;
    QVariantList quoteLines() const;
    QVariantList batchRows() const;
    bool hasDetail() const { return detail_.has_value(); }
    QString detailTitle() const;
    QVariantList detailLines() const;
    QString brief() const { return brief_; }

    const std::optional<QString> &selectedAccount() const { return selectedAccount_; }
    const std::optional<QString> &csvText() const { return csv_; }
    const std::optional<QVariantMap> &quote() const { return quote_; }
    const std::optional<Key> &key() const { return key_; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void selectAccount(int index);
    Q_INVOKABLE void importFile();
    Q_INVOKABLE void saveTemplate();
    Q_INVOKABLE void preview();
    Q_INVOKABLE void confirm();
    // "Modifier la préparation": only the quote goes.
    Q_INVOKABLE void editPreparation();
    Q_INVOKABLE void openBatch(const QString &batchId);
    Q_INVOKABLE void cancelTicket(int line);
    Q_INVOKABLE void copyCode(int line);

Q_SIGNALS:
    void changed();

private:
    enum class Step { Refresh, Import, SaveTemplate, Preview, Confirm, LoadBatch, Cancel };

    // The quoted lot as a money step: its review and what is checked
    // before the PIN.
    MoneyStep payrollStep(const QVariantMap &quote) const;

    // The given picker, else the application's at the time of asking.
    FileSelector *pickerOf() const;
    void applyKey();
    void reset();
    bool current(const Key &key) const;
    void run(Step step, QString argument = QString());
    QCoro::Task<void> guarded(Step step, QString argument, Key key);
    QCoro::Task<void> stepRefresh(Key key);
    QCoro::Task<void> stepImport(Key key);
    QCoro::Task<void> stepSaveTemplate(Key key);
    QCoro::Task<void> stepPreview(Key key);
    QCoro::Task<void> stepConfirm(Key key);
    QCoro::Task<void> stepCancel(Key key, QVariantMap line, QVariantMap batch);
    // The lot read again; a failed reading asks for a refresh.
    QCoro::Task<void> followBatch(Key key, QString batchId);
    // A test types the PIN through its script, the review taken as read.
    void scriptStep(MoneyStep &step) const;
    // The refusal of a money step while the person has no transaction PIN.
    QCoro::Task<std::optional<MoneyStepRefusal>> pinMissing(Key key);
    QCoro::Task<void> loadBatch(Key key, QString batchId);
    static QString failureText(std::exception_ptr failure);
    QVariantList detailLineMaps() const;

    QPointer<AuthProvider> auth_;
    QPointer<HttpClient> client_;
    QPointer<FileSelector> files_;
    MoneyStepOutcome *outcome_ = nullptr;
    std::shared_ptr<OrganizationPayrollService> service_;
    PinAsk pinAsk_;
    bool pinScripted_ = false;
    CopySecret copySecret_;
    QTimer briefTimer_;

    QString orgId_;
    std::optional<Key> key_;
    bool busy_ = false;
    std::optional<QString> error_;
    std::optional<QString> notice_;
    QString currency_ = QStringLiteral("CDF");
    std::optional<QString> selectedAccount_;
    QString reference_;
    std::optional<QString> fileName_;
    std::optional<QString> csv_;
    std::optional<QVariantMap> options_;
    std::optional<QVariantMap> quote_;
    std::optional<QVariantMap> detail_;
    QVariantList batches_;
    QString brief_;
};
