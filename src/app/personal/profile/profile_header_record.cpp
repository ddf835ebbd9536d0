/*
 * Turns a profile record into the map the header draws: setRecord wraps the record in a snapshot
 * and profileHeaderEntries reads the entries from it, so a caller with its own snapshot gets the
 * same keys.
 */
#include "profile_header_record.h"

#include "profile_record.h"

#include <QJsonObject>

QVariantMap profileHeaderEntries(const ProfileSnapshot &p)
{
    // Blanks count as no name: a first name of two spaces trims to nothing and leaves hasName
    // false unless another part is filled.
    const auto named = [&p](const char *key) { return !p.text(QLatin1String(key)).trimmed().isEmpty(); };
    return {
        {QStringLiteral("displayName"), p.displayName()},
        {QStringLiteral("initials"), p.initials().toUpper()},
        {QStringLiteral("tierLabel"), p.tierLabel()},
        {QStringLiteral("email"), p.text(QStringLiteral("email"))},
        {QStringLiteral("hasName"), named("first_name") || named("middle_name") || named("last_name")},
        {QStringLiteral("hasTierCode"), !p.text(QStringLiteral("account_tier_code")).isEmpty()},
        {QStringLiteral("userId"), p.text(QStringLiteral("user_id"))},
        {QStringLiteral("photoPath"), p.text(QStringLiteral("profile_photo_path"))},
        {QStringLiteral("photoDescriptor"), p.text(QStringLiteral("profile_thumbnail_url"))},
    };
}

ProfileHeaderRecord::ProfileHeaderRecord(QObject *parent)
    : QObject(parent)
{
}

void ProfileHeaderRecord::setRecord(const QVariantMap &record)
{
    if (record == record_)
        return;
    record_ = record;
    // An empty record gives an empty model, not entries built from blank fields.
    model_ = record.isEmpty() ? QVariantMap() : profileHeaderEntries(ProfileSnapshot(QJsonObject::fromVariantMap(record)));
    Q_EMIT changed();
}
