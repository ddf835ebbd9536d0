#pragma once

// The till register of the selected cash point: the morning opening with
// the cash counted, the evening declaration, the expected till of today
// and the history of closures with their review, all through the wallet
// holder's desk. The service computes every expected balance and
// difference; the page checks only that the counted amounts are exact
// amounts of at least zero.

#include "professional/structures/structure_cash_closure_state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QtQml/qqmlregistration.h>

#include <functional>

class CabineCashClosureScreenState : public StructureCashClosureState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QString closureDate READ closureDate WRITE setClosureDate NOTIFY changed)
    // The closure's day as a person reads it ("08/03/2026"), and the days
    // the date picker offers: the last year up to today.
    Q_PROPERTY(QString closureDateText READ closureDateText NOTIFY changed)
    Q_PROPERTY(QDate closureDay READ closureDay NOTIFY changed)
    Q_PROPERTY(QDate firstDay READ firstDay CONSTANT)
    Q_PROPERTY(QDate lastDay READ lastDay CONSTANT)
    // Today's till is open in the chosen currency: the opening is not
    // offered again, its line says what it recorded.
    Q_PROPERTY(bool tillOpen READ tillOpen NOTIFY changed)
    Q_PROPERTY(QString openingLine READ openingLine NOTIFY changed)
    Q_PROPERTY(QString openingBalance READ openingBalance WRITE setOpeningBalance NOTIFY changed)
    Q_PROPERTY(QString openingNotes READ openingNotes WRITE setOpeningNotes NOTIFY changed)
    Q_PROPERTY(QString declaredBalance READ declaredBalance WRITE setDeclaredBalance NOTIFY changed)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;

    explicit CabineCashClosureScreenState(QObject *parent = nullptr);
    CabineCashClosureScreenState(PaymentHolders holders, Clock clock, QObject *parent = nullptr);

    const QString &currency() const { return currency_; }
    const QString &closureDate() const { return date_; }
    void setClosureDate(const QString &value);
    QString closureDateText() const;
    QDate closureDay() const;
    QDate firstDay() const { return today_.addYears(-1); }
    const QDate &lastDay() const { return today_; }
    bool tillOpen() const;
    QString openingLine() const;
    const QString &openingBalance() const { return openingBalance_; }
    void setOpeningBalance(const QString &value);
    const QString &openingNotes() const { return openingNotes_; }
    void setOpeningNotes(const QString &value);
    const QString &declaredBalance() const { return declaredBalance_; }
    void setDeclaredBalance(const QString &value);
    const QString &notes() const { return notes_; }
    void setNotes(const QString &value);
    QVariantList metrics() const override;
    QVariantList history() const override;

    void reload() override;
    Q_INVOKABLE void chooseClosureDay(const QDate &day);
    Q_INVOKABLE void chooseCurrency(const QString &currency);
    Q_INVOKABLE void openRegister();
    Q_INVOKABLE void declare();

    QCoro::Task<void> reloadTask();
    QCoro::Task<void> openTask();
    QCoro::Task<void> declareTask();

private:
    QCoro::Task<void> record(bool opening);

    QString date_;
    QDate today_;
};
