#pragma once
// A small additive synthesiser for short effects and looping tunes.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace synth {

constexpr int kRate = 22050;

enum class Wave { Sine, Triangle, Square, Noise, Bell };

struct Note {
    int midi = -1;  // -1 is a rest
    float beats = 1;
};

struct Voice {
    Wave wave = Wave::Sine;
    float gain = 0.3f, attack = 0.005f, release = 0.08f, glide = 0, vibrato = 0;
    std::vector<Note> notes;
};

struct Sound {
    std::string out;
    float tempo = 120;
    float bars = 0;  // minimum length in beats
    std::vector<Voice> voices;
};

// "C5", "F#3", "Bb4" -> MIDI number; -1 when not a pitch.
int parsePitch(const std::string& text);
bool parseNotes(const std::string& text, std::vector<Note>* out, std::string* error);
bool fromJson(const nlohmann::json& j, Sound* out, std::string* error);
std::vector<float> render(const Sound& sound);

}  // namespace synth
