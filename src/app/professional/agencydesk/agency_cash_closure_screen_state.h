#pragma once

// The till register of the selected agency: today's expected cash, the
// morning opening and the evening closure declared with the counted cash,
// and the history of closures with their review status. The closures,
// today's summary, the error and the busy flag are the desk's.

#include "professional/structures/structure_cash_closure_state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AgencyCashClosureScreenState : public StructureCashClosureState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString closureDate MEMBER closureDate_ NOTIFY changed)
    // The closure's day as a person reads it ("08/03/2026"), and the days
    // the date picker offers: the last year up to today.
    Q_PROPERTY(QString closureDateText READ closureDateText NOTIFY changed)
    Q_PROPERTY(QDate closureDay READ closureDay NOTIFY changed)
    Q_PROPERTY(QDate firstDay READ firstDay NOTIFY changed)
    Q_PROPERTY(QDate lastDay READ lastDay NOTIFY changed)
    Q_PROPERTY(QString openingBalance MEMBER openingBalance_ NOTIFY changed)
    Q_PROPERTY(QString openingNotes MEMBER openingNotes_ NOTIFY changed)
    Q_PROPERTY(QString declaredBalance MEMBER declaredBalance_ NOTIFY changed)
    Q_PROPERTY(QString notes MEMBER notes_ NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;
    explicit AgencyCashClosureScreenState(QObject *parent = nullptr);
    AgencyCashClosureScreenState(PaymentHolders holders, Clock clock, QObject *parent = nullptr);
    ~AgencyCashClosureScreenState() override;

    const QString &currency() const { return currency_; }
    // Sets the one currency of the page ("USD" for anything but "CDF") and
    // reloads the closures for it.
    void setCurrency(const QString &currency);
    QVariantList metrics() const override;
    QVariantList history() const override;
    QString today() const;
    QString closureDateText() const;
    QDate closureDay() const;
    QDate firstDay() const { return lastDay().addYears(-1); }
    QDate lastDay() const;

    void reload() override;
    Q_INVOKABLE void chooseClosureDay(const QDate &day);
    Q_INVOKABLE void openRegister();
    Q_INVOKABLE void declare();

    QCoro::Task<void> loadTask();
    QCoro::Task<void> writeTask(bool opening);

    void setOpeningBalance(const QString &text) { openingBalance_ = text; }
    void setDeclaredBalance(const QString &text) { declaredBalance_ = text; }
    void setClosureDate(const QString &text) { closureDate_ = text; }

private:
    Clock clock_;
    QString closureDate_;
};
