/*
 * Reads service JSON into identities whose fields have each passed a check. fromResponse and
 * fromVerifiedEntity only find or assemble a record; both leave the judgement to fromJson, which
 * relies on safeQrDisplayText for texts and authorizedQrPhotoPath for the photo. A bad name or
 * account number rejects the record, whereas a bad phone or photo path is merely left out.
 */
#include "zorvane_qr_identity.h"

#include "client/core/identifiers.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// Counted in code points after trimming, not in UTF-16 units.
constexpr qsizetype maxDisplayLength = 240;

bool isAccountNumber(QStringView text)
{
    // Anchored and limited to ASCII digits: a number with spaces, a trailing line break or 14
    // digits fails.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{15}")));
    return digits.match(text).hasMatch();
}

qsizetype codePointCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair counts once and a lone surrogate counts as one too. The letter A
        // followed by one paired character is 3 units and gives 2.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

QString noPhoneText()
{
    return QStringLiteral("Téléphone non renseigné");
}

const OrderedJson *member(const OrderedJson &object, QStringView key)
{
    // Null for anything but an object, so callers can look up a key without testing the kind
    // first.
    return object.isObject() ? object.find(key) : nullptr;
}

} // namespace

std::optional<QString> safeQrDisplayText(QStringView text)
{
    // Searched anywhere in the text, in any case and with any spacing before the colon: "Zorvane :
    // 12" is refused, "Zorvane Market" passes.
    static const QRegularExpression forbidden(
        QStringLiteral("zorvane\\s*:|[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty() || codePointCount(trimmed) > maxDisplayLength)
        return std::nullopt;
    if (forbidden.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toString();
}

std::optional<QString> safeQrDisplayText(const OrderedJson &value)
{
    if (!value.isString())
        return std::nullopt;
    return safeQrDisplayText(QStringView(value.toString()));
}

std::optional<QString> authorizedQrPhotoPath(QStringView value, QStringView accountNumber)
{
    static const QRegularExpression photoPath(
        QRegularExpression::anchoredPattern(
            QStringLiteral("/v1/qr/identity-photo/[0-9a-f]{8}(?:-[0-9a-f]{4}){3}-[0-9a-f]{12}")),
        QRegularExpression::CaseInsensitiveOption);
    // Once this holds, the expected number is plain digits, so it can be written into the result
    // without escaping.
    if (!isAccountNumber(accountNumber))
        return std::nullopt;
    const QString text = value.toString();
    // "//host/..." is a reference with an authority: never ours.
    if (text.startsWith(u"//"))
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !url.scheme().isEmpty() || !url.authority(QUrl::FullyEncoded).isEmpty()
        || !url.host().isEmpty() || !url.userInfo().isEmpty() || !url.fragment(QUrl::FullyEncoded).isEmpty())
        return std::nullopt;
    // The encoded form is compared, so a percent escape left in the path fails the pattern.
    const QString path = url.path(QUrl::FullyEncoded);
    if (!photoPath.match(path).hasMatch())
        return std::nullopt;
    if (!url.hasQuery())
        return std::nullopt;
    const QString query = url.query(QUrl::FullyEncoded);
    // An escaped ampersand gets past this test but is decoded below and then spoils the comparison
    // with the account number.
    if (query.contains(u'&'))
        return std::nullopt;
    const qsizetype equals = query.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    const QString name = QUrl::fromPercentEncoding(query.left(equals).toUtf8());
    const QString number = QUrl::fromPercentEncoding(query.mid(equals + 1).toUtf8());
    if (name != u"number" || number != accountNumber)
        return std::nullopt;
    // Rebuilt from the checked parts instead of returning the input, so an escaped spelling or an
    // empty trailing fragment does not survive.
    return path + QStringLiteral("?number=") + number;
}

std::optional<QString> authorizedQrPhotoPath(const OrderedJson &value, QStringView accountNumber)
{
    if (!value.isString())
        return std::nullopt;
    return authorizedQrPhotoPath(QStringView(value.toString()), accountNumber);
}

std::optional<ZorvaneQrIdentity> ZorvaneQrIdentity::fromJson(const OrderedJson &value)
{
    static const QRegularExpression phoneForm(
        QRegularExpression::anchoredPattern(QStringLiteral("\\+?[0-9 ()-]{6,24}")));
    if (!value.isObject())
        return std::nullopt;
    const std::optional<QString> name = safeQrDisplayText(value.value(u"display_name"));
    if (!name)
        return std::nullopt;
    const OrderedJson number = value.value(u"zorvane_account_number");
    // A JSON number is refused even with the right digits; the field has to be a string.
    if (!number.isString() || !isAccountNumber(number.toString()))
        return std::nullopt;

    ZorvaneQrIdentity identity;
    identity.displayName_ = *name;
    identity.accountNumber_ = number.toString();
    const std::optional<QString> phone = safeQrDisplayText(value.value(u"phone"));
    // The phone must pass the display rule and this form: "12 34 56" is kept, "ext. 12" is dropped
    // and the identity stays valid.
    if (phone && phoneForm.match(*phone).hasMatch())
        identity.phone_ = phone;
    const OrderedJson visible = value.value(u"photo_visible");
    identity.photoVisible_ = visible.isBool() && visible.toBool();
    // Checked against the number just stored, so accountNumber_ must be set first. A path for
    // another account leaves photoVisible_ true with no path.
    if (identity.photoVisible_)
        identity.photoPath_ = authorizedQrPhotoPath(value.value(u"profile_photo_url"), identity.accountNumber_);
    return identity;
}

std::optional<ZorvaneQrIdentity> ZorvaneQrIdentity::fromJson(const QJsonValue &value)
{
    return fromJson(OrderedJson::fromQJson(value));
}

std::optional<ZorvaneQrIdentity> ZorvaneQrIdentity::fromResponse(const OrderedJson &reply)
{
    if (!reply.isObject())
        return std::nullopt;
    if (const OrderedJson *identity = member(reply, u"identity")) {
        // An identity that is present but fails the rules does not end the search. If recipient
        // holds one without a name and payer a complete one, the payer's is returned.
        if (auto read = fromJson(*identity))
            return read;
    }
    for (QStringView key : {u"recipient", u"payload", u"target", u"customer", u"payer", u"user"}) {
        const OrderedJson *holder = member(reply, key);
        if (!holder || !holder->isObject())
            continue;
        if (const OrderedJson *identity = member(*holder, u"identity")) {
            if (auto read = fromJson(*identity))
                return read;
        }
    }
    return std::nullopt;
}

std::optional<ZorvaneQrIdentity> ZorvaneQrIdentity::fromVerifiedEntity(const OrderedJson &entity)
{
    if (!entity.isObject())
        return std::nullopt;
    if (const OrderedJson *identity = member(entity, u"identity")) {
        if (auto read = fromJson(*identity))
            return read;
    }
    // Only the listed keys are copied, so a photo address in the entity never reaches fromJson.
    OrderedJson record = OrderedJson::object();
    for (QStringView key : {u"display_name", u"name", u"label"}) {
        const OrderedJson *name = member(entity, key);
        // A null name is skipped, but the first other value is final: null display_name with name
        // "Awa" gives "Awa", while an empty display_name makes fromJson refuse the record.
        if (name && !name->isNull()) {
            record.set(QStringLiteral("display_name"), *name);
            break;
        }
    }
    for (QStringView key : {u"zorvane_account_number", u"phone"}) {
        if (const OrderedJson *copied = member(entity, key))
            record.set(key.toString(), *copied);
    }
    record.set(QStringLiteral("photo_visible"), OrderedJson(false));
    return fromJson(record);
}

ZorvaneQrIdentity ZorvaneQrIdentity::forActor(const QString &userId) const
{
    // The original stays unbound, and binding again replaces the earlier user.
    ZorvaneQrIdentity bound = *this;
    bound.actorId_ = userId;
    return bound;
}

QString ZorvaneQrIdentity::phoneLine() const
{
    return phone_.value_or(noPhoneText());
}

QString ZorvaneQrIdentity::summary() const
{
    return displayName_ + u'\n' + ZorvaneAccountNumber::format(accountNumber_) + u'\n' + phoneLine();
}
