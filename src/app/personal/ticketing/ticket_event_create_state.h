#pragma once

// The creation of a ticketed event or the publication of a transport offer:
// the form (seat categories or fares, the organiser's Money account that
// receives the revenue, the dates as Kinshasa wall-clock times) and one
// POST under an idempotency key. While the outcome of a sent request is
// open, the form stays locked and the same body goes again under the same
// key ("Vérifier la même demande"); only a definite refusal (a 4xx other
// than 408, 409, 425 and 429) unlocks it with a new key. The dialog belongs
// to the acting user and the user type it was opened for.

#include "client/json/ordered_json.h"
#include "widgets/form_rows_model.h"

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
class HttpClient;
class MoneyAccountsProvider;
class TicketingService;

class TicketEventCreateState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool current READ current NOTIFY changed)
    Q_PROPERTY(bool transport READ transport NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(bool fieldsEnabled READ fieldsEnabled NOTIFY changed)
    Q_PROPERTY(QString dialogTitle READ dialogTitle NOTIFY changed)
    Q_PROPERTY(QString transportMode READ transportMode WRITE setTransportMode NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
    Q_PROPERTY(QString venue READ venue WRITE setVenue NOTIFY changed)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY changed)
    Q_PROPERTY(QVariantList accounts READ accounts NOTIFY changed)
    Q_PROPERTY(int accountIndex READ accountIndex NOTIFY changed)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
    // The same rows, changed in place: the model of the dialog's fields.
    Q_PROPERTY(FormRowsModel *categoryRows READ categoryRows CONSTANT)
    Q_PROPERTY(bool canAddCategory READ canAddCategory NOTIFY changed)
    Q_PROPERTY(bool confirmed READ confirmed WRITE setConfirmed NOTIFY changed)
    Q_PROPERTY(QString titleError READ titleError NOTIFY changed)
    Q_PROPERTY(QString venueError READ venueError NOTIFY changed)
    Q_PROPERTY(QString cityError READ cityError NOTIFY changed)
    Q_PROPERTY(QString accountError READ accountError NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText NOTIFY changed)
    Q_PROPERTY(QString opensText READ opensText NOTIFY changed)
    Q_PROPERTY(QDate firstDay READ firstDay NOTIFY changed)
    Q_PROPERTY(QDate lastDay READ lastDay NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(QString submitText READ submitText NOTIFY changed)

public:
    enum Moment { Start, End, Opening };
    Q_ENUM(Moment)

    static inline const QString staleTitle = QStringLiteral("Session modifiée");
    static inline const QString staleText = QStringLiteral("Rouvrez la billetterie depuis votre session.");
    static inline const QString titleMissingText = QStringLiteral("Indiquez un titre.");
    static inline const QString venueMissingText = QStringLiteral("Indiquez le lieu.");
    static inline const QString cityMissingText = QStringLiteral("Indiquez la ville.");
    static inline const QString nameMissingText = QStringLiteral("Indiquez un nom.");
    static inline const QString priceInvalidText = QStringLiteral("Prix positif, deux décimales maximum.");
    static inline const QString capacityInvalidText = QStringLiteral("Capacité de 1 à 100 000.");
    static inline const QString accountMissingText = QStringLiteral("Un compte Money personnel est requis.");
    static inline const QString timesInvalidText = QStringLiteral(
        "Le début doit être à venir, la fin après le début, et l’ouverture du contrôle avant ou au début.");
    static inline const QString accountGoneText = QStringLiteral("Le compte organisateur n’est plus disponible.");
    static inline const QString connectionText = QStringLiteral("Connexion impossible. Réessayez après vérification.");
    static inline const QString pendingNoteText = QStringLiteral(
        "La demande garde la même référence. En cas de connexion interrompue, vérifiez Mes événements avant de "
        "réessayer ; ne créez pas un second événement.");
    // The default start: seven days and one hour after now in UTC.
    static constexpr qint64 defaultStartSeconds = 608400;
    static constexpr int maxCategories = 20;

    explicit TicketEventCreateState(QObject *parent = nullptr);
    TicketEventCreateState(AuthProvider *auth, MoneyAccountsProvider *accounts, HttpClient *client,
                           QObject *parent = nullptr);
    ~TicketEventCreateState() override;

    // Opens the form for `actorId` (the user type is taken now), for an
    // event or a transport offer.
    Q_INVOKABLE void begin(const QString &actorId, bool transport);
    // The dialog was closed: every later answer is dropped.
    Q_INVOKABLE void close();

    bool current() const;
    bool transport() const { return transport_; }
    bool submitting() const { return submitting_; }
    bool pending() const { return pending_; }
    bool fieldsEnabled() const { return current() && !submitting_ && !pending_; }
    QString dialogTitle() const;
    QString transportMode() const { return transportMode_; }
    void setTransportMode(const QString &mode);
    QString title() const { return title_; }
    void setTitle(const QString &text);
    QString description() const { return description_; }
    void setDescription(const QString &text);
    QString venue() const { return venue_; }
    void setVenue(const QString &text);
    QString city() const { return city_; }
    void setCity(const QString &text);
    QString currency() const { return currency_; }
    void setCurrency(const QString &code);
    // The chosen account, else the first eligible one.
    QString accountId() const;
    void setAccountId(const QString &id);
    // The eligible accounts: value and text ("label · number").
    QVariantList accounts() const;
    int accountIndex() const;
    QVariantList categories() const;
    FormRowsModel *categoryRows() { return &categoryRows_; }
    bool canAddCategory() const { return categories_.size() < maxCategories; }
    bool confirmed() const { return confirmed_; }
    void setConfirmed(bool confirmed);
    QString titleError() const { return titleError_; }
    QString venueError() const { return venueError_; }
    QString cityError() const { return cityError_; }
    QString accountError() const;
    QString failureText() const { return failure_; }
    QString startText() const;
    QString endText() const;
    QString opensText() const;
    QDate firstDay() const;
    QDate lastDay() const;
    bool canSubmit() const { return current() && !submitting_ && confirmed_; }
    QString submitText() const;

    Q_INVOKABLE void setCategoryField(int index, const QString &field, const QString &text);
    Q_INVOKABLE void addCategory();
    Q_INVOKABLE void removeCategory(int index);
    // The Kinshasa wall-clock value of a moment, for the picker.
    Q_INVOKABLE QDateTime moment(int which) const;
    // A day and a time of day chosen for a moment (ignored outside the
    // offered days, or while a request is open).
    Q_INVOKABLE void pick(int which, const QDate &day, int hour, int minute);
    Q_INVOKABLE void submit();

    // The body sent, without its key.
    OrderedJson body() const;
    // Test clock: "now" in UTC.
    void setNow(const QDateTime &utc);

Q_SIGNALS:
    void changed();
    // The created record (at least `event_id`).
    void created(const QVariantMap &event);

private:
    struct Category {
        QString name;
        QString price;
        QString capacity;
        QString nameError;
        QString priceError;
        QString capacityError;
    };

    QDateTime now() const;
    QDateTime ends() const;
    QDateTime opens() const;
    QList<OrderedJson> eligible() const;
    void edited();
    bool validate();
    QCoro::Task<> doSubmit(OrderedJson body);

    QPointer<AuthProvider> auth_;
    QPointer<MoneyAccountsProvider> accounts_;
    std::unique_ptr<TicketingService> service_;
    QString actorId_;
    std::optional<QString> userType_;
    bool open_ = false;
    bool transport_ = false;
    std::optional<QDateTime> now_;

    QString transportMode_ = QStringLiteral("single");
    QString title_;
    QString description_;
    QString venue_;
    QString city_;
    QString currency_ = QStringLiteral("USD");
    QString accountId_;
    QList<Category> categories_;
    FormRowsModel categoryRows_;
    QDateTime starts_;
    std::optional<QDateTime> ends_;
    std::optional<QDateTime> opens_;
    bool confirmed_ = false;
    bool submitting_ = false;
    bool pending_ = false;
    bool accountChecked_ = false;
    QString titleError_;
    QString venueError_;
    QString cityError_;
    QString failure_;
};
