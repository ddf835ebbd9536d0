#pragma once

// What the QR code views and the scanner need of ZXing and QtMultimedia:
// drawing a code and reading the codes of a picture (the codec,
// data/libzorvane_qr_codec.so), listing and opening the webcams (the camera
// library, data/libzorvane_qr_camera.so). Both are built from this folder
// and loaded the first time one of them is used, so that the program maps
// neither ZXing nor QtMultimedia and the sound server's libraries it needs
// before a screen asks for them, and a page that only draws a code does not
// map QtMultimedia. Both sides see only this header: Qt's value types and
// these interfaces.

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace QrMedia {

// Raised when this header changes in a way the two sides must agree on.
inline constexpr int interfaceVersion = 1;

// One opened webcam. Its callbacks are called on the thread that opened it.
class Camera
{
public:
    virtual ~Camera() = default;
    // Starts the camera; false with the reason.
    virtual bool start(QString &error) = 0;
    // Starts a still picture to the file `path`: its id, or -1 and the
    // reason when the capture is refused.
    virtual int captureToFile(const QString &path, QString &error) = 0;
    // Shows the live picture in a QML VideoOutput (null detaches it).
    virtual void setPreview(QObject *videoOutput) = 0;
    // Width over height of the camera picture.
    virtual double aspectRatio() const = 0;
    virtual void stop() = 0;

    // An error the camera reported while started.
    std::function<void(const QString &error)> failed;
    // A still capture ended: saved (an empty error) or not; id -1 for an
    // error that ends every capture in progress.
    std::function<void(int id, const QString &error)> captureEnded;
};

// One listing of the webcams.
class Cameras
{
public:
    virtual ~Cameras() = default;
    // Their names, in the system's order.
    virtual QStringList names() const = 0;
    // Opens the camera at `index` of this listing; null and the reason when
    // there is none.
    virtual std::unique_ptr<Camera> open(int index, QString &error) = 0;
};

// The webcams (data/libzorvane_qr_camera.so).
class CameraLibrary
{
public:
    virtual ~CameraLibrary() = default;
    virtual std::unique_ptr<Cameras> listCameras() = 0;
};

// The codec (data/libzorvane_qr_codec.so).
class Codec
{
public:
    virtual ~Codec() = default;
    // The texts of the valid QR codes of a greyscale picture (at most
    // `maxCodes`), in ZXing's order.
    virtual QStringList readQrCodes(const QImage &grey, int maxCodes) = 0;
    // The modules of the QR code of `text` (level L, UTF-8, the smallest
    // version that holds it), row by row; false when no version holds it.
    virtual bool encodeQr(const QString &text, int &size, std::vector<bool> &dark) = 0;
};

// Their entries, `Codec *zorvane_qr_codec(int version)` and
// `CameraLibrary *zorvane_qr_camera(int version)`: the library's one
// object, or null for another interface version.
inline constexpr const char *codecLibrary = "zorvane_qr_codec";
inline constexpr const char *cameraLibrary = "zorvane_qr_camera";

// The app's side (foundation/scanner/multimedia_qr_camera_backend.cpp): each
// library, loaded the first time it is asked for; null when it is missing or
// of another interface version (logged once): no code is then drawn
// (personal/transfers/qr_code_image.cpp) or read, no camera listed.
Codec *codec();
CameraLibrary *cameras();

} // namespace QrMedia
