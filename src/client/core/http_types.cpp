#include "http_types.h"

#include "client/core/wallet_exception.h"

#include <cctype>

std::optional<QByteArray> headerValue(const HttpHeaders &headers, QByteArrayView name)
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return std::nullopt;
}

void removeHeader(HttpHeaders &headers, QByteArrayView name)
{
    headers.removeIf([name](const QPair<QByteArray, QByteArray> &h) {
        return h.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

void setHeader(HttpHeaders &headers, const QByteArray &name, const QByteArray &value)
{
    for (auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            // Drop any later duplicate.
            const qsizetype index = &h - headers.data();
            for (qsizetype i = headers.size() - 1; i > index; --i) {
                if (headers.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
                    headers.removeAt(i);
            }
            return;
        }
    }
    headers.append({name, value});
}

OrderedJson OperationContext::toJson() const
{
    auto optionalText = [](const std::optional<QString> &v) { return v ? OrderedJson(*v) : OrderedJson(); };
    std::vector<OrderedJson::Member> members;
    members.emplace_back(QStringLiteral("request_id"), OrderedJson(requestId));
    members.emplace_back(QStringLiteral("actor_id"), optionalText(actorId));
    members.emplace_back(QStringLiteral("presentation_key"), optionalText(presentationKey));
    members.emplace_back(QStringLiteral("session_generation"), OrderedJson::integer(sessionGeneration));
    members.emplace_back(QStringLiteral("outcome_scope_generation"), OrderedJson::integer(outcomeScopeGeneration));
    if (businessAccountId)
        members.emplace_back(QStringLiteral("business_account_id"), OrderedJson(*businessAccountId));
    members.emplace_back(QStringLiteral("business_context_version"), OrderedJson::integer(businessContextVersion));
    return OrderedJson::object(std::move(members));
}

bool HttpRequest::isMutating() const
{
    return method != "GET" && method != "HEAD" && method != "OPTIONS";
}

QString HttpRequest::pathWithoutQuery() const
{
    const qsizetype q = path.indexOf(u'?');
    QString out = q < 0 ? path : path.left(q);
    const qsizetype hash = out.indexOf(u'#');
    return hash < 0 ? out : out.left(hash);
}

namespace {

// Encodes what may not stand in a URL; keeps the reserved characters and
// the escapes the caller already wrote (an encoded "/" stays "%2F").
QByteArray encodePathAndQuery(const QString &text)
{
    static const QByteArray kept = "/?&=:@!$'()*+,;~-._#[]";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        const bool escape = c == '%' && i + 2 < utf8.size() && isxdigit(uchar(utf8.at(i + 1)))
            && isxdigit(uchar(utf8.at(i + 2)));
        if (alnum || kept.contains(c) || escape) {
            out += c;
        } else {
            static const char digits[] = "0123456789ABCDEF";
            out += '%';
            out += digits[uchar(c) >> 4];
            out += digits[uchar(c) & 0xf];
        }
    }
    return out;
}

QByteArray queryText(const OrderedJson &value)
{
    switch (value.type()) {
    case OrderedJson::Type::String:
        return value.toString().toUtf8();
    case OrderedJson::Type::Number:
        return value.numberText().toUtf8();
    case OrderedJson::Type::Bool:
        return value.toBool() ? "true" : "false";
    default:
        return value.serialize();
    }
}

} // namespace

QUrl HttpRequest::url() const
{
    // Join texts: the base address keeps its own path (/zorvane/api).
    // Characters that are not allowed in a URL are encoded; escapes the
    // caller already wrote stay as they are.
    QByteArray encoded = baseUrl.toUtf8() + encodePathAndQuery(path);
    QByteArray query;
    if (queryParameters.isObject()) {
        for (const auto &[key, value] : queryParameters.members()) {
            if (value.isNull())
                continue;
            const QList<OrderedJson> values = value.isArray()
                ? QList<OrderedJson>(value.elements().begin(), value.elements().end())
                : QList<OrderedJson>{value};
            for (const OrderedJson &v : values) {
                if (!query.isEmpty())
                    query += '&';
                query += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(QString::fromUtf8(queryText(v)));
            }
        }
    }
    if (!query.isEmpty())
        encoded += (encoded.contains('?') ? '&' : '?') + query;
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

TransportFailure::TransportFailure(HttpRequest request, Kind kind, QString message,
                                   std::optional<HttpResponse> response,
                                   std::shared_ptr<const std::exception> cause, bool requestSent)
    : request_(std::move(request))
    , kind_(kind)
    , message_(std::move(message))
    , response_(std::move(response))
    , cause_(std::move(cause))
    , requestSent_(requestSent)
    , what_(message_.toUtf8())
{
}

TransportFailure TransportFailure::refusal(HttpRequest request, const WalletException &cause)
{
    return TransportFailure(std::move(request), Kind::Unknown, cause.message(), std::nullopt,
                            std::make_shared<WalletException>(cause), false);
}

const WalletException *TransportFailure::walletCause() const
{
    return dynamic_cast<const WalletException *>(cause_.get());
}

std::optional<int> TransportFailure::statusCode() const
{
    if (!response_)
        return std::nullopt;
    return response_->statusCode;
}
