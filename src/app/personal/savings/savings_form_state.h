#pragma once

// The one form of the savings pages, in three kinds: a new goal, the
// automatic funding schedule of a goal, one deposit or withdrawal. It checks
// what was typed and hands back the request fields; it sends nothing. The
// page asks it (`ask`) and waits for its answer; while the signed-in user
// changes, signs out or locks, the form turns into "Session modifiée".

#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthProvider;

// One answer of the form to one wait: told once, whatever the form says
// after it (a second press, a close) before the wait resumes.
class SavingsFormAnswer : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void answered();
};

class SavingsFormState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(Kind kind READ kind NOTIFY changed)
    Q_PROPERTY(bool sessionCurrent READ sessionCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY changed)
    Q_PROPERTY(QString amountLabel READ amountLabel NOTIFY changed)
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY changed)
    Q_PROPERTY(QString nameText READ nameText WRITE setNameText NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(QString accountError READ accountError NOTIFY changed)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString frequency READ frequency WRITE setFrequency NOTIFY changed)
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY changed)
    Q_PROPERTY(int weekday READ weekday WRITE setWeekday NOTIFY changed)
    Q_PROPERTY(int monthDay READ monthDay WRITE setMonthDay NOTIFY changed)
    Q_PROPERTY(QString startDate READ startDate NOTIFY changed)
    Q_PROPERTY(QVariantList accountChoices READ accountChoices NOTIFY changed)
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
    Q_PROPERTY(QVariantList currencies READ currencies CONSTANT)
    Q_PROPERTY(QVariantList frequencies READ frequencies CONSTANT)
    Q_PROPERTY(QVariantList weekdays READ weekdays CONSTANT)
    Q_PROPERTY(QVariantList monthDays READ monthDays CONSTANT)
    // Days as {year, month, day} for the date picker.
    Q_PROPERTY(QVariantMap firstDay READ firstDay NOTIFY changed)
    Q_PROPERTY(QVariantMap lastDay READ lastDay NOTIFY changed)
    Q_PROPERTY(QVariantMap startDay READ startDay NOTIFY changed)
    // The money step this form feeds (a deposit or withdrawal): its
    // refusals are told in the form, which stays open; none otherwise.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome NOTIFY changed)

public:
    enum class Kind { Goal, Schedule, Movement };
    Q_ENUM(Kind)
    using Clock = std::function<QDateTime()>;

    static inline const QString nameMissingText = QStringLiteral("Indiquez un nom pour votre projet.");
    static inline const QString amountInvalidText =
        QStringLiteral("Saisissez un montant positif, avec au plus deux décimales.");
    static inline const QString accountMissingText = QStringLiteral("Choisissez votre compte Money personnel.");

    // What the page gives the form.
    struct Request {
        QString actorId;
        Kind kind = Kind::Goal;
        std::optional<OrderedJson> initial;
        QList<OrderedJson> accounts;
        QString currency = QStringLiteral("USD");
        bool withdrawal = false;
        // The form stays open on its submit: the page runs the step and
        // closes it (`finish`) once done; a refusal keeps it filled.
        bool staysOpen = false;
        QPointer<MoneyStepOutcome> outcome;
    };

    explicit SavingsFormState(QObject *parent = nullptr);
    ~SavingsFormState() override;

    void setAuth(AuthProvider *auth);
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Opens the form and completes with its fields, or none when it was
    // cancelled or closed on a changed session (or the page left).
    QCoro::Task<std::optional<OrderedJson>> ask(Request request);
    // A form that stays open: the next submit's fields, or none once it is
    // cancelled or closed.
    QCoro::Task<std::optional<OrderedJson>> again();
    // Closes the form that stayed open (its step is done), when it is still
    // the one asked as `serial` (a later ask has a serial of its own).
    void finish(quint64 serial);
    quint64 serial() const { return serial_; }
    MoneyStepOutcome *outcome() const { return request_.outcome.data(); }
    // The fields of the form as it stands, or none (with the errors shown).
    std::optional<OrderedJson> validated();

    bool isOpen() const { return open_; }
    Kind kind() const { return request_.kind; }
    bool sessionCurrent() const;
    QString title() const;
    QString confirmText() const;
    QString amountLabel() const;
    QString accountLabel() const;
    const QString &nameText() const { return name_; }
    void setNameText(const QString &text);
    const QString &amountText() const { return amount_; }
    void setAmountText(const QString &text);
    const QString &nameError() const { return nameError_; }
    const QString &amountError() const { return amountError_; }
    const QString &accountError() const { return accountError_; }
    const QString &category() const { return category_; }
    void setCategory(const QString &value);
    const QString &currency() const { return currency_; }
    void setCurrency(const QString &value);
    const QString &frequency() const { return frequency_; }
    void setFrequency(const QString &value);
    const QString &account() const { return account_; }
    void setAccount(const QString &value);
    int weekday() const { return weekday_; }
    void setWeekday(int value);
    int monthDay() const { return monthDay_; }
    void setMonthDay(int value);
    QString startDate() const { return start_.toString(QStringLiteral("yyyy-MM-dd")); }
    QVariantList accountChoices() const;
    static QVariantList categories();
    static QVariantList currencies();
    static QVariantList frequencies();
    static QVariantList weekdays();
    static QVariantList monthDays();
    QVariantMap firstDay() const;
    QVariantMap lastDay() const;
    QVariantMap startDay() const;

    Q_INVOKABLE void submit();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void pickDate(int year, int month, int day);

Q_SIGNALS:
    void changed();
    void finished();

private:
    QDateTime kinshasaNow() const;
    void close(std::optional<OrderedJson> result);

    Clock clock_;
    QPointer<AuthProvider> auth_;
    Request request_;
    bool open_ = false;
    quint64 serial_ = 0;
    std::optional<OrderedJson> result_;
    QString name_;
    QString amount_;
    QString nameError_;
    QString amountError_;
    QString accountError_;
    QString category_ = QStringLiteral("car");
    QString currency_ = QStringLiteral("USD");
    QString frequency_ = QStringLiteral("monthly");
    QString account_;
    int weekday_ = 1;
    int monthDay_ = 1;
    QDate start_;
};
