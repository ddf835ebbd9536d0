/*
 * Buttons are plain variant maps that go into panel maps, which the panel methods return as lists,
 * while elidedItems prepares the choices offered in forms. The functions keep no state and are
 * inline so that several source files can include them.
 */
#pragma once

// What the enterprise revenue screen's files share: its fixed texts and the
// small builders of the panels, buttons and elided lines it shows.

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace EnterpriseRevenueScreenParts {

inline const QString contextChanged = QStringLiteral("Le contexte a changé. Reprenez cette action.");
inline const QString refreshFailed = QStringLiteral("Actualisation impossible. Les dernières affectations restent affichées.");
inline const QString activationReason =
    QStringLiteral("Activation des comptes recettes Zorvane 21–50 et de leurs circuits USD/CDF.");

inline QString currencyShown(const QString &currency)
{
    return currency == u"CDF" ? QStringLiteral("FC") : currency;
}

inline QVariantMap button(const QString &action, const QString &argument, const QString &label, const QString &icon,
                          bool enabled, const QString &key = QString())
{
    // Without an explicit key, action and argument are joined: "assign" with "3" gives "assign-3".
    // Pass a key when that pair would repeat on the screen.
    return {{QStringLiteral("action"), action},   {QStringLiteral("argument"), argument},
            {QStringLiteral("text"), label},      {QStringLiteral("icon"), icon},
            {QStringLiteral("enabled"), enabled}, {QStringLiteral("key"), key.isEmpty() ? action + u'-' + argument : key}};
}

inline QVariantMap panel(const QString &key, const QString &title, const QString &body, const QVariantList &buttons = {},
                         const QVariantList &rows = {})
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("title"), title},
            {QStringLiteral("text"), body},
            {QStringLiteral("buttons"), buttons},
            {QStringLiteral("rows"), rows}};
}

inline QString elided(const QString &value, int max = 60)
{
    // Length is counted in code points, so a character stored as two UTF-16 units is not cut in
    // half. At max 60, a text of 61 becomes 59 plus the ellipsis, which is 60 again.
    const QList<uint> points = value.toUcs4();
    if (points.size() <= max)
        return value;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), max - 1) + u'…';
}

inline QVariantList elidedItems(QVariantList items)
{
    // items is a by-value copy, so the caller's list keeps its full texts.
    for (QVariant &item : items) {
        QVariantMap map = item.toMap();
        map.insert(QStringLiteral("text"), elided(map.value(QStringLiteral("text")).toString()));
        item = map;
    }
    return items;
}

} // namespace EnterpriseRevenueScreenParts
