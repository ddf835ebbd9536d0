#pragma once

// The webcam through QtMultimedia, in the QR camera library
// (foundation/qrmedia/qr_media.h, loaded when the cameras are first listed): its
// listing gives the cameras, an opened one feeds the QML preview and each
// still is written to a file of its own in a private temporary folder.

#include "foundation/scanner/qr_camera_backend.h"

#include <QHash>

#include <memory>

namespace QrMedia {
class Cameras;
}

class MultimediaQrCameraBackend : public QrCameraBackend
{
public:
    MultimediaQrCameraBackend();
    ~MultimediaQrCameraBackend() override;

    QCoro::Task<QList<QrCameraDevice>> devices() override;
    QCoro::Task<std::unique_ptr<QrCameraSession>> open(QrCameraDevice device) override;

private:
    // The last listing, and each of its devices' position in it.
    std::unique_ptr<QrMedia::Cameras> listing_;
    QHash<QString, int> table_;
};
