/*
 * Implements the preferences twice, over an INI file and over a plain hash. In the file-backed
 * store each change ends in `commit`, which writes it out before returning and reports the
 * outcome; the memory store always reports success. A missing key reads as `nullopt` in both, so
 * it is not mistaken for a stored `false` or an empty text.
 */
#include "preferences_store.h"

#include <QSettings>

PreferencesStore::~PreferencesStore() = default;

SettingsPreferencesStore::SettingsPreferencesStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("Zorvane"), QStringLiteral("zorvane")))
{
}

SettingsPreferencesStore::SettingsPreferencesStore(const QString &filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

SettingsPreferencesStore::~SettingsPreferencesStore() = default;

std::optional<bool> SettingsPreferencesStore::boolValue(const QString &key) const
{
    const QVariant v = settings_->value(key);
    if (!v.isValid())
        return std::nullopt;
    // INI files keep every value as text: only the two words count as booleans.
    const QString text = v.toString();
    // The match is exact: `true` gives true, while `True`, `1` or an empty text gives `nullopt`,
    // like a missing key.
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<QString> SettingsPreferencesStore::stringValue(const QString &key) const
{
    const QVariant v = settings_->value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

bool SettingsPreferencesStore::setBool(const QString &key, bool value)
{
    // These are the two words `boolValue` accepts, so both places must change together.
    settings_->setValue(key, value ? QStringLiteral("true") : QStringLiteral("false"));
    return commit();
}

bool SettingsPreferencesStore::setString(const QString &key, const QString &value)
{
    settings_->setValue(key, value);
    return commit();
}

bool SettingsPreferencesStore::remove(const QString &key)
{
    settings_->remove(key);
    return commit();
}

bool SettingsPreferencesStore::contains(const QString &key) const
{
    return settings_->contains(key);
}

bool SettingsPreferencesStore::commit()
{
    // Without this the change would be written at some later point, and the status read next would
    // not yet cover it.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

std::optional<bool> MemoryPreferencesStore::boolValue(const QString &key) const
{
    const auto it = values.constFind(key);
    // The stored type decides here, unlike in the file-backed store: the text `true` set with
    // `setString` gives `nullopt`, not true.
    if (it == values.constEnd() || it->typeId() != QMetaType::Bool)
        return std::nullopt;
    return it->toBool();
}

std::optional<QString> MemoryPreferencesStore::stringValue(const QString &key) const
{
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        return std::nullopt;
    // A boolean converts too: after `setBool(key, true)` this gives the text `true`.
    return it->toString();
}

bool MemoryPreferencesStore::setBool(const QString &key, bool value)
{
    values.insert(key, value);
    return true;
}

bool MemoryPreferencesStore::setString(const QString &key, const QString &value)
{
    values.insert(key, value);
    return true;
}

bool MemoryPreferencesStore::remove(const QString &key)
{
    values.remove(key);
    return true;
}

bool MemoryPreferencesStore::contains(const QString &key) const
{
    return values.contains(key);
}
