#pragma once

// What the QR sharing feature gives the QR reading: the photo of the holder
// of a scanned QR, for the person who scanned it.

class QJsonObject;
class SandboxContext;
struct SandboxUser;

namespace SandboxQrSharing {

// Sets `photo_visible` in the holder's identity that `viewer` reads after
// a scan and, when the holder shows the photo to the people who scan his
// QR, `profile_photo_url`: a link for this viewer alone, valid 30 minutes
// ("/v1/qr/identity-photo/<link>?number=<account number>").
void addPhoto(SandboxContext &c, const SandboxUser &viewer, const SandboxUser &holder, QJsonObject &identity);

} // namespace SandboxQrSharing
