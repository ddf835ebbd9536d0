#pragma once

// The creation form of an organization: the type chips, the group's banner,
// labels and profile block, the checks on submit, and the creation itself
// (quote, review with the PIN, one confirmation) with its review shown by
// the page.

#include "client/json/ordered_json.h"
#include "professional/organizations/entity_creation_review.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;

class MoneyAccountsHolder;
class OrganizationProvider;
class SecureStore;

class CreateOrganizationScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY changed)
    Q_PROPERTY(QVariantList types READ types CONSTANT)
    Q_PROPERTY(QVariantMap config READ config NOTIFY changed)
    Q_PROPERTY(QVariantList profileFields READ profileFields NOTIFY fieldsChanged)
    // Per profile key: its typed text, its chosen option index (-1: none).
    Q_PROPERTY(QVariantMap profileTexts READ profileTexts NOTIFY changed)
    Q_PROPERTY(QVariantMap profileSelection READ profileSelection NOTIFY changed)
    Q_PROPERTY(QVariantMap values READ values NOTIFY changed)
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QVariantMap review READ review NOTIFY changed)
    Q_PROPERTY(QString pinError READ pinError NOTIFY changed)
    Q_PROPERTY(EntityCreationReview *reviewState READ reviewState CONSTANT)

public:
    explicit CreateOrganizationScreenState(QObject *parent = nullptr);
    CreateOrganizationScreenState(OrganizationProvider *holder, AuthProvider *auth, MoneyAccountsHolder *accounts,
                                  SecureStore *store, QObject *parent = nullptr);
    ~CreateOrganizationScreenState() override;

    QString type() const { return type_; }
    // The route's type: a known one is chosen, anything else gives company.
    void setType(const QString &type);
    QVariantList types() const;
    QVariantMap config() const;
    // The fields of the group: changes only with the type, so that typing
    // never rebuilds them.
    QVariantList profileFields() const;
    QVariantMap profileTexts() const;
    QVariantMap profileSelection() const;
    QVariantMap values() const;
    QVariantMap errors() const;
    bool submitting() const { return submitting_; }
    bool busy() const;
    QVariantMap review() const;
    QString pinError() const;
    EntityCreationReview *reviewState() const { return review_; }

    Q_INVOKABLE void chooseType(const QString &type);
    // A common field ("name", "legal_name", ...) or a profile field
    // ("profile.<key>").
    Q_INVOKABLE void setText(const QString &field, const QString &text);
    Q_INVOKABLE void chooseOption(const QString &key, const QString &value);
    // "Creer l organisation".
    Q_INVOKABLE void submit();
    // The review's buttons.
    Q_INVOKABLE void confirmReview(const QString &pin);
    Q_INVOKABLE void cancelReview();

    // The body the form would send now.
    OrderedJson creationBody() const;

Q_SIGNALS:
    void changed();
    void fieldsChanged();
    void notice(const QString &text, bool failure);
    // The creation is confirmed: the page closes.
    void created();

private:
    QCoro::Task<void> create(OrderedJson body);
    QCoro::Task<std::optional<QString>> ask(OrderedJson quote, bool resumed);

    QPointer<OrganizationProvider> holder_;
    QPointer<AuthProvider> auth_;
    MoneyAccountsHolder *accounts_ = nullptr;
    QPointer<SecureStore> store_;
    QString type_ = QStringLiteral("company");
    QHash<QString, QString> common_;
    QHash<QString, QString> texts_;
    QHash<QString, QString> choices_;
    QHash<QString, QString> errors_;
    bool submitting_ = false;
    EntityCreationReview *review_ = nullptr;
};
