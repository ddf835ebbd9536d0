/*
 * Turns a location text into the stack of pages to show, and screen names into QML files. The
 * constructor flattens the declared route tree into one list of nodes with full patterns and
 * parent indexes; match() parses the location, takes the first node that fits, walks up its
 * parents and builds each page's arguments and key from the same parsed location, parameters and
 * extra. The table does not change once built. ScreenCatalogue sits on top of it: it looks only
 * for screens the table names and caches each answer behind a mutex.
 */
#include "route_table.h"

#include "route_table_p.h"

#include "module_index.h"

#include "client/core/identifiers.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QMutex>
#include <QSet>

using namespace RouteTableDetail;

namespace {

// A location cut into its parts; the path is canonical (no trailing slash).
struct Location {
    // Stays false on each early return of parseLocation(), when the other fields may be half
    // filled; match() reads them only when it is true.
    bool valid = false;
    QString path;
    QString rawQuery;
    QStringList segments; // raw (still encoded); empty for "/"
    QHash<QString, QString> query;
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decoded once; a "%" not followed by two hexadecimal digits stays
// as written.
QString decoded(QStringView raw)
{
    // Works on UTF-8 bytes because one character may be written as several escapes: "%C3%A9" is
    // two bytes that only together read as "é". The output is not scanned again, so "%2541" gives
    // "%41".
    const QByteArray bytes = raw.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Both digits must lie inside the text: in "%4" the index i + 2 equals the size 2, so the
        // percent sign is copied as it is.
        if (bytes.at(i) == '%' && i + 2 < bytes.size() && hexValue(bytes.at(i + 1)) >= 0
            && hexValue(bytes.at(i + 2)) >= 0) {
            out.append(char(hexValue(bytes.at(i + 1)) * 16 + hexValue(bytes.at(i + 2))));
            i += 2;
        } else {
            out.append(bytes.at(i));
        }
    }
    return QString::fromUtf8(out);
}

Location parseLocation(const QString &text)
{
    Location location;
    QStringView rest(text);
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0)
        rest = rest.left(hash);
    QStringView path = rest;
    if (const qsizetype mark = rest.indexOf(u'?'); mark >= 0) {
        path = rest.left(mark);
        location.rawQuery = rest.mid(mark + 1).toString();
    }
    if (path.isEmpty())
        path = u"/";
    if (!path.startsWith(u'/'))
        return location;
    // Stopping at one character keeps "/" itself, also for "//". The root then has no segments,
    // just like the node whose full path is "/".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    location.path = path.toString();
    if (path.size() > 1) {
        location.segments = path.mid(1).toString().split(u'/');
        for (const QString &segment : std::as_const(location.segments)) {
            if (segment.isEmpty())
                return location;
        }
    }
    const QStringList pairs = location.rawQuery.split(u'&', Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const qsizetype equals = pair.indexOf(u'=');
        const QStringView key = equals < 0 ? QStringView(pair) : QStringView(pair).left(equals);
        const QStringView value = equals < 0 ? QStringView() : QStringView(pair).mid(equals + 1);
        location.query.insert(decoded(key), decoded(value));
    }
    location.valid = true;
    return location;
}

bool matches(const QStringList &pattern, const QStringList &segments, QVariantMap *parameters)
{
    if (pattern.size() != segments.size())
        return false;
    // Collected apart and handed over only on a full match, so a pattern that fails at a late
    // segment leaves no stray parameters behind.
    QVariantMap found;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString &part = pattern.at(i);
        if (part.startsWith(u':'))
            found.insert(part.mid(1), decoded(segments.at(i)));
        else if (part != segments.at(i))
            return false;
    }
    *parameters = found;
    return true;
}

bool isOfType(const QVariant &value, const QString &typeName)
{
    if (!value.isValid())
        return false;
    const char *name = value.metaType().name();
    return name && QLatin1StringView(name) == typeName;
}

bool isText(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}

QVariantMap checkoutMap(const QVariant &extra)
{
    // Brings the accepted forms of the checkout extra to one map; another type gives an empty map,
    // from which the Checkout case falls to its defaults.
    switch (extra.metaType().id()) {
    case QMetaType::QVariantMap:
        return extra.toMap();
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantHash hash = extra.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    case QMetaType::QJsonObject:
        return extra.toJsonObject().toVariantMap();
    default:
        return {};
    }
}

QString textOr(const QVariant &value, const QString &fallback)
{
    return isText(value) ? value.toString() : fallback;
}

// A staff number is written in decimal digits only and lies in 1..1000.
std::optional<int> staffNumberOf(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Checked digit by digit because toULongLong() alone also accepts a plus sign or surrounding
    // spaces. "007" passes and gives 7; "+7" does not.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok);
    if (!ok || number < 1 || number > 1000)
        return std::nullopt;
    return int(number);
}

// Holds references for the location, parameters and extra, so it must not outlive the match() call
// it is built in. The pages of one match share it.
struct BuildState {
    const Location &location;
    const QVariantMap &parameters;
    const QVariant &extra;
    quint64 extraIdentity;
};

void addArguments(const Route &route, const BuildState &state, QVariantMap &arguments)
{
    for (const Arg &arg : route.args) {
        switch (arg.kind) {
        case ArgKind::Fixed:
            arguments.insert(arg.property, arg.on);
            break;
        case ArgKind::Query:
            if (const auto it = state.location.query.constFind(arg.source); it != state.location.query.cend())
                arguments.insert(arg.property, *it);
            else
                arguments.insert(arg.property, QVariant());
            break;
        case ArgKind::QueryFlag:
        case ArgKind::QueryChoice: {
            // Both kinds take the same path: an absent key counts like a value other than the
            // literal and gives arg.off.
            const auto it = state.location.query.constFind(arg.source);
            const bool on = it != state.location.query.cend() && *it == arg.literal;
            arguments.insert(arg.property, on ? arg.on : arg.off);
            break;
        }
        case ArgKind::Param:
            arguments.insert(arg.property, state.parameters.value(arg.source).toString());
            break;
        case ArgKind::StaffNumber:
            // A number out of range does not undo the match: for "0" or "1001" the page is still
            // built, with this property cleared.
            if (const auto number = staffNumberOf(state.parameters.value(arg.source).toString()))
                arguments.insert(arg.property, *number);
            else
                arguments.insert(arg.property, QVariant());
            break;
        case ArgKind::ExtraText:
            arguments.insert(arg.property, isText(state.extra) ? QVariant(state.extra.toString()) : QVariant());
            break;
        case ArgKind::ExtraOf:
            arguments.insert(arg.property, isOfType(state.extra, arg.source) ? state.extra : QVariant());
            break;
        case ArgKind::Checkout: {
            // Ignores arg.property and writes six fixed keys. A field of the wrong type counts as
            // missing: currency and the recipient fields take their defaults, orderId becomes
            // invalid, and an amount that does not read gives 0.
            const QVariantMap fields = checkoutMap(state.extra);
            arguments.insert(QStringLiteral("amount"), moneyToDouble(fields.value(QStringLiteral("amount"))));
            arguments.insert(QStringLiteral("currency"), textOr(fields.value(QStringLiteral("currency")), QStringLiteral("USD")));
            arguments.insert(QStringLiteral("recipientName"),
                             textOr(fields.value(QStringLiteral("recipientName")), QStringLiteral("Marchand Zorvane")));
            arguments.insert(QStringLiteral("recipientId"), textOr(fields.value(QStringLiteral("recipientId")), QString()));
            const QVariant orderId = fields.value(QStringLiteral("orderId"));
            arguments.insert(QStringLiteral("orderId"), isText(orderId) ? QVariant(orderId.toString()) : QVariant());
            arguments.insert(QStringLiteral("paymentCode"), QVariant());
            break;
        }
        }
    }
}

QString queryKey(const Location &location, const QString &key)
{
    // The "=" prefix keeps a given value apart from an absent key: a query value of "-" gives
    // "=-", not "-", and an empty one gives "=".
    const auto it = location.query.constFind(key);
    return it == location.query.cend() ? QStringLiteral("-") : u'=' + *it;
}

// The identity of a keyed page. Parents share the router state of the whole
// location, so a parent keyed by the location changes with its children.
std::optional<QString> screenKeyOf(const Route &route, const BuildState &state)
{
    // The first character tells location, payload and query keys apart. For "/a?b=1" the whole
    // location gives "@/a?b=1" and the path alone "@/a"; the query is used raw, so the same pairs
    // in another order make another key.
    switch (route.key) {
    case KeyKind::None:
        return std::nullopt;
    case KeyKind::QueryValue:
        return queryKey(state.location, route.keySource);
    case KeyKind::WholeLocation:
        return u'@' + state.location.path + (state.location.rawQuery.isEmpty() ? QString() : u'?' + state.location.rawQuery);
    case KeyKind::LocationPath:
        return u'@' + state.location.path;
    case KeyKind::Payload:
        if (isOfType(state.extra, route.keySource))
            return u'#' + QString::number(state.extraIdentity);
        return std::nullopt;
    case KeyKind::PayloadElseQuery:
        if (isOfType(state.extra, route.keySource))
            return u'#' + QString::number(state.extraIdentity);
        return queryKey(state.location, route.keyQuery);
    }
    return std::nullopt;
}

} // namespace

RouteTable::RouteTable()
{
    const QList<Section> sections = routeSections();
    for (const Section &section : sections) {
        // Index of the latest node at each depth, which is the open path through the tree. For a
        // first section with depths 0, 1, 2, 1 the fourth route cuts the list [0, 1, 2] to [0],
        // takes node 0 as its parent and leaves [0, 3].
        QList<int> lastAtDepth;
        for (const Route &route : section.routes) {
            Node node;
            node.route = route;
            node.branch = section.branch;
            Q_ASSERT(route.depth >= 0 && route.depth <= lastAtDepth.size());
            lastAtDepth.resize(route.depth);
            if (route.depth == 0) {
                Q_ASSERT(route.path.startsWith(u'/'));
                node.fullPath = route.path;
            } else {
                Q_ASSERT(!route.path.startsWith(u'/'));
                node.parent = lastAtDepth.at(route.depth - 1);
                node.fullPath = nodes_.at(node.parent).fullPath + u'/' + route.path;
            }
            if (node.fullPath.size() > 1)
                node.segments = node.fullPath.mid(1).split(u'/');
            lastAtDepth.append(int(nodes_.size()));
            nodes_.push_back(std::move(node));
        }
    }
}

// Defined here because the header only forward-declares Node, and destroying the vector needs the
// complete type.
RouteTable::~RouteTable() = default;

const RouteTable &RouteTable::instance()
{
    static const RouteTable table;
    return table;
}

RouteMatch RouteTable::match(const QString &location, const QVariant &extra, quint64 extraIdentity) const
{
    RouteMatch result;
    const Location parsed = parseLocation(location);
    if (!parsed.valid)
        return result;

    int leaf = -1;
    QVariantMap parameters;
    // Declaration order decides: of a literal and a ":name" pattern that both fit, the one
    // declared first wins, so moving routes in routeSections() can change results.
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (matches(nodes_[i].segments, parsed.segments, &parameters)) {
            leaf = int(i);
            break;
        }
    }
    if (leaf < 0)
        return result;

    const Node &leafNode = nodes_[size_t(leaf)];
    result.branch = leafNode.branch;
    result.name = leafNode.route.name;
    result.matchedLocation = parsed.path;
    result.pathParameters = parameters;
    // A redirect carries no pages; branch, name and parameters still describe the redirecting
    // route, and the query of the location is not added to the target.
    if (!leafNode.route.redirectTo.isEmpty()) {
        result.kind = RouteMatch::Kind::Redirect;
        result.redirectTo = leafNode.route.redirectTo;
        return result;
    }

    QList<int> chain;
    for (int index = leaf; index >= 0; index = nodes_[size_t(index)].parent)
        chain.prepend(index);

    const BuildState state{parsed, parameters, extra, extraIdentity};
    result.kind = RouteMatch::Kind::Pages;
    result.fallbackTo = leafNode.route.fallbackTo;
    for (const int index : std::as_const(chain)) {
        const Node &node = nodes_[size_t(index)];
        RoutePage page;
        page.routePath = node.fullPath;
        // A parent's pattern covers the first segments of the path, so "/a/:id" over "/a/7/edit"
        // gives "/a/7". The segments stay encoded; zero segments give "/".
        page.matchedLocation = u'/' + QStringList(parsed.segments.mid(0, node.segments.size())).join(u'/');
        page.screen = node.route.screen;
        page.gateCapability = node.route.gateCapability;
        // Parents draw on the leaf's whole parameter set, the query and the extra as well, not
        // only on what their own pattern names.
        addArguments(node.route, state, page.arguments);
        page.screenKey = screenKeyOf(node.route, state);
        result.pages.append(page);
    }
    return result;
}

std::optional<QString> RouteTable::locationOfNamed(const QString &name, const QVariantMap &pathParameters) const
{
    // Routes without a name would otherwise fit an empty request, and the first of them would be
    // returned.
    if (name.isEmpty())
        return std::nullopt;
    for (const Node &node : nodes_) {
        if (node.route.name != name)
            continue;
        QString location;
        for (const QString &segment : node.segments) {
            QString part = segment;
            if (segment.startsWith(u':')) {
                const QString value = pathParameters.value(segment.mid(1)).toString();
                // Covers a missing key too, since an invalid QVariant reads as empty text. An
                // empty segment would make a location that parseLocation() rejects or, at the end,
                // shortens.
                if (value.isEmpty())
                    return std::nullopt;
                // Also encodes "/", so "a/b" becomes the single segment "a%2Fb" and match()
                // decodes it back to "a/b".
                part = QString::fromLatin1(QUrl::toPercentEncoding(value));
            }
            location += u'/' + part;
        }
        return location.isEmpty() ? QStringLiteral("/") : location;
    }
    return std::nullopt;
}

int RouteTable::routeCount() const
{
    return int(nodes_.size());
}

QStringList RouteTable::screens() const
{
    QStringList names;
    QSet<QString> seen;
    for (const Node &node : nodes_) {
        const QString &screen = node.route.screen;
        if (!screen.isEmpty() && !seen.contains(screen)) {
            seen.insert(screen);
            names.append(screen);
        }
    }
    return names;
}

QStringList RouteTable::topLevelPaths() const
{
    return branchPaths(-1);
}

QStringList RouteTable::branchPaths(int branch) const
{
    QStringList paths;
    for (const Node &node : nodes_) {
        if (node.branch == branch)
            paths.append(node.fullPath);
    }
    return paths;
}

double moneyToDouble(const QVariant &value)
{
    // Types not listed, bool among them, count as no amount and give 0. 64-bit integers pass
    // through double, so beyond 2^53 the value may be rounded.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        // Through the JSON reading: a display amount is always finite.
        return moneyToDouble(QJsonValue(value.toDouble()));
    case QMetaType::QString:
        return moneyToDouble(QJsonValue(value.toString()));
    case QMetaType::QJsonValue:
        return moneyToDouble(value.toJsonValue());
    default:
        return 0.0;
    }
}

namespace ScreenCatalogue {

namespace {

// The app modules' resource folders, /qt/qml/Zorvane/<Module>, in name order:
// of two modules that hold one screen, the first by name keeps it. Listed
// from the resources themselves.
const QStringList &moduleFolders()
{
    static const QStringList folders = ModuleIndex::resourceFolders();
    return folders;
}

// The folders whose resources hold `screen` (its file XxxScreen.qml), in
// that order: a look in every module's folder.
QStringList searchedHolders(const QString &screen)
{
    QStringList found;
    const QString file = u'/' + screen + QStringLiteral(".qml");
    for (const QString &folder : moduleFolders()) {
        if (QFileInfo::exists(folder + file))
            found.append(folder);
    }
    return found;
}

// The same, from the index of the linked modules where the build wrote one;
// a screen the index does not name is still looked for.
QStringList holders(const QString &screen)
{
    if (const std::optional<QStringList> indexed = ModuleIndex::holders(screen); indexed && !indexed->isEmpty())
        return *indexed;
    return searchedHolders(screen);
}

bool named(const QString &screen)
{
    // Built once from the table. A table name without the "Screen" ending is refused here, so
    // url() gives no file for it and missingScreens() lists it.
    static const QSet<QString> screens = [] {
        const QStringList list = RouteTable::instance().screens();
        return QSet<QString>(list.cbegin(), list.cend());
    }();
    return screen.endsWith(QLatin1String("Screen")) && screens.contains(screen);
}

// Every route's screen looked for at once: only for the checks below (the
// tests'), never on the way to a page.
const QStringList &conflicts()
{
    static const QStringList found = [] {
        QStringList result;
        for (const QString &screen : RouteTable::instance().screens()) {
            // Searches the folders rather than the index, so an index that gives one holder cannot
            // hide a second.
            if (named(screen) && searchedHolders(screen).size() > 1)
                result.append(screen);
        }
        return result;
    }();
    return found;
}

} // namespace

// Every app module registers its screens by holding them: a route's screen
// `XxxScreen` is the file XxxScreen.qml of whichever module has it, found in
// the modules' resources under /qt/qml/Zorvane/<Module>/. No shared list.
// A screen is looked for when it is first opened and remembered: in the
// build's index of the linked modules (the modules' own files, listed when
// the program is built), else in each module folder by its name. Listing
// every module's files for the first page had cost some 15 ms before the
// first frame; trying each folder, a tenth of the instructions to it.
std::optional<QUrl> url(const QString &screen)
{
    static QMutex lock;
    static QHash<QString, std::optional<QUrl>> known;
    // Held through search and insert, so a screen is looked up once even when threads ask
    // together. The mutex is not recursive: nothing called below may call url() again.
    const QMutexLocker locked(&lock);
    const auto it = known.constFind(screen);
    if (it != known.cend())
        return *it;
    std::optional<QUrl> result;
    if (named(screen)) {
        const QStringList found = holders(screen);
        if (!found.isEmpty()) {
            // A resource folder written ":/x" becomes "qrc:/x", the URL form of the same path. The
            // first holder is taken, so the folder order settles a conflict.
            result = QUrl(QStringLiteral("qrc") + found.constFirst() + u'/' + screen + QStringLiteral(".qml"));
            if (found.size() > 1)
                qWarning().noquote() << "[ZORVANE] screen" << screen << "is held by two modules; keeping"
                                     << result->toString();
        }
    }
    // An empty result is stored as well: a screen not found on its first look stays absent for the
    // life of the process.
    known.insert(screen, result);
    return result;
}

QStringList missingScreens()
{
    QStringList missing;
    for (const QString &screen : RouteTable::instance().screens()) {
        if (!url(screen))
            missing.append(screen);
    }
    return missing;
}

QStringList conflictingScreens()
{
    return conflicts();
}

bool opens(const QString &location)
{
    QString target = location;
    // As many steps as the router allows before it calls a chain a loop.
    for (int step = 0; step < 16; ++step) {
        // Matched without an extra, which affects only arguments and keys, not which route fits.
        // Redirect targets and fallbacks are matched afresh in the next step.
        const RouteMatch match = RouteTable::instance().match(target);
        switch (match.kind) {
        case RouteMatch::Kind::NotFound:
            return false;
        case RouteMatch::Kind::Redirect:
            target = match.redirectTo;
            continue;
        case RouteMatch::Kind::Pages:
            // Only the leaf's screen decides; a parent page without a file does not make the
            // answer false.
            if (!match.pages.isEmpty() && url(match.pages.constLast().screen))
                return true;
            if (match.fallbackTo.isEmpty())
                return false;
            target = match.fallbackTo;
            continue;
        }
    }
    // Reached only when sixteen steps all redirected or fell back, so a loop such as "/a" to "/b"
    // to "/a" counts as not opening.
    return false;
}

} // namespace ScreenCatalogue
