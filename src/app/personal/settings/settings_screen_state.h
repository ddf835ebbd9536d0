/*
 * Exposes the preference form to QML: the edited values, flags for what is running, and the
 * actions that start the coroutines. The properties that can vary share the one changed signal, so
 * a single emit makes QML read them again. Whether there is something to save is worked out from
 * the fields on each read and not stored.
 */
#pragma once

// The settings page: the preferred currency and the language of
// notification messages kept on the user's profile, and the sign-out.

#include "personal/settings/settings_page_base.h"

#include "foundation/auth/auth_provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantList>

class SettingsScreenState : public SettingsPageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QVariantList currencyChoices READ currencyChoices NOTIFY changed)
    Q_PROPERTY(QVariantList languageChoices READ languageChoices CONSTANT)

public:
    explicit SettingsScreenState(QObject *parent = nullptr);
    ~SettingsScreenState() override;

    bool loading() const { return loading_; }
    bool loaded() const { return loaded_; }
    bool saving() const { return saving_; }
    bool signingOut() const { return signingOut_; }
    QString currency() const { return currency_; }
    void setCurrency(const QString &currency);
    QString language() const { return language_; }
    void setLanguage(const QString &language);
    bool dirty() const { return currency_ != savedCurrency_ || language_ != savedLanguage_; }
    // False until a read has succeeded, so the defaults below cannot overwrite a profile that was
    // not read.
    bool canSave() const { return dirty() && !saving_ && loaded_; }
    QVariantList currencyChoices() const;
    QVariantList languageChoices() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void save();
    // Called once the person confirmed the sign-out.
    Q_INVOKABLE void logout();

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doSave();
    QCoro::Task<> doLogout();

    // Starts true, so the page shows as loading even before load() is called.
    bool loading_ = true;
    // Guards against a second read while one runs, including reloads that leave loading_ false.
    bool reading_ = false;
    bool loaded_ = false;
    bool saving_ = false;
    bool signingOut_ = false;
    QString currency_ = QStringLiteral("USD");
    QString language_ = QStringLiteral("fr");
    // Same defaults as the edited values, so dirty() is false on a new page.
    QString savedCurrency_ = QStringLiteral("USD");
    QString savedLanguage_ = QStringLiteral("fr");
};
