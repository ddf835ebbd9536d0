#pragma once

// The webcam through QtMultimedia: QMediaDevices lists the cameras, a
// QCamera in a QMediaCaptureSession feeds the QML preview and a
// QImageCapture writes each still to a file of its own in a private
// temporary folder.

#include "scanner/qr_camera_backend.h"

#include <QCameraDevice>
#include <QHash>

class MultimediaQrCameraBackend : public QrCameraBackend
{
public:
    QCoro::Task<QList<QrCameraDevice>> devices() override;
    QCoro::Task<std::unique_ptr<QrCameraSession>> open(QrCameraDevice device) override;

private:
    QHash<QString, QCameraDevice> table_;
};
