/*
 * Turns the flag list into set-up options, reading it strictly as pairs of flag and value. The
 * first problem ends the parse with an error text, and a repeated flag overwrites the earlier
 * value.
 */
#include "harness/harness_options.h"

namespace braxo {

Result<HostSetupOptions> parseHarnessOptions(const std::vector<std::string>& args)
{
    HostSetupOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Checked before the name, so an unknown flag in last place is reported as missing its
        // value.
        if (i + 1 >= args.size())
            return Error{"missing value for " + flag};
        // Steps over the value, which is taken as it stands even if it begins with "--".
        const std::string& value = args[++i];
        if (flag == "--data-dir") {
            options.dataDir = value;
        } else if (flag == "--downloads-dir") {
            options.downloadsDir = value;
        } else if (flag == "--vault") {
            if (value == "memory")
                options.vault = VaultKind::Memory;
            else if (value == "system")
                options.vault = VaultKind::System;
            else if (value.starts_with("file:") && value.size() > 5) {
                options.vault = VaultKind::File;
                // Skips the five characters of "file:", so "file:/tmp/v" stores "/tmp/v"; a bare
                // "file:" is refused.
                options.vaultFile = value.substr(5);
            } else
                return Error{"--vault takes memory, file:PATH or system"};
        } else if (flag == "--lock-state") {
            if (value != "unknown" && value != "locked" && value != "unlocked")
                return Error{"--lock-state takes unknown, locked or unlocked"};
            options.lockStateOverride = value;
        } else {
            return Error{"unknown option " + flag};
        }
    }
    return options;
}

}  // namespace braxo
