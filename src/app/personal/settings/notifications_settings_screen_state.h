#pragma once

// The choice of the alerts that reach the in-application inbox: read when
// the page opens, each switch saved at once, one at a time.

#include "personal/settings/settings_page_base.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QVariantList>

#include <optional>

class NotificationsSettingsScreenState : public SettingsPageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasPreferences READ hasPreferences NOTIFY changed)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY changed)
    Q_PROPERTY(QString savingKey READ savingKey NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit NotificationsSettingsScreenState(QObject *parent = nullptr);
    ~NotificationsSettingsScreenState() override;

    // The seven flags of an answer, in page order; throws WalletException
    // "Préférences incomplètes" without a usable channel object.
    static QList<QPair<QString, bool>> decode(const QJsonObject &answer);

    bool loading() const { return loading_; }
    bool hasPreferences() const { return preferences_.has_value(); }
    bool canRetry() const { return !errorText().isEmpty() && !preferences_; }
    QString savingKey() const { return savingKey_.value_or(QString()); }
    QVariantList rows() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void change(const QString &key, bool enabled);

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doChange(QString key, bool enabled);

    std::optional<QList<QPair<QString, bool>>> preferences_;
    std::optional<QString> savingKey_;
    bool loading_ = true;
    bool reading_ = false;
};
