#pragma once

// The one reader of multipart/form-data bodies in the sandbox. The service
// parses the form of a route that takes uploads (SandboxRoute::multipartLimit)
// once, before its handler runs, and hands it over as SandboxContext::form().

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

struct SandboxFormPart {
    QByteArray name;
    QByteArray fileName;
    QByteArray contentType;
    QByteArray data;
};

struct SandboxForm {
    QList<SandboxFormPart> parts;

    // The first part called `name`, or none.
    const SandboxFormPart *part(QByteArrayView name) const;
    // The text of the first part called `name` (UTF-8), empty when absent.
    QString text(QByteArrayView name) const;

    // The parts of a body sent as `contentType` (which must be
    // multipart/form-data with a boundary); none when it does not parse.
    static std::optional<SandboxForm> parse(const QByteArray &contentType, const QByteArray &body);
};

// A picture the sandbox accepts in a form: PNG or JPEG by its first bytes
// (the name and declared type of the part are the sender's word only).
bool isFormPicture(const QByteArray &bytes);
// The content type to serve such a picture back with.
QByteArray formPictureType(const QByteArray &bytes);
