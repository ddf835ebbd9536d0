/*
 * Writes PDF files as plain bytes in two layers. textDocument() cuts the lines into pages, turns
 * each page into drawing operators and lists the objects in a fixed numbering; objectsDocument()
 * then numbers them, records where each one starts and writes the cross-reference table from those
 * positions. The references written inside the objects hold only while the order of the list is
 * kept.
 */
#include "sandbox_pdf.h"

#include <QList>

namespace {

// The first page starts at 800, drops 24 after the title and 14 after each other line, so its 54th
// line sits at 48, still above the bottom edge.
constexpr int linesPerPage = 54;

// A PDF literal string in WinAnsi: Latin-1 as it is, the few typographic
// signs French texts use mapped to their WinAnsi bytes, anything else "?".
QByteArray literal(const QString &text)
{
    QByteArray out = "(";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        char byte = '?';
        if (u == u'’')
            byte = char(0x92);
        else if (u == u'—')
            byte = char(0x97);
        else if (u == u'–')
            byte = char(0x96);
        else if (u == u'€')
            byte = char(0x80);
        else if (u == 0x202F || u == 0x00A0)
            byte = ' ';
        else if (u >= 0x20 && u <= 0xFF && u != 0x7F)
            byte = char(u);
        // Parentheses and backslashes delimit or escape inside a PDF string, so they get a
        // backslash; "a(b" becomes "(a\(b)".
        if (byte == '(' || byte == ')' || byte == '\\')
            out += '\\';
        out += byte;
    }
    out += ')';
    return out;
}

QByteArray pageContent(const QStringList &lines, bool first)
{
    QByteArray content = "BT\n";
    int y = 800;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool title = first && i == 0;
        content += "/F1 " + QByteArray(title ? "14" : "10") + " Tf\n";
        // Tm sets an absolute position, so each line is placed from the page's corner and not from
        // the line before it.
        content += "1 0 0 1 50 " + QByteArray::number(y) + " Tm\n";
        content += literal(lines.at(i)) + " Tj\n";
        y -= title ? 24 : 14;
    }
    content += "ET\n";
    return content;
}

} // namespace

namespace SandboxPdf {

QByteArray textDocument(const QStringList &lines)
{
    QList<QStringList> pages;
    // The second condition gives an empty list one blank page; 55 lines give two pages, the last
    // with one line.
    for (qsizetype at = 0; at < lines.size() || pages.isEmpty(); at += linesPerPage)
        pages.append(lines.mid(at, linesPerPage));

    // Objects: 1 catalog, 2 page tree, 3 font, then a page and its content
    // for each page.
    QList<QByteArray> objects;
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    // Page i is object 4 + 2i and its content 5 + 2i: two pages are 4 and 6, with contents 5 and
    // 7.
    for (qsizetype i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects.append("<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(pages.size()) + " >>");
    objects.append("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QByteArray content = pageContent(pages.at(i), i == 0);
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >>"
                       " /Contents " + QByteArray::number(5 + 2 * i) + " 0 R >>");
        objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream");
    }

    return objectsDocument("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", objects);
}

QByteArray objectsDocument(const QByteArray &header, const QList<QByteArray> &objects)
{
    QByteArray pdf = header;
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The count includes entry 0, the head of the free list, which is why it is one more than the
    // number of objects.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, the space before the newline included, because readers
    // find an entry by its number times 20.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace SandboxPdf
