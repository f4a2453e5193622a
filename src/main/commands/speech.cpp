#include "commands/speech.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/child_process.h"
#include "text/unicode_text.h"

namespace kelvo {

namespace {

constexpr std::string_view speech_tool = "spd-say";
constexpr std::size_t max_text = 400;

// Whether tts_available has asked yet, and its answer; touched only on the event-loop thread,
// where the dispatcher runs the speech commands.
struct AvailabilityCache {
    bool probed = false;
    bool available = false;
};
AvailabilityCache availability;

// A JSON number and nothing else: the JSON library would also turn true and false into numbers.
struct JsonNumber {
    double value = 0;
};

void from_json(const nlohmann::json& j, JsonNumber& n) {
    if (!j.is_number())
        throw nlohmann::json::type_error::create(
            302, "type must be number, but is " + std::string(j.type_name()), &j);
    n.value = j.get<double>();
}

// The speaking rate in the tool's terms: 0 is normal, -90 the slowest and 100 the fastest asked
// for. Worked in single precision, the factor clamped to 0.1 .. 2.0, halves rounded away from 0.
std::string rate_argument(float rate) {
    float r = rate;
    if (r < 0.1f)
        r = 0.1f;
    if (r > 2.0f)
        r = 2.0f;
    const float v = (r - 1.0f) * 100.0f;
    return std::to_string(static_cast<int>(std::round(v)));
}

// The primary language subtag: what stands before the first "-" or "_".
std::string language_argument(std::string_view lang) {
    return std::string(lang.substr(0, lang.find_first_of("-_")));
}

void cancel_speech() {
    const std::array<std::string, 2> argv = {std::string(speech_tool), "-C"};
    (void)run_child(argv);
}

} // namespace

std::optional<std::string> find_spd_say() {
    const std::array<std::string, 2> argv = {"which", std::string(speech_tool)};
    auto status = run_child(argv, {.quiet = true});
    if (status && *status == 0)
        return std::string(speech_tool);
    return std::nullopt;
}

CommandResult tts_stop(const framework::Invoke&) {
    if (find_spd_say())
        cancel_speech();
    return nullptr;
}

CommandResult tts_speak(const framework::Invoke& call) {
    auto text = call.require<std::string>("text");
    if (!text)
        return std::unexpected(text.error());
    auto lang = call.optional<std::string>("lang");
    if (!lang)
        return std::unexpected(lang.error());
    auto rate = call.optional<JsonNumber>("rate");
    if (!rate)
        return std::unexpected(rate.error());

    auto tool = find_spd_say();
    if (!tool)
        return std::unexpected(std::string("no tts backend"));
    const std::string_view cut = first_scalar_values(*text, max_text);
    if (trim_unicode_space(cut).empty())
        return nullptr;
    cancel_speech();

    std::vector<std::string> argv = {
        *tool, "-r", rate_argument(*rate ? static_cast<float>((*rate)->value) : 1.0f)};
    if (*lang) {
        argv.emplace_back("-l");
        argv.push_back(language_argument(**lang));
    }
    // The end of the options: a text that begins with "-" is still spoken as text.
    argv.emplace_back("--");
    argv.emplace_back(cut);
    if (auto started = start_child(argv, {.quiet = true}); !started)
        return std::unexpected(started.error());
    return nullptr;
}

CommandResult tts_available(const framework::Invoke&) {
    if (!availability.probed) {
        availability.available = find_spd_say().has_value();
        availability.probed = true;
    }
    return availability.available;
}

} // namespace kelvo
