#pragma once

// The merchant's form to publish a deal ("Publier un bon plan") or create a
// neighbourhood challenge ("Créer un défi de quartier"). Dates are Kinshasa
// wall-clock values (held as times whose fields read as Kinshasa time) and
// go out as UTC. One idempotency key per distinct content: sending the same
// fields and dates again, after a refusal or a lost answer, repeats the key;
// any change gives a new one; reopening the form starts afresh.

#include "client/json/ordered_json.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class MerchantPublicationForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The extras page owns its publication form.")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool challenge READ challenge NOTIFY changed)
    Q_PROPERTY(QString dialogTitle READ dialogTitle NOTIFY changed)
    Q_PROPERTY(QString intro READ intro NOTIFY changed)
    // The fields' texts and their errors, by field name: title, details
    // (deal) or reward (challenge), location (deal), amount, count, days
    // (challenge).
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText NOTIFY changed)
    Q_PROPERTY(QString dateError READ dateError NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The date picker's range: today (Kinshasa) to a week ahead for a deal,
    // a year ahead for a challenge. Days go to QML as local noon, so that
    // the script's date falls on the same day in every zone.
    Q_PROPERTY(QDateTime firstDay READ firstDayValue NOTIFY changed)
    Q_PROPERTY(QDateTime lastDay READ lastDayValue NOTIFY changed)

public:
    explicit MerchantPublicationForm(QObject *parent = nullptr);

    // Largest lengths and bounds of the fields.
    static constexpr int titleLength = 120;
    static constexpr int detailsLength = 600;
    static constexpr int rewardLength = 180;
    static constexpr int locationLength = 255;

    bool isOpen() const { return open_; }
    bool challenge() const { return challenge_; }
    QString dialogTitle() const;
    QString intro() const;
    QVariantMap texts() const { return texts_; }
    QVariantMap errors() const { return errors_; }
    const QString &currency() const { return currency_; }
    void setCurrency(const QString &currency);
    QString startText() const;
    QString endText() const;
    const QString &dateError() const { return dateError_; }
    bool busy() const { return busy_; }
    QDate firstDay() const;
    QDate lastDay() const;
    QDateTime firstDayValue() const;
    QDateTime lastDayValue() const;

    // A fresh form: every field empty ("3" days), CDF, start in 30 minutes,
    // end in 3 hours (deal) or 30 days (challenge), no kept key.
    void start(bool challenge);
    void close();
    Q_INVOKABLE void setText(const QString &field, const QString &text);
    // The edited date's day to open the picker on (today when earlier), hour and minute.
    QDate initialDay(bool start) const;
    Q_INVOKABLE QDateTime initialDayValue(bool start) const;
    Q_INVOKABLE int hourOf(bool start) const;
    Q_INVOKABLE int minuteOf(bool start) const;
    // A day and a time chosen in the pickers: the value at that minute.
    void choose(bool start, const QDate &day, int hour, int minute);
    // The same with the picker's day (a script date of that local day).
    Q_INVOKABLE void chooseDay(bool start, const QDateTime &day, int hour, int minute);

    // Validates the form and the dates; the body to send, with its key, or
    // nothing (the errors are set). The form is busy until `finish`.
    std::optional<OrderedJson> submit();
    // The send is over: done closes the form; otherwise it stays with the
    // same content, and "Continuer" sends again with the same key.
    void finish(bool done);

    // A Kinshasa wall-clock value as the service's UTC text:
    // 31/01/2026 15:30 → "2026-01-31T14:30:00Z".
    static QString apiDate(const QDateTime &wallClock);
    // The current Kinshasa wall-clock time; tests give their own clock (UTC).
    void setClock(std::function<QDateTime()> utcNow) { clock_ = std::move(utcNow); }
    QDateTime kinshasaNow() const;
    const QDateTime &startsAt() const { return start_; }
    const QDateTime &endsAt() const { return end_; }

Q_SIGNALS:
    void changed();

private:
    bool validate();

    std::function<QDateTime()> clock_;
    bool open_ = false;
    bool challenge_ = false;
    QVariantMap texts_;
    QVariantMap errors_;
    QString currency_ = QStringLiteral("CDF");
    QDateTime start_;
    QDateTime end_;
    QString dateError_;
    bool busy_ = false;
};
