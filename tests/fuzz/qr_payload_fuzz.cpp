// Fuzz target of the QR grammar and of the strict readers of a QR holder.
// Every input is read twice: as UTF-8 and as raw UTF-16 (which reaches
// unpaired surrogates), and also, when it is JSON, as a holder record.
// A broken rule aborts with a message.

#include "fuzz_rules.h"

#include "client/json/ordered_json.h"
#include "foundation/scanner/qr_code_forms.h"
#include "foundation/scanner/zorvane_qr_identity.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace {

using FuzzRules::isAsciiDigits;
using FuzzRules::isLowerHexToken;
using FuzzRules::require;

// The prefixes whose value is the rest of the text (the agency form
// "zorvane-ag-" keeps the whole text and never leaves an empty value).
constexpr std::array<QStringView, 18> restPrefixes{
    u"zorvane:transfer:", u"zorvane:user:",    u"zorvane:phone:",          u"zorvane:account:",
    u"zorvane:compte:",   u"zorvane:code:",    u"zorvane:agency:",         u"zorvane:cabine:",
    u"zorvane:bank_branch:", u"zorvane-branch:", u"zorvane:organization:", u"zorvane:org:",
    u"zorvane:withdrawal:", u"zorvane:cash:",  u"zorvane:payment:",        u"zorvane:tontine:",
    u"zorvane:group_purchase:", u"zorvane:group-purchase:",
};

// The labels allowed for each kind, keyed by the word that type() returns. The value is a list
// because user and transfer also accept the account label. A new kind or a changed label must be
// entered here, or checkPayload fails on it.
const QHash<QString, QStringList> &labelsByKind()
{
    static const QHash<QString, QStringList> labels{
        {QStringLiteral("staff_badge"), {QStringLiteral("Badge professionnel Zorvane")}},
        {QStringLiteral("gift_card"), {QStringLiteral("Bon cadeau privé Zorvane")}},
        {QStringLiteral("ticket"), {QStringLiteral("Billet privé Zorvane")}},
        {QStringLiteral("transport_boarding"), {QStringLiteral("Code d’embarquement Zorvane")}},
        {QStringLiteral("ticket_event"), {QStringLiteral("Événement Zorvane")}},
        {QStringLiteral("cagnotte"), {QStringLiteral("Cagnotte Zorvane")}},
        {QStringLiteral("account"), {QStringLiteral("Compte ZORVANE")}},
        {QStringLiteral("user"), {QStringLiteral("Compte ZORVANE"), QStringLiteral("Utilisateur ZORVANE")}},
        {QStringLiteral("transfer"), {QStringLiteral("Compte ZORVANE"), QStringLiteral("Destinataire ZORVANE")}},
        {QStringLiteral("phone"), {QStringLiteral("Telephone")}},
        {QStringLiteral("code"), {QStringLiteral("Code ZORVANE")}},
        {QStringLiteral("agency"), {QStringLiteral("Agence ZORVANE")}},
        {QStringLiteral("cabine"), {QStringLiteral("Cabine ZORVANE")}},
        {QStringLiteral("bank_branch"), {QStringLiteral("Guichet ZORVANE")}},
        {QStringLiteral("organization"), {QStringLiteral("Organisation ZORVANE")}},
        {QStringLiteral("withdrawal"), {QStringLiteral("Ticket retrait")}},
        {QStringLiteral("cash"), {QStringLiteral("Ticket cash")}},
        {QStringLiteral("payment"), {QStringLiteral("Paiement ZORVANE")}},
        {QStringLiteral("tontine"), {QStringLiteral("Invitation tontine")}},
        {QStringLiteral("group_purchase"), {QStringLiteral("Achat groupe")}},
        {QStringLiteral("uuid"), {QStringLiteral("Identifiant")}},
        {QStringLiteral("unknown"), {QStringLiteral("Code QR")}},
    };
    return labels;
}

// Checks one reading of the input. An absent payload has to be explained by the text itself; a
// present one is checked field by field, then parsed again from its trimmed and padded spellings,
// which must give an equal payload.
void checkPayload(const QString &input)
{
    const QString trimmed = input.trimmed();
    const auto payload = ZorvaneQrPayload::parse(input);
    if (!payload) {
        if (trimmed.isEmpty())
            return;
        // Only a prefix rule with nothing after its prefix yields nothing.
        bool emptyRest = false;
        // Tries each prefix, since the refusal does not say which rule caused it. For "
        // ZORVANE:USER: " the trimmed text is "ZORVANE:USER:", the 13 characters of
        // "zorvane:user:" match in any ASCII case and nothing is left after them, so the refusal
        // is right.
        for (QStringView prefix : restPrefixes) {
            if (QrText::startsWithAsciiInsensitive(trimmed, prefix)
                && QStringView(trimmed).mid(prefix.size()).trimmed().isEmpty())
                emptyRest = true;
        }
        require(emptyRest, "nothing only for an empty text or an empty value", input);
        return;
    }

    require(payload->raw() == trimmed, "raw is the trimmed text", input);
    // Comes before the label check: QHash::value gives an empty list for a missing kind, so an
    // unknown kind would otherwise be reported as a wrong label.
    require(labelsByKind().contains(payload->type()), "the kind is one of the twenty-two words", input);
    require(ZorvaneQrPayload::kinds().contains(payload->type()), "the kind list holds the kind", input);
    require(labelsByKind().value(payload->type()).contains(payload->label()), "the label belongs to the kind", input);
    require(!payload->value().isEmpty(), "the value is never empty", input);
    require(!payload->displayLabel().isEmpty(), "a sentence for every payload", input);
    require(!payload->hasIdentity(), "parse never attaches a holder", input);

    const QString &type = payload->type();
    const QString &value = payload->value();
    // What the value may be depends on the kind. Tokens are lowered, so they may differ from the
    // text in letter case; three kinds keep the whole text; the others must give the end of raw,
    // as "+243" ends "zorvane:phone:+243". An account number written with spaces or hyphens loses
    // them in its value, so there plain digits are accepted too.
    if (type == u"gift_card" || type == u"ticket" || type == u"transport_boarding" || type == u"ticket_event"
        || type == u"cagnotte")
        require(isLowerHexToken(value), "tokens are 64 lower-case hexadecimal digits", input);
    else if (type == u"staff_badge" || type == u"uuid" || type == u"unknown")
        require(value == payload->raw(), "the whole text is the value", input);
    else if (type == u"account")
        require(payload->raw().endsWith(value) || isAsciiDigits(value), "an account value is the rest or digits",
                input);
    else
        require(payload->raw().endsWith(value), "the value ends the text", input);

    // Surrounding white space never changes the reading.
    require(ZorvaneQrPayload::parse(payload->raw()) == payload, "the trimmed text reads the same", input);
    // The comparison covers the whole optional, so padding may neither change a field nor turn a
    // payload into nothing.
    require(ZorvaneQrPayload::parse(QStringLiteral(" \t") + input + QStringLiteral("\r\n")) == payload,
            "padding reads the same", input);

    // Without a holder the transfer targets ask for a check.
    if (payload->isTransferTarget())
        require(payload->displayLabel() == u"Identité à vérifier", "a transfer target is to be checked", input);
}

void checkDisplayText(const QString &input)
{
    const auto shown = safeQrDisplayText(QStringView(input));
    if (!shown)
        return;
    // Counts code points and not QChar units: 240 characters outside the basic plane take 480
    // units and still fit.
    const qsizetype length = shown->toUcs4().size();
    require(length >= 1 && length <= 240, "a display text has 1 to 240 characters", input);
    require(*shown == input.trimmed(), "a display text is the trimmed text", input);
    require(!QrText::asciiLower(*shown).contains(u"zorvane:"), "no payload prefix is ever shown", input);
}

// Checks a path that was accepted for one fixed account. The rules on start, end and total size
// work together: the first two alone would let extra text through in the middle.
void checkPhotoPath(const QString &input)
{
    static const QString number = QStringLiteral("243000000000123");
    const auto path = authorizedQrPhotoPath(QStringView(input), number);
    if (!path)
        return;
    // The path compares in any letter case; the number exactly.
    require(path->startsWith(u"/v1/qr/identity-photo/", Qt::CaseInsensitive), "a photo path is the service's own",
            input);
    require(path->endsWith(QStringLiteral("?number=") + number), "a photo path names this account only", input);
    // 22 is the length of the route checked above, 8 that of "?number=" and 15 that of the number,
    // which leaves exactly 36 characters between them, 81 in all.
    require(path->size() == 22 + 36 + 8 + 15, "a photo path has nothing else", input);
}

// Hands the JSON parser the input undecoded. Bytes that are no JSON end the check without a
// failure.
void checkIdentity(const QByteArray &bytes)
{
    const auto json = OrderedJson::parse(bytes);
    if (!json)
        return;
    // One record goes to three readers, and whatever any of them returns must keep the same rules.
    // A reader that refuses is skipped.
    for (const auto &identity :
         {ZorvaneQrIdentity::fromJson(*json), ZorvaneQrIdentity::fromResponse(*json),
          ZorvaneQrIdentity::fromVerifiedEntity(*json)}) {
        if (!identity)
            continue;
        const QString input = QString::fromUtf8(bytes);
        require(identity->accountNumber().size() == 15 && isAsciiDigits(identity->accountNumber()),
                "an identity has 15 ASCII digits", input);
        // A name that safeQrDisplayText refuses fails too, since an empty optional never equals a
        // string. Equality also means that the stored name is already trimmed.
        require(safeQrDisplayText(QStringView(identity->displayName())) == identity->displayName(),
                "an identity name is a safe text", input);
        require(!identity->photoPath() || identity->photoVisible(), "a photo path only when the photo is visible",
                input);
        // Checked with the identity's own number, so a path that names another account breaks the
        // rule.
        if (identity->photoPath())
            require(authorizedQrPhotoPath(QStringView(*identity->photoPath()), identity->accountNumber())
                        == identity->photoPath(),
                    "an identity photo path is authorised", input);
        require(!identity->actorId(), "a read identity is bound to nobody", input);
        require(identity->summary().count(u'\n') >= 2, "the summary has three lines", input);
    }
}

void checkText(const QString &input)
{
    checkPayload(input);
    checkDisplayText(input);
    checkPhotoPath(input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzRules::eachReading(data, size, checkText);
    // Stands outside eachReading, because the holder record is read from the bytes and not from a
    // decoded text. The size is passed on because the input need not end with a zero byte.
    checkIdentity(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
