#pragma once

#include <string>
#include <string_view>

namespace braxo {

inline constexpr std::string_view kFallbackFileName = "download.bin";
inline constexpr std::string_view kFallbackStem = "download";

// The name a download is saved under: white space trimmed; the last path component only
// ("a/b/c.txt" → "c.txt"; none, or "..", → "download.bin"); control characters U+0000–U+001F and
// U+007F–U+009F and " * / : < > ? \ | replaced by "_"; then white space and trailing dots trimmed;
// "download.bin" when nothing is left. No length limit, no other reserved names.
[[nodiscard]] std::string sanitizeFileName(std::string_view raw);

// The `counter`-th alternative to `name` when it is taken: "report.pdf" → "report (1).pdf",
// "notes" → "notes (1)", "archive.tar.gz" → "archive.tar (1).gz", ".profile" → ".profile (1)".
[[nodiscard]] std::string duplicateFileName(std::string_view name, unsigned long counter);

}  // namespace braxo
