#pragma once

// "Root Tirages": every draw game with what it collected, the creation of
// a game with its money rules, and its opening, pause or closing. Money
// figures are short display texts, and the root's totals are given per
// currency (a dollar is never added to a franc). The numbers of a new game
// go out as JSON numbers written from the typed decimal text itself, never
// through a binary floating-point value.

#include "client/json/ordered_json.h"
#include "client/outcomes/write_outcome.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class RootTirageGamesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool creating READ creating NOTIFY changed)
    Q_PROPERTY(QString holderError READ holderError NOTIFY changed)
    Q_PROPERTY(QString introLine READ introLine NOTIFY changed)
    // [{label, value, icon, role}]
    Q_PROPERTY(QVariantList stats READ stats NOTIFY changed)
    // [{id, title, chip, chipRole, account, progress, metrics: [{label, value}],
    //   openDisabled, pauseDisabled, closeDisabled}]
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QString title MEMBER title_ NOTIFY changed)
    Q_PROPERTY(QString description MEMBER description_ NOTIFY changed)
    Q_PROPERTY(QString baseAmount MEMBER baseAmount_ NOTIFY changed)
    Q_PROPERTY(QString baseBubbles MEMBER baseBubbles_ NOTIFY changed)
    Q_PROPERTY(QString tokenPrice MEMBER tokenPrice_ NOTIFY changed)
    Q_PROPERTY(QString prizeRate MEMBER prizeRate_ NOTIFY changed)
    Q_PROPERTY(QString extraBubbles MEMBER extraBubbles_ NOTIFY changed)
    Q_PROPERTY(QString threshold MEMBER threshold_ NOTIFY changed)
    Q_PROPERTY(QString finalPrize MEMBER finalPrize_ NOTIFY changed)
    Q_PROPERTY(QString currency MEMBER currency_ NOTIFY changed)
    Q_PROPERTY(QString status MEMBER status_ NOTIFY changed)
    // Field key to its message, after a refused "Creer le jeu".
    Q_PROPERTY(QVariantMap fieldErrors READ fieldErrors NOTIFY changed)

public:
    static inline const QString created = QStringLiteral("Jeu de tirage cree avec son compte Zorvane.");
    static inline const QString createFailed = QStringLiteral("Creation impossible.");
    static inline const QString statusDone = QStringLiteral("Statut du tirage mis a jour.");
    static inline const QString statusFailed = QStringLiteral("Mise a jour impossible.");

    explicit RootTirageGamesScreenState(QObject *parent = nullptr);
    ~RootTirageGamesScreenState() override;

    bool loading() const { return loading_; }
    bool creating() const { return creating_; }
    QString holderError() const;
    QString introLine() const;
    QVariantList stats() const;
    QVariantList cards() const;
    QVariantMap fieldErrors() const { return errors_; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void create();
    Q_INVOKABLE void updateStatus(const QString &gameId, const QString &status);

    QCoro::Task<void> load();
    QCoro::Task<void> createGame();
    QCoro::Task<void> changeStatus(QString gameId, QString status);

    // The readers of the service's numbers and the short money text.
    static double toDouble(const OrderedJson &value);
    static qint64 asInt(const OrderedJson &value);
    static QString formatMoney(double value);
    // A typed decimal ("0.30", "01.5", ".5") as the JSON number it stands
    // for, with a fraction part ("100" gives 100.0); none when it is no
    // positive decimal.
    static std::optional<OrderedJson> positiveNumber(const QString &typed);
    // The body of the game the form describes; none when a field is refused
    // (`errors` then names them).
    std::optional<OrderedJson> body(QVariantMap *errors) const;

Q_SIGNALS:
    void changed();
    // A short notice at the foot of the page, on a colour role.
    void notice(const QString &text, const QString &role);

private:
    // The notice of a write not refused: applied (its text), held or left
    // to check.
    void emitOutcome(const WriteOutcome &outcome, const QString &appliedText);
    QList<OrderedJson> games_;
    bool loading_ = false;
    bool creating_ = false;
    bool disposed_ = false;
    QVariantMap errors_;
    QString title_;
    QString description_;
    QString baseAmount_ = QStringLiteral("100");
    QString baseBubbles_ = QStringLiteral("1000");
    QString tokenPrice_ = QStringLiteral("0.5");
    QString prizeRate_ = QStringLiteral("0.30");
    QString extraBubbles_ = QStringLiteral("10");
    QString threshold_ = QStringLiteral("1000000");
    QString finalPrize_ = QStringLiteral("3000000");
    QString currency_ = QStringLiteral("USD");
    QString status_ = QStringLiteral("open");
};
