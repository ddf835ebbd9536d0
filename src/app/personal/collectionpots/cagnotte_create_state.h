#pragma once

// The creation of a collection pot: the form, the beneficiary account
// verified with the service, and one POST under an idempotency key. The
// key, and the whole form, stay frozen while the outcome of a sent creation
// is open, so a retry never creates a second pot; only a plain refusal (a
// 4xx other than 408, 409, 425 and 429) gives the form back with a new key.
// The dialog belongs to the acting user, the user type and the HTTP session
// it was opened under; an answer that comes back under another one is
// dropped.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AuthProvider;
class CagnotteService;
class HttpClient;

class CagnotteCreateState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool current READ current NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool sent READ sent NOTIFY changed)
    Q_PROPERTY(bool fieldsEnabled READ fieldsEnabled NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
    Q_PROPERTY(QString goal READ goal WRITE setGoal NOTIFY changed)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(bool accepted READ accepted WRITE setAccepted NOTIFY changed)
    Q_PROPERTY(QString titleError READ titleError NOTIFY changed)
    Q_PROPERTY(QString goalError READ goalError NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString goalLabel READ goalLabel NOTIFY changed)
    Q_PROPERTY(QString closesText READ closesText NOTIFY changed)
    Q_PROPERTY(QDate closingDay READ closingDay NOTIFY changed)
    Q_PROPERTY(QDate firstDay READ firstDay NOTIFY changed)
    Q_PROPERTY(QDate lastDay READ lastDay NOTIFY changed)
    Q_PROPERTY(bool verified READ verified NOTIFY changed)
    Q_PROPERTY(QString beneficiaryName READ beneficiaryName NOTIFY changed)
    Q_PROPERTY(QString beneficiaryNumber READ beneficiaryNumber NOTIFY changed)
    Q_PROPERTY(QString termsText READ termsText NOTIFY changed)
    Q_PROPERTY(bool canVerify READ canVerify NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(QString submitText READ submitText NOTIFY changed)

public:
    static inline const QString titleMissingText = QStringLiteral("Indiquez le titre de votre collecte.");
    static inline const QString goalInvalidText = QStringLiteral("Montant positif, avec deux décimales maximum.");
    static inline const QString mismatchText = QStringLiteral("Le compte identifié ne correspond pas au contact.");
    static inline const QString openOutcomeText = QStringLiteral(
        " Vérifiez Mes collectes avant une nouvelle création. Réessayer ici conserve la même référence.");
    // The closing day counts from now plus 30 days and one hour.
    static constexpr qint64 defaultClosingSeconds = 2595600;

    explicit CagnotteCreateState(QObject *parent = nullptr);
    CagnotteCreateState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~CagnotteCreateState() override;

    // The six event templates in the picker's order: value, label, icon.
    static QVariantList eventTemplates();
    // The end of `day` in Kinshasa: "yyyy-MM-ddT22:59:59.000Z".
    static QString closesAtText(QDate day);
    // Kinshasa's day of a UTC time.
    static QDate kinshasaDay(const QDateTime &utc);

    // Opens the form for the acting user `actorId` (the user type and the
    // HTTP session are taken now), empty, from a template, or with a
    // contact's account number (verified at once by the dialog).
    Q_INVOKABLE void begin(const QString &actorId, const QString &eventTemplate, const QString &initialReference);
    // The dialog was closed: every later answer is dropped.
    Q_INVOKABLE void close();

    bool current() const;
    bool busy() const { return busy_; }
    bool sent() const { return sent_; }
    bool fieldsEnabled() const { return !busy_ && !sent_; }
    QString title() const { return title_; }
    void setTitle(const QString &text);
    QString description() const { return description_; }
    void setDescription(const QString &text);
    QString goal() const { return goal_; }
    void setGoal(const QString &text);
    QString reference() const { return reference_; }
    void setReference(const QString &text);
    QString currency() const { return currency_; }
    void setCurrency(const QString &code);
    QString mode() const { return mode_; }
    void setMode(const QString &mode);
    bool accepted() const { return accepted_; }
    void setAccepted(bool accepted);
    QString titleError() const { return titleError_; }
    QString goalError() const { return goalError_; }
    // The banner's message, with the open-outcome advice while sent.
    QString errorText() const;
    QString goalLabel() const;
    QString closesText() const;
    QDate closingDay() const { return closingDay_; }
    QDate firstDay() const;
    QDate lastDay() const;
    bool verified() const { return beneficiary_.has_value(); }
    QString beneficiaryName() const;
    QString beneficiaryNumber() const;
    QString termsText() const;
    bool canVerify() const;
    bool canSubmit() const;
    QString submitText() const;

    // A day chosen in the picker (ignored outside the offered range or
    // while a creation is open).
    Q_INVOKABLE void chooseDay(const QDate &day);
    Q_INVOKABLE void verify();
    Q_INVOKABLE void submit();

    // The body sent, without its key (tests and the dialog's own use).
    OrderedJson body() const;
    // Test clock: "now" in UTC for the default day and the picker's range.
    void setNow(const QDateTime &utc);

Q_SIGNALS:
    void changed();
    // The created pot's record (at least `campaign_id`).
    void created(const QVariantMap &pot);

private:
    bool shown() const { return open_; }
    void clearAcceptance();
    QCoro::Task<> doVerify(QString asked, QString currency);
    QCoro::Task<> doSubmit(OrderedJson body);

    QPointer<AuthProvider> auth_;
    QPointer<HttpClient> client_;
    std::unique_ptr<CagnotteService> service_;
    QString actorId_;
    std::optional<QString> userType_;
    qint64 epoch_ = -1;
    bool open_ = false;
    std::optional<QDateTime> now_;

    QString title_;
    QString description_;
    QString goal_;
    QString reference_;
    QString initialReference_;
    QString currency_ = QStringLiteral("USD");
    QString mode_ = QStringLiteral("target_required");
    QDate closingDay_;
    std::optional<OrderedJson> beneficiary_;
    bool busy_ = false;
    bool accepted_ = false;
    bool sent_ = false;
    std::optional<QString> error_;
    QString titleError_;
    QString goalError_;
};
