// Fuzz target of the recipient texts of the transfer page: a pasted code is
// read with the QR grammar, a typed one is checked by the recipient field's
// rule, and both lean on the account number's normal form and on the
// versioned public references. A six-digit code, an account number in any
// of its spellings and a reference built by the application must be taken
// by both roads; the normal form and the display form read back.

#include "fuzz_rules.h"

#include "client/core/identifiers.h"
#include "foundation/shell/validators.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QString>

#include <cstdint>

namespace {

using FuzzRules::isAsciiDigits;
using FuzzRules::require;

const QString refusals[] = {QStringLiteral("Saisissez le code reçu ou le compte Zorvane"),
                            QStringLiteral("Compte Zorvane à 15 chiffres ou code à 6 chiffres requis")};

bool typedAccepted(const QString &text)
{
    const Validators::Message message = Validators::zorvaneRecipient(text);
    if (message) {
        require(*message == refusals[0] || *message == refusals[1], "a refusal is one of the field's texts", text);
        require((*message == refusals[0]) == text.trimmed().isEmpty(), "the empty field has its own refusal", text);
    }
    return !message;
}

void checkAccountNumber(const QString &input)
{
    const QString normal = ZorvaneAccountNumber::normalize(input);
    require(ZorvaneAccountNumber::normalize(normal) == normal, "the normal form is its own normal form", input);
    require(!normal.contains(u' ') && !normal.contains(u'-'), "the normal form has no space and no hyphen", input);
    const bool current = ZorvaneAccountNumber::isCurrent(input);
    const bool alias = ZorvaneAccountNumber::isLegacyAlias(input);
    require(ZorvaneAccountNumber::isRecognized(input) == (current || alias), "recognised is current or an alias",
            input);
    if (current)
        require(normal.size() == 15 && isAsciiDigits(normal), "a current number has 15 digits", input);
    if (alias)
        require((normal.size() == 15 || normal.size() == 18) && normal.startsWith(u"100") && isAsciiDigits(normal),
                "an alias has 15 or 18 digits after 100", input);
    if (!current && !alias)
        return;

    // The display form, the normal form and the pasted text are the same number.
    const QString shown = ZorvaneAccountNumber::format(input);
    require(ZorvaneAccountNumber::normalize(shown) == normal, "the display form reads back", input);
    require(ZorvaneAccountNumber::format(shown) == shown, "the display form is its own display form", input);
    require(typedAccepted(input) && typedAccepted(shown), "a typed account number is taken", input);
    const std::optional<ZorvaneQrPayload> pasted = ZorvaneQrPayload::parse(input);
    require(pasted && pasted->isTransferTarget(), "a pasted account number is a transfer target", input);
    if (pasted->type() == u"account")
        require(pasted->value() == normal, "a pasted account number is read in its normal form", input);
}

void checkPasted(const QString &input)
{
    const bool typed = typedAccepted(input);
    require(typedAccepted(QStringLiteral(" ") + input + QStringLiteral("\t\n")) == typed,
            "padding never changes the field's rule", input);

    const std::optional<ZorvaneQrPayload> payload = ZorvaneQrPayload::parse(input.trimmed());
    if (!payload)
        return;
    require(ZorvaneQrPayload::parse(input) == payload, "the page's trim changes nothing", input);
    const QString &type = payload->type();
    const QString &value = payload->value();
    // The untagged forms of the grammar are also good typed recipients.
    if (type == u"code" && value == payload->raw())
        require(value.size() == 6 && isAsciiDigits(value) && typed, "a bare code is six digits and is taken", input);
    if (type == u"uuid")
        require(typed, "an operation identifier is taken", input);
    if (type == u"phone" && value == payload->raw())
        require(typed, "a phone number is taken", input);
    if (type == u"account" && value == payload->raw() && !ZorvanePublicReference::isVersioned(value))
        require(ZorvaneAccountNumber::isRecognized(value) && typed, "a bare account number is recognised", input);
    if (type == u"account" || type == u"user" || type == u"transfer") {
        const std::optional<QString> number = ZorvanePublicReference::recipientNumber(value);
        if (number)
            require(ZorvaneAccountNumber::isCurrent(*number) && value.contains(*number),
                    "a reference names a current number of its own text", input);
    }
}

// The six first digits of the input make a code; its first digits and a
// fixed identifier make a reference. Both are taken by both roads.
void checkBuilt(const QString &input)
{
    QString digits;
    for (QChar c : input) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    if (digits.size() >= 6) {
        const QString code = digits.left(6);
        const std::optional<ZorvaneQrPayload> pasted = ZorvaneQrPayload::parse(code);
        require(pasted && pasted->type() == u"code" && pasted->value() == code && pasted->isTransferTarget(),
                "a six-digit code is pasted", input);
        require(typedAccepted(code) && typedAccepted(code.left(3) + u' ' + code.mid(3)), "a six-digit code is typed",
                input);
        require(!typedAccepted(code.left(5)) && !typedAccepted(code + u'0' + u'0'), "a code has six digits", input);
    }
    if (digits.size() < 15)
        return;
    const QString number = digits.left(15);
    static const QString user = QStringLiteral("0f9e8d7c-6b5a-4938-8271-605f4e3d2c1b");
    for (const qint64 epoch : {qint64(1), qint64(2), qint64(3), qint64(digits.mid(15, 6).toLongLong() + 1)}) {
        const std::optional<QString> reference = ZorvanePublicReference::user(user, number, epoch);
        require(reference.has_value() == ZorvaneAccountNumber::isCurrent(number),
                "a reference for a current number only", input);
        if (!reference)
            continue;
        require(ZorvanePublicReference::recipientNumber(*reference) == number, "a built reference reads back", input);
        const std::optional<ZorvaneQrPayload> pasted = ZorvaneQrPayload::parse(*reference);
        require(pasted && pasted->type() == u"user" && pasted->value() == *reference && pasted->isTransferTarget(),
                "a pasted reference is a person to pay", input);
    }
}

void checkText(const QString &input)
{
    checkAccountNumber(input);
    checkPasted(input);
    checkBuilt(input);
}

} // namespace

ZORVANE_FUZZ_TEXT_TARGET(checkText)
