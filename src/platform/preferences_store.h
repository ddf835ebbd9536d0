/*
 * Defines one preferences interface with a file-backed and an in-memory implementation, so that
 * code can work through `PreferencesStore` without knowing which is behind it. Reads return an
 * optional that is empty when nothing usable is stored, and changes return whether they succeeded.
 */
#pragma once

#include "platform_export.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// A forward declaration is enough for the `unique_ptr` member and spares including code the
// QSettings header.
class QSettings;

// The preferences key-value store: booleans and texts, not protected.
class ZORVANE_PLATFORM_EXPORT PreferencesStore
{
public:
    virtual ~PreferencesStore();

    // Empty for a missing key and also for a value that is not a boolean; `contains` tells the two
    // apart.
    virtual std::optional<bool> boolValue(const QString &key) const = 0;
    virtual std::optional<QString> stringValue(const QString &key) const = 0;
    virtual bool setBool(const QString &key, bool value) = 0;
    virtual bool setString(const QString &key, const QString &value) = 0;
    virtual bool remove(const QString &key) = 0;
    virtual bool contains(const QString &key) const = 0;
};

// Preferences in QSettings (the user's configuration folder).
class ZORVANE_PLATFORM_EXPORT SettingsPreferencesStore : public PreferencesStore
{
public:
    SettingsPreferencesStore();
    explicit SettingsPreferencesStore(const QString &filePath);
    // Defined in the source file, where QSettings is complete, because `unique_ptr` cannot delete
    // an incomplete type.
    ~SettingsPreferencesStore() override;

    std::optional<bool> boolValue(const QString &key) const override;
    std::optional<QString> stringValue(const QString &key) const override;
    bool setBool(const QString &key, bool value) override;
    bool setString(const QString &key, const QString &value) override;
    bool remove(const QString &key) override;
    bool contains(const QString &key) const override;

private:
    bool commit();
    std::unique_ptr<QSettings> settings_;
};

// Preferences in memory, for tests.
class ZORVANE_PLATFORM_EXPORT MemoryPreferencesStore : public PreferencesStore
{
public:
    std::optional<bool> boolValue(const QString &key) const override;
    std::optional<QString> stringValue(const QString &key) const override;
    bool setBool(const QString &key, bool value) override;
    bool setString(const QString &key, const QString &value) override;
    bool remove(const QString &key) override;
    bool contains(const QString &key) const override;

    // Public, so a test can fill or inspect it directly; `boolValue` accepts only entries that
    // hold a real bool.
    QHash<QString, QVariant> values;
};
