#pragma once

#include <QByteArray>
#include <QStringList>

// A plain PDF document of text lines, written byte by byte (no graphics
// stack, so the sandbox stays headless): A4 pages of Helvetica, the first
// line as a title, with a valid cross-reference table.
namespace SandboxPdf {

QByteArray textDocument(const QStringList &lines);

} // namespace SandboxPdf
