/*
 * Turns loosely typed JSON values and raw file bytes into something the page can show, or into a
 * refusal with its message. The label functions all read their fields through text(), so an absent
 * field becomes an empty string instead of failing. A payroll file goes through readFile, which
 * bounds its size and then hands the bytes to decodeStrictUtf8. Nothing is kept between calls.
 */
#include "payroll_rules.h"

#include "foundation/shell/variant_rows.h"
#include "client/core/identifiers.h"
#include "client/json/ordered_json.h"

#include <QIODevice>
#include <QJsonObject>
#include <QStringDecoder>

namespace PayrollRules {

namespace {

bool isMap(const QVariant &v)
{
    return v.typeId() == QMetaType::QVariantMap;
}

} // namespace

std::optional<QVariantMap> payload(const OrderedJson &answer)
{
    if (!answer.isObject())
        return std::nullopt;
    const QVariantMap map = answer.toQJson().toObject().toVariantMap();
    const QVariant success = map.value(QStringLiteral("success"));
    // The type is tested before the value because QVariant would convert: the number 1 or the text
    // "true" would otherwise pass as success.
    if (success.typeId() != QMetaType::Bool || !success.toBool())
        return std::nullopt;
    return map;
}

QVariantList rows(const QVariant &value)
{
    return mapRowsOf(value);
}

QString text(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        // A whole double loses its decimals, so 3.0 gives "3" and 12.5 gives "12.5". The 'f'
        // format below keeps exponents out of the labels.
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'f', QLocale::FloatingPointShortest);
    }
    return value.toString();
}

std::optional<QString> decodeStrictUtf8(const QByteArray &bytes)
{
    // The decoder keeps the mark, so that exactly one is dropped here.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Storing into a QString runs the conversion, which has to happen before hasError() is asked.
    // In stateless mode a character cut off at the end of the bytes counts as an error too.
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (decoded.startsWith(QChar(0xFEFF)))
        decoded.remove(0, 1);
    return decoded;
}

FileRead readFile(QIODevice &device, qint64 size, const std::function<bool()> &current)
{
    // The outcome starts as Failed, so the refusals below only have to set their message.
    FileRead out;
    if (!device.isOpen() || !device.isReadable() || size <= 0 || size > maxFileBytes) {
        out.error = badFileText;
        return out;
    }
    QByteArray bytes;
    while (true) {
        const QByteArray chunk = device.read(readChunkBytes);
        if (chunk.isEmpty())
            break;
        // Asked once a chunk has arrived and before it is kept; an empty function means the
        // reading is never stopped. Stopped carries no message.
        if (current && !current()) {
            out.outcome = FileRead::Outcome::Stopped;
            return out;
        }
        // The announced size is not relied on alone, since a device may deliver more. Eight chunks
        // of 8192 bytes make exactly 65536 and pass; one more byte is refused before it is
        // appended.
        if (bytes.size() + chunk.size() > maxFileBytes) {
            out.error = tooLongText;
            return out;
        }
        bytes.append(chunk);
    }
    const std::optional<QString> decoded = decodeStrictUtf8(bytes);
    if (!decoded) {
        out.error = notUtf8Text;
        return out;
    }
    out.outcome = FileRead::Outcome::Read;
    out.text = *decoded;
    return out;
}

QByteArray templateBytes()
{
    // Spreadsheet programs recognise UTF-8 by this leading mark, and decodeStrictUtf8 drops it
    // again when the filled-in file is read.
    return QByteArray("\xEF\xBB\xBF") + QByteArray("mode;beneficiaire;montant;compte;cabine\r\n");
}

QString formatText(int maxLines)
{
    return QStringLiteral("CSV UTF-8 de ") + QString::number(maxLines)
           + QStringLiteral(" versements maximum. Dans votre tableur, formatez la colonne compte comme texte pour "
                            "conserver tous les chiffres. Pour un retrait en espèces, utilisez l’identifiant de la "
                            "cabine.");
}

QString quoteLineTitle(const QVariantMap &line)
{
    return text(line.value(QStringLiteral("line_no"))) + QStringLiteral(". ")
           + text(line.value(QStringLiteral("beneficiary_name")));
}

QString quoteLineSubtitle(const QVariantMap &line)
{
    QStringList parts;
    const QVariant csvLine = line.value(QStringLiteral("csv_line"));
    if (csvLine.isValid() && !csvLine.isNull())
        parts.append(QStringLiteral("CSV ligne ") + text(csvLine));
    // Any delivery other than "cash" is shown as an account. A cash line with csv_line 4, no
    // cabine_name and agency_id "K7" gives "CSV ligne 4 · Espèces · K7".
    if (text(line.value(QStringLiteral("delivery"))) == u"cash") {
        QString where = text(line.value(QStringLiteral("cabine_name")));
        if (where.isEmpty())
            where = text(line.value(QStringLiteral("agency_id")));
        parts.append(QStringLiteral("Espèces · ") + where);
    } else {
        parts.append(QStringLiteral("Compte ") + ZorvaneAccountNumber::format(text(line.value(QStringLiteral("recipient_number")))));
    }
    return parts.join(QStringLiteral(" · "));
}

QString lineStatus(const QVariantMap &line)
{
    const QVariant ticket = line.value(QStringLiteral("ticket"));
    // Tested first, so a claimed ticket hides the operation's status: a pending line whose ticket
    // is claimed reads "Pris en charge par la cabine". A line without a ticket object goes
    // straight to the status.
    if (isMap(ticket) && text(ticket.toMap().value(QStringLiteral("payout_state"))) == u"claimed")
        return QStringLiteral("Pris en charge par la cabine");
    const QString status = text(line.value(QStringLiteral("operation_status")));
    if (status == u"completed")
        return text(line.value(QStringLiteral("delivery"))) == u"cash" ? QStringLiteral("Espèces remises")
                                                                        : QStringLiteral("Portefeuille crédité");
    if (status == u"cancelled")
        return QStringLiteral("Fonds restitués");
    if (status == u"pending")
        return QStringLiteral("En attente de retrait");
    // An absent or unknown status ends here, so it is never shown as paid or returned.
    return QStringLiteral("État à vérifier");
}

} // namespace PayrollRules
