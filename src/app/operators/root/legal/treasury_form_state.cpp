/*
 * Holds the field descriptions of a form and the viewer scope it was opened under, and compares
 * that scope with the present one when the auth provider, the root provider or the HTTP client's
 * session epoch signals a change. accept() repeats the comparison before reading the typed texts,
 * then replaces the whole error map and hands back values only if that map is empty.
 */
#include "treasury_form_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_tier_review.h"
#include "operators/root/tiers/root_tier_texts.h"

TreasuryFormState::TreasuryFormState(QObject *parent)
    : QObject(parent)
{
    if (AuthProvider *auth = RootTierViewer::auth())
        connect(auth, &AuthProvider::changed, this, &TreasuryFormState::recheck);
    if (RootProvider *root = RootTierViewer::root())
        connect(root, &RootProvider::changed, this, &TreasuryFormState::recheck);
    if (HttpClient *client = RootTierViewer::client())
        connect(client, &HttpClient::sessionEpochChanged, this, &TreasuryFormState::recheck);
}

void TreasuryFormState::setFields(const QVariantList &fields)
{
    fields_ = fields;
    errors_.clear();
    Q_EMIT changed();
}

void TreasuryFormState::setViewerScope(const QString &scope)
{
    viewerScope_ = scope;
    errors_.clear();
    recheck();
    Q_EMIT changed();
}

// Emits only when the flag flips. setViewerScope() emits on its own as well, because the scope can
// change while the flag stays the same.
void TreasuryFormState::recheck()
{
    const bool stale = viewerScope_ != rootTierViewerScope();
    if (stale == stale_)
        return;
    stale_ = stale;
    Q_EMIT changed();
}

QString TreasuryFormState::required(const QString &value)
{
    return value.trimmed().isEmpty() ? QStringLiteral("Champ requis") : QString();
}

int TreasuryFormState::initialIndex(int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= fields_.size())
        return -1;
    const QVariantMap field = fields_.at(fieldIndex).toMap();
    // With optionValues "a", "b" and initialValue "b" this gives 1; an initial value outside the
    // list gives -1, like an index out of range.
    return field.value(QStringLiteral("optionValues")).toStringList().indexOf(field.value(QStringLiteral("initialValue")).toString());
}

QVariantMap TreasuryFormState::accept(const QVariantMap &typed)
{
    recheck();
    // An empty result has several causes: a stale form, refused fields, or optional fields left
    // blank. The caller tells them apart through stale and errors.
    if (stale_)
        return {};
    QVariantMap values;
    QVariantMap errors;
    for (const QVariant &entry : std::as_const(fields_)) {
        const QVariantMap field = entry.toMap();
        const QString key = field.value(QStringLiteral("key")).toString();
        // A key missing from the typed map reads as blank, so a required field the form did not
        // send is refused too. " 12 " is kept as "12".
        const QString value = typed.value(key).toString().trimmed();
        if (field.value(QStringLiteral("required")).toBool() && !required(value).isEmpty())
            errors.insert(key, required(value));
        if (!value.isEmpty())
            values.insert(key, value);
    }
    errors_ = errors;
    Q_EMIT changed();
    if (!errors.isEmpty())
        return {};
    return values;
}
