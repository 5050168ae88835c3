/*
 * Turns a JSON description of a sound into mono float samples by additive mixing. fromJson checks
 * the description and hands each voice's note string to parseNotes, which uses parsePitch for the
 * part before the slash. render then sums the voices into one buffer, taking each sample from
 * oscillator. Parsing reports failure through a false return and an error text, while render
 * checks nothing itself and relies on the ranges enforced during parsing, such as a non-zero
 * tempo.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Phase counts cycles, not radians, and only its fraction matters to the pitched waves. Noise
// ignores phase and advances the caller's generator state instead.
float oscillator(Wave wave, double phase, std::uint32_t* noise) {
    const double f = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return static_cast<float>(std::sin(2 * kPi * f));
        // Rises from -1 at f = 0 to 1 at 0.5, then falls back to -1.
        case Wave::Triangle: return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
        // A soft square: the first three odd partials, so it is round, not buzzy.
        case Wave::Square:
            return static_cast<float>(std::sin(2 * kPi * f) + std::sin(6 * kPi * f) / 3 + std::sin(10 * kPi * f) / 5) *
                   0.8f;
        case Wave::Bell:
            return static_cast<float>(std::sin(2 * kPi * f) * 0.7 + std::sin(2 * kPi * f * 2.76) * 0.2 +
                                      std::sin(2 * kPi * f * 5.4) * 0.1);
        case Wave::Noise:
            *noise = *noise * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^23 span 0 to just under 2, so the result lies in [-1,
            // 1).
            return static_cast<float>(*noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
    return 0;
}

}  // namespace

// Returns a MIDI number, or -1 for malformed text. The lowest valid result is 11 (Cb0), so -1 is
// never a real pitch.
int parsePitch(const std::string& text) {
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return -1;
    int n = base[text[0] - 'A'];
    std::size_t i = 1;
    if (text[i] == '#') ++n, ++i;
    else if (text[i] == 'b') --n, ++i;
    if (i >= text.size()) return -1;
    int octave = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        octave = octave * 10 + (text[i] - '0');
    }
    if (octave > 9) return -1;
    // A4 gives 12 * 5 + 9 = 69, the number render tunes to 440 Hz.
    return 12 * (octave + 1) + n;
}

// Tokens are PITCH/BEATS separated by whitespace, with "-" as the pitch of a rest. On failure, out
// keeps the notes read before the bad token.
bool parseNotes(const std::string& text, std::vector<Note>* out, std::string* error) {
    std::istringstream in(text);
    std::string token;
    out->clear();
    while (in >> token) {
        const auto slash = token.find('/');
        if (slash == std::string::npos) {
            *error = "note \"" + token + "\" has no length";
            return false;
        }
        Note note;
        const std::string pitch = token.substr(0, slash);
        if (pitch != "-") {
            note.midi = parsePitch(pitch);
            if (note.midi < 0) {
                *error = "\"" + pitch + "\" is not a pitch";
                return false;
            }
        }
        try {
            note.beats = std::stof(token.substr(slash + 1));
        } catch (...) {
            *error = "note \"" + token + "\" has no length";
            return false;
        }
        // Negated so that NaN, which stof accepts, is refused too.
        if (!(note.beats > 0) || note.beats > 64) {
            *error = "note \"" + token + "\" has a length out of range";
            return false;
        }
        out->push_back(note);
    }
    return true;
}

// Voices are appended to out, so pass a Sound that has none yet.
bool fromJson(const nlohmann::json& j, Sound* out, std::string* error) {
    if (!j.is_object() || !j.contains("out") || !j["out"].is_string()) {
        *error = "a sound without an output name";
        return false;
    }
    out->out = j["out"].get<std::string>();
    out->tempo = j.value("tempo", 120.0f);
    out->bars = j.value("bars", 0.0f);
    if (!(out->tempo >= 20 && out->tempo <= 1000)) {
        *error = out->out + ": tempo out of range";
        return false;
    }
    static const std::pair<const char*, Wave> waves[] = {{"sine", Wave::Sine},
                                                         {"triangle", Wave::Triangle},
                                                         {"square", Wave::Square},
                                                         {"noise", Wave::Noise},
                                                         {"bell", Wave::Bell}};
    for (const auto& v : j.value("voices", nlohmann::json::array())) {
        Voice voice;
        const std::string wave = v.value("wave", std::string("sine"));
        bool known = false;
        for (const auto& [name, w] : waves)
            if (wave == name) voice.wave = w, known = true;
        if (!known) {
            *error = out->out + ": unknown wave " + wave;
            return false;
        }
        voice.gain = v.value("gain", voice.gain);
        voice.attack = v.value("attack", voice.attack);
        voice.release = v.value("release", voice.release);
        voice.glide = v.value("glide", voice.glide);
        voice.vibrato = v.value("vibrato", voice.vibrato);
        if (!parseNotes(v.value("notes", std::string()), &voice.notes, error)) {
            *error = out->out + ": " + *error;
            return false;
        }
        out->voices.push_back(std::move(voice));
    }
    return true;
}

std::vector<float> render(const Sound& sound) {
    const double beat = 60.0 / sound.tempo;
    // bars is multiplied by the length of a beat: 8 at tempo 120 sets a minimum of 4 seconds.
    double longest = sound.bars * beat;
    for (const Voice& v : sound.voices) {
        double t = 0;
        for (const Note& n : v.notes) t += n.beats * beat;
        longest = std::max(longest, t + v.release);
    }
    std::vector<float> mix(static_cast<std::size_t>(std::ceil(longest * kRate)) + 1, 0.0f);
    // A fixed seed makes repeated renders identical. The state runs on across voices, so
    // reordering noise voices changes their samples.
    std::uint32_t noise = 0x2545F491u;
    for (const Voice& v : sound.voices) {
        double start = 0;
        for (const Note& n : v.notes) {
            const double length = n.beats * beat;
            if (n.midi >= 0) {
                const double freq = 440.0 * std::pow(2.0, (n.midi - 69) / 12.0);
                const double total = length + v.release;
                const auto first = static_cast<std::size_t>(start * kRate);
                const auto count = static_cast<std::size_t>(total * kRate);
                double phase = 0;
                for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
                    const double t = static_cast<double>(i) / kRate;
                    // With a zero attack the division is never reached, since t is never below 0.
                    double env = t < v.attack ? t / v.attack : 1.0;
                    // Decays over the note, then fades out within the release.
                    env *= std::exp(-2.5 * t / std::max(total, 0.05));
                    if (t > length) env *= std::max(0.0, 1.0 - (t - length) / std::max(v.release, 0.001f));
                    // Measured in semitones: glide is reached gradually by the end of the release,
                    // and vibrato swings 5.5 times a second.
                    const double bend = v.glide * (t / total) + v.vibrato * std::sin(2 * kPi * 5.5 * t);
                    // Phase is accumulated rather than computed from t, so a changing frequency
                    // causes no jumps in the wave.
                    phase += freq * std::pow(2.0, bend / 12.0) / kRate;
                    mix[first + i] += static_cast<float>(env * v.gain) * oscillator(v.wave, phase, &noise);
                }
            }
            // Advances without the release, so a note's tail overlaps the next note and the two
            // add up.
            start += length;
        }
    }
    // A gentle limiter: the loudest sample sits at 0.8 at most.
    float peak = 0;
    for (float s : mix) peak = std::max(peak, std::fabs(s));
    // Quieter mixes keep their level; a peak of 1.6 halves every sample.
    if (peak > 0.8f)
        for (float& s : mix) s *= 0.8f / peak;
    return mix;
}

}  // namespace synth
