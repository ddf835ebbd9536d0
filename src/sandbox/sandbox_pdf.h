#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// A plain PDF document of text lines, written byte by byte (no graphics
// stack, so the sandbox stays headless): A4 pages of Helvetica, the first
// line as a title, with a valid cross-reference table.
namespace SandboxPdf {

QByteArray textDocument(const QStringList &lines);

// A PDF file of prepared objects, numbered from 1 in their order (the first
// the catalog), after `header` (the version line and any comment line),
// with its cross-reference table and trailer.
QByteArray objectsDocument(const QByteArray &header, const QList<QByteArray> &objects);

} // namespace SandboxPdf
