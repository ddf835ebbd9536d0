import QtQuick
import Zorvane.Scanner

// The camera component of every QR page: on the desktop its whole view is
// the desktop QR input.
ZorvaneDesktopQrInput {
    objectName: "zorvane-qr-camera"
}
