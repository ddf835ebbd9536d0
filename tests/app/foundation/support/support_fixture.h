/*
 * Builds the JSON answers as plain values, with no server and no state kept between calls. Objects
 * from ticket() go into the array that page() wraps, while tools() stands alone. The functions are
 * inline, so several test files can include them.
 */
#pragma once

// Support ticket answers of the wallet service, as the page's tests use them.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace SupportFixture {

inline const QString kTicket = QStringLiteral("ZRV-0123456789ABCDEF");

// With the defaults the ticket is open and assigned to nobody: assigned_to is present but null.
inline QJsonObject ticket(const QString &id, const QJsonValue &assignedTo = QJsonValue::Null, const QString &status = QStringLiteral("open"))
{
    // Dates come in three forms on purpose of reading: with a space, with a T, and with a +01:00
    // offset. The amount is text, the priority a number, and one history message is null.
    return QJsonObject{{"public_id", id},
                       {"status", status},
                       {"category_label", "Montant incorrect"},
                       {"created_at", "2025-03-04 09:05:00"},
                       {"priority", 3},
                       {"transaction_reference", "TRX-77"},
                       {"amount", "12.50"},
                       {"currency", "USD"},
                       {"transaction_at", "2025-03-03T18:00:00"},
                       {"revision", 7},
                       {"assigned_to", assignedTo},
                       {"history", QJsonArray{QJsonObject{{"action", "created"}, {"created_at", "2025-03-04 09:05:00"}, {"message", QJsonValue::Null}},
                                              QJsonObject{{"action", "mystery"}, {"created_at", "2025-03-04T09:05:00+01:00"}, {"message", "Vu"}}}}};
}

// next is copied as given, a number or null, and isn't worked out from the tickets.
inline QJsonObject page(const QJsonArray &tickets, const QJsonValue &next)
{
    return QJsonObject{{"success", true}, {"tickets", tickets}, {"next_offset", next}};
}

inline QJsonObject tools(bool withEscalate = true)
{
    QJsonObject notes{{"reply", QJsonObject{{"r1", "Réponse type"}}},
                      {"resolve", QJsonObject{{"ok", "Résolu"}}},
                      {"reject", QJsonObject{{"no", "Hors délai"}}}};
    // Without it the key is absent, not an empty object. It must go in before notes is copied into
    // the answer below.
    if (withEscalate)
        notes.insert("escalate", QJsonObject{{"e1", "Vers la conformité"}});
    return QJsonObject{{"success", true},
                       {"metrics", QJsonObject{{"answered", 4}, {"received", 9}, {"avg_reply_minutes", QJsonValue::Null},
                                               {"resolved_in_48h", 2}, {"resolved", 3}}},
                       {"members", QJsonArray{QJsonObject{{"user_id", "root-1"}, {"label", "Moi"}},
                                              QJsonObject{{"user_id", "root-2"}, {"label", QJsonValue::Null}}}},
                       {"notes", notes}};
}

} // namespace SupportFixture
