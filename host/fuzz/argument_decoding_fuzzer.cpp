// libFuzzer target: whatever a page sends over the bridge — any command name, any argument
// text — is parsed and dispatched without crashing the host.

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string_view>

#include "commands/command_dispatcher.h"
#include "commands/argument_decoder.h"
#include "commands/command_table.h"
#include "common/bounded_json.h"

namespace {

class NullShell final : public braxo::ShellCommandHandler {
public:
    void run(const std::string&, std::string_view, const braxo::Json&, braxo::Responder respond) override
    {
        respond(braxo::Json(nullptr));
    }
};

const braxo::CommandDispatcher& dispatcher()
{
    static const braxo::CommandDispatcher instance({}, std::make_shared<braxo::TaskPool>("async", 1),
        std::make_shared<braxo::TaskPool>("blocking", 1), std::make_shared<NullShell>());
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // First byte picks the calling window, second the command; the rest is the argument text.
    static const char* labels[] = {"main", "notification-service", "braxo-call-pip", "braxo-toast", ""};
    const auto table = braxo::hostCommandTable();
    const std::string label = labels[data[0] % 5];
    const std::string command(table[data[1] % table.size()].name);
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    auto args = braxo::parseJsonInput(text);
    if (!args)
        return 0;
    for (const auto& entry : table)
        (void)braxo::decodeArguments(entry, args.value());

    std::promise<void> answered;
    dispatcher().dispatch(label, command, args.value(), [&](braxo::Result<braxo::Json> result) {
        if (result.ok())
            (void)result.value().dump();
        answered.set_value();
    });
    answered.get_future().wait();
    return 0;
}
