/*
 * Splits a location into fragment, query, origin and path, and joins it again with its secret
 * parts masked. Path segments are judged by the word before them and by their own look, query
 * values by their key and then by their look. A query value that is itself a location goes back
 * through locationForLog, so the functions call each other; each nested text is shorter than the
 * one around it, which ends the recursion.
 */
#include "log_redaction.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

namespace {

const QString hidden = QStringLiteral("***");

// The words after which a segment is a bearer code.
bool namesACode(QStringView segment)
{
    static const QStringList words = {
        QStringLiteral("invite"),       QStringLiteral("invitation"),     QStringLiteral("invitations"),
        QStringLiteral("token"),        QStringLiteral("tokens"),         QStringLiteral("magic-link"),
        QStringLiteral("reset-password"), QStringLiteral("verify-email"), QStringLiteral("join"),
    };
    for (const QString &word : words) {
        if (segment.compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A query item whose value is a secret, whatever it looks like.
bool secretKey(QStringView key)
{
    static const QStringList keys = {
        QStringLiteral("token"),    QStringLiteral("access_token"), QStringLiteral("refresh_token"),
        QStringLiteral("code"),     QStringLiteral("key"),          QStringLiteral("secret"),
        QStringLiteral("signature"), QStringLiteral("sig"),         QStringLiteral("otp"),
        QStringLiteral("password"), QStringLiteral("jwt"),          QStringLiteral("invite"),
        QStringLiteral("invitation"), QStringLiteral("auth"),
    };
    for (const QString &name : keys) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A text that reads as a code: long, and made only of the characters a
// token, a signature or a JWT is written with (an identifier such as a
// UUID is shorter).
bool longCode(QStringView text)
{
    // A UUID has 36 characters and stays below this limit. The percent sign is among the allowed
    // characters, so a token that is still percent-encoded counts too.
    if (text.size() < 40)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
            || u == u'-' || u == u'_' || u == u'.' || u == u'~' || u == u'%' || u == u'=' || u == u'+';
        if (!allowed)
            return false;
    }
    return true;
}

QString pathForLog(QStringView path)
{
    const QList<QStringView> segments = path.split(u'/');
    QStringList kept;
    bool afterWord = false;
    for (QStringView segment : segments) {
        if (!segment.isEmpty() && (afterWord || longCode(segment)))
            kept.append(hidden);
        else
            kept.append(segment.toString());
        afterWord = namesACode(segment);
    }
    return kept.join(u'/');
}

QString queryValueForLog(QStringView key, QStringView value)
{
    if (value.isEmpty())
        return value.toString();
    if (secretKey(key))
        return hidden;
    const QString decoded = QUrl::fromPercentEncoding(value.toUtf8());
    // Tested on the decoded text, because "%2Fjoin%2Fabc" shows neither its slashes nor its word.
    if (decoded.startsWith(u'/') || decoded.contains(QStringLiteral("://"))) {
        const QString cut = locationForLog(decoded);
        // Nothing was masked, so the value keeps its exact original spelling.
        if (cut == decoded)
            return value.toString();
        // Written back as it came: encoded when it came encoded.
        const bool encoded = value.contains(u'%');
        // The star is left unencoded to keep the mask readable: "%2Fjoin%2Fabc" becomes
        // "%2Fjoin%2F***".
        return encoded ? QString::fromLatin1(QUrl::toPercentEncoding(cut, "*")) : cut;
    }
    return longCode(decoded) ? hidden : value.toString();
}

QString queryForLog(QStringView query)
{
    QStringList items;
    for (QStringView item : query.split(u'&')) {
        // The first equals sign ends the key; later ones, such as base64 padding, belong to the
        // value.
        const qsizetype equals = item.indexOf(u'=');
        if (equals < 0) {
            items.append(longCode(item) ? hidden : item.toString());
            continue;
        }
        const QStringView key = item.left(equals);
        items.append(key.toString() + u'=' + queryValueForLog(key, item.mid(equals + 1)));
    }
    return items.join(u'&');
}

} // namespace

QString locationForLog(QStringView location)
{
    QStringView rest = location;
    QString fragment;
    // The fragment is cut first and the query second, since either may hold a "?", a "/" or a
    // "://" that would mislead the steps below.
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0) {
        if (hash + 1 < rest.size())
            fragment = u'#' + hidden;
        else
            fragment = QStringLiteral("#");
        rest = rest.left(hash);
    }
    QString query;
    if (const qsizetype mark = rest.indexOf(u'?'); mark >= 0) {
        query = u'?' + queryForLog(rest.mid(mark + 1));
        rest = rest.left(mark);
    }
    QString origin;
    if (const qsizetype scheme = rest.indexOf(QStringLiteral("://")); scheme >= 0) {
        const qsizetype start = scheme + 3;
        qsizetype end = rest.indexOf(u'/', start);
        if (end < 0)
            end = rest.size();
        QStringView authority = rest.mid(start, end - start);
        origin = rest.left(start).toString();
        if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
            origin += hidden + u'@';
            authority = authority.mid(at + 1);
        }
        origin += authority.toString();
        rest = rest.mid(end);
    }
    return origin + pathForLog(rest) + query + fragment;
}
