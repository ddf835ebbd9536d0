/*
 * Supplies inline constants and stateless helpers to the code that builds requests and answers.
 * The fixed French sentences stand beside small JSON builders: shape lists the keys of a fallback
 * answer, emptyList, emptyMap and zero fill them, and withText or putNonEmpty add a text. The
 * optional-text helpers sort out missing input before a request is built, and the last two turn a
 * refused outcome or an exception into a sentence to show. Nothing here keeps state, so order of
 * calls does not matter.
 */
#pragma once

// What the root provider's files share: its fixed texts and the small
// builders of the fallback answers its reads and writes give.

#include "client/json/ordered_json.h"
#include "client/outcomes/write_outcome.h"

#include <QString>

#include <exception>
#include <optional>
#include <vector>

namespace RootProviderParts {

inline const QString sessionEnded = QStringLiteral("Session terminée");
inline const QString writeRefused = QStringLiteral("La demande n’a pas pu être enregistrée.");
inline const QString dashboardTimeout = QStringLiteral("Le chargement root a expiré. Vérifiez la connexion puis réessayez.");
inline const QString entitiesTimeout = QStringLiteral("Le chargement des entités a expiré. Réessayez.");
inline const QString criticalUnavailable = QStringLiteral("Lecture des alertes critiques indisponible.");
inline const QString settingsRefused = QStringLiteral("Les paramètres n’ont pas été enregistrés.");
inline const QString settingsUnconfirmed =
    QStringLiteral("La sauvegarde des paramètres n’est pas confirmée : ils sont relus, vérifiez-les avant de réessayer.");
inline const QString emailFailure = QStringLiteral("Impossible de modifier cette adresse e-mail. Réessayez.");
inline const QString detailsFailure = QStringLiteral("La demande de modification n’a pas pu être enregistrée.");
inline const QString agencyRuleFailure = QStringLiteral("La demande ne peut pas être confirmée. Réessayez.");
inline const QString bankUnconfirmed =
    QStringLiteral("La réponse ne confirme pas l’enregistrement. Relisez la fiche avant de réessayer.");
// Empty text stands for a payload that is not an object, a missing key and an id that is not text,
// so a numeric bank_id also gives empty text.
inline QString bankIdOf(const OrderedJson &payload)
{
    const OrderedJson *id = payload.isObject() ? payload.find(u"bank_id") : nullptr;
    return id && id->isString() ? id->toString() : QString();
}

inline const QString bankToVerify = QStringLiteral("Résultat à vérifier : la dernière modification de cette banque n’est pas "
                                                  "confirmée. Actualisez la liste avant de réessayer.");
inline const QString bankFailure =
    QStringLiteral("L’enregistrement bancaire n’a pas pu être confirmé. Vos saisies sont conservées.");
inline const QString documentUnavailable = QStringLiteral("Aperçu de la pièce indisponible.");
inline const QString criticalChangeToCheck = QStringLiteral("Résultat à vérifier : la décision n’a pas été confirmée. "
                                                            "Actualisez l’alerte avant de décider à nouveau.");

inline OrderedJson emptyList()
{
    return OrderedJson::array();
}

inline OrderedJson emptyMap()
{
    return OrderedJson::object();
}

inline OrderedJson zero()
{
    return OrderedJson::integer(0);
}

// A fallback map: the keys given, in order.
inline OrderedJson shape(std::vector<OrderedJson::Member> members)
{
    return OrderedJson::object(std::move(members));
}

// The map is taken by value, so the caller's own map stays unchanged unless it was moved in.
inline OrderedJson withText(OrderedJson map, const QString &key, const QString &text)
{
    map.set(key, OrderedJson(text));
    return map;
}

// An absent or empty text leaves the map untouched, so the key is left out rather than set to "".
inline void putNonEmpty(OrderedJson &map, const QString &key, const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        map.set(key, OrderedJson(*text));
}

// Turns an empty filter into no filter. Text made of spaces passes unchanged, unlike in
// trimmedOrNone.
inline std::optional<QString> given(const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

inline std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// The text of a refused root write: the service's, else the holder's own.
inline QString refusalOf(const WriteOutcome &outcome)
{
    // The client's generic refusal text counts as no text from the service: both it and an empty
    // text give writeRefused.
    return outcome.text().isEmpty() || outcome.text() == WriteOutcome::refusedText() ? writeRefused : outcome.text();
}

inline QString failureText(const std::exception &failure)
{
    return QStringLiteral("Erreur de connexion: ") + QString::fromUtf8(failure.what());
}

} // namespace RootProviderParts
