/*
 * Computes back-navigation targets, search conditions and layout sizes from the arguments alone,
 * and tracks a session identity in a small stateful watcher. The admin grid limits the text scale
 * and leaves the rest to the general column rule. The room computed for notices is what the card
 * height rule then shares out. Grid results have at least one column, so a caller may divide by
 * the count.
 */
#include "flow_rules.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

bool isOrUnder(const QString &location, const QString &route)
{
    // The added slash keeps siblings apart: "/kyc" and "/kyc/step" match the route "/kyc", "/kycs"
    // does not.
    return location == route || location.startsWith(route + QLatin1Char('/'));
}

} // namespace

QString FlowRules::fallbackRoute(const QString &location)
{
    static const QList<QPair<QString, QString>> prefixes = {
        {QStringLiteral("/settings/"), QStringLiteral("/settings")},
        {QStringLiteral("/profile/"), QStringLiteral("/profile")},
        {QStringLiteral("/root/"), QStringLiteral("/root")},
        {QStringLiteral("/admin/"), QStringLiteral("/admin")},
        {QStringLiteral("/bank/"), QStringLiteral("/bank")},
        {QStringLiteral("/agency/"), QStringLiteral("/agency")},
        {QStringLiteral("/cabine/"), QStringLiteral("/cabine")},
    };
    // These prefixes end in a slash, so a section's own root is not caught: "/settings/x" leads to
    // "/settings", while "/settings" itself goes on to the next list and leads to "/profile".
    for (const auto &rule : prefixes) {
        if (location.startsWith(rule.first))
            return rule.second;
    }
    static const QStringList profileChildren = {
        QStringLiteral("/settings"),        QStringLiteral("/sessions"),     QStringLiteral("/privacy"),
        QStringLiteral("/help-support"),    QStringLiteral("/change-password"), QStringLiteral("/change-phone"),
        QStringLiteral("/change-pin"),      QStringLiteral("/kyc"),           QStringLiteral("/account-rules"),
    };
    for (const QString &route : profileChildren) {
        if (isOrUnder(location, route))
            return QStringLiteral("/profile");
    }
    if (location.startsWith(QLatin1String("/organizations/")) || isOrUnder(location, QStringLiteral("/public-institutions"))
        || location == QLatin1String("/agent-locator"))
        return QStringLiteral("/organizations");
    return QStringLiteral("/dashboard");
}

bool FlowRules::showsBackButton(const QString &location)
{
    static const QStringList topLevel = {
        QStringLiteral("/dashboard"),    QStringLiteral("/transactions"),          QStringLiteral("/profile"),
        QStringLiteral("/receive"),      QStringLiteral("/scan"),                  QStringLiteral("/qr/scan"),
        QStringLiteral("/merchant/encaissement"), QStringLiteral("/merchant/api-keys"), QStringLiteral("/admin"),
        QStringLiteral("/root"),         QStringLiteral("/bank"),                  QStringLiteral("/bank/tickets"),
        QStringLiteral("/bank/history"), QStringLiteral("/bank/admin"),            QStringLiteral("/agency"),
        QStringLiteral("/cabine"),
    };
    // Only exact locations count: "/bank/tickets" has no back button, "/bank/tickets/7" has one.
    return !topLevel.contains(location);
}

bool FlowRules::canSubmitSearch(bool enabled, bool searching, bool submitWhileSearching)
{
    if (!enabled)
        return false;
    return !searching || submitWhileSearching;
}

bool FlowRules::isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

FlowRules::Columns FlowRules::responsiveColumns(qreal width, qreal minColumnWidth, int maxColumns, qreal spacing,
                                                qreal textScale)
{
    const qreal factor = std::max<qreal>(1.0, textScale);
    const qreal m = minColumnWidth * factor;
    if (width < 0 || !std::isfinite(width))
        return {1, m};
    // n columns take n * m + (n - 1) * spacing, hence the spacing added on both sides. Width 500,
    // minimum 150 and spacing 10 give 510 / 160, so 3 columns of (500 - 20) / 3 = 160.
    const int fit = int(std::floor((width + spacing) / (m + spacing)));
    // The inner max keeps the upper bound from falling below 1, which std::clamp does not allow. A
    // width under the minimum still gets one column, as wide as the space there is.
    const int n = std::clamp(fit, 1, std::max(1, maxColumns));
    return {n, std::max<qreal>(0.0, (width - spacing * (n - 1)) / n)};
}

FlowRules::Columns FlowRules::adminGridColumns(qreal width, qreal minTileWidth, int maxColumns, qreal spacing,
                                               qreal textScale)
{
    // An infinite scale counts as 1, not as the cap of 1.8.
    const qreal scale = std::isfinite(textScale) ? std::clamp<qreal>(textScale, 1.0, 1.8) : 1.0;
    return responsiveColumns(width, minTileWidth, maxColumns, spacing, scale);
}

FlowRules::FeedbackRoom FlowRules::feedbackRoom(qreal height, qreal headerExtent, bool followHeader)
{
    const qreal h = height - (followHeader ? headerExtent : 0.0) - 16.0;
    // The outer min wins over the floor of 64: with h at 50 the room is 50 and the capacity 0. A
    // height of 600 under a followed header of 100 leaves h at 484 and a room of about 223, enough
    // for two.
    const qreal room = std::min(std::clamp(0.46 * h, 64.0, 300.0), std::max<qreal>(h, 0.0));
    // At 136, two cards with the gap of 8 get (136 - 8) / 2 = 64 each, the same least height as
    // one card.
    const int capacity = room >= 136 ? 2 : room >= 64 ? 1 : 0;
    return {room, capacity};
}

qreal FlowRules::feedbackCardMaxHeight(qreal room, int shown)
{
    if (shown <= 0)
        return room;
    return std::max<qreal>(0.0, (room - (shown - 1) * 8.0) / shown);
}

FlowRules::TabGrid FlowRules::sectionTabGrid(int tabCount, qreal screenWidth, qreal longestWord,
                                             const std::function<qreal(int, qreal)> &wrappedHeight)
{
    TabGrid grid;
    if (tabCount <= 0)
        return grid;
    const qreal b = std::min<qreal>(screenWidth - 32.0, 720.0) - 8.0;
    int columns = 0;
    // Only divisors of the tab count are tried, the most columns first, so that every row is full.
    // With 6 tabs on a screen 400 wide, b is 360: 6 columns leave 48 for text and 3 leave 108, so
    // a longest word of 90 gives 3.
    for (int d = tabCount; d >= 2; --d) {
        if (tabCount % d == 0 && longestWord <= std::max<qreal>(1.0, b / d - 12.0)) {
            columns = d;
            break;
        }
    }
    // No even split fits the longest word, so two columns are used anyway, or one for a single
    // tab; 5 tabs then take 3 rows, the last one half full.
    if (columns == 0)
        columns = std::min(tabCount, 2);
    grid.columns = columns;
    grid.cellTextWidth = std::max<qreal>(1.0, b / columns - 12.0);
    qreal row = 44.0;
    // The tallest wrapped label sets the height of all rows, with 44 as the least.
    for (int i = 0; i < tabCount; ++i) {
        if (wrappedHeight)
            row = std::max(row, wrappedHeight(i, grid.cellTextWidth) + 24.0);
    }
    grid.rowHeight = row;
    grid.rows = (tabCount + columns - 1) / columns;
    return grid;
}

void SessionWatch::setIdentity(const QString &identity)
{
    // Until the first call has been made, even an empty text equal to the default must pass, as it
    // becomes the initial identity.
    if (started_ && identity == identity_)
        return;
    identity_ = identity;
    if (!started_) {
        started_ = true;
        initial_ = identity;
        Q_EMIT identityChanged();
        return;
    }
    // Expiry is final: returning to the initial identity does not undo it, and further changes do
    // not raise the signal again.
    const bool firstMismatch = !expired_ && identity != initial_;
    if (firstMismatch)
        expired_ = true;
    // The flag is already set here, so bindings on `hasExpired` update before handlers of
    // `expired` run.
    Q_EMIT identityChanged();
    if (firstMismatch)
        Q_EMIT expired();
}
