#pragma once

// One confirmation at a time asked while a flow is current: the flow's
// guard tells whether it still holds; once it does not, the confirmation
// reads "Session modifiée" with one line saying what to do, and only going
// back remains. `ask` answers true only for the confirmation button while
// the guard still holds.

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <functional>

class GuardedConfirmation : public QObject
{
    Q_OBJECT

public:
    using Guard = std::function<bool()>;

    // `staleLine`: the line shown once the flow is no longer current.
    explicit GuardedConfirmation(QString staleLine, QObject *parent = nullptr);

    QCoro::Task<bool> ask(Guard guard, QString title, QStringList lines, QString confirmLabel);
    // Closes the open confirmation with the person's answer.
    void answer(bool confirmed);

    bool isOpen() const { return guard_ != nullptr; }
    bool isCurrent() const { return guard_ && guard_(); }
    QString title() const;
    QStringList lines() const;
    QString confirmLabel() const;

Q_SIGNALS:
    void changed();
    void closed(bool confirmed);

private:
    QString staleLine_;
    Guard guard_;
    QString title_;
    QStringList lines_;
    QString confirm_;
};
