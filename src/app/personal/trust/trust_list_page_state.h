#pragma once

// What the trust pages that list the holder's records (the escrows, the
// group purchases) share: the route's `pageCurrent`, the records as cards,
// the holder's state around them (busy, its error, the loading line while
// nothing was read yet, the empty state), the page's feedback line (a
// write's told from its outcome), and the session (user and generation) a
// flow captures when it starts.

#include "personal/contacts/contact_intents.h"
#include "personal/tontines/holder_read.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;
class TrustPaymentProvider;

class TrustListPageState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // The page's route is the top-most one (written by the page).
    Q_PROPERTY(bool pageCurrent READ pageCurrent WRITE setPageCurrent NOTIFY inputsChanged)

    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString holderError READ holderError NOTIFY changed)
    Q_PROPERTY(bool showLoading READ showLoading NOTIFY changed)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    Q_PROPERTY(QString feedback READ feedback NOTIFY changed)
    Q_PROPERTY(bool feedbackError READ feedbackError NOTIFY changed)
    // The feedback's tone (an OperationFeedbackTone) and title: a write's
    // is told from its outcome (applied, held, refused, not confirmed).
    Q_PROPERTY(int feedbackTone READ feedbackTone NOTIFY changed)
    Q_PROPERTY(QString feedbackTitle READ feedbackTitle NOTIFY changed)

public:
    bool pageCurrent() const { return pageCurrent_; }
    void setPageCurrent(bool current);

    virtual QVariantList cards() const = 0;
    bool busy() const;
    QString holderError() const;
    bool showLoading() const;
    bool showEmpty() const;
    QString feedback() const { return feedback_.text; }
    bool feedbackError() const { return feedback_.refused(); }
    int feedbackTone() const { return feedback_.tone; }
    QString feedbackTitle() const { return feedback_.title; }

Q_SIGNALS:
    void inputsChanged();
    void changed();

protected:
    // The holder's records the page lists.
    using HolderList = const QVariantList &(TrustPaymentProvider::*)() const;
    TrustListPageState(TrustPaymentProvider *holder, AuthProvider *auth, HolderList list, QObject *parent);

    using Session = ContactSessionKey;
    std::optional<Session> session() const;
    bool holds(const Session &session) const;
    // The feedback of a write, told from its outcome.
    void setFeedback(const HolderTold &told);

    QPointer<TrustPaymentProvider> holder_;
    QPointer<AuthProvider> auth_;
    bool pageCurrent_ = true;
    HolderTold feedback_;

private:
    HolderList list_;
};
