/*
 * Turns the raw prizes value into one flat map of French texts, flags and image addresses. The
 * structure and the active index are checked first, and a malformed one gives a map holding only
 * `valid` false. The previous and next tiers then follow from the active index. The texts depend
 * on whether the prizes are finalized, whether a tier is active and which rule applies.
 */
#include "vote_prize_carousel.h"

#include "foundation/shell/exact_money.h"

#include <QVariantList>

namespace {

QString usd(const QVariant &value)
{
    return financialMoneyText(value, u"USD");
}

QString imageOf(const QVariantMap &tier, const VoteImageResolver &resolve)
{
    // Calling an empty std::function would throw, so no resolver simply means no image. A resolver
    // that returns nothing gives the same empty string.
    if (!resolve)
        return QString();
    return resolve(tier.value(QStringLiteral("image_url"))).value_or(QString());
}

} // namespace

QVariantMap votePrizeCarousel(const QVariant &prizes, const VoteImageResolver &resolveImageUrl)
{
    const QVariantMap invalid{{QStringLiteral("valid"), false}};
    if (prizes.typeId() != QMetaType::QVariantMap)
        return invalid;
    const QVariantMap map = prizes.toMap();
    const QVariant tiersValue = map.value(QStringLiteral("tiers"));
    if (tiersValue.typeId() != QMetaType::QVariantList)
        return invalid;
    const QVariantList tiers = tiersValue.toList();
    if (tiers.isEmpty())
        return invalid;
    // One entry that is not a map rejects the whole list, because dropping it would shift the
    // tiers that active_index counts.
    for (const QVariant &tier : tiers) {
        if (tier.typeId() != QMetaType::QVariantMap)
            return invalid;
    }
    const QVariant activeValue = map.value(QStringLiteral("active_index"));
    std::optional<int> active;
    // A missing or null index is valid and means that no tier is active; a value of the wrong kind
    // is malformed. The number 2.0 is taken as index 2, while 2.5 or the text "2" makes the whole
    // answer invalid.
    if (activeValue.isValid() && !activeValue.isNull()) {
        bool whole = false;
        const int typeId = activeValue.typeId();
        if (typeId == QMetaType::Int || typeId == QMetaType::LongLong || typeId == QMetaType::Double) {
            const double v = activeValue.toDouble();
            whole = v == double(qint64(v));
        }
        if (!whole)
            return invalid;
        const qint64 index = qint64(activeValue.toDouble());
        // The tiers.at() calls below rely on this range check.
        if (index < 0 || index >= tiers.size())
            return invalid;
        active = int(index);
    }
    // Only a real boolean counts: the text "true" leaves the prizes not finalized.
    const bool finalized = map.value(QStringLiteral("finalized")).typeId() == QMetaType::Bool
        && map.value(QStringLiteral("finalized")).toBool();
    const bool rule45 = map.value(QStringLiteral("rule")).toString() == u"net_45_percent";
    const int n = int(tiers.size());
    // With no active tier, -1 makes i + 1 point at the first tier. With three tiers, no active one
    // gives next 0, active 1 gives next 2, and active 2 gives none.
    const int i = active.value_or(-1);
    const std::optional<int> previous = active && *active >= 1 ? std::optional<int>(*active - 1) : std::nullopt;
    const std::optional<int> next = !finalized && i + 1 < n ? std::optional<int>(i + 1) : std::nullopt;

    QVariantMap out{{QStringLiteral("valid"), true}};
    out.insert(QStringLiteral("heading"), finalized ? QStringLiteral("Cadeau final") : QStringLiteral("Cadeau actif"));
    out.insert(QStringLiteral("hasActive"), active.has_value());
    out.insert(QStringLiteral("hasPrevious"), previous.has_value());
    out.insert(QStringLiteral("hasNext"), next.has_value());
    out.insert(QStringLiteral("previousImage"), previous ? imageOf(tiers.at(*previous).toMap(), resolveImageUrl) : QString());
    out.insert(QStringLiteral("nextImage"), next ? imageOf(tiers.at(*next).toMap(), resolveImageUrl) : QString());
    QString title;
    QString description;
    if (!active) {
        title = finalized ? QStringLiteral("Aucun cadeau attribué") : QStringLiteral("Aucun palier atteint");
        out.insert(QStringLiteral("activeImage"), QString());
        out.insert(QStringLiteral("placeholderIcon"), QStringLiteral("lock"));
    } else {
        const QVariantMap tier = tiers.at(*active).toMap();
        description = tier.value(QStringLiteral("title")).toString().trimmed();
        // The fallback goes into the title only; activeDescription stays empty for a tier without
        // a name.
        title = description.isEmpty() ? QStringLiteral("Cadeau du palier atteint") : description;
        out.insert(QStringLiteral("activeImage"), imageOf(tier, resolveImageUrl));
        out.insert(QStringLiteral("placeholderIcon"), QStringLiteral("redeem"));
        // `gift` and `caption` exist in the map only when a tier is active.
        out.insert(QStringLiteral("gift"), usd(tier.value(QStringLiteral("prize_usd"))));
        out.insert(QStringLiteral("caption"),
                   rule45 && *active == 0 ? QStringLiteral("Premier palier débloqué au premier vote payant confirmé")
                                          : QStringLiteral("Palier atteint à ") + usd(tier.value(QStringLiteral("threshold_usd"))));
    }
    out.insert(QStringLiteral("title"), title);
    out.insert(QStringLiteral("activeDescription"), description);
    QString hint;
    // The order matters. The 45 % rule comes first because its first tier opens with a paid
    // ballot, not at a threshold. In the second branch a missing next tier means the last one is
    // active, since the list is not empty, and the third may then dereference `next`. Finalized
    // prizes without an active tier get an empty hint.
    if (!finalized && !active && rule45)
        hint = QStringLiteral("Premier palier dès le premier vote payant confirmé");
    else if (!finalized && !next)
        hint = QStringLiteral("Dernier palier atteint");
    else if (!finalized)
        hint = (active ? QStringLiteral("Prochain") : QStringLiteral("Premier")) + QStringLiteral(" palier à ")
            + usd(tiers.at(*next).toMap().value(QStringLiteral("threshold_usd")));
    else if (active)
        hint = QStringLiteral("Palier confirmé à la clôture");
    out.insert(QStringLiteral("hint"), hint);
    const QVariantMap first = tiers.first().toMap();
    QStringList rules;
    if (rule45) {
        // For a threshold of 1000, half is 500, and taking off 10 % of that (50) leaves 450, which
        // is 45 %.
        rules << QStringLiteral("Chaque cadeau vaut 45 % du seuil de son palier. On calcule la moitié du seuil, puis on "
                                "retire 10 % de cette moitié.")
              << QStringLiteral("Le premier vote payant confirmé débloque le premier cadeau de ")
                     + usd(first.value(QStringLiteral("prize_usd"))) + QStringLiteral(", même si la recette reste sous ")
                     + usd(first.value(QStringLiteral("threshold_usd"))) + u'.'
              << QStringLiteral("Les cadeaux suivants se débloquent lorsque les recettes confirmées atteignent leur seuil "
                                "complet. À la clôture, le gagnant reçoit le cadeau du palier le plus élevé atteint.");
    } else {
        rules << QStringLiteral("L’organisateur fixe les seuils et les valeurs des cadeaux. Un cadeau est débloqué quand "
                                "les recettes confirmées atteignent le seuil du palier correspondant.");
    }
    out.insert(QStringLiteral("rules"), rules);
    return out;
}
