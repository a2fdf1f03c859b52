// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_export.h"

#include "readable_text.h"
#include "safe_file.h"

namespace qob {

namespace {

// Hands the bytes to the writer's buffer without checking for errors; the writer remembers any
// failed write and Commit reports it.
void AppendText(SafeFileWriter& file, std::string_view text) { file.Append(text.data(), text.size()); }

}  // namespace

ExportReport ExportPlainText(const std::string& path, const ArticleList& articles) {
    return ExportPlainText(WriteTarget{path}, articles);
}

ExportReport ExportPlainText(const WriteTarget& target, const ArticleList& articles) {
    ExportReport report;
    SafeFileWriter file(target);
    // Nothing has been written yet, so the target is untouched and there are no warnings to
    // return.
    if (!file.IsOpen()) return {WriteOutcome::CannotCreate, {}, file.Error()};
    for (std::size_t n = 0; n < articles.Count(); ++n) {
        const ReadableText title = ToReadableUtf8(articles.At(n).title);
        const ReadableText content = ToReadableUtf8(articles.At(n).content);
        // One warning per article, whether the title, the content or both had undecodable bytes.
        // It names the article by its index and readable title.
        if (title.hadUndecodableBytes || content.hadUndecodableBytes) {
            report.warnings.push_back(ArticleWarning(WarningKind::UndecodableBytes, n, title.utf8));
        }
        AppendText(file, OneLineTitle(title.utf8));
        AppendText(file, "\n\n");
        AppendText(file, content.utf8);
        AppendText(file, "\n\n");
    }
    // A failed commit leaves the target as it was and drops the warnings gathered so far.
    if (!file.Commit()) return {WriteOutcome::CannotCreate, {}, file.Error()};
    return report;
}

}  // namespace qob
