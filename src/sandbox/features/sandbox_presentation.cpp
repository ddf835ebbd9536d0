// The published presentation of the three spaces: the fonts of the public,
// admin and root audiences, the appearance in force and root's colour
// schedule. Everyone reads it; root saves a part of it against the revision
// it read, and a save on an older revision is refused, so two roots never
// overwrite each other's work unseen. The sandbox starts from the document
// never saved (revision 0, every audience in Inter).

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_root_shared.h"
#include "sandbox_store.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

using SandboxHandlers::refusal;

// A font id as the program's catalogue names its embedded faces (the
// program checks the face itself before it saves, and again when it reads).
bool isFontId(const QString &id)
{
    // Anchored, so the whole id must match: a lowercase letter, then 1 to 39 more characters, 2 to
    // 40 in all. "inter" passes; "Inter" and "a" do not.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-z][a-z0-9_]{1,39}")));
    // The emoji face fits the pattern, so it has to be excluded by name.
    return pattern.match(id).hasMatch() && id != u"noto_color_emoji";
}

// The one list of audience keys: read() fills missing fonts from it and saveStyle() checks a
// submitted set against it.
const QStringList &audiences()
{
    static const QStringList keys = {QStringLiteral("public"), QStringLiteral("admin"), QStringLiteral("root")};
    return keys;
}

// The defaults describe a document never saved: revision 0 and null JSON for the appearance and
// the schedule.
struct Stored {
    int revision = 0;
    QJsonObject fonts;
    QJsonValue appearance;
    QJsonValue schedule;
    QString updatedAt;
};

// Inverse of serialized(). Empty text, which is also how a NULL column reads, and text that does
// not parse both come back as a null value.
QJsonValue parsed(const QString &text)
{
    if (text.isEmpty())
        return QJsonValue();
    // The brackets let one call parse any kind of value, since the array is always a valid top
    // level; the first element is then the value itself.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"));
    return document.isArray() && !document.array().isEmpty() ? document.array().first() : QJsonValue();
}

// A null or undefined value becomes a null string, which parsed() turns back into null.
QString serialized(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QString();
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Drops the brackets added for the conversion: `[{"a":1}]` is 9 bytes, and the 7 kept from
    // index 1 are `{"a":1}`. This relies on the compact format, which puts nothing around the
    // brackets.
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

// Loads the single row, id 1. With no row, the defaults of Stored remain and only the fonts are
// filled in.
Stored read(SandboxStore &store)
{
    Stored stored;
    QSqlQuery q = store.exec(QStringLiteral("SELECT revision, fonts, appearance, schedule, updated_at FROM presentation_style"
                                            " WHERE id = 1"));
    if (q.next()) {
        stored.revision = q.value(0).toInt();
        stored.fonts = parsed(q.value(1).toString()).toObject();
        stored.appearance = parsed(q.value(2).toString());
        stored.schedule = parsed(q.value(3).toString());
        stored.updatedAt = q.value(4).toString();
    }
    // Done after the row is read, so a stored set lacking an audience is completed too, and
    // callers find a string for each one.
    for (const QString &audience : audiences()) {
        if (!stored.fonts.value(audience).isString())
            stored.fonts.insert(audience, QStringLiteral("inter"));
    }
    return stored;
}

// Builds the JSON shared by the public, root and save replies. Revision 0 gives `persisted` false
// and a null `updated_at`; the palettes are constants.
QJsonObject document(const Stored &stored)
{
    QJsonObject style{
        {QStringLiteral("schema_version"), 1},
        {QStringLiteral("catalogue_version"), 1},
        {QStringLiteral("revision"), stored.revision},
        {QStringLiteral("fonts"), stored.fonts},
        {QStringLiteral("persisted"), stored.revision > 0},
        {QStringLiteral("updated_at"), stored.revision > 0 ? QJsonValue(stored.updatedAt) : QJsonValue()},
        {QStringLiteral("palettes"),
         QJsonObject{{QStringLiteral("public"), QStringLiteral("violet")},
                     {QStringLiteral("admin"), QStringLiteral("blue")},
                     {QStringLiteral("root"), QStringLiteral("neon_green")}}},
    };
    // A part that was never set is left out of the reply, not sent as null.
    if (stored.appearance.isObject())
        style.insert(QStringLiteral("appearance"), stored.appearance);
    if (stored.schedule.isArray())
        style.insert(QStringLiteral("appearance_schedule"), stored.schedule);
    return style;
}

// GET /v1/presentation/style: anyone, signed in or not.
SandboxReply publicStyle(SandboxContext &c)
{
    return SandboxReply::ok({{QStringLiteral("style"), document(read(c.store()))}});
}

// GET /v1/root/presentation/style
SandboxReply rootStyle(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    return SandboxReply::ok({{QStringLiteral("style"), document(read(c.store()))}});
}

// Only builds the refusal; the caller has to throw it.
SandboxRefusal invalid(const QString &message)
{
    return refusal(400, message, QStringLiteral("invalid_presentation"));
}

// POST /v1/root/presentation/style: `expected_revision` and one of
// `appearance`, `appearance_schedule` or `fonts`.
SandboxReply saveStyle(SandboxContext &c)
{
    // The root check comes before the body is examined, and the caller it returns is later written
    // as `updated_by`.
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QJsonObject &body = c.body();
    Stored stored = read(c.store());
    const QJsonValue expected = body.value(QLatin1String("expected_revision"));
    // toInt() gives 0 for a fractional number, so without the second test 0.5 would pass as
    // revision 0. A missing member is not a double and is refused here as well.
    if (!expected.isDouble() || expected.toDouble() != double(expected.toInt()))
        throw invalid(QStringLiteral("Révision attendue manquante."));
    // If two roots both read revision 4, the first save makes it 5 and the second, still sending
    // 4, gets the 409.
    if (expected.toInt() != stored.revision)
        throw refusal(409, QStringLiteral("La présentation a changé depuis votre lecture. Actualisez avant de réessayer."),
                      QStringLiteral("presentation_revision_conflict"));
    // The parts are changed in the local copy, and the table is written only after all checks, so
    // a refusal in a later part leaves nothing half saved.
    bool changed = false;
    if (body.contains(QLatin1String("appearance"))) {
        const QJsonValue appearance = body.value(QLatin1String("appearance"));
        // Only a string `theme_id` is required; other members are stored as received. A JSON null
        // is refused, so this route cannot clear an appearance.
        if (!appearance.isObject() || !appearance.toObject().value(QLatin1String("theme_id")).isString())
            throw invalid(QStringLiteral("Apparence invalide."));
        stored.appearance = appearance;
        changed = true;
    }
    if (body.contains(QLatin1String("appearance_schedule"))) {
        const QJsonValue schedule = body.value(QLatin1String("appearance_schedule"));
        // Fifty rules pass and 51 do not. An empty array is accepted, and is how a schedule is
        // emptied.
        if (!schedule.isArray() || schedule.toArray().size() > 50)
            throw invalid(QStringLiteral("Calendrier invalide."));
        for (const QJsonValue &rule : schedule.toArray()) {
            if (!rule.isObject())
                throw invalid(QStringLiteral("Calendrier invalide."));
        }
        stored.schedule = schedule;
        changed = true;
    }
    if (body.contains(QLatin1String("fonts"))) {
        // Anything but an object becomes an empty object here, and so fails the size test.
        const QJsonObject fonts = body.value(QLatin1String("fonts")).toObject();
        // The size test and the loop together demand exactly the known keys: an extra key changes
        // the size, and a misspelt one leaves its audience with an empty id, which isFontId()
        // rejects.
        if (fonts.size() != audiences().size())
            throw invalid(QStringLiteral("Choisissez une police embarquée pour chaque espace."));
        for (const QString &audience : audiences()) {
            if (!isFontId(fonts.value(audience).toString()))
                throw invalid(QStringLiteral("Choisissez une police embarquée pour chaque espace."));
        }
        stored.fonts = fonts;
        changed = true;
    }
    // A body holding only `expected_revision` stops here, so an empty save does not use up a
    // revision.
    if (!changed)
        throw invalid(QStringLiteral("Rien à enregistrer."));
    stored.revision += 1;
    stored.updatedAt = SandboxStore::now();
    // The whole row is replaced, so parts absent from the request survive only because read()
    // loaded them into `stored` first.
    c.store().exec(QStringLiteral("INSERT OR REPLACE INTO presentation_style (id, revision, fonts, appearance, schedule,"
                                  " updated_at, updated_by) VALUES (1, ?, ?, ?, ?, ?, ?)"),
                   {stored.revision, serialized(stored.fonts), serialized(stored.appearance),
                    serialized(stored.schedule), stored.updatedAt, caller.user.id});
    // Recorded after the write, under the new revision number.
    SandboxRoot::recordAction(c, caller, QStringLiteral("presentation"), QStringLiteral("presentation_style"),
                              QString::number(stored.revision), QStringLiteral("save"), QString());
    // Answers from the copy just saved; its revision is the one to send as `expected_revision`
    // next time.
    return SandboxReply::ok({{QStringLiteral("style"), document(stored)}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("presentation");
    // `appearance` and `schedule` may be NULL, as either can be unset when another part is saved
    // first.
    feature.schema = {QStringLiteral("CREATE TABLE IF NOT EXISTS presentation_style (id INTEGER PRIMARY KEY,"
                                     " revision INTEGER NOT NULL, fonts TEXT NOT NULL, appearance TEXT, schedule TEXT,"
                                     " updated_at TEXT NOT NULL, updated_by TEXT NOT NULL)")};
    feature.routes = {
        {"GET", "/v1/presentation/style", publicStyle},
        {"GET", "/v1/root/presentation/style", rootStyle},
        {"POST", "/v1/root/presentation/style", saveStyle},
    };
    return feature;
}()};

} // namespace
