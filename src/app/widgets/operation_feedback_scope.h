#pragma once

// What the pages see of the operation feedback host: the controller while
// the session is signed in and unlocked, posting, and the session identity.

#include "operation_feedback_controller.h"
#include "receipt_view.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class OperationFeedbackHost;

class OperationFeedbackScope : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(OperationFeedbackController *controller READ controller NOTIFY scopeChanged)
    // Not named "present": a property of that name would hide present()
    // from QML, and every page's notice would throw instead of showing.
    Q_PROPERTY(bool hostPresent READ present NOTIFY scopeChanged)
    Q_PROPERTY(bool active READ active NOTIFY scopeChanged)
    Q_PROPERTY(QString identity READ identity NOTIFY scopeChanged)

public:
    explicit OperationFeedbackScope(QObject *parent = nullptr);
    ~OperationFeedbackScope() override;

    // The controller when a host exists (whatever its session), else null.
    OperationFeedbackController *controller() const;
    bool present() const;
    bool active() const;
    QString identity() const;

    // Answers false without a host; with one, passes the notice on while
    // active and answers true (an inactive scope swallows it).
    Q_INVOKABLE bool show(const QString &message, OperationFeedbackTone::Tone tone, bool authoritative = false,
                          const QString &key = {}, const QString &actionLabel = {});
    // show(), falling back to the page's message bar without a host.
    Q_INVOKABLE void present(const QString &message, OperationFeedbackTone::Tone tone);
    // The page shows the known result of the operation of `key` itself
    // (the controller's settle()); nothing without a host.
    Q_INVOKABLE void settle(const QString &key);
    // The page shows the outcome of `key` itself (the controller's
    // withdrawErrors()); nothing without a host.
    Q_INVOKABLE void withdrawErrors(const QString &key);
    // The page says the confirmation of `key` itself (the controller's
    // withdrawConfirmation()); nothing without a host.
    Q_INVOKABLE void withdrawConfirmation(const QString &key);
    // The controller while active, else null.
    Q_INVOKABLE OperationFeedbackController *maybeController() const;

    // Re-reads the running host (after one was made or went away).
    Q_INVOKABLE void refresh();

    // Asks the page frames following this scope to hide their transient
    // message bar.
    Q_INVOKABLE void hideTransientMessage();
    // The same for every scope that exists (the one of each QML engine
    // included): for code that has no scope of the pages at hand.
    static void hideTransientMessages();

Q_SIGNALS:
    void scopeChanged();
    // No host: a page frame shows this in its transient message bar.
    void transientMessageRequested(const QString &message);
    // The page frame hides the message bar it shows, if any.
    void transientMessageHidden();
    // A notice's "Reçu" was pressed: the receipt dialog opens for this
    // receipt, made in the session of `identity`.
    void receiptRequested(const ReceiptView &receipt, const QString &identity);

private:
    void follow(OperationFeedbackHost *host);
    QPointer<OperationFeedbackHost> host_;
};
