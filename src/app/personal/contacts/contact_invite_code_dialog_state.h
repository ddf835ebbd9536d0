#pragma once

// The dialog in which an invited user types an invitation code: the code
// is checked with the service, which names the inviting user, then the
// contact request is sent. The dialog belongs to the contact session it was
// opened in: once that session has ended it shows only its notice, and an
// answer still in flight, or for a code the user has since edited, changes
// nothing. Both calls are sent only for the user of that session.

#include "personal/contacts/invite_code.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AuthProvider;
class HttpClient;
class WalletService;

class ContactInviteCodeDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The session the dialog was opened in.
    Q_PROPERTY(QString actor READ actor WRITE setActor NOTIFY changed)
    Q_PROPERTY(qint64 generation READ generation WRITE setGeneration NOTIFY changed)
    Q_PROPERTY(QString code READ code NOTIFY changed)
    Q_PROPERTY(bool sessionCurrent READ sessionCurrent NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY changed)
    Q_PROPERTY(QString ownerName READ ownerName NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString mainLabel READ mainLabel NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)

public:
    explicit ContactInviteCodeDialogState(QObject *parent = nullptr);
    ContactInviteCodeDialogState(AuthProvider *auth, HttpClient &client, QObject *parent = nullptr);
    ~ContactInviteCodeDialogState() override;

    const QString &actor() const { return actor_; }
    void setActor(const QString &actor);
    qint64 generation() const { return generation_; }
    void setGeneration(qint64 generation);
    const QString &code() const { return field_.text; }
    bool sessionCurrent() const;
    bool busy() const { return busy_; }
    const QString &errorText() const { return errorText_; }
    bool hasPreview() const { return preview_.has_value(); }
    QString ownerName() const { return preview_ ? preview_->second : QString(); }
    QString title() const;
    QString mainLabel() const;
    bool canSubmit() const;

    // One edit of the field (its new text and caret, and whether an input
    // method is composing); answers the field's value as formatted:
    // {text, selectionStart, selectionEnd}.
    Q_INVOKABLE QVariantMap edit(const QString &text, int selectionStart, int selectionEnd, bool composing = false);
    // The caret moved without an edit.
    Q_INVOKABLE void setSelection(int selectionStart, int selectionEnd);
    // "Vérifier le code" or the field's submission.
    Q_INVOKABLE void verify();
    // "Envoyer la demande".
    Q_INVOKABLE void send();
    // "Modifier le code": back to the entry, the code still typed.
    Q_INVOKABLE void editCode();
    // The dialog is closing; late answers are dropped.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    // The request was sent: the dialog closes with the result true.
    void sent();

private:
    QCoro::Task<> runVerify(QString code);
    QCoro::Task<> runSend(QString code);

    QPointer<AuthProvider> auth_;
    // Each call in flight holds it, so it outlives a page that goes meanwhile.
    std::shared_ptr<WalletService> service_;
    QString actor_;
    qint64 generation_ = -1;
    InviteCode::FieldValue field_;
    bool busy_ = false;
    bool closed_ = false;
    QString errorText_;
    // The previewed code and the inviting user's name.
    std::optional<std::pair<QString, QString>> preview_;
};
