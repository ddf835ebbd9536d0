#pragma once

// The protection status as the phone protection page and the hold banner
// read it: the flags at the top of the reply, or inside an object under
// `status` when the reply has one.

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct ProtectionStatus {
    bool hold = false;      // spending frozen
    bool suspended = false; // operations suspended after a critical change
    // End of the suspension, when it was given and reads as a date and time.
    std::optional<QDateTime> suspendedUntil;
    // `case`.`release_after` as received (empty when absent).
    QString releaseAfter;

    static ProtectionStatus read(const QJsonObject &reply);
    // An ISO-8601 date and time; one without an offset is UTC.
    static std::optional<QDateTime> parseTime(const QString &text);
    // "dd/MM/yyyy à HH:mm" in Kinshasa time.
    static QString kinshasaText(const QDateTime &time);
};
