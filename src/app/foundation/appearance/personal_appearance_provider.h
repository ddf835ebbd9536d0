#pragma once

// The personal appearance of the signed-in actor: his own overrides of the
// published appearance, kept on this device only, one preferences entry per
// actor. Bound by the router host to the actor (nobody while signed out or
// locked); the personal appearance screen saves the overrides.

#include "foundation/shell/holder_interfaces.h"
#include "theme/personal_appearance.h"
#include "theme/lazy_preferences.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class PreferencesStore;

class PersonalAppearanceProvider : public QObject, public PersonalAppearanceHolder
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application object.")
    Q_PROPERTY(bool hasOverrides READ hasOverrides NOTIFY changed)
    Q_PROPERTY(QString actorId READ actorIdText NOTIFY changed)

public:
    using PreferencesOpener = LazyPreferences::Opener;

    static QString keyFor(const QString &actorId);

    explicit PersonalAppearanceProvider(PreferencesOpener preferences, QObject *parent = nullptr);
    ~PersonalAppearanceProvider() override;

    const PersonalAppearance &current() const { return current_; }
    bool hasOverrides() const { return !current_.isEmpty(); }
    const std::optional<QString> &actorId() const { return actorId_; }
    QString actorIdText() const { return actorId_.value_or(QString()); }

    // Stores the overrides of `actorId` and makes them current; false when
    // that actor is not the bound one, the store refused, or disposed.
    bool save(const PersonalAppearance &appearance, const QString &actorId);
    void dispose();

    // PersonalAppearanceHolder
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override;
    // Switches to that actor's overrides (none for nobody); an unreadable
    // entry leaves the empty record.
    void bindActor(const std::optional<QString> &actorId) override;
    PersonalAppearance currentAppearance() const override { return current_; }

Q_SIGNALS:
    void changed();

private:
    PreferencesStore *preferences();

    LazyPreferences preferences_;
    PersonalAppearance current_;
    std::optional<QString> actorId_;
    quint64 generation_ = 0;
    bool disposed_ = false;
};
