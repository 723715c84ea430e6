/*
 * Turns a script's text into steps, or into a sentence about the first step that is wrong. The
 * text is split at commas and each step at colons, and a step's numbers are read before its verb
 * is looked at. After an error the list still holds the steps before the bad one, so the returned
 * text has to be checked before the list is used.
 */
#include "app/ShotScript.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

// Reading a script needs no window, so every build checks --input the same way.
namespace {

bool ReadNumber(const std::string& text, double* value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    // strtod stops at what it cannot read, so "3x" fails on the leftover x. "inf" and "nan" are
    // read whole and need the second test.
    return *end == '\0' && std::isfinite(*value);
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    // A separator at the end adds no empty part, so "w:2," is one step. In "w:2,,wait:1" the
    // middle part is empty, and ParseStep refuses it.
    while (std::getline(stream, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

std::string ParseStep(const std::string& text, ShotStep* step) {
    const std::vector<std::string> parts = Split(text, ':');
    std::vector<double> numbers;
    for (size_t i = 1; i < parts.size(); ++i) {
        double value = 0;
        if (!ReadNumber(parts[i], &value)) {
            return "\"" + text + "\": \"" + parts[i] + "\" is not a number";
        }
        numbers.push_back(value);
    }
    // An empty step splits into no parts at all, so there is no parts[0] to take.
    const std::string& verb = parts.empty() ? text : parts[0];
    auto arity = [&](size_t count) -> std::string {
        return numbers.size() == count
                   ? ""
                   : "\"" + text + "\": expected " + std::to_string(count) + " number(s)";
    };
    if (verb == "drag") {
        step->kind = ShotStep::Kind::Drag;
        // Filled from whatever numbers came, with the count checked last: drag:0:120 leaves
        // seconds at 0 and returns the "expected 3" message.
        step->point = {numbers.size() > 0 ? numbers[0] : 0, numbers.size() > 1 ? numbers[1] : 0};
        step->seconds = numbers.size() > 2 ? numbers[2] : 0;
        return arity(3);
    }
    if (verb == "click") {
        step->kind = ShotStep::Kind::Click;
        step->point = {numbers.size() > 0 ? numbers[0] : 0, numbers.size() > 1 ? numbers[1] : 0};
        return arity(2);
    }
    step->seconds = numbers.empty() ? 0 : numbers[0];
    if (verb == "wait") {
        step->kind = ShotStep::Kind::Wait;
        return arity(1);
    }
    // Letters may come in any order and number: "wd" passes, "wx" does not.
    if (verb.empty() || verb.find_first_not_of("wasd") != std::string::npos) {
        return "\"" + text + "\": expected keys (w, a, s, d), drag, click or wait";
    }
    step->kind = ShotStep::Kind::Keys;
    step->keys = verb;
    return arity(1);
}

}  // namespace

std::string ParseShotScript(const std::string& text, std::vector<ShotStep>* steps) {
    steps->clear();
    for (const std::string& part : Split(text, ',')) {
        ShotStep step;
        if (std::string problem = ParseStep(part, &step); !problem.empty()) {
            return problem;
        }
        // Zero is allowed, and so are negative coordinates: a drag uses them to pull left or down.
        if (step.seconds < 0) {
            return "\"" + part + "\": seconds cannot be negative";
        }
        steps->push_back(step);
    }
    return steps->empty() ? "expected at least one step" : "";
}
