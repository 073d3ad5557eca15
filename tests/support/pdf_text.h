// A PDF file's text as `pdftotext -layout` reads it, for tests of printed reports.
#pragma once

#include <QProcess>
#include <QString>

namespace qv::test {

// Empty when the file cannot be read. Compatibility forms undo the typesetter's ligatures ("fi"
// drawn as one glyph).
inline QString pdfText(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, "-"});
    if (!pdftotext.waitForFinished(20000)) return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC);
}

}  // namespace qv::test
