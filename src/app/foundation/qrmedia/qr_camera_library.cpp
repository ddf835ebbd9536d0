// The webcams through QtMultimedia behind qr_media.h, built as
// data/libzorvane_qr_camera.so and loaded when the cameras are first listed.

#include "platform/on_demand_library.h"
#include "foundation/qrmedia/qr_media.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>

namespace {

// A QCamera in a QMediaCaptureSession that feeds the QML preview, with a
// QImageCapture for the stills.
class MultimediaCamera : public QrMedia::Camera
{
public:
    explicit MultimediaCamera(const QCameraDevice &device) : camera_(device)
    {
        session_.setCamera(&camera_);
        session_.setImageCapture(&capture_);
        // The sender is also the context object, so this connection ends with camera_ and the
        // captured `this` is not used after the members are gone. `failed` is tested when the
        // error arrives, so the owner can set it after opening the camera.
        QObject::connect(&camera_, &QCamera::errorOccurred, &camera_, [this](QCamera::Error error, const QString &text) {
            if (error != QCamera::NoError && failed)
                failed(text);
        });
        QObject::connect(&capture_, &QImageCapture::imageSaved, &capture_, [this](int id, const QString &) {
            if (captureEnded)
                captureEnded(id, QString());
        });
        QObject::connect(&capture_, &QImageCapture::errorOccurred, &capture_,
                         [this](int id, QImageCapture::Error, const QString &text) {
                             // An empty error means a saved picture to the receiver of
                             // captureEnded, so a failure that comes without text is given one.
                             if (captureEnded)
                                 captureEnded(id, text.isEmpty() ? QStringLiteral("Capture failed") : text);
                         });
    }

    bool start(QString &error) override
    {
        camera_.start();
        // start() returns nothing, so this catches just the errors known by now. One that appears
        // later arrives through `failed`, even after true was returned here.
        if (camera_.error() != QCamera::NoError) {
            error = camera_.errorString();
            return false;
        }
        return true;
    }

    int captureToFile(const QString &path, QString &error) override
    {
        const int id = capture_.captureToFile(path);
        // A negative id means no capture began. On success `error` is left as the caller passed
        // it.
        if (id < 0)
            error = capture_.errorString().isEmpty() ? QStringLiteral("Capture failed") : capture_.errorString();
        return id;
    }

    void setPreview(QObject *videoOutput) override { session_.setVideoOutput(videoOutput); }

    double aspectRatio() const override
    {
        const QSize size = camera_.cameraFormat().resolution();
        // QSize counts a zero height as valid, hence the second test before dividing. A 640×480
        // format gives about 1.33; without a usable resolution the preview gets 16:9, about 1.78.
        return size.isValid() && size.height() > 0 ? double(size.width()) / size.height() : 16.0 / 9.0;
    }

    void stop() override { camera_.stop(); }

private:
    QCamera camera_;
    QImageCapture capture_;
    // Declared last, so it is destroyed first, while the camera and the capture it refers to still
    // exist.
    QMediaCaptureSession session_;
};

class MultimediaCameras : public QrMedia::Cameras
{
public:
    // The devices are read once, here. An index into names() keeps meaning the same device in
    // open(), even if a webcam is plugged in or removed in between.
    MultimediaCameras() : inputs_(QMediaDevices::videoInputs()) {}

    QStringList names() const override
    {
        QStringList out;
        for (const QCameraDevice &input : inputs_)
            out.append(input.description());
        return out;
    }

    std::unique_ptr<QrMedia::Camera> open(int index, QString &error) override
    {
        // QList::at() requires an index in range: with two devices, 0 and 1 pass, while -1 and 2
        // end here with a reason.
        if (index < 0 || index >= inputs_.size()) {
            error = QStringLiteral("Camera unavailable");
            return nullptr;
        }
        return std::make_unique<MultimediaCamera>(inputs_.at(index));
    }

private:
    QList<QCameraDevice> inputs_;
};

class MultimediaCameraLibrary : public QrMedia::CameraLibrary
{
public:
    std::unique_ptr<QrMedia::Cameras> listCameras() override { return std::make_unique<MultimediaCameras>(); }
};

} // namespace

ZORVANE_ON_DEMAND_ENTRY(zorvane_qr_camera, QrMedia::CameraLibrary, MultimediaCameraLibrary, QrMedia::interfaceVersion)
