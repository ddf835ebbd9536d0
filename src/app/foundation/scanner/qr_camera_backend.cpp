/*
 * Chooses the camera back end, a registered factory before the QtMultimedia one, and hands a
 * frame's file back to its session for deletion.
 */
#include "qr_camera_backend.h"

#include "foundation/scanner/multimedia_qr_camera_backend.h"

namespace {
QrCameraBackend::Factory &factory()
{
    static QrCameraBackend::Factory registered;
    return registered;
}
} // namespace

void QrCameraFrame::release()
{
    if (session_ && !path_.isEmpty())
        session_->releaseFrame(path_);
    // Cleared so that a second release does nothing.
    session_ = nullptr;
}

std::unique_ptr<QrCameraBackend> QrCameraBackend::make()
{
    if (factory())
        return factory()();
    return std::make_unique<MultimediaQrCameraBackend>();
}

void QrCameraBackend::registerFactory(Factory made)
{
    factory() = std::move(made);
}
