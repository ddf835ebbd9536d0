#pragma once

// The owner identifies the person to invite by the 15-digit number of
// their Zorvane account; the service names the account holder, and only
// an identified participant can go on to the invitation. Bound to the
// signed-in user and the session epoch it opened under; answers once.

#include "personal/family/family_form_state.h"

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class FamilyService;
class HttpClient;

class FamilyInviteState : public FamilyFormState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)
    Q_PROPERTY(bool identified READ identified NOTIFY changed)
    Q_PROPERTY(QString participantText READ participantText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool lookingUp READ lookingUp NOTIFY changed)

public:
    static inline const QString referenceText = QStringLiteral("Compte Zorvane à 15 chiffres requis.");
    static inline const QString mismatchText = QStringLiteral("Le compte identifié ne correspond pas au contact.");

    struct Request {
        QString actorId;
        std::optional<QString> userType;
        QString currency;
        // The contact's reference, empty without a usable contact.
        QString initialReference;
        // The service refused the last invitation: the dialog opens again
        // with the person identified, this refusal told in it.
        QString refusal;
    };

    FamilyInviteState(FamilyContext context, const FamilyService *service, QObject *parent);
    ~FamilyInviteState() override;

    // The identified participant, or none when dismissed. With an initial
    // reference, it is looked up once at once.
    QCoro::Task<std::optional<OrderedJson>> ask(Request request);

    bool isCurrent() const override;
    QString title() const override;
    QString reference() const { return reference_; }
    void setReference(const QString &reference);
    bool identified() const { return participant_.has_value(); }
    // "Titulaire (nom du profil) : …", the masked account and its alias.
    QString participantText() const;
    QString errorText() const { return error_; }
    bool lookingUp() const { return lookingUp_; }

    Q_INVOKABLE void lookup();
    Q_INVOKABLE void submit();
    Q_INVOKABLE void close();

private:
    QCoro::Task<> doLookup(QString reference);
    void finish(std::optional<OrderedJson> result);

    const FamilyService *service_ = nullptr;
    FamilySession session_;
    Request request_;
    qint64 epoch_ = -1;
    QString reference_;
    std::optional<OrderedJson> participant_;
    QString error_;
    bool lookingUp_ = false;
    // Counts the openings: a lookup answers only the dialog it started in.
    quint64 opening_ = 0;
};

// The participant's lines as the invitation shows them.
QString familyParticipantText(const OrderedJson &participant);
