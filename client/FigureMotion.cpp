/*
 * Poses the parts of animated figures from sines of the time spent in the animator's state,
 * without stored keyframes. Pose first brings each part into its figure's space and measures the
 * figure, then gives the parts roles, lets Move set the figure's angles and lifts, and finally
 * applies these to each part by its role. Each pass needs the whole result of the one before, so
 * they can't be merged. Figures are rebuilt on every call; parts keep their slots between calls so
 * that the reading of their names can be reused.
 */
#include "client/FigureMotion.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"

namespace client {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr double kPunchSeconds = 0.35;

// Names here are short labels; longer ones are judged by their start.
class LowerName {
public:
    explicit LowerName(const std::string& text) {
        // At most 63 characters are kept, leaving room for the terminator; a word that starts
        // later in the name is not found.
        const size_t length = std::min(text.size(), sizeof lower_ - 1);
        for (size_t i = 0; i < length; ++i) {
            lower_[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        }
        lower_[length] = '\0';
    }
    bool Has(std::initializer_list<const char*> words) const {
        for (const char* word : words) {
            if (std::strstr(lower_, word) != nullptr) {
                return true;
            }
        }
        return false;
    }

private:
    char lower_[64];
};

bool ContainsAny(const std::string& text, std::initializer_list<const char*> words) {
    return LowerName(text).Has(words);
}

enum class Rig { Walker, Runner, Jumper, Weights, PushUp, Ragdoll, Spinner };

// The first match wins, so the order matters when a label holds several of the words; an empty or
// unknown label gives a walker.
Rig RigOf(const std::string& rig) {
    const LowerName name(rig);
    if (name.Has({"runner"}))
        return Rig::Runner;
    if (name.Has({"jump"}))
        return Rig::Jumper;
    if (name.Has({"weight"}))
        return Rig::Weights;
    if (name.Has({"push"}))
        return Rig::PushUp;
    if (name.Has({"ragdoll"}))
        return Rig::Ragdoll;
    if (name.Has({"bill", "money", "spin"}))
        return Rig::Spinner;
    return Rig::Walker;
}

bool IsMoving(const engine::Animator& animator) {
    for (const engine::Animator::BoolParameter& parameter : animator.bools()) {
        if (parameter.value && ContainsAny(parameter.name, {"walk", "run", "mov"})) {
            return true;
        }
    }
    return false;
}

// 0 → 1 over a punch's swing; negative when no punch is under way.
float PunchProgress(const engine::Animator& animator) {
    // Starting from the full length makes older triggers count as no punch, and the minimum picks
    // the most recent one. A trigger 0.07 seconds old gives 0.2.
    double latest = kPunchSeconds;
    for (const engine::Animator::TriggerParameter& trigger : animator.triggers()) {
        if (ContainsAny(trigger.name, {"punch", "attack", "hit"})) {
            latest = std::min(latest, animator.elapsedSinceTrigger(trigger.name));
        }
    }
    return latest < kPunchSeconds ? static_cast<float>(latest / kPunchSeconds) : -1.0f;
}

// Read from right to left: the pivot is moved to the origin, the turn is made there, and the pivot
// is moved back.
glm::mat4 RotateAbout(const glm::vec3& pivot, float angle, const glm::vec3& axis) {
    return glm::translate(glm::mat4(1.0f), pivot) * glm::rotate(glm::mat4(1.0f), angle, axis) *
           glm::translate(glm::mat4(1.0f), -pivot);
}

// Loose: the object, or the one it belongs to, stands on its own in the scene.
bool Loose(const engine::SceneObject& object) {
    const engine::Transform* parent = object.transform().parent();
    return parent == nullptr || parent->parent() == nullptr;
}

glm::mat4 Lift(float y) {
    return glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, y, 0.0f));
}

}  // namespace

void FigureMotion::Pose(const SceneSnapshot& snapshot, std::vector<glm::mat4>* posed) {
    figures_.resize(snapshot.figures.size());
    for (size_t i = 0; i < figures_.size(); ++i) {
        figures_[i] = Figure{};
        const glm::mat4& world = snapshot.figures[i].world;
        // A figure shrunk to nothing (growing in from scale 0) is drawn as it stands.
        figures_[i].still = std::abs(glm::determinant(world)) < 1e-12f;
        figures_[i].inverse = figures_[i].still ? glm::mat4(1.0f) : glm::inverse(world);
        // The bounds start inside out, so the first part sets both ends. A figure without parts
        // keeps them so, and Move must leave before using them.
        figures_[i].low = glm::vec3(1e9f);
        figures_[i].high = glm::vec3(-1e9f);
    }
    // Resized but not cleared: the slots carry the names read last time. Everything else that a
    // drawn part uses is written again below.
    parts_.resize(snapshot.meshes.size());
    for (size_t i = 0; i < parts_.size(); ++i) {
        const MeshItem& item = snapshot.meshes[i];
        if (item.figure < 0 || figures_[static_cast<size_t>(item.figure)].still) {
            continue;
        }
        Figure& figure = figures_[static_cast<size_t>(item.figure)];
        Part& part = parts_[i];
        part.local = figure.inverse * item.world;
        const glm::vec3 centre(part.local[3]);
        for (int axis = 0; axis < 3; ++axis) {
            // Half the size of the upright box around the part, taking its mesh as one unit across
            // and centred on its origin. A unit box turned 45 degrees about z reaches 0.5 * (0.707
            // + 0.707) = 0.707 along x.
            part.extent[axis] =
                0.5f * (std::abs(part.local[0][axis]) + std::abs(part.local[1][axis]) +
                        std::abs(part.local[2][axis]));
        }
        figure.low = glm::min(figure.low, centre - part.extent);
        figure.high = glm::max(figure.high, centre + part.extent);
        ++figure.parts;
    }
    for (size_t i = 0; i < parts_.size(); ++i) {
        const MeshItem& item = snapshot.meshes[i];
        if (item.figure >= 0 && !figures_[static_cast<size_t>(item.figure)].still) {
            Figure& figure = figures_[static_cast<size_t>(item.figure)];
            Part& part = parts_[i];
            const std::string& name = item.renderer->gameObject().name();
            // A slot may hold another renderer than last time when the list of meshes shifts, and
            // an object may be renamed, so both are compared before the old reading is reused.
            if (part.renderer != item.renderer || part.name != name) {
                part.renderer = item.renderer;
                part.name = name;
                part.named = NamedAs(name);
            }
            // Roles depend on the figure's full height and part count, which are known only once
            // the loop above has seen every part.
            const Role role = RoleOf(part, figure);
            parts_[i].role = role;
            figure.hasLegs = figure.hasLegs || role == Role::LeftLeg || role == Role::RightLeg;
            figure.hasRightArm = figure.hasRightArm || role == Role::RightArm;
        }
    }
    for (size_t i = 0; i < figures_.size(); ++i) {
        Move(snapshot.figures[i], figures_[i]);
    }
    posed->resize(snapshot.meshes.size());
    for (size_t i = 0; i < parts_.size(); ++i) {
        const MeshItem& item = snapshot.meshes[i];
        if (item.figure < 0 || figures_[static_cast<size_t>(item.figure)].still) {
            (*posed)[i] = item.world;
            continue;
        }
        // From right to left: the part in its figure's space, its own limb motion, the motion of
        // the whole figure, then the figure's place in the world. With no motion this comes back
        // to the part's own world matrix.
        const Figure& figure = figures_[static_cast<size_t>(item.figure)];
        (*posed)[i] = snapshot.figures[static_cast<size_t>(item.figure)].world * figure.whole *
                      PartPose(parts_[i], figure) * parts_[i].local;
    }
}

FigureMotion::Named FigureMotion::NamedAs(const std::string& text) {
    const LowerName name(text);
    // Lifted things are tested first, so a "hand weight" is lifted and not taken for an arm.
    if (name.Has({"bar", "weight", "dumbbell"})) {
        return Named::Lifted;
    }
    if (name.Has({"leg", "foot"})) {
        return Named::Leg;
    }
    if (name.Has({"arm", "hand"})) {
        return Named::Arm;
    }
    return Named::Other;
}

// Distances are taken as fractions of the figure's height, so the limits hold at any scale. In a
// figure 2 high with its lowest point at 0, an unnamed part at x 0.35, y 1.2 has side 0.175 and
// rise 0.6: a right arm. One at x 0.2, y 0.4 has side 0.1 and rise 0.2: a right leg.
FigureMotion::Role FigureMotion::RoleOf(const Part& part, const Figure& figure) {
    const glm::vec3 centre(part.local[3]);
    const bool left = centre.x < 0.0f;
    const float height = std::max(figure.high.y - figure.low.y, 1e-4f);
    const float side = std::abs(centre.x) / height;
    if (part.named == Named::Lifted) {
        return Role::Lifted;
    }
    // One piece for both legs (or arms) on the centre line moves with the body.
    const bool offCentre = side > 0.03f;
    if (part.named == Named::Leg) {
        return !offCentre ? Role::Body : left ? Role::LeftLeg : Role::RightLeg;
    }
    if (part.named == Named::Arm) {
        return !offCentre ? Role::Body : left ? Role::LeftArm : Role::RightArm;
    }
    // A lone piece is the whole figure, so its position says nothing about limbs.
    if (figure.parts < 2) {
        return Role::Body;
    }
    const float rise = (centre.y - figure.low.y) / height;
    if (rise < 0.3f && side > 0.03f) {
        return left ? Role::LeftLeg : Role::RightLeg;
    }
    if (rise > 0.35f && rise < 0.85f && side > 0.14f) {
        return left ? Role::LeftArm : Role::RightArm;
    }
    return Role::Body;
}

void FigureMotion::Move(const FigureItem& item, Figure& figure) {
    const engine::Animator& animator = *item.animator;
    // This also catches still figures, whose parts were never counted.
    if (figure.parts == 0) {
        return;
    }
    const float height = std::max(figure.high.y - figure.low.y, 1e-4f);
    const glm::vec3 middle = (figure.low + figure.high) * 0.5f;
    const glm::vec3 feet(middle.x, figure.low.y, middle.z);
    // The pose follows from this time alone, with nothing added up between frames; a speed of 0
    // holds it at the start of the cycle.
    const float t = static_cast<float>(animator.elapsedInState()) * animator.speed;
    const Rig rig = RigOf(animator.rig);

    switch (rig) {
        case Rig::Walker:
        case Rig::Runner: {
            if (rig == Rig::Walker && !IsMoving(animator)) {
                // Standing idle is a slow rise and fall, one cycle in two seconds at speed 1.
                figure.whole = Lift(0.008f * height * std::sin(2.0f * kPi * 0.5f * t));
                break;
            }
            const float pace = rig == Rig::Runner ? 2.6f : 1.8f;
            const float stride = std::sin(2.0f * kPi * pace * t);
            figure.legSwing = 0.6f * stride;
            // The opposite sign makes each arm swing against the leg on its own side. The bob uses
            // the stride's absolute value, so it peaks twice a cycle, once for each leg.
            figure.armSwing = -0.5f * stride;
            figure.whole = Lift(0.035f * height * std::abs(stride));
            if (!figure.hasLegs) {
                figure.whole = figure.whole * RotateAbout(feet, 0.1f * stride, {0, 0, 1});
            }
            break;
        }
        case Rig::Jumper: {
            const float hop = std::abs(std::sin(kPi * 1.4f * t));
            figure.whole = Lift(0.2f * height * hop);
            figure.armSpread = 0.3f + 2.4f * hop;
            figure.legSpread = 0.35f * hop;
            break;
        }
        case Rig::Weights: {
            // Runs smoothly from 0 to 1 and back. At 0 the body is sunk by 5% of its height; at 1
            // it stands full and the lifted things are 30% higher, moved by the body's motion as
            // well as their own.
            const float press = 0.5f - 0.5f * std::cos(2.0f * kPi * 0.6f * t);
            figure.armSpread = 1.2f + 1.6f * press;
            figure.lift = 0.3f * height * press;
            figure.whole = Lift(-0.05f * height * (1.0f - press));
            break;
        }
        case Rig::PushUp: {
            const float push = 0.5f - 0.5f * std::cos(2.0f * kPi * 0.8f * t);
            // Taller than it is deep means modelled upright: it is tipped 1.25 radians forward
            // about its feet. One modelled lying down gets only the small push.
            const bool standing = height > figure.high.z - figure.low.z;
            const float lean = (standing ? 1.25f : 0.0f) - 0.12f * push;
            figure.whole = RotateAbout(feet, lean, {1, 0, 0});
            // Raising the arms 1.45 against a lean of 1.25 leaves them about 0.2 radians from
            // straight down, towards the floor.
            figure.armRaise = standing ? 1.45f : 0.0f;
            break;
        }
        case Rig::Ragdoll: {
            figure.whole = RotateAbout(middle, 7.0f * t, glm::normalize(glm::vec3(1, 0.2f, 0.5f)));
            figure.armSpread = 1.4f;
            figure.legSpread = 0.5f;
            break;
        }
        case Rig::Spinner:
            // A loose bill turns; one held in a stack (under a bag or a pile) stays put.
            if (Loose(*item.object)) {
                figure.whole = RotateAbout(middle, 1.5f * t, {0, 1, 0});
            }
            break;
    }

    // Laid over whatever the rig did above, so any rig can punch. The sine takes the swing out and
    // back: 0 at both ends, full halfway, at 0.175 seconds. The animator's speed doesn't scale it.
    if (const float punch = PunchProgress(animator); punch >= 0.0f) {
        const float swing = std::sin(kPi * punch);
        if (figure.hasRightArm) {
            figure.punch = 1.6f * swing;
        } else {
            // Without a right arm to throw, the whole body lunges and tips forward instead, added
            // to the rig's motion.
            figure.whole =
                figure.whole *
                glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 0.12f * height * swing)) *
                RotateAbout(feet, 0.15f * swing, {1, 0, 0});
        }
    }
}

// Limbs turn about their top end: hips and shoulders.
glm::mat4 FigureMotion::PartPose(const Part& part, const Figure& figure) {
    // The top is taken along the figure's y axis from the upright box, so this is the true joint
    // only for limbs modelled hanging down.
    const glm::vec3 joint = glm::vec3(part.local[3]) + glm::vec3(0.0f, part.extent.y, 0.0f);
    // Positive angles about x carry a hanging limb backwards; about z, a right limb outwards.
    switch (part.role) {
        case Role::LeftLeg:
            // The sideways spread on the right is applied first, then the swing. Left and right
            // limbs take opposite signs, so one spread value opens both outwards and one swing
            // value moves them in turn.
            return RotateAbout(joint, figure.legSwing, {1, 0, 0}) *
                   RotateAbout(joint, -figure.legSpread, {0, 0, 1});
        case Role::RightLeg:
            return RotateAbout(joint, -figure.legSwing, {1, 0, 0}) *
                   RotateAbout(joint, figure.legSpread, {0, 0, 1});
        case Role::LeftArm:
            return RotateAbout(joint, figure.armSwing - figure.armRaise, {1, 0, 0}) *
                   RotateAbout(joint, -figure.armSpread, {0, 0, 1});
        case Role::RightArm:
            // The raise and the punch are subtracted because forward is the negative direction
            // about x; the raise has the same sign on both arms, so they go up together.
            return RotateAbout(joint, -figure.armSwing - figure.armRaise - figure.punch,
                               {1, 0, 0}) *
                   RotateAbout(joint, figure.armSpread, {0, 0, 1});
        case Role::Lifted:
            return Lift(figure.lift);
        case Role::Body:
            break;
    }
    return glm::mat4(1.0f);
}

}  // namespace client
