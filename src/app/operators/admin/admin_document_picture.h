#pragma once

// A picture of the service's own file store (a dossier's scan, a payment
// capture), read through the session's client: an address of another
// origin is never fetched nor followed to one, the answer is bounded in
// bytes and decoded within the previews' bound of pixels.

#include <QCoroTask>
#include <QImage>
#include <QString>

class HttpClient;

namespace AdminDocumentPicture {

// The picture at the stored `path`; throws when it is elsewhere, cannot be
// read within `maxBytes`, or is no picture (a PDF among others).
QCoro::Task<QImage> read(HttpClient &client, QString path, qint64 maxBytes);

} // namespace AdminDocumentPicture
