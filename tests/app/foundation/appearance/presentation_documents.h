/*
 * Builds the JSON documents the tests feed to the fake wallet service. style() assembles a full
 * document from fonts() and appearance(), which embeds header(), and answer() wraps such a
 * document in a success reply. rule() is used by none of them; a test puts it into a schedule
 * itself. Each call builds a new object, so a test may alter its copy freely.
 */
#pragma once

// Presentation documents as the wallet service writes them, for the tests
// of the presentation holders and of the appearance pages.

#include "support/fake_wallet_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace PresentationDocuments {

inline QJsonObject fonts(const QString &publicFont = QStringLiteral("inter"), const QString &rootFont = QStringLiteral("inter"))
{
    return QJsonObject{{"public", publicFont}, {"admin", "inter"}, {"root", rootFont}};
}

inline QJsonObject header()
{
    return QJsonObject{{"layout", "banner"}, {"image_position", "left"}, {"text_position", "left"},
                       {"image_shape", "circle"}, {"image_size", 128}, {"banner_height", 128}};
}

inline QJsonObject appearance(const QString &theme = QStringLiteral("zorvane"), const QString &background = QStringLiteral("theme"))
{
    return QJsonObject{{"theme_id", theme}, {"dark", QJsonObject()}, {"light", QJsonObject()},
                       {"background", background}, {"glass", false}, {"header", header()}};
}

inline QJsonObject rule()
{
    return QJsonObject{{"weekdays", QJsonArray{6, 7}}, {"theme_id", "ocean"}, {"light", QJsonObject()},
                       {"dark", QJsonObject()}};
}

// Revision 0 gives a document with persisted false and a null updated_at. The entries of extra go
// in last and replace whole top-level values without merging: passing "appearance" discards the
// default appearance entirely, nested header included.
inline QJsonObject style(int revision, QJsonObject extra = {})
{
    QJsonObject document{{"schema_version", 1},
                         {"catalogue_version", 1},
                         {"revision", revision},
                         {"fonts", fonts()},
                         {"persisted", revision > 0},
                         {"updated_at", revision > 0 ? QJsonValue("2025-06-01T10:00:00Z") : QJsonValue()},
                         {"palettes", QJsonObject{{"public", "violet"}, {"admin", "blue"}, {"root", "neon_green"}}},
                         {"appearance", appearance()}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        document.insert(it.key(), it.value());
    return document;
}

inline FakeResponse answer(const QJsonObject &document)
{
    return FakeResponse::json(QJsonObject{{"success", true}, {"style", document}});
}

} // namespace PresentationDocuments
